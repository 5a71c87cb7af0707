/*
 * Asks DXGI for its first adapter and copies what the caller needs into a plain struct, so that no
 * COM pointer leaves the function. The driver version arrives as one 64-bit number and goes
 * through the text helper before it is stored.
 */
#include "window/graphics_adapter_win.h"

#include <dxgi.h>
#include <windows.h>

namespace orvet::windows {

std::wstring driverVersionText(unsigned long long version)
{
    std::wstring text;
    for (int shift = 48; shift >= 0; shift -= 16) {
        if (!text.empty())
            text += L'.';
        text += std::to_wstring((version >> shift) & 0xFFFFu);
    }
    return text;
}

std::optional<GraphicsAdapter> defaultGraphicsAdapter()
{
    IDXGIFactory1 *factory = nullptr;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void **>(&factory))))
        return std::nullopt;
    std::optional<GraphicsAdapter> result;
    IDXGIAdapter1 *adapter = nullptr;
    if (SUCCEEDED(factory->EnumAdapters1(0, &adapter))) {
        DXGI_ADAPTER_DESC1 description{};
        if (SUCCEEDED(adapter->GetDesc1(&description)))
            result = GraphicsAdapter{description.Description,
                                     description.VendorId,
                                     description.DeviceId,
                                     (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0,
                                     {}};
        // The user-mode driver's version: DXGI tells it for this interface.
        LARGE_INTEGER version{};
        // A refused query only leaves driverVersion empty; the adapter is still returned.
        if (result && SUCCEEDED(adapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), &version)))
            result->driverVersion =
                driverVersionText(static_cast<unsigned long long>(version.QuadPart));
        adapter->Release();
    }
    factory->Release();
    return result;
}

} // namespace orvet::windows
