#pragma once

// The Windows graphics adapter that Direct3D 11 draws with, free of Qt so
// that the cross-compiler checks it in the test run on any machine.

#include <optional>
#include <string>

namespace orvet::windows {

// Microsoft's own adapters: the Basic Render Driver (WARP, on the CPU) has
// this vendor and device identifier.
inline constexpr unsigned microsoftVendorId = 0x1414;
inline constexpr unsigned basicRenderDriverDeviceId = 0x8C;

struct GraphicsAdapter
{
    std::wstring description; // DXGI_ADAPTER_DESC1::Description
    unsigned vendorId = 0;
    unsigned deviceId = 0;
    bool softwareFlag = false;  // DXGI_ADAPTER_FLAG_SOFTWARE
    std::wstring driverVersion; // "a.b.c.d" of its user-mode driver, empty when not told
};

// The four 16-bit parts of a driver version, high to low, as "a.b.c.d".
[[nodiscard]] std::wstring driverVersionText(unsigned long long version);

// Whether the adapter draws on the CPU: flagged as software by DXGI, or the
// Basic Render Driver (which does not always carry the flag).
[[nodiscard]] constexpr bool drawsOnTheCpu(unsigned vendorId, unsigned deviceId, bool softwareFlag)
{
    return softwareFlag || (vendorId == microsoftVendorId && deviceId == basicRenderDriverDeviceId);
}

// The first adapter DXGI lists, the one Direct3D 11 uses by default; nothing
// when DXGI is missing or lists none. Only implemented on Windows.
[[nodiscard]] std::optional<GraphicsAdapter> defaultGraphicsAdapter();

} // namespace orvet::windows
