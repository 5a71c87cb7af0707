// What one hit with a big text costs in the real results view, through the
// real controllers and a loopback search server, for texts of 1 MB and 10 MB
// (UTF-8 bytes of French prose with the query's words all along):
//   - open its entry: from the open flag set to the first frame that shows
//     the text;
//   - "Voir texte complet": from the page's openDialog to the first frame
//     that shows the dialog with its text;
//   - find: a word typed in the find bar (every occurrence counted and
//     marked), then a step to the next occurrence, each to its frame;
//   - a page of scrolling in the dialog, to its frame;
//   - the resident memory added by the open entry and the dialog;
//   - the CPU used while idle with the dialog open and the find field
//     focused (its cursor blinking).
//
//   QT_QUICK_BACKEND=software QT_QPA_PLATFORM=offscreen \
//       bench_big_text [repetitions] [sizes in MB, e.g. 1,10]
//
// ORVET_BENCH_TIMEOUT=seconds bounds each wait (60 by default): a step that
// takes longer is reported as such and the rest of that size is skipped; a
// step that blocks the event loop longer ends the process.
// ORVET_BENCH_ENTRY_ONLY=1 measures the entry alone; ORVET_BENCH_VERBOSE=1
// prints each measure as it is taken.
// ORVET_BENCH_SHOT=prefix saves pictures of the open entry and the dialog.

#include "core/browser.h"
#include "core/controller_registry.h"
#include "core/env_file.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "results_page.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"
#include "support/fake_platform.h"
#include "support/loopback_server.h"
#include "window/parametres_controller.h"

#include <QCoroQml>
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
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvetPlugin)

using namespace orvet;
using Json = nlohmann::ordered_json;

namespace {

// French prose of about `bytes` UTF-8 bytes, in paragraphs, with "congés"
// and "payés" often and the other words varied.
std::string prose(qsizetype bytes)
{
    static const char *const sentences[] = {
        "Les congés payés sont acquis à raison de deux jours et demi ouvrables par mois de "
        "travail effectif. ",
        "L’employeur fixe l’ordre des départs après avis du comité social et économique. ",
        "La durée du congé principal ne peut excéder vingt-quatre jours ouvrables, sauf "
        "dérogation individuelle accordée pour des contraintes géographiques particulières. ",
        "Le fractionnement ouvre droit à des jours supplémentaires lorsque la période de "
        "référence le permet. ",
        "Les absences pour maladie ne réduisent pas les droits à congés payés acquis "
        "pendant l’année. ",
        "Une indemnité compensatrice est versée lorsque le contrat prend fin avant que le "
        "salarié ait pu prendre ses congés. ",
        "Chaque agent consulte son solde dans l’espace personnel, mis à jour le premier "
        "jour ouvré du mois. ",
    };
    std::string out;
    out.reserve(size_t(bytes) + 256);
    unsigned n = 0;
    while (qsizetype(out.size()) < bytes) {
        out += sentences[(n * 5 + n / 7) % std::size(sentences)];
        if (++n % 9 == 0)
            out += "\n\n";
    }
    return out;
}

QByteArray answer(const QString &id, const std::string &text)
{
    Json doc = Json::object();
    doc["id"] = id.toStdString();
    doc["soc_s"] = "Guide";
    doc["soc_short_s"] = "CONG";
    doc["ong_i"] = 1;
    doc["obj_typ_s"] = "Fiche pratique";
    doc["obj_typ_short_s"] = "FICHE";
    doc["obj_id_i"] = 100;
    doc["obj_parent_id_i"] = 1000;
    doc["obj_titr_t"] = "Cong&eacute;s pay&eacute;s : le guide complet";
    doc["dpub_dt"] = "2023-01-01T00:00:00Z";
    doc["rubrclas_t"] = "";
    doc["obj_cont_t"] = text;
    doc["_version_"] = 1;
    Json body = {{"responseHeader", Json::object()},
                 {"response", {{"numFound", 1}, {"start", 0}, {"docs", Json::array({doc})}}}};
    return QByteArray::fromStdString(body.dump());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

qint64 cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Every object under `root`, items and plain children alike (a popup's
// content lives in its own item tree).
void collect(QObject *root, const std::function<bool(QObject *)> &visit)
{
    if (!root || !visit(root))
        return;
    for (QObject *child : root->children())
        collect(child, visit);
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != item)
                collect(child, visit);
        }
    }
}

QObject *named(QObject *root, const char *name)
{
    QObject *found = nullptr;
    collect(root, [&](QObject *o) {
        if (!found && o->objectName() == QLatin1String(name))
            found = o;
        return !found;
    });
    return found;
}

// The scrolling view of the dialog's text: its tallest flickable.
QObject *tallestFlickable(QObject *root)
{
    QObject *best = nullptr;
    collect(root, [&](QObject *o) {
        if (o->inherits("QQuickFlickable") &&
            (!best ||
             o->property("contentHeight").toReal() > best->property("contentHeight").toReal()))
            best = o;
        return true;
    });
    return best;
}

bool shown(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item && item->isVisible() && item->height() > 0 && item->width() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QList<double> sizes{1, 10};
    if (argc > 2) {
        sizes.clear();
        for (const QByteArray &size : QByteArray(argv[2]).split(','))
            sizes << size.toDouble();
    }
    const qint64 timeoutMs =
        qEnvironmentVariableIsSet("ORVET_BENCH_TIMEOUT")
            ? qint64(qEnvironmentVariable("ORVET_BENCH_TIMEOUT").toDouble() * 1000)
            : 60000;
    const QByteArray shot = qgetenv("ORVET_BENCH_SHOT");
    // ORVET_BENCH_ENTRY_ONLY=1 measures the entry alone (the dialog of the
    // old views takes minutes for 10 MB).
    const bool entryOnly = qEnvironmentVariableIntValue("ORVET_BENCH_ENTRY_ONLY") != 0;
    // ORVET_BENCH_VERBOSE=1 prints each measure as it is taken.
    const bool verbose = qEnvironmentVariableIntValue("ORVET_BENCH_VERBOSE") != 0;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QByteArray body;
    LoopbackServer server([&](const LoopbackServer::Request &request) -> LoopbackServer::Reply {
        if (request.target.startsWith("/passeuragents/"))
            return {LoopbackServer::response(200, "{}")};
        return {LoopbackServer::response(200, body)};
    });

    Environment::instance().setValues({{QStringLiteral("SOLR_USERNAME"), QStringLiteral("u")},
                                       {QStringLiteral("SOLR_PASSWORD"), QStringLiteral("p")}});
    SolrApiClient solr{Environment::instance(), QUrl(server.root())};
    SocInfoApi socInfoApi{QUrl(server.root())};
    ControllerRegistry &registry = ControllerRegistry::instance();
    registry.put(std::make_unique<SocInfoController>(&socInfoApi));
    Browser browser; // never asked
    auto *recherche = registry.put(std::make_unique<RechercheController>(&solr, &browser));
    auto *expansion = registry.put(std::make_unique<ExpansionController>());
    // The dialog's width is the page's share of the full-size window.
    PlatformLog platformLog;
    FakeDisplay display(platformLog, QSizeF(1920, 1080), 1.0);
    FakePreferences preferences(platformLog);
    FakeWindow window(platformLog);
    registry.put(std::make_unique<ParametreController>(window, display, preferences));

    QQuickView view;
    QTemporaryDir cache;
    QQuickItem *root = showResultsPage(view, cache.path(), QSize(1280, 800));
    if (!root)
        return 1;
    view.requestActivate();
    QObject *page = named(root, "page");

    auto spin = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    spin(300);

    // A frame counts once it was synchronised after the change.
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> armed{false};
    std::atomic<bool> synced{false};
    std::atomic<qint64> frameAt{-1};
    QObject::connect(
        &view, &QQuickWindow::beforeSynchronizing, &view,
        [&] {
            if (armed)
                synced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &view, &QQuickWindow::afterRendering, &view,
        [&] {
            if (synced && frameAt < 0)
                frameAt = clock.nsecsElapsed();
        },
        Qt::DirectConnection);

    // Runs `change`, then waits for frames until `ready` holds after one;
    // gives the milliseconds from the change to that frame, or nothing after
    // the timeout.
    // A step that blocks the event loop past the timeout is seen from
    // another thread: the process says so and ends.
    std::atomic<qint64> stepStart{-1};
    std::atomic<const char *> stepName{""};
    std::thread watchdog([&] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const qint64 start = stepStart;
            if (start >= 0 && (clock.nsecsElapsed() - start) / 1000000 > timeoutMs + 1000) {
                std::printf("%s: blocked for more than %lld s, given up\n", stepName.load(),
                            timeoutMs / 1000);
                std::fflush(stdout);
                std::_Exit(2);
            }
        }
    });
    watchdog.detach();

    auto timed = [&](const std::function<void()> &change,
                     const std::function<bool()> &ready) -> std::optional<double> {
        const qint64 start = clock.nsecsElapsed();
        stepStart = start;
        frameAt = -1;
        synced = false;
        armed = true;
        change();
        QEventLoop loop;
        QTimer poll;
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (frameAt >= 0) {
                if (ready()) {
                    done = true;
                    loop.quit();
                    return;
                }
                frameAt = -1;
                synced = false;
                view.update();
            }
            if ((clock.nsecsElapsed() - start) / 1000000 > timeoutMs)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        armed = false;
        stepStart = -1;
        if (!done)
            return std::nullopt;
        const double ms = double(frameAt - start) / 1e6;
        if (verbose)
            std::printf("  %s: %.1f ms\n", stepName.load(), ms);
        return ms;
    };

    std::printf("platform %s, graphics %d, %d repetitions, window 1280×800\n",
                qPrintable(QGuiApplication::platformName()),
                int(view.rendererInterface()->graphicsApi()), repetitions);
    std::printf("%-44s %10s %10s\n", "step", "median", "max");
    auto report = [](const QString &name, const std::vector<double> &values, const char *unit) {
        std::printf("%-44s %10.1f %10.1f %s (%zu runs)\n", qPrintable(name), median(values),
                    maximum(values), unit, values.size());
    };

    int round = 0;
    for (double megabytes : sizes) {
        const std::string text = prose(qsizetype(megabytes * 1000 * 1000));
        std::vector<double> open, dialog, typed, step, scroll, rss, idle;
        bool timedOut = false;
        // A step that did not end within the wait: said, and the size given up.
        const auto reportTimeout = [&] {
            std::printf("%-44s timed out after %lld s\n",
                        qPrintable(QStringLiteral("%1 MB: %2")
                                       .arg(megabytes)
                                       .arg(QString::fromUtf8(stepName.load()))),
                        timeoutMs / 1000);
            timedOut = true;
        };
        for (int r = 0; r < repetitions && !timedOut; ++r) {
            // A new search of one hit, whose text is new to the view.
            const QString id = QStringLiteral("big-%1").arg(++round);
            body = answer(id, text);
            QCoro::Task<> search = recherche->fetchData(QStringLiteral("congés payés"));
            for (int i = 0; i < 500 && recherche->documents().value(0).id() != id; ++i)
                spin(20);
            spin(300);
            const double rssBefore = residentMiB();

            QObject *block = nullptr;
            stepName = "open the entry";
            const auto opened = timed([&] { expansion->setExpandedHighlight(id, true); },
                                      [&] { return shown(block = named(page, "textBlock")); });
            if (!opened) {
                reportTimeout();
                break;
            }
            open.push_back(*opened);
            spin(400);
            if (!shot.isEmpty() && r == 0)
                view.grabWindow().save(
                    QString::fromUtf8(shot + "-entry-" + QByteArray::number(megabytes) + ".png"));

            if (entryOnly) {
                expansion->setExpandedHighlight(id, false);
                spin(500);
                continue;
            }

            QObject *dialogObject = nullptr;
            stepName = "open the dialog";
            const auto dialogShown =
                timed([&] { QMetaObject::invokeMethod(page, "openDialog", Q_ARG(int, 1)); },
                      [&] {
                          dialogObject = page->property("fullTextDialog").value<QObject *>();
                          if (!dialogObject || !dialogObject->property("visible").toBool())
                              return false;
                          auto *content =
                              dialogObject->property("contentItem").value<QQuickItem *>();
                          return shown(named(content, "dialogText"));
                      });
            if (!dialogShown) {
                reportTimeout();
                break;
            }
            dialog.push_back(*dialogShown);
            for (int i = 0; i < 200 && !dialogObject->property("opened").toBool(); ++i)
                spin(10);
            spin(200);

            auto *content = dialogObject->property("contentItem").value<QQuickItem *>();
            QObject *finder = dialogObject->property("finder").value<QObject *>();
            QMetaObject::invokeMethod(dialogObject, "openFindBar");
            spin(100);
            QObject *field = named(content, "findField");
            stepName = "find typed";
            const auto found = timed([&] { field->setProperty("text", QStringLiteral("conges")); },
                                     [] { return true; });
            if (!found) {
                timedOut = true;
                break;
            }
            typed.push_back(*found);
            spin(100);
            stepName = "find step";
            for (int i = 0; i < 5; ++i) {
                const auto next =
                    timed([&] { QMetaObject::invokeMethod(finder, "next"); }, [] { return true; });
                if (next)
                    step.push_back(*next);
                spin(50);
            }

            if (!shot.isEmpty() && r == 0)
                view.grabWindow().save(
                    QString::fromUtf8(shot + "-dialog-" + QByteArray::number(megabytes) + ".png"));

            // Back to the top, then page after page.
            QObject *flick = tallestFlickable(content);
            flick->setProperty("contentY", flick->property("originY"));
            spin(200);
            stepName = "page scrolled";
            for (int i = 0; i < 10; ++i) {
                const auto paged = timed(
                    [&] {
                        flick->setProperty("contentY", flick->property("contentY").toReal() +
                                                           flick->property("height").toReal());
                    },
                    [] { return true; });
                if (paged)
                    scroll.push_back(*paged);
                spin(30);
            }

            rss.push_back(residentMiB() - rssBefore);

            // Idle, the find field focused: its cursor blinks.
            QMetaObject::invokeMethod(field, "forceActiveFocus");
            spin(500);
            const qint64 cpuStart = cpuNow();
            const qint64 wallStart = clock.nsecsElapsed();
            spin(3000);
            idle.push_back(100.0 * double(cpuNow() - cpuStart) /
                           double(clock.nsecsElapsed() - wallStart));
            if (r == 0 && !field->property("activeFocus").toBool())
                std::printf("(the find field did not get the keyboard: no cursor blinks)\n");

            QMetaObject::invokeMethod(dialogObject, "close");
            for (int i = 0; i < 200 && page->property("fullTextDialog").value<QObject *>(); ++i)
                spin(10);
            expansion->setExpandedHighlight(id, false);
            spin(500);
        }
        const QString mb = QString::number(megabytes) + QStringLiteral(" MB: ");
        report(mb + QStringLiteral("open the entry → frame"), open, "ms");
        report(mb + QStringLiteral("open the dialog → frame"), dialog, "ms");
        report(mb + QStringLiteral("find typed → frame"), typed, "ms");
        report(mb + QStringLiteral("find step → frame"), step, "ms");
        report(mb + QStringLiteral("dialog page scrolled → frame"), scroll, "ms");
        report(mb + QStringLiteral("RSS added (entry and dialog)"), rss, "MiB");
        report(mb + QStringLiteral("idle CPU, find field focused"), idle, "%");
        std::fflush(stdout);
    }
    return 0;
}
