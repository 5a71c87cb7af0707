#pragma once

#include "window/scene_graph_trial.h"

#include <QString>
#include <functional>
#include <utility>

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
    GraphicsProbe() = default;
    GraphicsProbe(bool available, QString renderer, QString detail, bool software = false,
                  QString api = QStringLiteral("OpenGL"))
        : available(available), renderer(std::move(renderer)), detail(std::move(detail)),
          software(software), api(std::move(api))
    {
    }

    bool available = false; // a context could be made current, or an adapter is listed
    QString renderer;       // GL_RENDERER or the adapter's description, when available
    QString detail;         // why it is not available, for the debug console
    bool software = false;  // the driver itself says it draws on the CPU
    QString api = QStringLiteral("OpenGL");
    QString driver; // the driver's version, when known: a new driver is tried anew
    TrialApi trialApi = TrialApi::OpenGL;
};

// What the choice depends on. The probe is costly (it loads the graphics
// driver), so it is a function, called only when the user has not chosen.
struct SceneGraphInputs
{
    SceneGraphInputs(QString quickBackend, QString rhiBackend, std::function<GraphicsProbe()> probe,
                     std::function<PipelineTrial(const GraphicsProbe &)> trial = {})
        : quickBackend(std::move(quickBackend)), rhiBackend(std::move(rhiBackend)),
          probe(std::move(probe)), trial(std::move(trial))
    {
    }

    QString quickBackend; // value of QT_QUICK_BACKEND, empty when unset
    QString rhiBackend;   // value of QSG_RHI_BACKEND, empty when unset
    std::function<GraphicsProbe()> probe;
    // Draws with Qt Quick's pipelines on the probed API, once the probe
    // found a GPU; none: the probe alone decides.
    std::function<PipelineTrial(const GraphicsProbe &)> trial;
};

struct SceneGraphChoice
{
    SceneGraphBackend backend = SceneGraphBackend::Hardware;
    QString reason; // one line for the debug console
    bool probed = false;
    bool tried = false; // the trial ran or was remembered
};

// True for the renderer names of OpenGL drivers that draw on the CPU
// (Mesa's llvmpipe, softpipe and swrast, Microsoft's WARP / Basic Render
// Driver and GDI Generic, SwiftShader): drawing the whole window through them
// costs far more than Qt Quick's own software renderer.
[[nodiscard]] bool isSoftwareRasterizer(const QString &renderer);

// The decision: the user's variables win; then the software scene graph
// when the probed API is missing or drawn on the CPU, or when Qt Quick's
// pipelines cannot draw on it (a driver that cannot compile the shaders
// would leave the window black); the hardware path otherwise.
[[nodiscard]] SceneGraphChoice chooseSceneGraphBackend(const SceneGraphInputs &inputs);

// The probe of this machine: creates an OpenGL context on an offscreen
// surface and reads its renderer. On Linux without any GPU device node it
// returns at once (no driver to load). Needs a QGuiApplication.
[[nodiscard]] GraphicsProbe probeOpenGl();

// The probe of the API Qt's hardware path uses here: on Windows the first
// DXGI adapter, which Direct3D 11 draws with (its OpenGL may be no more than
// "GDI Generic" on a machine whose Direct3D runs on a GPU); OpenGL elsewhere.
[[nodiscard]] GraphicsProbe probeGraphics();

// What a trial's outcome is remembered by: the API, the adapter or renderer,
// its driver, Qt's version and the program's.
[[nodiscard]] QString trialConfiguration(const GraphicsProbe &probe);

// Where the trials' outcomes are kept: a file in the user's cache folder.
[[nodiscard]] QString sceneGraphCacheFile();

// Reads the environment, probes and tries the hardware path when needed
// (the trial's outcome remembered per configuration) and sets the graphics
// API of every Qt Quick window to come; says which one once on stderr when
// ORVET_DEBUG is set. Call after the QGuiApplication and the application's
// name, before any window.
SceneGraphChoice applySceneGraphBackend();

} // namespace orvet
