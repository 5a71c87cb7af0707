#pragma once

#include <QCoroTask>
#include <QSizeF>
#include <optional>

namespace orvet {

// The primary display, measured in the window manager's units.
class Display
{
public:
    virtual ~Display();

    // Throws when there is no primary display.
    virtual QCoro::Task<QSizeF> primaryScreenSize() = 0;
    // Nothing when the display reports no scale factor.
    virtual QCoro::Task<std::optional<double>> scaleFactor() = 0;
};

// Qt's primary screen: its logical size, which is the unit windows are sized
// and placed in, and its device pixel ratio.
class ScreenDisplay final : public Display
{
public:
    QCoro::Task<QSizeF> primaryScreenSize() override;
    QCoro::Task<std::optional<double>> scaleFactor() override;
};

} // namespace orvet
