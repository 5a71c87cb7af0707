#include "core/network.h"
#include "core/thread_end.h"
#include "guides/logo_images.h"
#include "support/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QByteArray kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                        "<rect width='100' height='50' fill='#1E88E5'/></svg>";

// The logo of a guide as the views load it, from its address.
QByteArray imageQml(const QString &url, int size, bool cache)
{
    return QStringLiteral("import QtQuick\nImage { asynchronous: true; sourceSize.width: %2; "
                          "sourceSize.height: %2; cache: %3; source: \"image://logo/%1\" }\n")
        // One call: a "%2F" in the address is not a place for the size.
        .arg(url, QString::number(size), QLatin1String(cache ? "true" : "false"))
        .toUtf8();
}
} // namespace

class TestLogoImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _cache = std::make_unique<QTemporaryDir>();
        _network = orvet::makeNetworkAccess();
        newRun();
    }
    void cleanup()
    {
        endRun();
        _network.reset();
        _cache.reset();
    }

    void picturesGoThroughTheStore_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("rerouted");

        QTest::newRow("http") << "http://127.0.0.1:8984/logos/CONG.svg" << true;
        QTest::newRow("https with query") << "https://portail.example/logo?id=3&t=a%20b" << true;
        QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1/x.svg" << true;
        QTest::newRow("packaged asset") << "qrc:/qt/qml/Orvet/assets/mascotte.png" << false;
        QTest::newRow("local file") << "file:///tmp/logo.svg" << false;
        QTest::newRow("image provider") << "image://other/x" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    }

    void picturesGoThroughTheStore()
    {
        QFETCH(QString, url);
        QFETCH(bool, rerouted);
        QCOMPARE(orvet::isRemotePicture(QUrl(url)), rerouted);
    }

    // Only pictures are rerouted: an address held by a url property that is
    // not a picture's source (a link to open) stays as written.
    void linksAreLeftAlone()
    {
        std::unique_ptr<QObject> object(create(
            "import QtQuick\nItem {\n"
            "    property string text: \"https://portail.example/doc?id=3\"\n"
            "    property url literal: \"https://portail.example/doc?id=3\"\n"
            "    property url bound: text\n"
            "    property url assigned\n"
            "    property url resolved\n"
            "    Component.onCompleted: { assigned = text; resolved = Qt.resolvedUrl(text) }\n"
            "}\n"));
        QVERIFY(object);
        const QUrl link(QStringLiteral("https://portail.example/doc?id=3"));
        QCOMPARE(object->property("literal").toUrl(), link);
        QCOMPARE(object->property("bound").toUrl(), link);
        QCOMPARE(object->property("assigned").toUrl(), link);
        QCOMPARE(object->property("resolved").toUrl(), link);
    }

    // The address inside "image://logo/…" reaches the server as the
    // referential wrote it.
    void addressesReachTheServerAsWritten_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("path") << "/logos/CONG.svg";
        QTest::newRow("query") << "/logo?id=3&t=a%20b";
        QTest::newRow("encoded accent") << "/logos/Cong%C3%A9s.svg";
        QTest::newRow("encoded slash") << "/logos/a%2Fb.svg";
    }

    void addressesReachTheServerAsWritten()
    {
        QFETCH(QString, target);
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        std::unique_ptr<QObject> image(create(imageQml(server.root() + target, 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Ready */, 5000);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(QString::fromUtf8(server.requests().first().target), target);
    }

    // Built again, a view shows its logo from the folder: no new request,
    // even when the server is gone, and at any size.
    void picturesAreFetchedOnceForTheRun()
    {
        auto server = std::make_unique<LoopbackServer>([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QString url = server->root() + QStringLiteral("/logos/CONG.svg");

        std::unique_ptr<QObject> first(create(imageQml(url, 50, true)));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
        // Drawn within the size asked, its shape kept (the views' PreserveAspectFit).
        QCOMPARE(first->property("implicitWidth").toInt(), 50);
        QCOMPARE(first->property("implicitHeight").toInt(), 25);
        QCOMPARE(server->requests().size(), 1);
        first.reset();
        server.reset();

        // cache: false leaves Qt's own pixmap cache out: only the folder answers.
        for (const int size : {50, 20}) {
            std::unique_ptr<QObject> again(create(imageQml(url, size, false)));
            QTRY_COMPARE_WITH_TIMEOUT(again->property("status").toInt(), 1 /* Ready */, 5000);
            QCOMPARE(again->property("implicitWidth").toInt(), size);
        }
    }

    // A failure is not kept: the next view asks the server again.
    void failuresAreNotKept()
    {
        int status = 404;
        LoopbackServer server([&status](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(
                status, status == 200 ? kSvg : QByteArray("absent"), "image/svg+xml")};
        });
        const QString url = server.root() + QStringLiteral("/logos/FORM.svg");

        std::unique_ptr<QObject> missing(create(imageQml(url, 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(missing->property("status").toInt(), 3 /* Error */, 5000);

        status = 200;
        std::unique_ptr<QObject> found(create(imageQml(url, 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(found->property("status").toInt(), 1 /* Ready */, 5000);
        QCOMPARE(server.requests().size(), 2);
    }

    // Not a picture: the view gets an error, as with a direct load.
    void unreadableBytesAreAnError()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{
                LoopbackServer::response(200, "pas une image", "text/plain")};
        });
        std::unique_ptr<QObject> image(
            create(imageQml(server.root() + QStringLiteral("/logos/BAD.svg"), 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3 /* Error */, 5000);
        // Not kept either.
        QVERIFY(QDir(_cache->path()).isEmpty(QDir::Files));
    }

    // Past the cap, the transfer is stopped and the view gets an error.
    void aPictureTooLargeIsAnError()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            QByteArray body = kSvg;
            body.append(1024 * 1024, ' ');
            return LoopbackServer::Reply{LoopbackServer::response(200, body, "image/svg+xml")};
        });
        std::unique_ptr<QObject> image(
            create(imageQml(server.root() + QStringLiteral("/logos/HUGE.svg"), 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3 /* Error */, 5000);
        QVERIFY(QDir(_cache->path()).isEmpty(QDir::Files));
    }

    // Only what the views fetch goes through the cache: any other address
    // given to it is refused, even a file that is there.
    void otherAddressesAreRefused()
    {
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("logo.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kSvg);
        file.close();
        std::unique_ptr<QObject> image(
            create(imageQml(QUrl::fromLocalFile(path).toString(), 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3 /* Error */, 5000);
    }

    // Started again, the program asks the server once more; without an
    // answer (no network) it shows the logos as last fetched.
    void aNewRunAsksAgainOrShowsTheKeptLogo_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("server there") << true;
        QTest::newRow("server gone") << false;
    }

    void aNewRunAsksAgainOrShowsTheKeptLogo()
    {
        QFETCH(bool, online);
        auto server = std::make_unique<LoopbackServer>([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QString url = server->root() + QStringLiteral("/logos/CONG.svg");
        std::unique_ptr<QObject> first(create(imageQml(url, 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
        first.reset();
        endRun();
        if (!online)
            server.reset();

        newRun();
        for (int view = 0; view < 2; ++view) {
            std::unique_ptr<QObject> again(create(imageQml(url, 50, false)));
            QTRY_COMPARE_WITH_TIMEOUT(again->property("status").toInt(), 1 /* Ready */, 5000);
            QCOMPARE(again->property("implicitWidth").toInt(), 50);
        }
        if (online)
            QCOMPARE(server->requests().size(), 2); // once a run
    }

    // The folder is bounded: past 20 MiB the files written longest ago go,
    // and the logo just fetched stays.
    void theFolderIsBounded()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            QByteArray body = kSvg;
            body.append(1000 * 1024, ' ');
            return LoopbackServer::Reply{LoopbackServer::response(200, body, "image/svg+xml")};
        });
        for (int i = 0; i < 24; ++i) {
            std::unique_ptr<QObject> logo(create(
                imageQml(server.root() + QStringLiteral("/logos/%1.svg").arg(i), 50, false)));
            QTRY_COMPARE_WITH_TIMEOUT(logo->property("status").toInt(), 1 /* Ready */, 5000);
        }
        qint64 total = 0;
        const QFileInfoList files = QDir(_cache->path()).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files)
            total += file.size();
        QVERIFY2(total <= 20 * 1024 * 1024, QByteArray::number(total));
        QVERIFY2(files.size() >= 19, QByteArray::number(files.size()));

        // The last one is still shown without a request.
        const qsizetype requests = server.requests().size();
        std::unique_ptr<QObject> last(
            create(imageQml(server.root() + QStringLiteral("/logos/23.svg"), 50, false)));
        QTRY_COMPARE_WITH_TIMEOUT(last->property("status").toInt(), 1 /* Ready */, 5000);
        QCOMPARE(server.requests().size(), requests);
    }

    // A logo once shown comes back at once, in the first frame of a view
    // built again in the same window, while Qt Quick's picture cache holds
    // it; in a new window, or once that cache has let it go, it comes back
    // from the folder, without a request.
    void shownPicturesComeBack_data()
    {
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("same window") << false;
        QTest::newRow("new window") << true;
    }

    void shownPicturesComeBack()
    {
        QFETCH(bool, newWindow);
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QByteArray logo =
            imageQml(server.root() + QStringLiteral("/logos/PAIE.svg"), 50, true)
                .replace("Image {", "Image { fillMode: Image.PreserveAspectFit;");
        auto window = std::make_unique<QQuickWindow>();
        window->resize(200, 200);
        std::unique_ptr<QObject> first(createIn(window.get(), logo));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
        first.reset();
        if (newWindow) {
            window = std::make_unique<QQuickWindow>();
            window->resize(200, 200);
        }

        std::unique_ptr<QObject> again(createIn(window.get(), logo));
        if (!newWindow)
            QCOMPARE(again->property("status").toInt(), 1 /* Ready, not Loading */);
        QTRY_COMPARE_WITH_TIMEOUT(again->property("status").toInt(), 1 /* Ready */, 5000);
        again.reset();

        flushQtPictureCache(window.get());
        std::unique_ptr<QObject> later(createIn(window.get(), logo));
        QTRY_COMPARE_WITH_TIMEOUT(later->property("status").toInt(), 1 /* Ready */, 5000);
        QCOMPARE(server.requests().size(), 1);
    }

private:
    // Decodes and drops 12 MB: more than Qt Quick keeps of unused pictures.
    void flushQtPictureCache(QQuickWindow *window)
    {
        QTemporaryDir pictures;
        const QString large = pictures.filePath(QStringLiteral("large.png"));
        QImage(1800, 1800, QImage::Format_ARGB32).save(large);
        std::unique_ptr<QObject> big(createIn(window, "import QtQuick\nImage { source: \"" +
                                                          QUrl::fromLocalFile(large).toEncoded() +
                                                          "\" }\n"));
        QCOMPARE(big->property("status").toInt(), 1 /* Ready */);
    }

    // Built as a view builds its items: in the window, then completed.
    QObject *createIn(QQuickWindow *window, const QByteArray &qml)
    {
        QQmlComponent component(_engine.get());
        component.setData(qml, QUrl());
        QObject *object = component.beginCreate(_engine->rootContext());
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(window->contentItem());
        component.completeCreate();
        if (!object)
            qWarning() << component.errors();
        return object;
    }

    QObject *create(const QByteArray &qml)
    {
        QQmlComponent component(_engine.get());
        component.setData(qml, QUrl());
        QObject *object = component.create();
        if (!object)
            qWarning() << component.errors();
        return object;
    }

    // A new engine over the same folder: the program started again.
    void newRun()
    {
        _engine = std::make_unique<QQmlEngine>();
        orvet::LogoImageProvider::install(_engine.get(), *_network, _cache->path());
    }
    void endRun()
    {
        _engine.reset();
        // The engine's image reader thread goes by a deferred deletion.
        orvet::endWorkerThreads();
    }

    std::unique_ptr<QTemporaryDir> _cache;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<QQmlEngine> _engine;
};

// As the application does, before its main: see keepRegularExpressionsOffTheJit.
static void keepRegularExpressionsOffTheJit()
{
    orvet::keepRegularExpressionsOffTheJit();
}
Q_CONSTRUCTOR_FUNCTION(keepRegularExpressionsOffTheJit)
QTEST_MAIN(TestLogoImages)
#include "tst_logo_images.moc"
