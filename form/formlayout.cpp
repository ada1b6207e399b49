/*
 * Builds the form's controls from a table of kinds, captions and places in dialog units.
 * FormLayout::build calls the methods of Builder in the order of the table: each takes the next
 * row, makes its widget and places it, while build keeps the pointers and ties labels to their
 * fields. The table and the calls in build must change together, because their agreement is
 * checked by debug assertions alone. Accessible names come last, once the pointers they go through
 * are set.
 */
#include "formlayout.h"

#include "listctrledit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

using K = ControlKind;

// The order of the rows is the order of creation, and for edits, grids, buttons and the combo box
// also the Tab order. The four numbers are x, y, width and height in dialog units, which place
// turns into pixels.
const ControlTemplate FormLayout::kControls[34] = {
    {IDC_STATIC, K::GroupBox, "矩阵1", 7, 7, 223, 148, nullptr},
    {IDC_ROWS1, K::Edit, "", 15, 21, 24, 14, nullptr},
    {IDC_COLS1, K::Edit, "", 51, 21, 24, 14, nullptr},
    {IDC_STATIC, K::Label, "行", 41, 24, 8, 8, nullptr},
    {IDC_STATIC, K::Label, "列", 77, 24, 8, 8, nullptr},
    {IDC_LIST1, K::Grid, "", 15, 38, 206, 111, nullptr},
    {IDC_STATIC, K::GroupBox, "矩阵2", 229, 7, 223, 148, nullptr},
    {IDC_ROWS2, K::Edit, "", 239, 21, 24, 14, nullptr},
    {IDC_COLS2, K::Edit, "", 275, 21, 24, 14, nullptr},
    {IDC_STATIC, K::Label, "行", 265, 24, 8, 8, nullptr},
    {IDC_STATIC, K::Label, "列", 301, 24, 8, 8, nullptr},
    {IDC_LIST2, K::Grid, "", 239, 38, 206, 111, nullptr},
    {IDC_STATIC, K::GroupBox, "结果矩阵", 229, 158, 223, 148, nullptr},
    {IDC_LIST_RESULT, K::Grid, "", 239, 189, 206, 111, nullptr},
    {IDC_STATIC, K::GroupBox, "功能计算", 7, 158, 223, 148, nullptr},
    {IDC_RADIO1, K::Radio, "矩阵1", 16, 170, 34, 10, nullptr},
    {IDC_RADIO2, K::Radio, "矩阵2", 71, 170, 34, 10, nullptr},
    {IDC_TRANSPOSE, K::Button, "转置矩阵", 16, 186, 50, 14, nullptr},
    {IDC_DETERMINANT, K::Button, "代数和", 71, 186, 50, 14, nullptr},
    {IDC_ADJUGATE, K::Button, "伴随矩阵", 16, 206, 50, 14, nullptr},
    {IDC_INVERSE, K::Button, "逆矩阵", 71, 207, 50, 14, nullptr},
    {IDC_PASTE, K::Button, "粘贴Excel表数据(Ctrl+V)", 16, 226, 105, 24, ":/icons/paste.svg"},
    {IDC_ADD, K::Button, "矩阵相加", 158, 173, 63, 27, ":/icons/add.svg"},
    {IDC_MULTIPLY, K::Button, "矩阵相乘", 158, 207, 63, 27, ":/icons/multiply.svg"},
    {IDC_STATIC, K::Label, "表格列宽", 141, 269, 28, 8, nullptr},
    {IDC_COLWIDTH, K::Edit, "", 172, 267, 50, 14, nullptr},
    {IDC_STATIC, K::Label, "数据类型", 141, 289, 28, 8, nullptr},
    {IDC_DATATYPE, K::Combo, "", 172, 288, 50, 47, nullptr},
    {IDC_GEN1, K::Button, "生成矩阵1", 86, 21, 50, 14, nullptr},
    {IDC_GEN2, K::Button, "生成矩阵2", 311, 21, 50, 14, nullptr},
    {IDC_EXPORT, K::Button, "导出结果为txt文件", 242, 171, 87, 14, nullptr},
    {IDC_CONTACT, K::Label, "意见请提交到项目的问题跟踪", 16, 283, 107, 8, nullptr},
    {IDC_THANKS, K::Label, "感谢您的使用！", 16, 297, 88, 8, nullptr},
    {IDC_HOMEPAGE, K::Button, "踩踩我的空间", 16, 255, 105, 24, ":/icons/url.svg"},
};

namespace {

// Makes the controls of the template one after the other; each call takes the
// next row, which must be of the kind asked for.
class Builder
{
public:
    Builder(const DialogUnits& units, QWidget* page, FormControls& controls)
        : m_units(units), m_page(page), m_controls(controls)
    {
    }
    // Trips in a debug build when fewer controls were made than the table has rows; take catches
    // the opposite case.
    ~Builder() { Q_ASSERT(m_next == std::size(FormLayout::kControls)); }

    void groupBox() { place(new QGroupBox(caption(K::GroupBox), m_page)); }
    QLabel* label()
    {
        auto* l = new QLabel(caption(K::Label), m_page);
        l->setTextFormat(Qt::PlainText);
        return place(l);
    }
    QLineEdit* edit()
    {
        // These kinds show no caption from the table, but the row must still be taken, since place
        // reads it through m_row.
        take(K::Edit);
        auto* e = new QLineEdit(m_page);
        e->setMaxLength(32767);
        return place(e);
    }
    CListCtrlEdit* grid()
    {
        take(K::Grid);
        return place(new CListCtrlEdit(m_page));
    }
    QRadioButton* radio()
    {
        auto* r = new QRadioButton(caption(K::Radio), m_page);
        r->setAutoExclusive(true);         // the two radio buttons form one group
        r->setFocusPolicy(Qt::ClickFocus); // out of the Tab chain, focused by a click
        return place(r);
    }
    QPushButton* button()
    {
        auto* b = new QPushButton(caption(K::Button), m_page);
        b->setCursor(Qt::ArrowCursor);
        // In a QDialog, Enter pressed in a field can click an auto-default button; this keeps the
        // buttons out of that.
        b->setAutoDefault(false);
        if (m_row->icon)
            b->setIcon(QIcon(QString::fromUtf8(m_row->icon)));
        return place(b);
    }
    QComboBox* combo()
    {
        take(K::Combo);
        auto* combo = new QComboBox(m_page);
        // Drawn as a list, so that the style sheet's highlight colours hold
        // (the menu-like default paints a highlight of its own).
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        return place(combo);
    }

private:
    // Moves on by one row and leaves it in m_row, where button and place look for it. A call out
    // of step with the table trips the kind assertion in a debug build.
    const ControlTemplate& take(K kind)
    {
        Q_ASSERT(m_next < std::size(FormLayout::kControls));
        m_row = &FormLayout::kControls[m_next++];
        Q_ASSERT(m_row->kind == kind);
        return *m_row;
    }
    // Reading the caption also takes the row, so it must happen exactly once for a control and
    // before place.
    QString caption(K kind) { return QString::fromUtf8(take(kind).caption); }

    template <typename W> W* place(W* w)
    {
        const ControlTemplate& t = *m_row;
        QRect r = m_units.toPixels(t.x, t.y, t.w, t.h);
        // The combo box's row says 47 units, but the closed box gets 14, the height of the edits.
        if (t.kind == K::Combo) // the template's height includes the dropped list
            r.setHeight(m_units.toPixels(0, 14).height());
        w->setGeometry(r);
        // Rows with IDC_STATIC share one id and so one object name; the others are told apart by
        // their id, so that an id of 1001 would give "control1001".
        w->setObjectName(t.id == IDC_STATIC ? QStringLiteral("static")
                                            : QStringLiteral("control%1").arg(t.id));
        // Links each control to the last one in the chain. Skipped kinds leave m_previous alone,
        // so the transpose button follows the result grid although a group box and two radio
        // buttons are made between them.
        if (t.kind != K::GroupBox && t.kind != K::Label && t.kind != K::Radio) {
            if (m_previous)
                QWidget::setTabOrder(m_previous, w);
            m_previous = w;
        }
        return w;
    }

    const DialogUnits& m_units;
    QWidget* m_page;
    FormControls& m_controls;
    // The row of the control being made, null until the first take and replaced by the next one.
    const ControlTemplate* m_row = nullptr;
    std::size_t m_next = 0;
    QWidget* m_previous = nullptr;
};

} // namespace

FormControls FormLayout::build(QWidget* page) const
{
    FormControls c;
    // Its destructor checks the row count when build returns, so every row must be used up by
    // then.
    Builder b(m_units, page, c);
    b.groupBox(); // 矩阵1
    c.rows1 = b.edit();
    c.cols1 = b.edit();
    // In both matrix groups the edits come before their labels in the table, so the buddy exists
    // already and can be set at once.
    b.label()->setBuddy(c.rows1); // 行
    b.label()->setBuddy(c.cols1); // 列
    c.list1 = b.grid();
    b.groupBox(); // 矩阵2
    c.rows2 = b.edit();
    c.cols2 = b.edit();
    b.label()->setBuddy(c.rows2);
    b.label()->setBuddy(c.cols2);
    c.list2 = b.grid();
    b.groupBox(); // 结果矩阵
    c.listResult = b.grid();
    b.groupBox(); // 功能计算
    c.radio1 = b.radio();
    c.radio2 = b.radio();
    c.transpose = b.button();
    c.determinant = b.button();
    c.adjugate = b.button();
    c.inverse = b.button();
    c.paste = b.button();
    c.add = b.button();
    c.multiply = b.button();
    // Here the label's row comes before its field's, so the label is kept until the field is made.
    QLabel* widthLabel = b.label(); // 表格列宽
    c.colWidth = b.edit();
    widthLabel->setBuddy(c.colWidth);
    QLabel* typeLabel = b.label(); // 数据类型
    c.dataType = b.combo();
    typeLabel->setBuddy(c.dataType); // on Linux a combo box is named by its label
    c.gen1 = b.button();
    c.gen2 = b.button();
    c.exportResult = b.button();
    c.contact = b.label();
    c.thanks = b.label();
    c.homepage = b.button();
    // Must follow the last creation, since it writes through the pointers collected in c.
    nameForAssistiveTechnology(c);
    return c;
}

// Names for screen readers where no caption names the control, and a word
// on how to use it.
void FormLayout::nameForAssistiveTechnology(FormControls& c)
{
    // w is used unchecked, so each control named below must have been built. The texts are taken
    // as UTF-8.
    const auto name = [](QWidget* w, const char* name, const char* description) {
        w->setAccessibleName(QString::fromUtf8(name));
        w->setAccessibleDescription(QString::fromUtf8(description));
    };
    name(c.rows1, "矩阵1 行数", "1 到 10，按回车生成矩阵1");
    name(c.cols1, "矩阵1 列数", "1 到 10，按回车生成矩阵1");
    name(c.rows2, "矩阵2 行数", "1 到 10，按回车生成矩阵2");
    name(c.cols2, "矩阵2 列数", "1 到 10，按回车生成矩阵2");
    name(c.colWidth, "列宽", "表格列宽，以像素计");
    const char* cells = "方向键选择单元格，F2 或直接输入开始编辑，Delete 清空";
    name(c.list1, "矩阵1", cells);
    name(c.list2, "矩阵2", cells);
    name(c.listResult, "结果矩阵", cells);
    name(c.dataType, "数据类型", "整数或小数");
    name(c.radio1, "矩阵1", "单矩阵运算和粘贴作用于矩阵1（Alt+1）");
    name(c.radio2, "矩阵2", "单矩阵运算和粘贴作用于矩阵2（Alt+2）");
}
