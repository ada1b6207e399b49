#include "formlayout.h"

#include "listctrledit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using K = ControlKind;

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

QFont FormLayout::formFont()
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"), 9);
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
    return f;
}

FormLayout::FormLayout(const QFont& font)
{
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = fm.height();
}

QRect FormLayout::toPixels(int x, int y, int w, int h) const
{
    const auto px = [this](int du) { return (du * m_baseX + 2) / 4; };
    const auto py = [this](int du) { return (du * m_baseY + 4) / 8; };
    return QRect(px(x), py(y), px(x + w) - px(x), py(y + h) - py(y));
}

QSize FormLayout::formSize() const
{
    return toPixels(0, 0, kWidth, kHeight).size();
}

QMap<int, QWidget*> FormLayout::build(QWidget* page) const
{
    QMap<int, QWidget*> controls;
    QWidget* previous = nullptr;
    for (const ControlTemplate& t : kControls) {
        const QString caption = QString::fromUtf8(t.caption);
        QWidget* w = nullptr;
        switch (t.kind) {
        case K::GroupBox:
            w = new QGroupBox(caption, page);
            break;
        case K::Edit: {
            auto* e = new QLineEdit(page);
            e->setMaxLength(32767);
            w = e;
            break;
        }
        case K::Label: {
            auto* l = new QLabel(caption, page);
            l->setTextFormat(Qt::PlainText);
            w = l;
            break;
        }
        case K::Grid:
            w = new CListCtrlEdit(page);
            break;
        case K::Radio: {
            auto* r = new QRadioButton(caption, page);
            r->setAutoExclusive(true); // the two radio buttons form one group
            r->setFocusPolicy(Qt::NoFocus);
            w = r;
            break;
        }
        case K::Button: {
            auto* b = new QPushButton(caption, page);
            b->setCursor(Qt::ArrowCursor);
            b->setAutoDefault(false);
            if (t.icon)
                b->setIcon(QIcon(QString::fromUtf8(t.icon)));
            w = b;
            break;
        }
        case K::Combo:
            w = new QComboBox(page);
            break;
        }
        QRect r = toPixels(t.x, t.y, t.w, t.h);
        if (t.kind == K::Combo) // the template's height includes the dropped list
            r.setHeight(toPixels(0, 0, 0, 14).height());
        w->setGeometry(r);
        w->setObjectName(t.id == IDC_STATIC ? QStringLiteral("static")
                                            : QStringLiteral("control%1").arg(t.id));
        if (t.kind != K::GroupBox && t.kind != K::Label && t.kind != K::Radio) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
        if (t.id != IDC_STATIC)
            controls.insert(t.id, w);
    }
    return controls;
}
