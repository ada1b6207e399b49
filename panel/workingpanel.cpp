#include "workingpanel.h"

#include "commandgroupsbox.h"
#include "commands.h"
#include "exactmatrix.h"
#include "pagetext.h"
#include "work.h"
#include "workinghtml.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// The threads that work pages out: never waited for when the program ends
// (a result of 历史 may be worked out anew, a step of it inside a library
// for seconds), so never destroyed.
QThreadPool* pageThreads()
{
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

// "14:03 逆矩阵（3 × 3）", the date before it when it is not today's.
QString entryTitle(const ResultHistory::Entry& e)
{
    const QDateTime local = e.time.toLocalTime();
    QString title = local.date() == QDate::currentDate()
                        ? local.toString(QStringLiteral("HH:mm"))
                        : local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    title += u' ' + QString::fromUtf8(kelvo::CommandName(e.record.command));
    QStringList sizes;
    for (const kelvo::TextGrid& g : e.record.operands)
        sizes << QStringLiteral("%1 × %2").arg(g.size()).arg(g.empty() ? 0 : g[0].size());
    return title + QStringLiteral("（") + sizes.join(QStringLiteral("，")) + QStringLiteral("）");
}

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A warning red that reads on the page's background: dark on a light one,
// light on a dark one, the page's own text colour where neither does.
QColor noticeColour(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    for (const QColor red : {QColor(0x8b, 0x1a, 0x1a), QColor(0xff, 0xa0, 0xa0)})
        if (contrast(red, base) >= 4.5)
            return red;
    return palette.color(QPalette::Text);
}

// The history's list: its last visible row is never cut, the room below the
// last whole row stays empty.
class WholeRowsList : public QListWidget
{
public:
    void fit()
    {
        const int row = count() > 0 ? sizeHintForRow(0) : 0;
        if (row <= 0)
            return setViewportMargins(0, 0, 0, 0);
        const QScrollBar* across = horizontalScrollBar();
        const int room = contentsRect().height() - (across->isVisible() ? across->height() : 0);
        setViewportMargins(0, 0, 0, room % row);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QListWidget::resizeEvent(event);
        fit();
    }
};

QPushButton* button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAccessibleName(text);
    b->setEnabled(false);
    return b;
}

} // namespace

CWorkingPanel::CWorkingPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("计算过程"), parent), m_page(new QTextBrowser),
      m_copyLatex(button(QStringLiteral("复制为LaTeX"))),
      m_copySteps(button(QStringLiteral("复制步骤"))), m_historyList(new WholeRowsList),
      m_historyProblem(new QLabel), m_parameter(new QLineEdit),
      m_use1(button(QStringLiteral("用作矩阵1"))), m_use2(button(QStringLiteral("用作矩阵2"))),
      m_history(ResultHistory::defaultFile())
{
    setObjectName(QStringLiteral("WorkingPanel"));
    setAccessibleName(QStringLiteral("计算过程"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_page->setObjectName(QStringLiteral("workingPage"));
    m_page->setAccessibleName(QStringLiteral("计算过程"));
    m_page->setOpenLinks(false);
    // A matrix of a several-matrix result (P and D, P, L and U, Q and R) on
    // its own as an operand: "use:<row0>:<rows>:<col0>:<cols>:<operand>".
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QStringList parts = url.toString().split(':');
        if (parts.size() != 6 || parts[0] != QLatin1String("use") || !m_record)
            return;
        const size_t row0 = parts[1].toULong(), rows = parts[2].toULong(),
                     col0 = parts[3].toULong(), cols = parts[4].toULong();
        kelvo::TextGrid cells;
        for (size_t i = row0; i < row0 + rows && i < m_record->shown.size(); ++i) {
            cells.emplace_back();
            for (size_t j = col0; j < col0 + cols && j < m_record->shown[i].size(); ++j)
                cells.back().push_back(m_record->shown[i][j]);
        }
        if (!cells.empty() && !cells[0].empty())
            emit useAsOperand(parts[5] == QLatin1String("1") ? 1 : 0, cells);
    });
    m_page->setPlaceholderText(QStringLiteral("计算后，这里显示精确结果和计算步骤。"));
    applyColours();
    connect(m_copyLatex, &QPushButton::clicked, this, &CWorkingPanel::copyLatex);
    connect(m_copySteps, &QPushButton::clicked, this, &CWorkingPanel::copySteps);

    m_historyList->setObjectName(QStringLiteral("history"));
    m_historyList->setAccessibleName(QStringLiteral("历史"));
    connect(m_historyList, &QListWidget::currentRowChanged, this, &CWorkingPanel::chooseEntry);
    const auto use = [this](int operand) {
        const int i = m_historyList->currentRow();
        if (i >= 0 && size_t(i) < m_history.entries().size())
            emit useAsOperand(operand, m_history.entries()[size_t(i)].record.shown);
    };
    connect(m_use1, &QPushButton::clicked, this, [use] { use(0); });
    connect(m_use2, &QPushButton::clicked, this, [use] { use(1); });

    // 更多运算: a button for each command in its group, and 参数 for k and n.
    // Its heading folds the groups into one row of group buttons with menus,
    // and unfolds them; folded from the start on a short screen (768 pixels:
    // the page would get three lines), so that the page has room.
    auto* fold = new QToolButton;
    fold->setObjectName(QStringLiteral("moreFold"));
    fold->setText(tr("更多运算"));
    fold->setAccessibleName(fold->text());
    fold->setToolTip(tr("展开或收起更多运算的按钮"));
    fold->setCheckable(true);
    fold->setAutoRaise(true);
    fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* groups = new CommandGroupsBox;
    groups->setObjectName(QStringLiteral("moreCommands"));
    const auto unfold = [fold, groups](bool open) {
        fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        groups->setFolded(!open);
    };
    connect(fold, &QToolButton::toggled, this, unfold);
    connect(fold, &QToolButton::clicked, this, [this] { m_foldChosen = true; });
    m_fold = fold;
    m_groups = groups;
    // The commands of 更多运算 in their groups, in the order they are described.
    for (const kelvo::CommandDescription& d : kelvo::Commands()) {
        if (!kelvo::IsMoreCommand(d.command))
            continue;
        const QString heading = QString::fromUtf8(d.group);
        if (m_moreGroups.isEmpty() || m_moreGroups.back().heading != heading)
            m_moreGroups.append({heading, {}});
        const kelvo::ResultCommand command = d.command;
        auto* action = new QAction(QString::fromUtf8(d.name), this);
        connect(action, &QAction::triggered, this, [this, command] {
            // Chosen from a grid's menu with the panel closed, a command of
            // 参数 would use a value out of sight: the panel opens with the
            // field selected instead.
            if (*kelvo::ParameterName(command) && !isVisible()) {
                emit openRequested();
                m_parameter->setFocus(Qt::ShortcutFocusReason);
                m_parameter->selectAll();
                return;
            }
            emit moreCommand(command, m_parameter->text());
        });
        m_moreGroups.back().actions << action;
    }
    for (const MoreGroupActions& group : m_moreGroups)
        groups->addGroup(group.heading, group.actions);
    auto* parameterLabel = new QLabel(QStringLiteral("参数"));
    parameterLabel->setBuddy(m_parameter);
    m_parameter->setObjectName(QStringLiteral("parameter"));
    m_parameter->setAccessibleName(QStringLiteral("参数"));
    m_parameter->setPlaceholderText(QStringLiteral("数乘的 k，矩阵的幂的 n"));
    m_parameter->setText(QStringLiteral("2"));
    auto* parameterRow = new QHBoxLayout;
    parameterRow->addWidget(parameterLabel);
    parameterRow->addWidget(m_parameter);
    // A result of 更多运算 in the result grid as fractions and radicals.
    m_exactForms = new QCheckBox(tr("精确值"));
    m_exactForms->setAccessibleName(tr("结果显示精确值"));
    m_exactForms->setToolTip(tr("更多运算的结果以分数、根式显示；复制和导出写出所显示的"));
    connect(m_exactForms, &QCheckBox::toggled, this, &CWorkingPanel::exactFormsChosen);
    parameterRow->addWidget(m_exactForms);
    auto* more = new QVBoxLayout;
    more->setSpacing(2);
    more->addWidget(fold, 0, Qt::AlignLeft);
    more->addWidget(groups);
    more->addLayout(parameterRow); // below the last row of buttons

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyLatex);
    buttons->addWidget(m_copySteps);
    buttons->addStretch();
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addLayout(more);
    topLayout->addLayout(buttons);
    topLayout->addWidget(m_page);
    auto* historyLabel = new QLabel(QStringLiteral("历史"));
    historyLabel->setBuddy(m_historyList);
    auto* useButtons = new QHBoxLayout;
    useButtons->addWidget(m_use1);
    useButtons->addWidget(m_use2);
    useButtons->addStretch();
    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(historyLabel);
    bottomLayout->addWidget(m_historyList);
    bottomLayout->addWidget(m_historyProblem);
    bottomLayout->addLayout(useButtons);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);
    setWidget(body);
    // Tab in the order the panel shows its controls (the commands by group,
    // 参数, 精确值, the copies, the page, 历史, 用作矩阵1/2), Shift+Tab back
    // the same way; Enter presses a focused button, as Space does.
    fold->setChecked(true);
    unfold(true);
    m_page->installEventFilter(this);
    QList<QWidget*> order{fold};
    for (QToolButton* b : groups->findChildren<QToolButton*>())
        order << b;
    order << m_parameter << m_exactForms << m_copyLatex << m_copySteps << m_page << m_historyList
          << m_use1 << m_use2;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget* w : order)
        if (qobject_cast<QAbstractButton*>(w) && w != m_exactForms)
            w->installEventFilter(this);
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &CWorkingPanel::leaveRequested);
    m_historyProblem->setObjectName(QStringLiteral("historyProblem"));
    m_historyProblem->setWordWrap(true);
    const auto tell = [this](const QString& problem) {
        m_historyProblem->setText(problem);
        m_historyProblem->setAccessibleName(problem);
        m_historyProblem->setVisible(!problem.isEmpty());
    };
    tell(m_history.problem());
    connect(&m_history, &ResultHistory::problemChanged, this, tell);
    fillHistory();
}

CWorkingPanel::~CWorkingPanel()
{
    stopRendering();
}

void CWorkingPanel::focusPage()
{
    m_page->setFocus(Qt::ShortcutFocusReason);
}

// Until the user folds or unfolds 更多运算, its groups fold wherever the
// page would otherwise show fewer than kPageLines lines of text (a window of
// 768 pixels or a large desktop font), and unfold where it has room for them.
void CWorkingPanel::fitCommands()
{
    if (m_foldChosen || !isVisible())
        return;
    const int line = QFontMetrics(m_page->document()->defaultFont()).lineSpacing();
    const int width = m_groups->width();
    const int extra = m_groups->heightWhen(false, width) - m_groups->heightWhen(true, width);
    const int page = m_page->viewport()->height();
    const bool folded = m_groups->folded();
    if (!folded && page < kPageLines * line)
        m_fold->setChecked(false);
    else if (folded && page - extra >= kPageLines * line)
        m_fold->setChecked(true);
}

bool CWorkingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::Resize) {
            QTimer::singleShot(0, this, &CWorkingPanel::fitCommands);
            QTimer::singleShot(0, this, [this] {
                const bool matrices =
                    std::any_of(m_worked.begin(), m_worked.end(), kelvo::HasMatrices);
                if (matrices && pageColumns() != m_columns)
                    layOutPage(true);
            });
        }
        return QDockWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            auto* tool = qobject_cast<QToolButton*>(watched);
            if (key->isAutoRepeat())
                return true;
            if (tool && tool->menu())
                tool->showMenu(); // a folded group: its menu of commands
            else if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->click();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void CWorkingPanel::stopRendering()
{
    if (m_stop)
        m_stop->request();
    m_stop.reset();
}

void CWorkingPanel::fillHistory()
{
    const QSignalBlocker quiet(m_historyList);
    m_historyList->clear();
    for (const ResultHistory::Entry& e : m_history.entries())
        m_historyList->addItem(entryTitle(e));
    static_cast<WholeRowsList*>(m_historyList)->fit();
}

void CWorkingPanel::showResult(const kelvo::ResultRecord& record)
{
    m_entryTime = QDateTime::currentDateTimeUtc();
    const bool kept = m_history.add(record, m_entryTime);
    fillHistory();
    m_record = record;
    m_latest = true;
    {
        // The newest entry is the one on show (none: it was too large to keep).
        const QSignalBlocker quiet(m_historyList);
        m_historyList->setCurrentRow(kept ? 0 : -1);
    }
    const bool usable = kept && !kelvo::Describe(record.command).number;
    m_use1->setEnabled(usable);
    m_use2->setEnabled(usable);
    m_stale = true;
    if (isVisible())
        render();
}

void CWorkingPanel::chooseEntry(int index)
{
    if (index < 0 || size_t(index) >= m_history.entries().size()) {
        m_use1->setEnabled(false);
        m_use2->setEnabled(false);
        return;
    }
    const kelvo::ResultRecord& record = m_history.entries()[size_t(index)].record;
    m_record = record;
    m_entryTime = m_history.entries()[size_t(index)].time;
    m_latest = index == 0;
    const bool matrix = !kelvo::Describe(record.command).number;
    m_use1->setEnabled(matrix);
    m_use2->setEnabled(matrix);
    m_stale = true;
    if (isVisible())
        render();
}

void CWorkingPanel::showRow(int row)
{
    const size_t r = row < 0 ? 0 : size_t(row);
    if (r == m_row)
        return;
    m_row = r;
    if (m_latest && m_record && m_record->command == kelvo::ResultCommand::Product) {
        m_stale = true;
        if (isVisible())
            render();
    }
}

void CWorkingPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        render();
}

// The page is worked out on the pool (its outcome too, where the result
// came without one); only the last one asked for is shown.
void CWorkingPanel::render()
{
    m_stale = false;
    if (!m_record)
        return;
    const quint64 serial = ++m_serial;
    stopRendering();
    auto stop = std::make_shared<kelvo::exact::StopToken>();
    m_stop = stop;
    using Worked = std::pair<kelvo::WorkingPage, std::shared_ptr<const kelvo::exact::Outcome>>;
    auto* watcher = new QFutureWatcher<Worked>(this);
    connect(watcher, &QFutureWatcher<Worked>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial != m_serial)
            return;
        const Worked worked = watcher->result();
        if (m_record && !m_record->outcome) {
            // Not worked out again for another row, nor when chosen again.
            m_record->outcome = worked.second;
            m_history.keepOutcome(m_entryTime, *m_record);
        }
        showPage(worked.first);
    });
    watcher->setFuture(QtConcurrent::run(
        pageThreads(), [record = *m_record, row = m_latest ? m_row : 0, stop]() mutable {
            if (!record.outcome)
                record.outcome = WorkOut(record, *stop);
            kelvo::WorkingPage page = kelvo::Working(record, row);
            kelvo::ReleaseWorkingCaches(); // the pool's thread may end before its next task
            return Worked(std::move(page), record.outcome);
        }));
}

// The page's first part at once, the others a few at a time between the
// window's events, so that no update of a long page holds the window up.
void CWorkingPanel::showPage(const kelvo::WorkingPage& page)
{
    m_worked.clear();
    size_t from = 0;
    for (size_t cut : page.breaks)
        if (cut > from && cut < page.html.size()) {
            m_worked.push_back(page.html.substr(from, cut - from));
            from = cut;
        }
    m_worked.push_back(page.html.substr(from));
    m_latex = page.latex;
    m_steps = page.steps;
    m_copyLatex->setEnabled(!m_latex.empty());
    m_pageHtml = QString::fromStdString(kelvo::LayOutMatrices(page.html, 0));
    m_copySteps->setEnabled(!m_pageHtml.isEmpty());
    layOutPage(false);
}

// How many characters of a matrix's fixed-pitch text fit across the page.
int CWorkingPanel::pageColumns() const
{
    QTextDocument probe;
    probe.setDefaultFont(m_page->document()->defaultFont());
    probe.setDocumentMargin(0);
    probe.setHtml(QStringLiteral("<pre class=\"matrix\">%1</pre>").arg(QString(100, u'0')));
    const qreal character = probe.idealWidth() / 100;
    // As wide with the scroll bar as without: a page that grows long keeps
    // its setting out.
    const QScrollBar* down = m_page->verticalScrollBar();
    const int bar = down->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const qreal room =
        m_page->viewport()->width() - bar - 2 * m_page->document()->documentMargin() - character;
    return character > 0 ? std::max(1, int(room / character)) : 0;
}

// The page set out for its width (its matrices in blocks of columns where
// they are wider), shown again where the width changes, at the same place.
void CWorkingPanel::layOutPage(bool again)
{
    const int vertical = m_page->verticalScrollBar()->value();
    m_columns = pageColumns();
    m_parts.clear();
    for (const std::string& part : m_worked)
        m_parts << QString::fromStdString(kelvo::LayOutMatrices(part, size_t(m_columns)));
    if (m_parts.isEmpty())
        return;
    m_page->setHtml(m_parts.front());
    m_next = 1;
    appendParts(++m_shown);
    if (again)
        m_page->verticalScrollBar()->setValue(vertical);
}

void CWorkingPanel::appendParts(quint64 shown)
{
    if (shown != m_shown)
        return;                 // another page was asked for, or set out anew
    constexpr qint64 kTurn = 4; // ms of the window's time at once
    QElapsedTimer spent;
    spent.start();
    QTextCursor end(m_page->document());
    end.movePosition(QTextCursor::End);
    while (m_next < m_parts.size() && spent.elapsed() < kTurn) {
        // A part's first paragraph would otherwise run on from the last one's,
        // and take on its format (a matrix's: one line that never wraps).
        if (!end.block().text().isEmpty())
            end.insertBlock(QTextBlockFormat(), QTextCharFormat());
        end.insertHtml(m_parts[m_next++]);
    }
    if (m_next < m_parts.size()) {
        QTimer::singleShot(0, this, [this, shown] { appendParts(shown); });
        return;
    }
    m_parts.clear();
    emit pageShown();
}

void CWorkingPanel::copyLatex()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_latex));
}

// The steps as text where the page has them; otherwise the page itself as
// text (its title, the result and how it comes about).
void CWorkingPanel::copySteps()
{
    if (!m_steps.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(m_steps));
        return;
    }
    QTextDocument page;
    page.setHtml(m_pageHtml);
    QGuiApplication::clipboard()->setText(page.toPlainText());
}

void CWorkingPanel::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closedByUser();
}

// The panel's font on every control and on the page's text, whatever a
// style sheet or the desktop would give them.
void CWorkingPanel::changeEvent(QEvent* event)
{
    QDockWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyFont();
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        m_stale = m_record.has_value(); // the page takes the style sheet when set again
        if (isVisible() && m_stale)
            render();
    }
}

// A notice in a warning colour that the look's background lets through.
void CWorkingPanel::applyColours()
{
    m_page->document()->setDefaultStyleSheet(
        QStringLiteral("p.notice { color: %1; }").arg(noticeColour(m_page->palette()).name()));
}

void CWorkingPanel::applyFont()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(font());
    m_page->document()->setDefaultFont(font());
}
