// The real program from its first second to its last: CkelvoApp::Run makes
// its own application, starts, and is ended one way (the argument) once its
// window is up. The status must be 0, the state saved, and nothing may crash
// on the way out (under the sanitizer build, nothing may leak either).

#include "kelvoapp.h"
#include "mainframe.h"
#include "ribbonbar.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* g_way = "";
QElapsedTimer g_closed; // since the window was closed, for close-while-working

CMainFrame* frame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<CMainFrame*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

void endTheProgram()
{
    CMainFrame* f = frame();
    if (!f) {
        std::fprintf(stderr, "no main frame on screen\n");
        std::exit(3);
    }
    const QString way = QString::fromLatin1(g_way);
    if (way == "qat")
        f->ribbon()->quickAccessExit()->click();
    else if (way == "menu")
        f->ribbon()->applicationMenu()->findChild<QToolButton*>("ID_APP_EXIT")->click();
    else if (way == "close") // as the window manager's close button does
        f->close();
    else if (way == "sigterm")
        std::raise(SIGTERM);
    else if (way == "sighup") // the terminal that started it closes
        std::raise(SIGHUP);
    else if (way == "sigquit")
        std::raise(SIGQUIT);
    else if (way == "close-while-working") {
        // Eigenvalues 1e-300 apart about 1, beside one of 7: their isolation
        // runs for minutes inside a library, not to be waited for.
        ViewFixture::setGrid(f->view()->controls().list1, {{"1", "1e-300", "0", "0", "0"},
                                                           {"1e-300", "1", "1e-300", "0", "0"},
                                                           {"0", "1e-300", "1", "1e-300", "0"},
                                                           {"0", "0", "1e-300", "1", "1"},
                                                           {"0", "0", "0", "1", "7"}});
        f->view()->OnMoreCommand(MoreCommand::Eigenvalues, {});
        QTimer::singleShot(200, f, [f] {
            g_closed.start();
            f->close();
        });
    } else if (way == "sigterm-in-box") { // a message box is open when the session ends
        QTimer::singleShot(50, [] { std::raise(SIGTERM); });
        QMessageBox::information(f, "kelvo", "box");
    }
}

// Runs once the application exists, before Run() reaches its event loop.
void scheduleTheEnd()
{
    QTimer::singleShot(0, endTheProgram);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleTheEnd)

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: test_exit qat|menu|close|close-while-working|sigterm|sighup|sigquit|"
                     "sigterm-in-box\n");
        return 2;
    }
    g_way = argv[1];
    argv[1] = argv[0];
    --argc;
    ++argv;
    QTemporaryDir home;
    useTemporaryHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    int status = 0;
    {
        CkelvoApp theApp;
        status = theApp.Run(argc, argv);
    }
    const QString settings = home.path() + "/.config/应用程序向导生成的本地应用程序/kelvo.conf";
    if (status != 0) {
        std::fprintf(stderr, "FAIL: exit status %d after %s\n", status, g_way);
        return 1;
    }
    if (!QFile::exists(settings)) {
        std::fprintf(stderr, "FAIL: no settings saved after %s\n", g_way);
        return 1;
    }
    // Not waited for, the work would hold the exit for many seconds.
    if (g_closed.isValid() && g_closed.elapsed() > 5000) {
        std::fprintf(stderr, "FAIL: %lld ms from closing to the end after %s\n", g_closed.elapsed(),
                     g_way);
        return 1;
    }
    std::printf("PASS: %s ends with status 0, state saved\n", g_way);
    return 0;
}
