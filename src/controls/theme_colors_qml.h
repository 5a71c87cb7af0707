#pragma once

#include "controls/theme_colors.h"

#include <QColor>
#include <QLatin1String>
#include <QObject>
#include <qqmlintegration.h>

namespace orvet {

// The colours of theme_colors.h, as Theme.qml reads them.
class ThemeColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor blue READ blue CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] QColor blue() const { return QColor(QLatin1String(theme::kBlue)); }
};

} // namespace orvet
