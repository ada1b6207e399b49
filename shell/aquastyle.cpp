/*
 * Draws the radio button's indicator itself and hands every other primitive to the Fusion style it
 * wraps.
 */
#include "aquastyle.h"

#include "aquapalette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

AquaStyle::AquaStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AquaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const
{
    if (element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& p = option->palette;
    const bool plain = aqua::isHighContrast(p);
    const bool off = !(option->state & State_Enabled);
    // Disabled is tested first, so a disabled button takes the palette's disabled colour in a
    // high-contrast scheme too.
    const QColor ring = off     ? p.color(QPalette::Disabled, QPalette::WindowText)
                        : plain ? p.color(QPalette::WindowText)
                                : aqua::text();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The pen is centred on the outline, so 0.6 of its 1.2 width falls outside; the inset of 1.5
    // keeps that within option->rect.
    const QRectF circle = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->setPen(QPen(ring, 1.2));
    painter->setBrush(p.color(QPalette::Base));
    painter->drawEllipse(circle);
    if (option->state & State_On) {
        // A quarter off each side leaves a mark half as wide as the ring: a 16-wide rect gives a
        // circle of 13, an inset of 3.25 and a mark of 6.5.
        const qreal inset = circle.width() / 4;
        painter->setPen(Qt::NoPen);
        painter->setBrush(off ? ring : p.color(QPalette::Text));
        painter->drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}
