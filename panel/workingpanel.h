#pragma once

#include "resultrecord.h"

#include <QDockWidget>

#include <optional>

class QPushButton;
class QTextBrowser;

// The 计算过程 dock: for the latest result, its exact value, what the exact
// value reveals and how it comes about. It works only while it is open; a
// result that comes while it is closed is worked out when it opens.
class CWorkingPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit CWorkingPanel(QWidget* parent = nullptr);

    void showResult(const kelvo::ResultRecord& record);
    // What the panel shows, as plain text (also what screen readers read).
    QString text() const;
    void copyLatex();
    void copySteps();

signals:
    // The panel's own close button closed it.
    void closedByUser();
    // Esc in the panel: the keyboard goes back to the form.
    void leaveRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void render();

    QTextBrowser* m_page;
    QPushButton* m_copyLatex;
    QPushButton* m_copySteps;
    std::optional<kelvo::ResultRecord> m_record;
    std::string m_latex;
    std::string m_steps;
    bool m_stale = false;
};
