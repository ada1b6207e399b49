/*
 * Lays out groups of command buttons by its own arithmetic, without a layout object, in one of two
 * forms: headings with their buttons, or, folded, one menu button a group. The widgets of both
 * forms exist side by side, and folding switches which are visible. One routine for each form
 * computes the height and, when asked to place, also moves the widgets, so the reported height and
 * the placement come from the same numbers.
 */
#include "commandgroupsbox.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMostToARow = 5;
constexpr int kBesideFrom = 3; // headings beside the buttons from this many to a row

} // namespace

CommandGroupsBox::CommandGroupsBox(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CommandGroupsBox::addGroup(const QString& heading, const QList<QAction*>& actions)
{
    Group g{new QLabel(heading, this), {}, nullptr};
    g.heading->setAccessibleName(heading);
    QFont bold = g.heading->font();
    bold.setBold(true);
    g.heading->setFont(bold);
    for (QAction* action : actions) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(action);
        b->setAccessibleName(action->text());
        b->setAccessibleDescription(heading);
        g.buttons << b;
    }
    g.menuButton = new QToolButton(this);
    g.menuButton->setText(heading);
    g.menuButton->setAccessibleName(heading);
    g.menuButton->setPopupMode(QToolButton::InstantPopup);
    // The menu holds the same QAction objects as the buttons, so a disabled or renamed action
    // shows in both forms.
    auto* menu = new QMenu(g.menuButton);
    menu->addActions(actions);
    g.menuButton->setMenu(menu);
    g.menuButton->setVisible(m_folded);
    m_groups << g;
    updateGeometry();
    arrange(width(), true);
}

CommandGroupsBox::Measures CommandGroupsBox::measures() const
{
    Measures m;
    for (const Group& g : m_groups) {
        m.headingWidth = std::max(m.headingWidth, g.heading->sizeHint().width());
        m.headingHeight = std::max(m.headingHeight, g.heading->sizeHint().height());
        for (const QToolButton* b : g.buttons) {
            m.buttonWidth = std::max(m.buttonWidth, b->sizeHint().width());
            m.rowHeight = std::max(m.rowHeight, b->sizeHint().height());
        }
    }
    m.rowHeight = std::max(m.rowHeight, m.headingHeight);
    // A style may answer -1 here. The floor of 2 also keeps the divisor above zero while there are
    // no buttons.
    m.gap = std::max(2, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    return m;
}

void CommandGroupsBox::setFolded(bool folded)
{
    m_folded = folded;
    for (const Group& g : m_groups) {
        g.heading->setVisible(!folded);
        for (QToolButton* b : g.buttons)
            b->setVisible(!folded);
        g.menuButton->setVisible(folded);
    }
    updateGeometry();
    // Placed directly, since no resize event comes when the box keeps its size.
    arrange(width(), true);
}

// The groups' buttons side by side, as many to a row as fit.
int CommandGroupsBox::arrangeFolded(int width, bool place) const
{
    int widest = 0, height = 0;
    for (const Group& g : m_groups) {
        widest = std::max(widest, g.menuButton->sizeHint().width());
        height = std::max(height, g.menuButton->sizeHint().height());
    }
    const int gap = std::max(2, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    const int count = int(m_groups.size());
    // A row of n buttons has n - 1 gaps, hence the gap added to the width. Width 320, widest 80
    // and gap 6 give 326 / 86 = 3 to a row, each stretched to (320 - 12) / 3 = 102. The inner max
    // keeps the upper bound valid for std::clamp when there are no groups.
    const int perRow = std::clamp((width + gap) / (widest + gap), 1, std::max(count, 1));
    const int cell = std::max(widest, (width - (perRow - 1) * gap) / perRow);
    for (int k = 0; place && k < count; ++k)
        m_groups[k].menuButton->setGeometry((k % perRow) * (cell + gap),
                                            (k / perRow) * (height + gap), cell, height);
    const int rows = (count + perRow - 1) / perRow;
    return std::max(0, rows * (height + gap) - gap);
}

int CommandGroupsBox::arrange(int width, bool place) const
{
    return m_folded ? arrangeFolded(width, place) : arrangeUnfolded(width, place);
}

int CommandGroupsBox::arrangeUnfolded(int width, bool place) const
{
    const auto [headingWidth, headingHeight, buttonWidth, rowHeight, gap] = measures();
    // Each button here has a gap before it, so none is added. With heading 60, button 80 and gap
    // 6, width 400 gives 340 / 86 = 3 and headings go beside; width 300 gives 2, so they go above,
    // where 306 / 86 = 3 buttons fit.
    const int fitBeside = (width - headingWidth) / (buttonWidth + gap);
    const bool beside = fitBeside >= kBesideFrom;
    const int perRow =
        std::clamp(beside ? fitBeside : (width + gap) / (buttonWidth + gap), 1, kMostToARow);
    const int left = beside ? headingWidth + gap : 0;
    const int cell = std::max(buttonWidth, (width - left - (perRow - 1) * gap) / perRow);
    constexpr int kRowGap = 2;
    int y = 0;
    for (const Group& g : m_groups) {
        if (place)
            g.heading->setGeometry(0, y, beside ? headingWidth : width,
                                   beside ? rowHeight : headingHeight);
        if (!beside)
            y += headingHeight;
        for (int k = 0; k < g.buttons.size(); ++k)
            if (place)
                g.buttons[k]->setGeometry(left + (k % perRow) * (cell + gap),
                                          y + (k / perRow) * (rowHeight + kRowGap), cell,
                                          rowHeight);
        // Rounded up: 7 buttons at 3 to a row take 3 rows.
        y += int((g.buttons.size() + perRow - 1) / perRow) * (rowHeight + kRowGap);
    }
    return std::max(0, y - kRowGap);
}

int CommandGroupsBox::heightForWidth(int width) const
{
    // A layout may ask about widths it never uses, so nothing is moved.
    return arrange(width, false);
}

// Two to a row under their headings at least.
QSize CommandGroupsBox::minimumSizeHint() const
{
    const Measures m = measures();
    // Exactly two fit: button 80 and gap 6 give 166, and 172 / 86 = 2. Folded, the width still
    // comes from the command buttons and only the height differs.
    const int width = 2 * m.buttonWidth + m.gap;
    return {width, arrange(width, false)};
}

QSize CommandGroupsBox::sizeHint() const
{
    return minimumSizeHint();
}

void CommandGroupsBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

void CommandGroupsBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        arrange(width(), true);
    }
}
