#include "kelvoapp.h"

#include "aboutdlg.h"
#include "commandline.h"
#include "kelvoview.h"
#include "mainframe.h"
#include "terminationwatcher.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <string>

CkelvoApp::CkelvoApp() = default;

CkelvoApp::~CkelvoApp() = default;

int CkelvoApp::Run(int& argc, char** argv)
{
    // Help, version and a wrong argument need no display: answered before Qt
    // looks for one.
    const bool chinese = CommandLine::LocaleIsChinese();
    const CommandLine line = CommandLine::Parse(CommandLine::WithoutQtOptions(argc, argv), chinese);
    switch (line.action) {
    case CommandLine::Action::Error:
        CommandLine::Print(line.error + "\n", true);
        return 2;
    case CommandLine::Action::Help:
        CommandLine::Print(CommandLine::HelpText(chinese), false);
        return 0;
    case CommandLine::Action::Version:
        CommandLine::Print(CommandLine::VersionText(), false);
        return 0;
    case CommandLine::Action::Run:
        break;
    }
    TerminationWatcher::installHandlers();
    QApplication app(argc, argv);
    if (InitInstance(QString::fromLocal8Bit(line.file.c_str())))
        m_exitCode = QApplication::exec();
    return ExitInstance();
}

bool CkelvoApp::InitInstance(const QString& file)
{
    QCoreApplication::setOrganizationName(QStringLiteral("应用程序向导生成的本地应用程序"));
    QCoreApplication::setApplicationName(QStringLiteral("kelvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    // The desktop file's name: Wayland's app id, and how a desktop shell
    // finds the launcher of this window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvo.Kelvo"));
    TerminationWatcher::installHandlers(); // done already when Run() started it

    // Qt's own texts (message-box buttons, the editors' menus, the file
    // dialog) in the program's language, whatever the user's locale.
    if (!m_qtTexts) {
        m_qtTexts = std::make_unique<QTranslator>();
        if (m_qtTexts->load(QStringLiteral("qtbase_zh_CN"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(m_qtTexts.get());
    }

    m_frame = std::make_unique<CMainFrame>();
    if (m_frame->OnCreate() != 0) {
        m_exitCode = 1;
        return false;
    }
    m_frame->setView(new CkelvoView);
    // The saved placement first, as the frame is made; the form's initial
    // update then fits the frame to the form.
    m_frame->loadState();
    if (file.isEmpty())
        m_doc.OnNewDocument();
    else
        m_doc.OnOpenDocument(file);
    initialUpdate();
    addShortcuts();
    m_frame->show();
    m_frame->keepOnScreen(); // again, now that the window frame is known
    auto* watcher = new TerminationWatcher(this);
    connect(watcher, &TerminationWatcher::terminationRequested, this, [this] {
        m_frame->close();
        QCoreApplication::quit(); // also ends a modal box's loop
    });
    return true;
}

// The frame and everything in it go while the application that their widgets
// belong to still exists; the engine's helper thread is joined with the view,
// which asks its exact work to stop (a step still inside a library is not
// waited for: the work's threads are not the application's).
int CkelvoApp::ExitInstance()
{
    m_frame.reset();
    m_qtTexts.reset();
    return m_exitCode;
}

void CkelvoApp::initialUpdate()
{
    m_frame->view()->OnInitialUpdate();
    m_frame->updateCaption(m_doc.GetTitle());
}

// Ctrl+N, Ctrl+O and F1 (the user guide, whose button shows the About box). The edit
// keys reach no command of ours; the form's fields keep their own.
void CkelvoApp::addShortcuts()
{
    const auto add = [this](const QKeySequence& keys, void (CkelvoApp::*command)()) {
        auto* action = new QAction(m_frame.get());
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        m_frame->addAction(action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_N), &CkelvoApp::OnFileNew);
    add(QKeySequence(Qt::CTRL | Qt::Key_O), &CkelvoApp::OnFileOpen);
    add(QKeySequence(Qt::Key_F1), &CkelvoApp::OnHelp);
    connect(m_frame->view(), &CkelvoView::aboutRequested, this, &CkelvoApp::OnAppAbout);
}

// The guide in kelvo's own window; its 关于 kelvo shows the About box.
void CkelvoApp::OnHelp()
{
    m_frame->view()->ShowGuide();
}

void CkelvoApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

// The one document is reused; the grids keep their content.
void CkelvoApp::OnFileNew()
{
    m_doc.OnNewDocument();
    initialUpdate();
}

void CkelvoApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_frame.get(), QStringLiteral("打开"));
    if (path.isEmpty())
        return;
    m_doc.OnOpenDocument(path);
    initialUpdate();
}
