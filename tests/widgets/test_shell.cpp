#include "testmain.h"

#include "aboutdlg.h"
#include "kelvoapp.h"
#include "mainframe.h"
#include "ribbonbar.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

#include <csignal>

class ShellTest : public QObject
{
    Q_OBJECT

    QString settingsFile() const
    {
        return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
               "/应用程序向导生成的本地应用程序/kelvo.conf";
    }

private slots:
    void startUpAndShutDown()
    {
        QFile::remove(settingsFile());
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo"}));
        CMainFrame* frame = app.mainFrame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->windowTitle(), "矩阵计算器 - kelvo");
        QVERIFY(qobject_cast<CkelvoView*>(frame->centralWidget()));
        QCOMPARE(frame->findChild<QMenuBar*>(), nullptr);
        QCOMPARE(frame->menuWidget(), frame->ribbon());

        // The application menu: exit, and an empty recent-file list 300 wide.
        CMFCRibbonBar* ribbon = frame->ribbon();
        auto* exit = ribbon->applicationMenu()->findChild<QToolButton*>("ID_APP_EXIT");
        QVERIFY(exit);
        QCOMPARE(exit->text(), "退出(&X)");
        QCOMPARE(ribbon->recentFileList()->width(), 300);
        QCOMPARE(ribbon->quickAccessExit()->text(), "退出");
        QVERIFY(ribbon->quickAccessExit()->toolTip().isEmpty());
        QVERIFY(ribbon->applicationButton()->toolTip().isEmpty());

        // The frame shrank to the form, and the form fits: no scroll bars.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        CkelvoView* view = frame->view();
        QCOMPARE(view->size(), view->formSize());
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());

        frame->move(40, 30);
        frame->resize(700, 500);
        ribbon->quickAccessExit()->click();
        QVERIFY(!frame->isVisible());
        QCOMPARE(app.ExitInstance(), 0);
        QVERIFY(QFile::exists(settingsFile()));
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QVERIFY(stored.childGroups().contains("Workspace"));

        // A second start comes back where the first one ended.
        CkelvoApp again;
        QVERIFY(again.InitInstance({"kelvo"}));
        QCOMPARE(again.mainFrame()->size(), QSize(700, 500));
        again.mainFrame()->close();
    }

    // Settings are outside input: whatever the file holds, the window opens
    // wholly on a screen and no larger than it.
    void untrustedSettings_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: written from a geometry below
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("not a settings file") << QByteArray("\x00\xff[[[=\n\x01garbage") << QRect();
        QTest::newRow("not a geometry")
            << QByteArray("[Workspace]\nMainFrame\\Geometry=@ByteArray(nonsense)\n") << QRect();
        QTest::newRow("a number") << QByteArray("[Workspace]\nMainFrame\\Geometry=42\n") << QRect();
        QTest::newRow("huge and far away") << QByteArray() << QRect(-30000, -30000, 32000, 32000);
        QTest::newRow("larger than the screen") << QByteArray() << QRect(0, 0, 3840, 2160);
        QTest::newRow("off to the right") << QByteArray() << QRect(5000, 100, 600, 400);
    }
    void untrustedSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QRect, geometry);
        QFile::remove(settingsFile());
        QDir().mkpath(QFileInfo(settingsFile()).path());
        if (geometry.isNull()) {
            QFile f(settingsFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        } else {
            // A geometry as a window elsewhere saved it, byte for byte.
            QWidget elsewhere;
            elsewhere.setGeometry(geometry);
            QByteArray saved = elsewhere.saveGeometry();
            QDataStream out(&saved, QIODevice::ReadWrite);
            out.setVersion(QDataStream::Qt_4_0);
            out.skipRawData(6); // magic number and version
            out << geometry << geometry;
            QSettings(settingsFile(), QSettings::IniFormat)
                .setValue("Workspace/MainFrame/Geometry", saved);
        }
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo"}));
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        const QRect screen = frame->screen()->availableGeometry();
        QVERIFY2(screen.contains(frame->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                .arg(frame->frameGeometry().x())
                                .arg(frame->frameGeometry().y())
                                .arg(frame->frameGeometry().width())
                                .arg(frame->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        frame->close();
        app.ExitInstance();
        QFile::remove(settingsFile());
    }

    void exitFromTheApplicationMenu()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo"}));
        CMainFrame* frame = app.mainFrame();
        auto* exit = frame->ribbon()->applicationMenu()->findChild<QToolButton*>("ID_APP_EXIT");
        exit->click();
        QVERIFY(!frame->isVisible());
    }

    void fileNameOnlyChangesTheTitle()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo", "/nowhere/matrix.kel"}));
        QCOMPARE(app.mainFrame()->windowTitle(), "matrix.kel - kelvo");
        QCOMPARE(state(app.mainFrame()->view()).m_list1->GetItemCount(), 0);
        app.mainFrame()->close();
    }

    void versionAndHelp()
    {
        QProcess p;
        p.start(KELVO_BINARY, {"--version"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), "kelvo 1.0");
        p.start(KELVO_BINARY, {"--help"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--version"));
        p.start(KELVO_BINARY, {"--no-such-option"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
    }

    // The program itself, ended as a logout ends it: status 0, and in the
    // sanitizer build no report on its way out.
    void binaryEndsCleanlyOnTerminate()
    {
        QProcess p;
        p.start(KELVO_BINARY, {});
        QVERIFY(p.waitForStarted(20000));
        QTest::qWait(1500);
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        QVERIFY(p.waitForFinished(60000));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"),
                 errors.constData());
    }

    // A file-size limit must not kill the program with SIGXFSZ: the write
    // fails and the export says so.
    void fileSizeLimitDoesNotKill()
    {
        std::signal(SIGXFSZ, SIG_DFL);
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo"}));
        struct sigaction now = {};
        sigaction(SIGXFSZ, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
        app.mainFrame()->close();
    }

    // Ctrl+N: a new document in the same frame; the grids keep their content.
    void newDocumentKeepsTheGrids()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo", "x.kel"}));
        CMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        CkelvoView* view = frame->view();
        ViewFixture::setGrid(state(view).m_list1, {{"1", "2"}});
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frame->windowTitle(), "矩阵计算器 - kelvo");
        QCOMPARE(ViewFixture::texts(state(view).m_list1), (Rows{{"1", "2"}}));
        auto* combo = qobject_cast<QComboBox*>(view->GetDlgItem(IDC_DATATYPE));
        QCOMPARE(combo->count(), 2);
        // The edit keys and F6 reach no command: nothing changes.
        for (auto [key, mod] : {std::pair{Qt::Key_Z, Qt::ControlModifier},
                                {Qt::Key_C, Qt::ControlModifier},
                                {Qt::Key_X, Qt::ControlModifier},
                                {Qt::Key_F6, Qt::NoModifier},
                                {Qt::Key_F6, Qt::ShiftModifier}})
            QTest::keyClick(frame, key, mod);
        QCOMPARE(ViewFixture::texts(state(view).m_list1), (Rows{{"1", "2"}}));
        QVERIFY(frame->isVisible());
        frame->close();
    }

    void aboutBox()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance({"kelvo"}));
        CMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QString title;
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(about);
            title = about->windowTitle();
            for (QLabel* l : about->findChildren<QLabel*>())
                texts << l->text();
            auto* ok = about->findChild<QPushButton*>("IDOK");
            QCOMPARE(ok->text(), "确定");
            ok->click();
        });
        QTest::keyClick(frame, Qt::Key_F1);
        QCOMPARE(title, "关于 kelvo");
        QVERIFY(texts.contains("kelvo，1.0 版"));
        frame->close();
    }
};

KELVO_TEST_MAIN(ShellTest)
#include "test_shell.moc"
