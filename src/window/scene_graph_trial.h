#pragma once

#include <QString>
#include <functional>

namespace orvet {

// What a trial of a hardware graphics API told: whether Qt Quick's own
// pipelines build on it and a rectangle drawn with them reaches the pixels.
struct PipelineTrial
{
    bool drawn = false;
    QString detail;          // why not, or what was tried, for the debug console
    bool remembered = false; // read from the cache rather than run now
};

// The graphics APIs a trial can run on. Null is Qt's device that accepts
// everything and draws nothing.
enum class TrialApi
{
    Direct3D11,
    OpenGL,
    Null,
};

// Builds the pipelines of Qt Quick's scene graph (rectangles, gradients,
// images, text) from its own shaders on a new device of that API, draws a
// rectangle into a small texture and reads it back. Costly (a device, the
// shaders compiled by the driver): run it once per machine configuration,
// through rememberedTrial. Needs a QGuiApplication; touches no Qt Quick
// window, so the scene graph can still be chosen afterwards.
[[nodiscard]] PipelineTrial tryQuickPipelines(TrialApi api);

// The trial's outcome for one machine configuration (the API, the adapter,
// its driver and the program's version in `configuration`), kept in the
// INI file `cacheFile`: the remembered outcome when there is one, otherwise
// `run`'s, which is then written down.
[[nodiscard]] PipelineTrial rememberedTrial(const QString &cacheFile, const QString &configuration,
                                            const std::function<PipelineTrial()> &run);

} // namespace orvet
