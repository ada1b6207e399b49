#pragma once

#include <QColor>
#include <QPalette>

// The colours of kelvo's Aqua look: a light silver-blue.
namespace aqua {

inline QColor backgroundTop()
{
    return QColor(0xE9, 0xF1, 0xFA);
}
inline QColor backgroundBottom()
{
    return QColor(0xC4, 0xD7, 0xEE);
}
inline QColor border()
{
    return QColor(0x8D, 0xA7, 0xC9);
}
inline QColor text()
{
    return QColor(0x15, 0x42, 0x8B);
}

// The whole palette the look draws on, so that no system palette (a dark
// one, say) can leave light text on its light backgrounds.
inline QPalette palette()
{
    QPalette p;
    const QColor window = backgroundTop(), black(Qt::black), white(Qt::white);
    const QColor button(0xE3, 0xED, 0xF9), highlight(0x3D, 0x6A, 0xA0), grey(0x6B, 0x77, 0x86);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, off ? grey : black);
        p.setColor(g, QPalette::Base, white);
        p.setColor(g, QPalette::AlternateBase, QColor(0xF4, 0xF8, 0xFD));
        p.setColor(g, QPalette::Text, off ? grey : black);
        p.setColor(g, QPalette::PlaceholderText, grey);
        p.setColor(g, QPalette::Button, button);
        p.setColor(g, QPalette::ButtonText, off ? grey : text());
        p.setColor(g, QPalette::BrightText, white);
        p.setColor(g, QPalette::Highlight, highlight);
        p.setColor(g, QPalette::HighlightedText, white);
        p.setColor(g, QPalette::ToolTipBase, QColor(0xF4, 0xF8, 0xFD));
        p.setColor(g, QPalette::ToolTipText, text());
        p.setColor(g, QPalette::Link, QColor(0x1A, 0x4F, 0xA0));
        p.setColor(g, QPalette::LinkVisited, QColor(0x55, 0x3C, 0x8B));
        p.setColor(g, QPalette::Light, white);
        p.setColor(g, QPalette::Midlight, button.lighter(105));
        p.setColor(g, QPalette::Mid, border());
        p.setColor(g, QPalette::Dark, border().darker(130));
        p.setColor(g, QPalette::Shadow, QColor(0x4A, 0x5C, 0x75));
    }
    return p;
}

// Pure black on white or the reverse: a high-contrast scheme, drawn plain.
inline bool isHighContrast(const QPalette& p)
{
    const QColor text = p.color(QPalette::WindowText), window = p.color(QPalette::Window);
    return (window == Qt::black && text == Qt::white) || (window == Qt::white && text == Qt::black);
}

} // namespace aqua
