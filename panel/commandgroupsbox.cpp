#include "commandgroupsbox.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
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
    Group g{new QLabel(heading, this), {}};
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
    m_groups << g;
    updateGeometry();
    arrange(width(), true);
}

int CommandGroupsBox::arrange(int width, bool place) const
{
    int headingWidth = 0, headingHeight = 0, buttonWidth = 0, rowHeight = 0;
    for (const Group& g : m_groups) {
        headingWidth = std::max(headingWidth, g.heading->sizeHint().width());
        headingHeight = std::max(headingHeight, g.heading->sizeHint().height());
        for (const QToolButton* b : g.buttons) {
            buttonWidth = std::max(buttonWidth, b->sizeHint().width());
            rowHeight = std::max(rowHeight, b->sizeHint().height());
        }
    }
    const int gap = std::max(2, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    const int fitBeside = (width - headingWidth - gap + gap) / (buttonWidth + gap);
    const bool beside = fitBeside >= kBesideFrom;
    const int perRow =
        std::clamp(beside ? fitBeside : (width + gap) / (buttonWidth + gap), 1, kMostToARow);
    const int left = beside ? headingWidth + gap : 0;
    const int cell = std::max(buttonWidth, (width - left - (perRow - 1) * gap) / perRow);
    rowHeight = std::max(rowHeight, headingHeight);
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
        y += int((g.buttons.size() + perRow - 1) / perRow) * (rowHeight + kRowGap);
    }
    return std::max(0, y - kRowGap);
}

int CommandGroupsBox::heightForWidth(int width) const
{
    return arrange(width, false);
}

// Two to a row under their headings at least.
QSize CommandGroupsBox::minimumSizeHint() const
{
    int buttonWidth = 0;
    for (const Group& g : m_groups)
        for (const QToolButton* b : g.buttons)
            buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    const int gap = std::max(2, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    const int width = 2 * buttonWidth + gap;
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
