#pragma once

#include <QFont>
#include <QMap>
#include <QPoint>
#include <QRect>

class QWidget;

// Control numbers of the form.
enum : int {
    IDC_STATIC = -1,
    IDC_ROWS1 = 1002,
    IDC_COLS1 = 1003,
    IDC_LIST1 = 1007,
    IDC_RADIO1 = 1008,
    IDC_TRANSPOSE = 1009,
    IDC_COLWIDTH = 1010,
    IDC_ROWS2 = 1011,
    IDC_COLS2 = 1012,
    IDC_LIST2 = 1014,
    IDC_DATATYPE = 1015,
    IDC_LIST_RESULT = 1018,
    IDC_RADIO2 = 1019,
    IDC_DETERMINANT = 1020,
    IDC_ADJUGATE = 1021,
    IDC_INVERSE = 1022,
    IDC_PASTE = 1023,
    IDC_ADD = 1024,
    IDC_MULTIPLY = 1025,
    IDC_GEN1 = 1026,
    IDC_GEN2 = 1027,
    IDC_EXPORT = 1028,
    IDC_CONTACT = 1030,
    IDC_THANKS = 1031,
    IDC_HOMEPAGE = 1034,
};

enum class ControlKind { GroupBox, Edit, Label, Grid, Radio, Button, Combo };

// One control of the form: position and size in dialog units.
struct ControlTemplate
{
    int id;
    ControlKind kind;
    const char* caption;
    int x, y, w, h;
    const char* icon; // resource path of the icon left of a button's caption, or null
};

// The form, 460 x 318 dialog units, its controls in tab and drawing order.
class FormLayout
{
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 318;
    static const ControlTemplate kControls[34];

    // The form's font: 9 points, a face that has the Chinese captions.
    static QFont formFont();

    explicit FormLayout(const QFont& font);
    // Dialog units to pixels: horizontal units are a quarter of the font's
    // average character width, vertical ones an eighth of its height.
    QRect toPixels(int x, int y, int w, int h) const;
    QSize formSize() const;

    // Creates every control as a child of page, in template order, and
    // returns the numbered ones by number. Static texts without a number
    // are still made, but not returned.
    QMap<int, QWidget*> build(QWidget* page) const;

private:
    int m_baseX;
    int m_baseY;
};
