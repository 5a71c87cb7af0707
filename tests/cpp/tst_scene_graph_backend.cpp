/*
 * Checks how the drawing backend for Qt Quick is picked from two environment values, a probe of
 * the graphics device and an optional trial of the pipelines. The probe and the trial are passed
 * to chooseSceneGraphBackend as callables, so table rows stand in for machines and the tests can
 * count the calls. Control runs from the user's variables to the probe and then to the trial, and
 * stops at the first step that settles the matter. Further tests cover the parts below that
 * decision: rememberedTrial with an ini file in a temporary directory, and tryQuickPipelines on
 * the devices of the machine running them.
 */
#include "support/under_wine.h"
#include "window/graphics_adapter_win.h"
#include "window/scene_graph_backend.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using orvet::GraphicsProbe;
using orvet::PipelineTrial;
using orvet::SceneGraphBackend;
using orvet::SceneGraphChoice;
using orvet::SceneGraphInputs;

using orvet::TrialApi;

// QTest tables hold their cells as meta-type values, so the two enums used as column types are
// declared here. The macro has to stand outside the namespaces, hence its place before the
// anonymous one.
Q_DECLARE_METATYPE(SceneGraphBackend)
Q_DECLARE_METATYPE(TrialApi)

namespace {
// Marks a row with no graphics at all. The probe lambdas compare against it and answer with a
// failed probe, so the text itself does not reach the code under test. The adapter table uses the
// same marker for a machine without a DXGI adapter.
constexpr auto kNoOpenGl = "<no OpenGL>";

// Tells whether a context can really be made current, which is more than being able to create one.
// The trial on OpenGL is skipped when this gives false.
bool openGlWorksHere()
{
    // The && chain stops at the first failure, so makeCurrent is tried only with a created context
    // and a valid surface.
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    return context.create() && surface.isValid() && context.makeCurrent(&surface);
}

} // namespace

// QTest pairs the slots by name: X_data fills a table and X then runs once for each of its rows. A
// column added in one therefore needs the matching QFETCH type and name in the other.
class TestSceneGraphBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pass no trial, so they pin down the variables and the probe alone. The probed
    // column serves twice, as the expected flag in the choice and as the expected number of probe
    // calls.
    void choosesBackend_data()
    {
        QTest::addColumn<QString>("quickBackend"); // QT_QUICK_BACKEND, empty when unset
        QTest::addColumn<QString>("rhiBackend");   // QSG_RHI_BACKEND, empty when unset
        QTest::addColumn<QString>("renderer");     // GL_RENDERER, or kNoOpenGl
        QTest::addColumn<SceneGraphBackend>("expected");
        QTest::addColumn<bool>("probed");

        // These two serve as opposites further down: the user's variable is tested against a
        // renderer that would have given Software and one that would have given Hardware.
        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");

        // Real renderer strings, each driver as it names itself.
        QTest::newRow("Mesa llvmpipe") << ""
                                       << "" << llvmpipe << SceneGraphBackend::Software << true;
        QTest::newRow("Mesa softpipe") << ""
                                       << ""
                                       << "softpipe" << SceneGraphBackend::Software << true;
        QTest::newRow("Mesa classic swrast")
            << ""
            << ""
            << "Software Rasterizer" << SceneGraphBackend::Software << true;
        QTest::newRow("swrast named as such") << ""
                                              << ""
                                              << "swrast" << SceneGraphBackend::Software << true;
        // The telling name sits inside another one here, so comparing the whole renderer string
        // with a list of names would miss it.
        QTest::newRow("WARP through D3D12")
            << ""
            << ""
            << "D3D12 (Microsoft Basic Render Driver)" << SceneGraphBackend::Software << true;
        QTest::newRow("WARP by its short name")
            << ""
            << ""
            << "Microsoft WARP" << SceneGraphBackend::Software << true;
        QTest::newRow("Windows GDI Generic")
            << ""
            << ""
            << "GDI Generic" << SceneGraphBackend::Software << true;
        // Same renderer as the first row in capitals: the match must ignore case.
        QTest::newRow("upper case") << ""
                                    << ""
                                    << "LLVMPIPE" << SceneGraphBackend::Software << true;
        QTest::newRow("no OpenGL at all") << ""
                                          << "" << kNoOpenGl << SceneGraphBackend::Software << true;
        // The probe succeeds here but its renderer is only two spaces. A blank name counts as no
        // usable GPU, so the choice falls on the side that draws without one.
        QTest::newRow("context without a renderer name")
            << ""
            << ""
            << "  " << SceneGraphBackend::Software << true;
        QTest::newRow("Intel") << ""
                               << "" << intel << SceneGraphBackend::Hardware << true;
        QTest::newRow("NVIDIA") << ""
                                << ""
                                << "NVIDIA GeForce RTX 3060/PCIe/SSE2"
                                << SceneGraphBackend::Hardware << true;
        // This string contains "LLVM 15.0.6" just as the llvmpipe one does, yet the card is a real
        // GPU. A search for "llvm" alone would wrongly send it to software drawing.
        QTest::newRow("AMD") << ""
                             << ""
                             << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"
                             << SceneGraphBackend::Hardware << true;
        // Mesa appears in this name as well as in those of software renderers, so the word cannot
        // count against a device.
        QTest::newRow("virtual GPU")
            << ""
            << ""
            << "virgl (Mesa 22.3.6)" << SceneGraphBackend::Hardware << true;
        // "warp" only as a word of its own.
        QTest::newRow("warp inside a word")
            << ""
            << ""
            << "Warpcore GX 9" << SceneGraphBackend::Hardware << true;

        // The user's variables win, whatever the machine, and spare the probe.
        QTest::newRow("QT_QUICK_BACKEND=software on a GPU")
            << "software"
            << "" << intel << SceneGraphBackend::User << false;
        // Without the variable this renderer would give Software. Getting User shows that the
        // variable is looked at first and is not overruled by what the machine can do.
        QTest::newRow("QT_QUICK_BACKEND=rhi on llvmpipe")
            << "rhi"
            << "" << llvmpipe << SceneGraphBackend::User << false;
        QTest::newRow("QSG_RHI_BACKEND=opengl on llvmpipe")
            << ""
            << "opengl" << llvmpipe << SceneGraphBackend::User << false;
        // Even a probe that would fail does not matter, because it is not called.
        QTest::newRow("QSG_RHI_BACKEND=vulkan without OpenGL")
            << ""
            << "vulkan" << kNoOpenGl << SceneGraphBackend::User << false;
        // Either variable is enough, and setting both still gives User with no probe.
        QTest::newRow("both set") << "software"
                                  << "opengl" << intel << SceneGraphBackend::User << false;
    }

    // Replaces the probe with a lambda that builds its answer from the row and counts its calls.
    // No graphics device is touched, so the rows give the same result on every machine.
    void choosesBackend()
    {
        QFETCH(QString, quickBackend);
        QFETCH(QString, rhiBackend);
        QFETCH(QString, renderer);
        QFETCH(SceneGraphBackend, expected);
        QFETCH(bool, probed);

        // Captured by reference by the lambda below, so the count can be read after the choice is
        // made.
        int probes = 0;
        // The fourth input, the trial, is left out. The Hardware rows show that a good probe is
        // then enough by itself.
        const SceneGraphChoice choice =
            orvet::chooseSceneGraphBackend({quickBackend, rhiBackend, [&] {
                                                ++probes;
                                                // The first member says whether graphics were found.
                                                // With false, the renderer stays empty and the
                                                // choice must come out as Software.
                                                if (renderer == QLatin1String(kNoOpenGl))
                                                    return GraphicsProbe{false, {}, {}};
                                                return GraphicsProbe{true, renderer, {}};
                                            }});
        QCOMPARE(choice.backend, expected);
        QCOMPARE(choice.probed, probed);
        // The probe must run exactly once or not at all: a second call would give 2 and fail here
        // even if the backend were right.
        QCOMPARE(probes, probed ? 1 : 0);
        QVERIFY(!choice.reason.isEmpty());
    }

    // On Windows the hardware path is Direct3D 11: its adapter decides, as
    // DXGI describes it, whatever OpenGL there is.
    void choosesBackendFromTheDirect3DAdapter_data()
    {
        // The identifiers and the flag go through drawsOnTheCpu, while the description is passed
        // on as the renderer name. The rows separate these signals so that each one is seen to
        // work without the others.
        QTest::addColumn<QString>("description"); // the adapter's, or kNoOpenGl for none
        QTest::addColumn<uint>("vendorId");
        QTest::addColumn<uint>("deviceId");
        QTest::addColumn<bool>("softwareFlag");
        QTest::addColumn<SceneGraphBackend>("expected");

        QTest::newRow("Intel GPU (its OpenGL only GDI Generic)")
            << "Intel(R) UHD Graphics 620" << 0x8086u << 0x5917u << false
            << SceneGraphBackend::Hardware;
        QTest::newRow("NVIDIA GPU") << "NVIDIA GeForce RTX 3060" << 0x10DEu << 0x2503u << false
                                    << SceneGraphBackend::Hardware;
        QTest::newRow("AMD GPU") << "AMD Radeon(TM) Graphics" << 0x1002u << 0x1638u << false
                                 << SceneGraphBackend::Hardware;
        // The software flag is false although this adapter draws on the CPU, so the flag cannot be
        // the only test.
        QTest::newRow("Basic Render Driver") << "Microsoft Basic Render Driver" << 0x1414u << 0x8Cu
                                             << false << SceneGraphBackend::Software;
        // The description is translated, so a search for the English name finds nothing. The pair
        // 0x1414 and 0x8C, the same as in the row above, has to be enough.
        QTest::newRow("Basic Render Driver known by its identifiers only")
            << "Pilote de rendu de base Microsoft" << 0x1414u << 0x8Cu << false
            << SceneGraphBackend::Software;
        // The reverse case: neither the name nor the device number 0x1234 gives it away, and the
        // flag alone must lead to Software.
        QTest::newRow("adapter flagged as software")
            << "Remote Display Adapter" << 0x1414u << 0x1234u << true
            << SceneGraphBackend::Software;
        // Shares the vendor number 0x1414 with the Basic Render Driver but has device number
        // 0x5353. Judging by vendor alone would wrongly class it as software.
        QTest::newRow("another Microsoft adapter on a GPU")
            << "Microsoft Hyper-V Video" << 0x1414u << 0x5353u << false
            << SceneGraphBackend::Hardware;
        // The two zeros and the flag are fillers: the lambda returns its failed probe before it
        // reads them.
        QTest::newRow("no DXGI adapter")
            << kNoOpenGl << 0u << 0u << false << SceneGraphBackend::Software;
    }

    // Builds the probe as the Windows path would, with the verdict on the adapter already in its
    // fourth member and the name of the API in its fifth.
    void choosesBackendFromTheDirect3DAdapter()
    {
        QFETCH(QString, description);
        QFETCH(uint, vendorId);
        QFETCH(uint, deviceId);
        QFETCH(bool, softwareFlag);
        QFETCH(SceneGraphBackend, expected);

        const QString api = QStringLiteral("Direct3D 11");
        const SceneGraphChoice choice = orvet::chooseSceneGraphBackend(
            {{}, {}, [&] {
                 // The third member explains the failure. The API is named even without an
                 // adapter, because the check on the reason below applies to this row too.
                 if (description == QLatin1String(kNoOpenGl))
                     return GraphicsProbe{false, {}, QStringLiteral("no DXGI adapter"), false, api};
                 return GraphicsProbe{
                     true,
                     description,
                     {},
                     orvet::windows::drawsOnTheCpu(vendorId, deviceId, softwareFlag),
                     api};
             }});
        QCOMPARE(choice.backend, expected);
        // The reason must name Direct3D 11 whether the adapter was accepted, refused or absent.
        QVERIFY2(choice.reason.contains(api), qPrintable(choice.reason));
        // The marker for "no adapter" was not given to the code, so it cannot be expected in the
        // reason.
        if (description != QLatin1String(kNoOpenGl))
            QVERIFY2(choice.reason.contains(description), qPrintable(choice.reason));
    }

    // The console line names what decided: the user's variable or the renderer.
    void reasonNamesTheCause_data()
    {
        // An expected part is only a fragment of the reason, which leaves the wording around it
        // free to change.
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("expectedPart");

        // The renderer is empty because the variable settles the choice before a renderer is
        // needed.
        QTest::newRow("user variable") << "software"
                                       << ""
                                       << "QT_QUICK_BACKEND=software";
        QTest::newRow("software renderer") << ""
                                           << "llvmpipe (LLVM 15.0.6, 256 bits)"
                                           << "llvmpipe (LLVM 15.0.6, 256 bits)";
        QTest::newRow("hardware renderer") << ""
                                           << "Mesa Intel(R) Iris(R) Xe Graphics"
                                           << "Mesa Intel(R) Iris(R) Xe Graphics";
    }

    // Looks only at the text of the reason; which backend is chosen for such inputs is covered by
    // choosesBackend.
    void reasonNamesTheCause()
    {
        QFETCH(QString, quickBackend);
        QFETCH(QString, renderer);
        QFETCH(QString, expectedPart);
        const SceneGraphChoice choice =
            orvet::chooseSceneGraphBackend({quickBackend, {}, [&] {
                                                return GraphicsProbe{true, renderer, {}};
                                            }});
        QVERIFY2(choice.reason.contains(expectedPart), qPrintable(choice.reason));
    }

    // A GPU is used only once Qt Quick's pipelines have drawn on it; the
    // trial is not run when the probe or the user already decided.
    void trialDecides_data()
    {
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<SceneGraphBackend>("expected");
        QTest::addColumn<int>("trials");
        QTest::addColumn<QString>("expectedPart");

        const QString gpu = QStringLiteral("NVIDIA GeForce RTX 3060");
        // Must stay equal to the text that trialDecides builds when drawn is false, since the
        // refused row looks for it in the reason. Changing one without the other makes that row
        // fail.
        const QString refused = QStringLiteral("the pipeline of flatcolor.vert + flatcolor.frag "
                                               "does not build");
        QTest::newRow("pipelines draw")
            << "" << gpu << true << false << SceneGraphBackend::Hardware << 1 << gpu;
        QTest::newRow("shaders refused by the driver")
            << "" << gpu << false << false << SceneGraphBackend::Software << 1 << refused;
        // A remembered outcome still counts as one trial. The callable is called as usual and
        // merely reports that its answer comes from an earlier start, which the reason must then
        // mention.
        QTest::newRow("remembered refusal")
            << "" << gpu << false << true << SceneGraphBackend::Software << 1 << "remembered";
        QTest::newRow("remembered success")
            << "" << gpu << true << true << SceneGraphBackend::Hardware << 1 << "remembered";
        // The probe already gives Software, so a trial could change nothing. The two false cells
        // are not read.
        QTest::newRow("CPU rasteriser, no trial")
            << ""
            << "llvmpipe (LLVM 15.0.6, 256 bits)" << false << false << SceneGraphBackend::Software
            << 0 << "llvmpipe";
        // The renderer is a good GPU, yet neither the probe nor the trial has a say once the
        // variable is set.
        QTest::newRow("user's variable, no trial")
            << "rhi" << gpu << false << false << SceneGraphBackend::User << 0
            << "QT_QUICK_BACKEND=rhi";
    }

    // Adds the fourth callable and checks three things together: the backend, the number of trials
    // and the text that explains them.
    void trialDecides()
    {
        QFETCH(QString, quickBackend);
        QFETCH(QString, renderer);
        QFETCH(bool, drawn);
        QFETCH(bool, remembered);
        QFETCH(SceneGraphBackend, expected);
        QFETCH(int, trials);
        QFETCH(QString, expectedPart);

        const QString detail =
            drawn ? QStringLiteral("14 Qt Quick pipelines built, a rectangle drawn")
                  : QStringLiteral("the pipeline of flatcolor.vert + "
                                   "flatcolor.frag does not build");
        int tried = 0;
        const SceneGraphChoice choice = orvet::chooseSceneGraphBackend(
            {quickBackend,
             {},
             [&] {
                 return GraphicsProbe{true, renderer, {}};
             },
             [&](const GraphicsProbe &probe) {
                 ++tried;
                 // The trial must be handed the probe that was just made. With a different
                 // renderer it answers with a failure, so the expected backend or the expected
                 // part of the reason no longer fits.
                 if (probe.renderer != renderer)
                     return PipelineTrial{false, QStringLiteral("another probe"), false};
                 return PipelineTrial{drawn, detail, remembered};
             }});
        QCOMPARE(choice.backend, expected);
        QCOMPARE(tried, trials);
        // The choice reports by itself whether a trial took place, and this must agree with the
        // calls counted here.
        QCOMPARE(choice.tried, trials == 1);
        QVERIFY2(choice.reason.contains(expectedPart), qPrintable(choice.reason));
    }

    // A trial runs once per configuration: a new driver, Qt or program
    // version is a new configuration. The outcomes live in a real file.
    void trialsAreRemembered_data()
    {
        // Entry i of the three lists belongs to start i: the configuration found, whether the
        // trial had to run, and the outcome handed back.
        QTest::addColumn<QStringList>("configurations"); // in the order of the starts
        QTest::addColumn<QList<bool>>("ran");
        QTest::addColumn<QList<bool>>("drawn");

        // Trials alternate between drawn and not, to tell them apart.
        QTest::newRow("same machine, second start")
            << QStringList{"D3D11 | GPU | 31.0.15", "D3D11 | GPU | 31.0.15"}
            << QList<bool>{true, false} << QList<bool>{true, true};
        // Only the last figure differs, 15 against 16, and that is enough to run the trial again.
        // The second run gives false because the trials alternate.
        QTest::newRow("new driver") << QStringList{"D3D11 | GPU | 31.0.15", "D3D11 | GPU | 31.0.16"}
                                    << QList<bool>{true, true} << QList<bool>{true, false};
        // The slash, brackets, equals sign and accented letter have to survive being stored in an
        // ini file. The third start must find the first outcome, true, and not the false stored
        // for "b" in between.
        QTest::newRow("back to a known configuration")
            << QStringList{"a | é/[x]=1", "b", "a | é/[x]=1"} << QList<bool>{true, true, false}
            << QList<bool>{true, false, true};
    }

    // Plays several program starts against one file. Nothing but the path is carried from one call
    // of rememberedTrial to the next, so an outcome that comes back was read from what an earlier
    // call stored.
    void trialsAreRemembered()
    {
        QFETCH(QStringList, configurations);
        QFETCH(QList<bool>, ran);
        QFETCH(QList<bool>, drawn);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The "cache" directory does not exist yet and is not made here, so storing the first
        // outcome has to work without it.
        const QString file = dir.filePath(QStringLiteral("cache/scene-graph.ini"));
        int runs = 0;
        for (qsizetype i = 0; i < configurations.size(); ++i) {
            // Set afresh for each start. It becomes true only if rememberedTrial really calls the
            // lambda, while runs goes on counting across the starts.
            bool thisRan = false;
            const PipelineTrial trial = orvet::rememberedTrial(file, configurations[i], [&] {
                thisRan = true;
                // The first run sees 0, draws, and leaves runs at 1 for the text "trial 1". The
                // second sees 1, does not draw, and is called "trial 2".
                const bool draws = runs++ % 2 == 0;
                return PipelineTrial{draws, QStringLiteral("trial %1").arg(runs), false};
            });
            QCOMPARE(thisRan, ran[i]);
            // The lambda always answers false for this member, so a true can only have been set by
            // rememberedTrial.
            QCOMPARE(trial.remembered, !ran[i]);
            QCOMPARE(trial.drawn, drawn[i]);
            // The explanation has to come back as well as the outcome, since the choice puts it in
            // its reason.
            QVERIFY(!trial.detail.isEmpty());
        }
    }

    // The trial itself, on this machine's devices. Qt's null device builds
    // every pipeline and draws nothing: the read-back pixel tells.
    void trialOnADevice_data()
    {
        // Unlike the tables above, these rows use real graphics interfaces, so what they cover
        // depends on the machine. The null device works everywhere and is the row that must fail
        // to draw.
        QTest::addColumn<TrialApi>("api");
        QTest::newRow("null device") << TrialApi::Null;
        QTest::newRow("OpenGL") << TrialApi::OpenGL;
#ifdef Q_OS_WIN
        QTest::newRow("Direct3D 11") << TrialApi::Direct3D11;
#endif
    }

    // Sets for each API whether drawing should succeed and, where it should not, which explanation
    // is accepted. The trial then runs once and is held to both.
    void trialOnADevice()
    {
        QFETCH(TrialApi, api);
        bool draws = true;
        QString expectedPart;
        switch (api) {
        // Building pipelines without error is not enough to pass a device: the null one does that
        // and must still be reported as not drawn.
        case TrialApi::Null:
            draws = false;
            expectedPart = QStringLiteral("not drawn");
            break;
        case TrialApi::OpenGL:
            // QSKIP leaves the test function at once, so the trial below is not started and the
            // row is reported as skipped, not failed.
            if (!openGlWorksHere())
                QSKIP("no OpenGL context on this machine");
            break;
        case TrialApi::Direct3D11:
            // Under wine the shaders are refused: the black window this
            // trial prevents. Real Windows compiles them.
            // Without a display wine has no Direct3D device at all.
            // Wine's Direct3D compiles no HLSL source that Qt's shader packer wrote.
            draws = !runningUnderWine();
            // A regular expression with two alternatives, as wine may refuse the shaders or offer
            // no device. It is read only when draws is false, so it has no effect on real Windows.
            expectedPart = QStringLiteral("does not build|no device");
            break;
        }
        const PipelineTrial trial = orvet::tryQuickPipelines(api);
        QVERIFY2(trial.drawn == draws, qPrintable(trial.detail));
        // Called directly, without rememberedTrial around it, the trial must present its outcome
        // as a fresh one.
        QVERIFY(!trial.remembered);
        if (!draws)
            QVERIFY2(trial.detail.contains(QRegularExpression(expectedPart)),
                     qPrintable(trial.detail));
    }

    // The explanation given by a failed probe must reach the reason. Otherwise the user would
    // learn that software drawing was chosen but not why.
    void missingOpenGlSaysWhy()
    {
        const SceneGraphChoice choice = orvet::chooseSceneGraphBackend(
            {{}, {}, [] {
                 return GraphicsProbe{false, {}, QStringLiteral("no GPU device")};
             }});
        QCOMPARE(choice.backend, SceneGraphBackend::Software);
        QVERIFY2(choice.reason.contains(QLatin1String("no GPU device")), qPrintable(choice.reason));
    }
};

// The trials need a graphics-enabled application.
QTEST_MAIN(TestSceneGraphBackend)
#include "tst_scene_graph_backend.moc"
