#pragma once

#include <QMainWindow>
#include <QPointer>

class CMFCRibbonBar;
class CWorkingPanel;
class CkelvoView;

// The one top-level window: the ribbon at the top in place of a menu bar,
// the form below it, the Aqua look for the whole program.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // Creation in order: the look for the whole program first, then the
    // ribbon (which leaves the frame without a menu bar).
    int OnCreate();
    void setView(CkelvoView* view);
    CkelvoView* view() const { return m_view; }
    CMFCRibbonBar* ribbon() const { return m_wndRibbonBar; }
    CWorkingPanel* workingPanel() const { return m_panel; }
    // "document title - window title".
    void updateCaption(const QString& documentTitle);

    void loadState();
    void saveState();
    // No larger than the screen it is mostly on, and wholly on it.
    void keepOnScreen();

    static QString windowTitleText();

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool usableGeometry(const QByteArray& saved) const;
    void addWorkingPanel();
    void panelToggled(bool open);
    void keepFormWhole();

    CMFCRibbonBar* m_wndRibbonBar = nullptr;
    CkelvoView* m_view = nullptr;
    CWorkingPanel* m_panel = nullptr;
    int m_panelRoom = 0;                  // the width the frame grew by when F4 opened the panel
    QPointer<QWidget> m_focusBeforePanel; // where Esc in the panel takes the keyboard
    bool m_settling = false; // just shown: the window manager's placement still to come
};
