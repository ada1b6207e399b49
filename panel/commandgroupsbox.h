#pragma once

// Buttons in groups under short headings, as many to a row as the width
// allows: the headings beside their buttons where three or more fit a row,
// above them otherwise (a panel beside the form on a 1024-pixel screen).
// The keyboard goes through the buttons in the groups' order whatever the
// arrangement. Folded, the groups take one row: a button for each group,
// whose menu holds its commands (room for the page on a short screen).

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

class CommandGroupsBox : public QWidget
{
    Q_OBJECT

public:
    explicit CommandGroupsBox(QWidget* parent = nullptr);

    // A group's heading and a button for each action, after those before.
    void addGroup(const QString& heading, const QList<QAction*>& actions);
    void setFolded(bool folded);
    bool folded() const { return m_folded; }
    // The height the groups take at this width, folded or not.
    int heightWhen(bool folded, int width) const
    {
        return folded ? arrangeFolded(width, false) : arrangeUnfolded(width, false);
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Group
    {
        QLabel* heading;
        QList<QToolButton*> buttons;
        QToolButton* menuButton; // folded: the group's one button
    };
    // The widest heading and button, the tallest of each, the gap between.
    struct Measures
    {
        int headingWidth = 0, headingHeight = 0, buttonWidth = 0, rowHeight = 0, gap = 0;
    };
    Measures measures() const;
    // The height the groups take at this width; with place, the widgets go
    // where they belong.
    int arrange(int width, bool place) const;

    int arrangeFolded(int width, bool place) const;
    int arrangeUnfolded(int width, bool place) const;

    QList<Group> m_groups;
    bool m_folded = false;
};
