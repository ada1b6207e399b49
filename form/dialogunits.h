#pragma once

#include <QFont>
#include <QRect>

// Dialog units, the measure that the form and the About box are laid out in:
// a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height.
class DialogUnits
{
public:
    // The dialogs' font: 9 points, a face that has the Chinese captions.
    static QFont font();

    explicit DialogUnits(const QFont& font);
    QRect toPixels(int x, int y, int w, int h) const;
    QSize toPixels(int w, int h) const { return toPixels(0, 0, w, h).size(); }

private:
    int m_baseX;
    int m_baseY;
};
