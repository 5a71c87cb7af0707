/*
 * Measures colour contrast from relative luminance, and builds on that ratio to choose white or
 * black text or to darken a colour until it reads.
 */
#include "controls/contrast.h"

#include <cmath>

namespace orvet {

namespace {

// Undoes the sRGB encoding of a channel from 0 to 1, as luminance adds up light, not encoded
// values.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double Contrast::luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double Contrast::ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter. White and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Contrast::textOn(const QColor &background)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    if (ratio(white, background) >= kText)
        return white;
    return ratio(black, background) > ratio(white, background) ? black : white;
}

QColor Contrast::readableOn(const QColor &color, const QColor &background, double minimum)
{
    QColor shade = color.toRgb();
    shade.setAlphaF(1.0);
    // Darker by steps of 2 % of lightness, keeping hue and saturation.
    for (int step = 0; step < 50 && ratio(shade, background) < minimum; ++step)
        shade = shade.darker(102);
    // Fifty steps bring the colour's value down to about 37 % (1 / 1.02^50); if that is still
    // short of the minimum, black is returned.
    return ratio(shade, background) >= minimum ? shade : QColor(Qt::black);
}

} // namespace orvet
