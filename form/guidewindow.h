#pragma once

// The user guide in a window of kelvo's own: it needs no browser. Esc
// closes it; its 关于 kelvo button asks for the About box.

#include <QWidget>

class QLabel;
class QTextBrowser;

class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent);
    // Shown and raised; note, where given, stands above the guide (why it
    // shows here rather than in a browser).
    void showGuide(const QString& note = {});

signals:
    void aboutRequested();

private:
    QTextBrowser* m_text;
    QLabel* m_note;
};
