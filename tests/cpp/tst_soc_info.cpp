/*
 * Checks the guides' referential from the portal's bytes to what QML shows. The colour and model
 * tests work on text alone, while the service tests send real HTTP requests to a server on the
 * loopback interface. SocInfoApi turns an answer into an optional model, and SocInfoController
 * keeps the latest one, signals changes and answers the views' lookups. A failed fetch gives no
 * model and clears the one held. Controllers that go through the shared registry are removed after
 * each test, since the registry outlives them.
 */
#include "build_settings.h"
#include "core/controller_registry.h"
#include "core/network.h"
#include "guides/color_utils.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "guides/soc_model.h"
#include "support/loopback_server.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

using orvet::HexColor;
using Json = nlohmann::ordered_json;
using orvet::ModelError;
using orvet::SocCategory;
using orvet::SocInfoApi;
using orvet::SocInfoController;
using orvet::SocModel;
using orvet::SocModelObject;

namespace {

// Three guides, deliberately not in alphabetical order.
const QByteArray referential =
    R"({"TELE":{"lib":"T&eacute;l&eacute;travail","logo":"http://portal/logos/TELE.svg","color":"#1E88E5"},)"
    R"("ASS":{"lib":"Assurances","logo":"http://portal/logos/ASS.svg","color":"#43A047"},)"
    R"("PAIE":{"lib":"Paie","logo":"http://portal/logos/PAIE.svg","color":"#F4511E"}})";

// JSON written with ' for " (moc does not read raw strings inside a class).
QByteArray j(const char *text)
{
    // Replaces every apostrophe, so a text written this way cannot contain one of its own.
    return QByteArray(text).replace('\'', '"');
}

// Gives the same bytes as j; the parsing itself is left to SocModel::fromJson.
QByteArray parsed(const char *text)
{
    return j(text);
}

// A portal that answers every request with `status` and `body`.
LoopbackServer::Handler serving(int status, QByteArray body,
                                QByteArray contentType = "application/json; charset=utf-8")
{
    // Captures by value, so the status, body and type stay valid as long as the server holds the
    // handler, even when the caller passed temporaries.
    return [=](const LoopbackServer::Request &) {
        return LoopbackServer::Reply{LoopbackServer::response(status, body, contentType)};
    };
}

// A fetch through a controller whose service talks to `server`.
struct Fixture
{
    // The order of the members matters: the service needs the address of a running server, and the
    // controller needs the service. They are built in the order declared below and destroyed in
    // reverse, so neither is left pointing at something already gone.
    explicit Fixture(LoopbackServer::Handler handler)
        : server(std::move(handler)), api(QUrl(server.root())), controller(&api)
    {
    }
    // Runs an event loop until the coroutine is done, so the outcome can be checked on the next
    // line.
    void fetch() { QCoro::waitFor(controller.fetchSocInfo()); }

    LoopbackServer server;
    SocInfoApi api;
    SocInfoController controller;
};

} // namespace

class TestSocInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this after every test function and every row. The registry is a single instance
    // that keeps the first controller put in it, so one left behind would be handed to the next
    // test in place of its own.
    void cleanup() { orvet::ControllerRegistry::instance().clear(); }

    // --- HexColor ---------------------------------------------------------

    void hexColor_data()
    {
        // The first # is dropped and the rest is read in base 16. When the original text, #
        // included, is 6 or 7 characters long, FF is put in front as the alpha; other lengths are
        // taken as they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("argb");
        QTest::newRow("# and six digits") << "#00ff00" << 0xFF00FF00u;
        QTest::newRow("six digits") << "ff0000" << 0xFFFF0000u;
        QTest::newRow("upper case") << "#1E88E5" << 0xFF1E88E5u;
        QTest::newRow("mixed case") << "#aBcDeF" << 0xFFABCDEFu;
        // Four characters with the #, so no alpha is added: the value is 0xFFF, whose top byte is
        // zero.
        QTest::newRow("three digits, transparent") << "#FFF" << 0x00000FFFu;
        QTest::newRow("own alpha with #") << "#801E88E5" << 0x801E88E5u;
        QTest::newRow("own alpha without #") << "801E88E5" << 0x801E88E5u;
        // Six characters counting the #, so FF goes in front of five digits: FF12345, which is
        // 0x0FF12345. The alpha becomes 0F, not FF.
        QTest::newRow("# counted in the length") << "#12345" << 0x0FF12345u;
        // The same digits without the # are only five characters, so nothing is added and the
        // alpha is 00.
        QTest::newRow("five digits") << "12345" << 0x00012345u;
        // Seven characters in all. Removing the # from the middle leaves 123456, and FF goes in
        // front.
        QTest::newRow("first # wherever it stands") << "12#3456" << 0xFF123456u;
        // Nine digits exceed 32 bits: 0x123456789 loses its leading 1 instead of being refused.
        QTest::newRow("low 32 bits kept") << "#123456789" << 0x23456789u;
    }

    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(quint32, argb);
        QCOMPARE(HexColor::fromHex(text).rgba(), argb);
    }

    void hexColorRefusesWhatIsNotHexadecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not digits") << "#GG0000";
        QTest::newRow("empty") << "";
        QTest::newRow("# alone") << "#";
        // One # is removed and the other remains, which is not a hexadecimal digit.
        QTest::newRow("only the first # goes") << "##123456";
        QTest::newRow("space") << "#12 456";
        // Common conversions such as strtoul accept a sign, and in base 16 the 0x prefix of the
        // next row too. The digits therefore have to be checked, not just converted.
        QTest::newRow("sign") << "-123456";
        QTest::newRow("C prefix") << "0x123456";
    }

    void hexColorRefusesWhatIsNotHexadecimal()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HexColor::fromHex(text));
    }

    // --- The model --------------------------------------------------------

    void keysKeepTheDocumentOrder()
    {
        // A container sorted by key would give ASS, PAIE, TELE. The views show the guides in the
        // order the portal sends them, so that order has to survive parsing.
        const SocModel model = SocModel::fromJson(referential);
        QCOMPARE(model.getKeys(), QStringList({"TELE", "ASS", "PAIE"}));
        const std::optional<SocCategory> tele = model.getCategory(QStringLiteral("TELE"));
        QVERIFY(tele);
        // The HTML entities are kept as received; the model does not decode them.
        QCOMPARE(tele->lib(), QStringLiteral("T&eacute;l&eacute;travail"));
        QCOMPARE(tele->logo(), QStringLiteral("http://portal/logos/TELE.svg"));
        QCOMPARE(tele->color(), QStringLiteral("#1E88E5"));
    }

    void lookupIsCaseSensitive()
    {
        const SocModel model = SocModel::fromJson(referential);
        QVERIFY(model.getCategory(QStringLiteral("ASS")));
        QVERIFY(!model.getCategory(QStringLiteral("ass")));
        QVERIFY(!model.getCategory(QStringLiteral("Ass")));
        // The trailing space is not trimmed: a key matches exactly or not at all.
        QVERIFY(!model.getCategory(QStringLiteral("ASS ")));
    }

    // Absent and null are treated alike, so callers of lib(), logo() and color() always get a
    // text. Values of another type are refused instead, as malformedDocumentsAreRefused shows.
    void absentOrNullMembersAreEmptyTexts_data()
    {
        QTest::addColumn<QByteArray>("guide");
        QTest::addColumn<QString>("lib");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("color");
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << ""
                                      << "";
        QTest::newRow("null lib") << j("{'lib':null,'logo':'l','color':'#000000'}") << ""
                                  << "l"
                                  << "#000000";
        QTest::newRow("all null") << j("{'lib':null,'logo':null,'color':null}") << ""
                                  << ""
                                  << "";
        // Members that are not known are skipped whatever their type, here a number and a nested
        // object, and the missing logo still comes out empty.
        QTest::newRow("further members ignored")
            << j("{'ordre':3,'lib':'Paie','extra':{'a':[1]},'color':'#F4511E'}") << "Paie"
            << ""
            << "#F4511E";
    }

    void absentOrNullMembersAreEmptyTexts()
    {
        QFETCH(QByteArray, guide);
        QFETCH(QString, lib);
        QFETCH(QString, logo);
        QFETCH(QString, color);
        // Wraps the guide in a document with the single key G, so a row needs to hold only the
        // part that varies.
        const SocModel model = SocModel::fromJson("{\"G\":" + guide + "}");
        const std::optional<SocCategory> category = model.getCategory(QStringLiteral("G"));
        QVERIFY(category);
        QCOMPARE(category->lib(), lib);
        QCOMPARE(category->logo(), logo);
        QCOMPARE(category->color(), color);
    }

    // The text forms are compared in full, so separators and empty values are fixed too: the
    // second guide has only a colour and prints nothing after "lib: " and "logo: ".
    void textForms()
    {
        const SocCategory category(QStringLiteral("Paie"), QStringLiteral("http://p/PAIE.svg"),
                                   QStringLiteral("#F4511E"));
        QCOMPARE(category.toString(),
                 QStringLiteral("SocCategory(lib: Paie, logo: http://p/PAIE.svg, color: #F4511E)"));
        const SocModel model = SocModel::fromJson(
            parsed("{'PAIE':{'lib':'Paie','logo':'l1','color':'#1'},'ASS':{'color':'#2'}}"));
        QCOMPARE(model.toString(),
                 QStringLiteral("SocModel(categories: {PAIE: SocCategory(lib: Paie, logo: l1, "
                                "color: #1), ASS: SocCategory(lib: , logo: , color: #2)})"));
        QCOMPARE(SocModel().toString(), QStringLiteral("SocModel(categories: {})"));
    }

    void toJsonAndBack()
    {
        // Members out of order and extra ones: toJson writes lib, logo, color.
        const SocModel model = SocModel::fromJson(
            parsed("{'Z':{'color':'#3','extra':1,'lib':'Zèbre'},'A':{'logo':null},'m':{}}"));
        // Without arguments dump writes no spaces or line breaks, which is why the expected text
        // is on one compact line. The comparison also covers the order of the guides, Z, A, m,
        // which sorting would change.
        const std::string json = model.toJson().dump();
        QCOMPARE(QByteArray::fromStdString(json), j("{'Z':{'lib':'Zèbre','logo':'','color':'#3'},"
                                                    "'A':{'lib':'','logo':'','color':''},"
                                                    "'m':{'lib':'','logo':'','color':''}}"));
        // The view does not own its bytes, so json has to stay alive while they are parsed.
        const SocModel back = SocModel::fromJson(QByteArrayView(json));
        QCOMPARE(back.getKeys(), QStringList({"Z", "A", "m"}));
        // Null and absent members became empty texts on the first reading and the extra one was
        // dropped, so nothing is lost on the way out and back.
        QVERIFY(back == model);
    }

    void malformedDocumentsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("number colour") << j("{'A':{'lib':'a','color':123456}}");
        // The first guide is well formed, but one bad entry refuses the whole document; there is
        // no partial model.
        QTest::newRow("text instead of object") << j("{'A':{'lib':'a'},'B':'Paie'}");
        QTest::newRow("array at the top") << j("[{'lib':'a'}]");
        QTest::newRow("boolean lib") << j("{'A':{'lib':true}}");
        QTest::newRow("object logo") << j("{'A':{'logo':{'href':'x'}}}");
        QTest::newRow("array colour") << j("{'A':{'color':['#000000']}}");
        // A null member gives an empty text, but a null in place of a guide is an error.
        QTest::newRow("null guide") << j("{'A':null}");
        QTest::newRow("text at the top") << j("'A'");
    }

    // Tests each document twice: given straight to the parser, which throws, and sent through the
    // service, where the same error must show up as a missing model and not as an exception.
    void malformedDocumentsAreRefused()
    {
        QFETCH(QByteArray, document);
        QVERIFY_THROWS_EXCEPTION(ModelError, SocModel::fromJson(document));

        // Through the service, an unusable referential clears the one held.
        QByteArray body = referential;
        // Holds body by reference, so the assignment below changes what the next request receives.
        // The variable is declared before the fixture and therefore outlives the server that reads
        // it.
        Fixture f([&body](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, body)};
        });
        f.fetch();
        QVERIFY(f.controller.socInfo());
        body = document;
        // Attached after the first fetch, so the single change counted at the end is the clearing.
        QSignalSpy changed(&f.controller, &SocInfoController::socInfoChanged);
        QVERIFY(changed.isValid());
        f.fetch();
        QVERIFY(!f.controller.socInfo());
        QCOMPARE(f.controller.socInfoObject(), nullptr);
        QCOMPARE(changed.count(), 1);
    }

    // --- The service ------------------------------------------------------

    void sendsAPlainGet_data()
    {
        // The service can be built with or without a network access handed to it, and both must
        // send the same request.
        QTest::addColumn<bool>("handedNetwork");
        QTest::newRow("a network access of its own") << false;
        QTest::newRow("the program's network access") << true;
    }

    void sendsAPlainGet()
    {
        QFETCH(bool, handedNetwork);
        LoopbackServer server(serving(200, referential));
        const std::unique_ptr<QNetworkAccessManager> network = orvet::makeNetworkAccess();
        // This signal fires for replies that went through this access. It tells the two
        // constructions apart: 1 when the service used the one it was handed, 0 when it used its
        // own.
        QSignalSpy finished(network.get(), &QNetworkAccessManager::finished);
        const auto api = handedNetwork ? std::make_unique<SocInfoApi>(*network, QUrl(server.root()))
                                       : std::make_unique<SocInfoApi>(QUrl(server.root()));
        QVERIFY(QCoro::waitFor(api->fetchSocInfo()));
        // Through the network access it was handed, when it was handed one.
        QCOMPARE(finished.count(), handedNetwork ? 1 : 0);

        // One fetch is one request, with no retry or preliminary exchange.
        QCOMPARE(server.requests().size(), 1);
        const LoopbackServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/passeuragents/referentiel_socles.php"));
        // No credentials and nothing of ours: only what Qt always sends.
        const QList<QByteArray> qtOwn = {"host", "connection", "accept-encoding", "accept-language",
                                         "user-agent"};
        // An authorization or cookie header, or a custom one, is not in the list and fails the
        // test, with its name as the message.
        for (const QByteArray &name : request.headerNames)
            QVERIFY2(qtOwn.contains(name), name.constData());
    }

    void defaultRootIsThePortal()
    {
        // Only the path is compared here, because the host depends on the build setting checked on
        // the next line.
        QCOMPARE(SocInfoApi(SocInfoApi::defaultRoot()).requestUrl().path(),
                 QStringLiteral("/passeuragents/referentiel_socles.php"));
        QCOMPARE(SocInfoApi::defaultRoot(), QUrl(QString::fromUtf8(orvet::build::portalBaseUrl)));
    }

    void bodyIsReadInItsCharset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        // The byte E9 is é in Latin-1 but cannot stand alone before an s in UTF-8. Reading this
        // body as UTF-8 would therefore spoil the text or refuse it.
        QTest::newRow("Latin-1 without charset")
            << QByteArray("{\"CONG\":{\"lib\":\"Cong\xe9s\"}}") << QByteArray("application/json");
        QTest::newRow("no content type")
            << QByteArray("{\"CONG\":{\"lib\":\"Cong\xe9s\"}}") << QByteArray();
        QTest::newRow("unknown charset, read as Latin-1")
            << QByteArray("{\"CONG\":{\"lib\":\"Cong\xe9s\"}}")
            << QByteArray("application/json; charset=x-unheard-of");
        // The same letter as the two bytes C3 A9. Read as Latin-1 they would give two characters,
        // so a declared charset must be honoured.
        QTest::newRow("declared UTF-8") << QByteArray("{\"CONG\":{\"lib\":\"Cong\xc3\xa9s\"}}")
                                        << QByteArray("application/json; charset=UTF-8");
    }

    void bodyIsReadInItsCharset()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        LoopbackServer server(serving(200, body, contentType));
        // The service is a temporary, but it lives until the end of the full expression and so
        // through the whole wait.
        const std::optional<SocModel> model =
            QCoro::waitFor(SocInfoApi(QUrl(server.root())).fetchSocInfo());
        QVERIFY(model);
        QCOMPARE(model->getCategory(QStringLiteral("CONG"))->lib(), QStringLiteral("Congés"));
    }

    // The two error statuses come with a perfectly valid body, so it is the status that must
    // refuse them. With 200 it is the body that must.
    void failuresGiveNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << referential;
        QTest::newRow("500") << 500 << referential;
        QTest::newRow("200, not JSON") << 200 << QByteArray("<html>Maintenance</html>");
        // Forty bytes end inside the label of the first guide, in the middle of a string.
        QTest::newRow("200, truncated JSON") << 200 << referential.left(40);
        QTest::newRow("200, empty body") << 200 << QByteArray();
    }

    void failuresGiveNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackServer server(serving(status, body));
        // The failure arrives as an empty optional. An exception leaving the fetch would fail the
        // test.
        QVERIFY(!QCoro::waitFor(SocInfoApi(QUrl(server.root())).fetchSocInfo()));
    }

    // Bounded like every request to our servers: the program starts without
    // the guides rather than wait on them or fill its memory with them.
    void boundedFetchesGiveNothing_data()
    {
        // The bytes are a whole raw answer, status line and headers included, so that the rows can
        // announce a length or leave it out.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent server") << QByteArray() << true;
        // 5242880 is 5 × 1024 × 1024, above the cap, and only one byte of the body is sent.
        QTest::newRow("5 MB announced")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 5242880\r\n\r\n{")
            << false;
        // With no length announced, the size shows only while the body arrives. Spaces after the
        // JSON keep it valid, so nothing but the size can refuse it: the total is the cap plus the
        // length of the referential.
        QTest::newRow("over 4 MB without a length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\n\r\n") +
                   referential + QByteArray(SocInfoApi::kMaxAnswerBytes, ' ')
            << false;
    }

    void boundedFetchesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, silent);
        LoopbackServer server([&](const auto &) {
            LoopbackServer::Reply reply{bytes};
            reply.silent = silent;
            return reply;
        });
        using std::chrono::milliseconds;
        // Short deadlines let the silent row end quickly instead of holding up the whole run for
        // the usual ones.
        const SocInfoApi api(QUrl(server.root()),
                             orvet::http_transfer::Deadlines{milliseconds(200), milliseconds(200),
                                                             milliseconds(1000)});
        QVERIFY(!QCoro::waitFor(api.fetchSocInfo()));
        // A fetch that was given up is not tried again.
        QCOMPARE(server.requests().size(), 1);
    }

    void aReferentialJustUnderTheCapIsRead()
    {
        // The padding fills what the referential leaves, so the body is exactly kMaxAnswerBytes
        // long. A body of that size must still be read, which fixes the side of the limit it falls
        // on.
        LoopbackServer server(serving(
            200, referential + QByteArray(SocInfoApi::kMaxAnswerBytes - referential.size(), ' ')));
        QVERIFY(QCoro::waitFor(SocInfoApi(QUrl(server.root())).fetchSocInfo()));
    }

    void noServerGivesNothing()
    {
        quint16 port = 0;
        {
            // Lives only to obtain a port number. It is gone at the end of the block, so the fetch
            // below meets a port where nobody listens any more.
            LoopbackServer closed;
            port = closed.port();
        }
        const SocInfoApi api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        QVERIFY(!QCoro::waitFor(api.fetchSocInfo()));
    }

    // --- The controller ---------------------------------------------------

    void emptyObjectIsAValidReferential()
    {
        Fixture f(serving(200, "{}"));
        QVERIFY(f.controller.needsRefetch());
        f.fetch();
        QVERIFY(f.controller.socInfo());
        QVERIFY(f.controller.socInfo()->getKeys().isEmpty());
        QVERIFY(f.controller.keys().isEmpty());
        // A model is held, yet it has no guides, so a new fetch is still wanted. needsRefetch
        // therefore looks at the content and not just at whether a model exists.
        QVERIFY(f.controller.needsRefetch());
    }

    void eachSuccessStoresANewModel()
    {
        Fixture f(serving(200, referential));
        QSignalSpy changed(&f.controller, &SocInfoController::socInfoChanged);
        QVERIFY(changed.isValid());
        f.fetch();
        QCOMPARE(changed.count(), 1);
        // A QPointer becomes null when its object is destroyed, which the last line of this test
        // waits for.
        const QPointer<SocModelObject> first = f.controller.socInfoObject();
        QVERIFY(first);
        QVERIFY(!f.controller.needsRefetch());

        f.fetch(); // the same document again
        // The signal is sent even though the content is equal: a success always brings a new
        // object, and views must move to it.
        QCOMPARE(changed.count(), 2);
        QVERIFY(f.controller.socInfoObject() != first.data());
        // The old object is read here after it has been replaced, so it must not be deleted on the
        // spot. Its removal has to wait for a later turn of the event loop, as the line below
        // allows.
        QCOMPARE(f.controller.socInfoObject()->model(), first->model());
        QTRY_VERIFY(first.isNull()); // the old one is let go
    }

    void failedFetchClearsAnEarlierModel_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }

    void failedFetchClearsAnEarlierModel()
    {
        QFETCH(int, status);
        int answer = 200;
        // The body stays the valid referential whatever the status, so the clearing is caused by
        // the status alone. The reference to answer lets the test switch it between fetches.
        Fixture f([&answer](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(answer, referential)};
        });
        f.fetch();
        QVERIFY(f.controller.socInfo());

        answer = status;
        QSignalSpy changed(&f.controller, &SocInfoController::socInfoChanged);
        QVERIFY(changed.isValid());
        f.fetch();
        QVERIFY(!f.controller.socInfo());
        QVERIFY(f.controller.needsRefetch());
        // Going from a model to none is one change, and the fetch after it, which goes from none
        // to none, must leave the count at 1.
        QCOMPARE(changed.count(), 1);

        f.fetch(); // nothing to nothing: no one to tell
        QCOMPARE(changed.count(), 1);
    }

    void lookupsForViews()
    {
        Fixture f(serving(
            200, j("{'TELE':{'lib':'T&eacute;l&eacute;travail','logo':'http://p/TELE.svg',"
                   "'color':'#1E88E5'},'SANS':{'lib':'Sans couleur'},'BAD':{'color':'bleu'}}")));
        // Before anything is loaded, the lookups answer as for no guide.
        QCOMPARE(f.controller.keys(), QStringList());
        QVERIFY(!f.controller.hasCategory(QStringLiteral("TELE")));
        // This grey is the answer for every colour that cannot be given, here because nothing is
        // loaded yet.
        QCOMPARE(f.controller.colorOf(QStringLiteral("TELE")), QColor(0x9E9E9E));
        QCOMPARE(f.controller.label(QStringLiteral("TELE")), QString());

        f.fetch();
        QCOMPARE(f.controller.keys(), QStringList({"TELE", "SANS", "BAD"}));
        QVERIFY(f.controller.hasCategory(QStringLiteral("TELE")));
        QVERIFY(!f.controller.hasCategory(QStringLiteral("tele")));
        QCOMPARE(f.controller.label(QStringLiteral("TELE")),
                 QStringLiteral("T&eacute;l&eacute;travail"));
        QCOMPARE(f.controller.logo(QStringLiteral("TELE")), QStringLiteral("http://p/TELE.svg"));
        // The six digits of #1E88E5 gain the alpha FF, as in the HexColor table.
        QCOMPARE(f.controller.colorOf(QStringLiteral("TELE")).rgba(), 0xFF1E88E5u);
        // What cannot be painted as given is painted grey, never an error.
        QCOMPARE(f.controller.colorOf(QStringLiteral("SANS")), QColor(0x9E9E9E));
        // "bleu" is stored as the colour text without complaint and is refused only when it is
        // turned into a colour. colorOf must absorb that error, since a view has no way to handle
        // it.
        QCOMPARE(f.controller.colorOf(QStringLiteral("BAD")), QColor(0x9E9E9E));
        QCOMPARE(f.controller.colorOf(QStringLiteral("NONE")), QColor(0x9E9E9E));
        QCOMPARE(f.controller.label(QStringLiteral("NONE")), QString());
    }

    // Nothing here asks for a fetch: putting the controller into the registry has to start it. The
    // spy can be attached afterwards because the answer arrives only once the event loop runs.
    void registrationStartsTheFirstFetch()
    {
        LoopbackServer server(serving(200, referential));
        SocInfoApi api{QUrl(server.root())};
        auto &registry = orvet::ControllerRegistry::instance();
        SocInfoController *controller = registry.put(std::make_unique<SocInfoController>(&api));
        QSignalSpy changed(controller, &SocInfoController::socInfoChanged);
        QVERIFY(changed.isValid());
        QVERIFY(changed.wait());
        QCOMPARE(controller->keys(), QStringList({"TELE", "ASS", "PAIE"}));
        QCOMPARE(server.requests().size(), 1);
        // Registering again keeps the first and fetches nothing more.
        QCOMPARE(registry.put(std::make_unique<SocInfoController>(&api)), controller);
        // Gives an unwanted second request the time to reach the server; counting at once would
        // miss it.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 1);
    }

    // Follows one QML object through three answers: the full referential, a shorter one and an
    // unusable one. The object is not created again, so its values change only if the controller's
    // signal makes the bindings run anew.
    void qmlBindingsFollowEachFetch()
    {
        QByteArray body = referential;
        LoopbackServer server([&body](const LoopbackServer::Request &) {
            return LoopbackServer::Reply{LoopbackServer::response(200, body)};
        });
        SocInfoApi api{QUrl(server.root())};
        auto &registry = orvet::ControllerRegistry::instance();
        SocInfoController *controller = registry.put(std::make_unique<SocInfoController>(&api));
        // Waits for the fetch started by the registration, so the component is created with a
        // model present.
        QTRY_VERIFY(controller->socInfo());

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // Each binding tests socInfo before calling into it, because it is null while no model is
        // held. Reading that property is also what ties the binding to its change signal.
        component.setData("import QtQml\n"
                          "import Orvet\n"
                          "QtObject {\n"
                          "    property var keys: SocInfoController.socInfo ? "
                          "SocInfoController.socInfo.keys() : []\n"
                          "    property var badge: SocInfoController.socInfo ? "
                          "SocInfoController.socInfo.colorOf('ASS') : '#9E9E9E'\n"
                          "    property string label: SocInfoController.socInfo ? "
                          "SocInfoController.socInfo.label('PAIE') : ''\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("keys").toStringList(), QStringList({"TELE", "ASS", "PAIE"}));
        // The colour of ASS in the referential, #43A047, with the alpha added.
        QCOMPARE(view->property("badge").value<QColor>().rgba(), 0xFF43A047u);
        QCOMPARE(view->property("label").toString(), QStringLiteral("Paie"));

        // ASS is absent from this document, so the badge must fall back to the grey while the
        // label takes the new text.
        body = j("{'PAIE':{'lib':'Paie et salaires','color':'#000001'}}");
        QCoro::waitFor(controller->fetchSocInfo());
        QCOMPARE(view->property("keys").toStringList(), QStringList({"PAIE"}));
        QCOMPARE(view->property("badge").value<QColor>(), QColor(0x9E9E9E));
        QCOMPARE(view->property("label").toString(), QStringLiteral("Paie et salaires"));

        body = "not JSON";
        QCoro::waitFor(controller->fetchSocInfo());
        // The model was cleared, so the binding takes its other branch and gives an empty list.
        QCOMPARE(view->property("keys").toStringList(), QStringList());
    }

    void theLastFetchToCompleteDecides()
    {
        // The first request is answered late with a failure, the second at
        // once with the referential: the failure, completing last, wins.
        LoopbackServer server([](const LoopbackServer::Request &) {
            // Static because the handler must remember across requests which one came first. The
            // test has no table and so runs once, which lets the count start from zero.
            static int count = 0;
            // Only the first request gets the delayed 500; the later one is answered straight
            // away.
            if (count++ == 0)
                return LoopbackServer::Reply{LoopbackServer::response(500, ""), 300};
            return LoopbackServer::Reply{LoopbackServer::response(200, referential)};
        });
        SocInfoApi api{QUrl(server.root())};
        SocInfoController controller(&api);
        controller.startFetchSocInfo();
        // The first request must have reached the server before the second is sent, otherwise the
        // two could swap answers.
        QTRY_COMPARE(server.requests().size(), 1);
        controller.startFetchSocInfo();
        // The second fetch completes first and its model appears. The next line then waits for the
        // late failure to remove it, so both states must be seen in this order.
        QTRY_VERIFY(controller.socInfo());
        QTRY_VERIFY(!controller.socInfo());
    }
};

// Links the statically built QML module into this program, so that "import Orvet" in
// qmlBindingsFollowEachFetch finds its types.
Q_IMPORT_QML_PLUGIN(OrvetPlugin)
QTEST_MAIN(TestSocInfo)
#include "tst_soc_info.moc"
