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

// Pure black on white or the reverse: a high-contrast scheme, drawn plain.
inline bool isHighContrast(const QPalette& p)
{
    const QColor text = p.color(QPalette::WindowText), window = p.color(QPalette::Window);
    return (window == Qt::black && text == Qt::white) || (window == Qt::white && text == Qt::black);
}

} // namespace aqua
