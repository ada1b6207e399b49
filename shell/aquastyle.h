#pragma once

#include <QProxyStyle>

// Fusion with indicators that stand out on every palette: a radio button's
// ring in the look's dark blue (the window-text colour in a high-contrast
// scheme) rather than a shade of the background, and its mark in the text
// colour at full strength.
class AquaStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AquaStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
