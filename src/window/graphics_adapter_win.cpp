/*
 * Asks DXGI for the adapter at index 0 and copies its description into a plain struct, so no COM
 * object outlives the call.
 */
#include "window/graphics_adapter_win.h"

#include <dxgi.h>
#include <windows.h>

namespace orvet::windows {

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
            result =
                GraphicsAdapter{description.Description, description.VendorId, description.DeviceId,
                                (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0};
        // Reached also when GetDesc1 fails: the adapter is still released, and result stays empty.
        adapter->Release();
    }
    factory->Release();
    return result;
}

} // namespace orvet::windows
