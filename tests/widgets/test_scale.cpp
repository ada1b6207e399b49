#include "kelvoapp.h"
#include "mainframe.h"
#include "testmain.h"

#include <QScrollBar>

// A fresh start at the scale factor CTest gives (QT_SCALE_FACTOR), on a
// screen large enough for the form: the frame fits the form with no scroll
// bars, and at a fractional factor it keeps a pixel of room for the window
// system's rounding.
class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void freshStartShowsNoScrollBars()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        CkelvoView* view = frame->view();
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        const qreal ratio = view->devicePixelRatioF();
        const int room = std::floor(ratio) == ratio ? 0 : 1;
        QCOMPARE(view->size(), view->formSize() + QSize(room, room));
        frame->close();
    }
};

KELVO_TEST_MAIN(ScaleTest)
#include "test_scale.moc"
