#pragma once

#include "resultrecord.h"

#include <QDockWidget>

#include <optional>

class QTextBrowser;

// The 计算过程 dock: for the latest result, its exact value, what the exact
// value reveals and how it comes about. It works only while it is open; a
// result that comes while it is closed is worked out when it opens.
class CWorkingPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit CWorkingPanel(QWidget* parent = nullptr);

    void showResult(const kelvo::ResultRecord& record);
    // What the panel shows, as plain text (also what screen readers read).
    QString text() const;

signals:
    // The panel's own close button closed it.
    void closedByUser();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void render();

    QTextBrowser* m_page;
    std::optional<kelvo::ResultRecord> m_record;
    bool m_stale = false;
};
