#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

// The ribbon in place of a menu bar: a quick access toolbar above it holding
// exit, and a tab row that holds only the round application button, whose
// menu has exit and a recent-file list (always empty: nothing is recent).
// No tooltips and no key tips anywhere on it.
class CMFCRibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit CMFCRibbonBar(QWidget* parent = nullptr);

    QMenu* applicationMenu() const { return m_menu; }
    QToolButton* applicationButton() const { return m_mainButton; }
    QToolButton* quickAccessExit() const { return m_qatExit; }
    QWidget* recentFileList() const { return m_recent; }

signals:
    void exitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QToolButton* m_mainButton;
    QToolButton* m_qatExit;
    QMenu* m_menu;
    QWidget* m_recent;
};
