#pragma once

// Contrast as WCAG measures it, read from what a widget really draws.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

inline double luminance(QColor q)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(q.redF()) + 0.7152 * channel(q.greenF()) + 0.0722 * channel(q.blueF());
}

inline double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of a picture: its background.
inline QColor commonest(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    return QColor(background);
}

// How far the colour that stands out most stands out from the background.
inline double strongestContrast(const QImage& image, QColor background)
{
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(QColor(image.pixel(x, y)), background));
    return best;
}

// What the window shows over area (in w's coordinates): parents' backgrounds
// included, as a user sees it.
inline QImage seen(QWidget* w, QRect area)
{
    QWidget* window = w->window();
    return window->grab(QRect(w->mapTo(window, area.topLeft()), area.size())).toImage();
}
