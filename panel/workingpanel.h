#pragma once

#include "resulthistory.h"
#include "resultrecord.h"
#include "workinghtml.h"

#include <QDateTime>
#include <QDockWidget>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::exact {
class StopToken;
}

class CommandGroupsBox;
class QCheckBox;
class QToolButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The 计算过程 dock: for a result, its exact value, what the exact value
// reveals and how it comes about; below, the history of results (历史), each
// of which can be shown again and used as an operand. The page is worked
// out on a thread of the pool while the window goes on, and only while the
// panel is open; a result that comes while it is closed is worked out when
// it opens.
class CWorkingPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit CWorkingPanel(QWidget* parent = nullptr);
    ~CWorkingPanel() override;

    // A new result: first in the history, and shown.
    void showResult(const kelvo::ResultRecord& record);
    // The result grid's current row: a product's steps are those of that row.
    void showRow(int row);
    void copyLatex();
    void copySteps();
    // The keyboard to the page (F4 opening the panel).
    void focusPage();
    // The 更多运算 commands in their groups, each with its heading (运算,
    // 方程组, 特征, 分解): the panel's buttons and the grids' submenus
    // trigger them.
    struct MoreGroupActions
    {
        QString heading;
        QList<QAction*> actions;
    };
    const QList<MoreGroupActions>& moreGroups() const { return m_moreGroups; }

signals:
    // The panel's own close button closed it.
    void closedByUser();
    // Esc in the panel: the keyboard goes back to the form.
    void leaveRequested();
    // The panel asks to be opened, as F4 opens it.
    void openRequested();
    // 用作矩阵1 (operand 0) or 用作矩阵2 (1) on a result of the history: its
    // cells in full precision.
    void useAsOperand(int operand, const kelvo::TextGrid& cells);
    // A page is on show, after a result or a choice in the history.
    void pageShown();
    // A command of 更多运算 (ResultCommand::Subtract to Exponential), with
    // the 参数 field's text.
    void moreCommand(kelvo::ResultCommand command, const QString& parameter);
    // 结果显示精确值 was set or cleared.
    void exactFormsChosen(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void showPage(const kelvo::WorkingPage& page);
    void layOutPage(bool again);
    int pageColumns() const;
    void stopRendering();
    void appendParts(quint64 shown);
    void fillHistory();
    void chooseEntry(int index);
    void applyFont();
    void applyColours();

    QTextBrowser* m_page;
    QPushButton* m_copyLatex;
    QPushButton* m_copySteps;
    QCheckBox* m_exactForms = nullptr;
    QToolButton* m_fold = nullptr; // 更多运算's heading: folds its groups
    CommandGroupsBox* m_groups = nullptr;
    bool m_foldChosen = false;            // the user folded or unfolded them: kept so
    static constexpr int kPageLines = 20; // the least lines the page shows where it can
    void fitCommands();
    QListWidget* m_historyList;
    QLabel* m_historyProblem; // why 历史 does not reach its file
    QLineEdit* m_parameter;
    QList<MoreGroupActions> m_moreGroups;
    QPushButton* m_use1;
    QPushButton* m_use2;
    ResultHistory m_history;
    std::shared_ptr<kelvo::exact::StopToken> m_stop; // of the page being worked out
    std::optional<kelvo::ResultRecord> m_record;     // on show
    bool m_latest = false;                           // m_record is the newest result
    QDateTime m_entryTime;                           // of m_record's entry in 历史
    size_t m_row = 0;                                // the result grid's current row
    std::string m_latex;
    std::string m_steps;
    QString m_pageHtml; // the whole page, for 复制步骤 where it has no steps
    bool m_stale = false;
    quint64 m_serial = 0;              // of the page last asked for
    std::vector<std::string> m_worked; // the page's parts, its matrices not yet set out
    int m_columns = 0;                 // the width its matrices are set out for
    quint64 m_shown = 0;               // of the page's latest setting out
    QStringList m_parts;               // of the page on its way in
    qsizetype m_next = 0;              // the next part to go in
};
