#pragma once

#include "kelvodoc.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class QTranslator;

// Start-up and shut-down around the event loop: the command line, the
// framework state kept under the organisation and application names, the
// one document with its frame and form, and the commands of the frame.
class CkelvoApp : public QObject
{
    Q_OBJECT
public:
    CkelvoApp();
    ~CkelvoApp() override;

    // With a QApplication of its own: InitInstance, the loop, ExitInstance.
    int Run(int& argc, char** argv);
    // With the QApplication that exists, and the file the command line named
    // (Run() reads the command line); false ends start-up.
    bool InitInstance(const QString& file = {});
    int ExitInstance();

    void OnHelp();

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();

    CMainFrame* mainFrame() const { return m_frame.get(); }
    const CkelvoDoc& document() const { return m_doc; }

private:
    void addShortcuts();
    void initialUpdate();

    std::unique_ptr<QTranslator> m_qtTexts;
    std::unique_ptr<CMainFrame> m_frame;
    CkelvoDoc m_doc;
    int m_exitCode = 0;
};
