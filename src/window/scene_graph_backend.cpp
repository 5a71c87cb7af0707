/*
 * Settles how Qt Quick will draw, in stages that each run only when the one before left the
 * question open: the user's environment variables, a probe of the graphics API, then a trial of
 * the real pipelines. The decision itself gets the variables' values and two callables, so it
 * reads no environment and touches no driver on its own. The last function supplies the real ones,
 * keeps the trial's outcome in a cache file, and hands a software decision to Qt, which has to
 * happen before the first window exists.
 */
#include "window/scene_graph_backend.h"

#include "core/console_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QStringList>
#include <QtGui/qtguiglobal.h>
#include <cstdio>

#ifdef Q_OS_WIN
#include "window/graphics_adapter_win.h"
#endif

#if QT_CONFIG(opengl)
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#endif

namespace orvet {

bool isSoftwareRasterizer(const QString &renderer)
{
    // Whole words: "warp" must not match inside another name.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(llvmpipe|softpipe|swrast|software rasterizer|swiftshader|"
                       "microsoft basic render driver|warp|gdi generic)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Finds the word anywhere and in any case: "llvmpipe (256 bits)" matches, "Warped GPU" does
    // not.
    return pattern.match(renderer).hasMatch();
}

SceneGraphChoice chooseSceneGraphBackend(const SceneGraphInputs &inputs)
{
    // The two flags that end each result are probed and tried. When both variables are set, this
    // one is tested first and the reason names it alone.
    if (!inputs.quickBackend.isEmpty())
        return {SceneGraphBackend::User, QStringLiteral("QT_QUICK_BACKEND=") + inputs.quickBackend,
                false, false};
    if (!inputs.rhiBackend.isEmpty())
        return {SceneGraphBackend::User, QStringLiteral("QSG_RHI_BACKEND=") + inputs.rhiBackend,
                false, false};

    // Without a probe function the default probe counts as not available, so the answer is the
    // software renderer.
    const GraphicsProbe probe = inputs.probe ? inputs.probe() : GraphicsProbe{};
    if (!probe.available) {
        QString reason = QStringLiteral("no ") + probe.api;
        if (!probe.detail.isEmpty())
            reason += QStringLiteral(" (") + probe.detail + QLatin1Char(')');
        return {SceneGraphBackend::Software, reason, true, false};
    }
    // A nameless renderer cannot be compared with the known CPU rasterizers, so it is treated like
    // one. Blanks alone count as no name.
    if (probe.renderer.trimmed().isEmpty())
        return {SceneGraphBackend::Software, probe.api + QStringLiteral(" names no renderer"), true,
                false};
    // The flag comes from the Direct3D probe; the OpenGL probe leaves it false, and there the name
    // has to tell.
    if (probe.software || isSoftwareRasterizer(probe.renderer))
        return {SceneGraphBackend::Software,
                probe.api + QStringLiteral(" draws on the CPU: ") + probe.renderer, true, false};
    const QString renderer = probe.api + QStringLiteral(" renderer: ") + probe.renderer;
    if (!inputs.trial)
        return {SceneGraphBackend::Hardware, renderer, true, false};
    // Reached only with a named renderer that is not known to draw on the CPU, so no trial is
    // spent on a machine already settled. The result is marked as tried even when the outcome was
    // remembered and nothing was drawn this time.
    const PipelineTrial trial = inputs.trial(probe);
    const QString remembered = trial.remembered ? QStringLiteral(", remembered") : QString();
    if (!trial.drawn)
        return {SceneGraphBackend::Software,
                renderer + QStringLiteral(" cannot draw Qt Quick: ") + trial.detail + remembered,
                true, true};
    return {SceneGraphBackend::Hardware,
            renderer + QStringLiteral(" (") + trial.detail + remembered + QLatin1Char(')'), true,
            true};
}

namespace {
#ifdef Q_OS_LINUX
// Without a DRM node or the NVIDIA driver's device, Mesa can only rasterise on
// the CPU: no need to load a driver to learn it.
bool gpuDevicePresent()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // Device nodes are neither regular files nor folders, so QDir lists them only with the System
    // filter. One match of either pattern is enough.
    if (!dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System)
             .isEmpty())
        return true;
    return QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
}
#endif
} // namespace

GraphicsProbe probeOpenGl()
{
#ifdef Q_OS_LINUX
    if (!gpuDevicePresent())
        return {false, {}, QStringLiteral("no GPU device in /dev/dri")};
#endif
#if QT_CONFIG(opengl)
    QOpenGLContext context;
    if (!context.create())
        return {false, {}, QStringLiteral("no context")};
    // The surface takes the format the context really got, which may differ from the one asked
    // for; makeCurrent needs the two to be compatible.
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {false, {}, QStringLiteral("context cannot be made current")};
    // glGetString answers only while a context is current, so both strings are read before
    // doneCurrent. A null answer becomes an empty renderer, which the decision turns into the
    // software renderer.
    const auto *name =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    GraphicsProbe probe{true, name ? QString::fromLatin1(name) : QString(), {}};
    const auto *version =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_VERSION));
    probe.driver = version ? QString::fromLatin1(version) : QString();
    // The surface, declared after the context, is destroyed first, so the context lets go of it
    // here.
    context.doneCurrent();
    return probe;
#else
    return {false, {}, QStringLiteral("Qt built without OpenGL")};
#endif
}

GraphicsProbe probeGraphics()
{
#ifdef Q_OS_WIN
    const QString api = QStringLiteral("Direct3D 11");
    const std::optional<windows::GraphicsAdapter> adapter = windows::defaultGraphicsAdapter();
    if (!adapter)
        return {false, {}, QStringLiteral("no DXGI adapter"), false, api};
    GraphicsProbe probe{
        true,
        QString::fromStdWString(adapter->description),
        {},
        windows::drawsOnTheCpu(adapter->vendorId, adapter->deviceId, adapter->softwareFlag),
        api};
    probe.driver = QStringLiteral("%1:%2 %3")
                       .arg(adapter->vendorId, 4, 16, QLatin1Char('0'))
                       .arg(adapter->deviceId, 4, 16, QLatin1Char('0'))
                       .arg(QString::fromStdWString(adapter->driverVersion));
    // The field starts as OpenGL; without this line the trial would test an API other than the one
    // probed.
    probe.trialApi = TrialApi::Direct3D11;
    return probe;
#else
    return probeOpenGl();
#endif
}

QString trialConfiguration(const GraphicsProbe &probe)
{
    // A change in any of these parts gives another text, so an outcome found under the old one is
    // not taken for the new setup. qVersion() names the Qt library loaded at run time, not the one
    // compiled against.
    return QStringList{probe.api, probe.renderer, probe.driver,
                       QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                       QCoreApplication::applicationName() + QLatin1Char(' ') +
                           QCoreApplication::applicationVersion()}
        .join(QLatin1String(" | "));
}

QString sceneGraphCacheFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/scene-graph.ini");
}

SceneGraphChoice applySceneGraphBackend()
{
    QElapsedTimer clock;
    clock.start();
    // Stays -1 unless the inner lambda runs, which tells a remembered or skipped trial from one
    // that took 0 ms.
    qint64 trialTime = -1;
    const QString cacheFile = sceneGraphCacheFile();
    // Captures by reference, which holds because the decision below calls it before this function
    // returns.
    const auto trial = [&](const GraphicsProbe &probe) {
        return rememberedTrial(cacheFile, trialConfiguration(probe), [&] {
            QElapsedTimer trialClock;
            trialClock.start();
            PipelineTrial result = tryQuickPipelines(probe.trialApi);
            trialTime = trialClock.elapsed();
            return result;
        });
    };
    const SceneGraphChoice choice =
        chooseSceneGraphBackend({qEnvironmentVariable("QT_QUICK_BACKEND"),
                                 qEnvironmentVariable("QSG_RHI_BACKEND"), &probeGraphics, trial});
    // Qt reads the user's variables itself; the hardware path is its default.
    if (choice.backend == SceneGraphBackend::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    if (!qEnvironmentVariableIsEmpty("ORVET_DEBUG")) {
        const QString name =
            choice.backend == SceneGraphBackend::Software   ? QStringLiteral("software")
            : choice.backend == SceneGraphBackend::Hardware ? QStringLiteral("hardware")
                                                            : QStringLiteral("user's choice");
        // Stays empty when the user chose, as nothing was probed. The first number covers the
        // whole decision, trial included: " [40 ms, trial 25 ms]" leaves 15 ms for the rest.
        QString timing;
        if (choice.probed)
            timing =
                trialTime >= 0
                    ? QStringLiteral(" [%1 ms, trial %2 ms]").arg(clock.elapsed()).arg(trialTime)
                    : QStringLiteral(" [%1 ms]").arg(clock.elapsed());
        writeConsole(stderr, QStringLiteral("orvet: scene graph: ") + name + QStringLiteral(" (") +
                                 choice.reason + QLatin1Char(')') + timing + QLatin1Char('\n'));
    }
    return choice;
}

} // namespace orvet
