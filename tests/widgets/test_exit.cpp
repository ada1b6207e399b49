// The real program from its first second to its last: CkelvoApp::Run makes
// its own application, starts, and is ended one way (the argument) once its
// window is up. The status must be 0, the state saved, and nothing may crash
// on the way out (under the sanitizer build, nothing may leak either).

#include "kelvoapp.h"
#include "mainframe.h"
#include "pagewatch.h"
#include "ribbonbar.h"
#include "testmain.h"
#include "workingpanel.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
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
        // The 99th power of a 10 x 10 of 4,000-digit entries: seconds of
        // work inside a library, not to be waited for.
        Rows big(10);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                big[size_t(r)].push_back(QStringLiteral("%1.5e3999").arg(r * 10 + c + 1));
        ViewFixture::setGrid(f->view()->controls().list1, big);
        f->view()->OnMoreCommand(MoreCommand::Power, QStringLiteral("99"));
        QTimer::singleShot(200, f, [f] {
            // Still working: its progress dialog is there until it ends.
            if (!f->findChild<QProgressDialog*>("workProgress")) {
                std::fprintf(stderr, "FAIL: the work had ended before the window closed\n");
                std::exit(1);
            }
            g_closed.start();
            f->close();
        });
    } else if (way == "hostile-history") {
        // Every entry listed is chosen, shown and used as an operand.
        CWorkingPanel* panel = f->workingPanel();
        if (!panel->isVisible())
            panel->toggleViewAction()->trigger();
        auto* list = panel->findChild<QListWidget*>("history");
        if (!list || list->count() != 2) {
            std::fprintf(stderr, "FAIL: %d entries listed, 2 expected\n",
                         list ? list->count() : -1);
            std::exit(1);
        }
        PageWatch page(panel);
        for (int row = 0; row < list->count(); ++row) {
            page.expect();
            list->setCurrentRow(row);
            if (!QTest::qWaitFor([&page] { return page.in(); }, 20000)) {
                std::fprintf(stderr, "FAIL: the page of entry %d never came\n", row);
                std::exit(1);
            }
            for (QPushButton* b : panel->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("用作矩阵1"))
                    b->click();
        }
        f->close();
    } else if (way == "sigterm-in-box") { // a message box is open when the session ends
        QTimer::singleShot(50, [] { std::raise(SIGTERM); });
        QMessageBox::information(f, "kelvo", "box");
    }
}

// A history of entries a command could not have made (each of which once
// crashed or hung the program when chosen) around two it could have.
void writeHostileHistory(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(3);
    const auto entry = [](const char* command, const char* operands, const char* shown,
                          const char* parameter) {
        return QByteArray("{\"command\":\"") + command +
               "\",\"time\":\"2026-12-01T10:00:00.000Z\",\"operands\":" + operands +
               ",\"shown\":" + shown + ",\"determinant\":\"0\",\"parameter\":\"" + parameter +
               "\"}";
    };
    QByteArray sixty = "[";
    for (int r = 0; r < 60; ++r)
        sixty += QByteArray(r ? "," : "") + "[" + QByteArray("\"1\",").repeated(59) + "\"1\"]";
    sixty += "]";
    const QList<QByteArray> entries{
        entry("subtract", "[[[\"1\",\"2\"],[\"3\",\"4\"]],[[\"1\",\"1\"],[\"1\",\"1\"]]]",
              "[[\"0\",\"1\"],[\"2\",\"3\"]]", ""),
        entry("power", "[[[\"1\",\"1\"],[\"0\",\"1\"]]]", "[[\"1\",\"-9\"],[\"0\",\"1\"]]", "-9"),
        entry("subtract", "[[[\"1\",\"2\"],[\"3\",\"4\"]],[[\"1\"]]]",
              "[[\"0\",\"1\"],[\"2\",\"3\"]]", ""),
        entry("transpose", "[[[],[]]]", "[]", ""),
        entry("characteristic-polynomial", "[[[\"1\",\"2\",\"3\"],[\"4\",\"5\",\"6\"]]]",
              "[[\"1\",\"2\",\"3\",\"4\"]]", ""),
        entry("power", "[[[\"1\",\"1\"],[\"0\",\"1\"]]]", "[[\"1\",\"1\"],[\"0\",\"1\"]]",
              "-9223372036854775808"),
        entry("power", "[[[\"1\",\"1\"],[\"0\",\"1\"]]]", "[[\"1\",\"1\"],[\"0\",\"1\"]]",
              "99999999"),
        entry("eigenvalues", "[" + sixty + "]", "[[\"1\",\"0\"]]", ""),
        entry("transpose", "[[[\"1\"]]]", "[[" + QByteArray("\"1\",").repeated(64999) + "\"1\"]]",
              ""),
    };
    file.write("{\"version\":2,\"entries\":[" + entries.join(',') + "]}");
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
                     "sigterm-in-box|hostile-history\n");
        return 2;
    }
    g_way = argv[1];
    argv[1] = argv[0];
    --argc;
    ++argv;
    QTemporaryDir home;
    useTemporaryHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (std::strcmp(g_way, "hostile-history") == 0)
        writeHostileHistory(home.path() +
                            "/.local/share/应用程序向导生成的本地应用程序/kelvo/history.json");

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
