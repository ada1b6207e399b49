/*
 * Names the dialogs' font and turns dialog units into pixels by a given font's measures.
 */
#include "dialogunits.h"

#include <QFontMetrics>
#include <QStringList>

QFont DialogUnits::font()
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"), 9);
    f.setFamilies(QStringList{QStringLiteral("WenQuanYi Micro Hei"),
                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"),
                              QStringLiteral("SimSun")});
    return f;
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves with rounding: 52 letters 390 pixels wide give 390 / 26 = 15, then (15 + 1) / 2 = 8.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = fm.height();
}

QRect DialogUnits::toPixels(int x, int y, int w, int h) const
{
    const auto px = [this](int du) { return (du * m_baseX + 2) / 4; };
    const auto py = [this](int du) { return (du * m_baseY + 4) / 8; };
    // Sizes are differences of rounded edges, so that rectangles sharing an edge in units share it
    // in pixels.
    return QRect(px(x), py(y), px(x + w) - px(x), py(y + h) - py(y));
}
