#include "core/thread_end.h"
#include "guides/cached_network.h"
#include "loopback_server.h"

#include <QImage>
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

// The logo of a guide as the views load it.
QByteArray imageQml(const QString &url, int size, bool cache)
{
    return QStringLiteral("import QtQuick\nImage { asynchronous: true; sourceSize.width: %2; "
                          "sourceSize.height: %2; cache: %3; source: \"%1\" }\n")
        .arg(url)
        .arg(size)
        .arg(cache ? "true" : "false")
        .toUtf8();
}
} // namespace

class TestCachedNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _cache = std::make_unique<QTemporaryDir>();
        _engine = std::make_unique<QQmlEngine>();
        orvet::CachedNetworkFactory::install(_engine.get(), _cache->path());
    }
    void cleanup()
    {
        _engine.reset();
        // The engine's image reader thread goes by a deferred deletion.
        orvet::endWorkerThreads();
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

    // Built again, a view shows its logo from memory: no new request, even
    // when the server is gone, and at any size.
    void picturesStayInMemoryForTheRun()
    {
        auto server = std::make_unique<LoopbackServer>([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QString url = server->root() + QStringLiteral("/logos/CONG.svg");

        std::unique_ptr<QObject> first(create(imageQml(url, 50, true)));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
        QCOMPARE(first->property("implicitWidth").toInt(), 50);
        QCOMPARE(first->property("implicitHeight").toInt(), 50); // drawn at the size asked
        QCOMPARE(server->requests().size(), 1);
        first.reset();
        server.reset();

        // cache: false leaves Qt's own pixmap cache out: only the store answers.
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
    }

    // The pictures held for views built again are bounded: past a few
    // megabytes the least recently shown are let go, and a window freed
    // takes its own with it without stopping a new window from holding them.
    void heldPicturesAreBounded()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        QQuickWindow window;
        window.resize(200, 200);
        const qsizetype before = window.contentItem()->childItems().size();
        // 600 by 300 pixels, 700 kB each decoded.
        for (int i = 0; i < 12; ++i) {
            std::unique_ptr<QObject> logo(
                createIn(&window, imageQml(server.root() + QStringLiteral("/logos/%1.svg").arg(i),
                                           600, true)));
            QTRY_COMPARE_WITH_TIMEOUT(logo->property("status").toInt(), 1 /* Ready */, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(window.contentItem()->childItems().size() > before + 1, 5000);
        }
        QTest::qWait(600); // the last look at the window
        const qsizetype held = window.contentItem()->childItems().size() - before;
        QVERIFY2(held >= 1 && held <= 6, QByteArray::number(held));
    }

    // A picture once shown comes back at once in a view built again, in its
    // first frame, even after Qt Quick's own cache was emptied by a large
    // picture going out of use.
    void shownPicturesComeBackAtOnce()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QByteArray logo =
            imageQml(server.root() + QStringLiteral("/logos/PAIE.svg"), 50, true)
                .replace("Image {", "Image { fillMode: Image.PreserveAspectFit;");
        QQuickWindow window;
        window.resize(200, 200);
        const qsizetype before = window.contentItem()->childItems().size();

        std::unique_ptr<QObject> first(createIn(&window, logo));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
        // The picture is held by the window (one hidden Image more).
        QTRY_COMPARE_WITH_TIMEOUT(window.contentItem()->childItems().size(), before + 2, 5000);
        first.reset();

        // 12 MB decoded and dropped: more than Qt Quick keeps of unused pictures.
        QTemporaryDir pictures;
        const QString large = pictures.filePath(QStringLiteral("large.png"));
        QImage(1800, 1800, QImage::Format_ARGB32).save(large);
        std::unique_ptr<QObject> big(createIn(&window, "import QtQuick\nImage { source: \"" +
                                                           QUrl::fromLocalFile(large).toEncoded() +
                                                           "\" }\n"));
        QCOMPARE(big->property("status").toInt(), 1 /* Ready */);
        big.reset();

        std::unique_ptr<QObject> again(createIn(&window, logo));
        QCOMPARE(again->property("status").toInt(), 1 /* Ready, not Loading */);
    }

    // The same in a window opened after the first one was freed.
    void shownPicturesComeBackAtOnceInANewWindow()
    {
        LoopbackServer server([](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, kSvg, "image/svg+xml")};
        });
        const QByteArray logo =
            imageQml(server.root() + QStringLiteral("/logos/RH.svg"), 50, true)
                .replace("Image {", "Image { fillMode: Image.PreserveAspectFit;");
        for (int round = 0; round < 2; ++round) {
            // Freed and made again: often at the same address.
            auto window = std::make_unique<QQuickWindow>();
            window->resize(200, 200);
            std::unique_ptr<QObject> first(createIn(window.get(), logo));
            QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1 /* Ready */, 5000);
            const qsizetype shown = window->contentItem()->childItems().size();
            QTRY_COMPARE_WITH_TIMEOUT(window->contentItem()->childItems().size(), shown + 1, 5000);
            first.reset();
            flushQtPictureCache(window.get());
            std::unique_ptr<QObject> again(createIn(window.get(), logo));
            QCOMPARE(again->property("status").toInt(), 1 /* Ready, not Loading */);
            again.reset();
            window.reset();
        }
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

    std::unique_ptr<QTemporaryDir> _cache;
    std::unique_ptr<QQmlEngine> _engine;
};

// As the application does, before its main: see keepRegularExpressionsOffTheJit.
static void keepRegularExpressionsOffTheJit()
{
    orvet::keepRegularExpressionsOffTheJit();
}
Q_CONSTRUCTOR_FUNCTION(keepRegularExpressionsOffTheJit)
QTEST_MAIN(TestCachedNetwork)
#include "tst_cached_network.moc"
