// Reading another program's clipboard on X11: run under a virtual X server
// (the test command starts one). The other program is this test started
// again as "own <bytes>", which holds a text on the clipboard through Qt,
// or a bare X client that takes the clipboard and never answers.

#include "clipboardowner.h"
#include "clipboardreader.h"
#include "testmain.h"

#include <QClipboard>
#include <QProcess>
#include <QProgressDialog>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// A sample block of about `bytes` bytes: tabs, line ends, Chinese and
// numbers, the same each time.
QString sample(qsizetype bytes)
{
    QString text;
    text.reserve(bytes);
    for (qsizetype i = 0; text.size() < bytes; ++i)
        text += i % 7 == 6 ? QStringLiteral("甲\r\n") : QString::number(i * 37 % 1000) + '\t';
    return text;
}

// Takes the clipboard over a connection of its own and never answers.
class SilentOwner
{
public:
    SilentOwner()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        const char* name = "CLIPBOARD";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        // A round trip: the server has made it the owner once this returns.
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~SilentOwner() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t* m_connection = nullptr;
};

// Counts the window's timer ticks while it runs.
struct Ticks
{
    Ticks()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start();
    }
    QTimer timer;
    int count = 0;
};

} // namespace

class ClipboardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    // Bytes as the other program holds them, in parts or whole; the window
    // keeps turning while a large one arrives.
    void readsAnotherProgramsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("short") << QStringLiteral("1\t2\r\n甲\t乙") << QByteArray("1\t2\r\n甲\t乙");
        QTest::newRow("up to a NUL")
            << QStringLiteral("1\t2") + QChar(0) + "3" << QByteArray("1\t2");
        const QString large = sample(40 << 20);
        QTest::newRow("40 MB") << large << large.toUtf8();
    }
    void readsAnotherProgramsText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        ClipboardOwner owner(text.toUtf8());
        QWidget window;
        Ticks ticks;
        const std::optional<std::string> read = ClipboardReader::Read(&window, 500);
        QVERIFY(read.has_value());
        QCOMPARE(qsizetype(read->size()), expected.size());
        QVERIFY(QByteArray::fromStdString(*read) == expected);
        if (expected.size() > (1 << 20))
            QVERIFY2(ticks.count > 0, "the window stood still while the text came");
    }

    // An owner that never answers: 取消 ends the wait at once, and the
    // window answers meanwhile.
    void cancelWhileTheOwnerIsSilent()
    {
        SilentOwner owner;
        QWidget window;
        Ticks ticks;
        bool shown = false;
        QTimer cancel;
        cancel.setInterval(20);
        connect(&cancel, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w);
                    progress && progress->isVisible()) {
                    shown = true;
                    progress->cancel();
                }
        });
        cancel.start();
        const std::optional<std::string> read = ClipboardReader::Read(&window, 100);
        QVERIFY(shown);
        QVERIFY(!read.has_value());
        QVERIFY(ticks.count > 0);
    }

    // Left alone, a silent owner means an empty clipboard after its time.
    void aSilentOwnerGivesNothing()
    {
        SilentOwner owner;
        QWidget window;
        const std::optional<std::string> read = ClipboardReader::Read(&window, 60000);
        QVERIFY(read.has_value());
        QVERIFY(read->empty());
    }

    // The paste button takes another program's large block whole.
    void pasteTakesAnotherProgramsBlock()
    {
        QString block;
        for (int r = 0; r < 200000; ++r)
            block += QStringLiteral("%1\t-2.5\t甲\r\n").arg(r);
        ClipboardOwner owner(block.toUtf8());
        ViewFixture f;
        f.click(IDC_PASTE);
        const CListCtrl* grid = f.view->controls().list1;
        QCOMPARE(grid->GetItemCount(), 200000);
        QCOMPARE(grid->GetColumnCount(), 3);
        QCOMPARE(grid->GetItemText(199999, 0), "199999");
        QCOMPARE(grid->GetItemText(7, 2), "甲");
        QVERIFY(f.boxes.empty());
    }
};

int main(int argc, char** argv)
{
    if (const std::optional<int> owner = RunAsClipboardOwner(argc, argv))
        return *owner;
    QTemporaryDir home;
    useTemporaryHome(home);
    QApplication app(argc, argv);
    checkTemporaryHome(home);
    ClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clipboard.moc"
