// Both scene graphs draw the program alike. Without a GPU the program draws
// on the software scene graph, which has no layers nor shader effects; with
// one, on OpenGL. tst_qml takes the pictures of the screens
// (renderers/tst_screens.qml) once on each, under the X server this test runs
// in (OpenGL is Mesa's llvmpipe there), and here they are compared pixel by
// pixel, with a small tolerance for antialiasing. The pictures stay in the
// build folder; a failing comparison adds a picture of where they differ.
#include "support/under_wine.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QTest>

namespace {

// A pixel differs when one of its channels is this far from every pixel
// around the same place in the other picture, both pictures softened first:
// more than antialiasing makes, less than a hover shade. Around, because the
// two scene graphs may round an edge a pixel apart; softened, because they
// place glyphs at fractions of a pixel apart (the same ink, spread otherwise).
constexpr int kChannelTolerance = 10;
// A block of the picture differs when this share of its pixels does; the
// pictures differ where three of four blocks in a square do. Antialiased
// edges and glyphs never fill so much, a missing background or a hover shade
// in the wrong place does.
constexpr int kBlock = 8;
constexpr double kBlockShare = 0.4;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Each pixel the mean of the 3x3 around it.
QImage softened(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int r = 0;
            int g = 0;
            int b = 0;
            int n = 0;
            for (int v = std::max(0, y - 1); v <= std::min(image.height() - 1, y + 1); ++v) {
                const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(v));
                for (int u = std::max(0, x - 1); u <= std::min(image.width() - 1, x + 1); ++u) {
                    r += qRed(in[u]);
                    g += qGreen(in[u]);
                    b += qBlue(in[u]);
                    ++n;
                }
            }
            line[x] = qRgb(r / n, g / n, b / n);
        }
    }
    return out;
}

// How far pixel (x, y) of `a` is from the nearest of the 3x3 pixels around
// (x, y) in `b`.
int distanceAround(const QImage &a, const QImage &b, int x, int y)
{
    const QRgb pixel = reinterpret_cast<const QRgb *>(a.constScanLine(y))[x];
    int nearest = 255;
    for (int v = std::max(0, y - 1); v <= std::min(b.height() - 1, y + 1); ++v) {
        const auto *line = reinterpret_cast<const QRgb *>(b.constScanLine(v));
        for (int u = std::max(0, x - 1); u <= std::min(b.width() - 1, x + 1); ++u)
            nearest = std::min(nearest, channelDistance(pixel, line[u]));
    }
    return nearest;
}

} // namespace

class TestRenderers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // The screens file's own checks (pop-ups opaque), on each scene graph.
    void screensPass_data();
    void screensPass();
    void sameOnBoth_data();
    void sameOnBoth();

private:
    struct Run
    {
        bool passed = false;
        QString output;
    };

    // Runs the screens file on one scene graph; its pictures land in _dir.
    Run takePictures(const QString &sceneGraph) const;

    QDir _dir{QStringLiteral(ORVET_SHOTS_DIR)};
    QHash<QString, Run> _runs;
};

TestRenderers::Run TestRenderers::takePictures(const QString &sceneGraph) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
#else
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#endif
    if (sceneGraph == QLatin1String("software")) {
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    } else {
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    }
    // Glyphs drawn by the font engine on both: OpenGL's own distance-field
    // text is another look, not what this test is about.
    environment.insert(QStringLiteral("QML_DISABLE_DISTANCEFIELD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(_dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(ORVET_TST_QML),
              {QStringLiteral("-input"), QStringLiteral(ORVET_SCREENS_QML)});
    const bool ended = run.waitForFinished(300'000);
    if (!ended)
        run.kill();
    return {ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
            QString::fromUtf8(run.readAll())};
}

void TestRenderers::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server (xvfb-run)");
    QVERIFY(_dir.removeRecursively() || !_dir.exists());
    QVERIFY(_dir.mkpath(QStringLiteral(".")));
    // Each run's pictures are compared even when its own checks fail.
    for (const QString sceneGraph : {QStringLiteral("opengl"), QStringLiteral("software")})
        _runs.insert(sceneGraph, takePictures(sceneGraph));
}

void TestRenderers::screensPass_data()
{
    QTest::addColumn<QString>("sceneGraph");
    QTest::newRow("opengl") << QStringLiteral("opengl");
    QTest::newRow("software") << QStringLiteral("software");
}

void TestRenderers::screensPass()
{
    QFETCH(QString, sceneGraph);
    const Run run = _runs.value(sceneGraph);
    QVERIFY2(run.passed, qPrintable(QLatin1String("the screens failed:\n") + run.output));
}

void TestRenderers::sameOnBoth_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen : {"results", "entry-menu", "field-menu", "full-text", "drawer",
                               "update", "update-compact", "mascot", "message"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

void TestRenderers::sameOnBoth()
{
    QFETCH(QString, screen);
    // Windows draws with Direct3D 11, which wine cannot run; its OpenGL is
    // the host's through wine's opengl32, and leaves out a menu's translucent
    // items (the disabled ones, the separators): a path no Windows user is
    // given. The menus' two pictures are still drawn and kept.
    if (runningUnderWine() && screen.endsWith(QLatin1String("-menu")))
        QSKIP("under wine, OpenGL leaves out a menu's translucent items");
    const QString softwarePath = _dir.filePath(screen + QLatin1String("-software.png"));
    const QString openglPath = _dir.filePath(screen + QLatin1String("-opengl.png"));
    // The OpenGL run names its pictures after the scene graph it really had.
    QVERIFY2(QFile::exists(openglPath),
             qPrintable(QLatin1String("no picture drawn with OpenGL: ") + openglPath +
                        QLatin1String(" (in ") +
                        _dir.entryList(QDir::Files).join(QLatin1String(", ")) + QLatin1Char(')')));
    QImage software(softwarePath);
    QImage opengl(openglPath);
    QVERIFY2(!software.isNull(), qPrintable(softwarePath));
    QVERIFY2(!opengl.isNull(), qPrintable(openglPath));
    QCOMPARE(software.size(), opengl.size());
    software = software.convertToFormat(QImage::Format_RGB32);
    opengl = opengl.convertToFormat(QImage::Format_RGB32);
    const QImage softSoftware = softened(software);
    const QImage softOpengl = softened(opengl);

    // Which pixels differ, and so which blocks.
    const int columns = (software.width() + kBlock - 1) / kBlock;
    const int rows = (software.height() + kBlock - 1) / kBlock;
    QList<bool> blockDiffers(qsizetype(columns) * rows, false);
    QImage difference(software.size(), QImage::Format_RGB32);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect block =
                QRect(column * kBlock, row * kBlock, kBlock, kBlock) & software.rect();
            int differing = 0;
            for (int y = block.top(); y <= block.bottom(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(software.constScanLine(y));
                auto *out = reinterpret_cast<QRgb *>(difference.scanLine(y));
                for (int x = block.left(); x <= block.right(); ++x) {
                    const bool differs =
                        distanceAround(softSoftware, softOpengl, x, y) > kChannelTolerance ||
                        distanceAround(softOpengl, softSoftware, x, y) > kChannelTolerance;
                    differing += differs ? 1 : 0;
                    // The software picture, paled, the differing pixels red.
                    const int grey = 192 + qGray(a[x]) / 4;
                    out[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
                }
            }
            blockDiffers[row * columns + column] =
                differing > kBlockShare * block.width() * block.height();
        }
    }

    // A difference as large as a part of a control: three differing blocks
    // of four in a square. Framed in blue in the picture.
    int areas = 0;
    QPoint firstArea;
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const auto at = [&](int r, int c) { return blockDiffers[r * columns + c] ? 1 : 0; };
            if (at(row, column) + at(row, column + 1) + at(row + 1, column) +
                    at(row + 1, column + 1) <
                3)
                continue;
            if (areas++ == 0)
                firstArea = QPoint(column * kBlock, row * kBlock);
            const QRect area =
                QRect(column * kBlock, row * kBlock, 2 * kBlock, 2 * kBlock) & software.rect();
            for (int x = area.left(); x <= area.right(); ++x) {
                reinterpret_cast<QRgb *>(difference.scanLine(area.top()))[x] = qRgb(0, 0, 255);
                reinterpret_cast<QRgb *>(difference.scanLine(area.bottom()))[x] = qRgb(0, 0, 255);
            }
        }
    }
    if (areas > 0) {
        const QString differencePath = _dir.filePath(screen + QLatin1String("-difference.png"));
        difference.save(differencePath);
        qInfo().noquote() << "software:  " << softwarePath << "\nopengl:    " << openglPath
                          << "\ndifference:" << differencePath;
    }
    QVERIFY2(areas == 0,
             qPrintable(QStringLiteral("%1 areas of %2x%2 pixels differ, the first at %3,%4")
                            .arg(areas)
                            .arg(2 * kBlock)
                            .arg(firstArea.x())
                            .arg(firstArea.y())));
}

QTEST_GUILESS_MAIN(TestRenderers)

#include "tst_renderers.moc"
