// What the results view costs, from a change to the next frame of the real
// WidgetReponsesTrouves on screen, through the real controllers and a
// loopback search server:
//   - a new list of 20, 200 and 1000 hits (a new search's page stored);
//   - one more page of 20 appended to 1000 hits;
//   - a guide selected (then "Tous" again) with 1000 hits loaded.
// Then the process's proportional set size with 1000 hits on screen.
//
//   QT_QPA_PLATFORM=offscreen bench_results_view [repetitions] [closed]
//
// ORVET_BENCH_ONLY=text keeps the steps whose name holds the text;
// ORVET_BENCH_SHOT=prefix saves pictures of the view (prefix-20.png, ...).
//
// "closed" closes every card first: the same change without any entry, to
// tell the entries' share from the rest (grouping, side bar, cards, frame).
//
// The hits are spread over 6 guides and 5 document types (so 1000 hits make
// cards of 200 entries), with French titles and texts of realistic length.

#include "core/browser.h"
#include "core/controller_registry.h"
#include "core/env_file.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "results_page.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"
#include "support/loopback_server.h"

#include <QCoroQml>
#include <QCoroQmlTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvetPlugin)

using namespace orvet;
using Json = nlohmann::ordered_json;

namespace {

const char *const kGuides[] = {"CONG", "PAIE", "TELE", "FORM", "ALLOC", "ASS"};
const char *const kTypes[] = {"Fiche pratique", "Note de service", "Circulaire", "Procédure",
                              "Foire aux questions"};

QByteArray referential(const QString &root)
{
    Json doc = Json::object();
    const char *const colors[] = {"#1E88E5", "#43A047", "#00897B", "#FB8C00", "#E53935", "#8E24AA"};
    for (int i = 0; i < 6; ++i) {
        doc[kGuides[i]] = {
            {"lib",
             i == 5 ? "ASS (acc&egrave;s accompagnement)" : "Guide n&deg; " + std::to_string(i)},
            {"logo", (root + QStringLiteral("/logos/%1.svg").arg(kGuides[i])).toStdString()},
            {"color", colors[i]}};
    }
    return QByteArray::fromStdString(doc.dump());
}

// `count` hits from `start`, of `found`; `round` changes ids and titles so
// that every search is new.
QByteArray answer(int start, int count, int found, int round)
{
    Json docs = Json::array();
    for (int i = start; i < start + count; ++i) {
        Json doc = Json::object();
        doc["id"] = "r" + std::to_string(round) + "-" + std::to_string(i);
        doc["soc_s"] = "Guide";
        doc["soc_short_s"] = kGuides[i % 6];
        doc["ong_i"] = 1;
        doc["obj_typ_s"] = kTypes[(i / 6) % 5];
        doc["obj_typ_short_s"] = "FICHE";
        doc["obj_id_i"] = 100 + i;
        doc["obj_parent_id_i"] = 1000 + i;
        doc["obj_titr_t"] =
            "Cong&eacute;s pay&eacute;s et r&eacute;mun&eacute;ration : r&egrave;gles "
            "applicables au personnel, version " +
            std::to_string(round * 10000 + i);
        doc["dpub_dt"] = "2023-01-01T00:00:00Z";
        doc["rubrclas_t"] = "";
        doc["obj_cont_t"] =
            "Les congés payés sont acquis à raison de deux jours et demi ouvrables "
            "par mois de travail effectif. L&rsquo;employeur fixe l&rsquo;ordre des "
            "départs après avis du comité social et économique ; la durée du congé "
            "principal ne peut excéder vingt-quatre jours ouvrables.";
        doc["_version_"] = 1;
        docs.push_back(std::move(doc));
    }
    Json body = {{"responseHeader", Json::object()},
                 {"response", {{"numFound", found}, {"start", start}, {"docs", std::move(docs)}}}};
    return QByteArray::fromStdString(body.dump());
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    int count = 20;
    int found = 20;
    int round = 0;
    QByteArray referentialBytes;
    LoopbackServer server([&](const LoopbackServer::Request &request) -> LoopbackServer::Reply {
        if (request.target.startsWith("/passeuragents/"))
            return {LoopbackServer::response(200, referentialBytes)};
        if (request.target.startsWith("/logos/"))
            return {LoopbackServer::response(
                200,
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><circle cx="25" cy="25" r="20" fill="#448AFF"/></svg>)",
                "image/svg+xml")};
        // A new search answers `count` hits at once (more than a page, to
        // load 1000 in one step); a further page answers 20 more.
        const QUrlQuery params(
            QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
        const int start = params.queryItemValue(QStringLiteral("start")).toInt();
        if (start > 0)
            return {LoopbackServer::response(200, answer(start, 20, found, round))};
        return {LoopbackServer::response(200, answer(0, count, found, round))};
    });
    referentialBytes = referential(server.root());

    Environment::instance().setValues({{QStringLiteral("SOLR_USERNAME"), QStringLiteral("u")},
                                       {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("p")}});
    SolrApiClient solr{Environment::instance(), QUrl(server.root())};
    SocInfoApi socInfoApi{QUrl(server.root())};
    ControllerRegistry &registry = ControllerRegistry::instance();
    auto *socInfo = registry.put(std::make_unique<SocInfoController>(&socInfoApi));
    Browser browser; // never asked: the benchmark opens no document
    auto *recherche = registry.put(std::make_unique<RechercheController>(&solr, &browser));
    auto *expansion = registry.put(std::make_unique<ExpansionController>());
    if (argc > 2 && QByteArray(argv[2]) == "closed") {
        for (const char *type : kTypes)
            expansion->setExpandedCard(QString::fromUtf8(type), false);
    }

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> changedAt{-1};
    std::atomic<qint64> frameAt{-1};
    // The process's CPU time at the change and at the frame: the work done,
    // without the waits for a core on a loaded machine.
    std::atomic<qint64> changedCpu{-1};
    std::atomic<qint64> frameCpu{-1};
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    // The change under measure: the hit list reaching `expected` hits, or
    // whatever the step marks itself. Told before the page's models hear of
    // it (connected before the page is made): what they do with the new
    // hits is part of the cost.
    qsizetype expected = -1;
    const auto changed = [&] {
        if (recherche->documents().size() == expected && changedAt < 0) {
            changedAt = clock.nsecsElapsed();
            changedCpu = cpuNow();
        }
    };
    QObject::connect(recherche, &RechercheController::documentsReplaced, recherche, changed);
    QObject::connect(recherche, &RechercheController::documentsAppended, recherche, changed);

    QQuickView view;
    QTemporaryDir cache;
    QQuickItem *root = showResultsPage(view, cache.path(), QSize(1280, 640));
    if (!root)
        return 1;

    auto spin = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The referential and the logos first.
    for (int i = 0; i < 100 && (!socInfo->socInfo()); ++i)
        spin(20);
    spin(300);

    // The frame is rendered: afterRendering, since the software render loop
    // of the offscreen platform swaps nothing. Emitted on the render thread
    // with the threaded render loop.
    // Only a frame synchronised after the change counts (with the threaded
    // loop, a frame of the old state may still be in flight).
    std::atomic<bool> synced{false};
    QObject::connect(
        &view, &QQuickWindow::beforeSynchronizing, &view,
        [&] {
            if (changedAt >= 0)
                synced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &view, &QQuickWindow::afterRendering, &view,
        [&] {
            if (synced && frameAt < 0) {
                frameAt = clock.nsecsElapsed();
                frameCpu = cpuNow();
            }
        },
        Qt::DirectConnection);

    auto waitForFrame = [&]() -> bool {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (frameAt >= 0)
                loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return frameAt >= 0;
    };
    auto newSearch = [&](int hits, int total) {
        ++round;
        count = hits;
        found = total;
        expected = hits;
        changedAt = -1;
        frameAt = -1;
        synced = false;
        QCoro::Task<> search = recherche->fetchData(QStringLiteral("congés payés"));
        return waitForFrame();
    };
    // Runs `step` repetitions + 2 times (the first two warm the caches) and
    // prints the median, 90th percentile and maximum of change → frame.
    // ORVET_BENCH_ONLY=text measures only the steps whose name holds it (to
    // profile one of them).
    const QByteArray only = qgetenv("ORVET_BENCH_ONLY");
    auto measure = [&](const char *name, const std::function<bool()> &step) -> bool {
        if (!only.isEmpty() && !QByteArray(name).contains(only))
            return true;
        std::vector<double> times;
        std::vector<double> cpu;
        for (int r = 0; r < repetitions + 2; ++r) {
            if (!step()) {
                std::fprintf(stderr, "%s: no frame after the change (%lld hits, failure '%s')\n",
                             name, (long long)recherche->documents().size(),
                             qPrintable(recherche->failureText()));
                return false;
            }
            if (r >= 2) {
                times.push_back(double(frameAt - changedAt) / 1e6);
                cpu.push_back(double(frameCpu - changedCpu) / 1e6);
            }
            spin(50);
        }
        std::printf("%-34s %10.2f %10.2f %10.2f %10.2f\n", name, percentile(times, 0.5),
                    percentile(times, 0.9), *std::max_element(times.begin(), times.end()),
                    percentile(cpu, 0.5));
        return true;
    };

    std::printf("platform %s, graphics %d, %d repetitions\n",
                qPrintable(QGuiApplication::platformName()),
                int(view.rendererInterface()->graphicsApi()), repetitions);
    std::printf("%-34s %10s %10s %10s %10s\n", "change → next frame", "median ms", "p90 ms",
                "max ms", "CPU ms");
    for (int hits : {20, 200, 1000}) {
        const std::string name = "new list of " + std::to_string(hits) + " hits";
        if (!measure(name.c_str(), [&] { return newSearch(hits, hits); }))
            return 1;
    }

    // With ORVET_BENCH_SHOT=prefix, pictures of the view to compare looks:
    // 20 hits, then the same with the second hit's text open.
    if (const QByteArray shot = qgetenv("ORVET_BENCH_SHOT"); !shot.isEmpty()) {
        if (!newSearch(20, 20))
            return 1;
        spin(400);
        view.grabWindow().save(QString::fromUtf8(shot + "-20.png"));
        expansion->setExpandedHighlight(QStringLiteral("r%1-1").arg(round), true);
        spin(800);
        view.grabWindow().save(QString::fromUtf8(shot + "-open.png"));
        expansion->setExpandedHighlight(QStringLiteral("r%1-1").arg(round), false);
        spin(800);
    }

    // One page more on 1000 hits: a new search of 1000 (not measured), then
    // the page of 20 after them.
    if (!measure("append 20 to 1000 hits", [&] {
            if (!newSearch(1000, 1020))
                return false;
            spin(50);
            expected = 1020;
            changedAt = -1;
            frameAt = -1;
            synced = false;
            QCoro::QmlTask page = recherche->fetchNextPage();
            return waitForFrame();
        }))
        return 1;

    // A guide, then "Tous" again, with 1000 hits loaded.
    if (!newSearch(1000, 1000))
        return 1;
    spin(200);
    bool selectGuide = true;
    if (!measure("select a guide / Tous, 1000 hits", [&] {
            changedAt = clock.nsecsElapsed();
            changedCpu = cpuNow();
            frameAt = -1;
            synced = false;
            expansion->setSelectedKey(selectGuide ? std::optional<QString>(QStringLiteral("PAIE"))
                                                  : std::optional<QString>());
            selectGuide = !selectGuide;
            return waitForFrame();
        }))
        return 1;
    expansion->setSelectedKey(std::optional<QString>());
    spin(200);

    // Memory with 1000 hits on screen.
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                std::printf("PSS with 1000 hits loaded: %s\n", line.mid(4).trimmed().constData());
        }
    }
    return 0;
}
