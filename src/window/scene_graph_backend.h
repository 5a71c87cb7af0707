#pragma once

#include <QString>
#include <functional>

namespace orvet {

// Which scene graph draws the window.
enum class SceneGraphBackend
{
    Software, // Qt Quick's software renderer (QPainter on the CPU, only changed regions)
    Hardware, // Qt's default accelerated path (OpenGL, Direct3D, ...)
    User,     // the user chose through QT_QUICK_BACKEND or QSG_RHI_BACKEND: left alone
};

// What a look at the graphics API of Qt's hardware path told about the
// machine: a trial OpenGL context, or on Windows the Direct3D 11 adapter.
struct GraphicsProbe
{
    bool available = false; // a context could be made current, or an adapter is listed
    QString renderer;       // GL_RENDERER or the adapter's description, when available
    QString detail;         // why it is not available, for the debug console
    bool software = false;  // the driver itself says it draws on the CPU
    QString api = QStringLiteral("OpenGL");
};

// What the choice depends on. The probe is costly (it loads the graphics
// driver), so it is a function, called only when the user has not chosen.
struct SceneGraphInputs
{
    QString quickBackend; // value of QT_QUICK_BACKEND, empty when unset
    QString rhiBackend;   // value of QSG_RHI_BACKEND, empty when unset
    std::function<GraphicsProbe()> probe;
};

struct SceneGraphChoice
{
    SceneGraphBackend backend = SceneGraphBackend::Hardware;
    QString reason; // one line for the debug console
    bool probed = false;
};

// True for the renderer names of OpenGL drivers that draw on the CPU
// (Mesa's llvmpipe, softpipe and swrast, Microsoft's WARP / Basic Render
// Driver and GDI Generic, SwiftShader): drawing the whole window through them
// costs far more than Qt Quick's own software renderer.
[[nodiscard]] bool isSoftwareRasterizer(const QString &renderer);

// The pure decision: the user's variables win; then the software scene graph
// when the probed API is missing or drawn on the CPU; the hardware path
// otherwise.
[[nodiscard]] SceneGraphChoice chooseSceneGraphBackend(const SceneGraphInputs &inputs);

// The probe of this machine: creates an OpenGL context on an offscreen
// surface and reads its renderer. On Linux without any GPU device node it
// returns at once (no driver to load). Needs a QGuiApplication.
[[nodiscard]] GraphicsProbe probeOpenGl();

// The probe of the API Qt's hardware path uses here: on Windows the first
// DXGI adapter, which Direct3D 11 draws with (its OpenGL may be no more than
// "GDI Generic" on a machine whose Direct3D runs on a GPU); OpenGL elsewhere.
[[nodiscard]] GraphicsProbe probeGraphics();

// Reads the environment, probes when needed and sets the graphics API of
// every Qt Quick window to come; says which one once on stderr when
// ORVET_DEBUG is set. Call after the QGuiApplication, before any window.
SceneGraphChoice applySceneGraphBackend();

} // namespace orvet
