#pragma once

#include "workingpanel.h"

#include <QSignalSpy>
#include <QTextBrowser>

// The 计算过程 page as a screen reader reads it.
inline QString pageText(const CWorkingPanel* panel)
{
    const auto* page = panel->findChild<QTextBrowser*>("workingPage");
    return page ? page->toPlainText() : QString();
}

// Whether the page asked for since the last expect() is all in: the panel
// says so with pageShown once its last part is in (a page that a newer one
// replaced never says so).
class PageWatch
{
public:
    explicit PageWatch(CWorkingPanel* panel)
        : m_panel(panel), m_shown(panel, &CWorkingPanel::pageShown)
    {
    }
    // A page is about to be asked for.
    void expect() { m_shown.clear(); }
    bool in() const { return m_shown.count() > 0; }
    QString text() const { return pageText(m_panel); }

private:
    CWorkingPanel* m_panel;
    QSignalSpy m_shown;
};
