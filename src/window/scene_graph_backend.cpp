/*
 * Decides, before the first window exists, whether Qt Quick draws with its software renderer or on
 * its accelerated path. The environment variables are read first and settle the matter when set;
 * otherwise a probe describes the machine and a decision free of side effects turns that into a
 * backend and a reason. Only the software outcome changes Qt's state, so the other two leave Qt to
 * its own selection. Probe failures are returned as data with a text, which ends up in the debug
 * line.
 */
#include "window/scene_graph_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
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

// The pattern is built once and matched anywhere in the name, ignoring case: "llvmpipe (LLVM, 256
// bits)" matches. An underscore counts as a word character, so "swrast_dri" does not.
bool isSoftwareRasterizer(const QString &renderer)
{
    // Whole words: "warp" must not match inside another name.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(llvmpipe|softpipe|swrast|software rasterizer|swiftshader|"
                       "microsoft basic render driver|warp|gdi generic)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(renderer).hasMatch();
}

SceneGraphChoice chooseSceneGraphBackend(const SceneGraphInputs &inputs)
{
    // A variable that is set but empty counts as unset. This one wins when both are set, and
    // either return leaves the probe uncalled and `probed` false.
    if (!inputs.quickBackend.isEmpty())
        return {SceneGraphBackend::User, QStringLiteral("QT_QUICK_BACKEND=") + inputs.quickBackend,
                false};
    if (!inputs.rhiBackend.isEmpty())
        return {SceneGraphBackend::User, QStringLiteral("QSG_RHI_BACKEND=") + inputs.rhiBackend,
                false};

    // An empty function yields the default probe, which is not available, so the result is
    // Software with the reason "no OpenGL".
    const GraphicsProbe probe = inputs.probe ? inputs.probe() : GraphicsProbe{};
    if (!probe.available) {
        QString reason = QStringLiteral("no ") + probe.api;
        if (!probe.detail.isEmpty())
            reason += QStringLiteral(" (") + probe.detail + QLatin1Char(')');
        return {SceneGraphBackend::Software, reason, true};
    }
    // A context that works but gives a null or blank name cannot be shown to use a GPU, so it is
    // treated like a missing one.
    if (probe.renderer.trimmed().isEmpty())
        return {SceneGraphBackend::Software, probe.api + QStringLiteral(" names no renderer"),
                true};
    // The flag comes from the Windows probe; the OpenGL probe leaves it false and relies on the
    // name alone.
    if (probe.software || isSoftwareRasterizer(probe.renderer))
        return {SceneGraphBackend::Software,
                probe.api + QStringLiteral(" draws on the CPU: ") + probe.renderer, true};
    return {SceneGraphBackend::Hardware, probe.api + QStringLiteral(" renderer: ") + probe.renderer,
            true};
}

namespace {
#ifdef Q_OS_LINUX
// Without a DRM node or the NVIDIA driver's device, Mesa can only rasterise on
// the CPU: no need to load a driver to learn it.
bool gpuDevicePresent()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // Device nodes are listed only with QDir::System. A missing directory gives an empty list, and
    // the check falls through to the next path.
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
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one
    // requested; a mismatch could make makeCurrent fail.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {false, {}, QStringLiteral("context cannot be made current")};
    // Valid only while the context is current. The text belongs to the driver, so it is copied
    // into a QString before doneCurrent().
    const auto *name =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    GraphicsProbe probe{true, name ? QString::fromLatin1(name) : QString(), {}};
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
    // No context is created here: the adapter's description and ids are enough to fill the probe.
    const std::optional<windows::GraphicsAdapter> adapter = windows::defaultGraphicsAdapter();
    if (!adapter)
        return {false, {}, QStringLiteral("no DXGI adapter"), false, api};
    return {true,
            QString::fromStdWString(adapter->description),
            {},
            windows::drawsOnTheCpu(adapter->vendorId, adapter->deviceId, adapter->softwareFlag),
            api};
#else
    return probeOpenGl();
#endif
}

SceneGraphChoice applySceneGraphBackend()
{
    // The probe is passed as a function pointer, so no driver is loaded when a variable has
    // already decided.
    const SceneGraphChoice choice =
        chooseSceneGraphBackend({qEnvironmentVariable("QT_QUICK_BACKEND"),
                                 qEnvironmentVariable("QSG_RHI_BACKEND"), &probeGraphics});
    // Qt reads the user's variables itself; the hardware path is its default.
    if (choice.backend == SceneGraphBackend::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // Any non-empty value turns the line on, even "0".
    if (!qEnvironmentVariableIsEmpty("ORVET_DEBUG")) {
        const char *name = choice.backend == SceneGraphBackend::Software   ? "software"
                           : choice.backend == SceneGraphBackend::Hardware ? "hardware"
                                                                           : "user's choice";
        std::fprintf(stderr, "orvet: scene graph: %s (%s)\n", name,
                     choice.reason.toLocal8Bit().constData());
    }
    return choice;
}

} // namespace orvet
