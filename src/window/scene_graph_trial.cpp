/*
 * Tests whether a graphics API can carry Qt Quick by building pipelines from Qt Quick's own
 * shaders on a new QRhi device, drawing one rectangle off screen and comparing the centre pixel
 * with the expected colour. The first step that fails ends the trial, and its reason travels back
 * as text in the result, joined by the last message Qt logged during the trial. GPU objects live
 * inside the drawing step and are gone before the device is reset, and the device goes before its
 * fallback surface. The costly run sits behind an INI cache keyed by a configuration string, so an
 * outcome, good or bad, is reused until that string changes.
 */
#include "window/scene_graph_trial.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QtGui/private/qrhi_p.h>
#include <QtGui/private/qrhinull_p.h>
#include <QtGui/private/qshader_p.h>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#if QT_CONFIG(opengl)
#include <QtGui/private/qrhigles2_p.h>
#endif
#ifdef Q_OS_WIN
#include <QtGui/private/qrhid3d11_p.h>
#endif

namespace orvet {

namespace {

// Qt Quick's scene graph shaders, as its renderer pairs them: rectangles
// (flat, antialiased, per-vertex colour), images, text (masks, styled,
// distance fields) and clipping.
constexpr std::array<std::pair<const char *, const char *>, 14> quickPipelines{{
    {"flatcolor", "flatcolor"},
    {"smoothcolor", "smoothcolor"},
    {"vertexcolor", "vertexcolor"},
    {"opaquetexture", "opaquetexture"},
    {"texture", "texture"},
    {"smoothtexture", "smoothtexture"},
    {"textmask", "textmask"},
    {"textmask", "8bittextmask"},
    {"textmask", "24bittextmask"},
    {"textmask", "32bitcolortext"},
    {"styledtext", "styledtext"},
    {"outlinedtext", "outlinedtext"},
    {"distancefieldtext", "distancefieldtext"},
    {"stencilclip", "stencilclip"},
}};

// Sixteen pixels a side keeps the readback at 16 * 16 * 4 = 1024 bytes while leaving the sampled
// centre well away from the rectangle's edges.
constexpr int targetSide = 16;
// The colour the flat rectangle is drawn in, and how far a driver's
// rounding may move a channel.
constexpr std::array<float, 4> drawnColour{0.2F, 0.6F, 1.0F, 1.0F};
// In steps of an 8-bit channel: red 0.2 is expected as 51, so anything from 48 to 54 passes.
constexpr int channelTolerance = 3;

// The shaders are read from Qt resources, so they are found only while Qt Quick's resources are
// registered in the process. A missing file and one that does not deserialise both give nullopt,
// and the caller reports them alike.
std::optional<QShader> loadShader(const QString &name)
{
    QFile file(QStringLiteral(":/qt-project.org/scenegraph/shaders_ng/") + name +
               QStringLiteral(".qsb"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QShader shader = QShader::fromSerialized(file.readAll());
    if (!shader.isValid())
        return std::nullopt;
    return shader;
}

// Covers float scalars and vectors only. Another input type ends the trial through vertexLayout,
// rather than building a pipeline on a guessed layout.
std::optional<QRhiVertexInputAttribute::Format>
attributeFormat(QShaderDescription::VariableType type)
{
    switch (type) {
    case QShaderDescription::Float:
        return QRhiVertexInputAttribute::Float;
    case QShaderDescription::Vec2:
        return QRhiVertexInputAttribute::Float2;
    case QShaderDescription::Vec3:
        return QRhiVertexInputAttribute::Float3;
    case QShaderDescription::Vec4:
        return QRhiVertexInputAttribute::Float4;
    default:
        return std::nullopt;
    }
}

// The default stands for a single Float; only the four formats that attributeFormat returns come
// here.
int componentCount(QRhiVertexInputAttribute::Format format)
{
    switch (format) {
    case QRhiVertexInputAttribute::Float4:
        return 4;
    case QRhiVertexInputAttribute::Float3:
        return 3;
    case QRhiVertexInputAttribute::Float2:
        return 2;
    default:
        return 1;
    }
}

// The vertex shader's inputs, in order of location, packed in one buffer.
struct VertexLayout
{
    QRhiVertexInputLayout layout;
    quint32 stride = 0;
};

// Derives the layout from the shader's reflection data, so no vertex structure has to be kept in
// step with Qt's shaders. Returns nullopt as soon as one input has a type without a matching
// format.
std::optional<VertexLayout> vertexLayout(const QShader &vertexShader)
{
    QList<QShaderDescription::InOutVariable> inputs = vertexShader.description().inputVariables();
    std::sort(inputs.begin(), inputs.end(),
              [](const auto &a, const auto &b) { return a.location < b.location; });
    VertexLayout result;
    QList<QRhiVertexInputAttribute> attributes;
    for (const QShaderDescription::InOutVariable &input : inputs) {
        const std::optional<QRhiVertexInputAttribute::Format> format = attributeFormat(input.type);
        if (!format)
            return std::nullopt;
        // The stride so far is this input's offset. A Vec4 at location 0 followed by a Vec2 at
        // location 1 gets offsets 0 and 16, and the stride ends at 24.
        attributes.append({0, input.location, *format, result.stride});
        result.stride += quint32(componentCount(*format) * sizeof(float));
    }
    // Set after the loop because the binding needs the final stride, which is known only once
    // every input has been added.
    result.layout.setBindings({QRhiVertexInputBinding(result.stride)});
    result.layout.setAttributes(attributes.cbegin(), attributes.cend());
    return result;
}

// Gives the byte offset of the first uniform block member with exactly this name, searching the
// blocks in order, or -1 when there is none. Offset 0 is a valid answer, so callers must test for
// a negative value.
int blockMemberOffset(const QShader &shader, const QByteArray &member)
{
    for (const QShaderDescription::UniformBlock &block : shader.description().uniformBlocks())
        for (const QShaderDescription::BlockVariable &variable : block.members)
            if (variable.name == member)
                return variable.offset;
    return -1;
}

// Everything the trial makes on the device, released before the device.
struct TrialResources
{
    // In order of creation. Later objects refer to earlier ones, and a vector does not promise to
    // destroy its elements from the back, which is why the destructor pops them one at a time.
    std::vector<std::unique_ptr<QRhiResource>> owned;

    // Takes ownership and hands back the same pointer with its concrete type. Objects are kept
    // before create() is called on them, so an early return after a failed create() releases them
    // too.
    template<typename T> T *keep(T *resource)
    {
        owned.emplace_back(resource);
        return resource;
    }
    ~TrialResources()
    {
        // Pipelines before their bindings and passes, those before the textures.
        while (!owned.empty())
            owned.pop_back();
    }
};

// Runs the whole trial on an existing device. The resources are local, so they are released on
// every return, while the caller still holds the device.
PipelineTrial drawWith(QRhi &rhi)
{
    TrialResources resources;
    // The transfer source flag is what allows the texture to be read back after the pass. With
    // RGBA8 the bytes come back in the same channel order as drawnColour.
    QRhiTexture *target = resources.keep(
        rhi.newTexture(QRhiTexture::RGBA8, QSize(targetSide, targetSide), 1,
                       QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource));
    if (!target->create())
        return {false, QStringLiteral("no render target texture")};
    QRhiTextureRenderTarget *renderTarget =
        resources.keep(rhi.newTextureRenderTarget({QRhiColorAttachment(target)}));
    // The descriptor has to be set on the render target before its create(). The pipelines below
    // are built against the same descriptor, which lets the flat one be used in this target's
    // pass.
    QRhiRenderPassDescriptor *pass =
        resources.keep(renderTarget->newCompatibleRenderPassDescriptor());
    renderTarget->setRenderPassDescriptor(pass);
    if (!renderTarget->create())
        return {false, QStringLiteral("no render target")};

    // One buffer serves the bindings of all pipelines. Its contents matter only for the flat one,
    // the only pipeline that draws.
    QRhiBuffer *uniforms =
        resources.keep(rhi.newBuffer(QRhiBuffer::Dynamic, QRhiBuffer::UniformBuffer, 256));
    // Bound wherever a fragment shader samples a texture. No pixels are uploaded to it, since the
    // pipelines that sample it are built but not drawn with.
    QRhiTexture *image = resources.keep(rhi.newTexture(QRhiTexture::RGBA8, QSize(4, 4)));
    QRhiSampler *sampler =
        resources.keep(rhi.newSampler(QRhiSampler::Linear, QRhiSampler::Linear, QRhiSampler::None,
                                      QRhiSampler::ClampToEdge, QRhiSampler::ClampToEdge));
    if (!uniforms->create() || !image->create() || !sampler->create())
        return {false, QStringLiteral("no buffer, image or sampler")};

    QRhiGraphicsPipeline *flatPipeline = nullptr;
    QShader flatVertex;
    quint32 flatStride = 0;
    int built = 0;
    for (const auto &[vertexName, fragmentName] : quickPipelines) {
        const QString vertexFile = QString::fromLatin1(vertexName) + QStringLiteral(".vert");
        const QString fragmentFile = QString::fromLatin1(fragmentName) + QStringLiteral(".frag");
        const std::optional<QShader> vertex = loadShader(vertexFile);
        const std::optional<QShader> fragment = loadShader(fragmentFile);
        if (!vertex || !fragment)
            return {
                false,
                QStringLiteral("Qt Quick's shader %1/%2 not found").arg(vertexFile, fragmentFile)};
        const std::optional<VertexLayout> layout = vertexLayout(*vertex);
        if (!layout)
            return {false, QStringLiteral("unexpected inputs in %1").arg(vertexFile)};

        QList<QRhiShaderResourceBinding> bindings;
        // The block is bound for both stages even when only one of them declares it; a pair
        // without any block gets no buffer binding.
        if (!vertex->description().uniformBlocks().isEmpty() ||
            !fragment->description().uniformBlocks().isEmpty())
            bindings.append(QRhiShaderResourceBinding::uniformBuffer(
                0,
                QRhiShaderResourceBinding::VertexStage | QRhiShaderResourceBinding::FragmentStage,
                uniforms));
        for (const QShaderDescription::InOutVariable &texture :
             fragment->description().combinedImageSamplers())
            bindings.append(QRhiShaderResourceBinding::sampledTexture(
                texture.binding, QRhiShaderResourceBinding::FragmentStage, image, sampler));
        QRhiShaderResourceBindings *shaderResources =
            resources.keep(rhi.newShaderResourceBindings());
        shaderResources->setBindings(bindings.cbegin(), bindings.cend());
        if (!shaderResources->create())
            return {false, QStringLiteral("no resource bindings for %1").arg(fragmentFile)};

        // The standard vertex shader and, where there is one, the variant
        // Qt Quick uses for merged batches.
        QList<QShader::Variant> variants{QShader::StandardShader};
        // A shader pack can hold the batchable variant several times, once for each language or
        // version, so the search stops at the first to build it only once.
        for (const QShaderKey &key : vertex->availableShaders())
            if (key.sourceVariant() == QShader::BatchableVertexShader) {
                variants.append(QShader::BatchableVertexShader);
                break;
            }
        for (const QShader::Variant variant : variants) {
            QRhiGraphicsPipeline *pipeline = resources.keep(rhi.newGraphicsPipeline());
            pipeline->setShaderStages({{QRhiShaderStage::Vertex, *vertex, variant},
                                       {QRhiShaderStage::Fragment, *fragment}});
            pipeline->setVertexInputLayout(layout->layout);
            pipeline->setShaderResourceBindings(shaderResources);
            pipeline->setRenderPassDescriptor(pass);
            pipeline->setTopology(QRhiGraphicsPipeline::TriangleStrip);
            // This is where a driver that cannot compile the shaders says so.
            if (!pipeline->create())
                return {false, QStringLiteral("the pipeline of %1 + %2 does not build")
                                   .arg(vertexFile, fragmentFile)};
            ++built;
            // The first pipeline built is the one drawn with later. That makes two orders matter:
            // flatcolor must stay first in quickPipelines, and the standard variant first in
            // variants, because the drawing below fills in only what that shader needs.
            if (flatPipeline == nullptr) {
                flatPipeline = pipeline;
                flatVertex = *vertex;
                flatStride = layout->stride;
            }
        }
    }

    // A rectangle over the whole target, in clip coordinates, in the flat colour.
    const int matrixOffset = blockMemberOffset(flatVertex, "matrix");
    // Offsets come from reflection, as the block's layout belongs to Qt's shader and not to this
    // code. A negative one would make the copies below write in front of the buffer, hence the
    // check.
    const int colourOffset = blockMemberOffset(flatVertex, "color");
    if (matrixOffset < 0 || colourOffset < 0)
        return {false, QStringLiteral("flatcolor.vert has no matrix or color")};
    QByteArray uniformData(256, '\0');
    // The identity matrix leaves the corners as they are, so they can be given directly in clip
    // coordinates.
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(uniformData.data() + matrixOffset, identity.data(), sizeof identity);
    std::memcpy(uniformData.data() + colourOffset, drawnColour.data(), sizeof drawnColour);
    // Each vertex starts with its four position floats, 16 bytes, so the stride must be at least
    // that for the last copy to fit. With a stride of 16 the buffer holds 64 bytes.
    QByteArray vertices(qsizetype(4 * flatStride), '\0');
    // Ordered for a triangle strip: the first three corners make one triangle and the last three
    // the other, which together cover the target.
    const std::array<std::array<float, 4>, 4> corners{
        {{-1, -1, 0, 1}, {1, -1, 0, 1}, {-1, 1, 0, 1}, {1, 1, 0, 1}}};
    for (int i = 0; i < 4; ++i)
        std::memcpy(vertices.data() + i * qsizetype(flatStride), corners[std::size_t(i)].data(),
                    sizeof corners[0]);
    QRhiBuffer *vertexBuffer = resources.keep(
        rhi.newBuffer(QRhiBuffer::Immutable, QRhiBuffer::VertexBuffer, quint32(vertices.size())));
    if (!vertexBuffer->create())
        return {false, QStringLiteral("no vertex buffer")};

    QRhiCommandBuffer *commands = nullptr;
    if (rhi.beginOffscreenFrame(&commands) != QRhi::FrameOpSuccess)
        return {false, QStringLiteral("no frame")};
    // Buffer updates cannot be recorded inside a pass, so they are handed to beginPass, which
    // carries them out before the drawing starts.
    QRhiResourceUpdateBatch *uploads = rhi.nextResourceUpdateBatch();
    // No size is passed: the length is that of the buffer, which was created from vertices.size().
    uploads->uploadStaticBuffer(vertexBuffer, vertices.constData());
    uploads->updateDynamicBuffer(uniforms, 0, quint32(uniformData.size()), uniformData.constData());
    commands->beginPass(renderTarget, Qt::black, {1.0F, 0}, uploads);
    commands->setGraphicsPipeline(flatPipeline);
    commands->setViewport({0, 0, float(targetSide), float(targetSide)});
    // Without an argument this uses the bindings set on the current pipeline, so it has to follow
    // setGraphicsPipeline.
    commands->setShaderResources();
    const QRhiCommandBuffer::VertexInput input(vertexBuffer, 0);
    commands->setVertexInput(0, 1, &input);
    commands->draw(4);
    // Filled in when the frame ends, so it has to stay alive past endOffscreenFrame.
    QRhiReadbackResult readback;
    // A second batch, given to endPass, so that the copy is made after the rectangle has been
    // drawn.
    QRhiResourceUpdateBatch *readbacks = rhi.nextResourceUpdateBatch();
    readbacks->readBackTexture({target}, &readback);
    commands->endPass(readbacks);
    // Ending an offscreen frame waits for the device to finish, so the readback is complete here
    // without a callback.
    if (rhi.endOffscreenFrame() != QRhi::FrameOpSuccess)
        return {false, QStringLiteral("the frame did not end")};

    // The frame is finished: the pixels are read.
    const qsizetype centre = (qsizetype(targetSide / 2) * targetSide + targetSide / 2) * 4;
    if (readback.data.size() < centre + 4)
        return {false, QStringLiteral("nothing read back")};
    // The pass clears to black, so a rectangle that never arrived fails at red: 0 against 51 is
    // far beyond the tolerance. The message lists all four channels whichever one differs.
    for (int channel = 0; channel < 4; ++channel) {
        const int expected = qRound(drawnColour[std::size_t(channel)] * 255.0F);
        const int actual = quint8(readback.data[centre + channel]);
        if (std::abs(actual - expected) > channelTolerance)
            return {false, QStringLiteral("the rectangle was not drawn (pixel %1,%2,%3,%4)")
                               .arg(quint8(readback.data[centre]))
                               .arg(quint8(readback.data[centre + 1]))
                               .arg(quint8(readback.data[centre + 2]))
                               .arg(quint8(readback.data[centre + 3]))};
    }
    // The count is of pipelines, not shader pairs: 14 pairs give 14 when no vertex shader has a
    // batchable variant and 28 when all of them do.
    return {true, QStringLiteral("%1 Qt Quick pipelines built, a rectangle drawn").arg(built)};
}

// Qt's warnings while the trial runs are its findings, not the program's
// errors: kept for the trial's detail rather than printed.
class KeptWarnings
{
public:
    // _current is set in the body, after all members are initialised, so the handler never reaches
    // a half-built object through it.
    KeptWarnings() : _previous(qInstallMessageHandler(&KeptWarnings::keep)) { _current = this; }
    // The pointer is cleared before the old handler returns, so a call to keep() in between finds
    // no object to write to.
    ~KeptWarnings()
    {
        _current = nullptr;
        qInstallMessageHandler(_previous);
    }
    KeptWarnings(const KeptWarnings &) = delete;
    KeptWarnings &operator=(const KeptWarnings &) = delete;

    // The newest message of any type, debug output included, or an empty string when none was
    // kept.
    [[nodiscard]] QString last() const
    {
        return _messages.isEmpty() ? QString() : _messages.last();
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only the trial's own thread; anything else goes where it went.
        if (_current != nullptr && QThread::currentThread() == _current->_thread) {
            _current->_messages.append(message.trimmed());
            return;
        }
        if (_current != nullptr && _current->_previous != nullptr)
            _current->_previous(type, context, message);
    }

    // A Qt message handler is a plain function without a context argument, so the object is
    // reached through this pointer. It holds one object, so two must not exist at the same time.
    static inline KeptWarnings *_current = nullptr;
    QtMessageHandler _previous;
    // The thread that constructs the object, which must therefore be the one that runs the trial.
    QThread *_thread = QThread::currentThread();
    QStringList _messages;
};

} // namespace

PipelineTrial tryQuickPipelines(TrialApi api)
{
    // Declared first so that it already listens while the device is created and is destroyed after
    // the device and the surface.
    const KeptWarnings warnings;
    std::unique_ptr<QRhi> rhi;
    // Locals are destroyed in reverse order, which would take the surface before the device that
    // uses it; the explicit reset further down prevents that.
    std::unique_ptr<QOffscreenSurface> surface;
    switch (api) {
    case TrialApi::Null: {
        QRhiNullInitParams params;
        rhi.reset(QRhi::create(QRhi::Null, &params));
        break;
    }
    case TrialApi::OpenGL: {
#if QT_CONFIG(opengl)
        // OpenGL needs a surface to make its context current even when nothing is shown; the
        // parameters only borrow it, and the unique_ptr keeps it alive.
        QRhiGles2InitParams params;
        surface.reset(QRhiGles2InitParams::newFallbackSurface());
        params.fallbackSurface = surface.get();
        rhi.reset(QRhi::create(QRhi::OpenGLES2, &params));
#endif
        break;
    }
    case TrialApi::Direct3D11: {
#ifdef Q_OS_WIN
        QRhiD3D11InitParams params;
        rhi.reset(QRhi::create(QRhi::D3D11, &params));
#endif
        break;
    }
    }
    // Also reached when the API is not available in this build: its case then leaves the pointer
    // empty and the answer is a plain "no device".
    if (!rhi) {
        const QString why = warnings.last();
        return {false,
                why.isEmpty() ? QStringLiteral("no device") : QStringLiteral("no device: ") + why};
    }
    PipelineTrial trial = drawWith(*rhi);
    rhi.reset(); // the device before its surface
    // A failure gets Qt's last message appended, giving for instance "no render target: " and the
    // message. A success keeps its own detail even if something was logged.
    if (!trial.drawn && !warnings.last().isEmpty())
        trial.detail += QStringLiteral(": ") + warnings.last();
    return trial;
}

// Calls run at most once, synchronously, and only when nothing usable is stored. Failures are
// remembered as well, so a configuration that failed is not tried again until its string changes
// or its entry is removed.
PipelineTrial rememberedTrial(const QString &cacheFile, const QString &configuration,
                              const std::function<PipelineTrial()> &run)
{
    // One group per configuration, named by its digest (the names hold any
    // character); the configuration itself is kept for whoever reads the file.
    const QString group = QString::fromLatin1(
        QCryptographicHash::hash(configuration.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32));
    QSettings cache(cacheFile, QSettings::IniFormat);
    cache.beginGroup(group);
    // The group name is only half of the SHA-256 digest, 32 hex digits, so the full string is
    // compared too. An entry without "drawn" counts as absent and the trial runs.
    if (cache.value(QStringLiteral("configuration")).toString() == configuration &&
        cache.contains(QStringLiteral("drawn")))
        return {cache.value(QStringLiteral("drawn")).toBool(),
                cache.value(QStringLiteral("detail")).toString(), true};

    PipelineTrial trial = run();
    // The folder has to exist by the time sync() writes the file.
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    cache.setValue(QStringLiteral("configuration"), configuration);
    cache.setValue(QStringLiteral("drawn"), trial.drawn);
    cache.setValue(QStringLiteral("detail"), trial.detail);
    cache.endGroup();
    // Writes the entry out now rather than when the object is destroyed. The fresh outcome is
    // returned whether or not the write succeeds, with remembered left as run set it.
    cache.sync();
    return trial;
}

} // namespace orvet
