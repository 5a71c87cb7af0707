// What a side bar of 12 guide logos costs to show again, through the logos'
// cache (image://logo/), from the Images made to all of them Ready:
//   - "Qt's cache": shown a moment ago, Qt Quick's picture cache holds them;
//   - "folder": once Qt's cache has let them go (a large picture decoded and
//     dropped), read from the cache folder and decoded again;
//   - "loopback server": never fetched, from a server on loopback.
// The three alternate, one round each per repetition; medians of the
// repetitions, the ratio to the first beside them, and how many of the 12
// were Ready at once (in the first frame of the rows).
//
//   QT_QPA_PLATFORM=offscreen bench_logo_images [repetitions]

#include "core/network.h"
#include "core/thread_end.h"
#include "guides/logo_images.h"
#include "support/loopback_server.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kLogos = 12;

// A logo of a few kB, like the portal's.
QByteArray logoSvg(int i)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>";
    for (int ring = 0; ring < 40; ++ring)
        svg += "<circle cx='32' cy='32' r='" + QByteArray::number(32 - ring * 0.7) + "' fill='#" +
               QByteArray::number(0x100000 + (i * 0x1357 + ring * 0x2468) % 0xEFFFFF, 16) + "'/>";
    return svg + "</svg>";
}

struct Round
{
    double ms = 0;
    int atOnce = 0;
};

class Bench
{
public:
    Bench()
        : _server([](const LoopbackServer::Request &request) {
              const int i = request.target.mid(request.target.lastIndexOf('/') + 1).toInt();
              return LoopbackServer::Reply{
                  LoopbackServer::response(200, logoSvg(i), "image/svg+xml")};
          }),
          _network(orvet::makeNetworkAccess()), _engine(std::make_unique<QQmlEngine>())
    {
        orvet::LogoImageProvider::install(_engine.get(), *_network, _folder.path());
        _window.resize(400, 800);
        const QString large = _pictures.filePath(QStringLiteral("large.png"));
        QImage(1800, 1800, QImage::Format_ARGB32).save(large);
        _large = QUrl::fromLocalFile(large).toString();
    }
    ~Bench()
    {
        _engine.reset();
        orvet::endWorkerThreads();
    }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    // The rows' logos of address set `set`, made and waited for.
    Round show(int set)
    {
        std::vector<std::unique_ptr<QQuickItem>> images;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kLogos; ++i)
            images.emplace_back(make(
                QStringLiteral("import QtQuick\nImage { asynchronous: true; sourceSize.width: 50; "
                               "sourceSize.height: 50; fillMode: Image.PreserveAspectFit; "
                               "source: \"image://logo/%1/logos/%2/%3\" }\n")
                    .arg(_server.root(), QString::number(set), QString::number(i))));
        Round round;
        for (const auto &image : images)
            round.atOnce += image->property("status").toInt() == 1 ? 1 : 0;
        while (!std::all_of(images.begin(), images.end(), [](const auto &image) {
            return image->property("status").toInt() == 1;
        }))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        round.ms = double(clock.nsecsElapsed()) / 1e6;
        return round;
    }

    // More than Qt Quick keeps of pictures no longer shown, decoded and dropped.
    void flushQtPictureCache()
    {
        make(QStringLiteral("import QtQuick\nImage { source: \"%1\" }\n").arg(_large)).reset();
    }

private:
    std::unique_ptr<QQuickItem> make(const QString &qml)
    {
        QQmlComponent component(_engine.get());
        component.setData(qml.toUtf8(), QUrl());
        QObject *object = component.beginCreate(_engine->rootContext());
        auto *item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        item->setParentItem(_window.contentItem());
        component.completeCreate();
        return std::unique_ptr<QQuickItem>(item);
    }

    QTemporaryDir _folder;
    QTemporaryDir _pictures;
    QString _large;
    LoopbackServer _server;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<QQmlEngine> _engine;
    QQuickWindow _window;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(9, std::atoi(argv[1])) : 15;
    Bench bench;
    std::vector<double> qtCache, folder, server;
    int qtAtOnce = 0, folderAtOnce = 0, serverAtOnce = 0;
    bench.show(0); // the first decoding of SVG and the reader thread, once
    for (int r = 1; r <= repetitions; ++r) {
        // Never fetched: from the server, then kept in the folder.
        const Round fetched = bench.show(r);
        server.push_back(fetched.ms);
        serverAtOnce += fetched.atOnce;
        // Shown again at once after: Qt's cache.
        const Round again = bench.show(r);
        qtCache.push_back(again.ms);
        qtAtOnce += again.atOnce;
        // After Qt's cache has let them go: the folder.
        bench.flushQtPictureCache();
        const Round fromFolder = bench.show(r);
        folder.push_back(fromFolder.ms);
        folderAtOnce += fromFolder.atOnce;
    }
    const double base = median(qtCache);
    std::printf("%d logos, %d repetitions\n", kLogos, repetitions);
    std::printf("%-18s %10s %8s %14s\n", "shown again from", "median ms", "ratio", "ready at once");
    auto line = [&](const char *name, const std::vector<double> &values, int atOnce) {
        std::printf("%-18s %10.2f %7.1fx %8.1f of %d\n", name, median(values),
                    median(values) / std::max(base, 1e-3), double(atOnce) / repetitions, kLogos);
    };
    line("Qt's cache", qtCache, qtAtOnce);
    line("folder", folder, folderAtOnce);
    line("loopback server", server, serverAtOnce);
    return 0;
}
