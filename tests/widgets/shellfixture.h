#pragma once

// The real program started inside a test, its window active as a user's
// would be.

#include "kelvoapp.h"
#include "mainframe.h"

#include <QTest>

// The frame, or null when start-up or activation failed.
inline CMainFrame* startActive(CkelvoApp& app)
{
    if (!app.InitInstance())
        return nullptr;
    CMainFrame* frame = app.mainFrame();
    frame->activateWindow();
    return QTest::qWaitForWindowActive(frame) ? frame : nullptr;
}
