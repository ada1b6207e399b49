#pragma once

#include <QString>

// The document holds nothing the form uses; it gives the window its title.
class CkelvoDoc
{
public:
    bool OnNewDocument();
    // Opening a file reads nothing from it: only the title changes.
    void OnOpenDocument(const QString& path);
    const QString& GetTitle() const { return m_strTitle; }

    static QString productName();

private:
    QString m_strTitle;
};
