// What choosing the scene graph costs at start: the probe of the graphics
// API, the trial of Qt Quick's pipelines on it (first start with a new
// adapter, driver or version) and the lookup of a remembered trial (every
// other start). Medians over the repetitions, in milliseconds.
//   build-bench/bench/bench_scene_graph_choice [repetitions]
// (under Xvfb on Linux for OpenGL; on Windows, Direct3D 11.)
#include "window/scene_graph_backend.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Times
{
    double first = 0; // the cold one, as at a start
    double median = 0;
};

template<typename F> Times measure(int repetitions, F &&step)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer clock;
        clock.start();
        step();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    return {first, times[times.size() / 2]};
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    orvet::GraphicsProbe probe;
    const Times probing = measure(repetitions, [&] { probe = orvet::probeGraphics(); });
    std::printf("probe      first %8.2f ms, median %8.2f ms  (%s: %s)\n", probing.first,
                probing.median, qPrintable(probe.api),
                qPrintable(probe.available ? probe.renderer : probe.detail));

    orvet::PipelineTrial trial;
    const Times trying =
        measure(repetitions, [&] { trial = orvet::tryQuickPipelines(probe.trialApi); });
    std::printf("trial      first %8.2f ms, median %8.2f ms  (%s)\n", trying.first, trying.median,
                qPrintable(trial.detail));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scene-graph.ini"));
    const QString configuration = orvet::trialConfiguration(probe);
    (void)orvet::rememberedTrial(file, configuration, [&] { return trial; });
    // QSettings keeps the parsed file: the first look-up reads it.
    const Times remembering = measure(repetitions, [&] {
        trial = orvet::rememberedTrial(file, configuration, [] { return orvet::PipelineTrial{}; });
    });
    std::printf("remembered first %8.2f ms, median %8.2f ms  (%s)\n", remembering.first,
                remembering.median, trial.remembered ? "read" : "not read");
    return 0;
}
