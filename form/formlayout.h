#pragma once

#include "dialogunits.h"

#include <utility>
#include <vector>

class CListCtrlEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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

// The numbered controls of the form, each with its own type.
struct FormControls
{
    QLineEdit* rows1 = nullptr;
    QLineEdit* cols1 = nullptr;
    CListCtrlEdit* list1 = nullptr;
    QLineEdit* rows2 = nullptr;
    QLineEdit* cols2 = nullptr;
    CListCtrlEdit* list2 = nullptr;
    CListCtrlEdit* listResult = nullptr;
    QRadioButton* radio1 = nullptr;
    QRadioButton* radio2 = nullptr;
    QPushButton* transpose = nullptr;
    QPushButton* determinant = nullptr;
    QPushButton* adjugate = nullptr;
    QPushButton* inverse = nullptr;
    QPushButton* paste = nullptr;
    QPushButton* add = nullptr;
    QPushButton* multiply = nullptr;
    QLineEdit* colWidth = nullptr;
    QComboBox* dataType = nullptr;
    QPushButton* gen1 = nullptr;
    QPushButton* gen2 = nullptr;
    QPushButton* exportResult = nullptr;
    QLabel* contact = nullptr;
    QLabel* thanks = nullptr;
    QPushButton* homepage = nullptr;
};

// The form, 460 x 318 dialog units, its controls in tab and drawing order.
class FormLayout
{
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 318;
    static const ControlTemplate kControls[34];

    explicit FormLayout(const QFont& font) : m_units(font) {}
    QSize formSize() const { return m_units.toPixels(kWidth, kHeight); }

    // Creates every control as a child of page, in template order; static
    // texts without a number are made too, but not returned.
    FormControls build(QWidget* page) const;

private:
    static void nameForAssistiveTechnology(FormControls& controls);

    DialogUnits m_units;
};
