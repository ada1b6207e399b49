#include "testmain.h"

#include "shellfixture.h"

#include "contrast.h"

#include "aboutdlg.h"
#include "kelvoapp.h"
#include "mainframe.h"
#include "ribbonbar.h"
#include "workingpanel.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStringDecoder>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <cmath>
#include <csignal>
#include <functional>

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
        QVERIFY(app.InitInstance());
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
        QVERIFY(again.InitInstance());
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

    // Placements written as Qt writes them that are no window one can use
    // give the first start's placement, and their maximised or full-screen
    // flag counts for nothing; that placement is what is saved again.
    void unusablePlacementGivesTheDefault_data()
    {
        QTest::addColumn<QRect>("normal");
        QTest::addColumn<int>("flags"); // 1 maximised, 2 full screen
        QTest::addColumn<int>("cut");   // bytes cut off the end
        QTest::newRow("zero size") << QRect(100, 100, 0, 0) << 0 << 0;
        QTest::newRow("negative size") << QRect(QPoint(300, 300), QPoint(100, 100)) << 0 << 0;
        QTest::newRow("a sliver") << QRect(10, 10, 68, 113) << 0 << 0;
        QTest::newRow("huge coordinates") << QRect(2000000000, 2000000000, 900, 700) << 0 << 0;
        QTest::newRow("truncated") << QRect(10, 10, 900, 700) << 0 << 30;
        QTest::newRow("full screen, no size") << QRect(0, 0, 1, 1) << 2 << 0;
        QTest::newRow("maximised, off every screen") << QRect(-9000, -9000, 900, 700) << 1 << 0;
    }
    void unusablePlacementGivesTheDefault()
    {
        QFETCH(QRect, normal);
        QFETCH(int, flags);
        QFETCH(int, cut);
        QFile::remove(settingsFile());
        QRect first;
        {
            CkelvoApp app;
            QVERIFY(app.InitInstance());
            first = app.mainFrame()->geometry();
            app.ExitInstance();
        }
        QFile::remove(settingsFile());
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << normal << normal << qint32(0)
            << quint8(flags & 1) << quint8(flags & 2 ? 1 : 0) << qint32(1280) << normal;
        bytes.chop(cut);
        QSettings(settingsFile(), QSettings::IniFormat)
            .setValue("Workspace/MainFrame/Geometry", bytes);
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(!frame->isFullScreen() && !frame->isMaximized());
        QCOMPARE(frame->geometry(), first);
        frame->close();
        app.ExitInstance();
        QVERIFY(QSettings(settingsFile(), QSettings::IniFormat)
                    .value("Workspace/MainFrame/Geometry")
                    .toByteArray() != bytes);
        QFile::remove(settingsFile());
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
        QVERIFY(app.InitInstance());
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

    // Qt's own texts speak the program's language, whatever the locale.
    // A frame at the screen's right edge that F4 widens for the 计算过程
    // panel moves left: nothing of it goes off the screen.
    void panelKeepsTheFrameOnItsScreen()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const QRect room = frame->screen()->availableGeometry();
        frame->move(room.x() + room.width() - frame->frameGeometry().width(), frame->y());
        if (frame->workingPanel()->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        QTest::keyClick(frame, Qt::Key_F4);
        QTRY_VERIFY(frame->workingPanel()->isVisible());
        QTRY_VERIFY2(frame->x() + frame->frameGeometry().width() <= room.x() + room.width(),
                     qPrintable(QString("frame %1+%2, screen %3")
                                    .arg(frame->x())
                                    .arg(frame->frameGeometry().width())
                                    .arg(room.width())));
        QVERIFY(frame->x() >= room.x());
        QVERIFY(frame->view()->width() >= frame->view()->formSize().width());
        app.ExitInstance();
    }

    void qtTextsInChinese()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        QMessageBox box(QMessageBox::Information, "kelvo", "x", QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), "确定");
        QLineEdit edit;
        QVERIFY(edit.createStandardContextMenu()->actions().first()->text().startsWith("撤消"));
        app.mainFrame()->close();
    }

    // A dark system palette cannot make the form unreadable: every control's
    // text stands out from its background by at least 4.5 : 1 (WCAG), and so
    // does the data type list's highlighted entry.
    void readableOnADarkDesktop()
    {
        const QPalette system = QApplication::palette();
        QPalette dark;
        for (auto role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
            dark.setColor(role, QColor(0x20, 0x20, 0x24));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xF0, 0xF0, 0xF0));
        dark.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x60));
        dark.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(dark);
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        const FormControls& c = frame->view()->controls();
        ViewFixture::setGrid(c.list1, {{"8", "8"}});
        const auto check = [&](QWidget* w, QRect area, const char* what) {
            const QImage image = w->grab(area).toImage();
            const double best = strongestContrast(image, commonest(image));
            QVERIFY2(best >= 4.5, qPrintable(QString("%1: %2 : 1").arg(what).arg(best)));
        };
        const auto inner = [](QWidget* w) { return w->rect().adjusted(3, 3, -3, -3); };
        check(c.rows1, inner(c.rows1), "size field");
        check(c.colWidth, inner(c.colWidth), "width field");
        check(c.transpose, inner(c.transpose), "button");
        check(c.dataType, inner(c.dataType), "combo box");
        check(c.radio1, c.radio1->rect(), "radio button");
        check(c.contact, c.contact->rect(), "label");
        check(c.list1->viewport(), c.list1->GetSubItemRect(0, 1).adjusted(1, 1, -1, -1), "cell");
        check(c.list1->horizontalHeader(),
              c.list1->horizontalHeader()->rect().adjusted(2, 2, -60, -2), "heading");
        QWidget* box = c.list1->parentWidget()->findChild<QGroupBox*>();
        check(box, QRect(0, 0, 60, box->fontMetrics().height()), "group caption");
        const QPalette list = c.dataType->view()->palette();
        QVERIFY(contrast(list.color(QPalette::Highlight), list.color(QPalette::HighlightedText)) >=
                4.5);
        QVERIFY(contrast(list.color(QPalette::Base), list.color(QPalette::Text)) >= 4.5);
        // Labels, captions and radio texts in the window-text colour.
        QCOMPARE(c.contact->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(c.radio1->palette().color(QPalette::WindowText), QColor(Qt::black));
        frame->close();
        app.ExitInstance();
        QApplication::setPalette(system);
    }

    // A group box's caption stands on its frame's top line, and the line
    // leaves a gap for it.
    void captionsOnTheFrameLine()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        for (QGroupBox* box : frame->view()->findChildren<QGroupBox*>()) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, box);
            const QRect frameRect = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxFrame, box);
            QVERIFY2(label.top() < frameRect.top() && frameRect.top() < label.bottom(),
                     qPrintable(box->title()));
            // In the caption's gap the line is not drawn: the form shows.
            const QImage image = box->grab().toImage();
            const QColor line = image.pixelColor(label.right() + 20, frameRect.top());
            bool gap = false;
            for (int x = label.left(); x < label.right(); ++x)
                gap = gap || image.pixelColor(x, frameRect.top()) != line;
            QVERIFY2(gap, qPrintable(box->title()));
        }
        frame->close();
    }

    // The About box and message boxes have a close button only.
    void dialogsHaveACloseButtonOnly()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        const auto closeOnly = [](QWidget* w) {
            const Qt::WindowFlags f = w->windowFlags();
            return (f & Qt::WindowCloseButtonHint) && !(f & Qt::WindowMinimizeButtonHint) &&
                   !(f & Qt::WindowMaximizeButtonHint);
        };
        CAboutDlg about(frame);
        QVERIFY(closeOnly(&about));
        bool boxCloseOnly = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            boxCloseOnly = box && closeOnly(box);
            if (box)
                box->close();
        });
        frame->view()->controls().rows1->setText("0");
        frame->view()->controls().gen1->click(); // "请输入1到10范围内的行列数"
        QVERIFY(boxCloseOnly);
        frame->close();
    }

    // The saved placement is applied as the frame is made; the form's
    // initial update then fits the frame to the form.
    void placementBeforeTheFormFits()
    {
        QFile::remove(settingsFile());
        {
            QWidget elsewhere;
            elsewhere.setGeometry(50, 60, 1200, 950);
            QSettings(settingsFile(), QSettings::IniFormat)
                .setValue("Workspace/MainFrame/Geometry", elsewhere.saveGeometry());
        }
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QCOMPARE(frame->view()->size(), frame->view()->formSize());
        QCOMPARE(frame->geometry().topLeft(), QPoint(50, 60));
        frame->close();
        app.ExitInstance();
        QFile::remove(settingsFile());
    }

    void exitFromTheApplicationMenu()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        auto* exit = frame->ribbon()->applicationMenu()->findChild<QToolButton*>("ID_APP_EXIT");
        exit->click();
        QVERIFY(!frame->isVisible());
    }

    void fileNameOnlyChangesTheTitle()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance("/nowhere/matrix.kel"));
        QCOMPARE(app.mainFrame()->windowTitle(), "matrix.kel - kelvo");
        QCOMPARE(app.mainFrame()->view()->controls().list1->GetItemCount(), 0);
        app.mainFrame()->close();
    }

    // --help and --version need no display, not even a Qt platform plugin,
    // and speak the locale's language only; a wrong argument exits with 2.
    void versionAndHelp_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << "C.UTF-8" << false;
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << true;
        QTest::newRow("Chinese, GB18030") << "zh_CN.GB18030" << true;
    }
    void versionAndHelp()
    {
        QFETCH(QString, lang);
        QFETCH(bool, chinese);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", lang);
        p.setProcessEnvironment(env);
        p.start(KELVO_BINARY, {"--version"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), "kelvo " KELVO_VERSION);
        p.start(KELVO_BINARY, {"--help"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray raw = p.readAllStandardOutput();
        const QString help = lang.endsWith("GB18030") ? QStringDecoder("GB18030").decode(raw)
                                                      : QString::fromUtf8(raw);
        QVERIFY(help.contains("--version"));
        bool cjk = false;
        for (QChar c : help)
            cjk = cjk || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        QCOMPARE(cjk, chinese);
        QCOMPARE(help.contains("Usage") || help.contains("Options"), !chinese);
        p.start(KELVO_BINARY, {"--no-such-option"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(!p.readAllStandardError().isEmpty());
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
        QVERIFY(app.InitInstance());
        struct sigaction now = {};
        sigaction(SIGXFSZ, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
        app.mainFrame()->close();
    }

    // From the first second the keyboard is in the form: the rows field of
    // operand 1 has the focus, also after Ctrl+N; Tab and Shift+Tab cycle
    // through the form's controls only, never the ribbon.
    void keyboardStartsInTheForm()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        QCOMPARE(QApplication::focusWidget(), c.rows1);
        const QList<QWidget*> chain = {c.rows1,       c.cols1,    c.list1,        c.rows2,
                                       c.cols2,       c.list2,    c.listResult,   c.transpose,
                                       c.determinant, c.adjugate, c.inverse,      c.paste,
                                       c.add,         c.multiply, c.colWidth,     c.dataType,
                                       c.gen1,        c.gen2,     c.exportResult, c.homepage};
        for (int i = 1; i <= chain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), chain[i % chain.size()]);
        }
        for (int i = chain.size() - 1; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), chain[i]);
        }
        c.homepage->setFocus();
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), c.rows1);
        frame->close();
    }

    // Screen readers get a name for every control the keyboard can reach.
    void everyFocusableControlIsNamed()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QStringList unnamed;
        int controls = 0;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
            if (!iface)
                return;
            auto* widget = qobject_cast<QWidget*>(iface->object());
            if (widget && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus) {
                ++controls;
                if (iface->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << widget->metaObject()->className() + QString(" ") +
                                   widget->objectName();
            }
            // A grid's cells are its table's, not controls of their own.
            if (iface->role() == QAccessible::Table)
                return;
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(frame));
        QVERIFY(controls >= 20);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // On Linux a combo box's name is its value; its label comes as a relation.
        auto* combo = QAccessible::queryAccessibleInterface(frame->view()->controls().dataType);
        const auto labels = combo->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->text(QAccessible::Name), "数据类型");
        // The cells' texts reach assistive technology through the table.
        CListCtrlEdit* one = frame->view()->controls().list1;
        ViewFixture::setGrid(one, {{"1.5", "2"}});
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(one)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), "2");
        frame->close();
    }

    // The whole way with the keyboard alone: a blank 3 x 3 grid from the
    // size fields, nine numbers typed into it, the decimal type chosen, the
    // inverse computed and exported. The file holds the right inverse.
    void keyboardOnlyFromStartToExport()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
        };
        const auto type = [](const QString& text) {
            for (QChar ch : text)
                QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        };
        const auto tabTo = [&](QWidget* target) {
            for (int i = 0; i < 25 && QApplication::focusWidget() != target; ++i)
                press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), target);
        };

        type("3");
        QCOMPARE(c.rows1->text(), "3");
        press(Qt::Key_Tab);
        type("3");
        press(Qt::Key_Return);
        QCOMPARE(c.list1->GetItemCount(), 3);
        QCOMPARE(c.list1->GetColumnCount(), 3);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.list1);
        const QStringList numbers = {"1", "2", "0", "0", "1", "0", "0", "0", "2"};
        for (int i = 0; i < numbers.size(); ++i) {
            type(numbers[i]);
            press(Qt::Key_Tab);
        }
        QCOMPARE(ViewFixture::texts(c.list1),
                 (Rows{{"1", "2", "0"}, {"0", "1", "0"}, {"0", "0", "2"}}));
        tabTo(c.dataType);
        press(Qt::Key_Down);
        QCOMPARE(c.dataType->currentText(), "小数");
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        for (int i = 0; i < 25 && QApplication::focusWidget() != c.inverse; ++i)
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        press(Qt::Key_Space);
        QCOMPARE(ViewFixture::texts(c.listResult),
                 (Rows{{"1.0", "-2.0", "0.0"}, {"-0.0", "1.0", "-0.0"}, {"0.0", "-0.0", "0.5"}}));
        tabTo(c.exportResult);
        // The box that says where the file went, read and closed with Enter.
        QString caption, text;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<QMessageBox*>(box));
            caption = box->windowTitle();
            text = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        press(Qt::Key_Space);
        QCOMPARE(caption, "导出成功");
        const QString path = text.section('\n', 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("1.0\t-2.0\t0.0\t\r\n-0.0\t1.0\t-0.0\t\r\n"
                                            "0.0\t-0.0\t0.5\t\r\n"));
        file.remove();
        frame->close();
    }

    // Enter in a size field lays out that operand's blank grid; Alt+1 and
    // Alt+2 choose the operand as its radio button does.
    void sizeFieldsAndOperandKeys()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        c.rows2->setText("2");
        c.cols2->setText("4");
        c.cols2->setFocus();
        QTest::keyClick(c.cols2, Qt::Key_Return);
        QCOMPARE(c.list2->GetColumnCount(), 4);
        QCOMPARE(c.list1->GetColumnCount(), 0);
        c.colWidth->setFocus();
        QTest::keyClick(c.colWidth, Qt::Key_Return);
        QCOMPARE(c.list1->GetColumnCount(), 0);
        QTest::keyClick(c.colWidth, Qt::Key_2, Qt::AltModifier);
        QVERIFY(c.radio2->isChecked());
        QGuiApplication::clipboard()->setText("6\n");
        frame->view()->OnBnClickedPaste();
        QCOMPARE(c.list2->GetItemText(0, 0), "6");
        QTest::keyClick(c.colWidth, Qt::Key_1, Qt::AltModifier);
        QVERIFY(c.radio1->isChecked());
        frame->view()->OnBnClickedPaste();
        QCOMPARE(c.list1->GetItemText(0, 0), "6");
        QCOMPARE(c.radio1->text(), "矩阵1");
        frame->close();
    }

    // Enter, and the keypad's Enter, on a focused button press it as Space
    // does; with Alt held it does nothing.
    void enterPressesTheFocusedButton()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        c.rows1->setText("2");
        c.cols1->setText("2");
        c.gen1->setFocus();
        QTest::keyClick(c.gen1, Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(c.list1->GetItemCount(), 0);
        QTest::keyClick(c.gen1, Qt::Key_Return);
        QCOMPARE(c.list1->GetItemCount(), 2);
        c.list1->SetItemText(0, 0, "2");
        c.list1->SetItemText(1, 1, "4");
        c.transpose->setFocus();
        QTest::keyClick(c.transpose, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"2", "0"}, {"0", "4"}}));
        QVERIFY(c.transpose->hasFocus());
        frame->close();
    }

    // A desktop shell matches the window to its launcher: on Wayland by the
    // desktop file's name, on X11 by WM_CLASS, whose class Qt takes from the
    // application name and the desktop file names as StartupWMClass.
    void windowMatchesItsDesktopFile()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance());
        QCOMPARE(QGuiApplication::desktopFileName(), "org.kelvo.Kelvo");
        QCOMPARE(QFileInfo(KELVO_DESKTOP_FILE).completeBaseName(), "org.kelvo.Kelvo");
        QSettings entry(KELVO_DESKTOP_FILE, QSettings::IniFormat);
        QCOMPARE(entry.value("Desktop Entry/StartupWMClass").toString(),
                 QCoreApplication::applicationName());
        app.mainFrame()->close();
    }

    // Ctrl+N: a new document in the same frame; the grids keep their content.
    void newDocumentKeepsTheGrids()
    {
        CkelvoApp app;
        QVERIFY(app.InitInstance("x.kel"));
        CMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        CkelvoView* view = frame->view();
        ViewFixture::setGrid(view->controls().list1, {{"1", "2"}});
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frame->windowTitle(), "矩阵计算器 - kelvo");
        QCOMPARE(ViewFixture::texts(view->controls().list1), (Rows{{"1", "2"}}));
        auto* combo = qobject_cast<QComboBox*>(controlOf(view, IDC_DATATYPE));
        QCOMPARE(combo->count(), 2);
        // The edit keys and F6 reach no command: nothing changes.
        for (auto [key, mod] : {std::pair{Qt::Key_Z, Qt::ControlModifier},
                                {Qt::Key_C, Qt::ControlModifier},
                                {Qt::Key_X, Qt::ControlModifier},
                                {Qt::Key_F6, Qt::NoModifier},
                                {Qt::Key_F6, Qt::ShiftModifier}})
            QTest::keyClick(frame, key, mod);
        QCOMPARE(ViewFixture::texts(view->controls().list1), (Rows{{"1", "2"}}));
        QVERIFY(frame->isVisible());
        frame->close();
    }

    // 踩踩我的空间 where no browser can open the guide: the guide in kelvo's
    // own window, saying why.
    void homepageWithoutABrowser()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toLocal8Bit()); // no xdg-open, no browser
        frame->view()->controls().homepage->click();
        qputenv("PATH", path);
        auto* guide = frame->findChild<QWidget*>("guideWindow");
        QVERIFY(guide && guide->isVisible());
        bool said = false;
        for (QLabel* l : guide->findChildren<QLabel*>())
            said = said || (l->isVisible() && l->text().contains("没有能打开网页的浏览器"));
        QVERIFY(said);
        guide->close();
        frame->close();
    }

    void aboutBox()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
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
        // F1: the guide in kelvo's own window; its 关于 kelvo the About box.
        QTest::keyClick(frame, Qt::Key_F1);
        auto* guide = frame->findChild<QWidget*>("guideWindow");
        QVERIFY(guide && guide->isVisible());
        auto* text = guide->findChild<QTextBrowser*>();
        QTRY_VERIFY(text && text->toPlainText().contains("kelvo 使用说明"));
        QPushButton* about = nullptr;
        for (QPushButton* b : guide->findChildren<QPushButton*>())
            if (b->text() == "关于 kelvo")
                about = b;
        QVERIFY(about);
        about->click();
        QCOMPARE(title, "关于 kelvo");
        guide->close();
        QVERIFY(texts.contains("kelvo，1.0 版"));
        frame->close();
    }
};

KELVO_TEST_MAIN(ShellTest)
#include "test_shell.moc"
