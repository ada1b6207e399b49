// What can be done with a result beyond reading it: its values in full
// precision and, where the operands allow, exactly; copying a grid's rows;
// moving a result into an operand.

#include "exactmatrix.h"
#include "kelvoview.h"

#include "listctrledit.h"
#include "longwork.h"
#include "numbertext.h"
#include "outcome.h"
#include <functional>

#include <QAction>
#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>

#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <functional>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The threads of exact work: never waited for when the program ends (a step
// inside a library can take seconds), so never destroyed.
QThreadPool* workThreads()
{
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

} // namespace

// Exact work runs on a pool of its own, one piece at a time: a newer piece stops
// the one still running, which ends at once as stopped (so that results
// are told of in the order they came), and whatever it still works out
// shows nowhere. Past the delay a window-modal dialog shows that it runs,
// and its 取消 stops it.
void CkelvoView::StartWork(WorkOrder order, const QString& label,
                           std::function<void(const WorkDone&)> done)
{
    StopWork(true);
    auto stop = std::make_shared<kelvo::exact::StopToken>();
    auto* progress = new QProgressDialog(label, QStringLiteral("取消"), 0, 0, this);
    progress->setObjectName(QStringLiteral("workProgress"));
    progress->setWindowTitle(QStringLiteral("计算"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Shown by the timer below only: the dialog's own would show it after
    // its default 4 s whatever happened meanwhile.
    progress->setValue(0);
    progress->setMinimumDuration(std::numeric_limits<int>::max());
    progress->hide();
    m_work = std::make_unique<Running>(Running{stop, std::move(done), progress});
    // Work that has ended, however, asks not to be shown (a box of its result
    // may hold the window before the dialog is gone).
    QTimer::singleShot(m_options.progressDelay, progress, [progress, stop] {
        if (!stop->requested())
            progress->show();
    });
    // 取消 ends the work at once: what it still works out shows nowhere.
    connect(progress, &QProgressDialog::canceled, this, [this, stop] {
        if (m_work && m_work->stop == stop)
            StopWork(true);
    });
    auto* watcher = new QFutureWatcher<WorkDone>(this);
    connect(watcher, &QFutureWatcher<WorkDone>::finished, this, [this, watcher, stop] {
        watcher->deleteLater();
        if (!m_work || m_work->stop != stop)
            return; // stopped: told of already
        const std::unique_ptr<Running> work = std::move(m_work);
        Dismiss(*work);
        work->done(watcher->result());
        emit workFinished();
    });
    watcher->setFuture(QtConcurrent::run(workThreads(), [order = std::move(order), stop] {
        WorkDone d{Work(order, *stop), {}, {}};
        ReleaseWorkCaches(); // the pool's thread may end before its next task
        for (size_t i = 0; i < d.result.exact.size(); ++i) {
            d.exact.append(QStringList());
            d.latex.append(QStringList());
            for (size_t j = 0; j < d.result.exact[i].size(); ++j) {
                d.exact.back().append(QString::fromStdString(d.result.exact[i][j]));
                d.latex.back().append(QString::fromStdString(d.result.latex[i][j]));
            }
        }
        return d;
    }));
}

// The work's dialog goes, and never shows again.
void CkelvoView::Dismiss(Running& work)
{
    work.stop->request();
    if (work.progress) {
        work.progress->reset(); // its own timer stops
        work.progress->hide();
        work.progress->deleteLater();
    }
}

void CkelvoView::StopWork(bool tell)
{
    if (!m_work)
        return;
    const std::unique_ptr<Running> work = std::move(m_work);
    Dismiss(*work);
    if (tell) {
        WorkDone stopped;
        stopped.result.status = WorkResult::Status::Stopped;
        work->done(stopped);
        emit workFinished();
    }
}

kelvo::TextGrid CkelvoView::GridTexts(const CListCtrl* grid)
{
    kelvo::TextGrid texts(static_cast<size_t>(grid->GetItemCount()));
    for (int i = 0; i < grid->GetItemCount(); ++i)
        for (int j = 0; j < grid->GetColumnCount(); ++j)
            texts[static_cast<size_t>(i)].emplace_back(grid->GetItemTextUtf8(i, j));
    return texts;
}

kelvo::ResultRecord CkelvoView::Record(kelvo::ResultCommand command,
                                       std::vector<kelvo::TextGrid> operands, double** result,
                                       int rows, int cols, double number,
                                       const std::string& parameter)
{
    kelvo::ResultRecord record;
    record.command = command;
    record.operands = std::move(operands);
    for (int i = 0; result && i < rows; ++i) {
        record.shown.emplace_back();
        for (int j = 0; j < cols; ++j)
            record.shown.back().push_back(kelvo::ShortestText(result[i][j]));
    }
    record.determinant = kelvo::ShortestText(number);
    record.parameter = parameter;
    return record;
}

// The result's exact values go to its cells once worked out, and only if
// nothing has changed the result grid since; the result is told of then,
// with its outcome (without one where the work was stopped).
void CkelvoView::FinishResult(kelvo::ResultCommand command,
                              const std::vector<const CListCtrl*>& operands, double** result,
                              int rows, int cols, double determinant)
{
    WorkOrder order;
    order.command = command;
    for (const CListCtrl* grid : operands) {
        order.operands.push_back(GridTexts(grid));
        order.names.push_back(grid == m_list2 ? Second : First);
    }
    kelvo::ResultRecord record = Record(command, order.operands, result, rows, cols, determinant);
    if (!m_options.exactValues) {
        emit resultShown(record);
        return;
    }
    const unsigned serial = m_resultSerial;
    StartWork(std::move(order), QStringLiteral("正在计算精确值…"),
              [this, record = std::move(record), serial](const WorkDone& d) mutable {
                  record.outcome = d.result.outcome;
                  if (d.result.status == WorkResult::Status::Stopped) {
                      // Told of without an exact value, and not worked out
                      // again for the page: the user stopped it.
                      auto stopped = std::make_shared<kelvo::exact::Outcome>();
                      stopped->exact = false;
                      stopped->stopped = true;
                      record.outcome = std::move(stopped);
                  }
                  if (d.result.status == WorkResult::Status::Matrix && serial == m_resultSerial)
                      SetExactValues(d);
                  emit resultShown(record);
              });
}

// Each result cell's exact value, where the grid still has that shape.
void CkelvoView::SetExactValues(const WorkDone& d)
{
    const int rows = m_listResult->GetItemCount(), cols = m_listResult->GetColumnCount();
    if (d.exact.size() != rows)
        return;
    for (int i = 0; i < rows; ++i) {
        if (d.exact[i].size() != cols)
            return;
        for (int j = 0; j < cols; ++j)
            if (const CListCtrl::CellValue* v = m_listResult->GetItemValue(i, j))
                m_listResult->SetItemValue(i, j, {v->full, d.exact[i][j], d.latex[i][j]});
    }
}

// The selected rows (all of them when none is selected) as a block: a tab
// between cells, a line feed after each row. A result cell gives its full
// value, or with fractions its exact one where known. Linear in the rows, with
// its progress shown and 取消 offered when a large grid takes a while; none
// when cancelled.
std::optional<QString> CkelvoView::CopyText(const CListCtrl* grid, bool fractions)
{
    const int rows = grid->GetItemCount(), cols = grid->GetColumnCount();
    std::vector<bool> chosen(static_cast<size_t>(rows));
    bool any = false;
    for (const QItemSelectionRange& range : grid->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            any = chosen[static_cast<size_t>(r)] = true;
    if (!any)
        chosen.assign(chosen.size(), true);
    LongWork work(this, QStringLiteral("复制"), QStringLiteral("正在复制表格数据…"),
                  m_options.progressDelay);
    // What the result grid shows is copied: its exact forms where they show.
    const bool exactShown = grid == m_listResult && m_exactForms && m_resultIsMore;
    constexpr int kRowsBetweenLooks = 4096;
    QString text;
    // Room for every text and separator at once: growing a large text by
    // doubling copies it, with the window waiting.
    text.reserve(static_cast<qsizetype>(grid->GetTextBytes()) + qsizetype(rows) * (cols + 1));
    for (int r = 0; r < rows; ++r) {
        if (r % kRowsBetweenLooks == kRowsBetweenLooks - 1 && !work.step(r, rows))
            return std::nullopt;
        if (!chosen[static_cast<size_t>(r)])
            continue;
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += u'\t';
            if (const CListCtrl::CellValue* v = grid->GetItemValue(r, c)) {
                text += (fractions || exactShown) && !v->exact.isEmpty() ? v->exact : v->full;
            } else {
                const std::string_view utf8 = grid->GetItemTextUtf8(r, c);
                text += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            }
        }
        text += u'\n';
    }
    return text;
}

void CkelvoView::OnCopy(CListCtrlEdit* grid, bool fractions)
{
    grid->CommitEdit();
    if (const std::optional<QString> text = CopyText(grid, fractions))
        QGuiApplication::clipboard()->setText(*text);
}

// The result moves into an operand in full precision, as a paste would put
// it there: the operand's size fields follow; the result grid keeps it.
void CkelvoView::OnUseAsOperand(int operand)
{
    CommitOpenEdits();
    const int rows = m_listResult->GetItemCount(), cols = m_listResult->GetColumnCount();
    if (rows < 1 || cols < 1)
        return;
    // An infinite or undefined value would read back as 0: refused.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const CListCtrl::CellValue* v = m_listResult->GetItemValue(r, c);
                v && !std::isfinite(kelvo::ReadShortestText(v->full.toStdString()))) {
                MessageBox(QStringLiteral("结果矩阵含有无穷大或未定义的值，不能用作矩阵"),
                           QStringLiteral("错误提示"), QMessageBox::Critical);
                return;
            }
    kelvo::TextGrid cells(static_cast<size_t>(rows));
    std::vector<int> widths;
    for (int c = 0; c < cols; ++c)
        widths.push_back(m_listResult->columnWidth(c));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const CListCtrl::CellValue* v = m_listResult->GetItemValue(r, c);
            cells[static_cast<size_t>(r)].push_back(
                v ? v->full.toStdString() : std::string(m_listResult->GetItemTextUtf8(r, c)));
        }
    ReplaceOperand(operand, cells, widths);
}

void CkelvoView::UseAsOperand(int operand, const kelvo::TextGrid& cells)
{
    CommitOpenEdits();
    if (cells.empty() || cells[0].empty())
        return;
    for (const auto& row : cells)
        for (const std::string& cell : row)
            if (!std::isfinite(kelvo::ReadShortestText(cell))) {
                MessageBox(QStringLiteral("结果矩阵含有无穷大或未定义的值，不能用作矩阵"),
                           QStringLiteral("错误提示"), QMessageBox::Critical);
                return;
            }
    // The width field as it stands: no command may have read it yet.
    bool valid = false;
    int width = m_controls.colWidth->text().toInt(&valid);
    if (!valid || width <= 0)
        width = m_nColWidth > 0 ? m_nColWidth : kDefaultColumnWidth;
    ReplaceOperand(operand, cells, std::vector<int>(cells[0].size(), width));
}

// One undo step, the size fields following.
void CkelvoView::ReplaceOperand(int operand, const kelvo::TextGrid& cells,
                                const std::vector<int>& widths)
{
    CListCtrlEdit* target = operand == Second ? m_list2 : m_list1;
    CListCtrl::Content content;
    for (size_t c = 0; c < widths.size(); ++c) {
        content.headings.push_back(QString::number(c + 1));
        content.widths.push_back(widths[c]);
    }
    std::vector<std::string_view> views(widths.size());
    for (const auto& row : cells) {
        for (size_t c = 0; c < views.size(); ++c)
            views[c] = c < row.size() ? std::string_view(row[c]) : std::string_view();
        content.appendRow(views);
    }
    PushGridChange(target, std::move(content),
                   operand == Second ? QStringLiteral("用作矩阵2") : QStringLiteral("用作矩阵1"));
    FollowSizes(target);
}

// The result grid as a LaTeX matrix: exact values as fractions, the others
// in full precision.
void CkelvoView::OnCopyLatex()
{
    m_listResult->CommitEdit();
    const int rows = m_listResult->GetItemCount(), cols = m_listResult->GetColumnCount();
    if (rows < 1)
        return;
    QString out = QStringLiteral("\\begin{bmatrix} ");
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += QStringLiteral(" \\\\ ");
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                out += QStringLiteral(" & ");
            const CListCtrl::CellValue* v = m_listResult->GetItemValue(r, c);
            out += v ? (v->latex.isEmpty() ? v->full : v->latex)
                     : QString::fromUtf8(m_listResult->GetItemTextUtf8(r, c).data(),
                                         qsizetype(m_listResult->GetItemTextUtf8(r, c).size()));
        }
    }
    QGuiApplication::clipboard()->setText(out + QStringLiteral(" \\end{bmatrix}"));
}

// A menu's own entry for an action that stands elsewhere too: one action in
// two menus would tell screen readers of the other menu's entry. It shows
// the action's text, keys and state, and triggers it.
static QAction* entryFor(QAction* action, QMenu* menu,
                         const std::function<void()>& trigger = nullptr)
{
    auto* entry = new QAction(action->text(), menu);
    entry->setShortcuts(action->shortcuts());
    entry->setShortcutContext(Qt::WidgetShortcut); // the keys belong to the action
    entry->setCheckable(action->isCheckable());
    const auto follow = [entry, action] {
        entry->setText(action->text());
        entry->setEnabled(action->isEnabled());
        entry->setChecked(action->isChecked());
    };
    follow();
    QObject::connect(action, &QAction::changed, entry, follow);
    QObject::connect(action, &QAction::toggled, entry, follow);
    // The entry's own check flips as it is clicked; the action decides.
    QObject::connect(entry, &QAction::triggered, action, [action, follow, trigger] {
        trigger ? trigger() : action->trigger();
        follow();
    });
    menu->addAction(entry);
    return entry;
}

void CkelvoView::AddToGridMenus(QAction* action)
{
    for (CListCtrlEdit* grid : {m_list1, m_list2, m_listResult})
        if (auto* menu = grid->findChild<QMenu*>(QStringLiteral("gridMenu"))) {
            menu->addSeparator();
            entryFor(action, menu);
        }
}

// A submenu 更多运算 in the operand grids' context menus: one menu for the
// grid's whole life, as the others are.
void CkelvoView::AddMoreToOperandMenus(const QList<MoreGroup>& groups)
{
    for (CListCtrlEdit* grid : {m_list1, m_list2})
        if (auto* menu = grid->findChild<QMenu*>(QStringLiteral("gridMenu"))) {
            QMenu* more = menu->addMenu(QStringLiteral("更多运算"));
            more->setObjectName(QStringLiteral("moreMenu"));
            // Chosen from this grid's menu, a command works on this grid,
            // whatever the radio buttons say.
            const int operand = grid == m_list1 ? First : Second;
            for (const MoreGroup& group : groups) {
                QMenu* sub = more->addMenu(group.first);
                for (QAction* action : group.second)
                    entryFor(action, sub, [this, action, operand] {
                        m_menuOperand = operand;
                        action->trigger();
                        m_menuOperand = 0;
                    });
            }
        }
}

// Copy in every grid; copy as fractions and use as an operand in the result
// grid. The same actions stand in the grid's context menu.
void CkelvoView::setUpResultActions()
{
    const auto add = [](CListCtrlEdit* grid, const QString& text, const QKeySequence& keys,
                        auto slot) {
        auto* action = new QAction(text, grid);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, grid, slot);
        grid->addAction(action);
        return action;
    };
    for (CListCtrlEdit* grid : {m_list1, m_list2, m_listResult}) {
        add(grid, QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C),
            [this, grid] { OnCopy(grid, false); });
        if (grid == m_listResult) {
            add(grid, QStringLiteral("复制为分数"), QKeySequence(),
                [this, grid] { OnCopy(grid, true); });
            add(grid, QStringLiteral("复制为LaTeX"), QKeySequence(), [this] { OnCopyLatex(); });
            add(grid, QStringLiteral("用作矩阵1"), QKeySequence(Qt::CTRL | Qt::Key_1),
                [this] { OnUseAsOperand(First); });
            add(grid, QStringLiteral("用作矩阵2"), QKeySequence(Qt::CTRL | Qt::Key_2),
                [this] { OnUseAsOperand(Second); });
        }
        add(grid, QStringLiteral("全选"), QKeySequence(Qt::CTRL | Qt::Key_A),
            [grid] { grid->selectAll(); });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // One menu for the grid's whole life: a menu made anew at each
        // opening over the same actions loses its entries for screen
        // readers from the second opening on.
        auto* menu = new QMenu(grid);
        menu->setObjectName(QStringLiteral("gridMenu"));
        menu->addActions(grid->actions());
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    }
}
