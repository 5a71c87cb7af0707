#pragma once

#include <QColor>
#include <QObject>
#include <qqmlintegration.h>

namespace orvet {

// Contrast of colours as WCAG 2.1 measures it, so that text stays readable
// on colours that come from outside (the guides' colours of the referential).
class Contrast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // What body text needs against its background; large text (24 pixels,
    // or 18.67 bold) and the lines of controls and focus marks need 3.
    static constexpr double kText = 4.5;
    static constexpr double kLarge = 3.0;

    // Relative luminance, 0 (black) to 1 (white), of the opaque colour.
    [[nodiscard]] static double luminance(const QColor &color);
    // (L1 + 0.05) / (L2 + 0.05), the lighter over the darker: 1 to 21.
    Q_INVOKABLE [[nodiscard]] static double ratio(const QColor &a, const QColor &b);
    // White when it reads on `background`, else black: what is written on
    // a coloured badge.
    Q_INVOKABLE [[nodiscard]] static QColor textOn(const QColor &background);
    // `color` itself when it reaches `minimum` against `background`, else
    // the same hue darkened just enough: a guide's colour used for text.
    Q_INVOKABLE [[nodiscard]] static QColor
    readableOn(const QColor &color, const QColor &background, double minimum = kText);
};

} // namespace orvet
