/*
 * Checks the rows, roles and change signals of the results model and the guide list, then the find
 * marks and the highlighting of shown text. State reaches the models in two ways: through real
 * controllers that fetch from a loopback server, whose reply is built from _hits and _failing, or
 * through FixtureState, filled from data files without a fetch. Models read the search, expansion
 * and guide controllers, so a test changes a controller and looks at the model. The random test at
 * the end of the model checks compares a long-lived model, and a mirror fed by its signals, with
 * one built afresh.
 */
#include "core/browser.h"
#include "core/env_file.h"
#include "guides/soc_info_api.h"
#include "guides/soc_info_controller.h"
#include "guides/soc_model.h"
#include "results/expansion_controller.h"
#include "results/guide_list_model.h"
#include "results/results_model.h"
#include "reader/text_blocks.h"
#include "reader/text_finder.h"
#include "search/controller_recherche.h"
#include "search/solr_api_client.h"
#include "support/await_task.h"
#include "support/loopback_server.h"

#include <QAbstractItemModelTester>
#include <QCoroQmlTask>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>

using namespace Qt::StringLiterals;
using orvet::ExpansionController;
using orvet::GuideListModel;
using orvet::RechercheController;
using orvet::ResultsModel;
using orvet::SocInfoController;
using orvet::SolrApiResponse;
using orvet::TextBlockModel;

namespace {

// One document for the loopback server to send. Tests fill it by position, so the order of the
// fields matters: id, guide key, type, then title and content, which may be left out.
struct Hit
{
    QString id;
    QString soc;
    QString type;
    QString title = u"Titre"_s;
    QString content = u"Texte"_s;
};

// Ids are the prefix and a number from 0, so many(3, ..., "r") gives r0, r1 and r2. Lists joined
// in one answer need different prefixes to keep their ids distinct. A count of 0 gives an empty
// list.
QList<Hit> many(int count, const QString &soc, const QString &type, const QString &prefix)
{
    QList<Hit> hits;
    for (int i = 0; i < count; ++i)
        hits.append({prefix + QString::number(i), soc, type});
    return hits;
}

// RH, PAIE, ASS (never a row), "ball" (holds "all"), ALLOC.
const char *referential = R"json({
    "RH": {"lib": "Ressources humaines &amp; paie", "logo": "/logos/RH.svg", "color": "#1E88E5"},
    "PAIE": {"lib": "Paie", "logo": "/logos/PAIE.svg", "color": "#43A047"},
    "ASS": {"lib": "ASS (acc&egrave;s accompagnement)", "logo": "", "color": "#8E24AA"},
    "ball": {"lib": "Guide &eacute;tal&eacute;", "logo": "", "color": "#FB8C00"},
    "ALLOC": {"lib": "Allocations", "logo": "", "color": "#00897B"}
})json";

// A file of tests/cpp/data.
QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA gives an empty path when the file is not found. The open then fails and qFatal
    // ends the whole run, so a missing file can't pass for an empty answer.
    QFile file(QFINDTESTDATA(u"data/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A search answer read as the search client reads the server's.
SolrApiResponse answerFixture(const QString &name)
{
    return orvet::SolrApiClient::readAnswer(fixture(name), "application/json;charset=utf-8");
}

// The guide referential read as the guide service reads it.
orvet::SocModel referentialFixture()
{
    // The view points into a temporary QString that lives until the end of this statement, so it
    // serves for the length of the call and no longer.
    return orvet::SocModel::fromJson(
        QStringView(QString::fromUtf8(fixture(u"referentiel_socles.json"_s))));
}

// An answer holding one hit of each type, in this order.
SolrApiResponse answerOfTypes(const QStringList &types)
{
    nlohmann::ordered_json docs = nlohmann::ordered_json::array();
    for (const QString &type : types) {
        // The id is the size of the array before this document is added: the first type gets "0",
        // the eighth "7". Tests can therefore tell from an id where its hit stood in the answer.
        // Everything else but the type is the same for each document.
        docs.push_back({{"id", std::to_string(docs.size())},
                        {"soc_s", "Guide"},
                        {"soc_short_s", "CONG"},
                        {"ong_i", 1},
                        {"obj_typ_s", type.toStdString()},
                        {"obj_typ_short_s", "FICHE"},
                        {"obj_id_i", 1},
                        {"obj_parent_id_i", 1},
                        {"obj_titr_t", "Titre"},
                        {"dpub_dt", "2023-01-01T00:00:00Z"},
                        {"rubrclas_t", ""},
                        {"obj_cont_t", "Texte"},
                        {"_version_", 1}});
    }
    // numFound equals the number of documents, so the answer is complete in one page. Each inner
    // list is a set of pairs that start with a string, which is how nlohmann::json knows to build
    // an object and not an array.
    return SolrApiResponse::fromJson(nlohmann::ordered_json{
        {"responseHeader", nlohmann::ordered_json::object()},
        {"response", {{"numFound", docs.size()}, {"start", 0}, {"docs", docs}}}}
                                         .dump());
}

// Records the addresses it is asked to open.
struct RecordingBrowser : orvet::Browser
{
    // The coroutine has nothing to wait for and a QCoro task starts at once, so the address is
    // recorded by the time the call returns.
    QCoro::Task<bool> openUrl(QUrl url) override
    {
        opened << url.toString();
        co_return true;
    }
    QStringList opened;
};

// The controllers' state without any server: the first page of an answer
// and the guide referential read from tests/cpp/data. Nothing is fetched.
struct FixtureState
{
    // Runs once the members below are built. The query given with the answer is the one its hits
    // are highlighted with. The guides come from the same data set, so the keys of the hits can be
    // looked up in it, apart from those left out on purpose.
    FixtureState()
    {
        search.setAnswer(u"congés"_s, answerFixture(u"solr_select_conges.json"_s));
        guides.setSocInfo(referentialFixture());
    }

    // The client, the api and the browser are declared before the controllers that take their
    // addresses. Members are built in this order and destroyed in reverse, so the controllers go
    // first and don't outlive what they point to.
    orvet::SolrApiClient client{orvet::Environment::instance(), QUrl(u"http://127.0.0.1:9"_s)};
    orvet::SocInfoApi api{QUrl(u"http://127.0.0.1:9"_s)};
    RecordingBrowser browser;
    RechercheController search{
        &client, &browser,
        RechercheController::Addresses{u"http://portail.test"_s, u"http://avancee.test"_s}};
    ExpansionController expansion;
    SocInfoController guides{&api};
};

// What a view holds that reads every role of a row when the row comes and
// again when the model says it changed: the model's values as its signals
// announced them.
class ModelMirror
{
public:
    // Reads the model as it stands, then follows it by signals. A change that the model makes
    // without announcing it leaves the old value here, and that is how a missing signal is found.
    explicit ModelMirror(const QAbstractItemModel &model) : _model(model)
    {
        // roleNames() is a hash, whose keys come in no fixed order. Sorting gives the roles a
        // stable order, and the value at place i of a row belongs to the role at place i of this
        // list.
        _roles = model.roleNames().keys();
        std::sort(_roles.begin(), _roles.end());
        _readAll();
        // With _context as the receiver, Qt drops the connection when the mirror is destroyed.
        // Without it the lambda would go on using a dead `this` if the model lived longer.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &_context,
                         [this](const QModelIndex &, int first, int last) {
                             // Goes upwards so that each row lands at its final place: for first 2
                             // and last 4, rows are inserted at 2, 3 and 4. The signal comes after
                             // the insertion, so the model already gives the new rows.
                             for (int row = first; row <= last; ++row)
                                 _rows.insert(row, _read(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &_context,
                         [this](const QModelIndex &, int first, int last) {
                             // Both ends are included, hence the + 1: rows 1 to 5 are five rows.
                             _rows.remove(first, last - first + 1);
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &_context,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                for (int row = from.row(); row <= to.row(); ++row) {
                    for (qsizetype i = 0; i < _roles.size(); ++i) {
                        // By Qt's convention an empty role list means that every role may have
                        // changed. With a list given, the other roles are left unread on purpose:
                        // if one of them did change, its old value stays and shows up in the
                        // comparison.
                        if (roles.isEmpty() || roles.contains(_roles[i]))
                            _rows[row][i] = _model.index(row, 0).data(_roles[i]);
                    }
                }
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &_context,
                         [this] { _readAll(); });
        // A layout change may reorder rows without saying which went where in terms of this list,
        // so the whole of it is read again, as after a reset.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &_context,
                         [this] { _readAll(); });
    }

    [[nodiscard]] const QList<int> &roles() const { return _roles; }
    [[nodiscard]] const QList<QVariantList> &rows() const { return _rows; }

private:
    // Values come in the order of _roles, which the dataChanged handler relies on when it replaces
    // a single one.
    [[nodiscard]] QVariantList _read(int row) const
    {
        QVariantList values;
        for (int role : _roles)
            values.append(_model.index(row, 0).data(role));
        return values;
    }
    void _readAll()
    {
        _rows.clear();
        for (int row = 0; row < _model.rowCount(); ++row)
            _rows.append(_read(row));
    }

    // Held by reference, so the mirror must be dropped before its model is replaced; the random
    // test does so in that order.
    const QAbstractItemModel &_model;
    QObject _context;
    QList<int> _roles;
    QList<QVariantList> _rows;
};

} // namespace

// Each test starts with fresh controllers from init(), while the server lives as long as the
// class. A test sets _hits and _failing, has the controller fetch, and reads the result from a
// model. Models keep pointers to the controllers, so those made in a test are local and are gone
// before cleanup() runs.
class TestResultsModel : public QObject
{
    Q_OBJECT

    QList<Hit> _hits;
    // The `start` value of each search request that was answered with hits or an empty page, in
    // order. Requests answered with 500 leave no trace here. Tests clear it before the step they
    // want to watch.
    QStringList _starts;
    bool _failing = false; // the search server answers 500
    // Declared after the fields its handler reads and writes, so it is destroyed before them.
    LoopbackServer _server{[this](const LoopbackServer::Request &r) { return _answer(r); }};
    // The client and the api are declared ahead of the controllers that hold pointers to them, so
    // the controllers are destroyed first.
    std::unique_ptr<orvet::SolrApiClient> _client;
    std::unique_ptr<orvet::SocInfoApi> _socApi;
    std::unique_ptr<RechercheController> _recherche;
    std::unique_ptr<ExpansionController> _expansion;
    std::unique_ptr<SocInfoController> _socInfo;

    // Serves both services from one address and tells them apart by path. The guide referential is
    // matched before _failing is looked at, so the flag makes searches fail and leaves the guides
    // alone.
    LoopbackServer::Reply _answer(const LoopbackServer::Request &request)
    {
        using Json = nlohmann::ordered_json;
        if (request.target.startsWith("/passeuragents/"))
            return {LoopbackServer::response(200, referential)};
        if (_failing)
            return {LoopbackServer::response(500, "{}")};
        // Takes what follows the '?'. With no '?', indexOf gives -1 and the whole target is
        // parsed, which yields no `start` and so the first page.
        const QUrlQuery params(
            QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
        // A missing or unreadable value becomes 0.
        const int start = params.queryItemValue(u"start"_s).toInt();
        _starts << QString::number(start);
        Json docs = Json::array();
        // Pages hold 20 hits. With 25 hits, start 20 sends those at 20 to 24, and start 25 sends
        // an empty list, which is how the end of the results looks to the client.
        for (qsizetype i = start; i < std::min<qsizetype>(_hits.size(), start + 20); ++i) {
            const Hit &hit = _hits[i];
            // The parent id is 7000 plus the place of the hit in the whole list, not in the page,
            // so links differ from hit to hit and the first one ends in 7000.
            docs.push_back({{"id", hit.id.toStdString()},
                            {"soc_s", "Guide"},
                            {"soc_short_s", hit.soc.toStdString()},
                            {"ong_i", 1},
                            {"obj_typ_s", hit.type.toStdString()},
                            {"obj_typ_short_s", "FICHE"},
                            {"obj_id_i", 1},
                            {"obj_parent_id_i", 7000 + i},
                            {"obj_titr_t", hit.title.toStdString()},
                            {"dpub_dt", "2023-01-01T00:00:00Z"},
                            {"rubrclas_t", ""},
                            {"obj_cont_t", hit.content.toStdString()},
                            {"_version_", 1}});
        }
        // numFound counts the hits of the whole search, whatever part of them is in this page.
        Json answer = {
            {"responseHeader", Json::object()},
            {"response", {{"numFound", _hits.size()}, {"start", start}, {"docs", docs}}}};
        return {LoopbackServer::response(200, QByteArray::fromStdString(answer.dump()))};
    }

    // Sets what the server will send before the request goes out, then waits for the answer. The
    // same hits go on serving the later pages, until a test replaces them.
    void search(const QList<Hit> &hits, const QString &query = u"conges"_s)
    {
        _hits = hits;
        awaitTask(_recherche->fetchData(query));
    }

    void nextPage()
    {
        // Starts at once; done when the loading flag falls.
        QCoro::QmlTask task = _recherche->fetchNextPage();
        // The event loop runs while this waits, which the network reply needs in order to arrive.
        // If the controller started no request, the flag is already down and the wait ends at
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(!_recherche->isLoading(), 5000);
    }

    std::unique_ptr<ResultsModel>
    makeModel(QAbstractItemModelTester::FailureReportingMode mode =
                  QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // The model gets plain pointers, so the three controllers must outlive it. It shows what
        // they hold already when it is made, and tests make models both before and after a search
        // to cover the two paths.
        auto model =
            std::make_unique<ResultsModel>(_recherche.get(), _expansion.get(), _socInfo.get());
        // The tester is a child of the model and is deleted with it. It checks the order and the
        // ranges of the model's signals at each change. In QtTest mode a breach fails the test, in
        // Fatal mode it ends the run.
        new QAbstractItemModelTester(model.get(), mode, model.get());
        return model;
    }

    // A role's value as two models can share it: the open text's blocks
    // are each model's own, alike when they show the same text alike.
    static QVariant comparable(int role, const QVariant &value)
    {
        // Other roles hold plain values, which can be compared as they are.
        if (role != ResultsModel::ContentBlocksRole)
            return value;
        // Two models give different pointers for the same open entry, so the pointers are replaced
        // by the query and the text behind them. A closed entry has no blocks and gives "(none)",
        // which keeps it apart from an open entry with no text.
        const auto *blocks = value.value<TextBlockModel *>();
        return blocks ? QVariant(blocks->query() + u'|' + blocks->text()) : QVariant(u"(none)"_s);
    }

    // The first difference between a model built afresh over the same
    // controllers and `live`, or what `seen` holds of it, every row and every
    // role; empty when there is none.
    QString differenceFromRebuild(const ResultsModel &live, const ModelMirror &seen)
    {
        // Built from the controllers' present state, with no history of changes, so it serves as
        // the reference for the model that got there step by step.
        ResultsModel fresh(_recherche.get(), _expansion.get(), _socInfo.get());
        // Comes first because the loops below use the row numbers of `fresh` to index into `live`
        // and `seen`; with different sizes they would read past the end.
        if (live.rowCount() != fresh.rowCount() || seen.rows().size() != fresh.rowCount())
            return u"%1 rows (%2 announced), rebuilt %3: %4 / %5"_s.arg(live.rowCount())
                .arg(seen.rows().size())
                .arg(fresh.rowCount())
                .arg(rows(live).join(u' '), rows(fresh).join(u' '));
        // The counts aren't roles, so the loop over the rows would miss a wrong one.
        if (live.shownCount() != fresh.shownCount() || live.loadedCount() != fresh.loadedCount())
            return u"counts %1/%2, rebuilt %3/%4"_s.arg(live.shownCount())
                .arg(live.loadedCount())
                .arg(fresh.shownCount())
                .arg(fresh.loadedCount());
        const QHash<int, QByteArray> names = fresh.roleNames();
        for (int row = 0; row < fresh.rowCount(); ++row) {
            for (qsizetype i = 0; i < seen.roles().size(); ++i) {
                const int role = seen.roles()[i];
                const QVariant now = comparable(role, fresh.index(row, 0).data(role));
                const QVariant was = comparable(role, live.index(row, 0).data(role));
                const QVariant announced = comparable(role, seen.rows()[row][i]);
                // Two different faults show here. A `was` that differs means the model holds a
                // stale value; an `announced` that alone differs means the value is right but no
                // signal told the views to read it again.
                if (was != now || announced != now)
                    return u"row %1 role %2: «%3», announced «%4», rebuilt «%5»"_s.arg(row).arg(
                        QString::fromLatin1(names[role]), was.toString(), announced.toString(),
                        now.toString());
            }
        }
        return {};
    }

    // One line per row: "# Fiche (2)" for a header, "- id" for an entry.
    static QStringList rows(const QAbstractItemModel &model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            // The kind is read first because headers and entries share one flat list and fill
            // different roles.
            if (index.data(ResultsModel::KindRole).toInt() == ResultsModel::GroupHeader)
                list << u"# "_s + index.data(ResultsModel::HeaderTextRole).toString();
            else
                list << u"- "_s + index.data(ResultsModel::HitIdRole).toString();
        }
        return list;
    }

    // Gives the first row with this id, or -1 when the hit is not loaded, is filtered out or sits
    // in a closed card.
    static int rowOfHit(const QAbstractItemModel &model, const QString &id)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data(ResultsModel::HitIdRole).toString() == id)
                return row;
        }
        return -1;
    }

private Q_SLOTS:
    void init()
    {
        // The search client is given the shared Environment, so the credentials are put in place
        // before it is made and before the first search.
        orvet::Environment::instance().setValues(
            {{u"SOLR_USERNAME"_s, u"agent"_s}, {u"SOLR_PASSWORD"_s, u"s3cret"_s}});
        _client = std::make_unique<orvet::SolrApiClient>(orvet::Environment::instance(),
                                                         QUrl(_server.root()));
        _socApi = std::make_unique<orvet::SocInfoApi>(QUrl(_server.root()));
        // No browser is given: the tests that use this controller don't open a link. Those that do
        // use the recording one of FixtureState.
        _recherche = std::make_unique<RechercheController>(
            _client.get(), nullptr,
            RechercheController::Addresses{u"http://portail.test"_s, u"http://avancee.test"_s});
        _recherche->onInit();
        _expansion = std::make_unique<ExpansionController>();
        _socInfo = std::make_unique<SocInfoController>(_socApi.get());
        // Waiting here means that models built by the tests find the guide names and colors at
        // once, and that the answer does not arrive in the middle of a signal count.
        awaitTask(_socInfo->fetchSocInfo());
        QVERIFY(_socInfo->socInfo());
        // Test state is put back too, so that a test which stopped early with the server failing
        // does not affect the next one.
        _starts.clear();
        _failing = false;
    }

    void cleanup()
    {
        // Dropped here, so that the next init() can replace _client while no search controller
        // points to the old one. The environment is emptied after that, once the controller that
        // searched with it is gone.
        _recherche.reset();
        orvet::Environment::instance().unload();
    }

    void rowsOfAFirstPage_data()
    {
        // `selected` is a QVariant so that it can also say "no guide", as an invalid value.
        // `closedCards` holds type names as the server sends them, which are the keys the
        // expansion controller uses.
        QTest::addColumn<QList<Hit>>("hits");
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QStringList>("closedCards");
        QTest::addColumn<QStringList>("expected");

        // Seven hits over six guides. ZZZ is not in the referential and ASS has no row in the
        // guide list, yet their hits count like the others when no guide is chosen.
        const QList<Hit> mixed{{u"a"_s, u"RH"_s, u"Note"_s},       {u"b"_s, u"PAIE"_s, u"Fiche"_s},
                               {u"c"_s, u"RH"_s, u"Fiche"_s},      {u"d"_s, u"ALLOC"_s, u"Note"_s},
                               {u"e"_s, u"ball"_s, u"Fiche"_s},    {u"f"_s, u"ASS"_s, u"Note"_s},
                               {u"g"_s, u"ZZZ"_s, u"Circulaire"_s}};
        // Types are sorted, but the hits of a type keep the order of the answer: "Fiche" has b, c
        // and e, as they come in `mixed`.
        const QStringList everything{
            u"# Circulaire (1)"_s, u"- g"_s, u"# Fiche (3)"_s, u"- b"_s, u"- c"_s, u"- e"_s,
            u"# Note (3)"_s,       u"- a"_s, u"- d"_s,         u"- f"_s};
        QTest::newRow("no guide: every hit, types in code-unit order")
            << mixed << QVariant() << QStringList() << everything;
        QTest::newRow("a guide: its hits only")
            << mixed << QVariant(u"RH"_s) << QStringList()
            << QStringList{u"# Fiche (1)"_s, u"- c"_s, u"# Note (1)"_s, u"- a"_s};
        // The key holds "all" within "ball", which is enough to turn the filter off, although
        // "ball" is a guide with a hit of its own.
        QTest::newRow("a key holding all filters nothing")
            << mixed << QVariant(u"ball"_s) << QStringList() << everything;
        // The search for "all" heeds case, so ALLOC filters like an ordinary key.
        QTest::newRow("ALLOC is a guide like another")
            << mixed << QVariant(u"ALLOC"_s) << QStringList()
            << QStringList{u"# Note (1)"_s, u"- d"_s};
        QTest::newRow("the ASS guide's hits are shown")
            << mixed << QVariant(u"ASS"_s) << QStringList()
            << QStringList{u"# Note (1)"_s, u"- f"_s};
        // Keys are compared with their case: "rh" is not RH, and no group is left, not even a
        // header.
        QTest::newRow("a guide with no hit: no row")
            << mixed << QVariant(u"rh"_s) << QStringList() << QStringList();
        // The header still says 3, since the count is of the group's hits and not of its visible
        // rows.
        QTest::newRow("a closed card keeps its header")
            << mixed << QVariant() << QStringList{u"Fiche"_s} << QStringList{u"# Circulaire (1)"_s,
                                                                             u"- g"_s,
                                                                             u"# Fiche (3)"_s,
                                                                             u"# Note (3)"_s,
                                                                             u"- a"_s,
                                                                             u"- d"_s,
                                                                             u"- f"_s};
        // All the cards are closed, so the headers alone are listed. F (U+0046) comes before Z
        // (U+005A), a (U+0061) and É (U+00C9), and "Fiche" comes before the longer name that
        // starts with it.
        QTest::newRow("upper case, lower case, accented after z")
            << QList<Hit>{{u"1"_s, u"RH"_s, u"arrêté"_s},
                          {u"2"_s, u"RH"_s, u"Zèbre"_s},
                          {u"3"_s, u"RH"_s, u"Fiche procédure"_s},
                          {u"4"_s, u"RH"_s, u"Fiche"_s},
                          {u"5"_s, u"RH"_s, u"Éloge"_s}}
            << QVariant()
            << QStringList{u"arrêté"_s, u"Zèbre"_s, u"Fiche procédure"_s, u"Fiche"_s, u"Éloge"_s}
            << QStringList{u"# Fiche (1)"_s, u"# Fiche procédure (1)"_s, u"# Zèbre (1)"_s,
                           u"# arrêté (1)"_s, u"# Éloge (1)"_s};
        QTest::newRow("a type name is decoded with its count")
            << QList<Hit>{{u"1"_s, u"RH"_s, u"Lois &amp; d&eacute;crets"_s}} << QVariant()
            << QStringList() << QStringList{u"# Lois & décrets (1)"_s, u"- 1"_s};
        QTest::newRow("no hit") << QList<Hit>() << QVariant() << QStringList() << QStringList();
    }

    void rowsOfAFirstPage()
    {
        QFETCH(QList<Hit>, hits);
        QFETCH(QVariant, selected);
        QFETCH(QStringList, closedCards);
        QFETCH(QStringList, expected);
        // The view state is set before the search, to check that rows of an answer arrive already
        // filtered and folded. The first model gets them by signal, the second reads them from the
        // controllers when it is made.
        for (const QString &title : closedCards)
            _expansion->setExpandedCard(title, false);
        _expansion->setSelectedKey(selected);
        auto model = makeModel();
        search(hits);
        QCOMPARE(rows(*model), expected);
        // A model made after the search shows the same.
        auto later = makeModel();
        QCOMPARE(rows(*later), expected);
    }

    void entryRoles()
    {
        auto model = makeModel();
        // One type for both hits gives three rows: the header at 0, x1 at 1 and x2 at 2. The title
        // and the content mix references, tags and accents to show what is decoded and what stays
        // text.
        search({{u"x1"_s, u"RH"_s, u"Fiche"_s, u"Cong&eacute;s <b>pay&eacute;s</b>"_s,
                 u"Les congés &amp;nbsp; pay\u00e9s &eacute;"_s},
                {u"x2"_s, u"ZZZ"_s, u"Fiche"_s}},
               u"congés"_s);
        const QModelIndex header = model->index(0, 0);
        QCOMPARE(header.data(ResultsModel::GroupCountRole).toInt(), 2);
        QCOMPARE(header.data(ResultsModel::CardOpenRole).toBool(), true);
        QCOMPARE(header.data(ResultsModel::FirstGroupRole).toBool(), true);
        // The card is open, so the last row of the group is its last entry and not the header.
        QCOMPARE(header.data(ResultsModel::LastInGroupRole).toBool(), false);

        const QModelIndex entry = model->index(1, 0);
        // References are decoded but tags are kept as text, so the plain title still shows <b>.
        QCOMPARE(entry.data(ResultsModel::TitleTextRole).toString(), u"Congés <b>payés</b>"_s);
        // The styled form is read as rich text, so the title's own tags are escaped here and the
        // font and b tags come from the highlight alone.
        QCOMPARE(entry.data(ResultsModel::TitleStyledRole).toString(),
                 u"<font color=\"#1565C0\"><b>Congés</b></font> &lt;b&gt;payés&lt;/b&gt;"_s);
        // Decoded once: "&amp;nbsp;" becomes the text "&nbsp;" and is not decoded again into a
        // space.
        QCOMPARE(entry.data(ResultsModel::ContentRole).toString(), u"Les congés &nbsp; payés é"_s);
        // The full-text dialog's text of a row: the same, and nothing for a
        // header or a row that is not there.
        QCOMPARE(model->contentOf(1), u"Les congés &nbsp; payés é"_s);
        for (const int row : {0, -1, model->rowCount(), 9999})
            QCOMPARE(model->contentOf(row), QString());
        QCOMPARE(entry.data(ResultsModel::BadgeTextRole).toString(), u"RH"_s);
        QCOMPARE(entry.data(ResultsModel::BadgeColorRole).value<QColor>(), QColor(u"#1E88E5"_s));
        QCOMPARE(entry.data(ResultsModel::BadgeTooltipRole).toString(),
                 u"Ressources humaines & paie"_s);
        QCOMPARE(entry.data(ResultsModel::EntryOpenRole).toBool(), false);
        // A closed entry gives no blocks, so the text is split and styled for open entries only.
        QCOMPARE(entry.data(ResultsModel::ContentBlocksRole).value<TextBlockModel *>(), nullptr);
        QCOMPARE(entry.data(ResultsModel::ObjParentIdIRole).toDouble(), 7000.0);
        // Built from the portal address, the guide key, the short type and the parent id, which
        // the server set to 7000 for the first hit.
        QCOMPARE(entry.data(ResultsModel::PortalLinkRole).toString(),
                 u"http://portail.test/soc_c_v2_6/?soc=RH#!/document/FICHE/7000"_s);
        QCOMPARE(entry.data(ResultsModel::LastInGroupRole).toBool(), false);

        // A guide missing from the referential: grey, no tooltip.
        const QModelIndex unknown = model->index(2, 0);
        // The hit is still shown; only what comes from the referential is replaced or left empty,
        // while its place as last of the group is marked as usual.
        QCOMPARE(unknown.data(ResultsModel::BadgeColorRole).value<QColor>(), QColor(u"#9E9E9E"_s));
        QCOMPARE(unknown.data(ResultsModel::BadgeTooltipRole).toString(), QString());
        QCOMPARE(unknown.data(ResultsModel::LastInGroupRole).toBool(), true);

        // Opening the entry changes that row alone and brings its text.
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(changed.isValid());
        _expansion->setExpandedHighlight(u"x1"_s, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(entry.data(ResultsModel::EntryOpenRole).toBool(), true);
        auto *blocks = entry.data(ResultsModel::ContentBlocksRole).value<TextBlockModel *>();
        QVERIFY(blocks);
        QCOMPARE(blocks->rowCount(), 1);
        // The visible text is "&nbsp;", so its ampersand is escaped for the rich text. The word is
        // found although the highlight works on the decoded text, not on the text as sent.
        QCOMPARE(blocks->index(0).data(TextBlockModel::StyledTextRole).toString(),
                 u"Les <font color=\"#1565C0\"><b>congés</b></font> &amp;nbsp; payés é"_s);
        // The same blocks each time the row is read.
        QCOMPARE(entry.data(ResultsModel::ContentBlocksRole).value<TextBlockModel *>(), blocks);
    }

    void appendedPageInsertsRowsAndKeepsTheOthers()
    {
        // 25 hits: the second page adds 3 to "Fiche", 1 to "Note" and a new
        // type "Avis" at the top.
        QList<Hit> hits =
            many(12, u"RH"_s, u"Fiche"_s, u"f"_s) + many(8, u"PAIE"_s, u"Note"_s, u"n"_s);
        // The server cuts after 20 hits, so the 12 f and 8 n fill the first page exactly and these
        // 5 make up the second.
        hits += many(3, u"RH"_s, u"Fiche"_s, u"g"_s) + many(1, u"RH"_s, u"Note"_s, u"o"_s) +
                many(1, u"RH"_s, u"Avis"_s, u"v"_s);
        auto model = makeModel();
        search(hits);
        // 20 entries and 2 headers, "Fiche" and "Note".
        QCOMPARE(model->rowCount(), 22);
        QCOMPARE(model->loadedCount(), 20);

        // Persistent indexes follow their row when others are inserted above it and turn invalid
        // when the row is removed or the model reset, so they show whether the model kept its rows
        // or rebuilt them.
        QList<QPersistentModelIndex> before;
        QStringList shownBefore = rows(*model);
        for (int row = 0; row < model->rowCount(); ++row)
            before << QPersistentModelIndex(model->index(row, 0));
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(inserted.isValid() && reset.isValid() && removed.isValid() && changed.isValid());

        _starts.clear();
        nextPage();
        // One request, starting right after the 20 hits loaded.
        QCOMPARE(_starts, QStringList{u"20"_s});
        QCOMPARE(model->loadedCount(), 25);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 3); // "Avis", the end of "Fiche", the end of "Note"
        // 25 entries and 3 headers.
        QCOMPARE(model->rowCount(), 28);
        // Every row shown before is still there with the same content.
        for (int i = 0; i < before.size(); ++i) {
            QVERIFY(before[i].isValid());
            const QString line = shownBefore[i];
            if (line.startsWith(u"- "_s))
                QCOMPARE(u"- "_s + before[i].data(ResultsModel::HitIdRole).toString(), line);
        }
        // "Avis" sorts before "Fiche", so rows are inserted above those already shown, and the
        // "Fiche" count goes from 12 to 15.
        QCOMPARE(rows(*model).mid(0, 4),
                 (QStringList{u"# Avis (1)"_s, u"- v0"_s, u"# Fiche (15)"_s, u"- f0"_s}));
        QCOMPARE(rows(*model).last(), u"- o0"_s);
        // The changed rows: the headers' counts, the ends of groups, the first group.
        for (const QList<QVariant> &signal : changed)
            QCOMPARE(signal[0].toModelIndex().row(), signal[1].toModelIndex().row());
        QStringList changedRows;
        for (const QList<QVariant> &signal : changed)
            changedRows << QString::number(signal[0].toModelIndex().row());
        // At most five: the counts of the "Fiche" and "Note" headers, the entries f11 and n7,
        // which no longer end their groups, and "Fiche", which is no longer the first group.
        QVERIFY2(changed.count() <= 5, qPrintable(changedRows.join(u' ')));

        // Nothing more to load: a further page brings nothing and changes nothing.
        nextPage();
        // The request is still sent, with start 25, and the server's page is empty. The model must
        // take it without a reset.
        QCOMPARE(_starts.last(), u"25"_s);
        QCOMPARE(model->loadedCount(), 25);
        QCOMPARE(reset.count(), 0);
    }

    void selectionAndToggleChangeOnlyTheirRows()
    {
        auto model = makeModel();
        // Nine rows: "Fiche" with r0 to r2, p0 and p1 in rows 0 to 5, then "Note" with q0 and q1
        // in rows 6 to 8.
        search(many(3, u"RH"_s, u"Fiche"_s, u"r"_s) + many(2, u"PAIE"_s, u"Fiche"_s, u"p"_s) +
               many(2, u"PAIE"_s, u"Note"_s, u"q"_s));
        QCOMPARE(model->shownCount(), 7);
        const QPersistentModelIndex r1(model->index(rowOfHit(*model, u"r1"_s), 0));
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy counts(model.get(), &ResultsModel::countsChanged);

        _expansion->setSelectedKey(u"RH"_s);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rows(*model), (QStringList{u"# Fiche (3)"_s, u"- r0"_s, u"- r1"_s, u"- r2"_s}));
        // The index of r1 survives, which shows that the rows of the other guide were taken out
        // around it and that its own was not made anew.
        QVERIFY(r1.isValid());
        QCOMPARE(r1.row(), 2);
        QCOMPARE(model->shownCount(), 3);
        // One signal for the whole change of filter, although rows go from two groups.
        QCOMPARE(counts.count(), 1);

        // An empty optional means no guide; the hidden rows come back, and r1 is where it was.
        _expansion->setSelectedKey(std::optional<QString>());
        QCOMPARE(model->rowCount(), 9);
        QCOMPARE(r1.row(), 2);

        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        _expansion->setExpandedCard(u"Fiche"_s, false);
        // The entries go in one block. The arguments of the signal are the parent, the first and
        // the last row: 1 to 5 are the entries of "Fiche", while its header stays at 0.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(removed[0][2].toInt(), 5);
        // Unlike the filter on RH above, closing the card does remove the row of r1, so its index
        // ends here.
        QVERIFY(!r1.isValid());
        QCOMPARE(rows(*model),
                 (QStringList{u"# Fiche (5)"_s, u"# Note (2)"_s, u"- q0"_s, u"- q1"_s}));
        QCOMPARE(model->index(0, 0).data(ResultsModel::CardOpenRole).toBool(), false);
        // With no entry below it, the header itself is the end of its group.
        QCOMPARE(model->index(0, 0).data(ResultsModel::LastInGroupRole).toBool(), true);
        // The closed card's count still counts its hits.
        QCOMPARE(model->shownCount(), 7);

        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        _expansion->setExpandedCard(u"Fiche"_s, true);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model->rowCount(), 9);
        QCOMPARE(reset.count(), 0);
    }

    void restoredViewLoadsTheNextPageOnce()
    {
        // Two pages loaded, then the view is made again (window restored).
        auto first = makeModel();
        search(many(55, u"RH"_s, u"Fiche"_s, u"h"_s));
        nextPage();
        // The loaded pages belong to the controller, so destroying the model on the next line
        // loses none of them.
        QCOMPARE(_recherche->documents().size(), 40);
        first.reset();
        auto model = makeModel();
        QCOMPARE(model->loadedCount(), 40);
        // 40 entries under one header.
        QCOMPARE(model->rowCount(), 41);
        _starts.clear();
        nextPage();
        // The next page follows on from the controller's 40 hits, not from what the new model has
        // seen. Exactly one request must go out; the page holds the last 15.
        QCOMPARE(_starts, QStringList{u"40"_s});
        QCOMPARE(model->loadedCount(), 55);
        QCOMPARE(model->shownCount(), 55);
        QStringList ids = rows(*model);
        ids.removeDuplicates();
        // 55 different entries and one header. A page loaded twice would repeat its ids and leave
        // fewer lines here.
        QCOMPARE(ids.size(), 56);
    }

    void theHitsKeepTheirHighlightUntilTheNextAnswer()
    {
        auto model = makeModel();
        // The title holds the words of both searches to come, so the marked word tells which query
        // the model is using.
        search({{u"x"_s, u"RH"_s, u"Fiche"_s, u"Paie et congés"_s}}, u"paie"_s);
        const QString byPaie = u"<font color=\"#1565C0\"><b>Paie</b></font> et congés"_s;
        const QString byConges = u"Paie et <font color=\"#1565C0\"><b>congés</b></font>"_s;
        QCOMPARE(model->index(1, 0).data(ResultsModel::TitleStyledRole).toString(), byPaie);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        QVERIFY(changed.isValid() && reset.isValid());

        // A new search takes its query at once; the hits shown keep theirs
        // until its answer replaces them, in one reset.
        _hits = {{u"x"_s, u"RH"_s, u"Fiche"_s, u"Paie et congés"_s},
                 {u"y"_s, u"RH"_s, u"Note"_s, u"Congés"_s}};
        // Not awaited yet: the call runs up to its first wait, so the new query is set while the
        // old hits are still in place. This gap is what the next lines look at.
        QCoro::Task<> running = _recherche->fetchData(u"conges"_s);
        QCOMPARE(_recherche->query(), u"conges"_s);
        QCOMPARE(model->index(1, 0).data(ResultsModel::TitleStyledRole).toString(), byPaie);
        QCOMPARE(changed.count(), 0);
        // A QCoro task can be moved but not copied, hence the std::move.
        awaitTask(std::move(running));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rows(*model),
                 (QStringList{u"# Fiche (1)"_s, u"- x"_s, u"# Note (1)"_s, u"- y"_s}));
        QCOMPARE(model->index(1, 0).data(ResultsModel::TitleStyledRole).toString(), byConges);

        // A search that fails leaves the last answer's hits as they were.
        _failing = true;
        awaitTask(_recherche->fetchData(u"paie"_s));
        QCOMPARE(reset.count(), 1);
        // Still 0 for the whole test so far: a new answer comes as a reset, and a failed search
        // must not touch the rows even though its query was taken.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model->index(1, 0).data(ResultsModel::TitleStyledRole).toString(), byConges);
        // And so does a model made meanwhile.
        auto later = makeModel();
        // The highlight must therefore come from the query kept with the answer; a model that read
        // the controller's latest query would mark "Paie" here.
        QCOMPARE(later->index(1, 0).data(ResultsModel::TitleStyledRole).toString(), byConges);

        // An answer with no hit: one reset, no row.
        _failing = false;
        _hits.clear();
        awaitTask(_recherche->fetchData(u"zz"_s));
        QCOMPARE(reset.count(), 2);
        QCOMPARE(model->rowCount(), 0);
    }

    void guideList()
    {
        GuideListModel guides(_recherche.get(), _expansion.get(), _socInfo.get());
        QAbstractItemModelTester tester(&guides,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList keys;
        // Rows follow the order of the referential, not that of the alphabet. The model is made
        // with no search done, so the guides do not depend on having hits.
        for (int row = 0; row < guides.rowCount(); ++row)
            keys << guides.index(row, 0).data(GuideListModel::GuideKeyRole).toString();
        // ASS never has a row.
        QCOMPARE(keys, (QStringList{u"RH"_s, u"PAIE"_s, u"ball"_s, u"ALLOC"_s}));
        QCOMPARE(guides.index(0, 0).data(GuideListModel::LabelRole).toString(),
                 u"Ressources humaines & paie"_s);
        QCOMPARE(guides.index(2, 0).data(GuideListModel::KeyTextRole).toString(), u"BALL"_s);

        QSignalSpy changed(&guides, &QAbstractItemModel::dataChanged);
        // Hits of ASS and ZZZ have no row to be counted in, and must not upset the counts of the
        // others: RH has 3 and PAIE 0.
        search(many(3, u"RH"_s, u"Fiche"_s, u"r"_s) + many(1, u"ASS"_s, u"Fiche"_s, u"a"_s) +
               many(2, u"ZZZ"_s, u"Note"_s, u"z"_s));
        QCOMPARE(guides.index(0, 0).data(GuideListModel::CountRole).toInt(), 3);
        QCOMPARE(guides.index(1, 0).data(GuideListModel::CountRole).toInt(), 0);

        changed.clear();
        _expansion->setSelectedKey(u"PAIE"_s);
        // Nothing was selected before, so one row changes. Moving the selection then has two rows
        // to update, the one left and the one chosen.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(guides.index(1, 0).data(GuideListModel::SelectedRole).toBool(), true);
        _expansion->setSelectedKey(u"RH"_s);
        QCOMPARE(guides.index(1, 0).data(GuideListModel::SelectedRole).toBool(), false);
        QCOMPARE(guides.index(0, 0).data(GuideListModel::SelectedRole).toBool(), true);
        // The counts are over every loaded hit, whatever the selection.
        QCOMPARE(guides.index(0, 0).data(GuideListModel::CountRole).toInt(), 3);
        QCOMPARE(guides.index(1, 0).data(GuideListModel::CountRole).toInt(), 0);
    }

    // The first page of the fixture answer, filtered by guide. The ASS guide
    // has no row in the side bar but its hits are shown; "Salles" holds
    // "all" and so filters nothing; DEPL is missing from the referential.
    void fixtureRows_data()
    {
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QStringList>("expected");

        // Eight hits in six groups. É sorts after the lower-case "circulaire", and the titles are
        // shown decoded.
        const QStringList everything{u"# Fiche (1)"_s,           u"- orv-40612"_s,
                                     u"# Fiche procédure (2)"_s, u"- orv-40017"_s,
                                     u"- orv-40233"_s,           u"# Formulaire (1)"_s,
                                     u"- orv-40318"_s,           u"# Note de service (2)"_s,
                                     u"- orv-40102"_s,           u"- orv-40421"_s,
                                     u"# circulaire (1)"_s,      u"- orv-40587"_s,
                                     u"# Échéancier (1)"_s,      u"- orv-40790"_s};
        QTest::newRow("no guide: every hit, types by code units") << QVariant() << everything;
        QTest::newRow("all") << QVariant(u"all"_s) << everything;
        QTest::newRow("a key holding all") << QVariant(u"Salles"_s) << everything;
        QTest::newRow("a guide") << QVariant(u"CONG"_s)
                                 << QStringList{u"# Fiche (1)"_s,           u"- orv-40612"_s,
                                                u"# Fiche procédure (1)"_s, u"- orv-40017"_s,
                                                u"# Note de service (1)"_s, u"- orv-40421"_s};
        QTest::newRow("the ASS guide")
            << QVariant(u"ASS"_s) << QStringList{u"# Fiche procédure (1)"_s, u"- orv-40233"_s};
        QTest::newRow("a guide missing from the referential")
            << QVariant(u"DEPL"_s) << QStringList{u"# circulaire (1)"_s, u"- orv-40587"_s};
        // TELE is in the referential but has no hit in this page; its first one comes with the
        // second page.
        QTest::newRow("a guide with no hit") << QVariant(u"TELE"_s) << QStringList();
        QTest::newRow("ALL in upper case is a key like another")
            << QVariant(u"ALLOC"_s) << QStringList();
        // Case counts: "cong" is not CONG.
        QTest::newRow("keys are exact") << QVariant(u"cong"_s) << QStringList();
        QTest::newRow("an empty key") << QVariant(QString()) << QStringList();
    }

    void fixtureRows()
    {
        QFETCH(QVariant, selected);
        QFETCH(QStringList, expected);
        FixtureState state;
        state.expansion.setSelectedKey(selected);
        ResultsModel model(&state.search, &state.expansion, &state.guides);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rows(model), expected);
        // The expected lines that begin with "- " are the entries. No card is closed here, so
        // their number is also the count of hits shown.
        const auto hits =
            std::count_if(expected.cbegin(), expected.cend(),
                          [](const QString &line) { return line.startsWith(u"- "_s); });
        QCOMPARE(model.shownCount(), int(hits));
        // The page holds 8 of the 11 hits the server found. Neither number depends on the guide
        // chosen.
        QCOMPARE(model.loadedCount(), 8);
        QCOMPARE(state.search.numFound(), 11);

        // Chosen after the model is made: the same rows.
        state.expansion.setSelectedKey(std::optional<QString>());
        // Made with no guide chosen and filtered afterwards, so it reaches the same rows through
        // the change signal, where the first model read the choice when it was made.
        ResultsModel later(&state.search, &state.expansion, &state.guides);
        state.expansion.setSelectedKey(selected);
        QCOMPARE(rows(later), expected);
    }

    void fixtureEntries()
    {
        FixtureState state;
        ResultsModel model(&state.search, &state.expansion, &state.guides);
        // The hit is the first of its group, so the row just above it is the header.
        const QModelIndex header = model.index(rowOfHit(model, u"orv-40017"_s) - 1, 0);
        // The group title stays as the server sent it, since grouping and order go by that form;
        // the header text is the decoded one with the count.
        QCOMPARE(header.data(ResultsModel::GroupTitleRole).toString(), u"Fiche proc&eacute;dure"_s);
        QCOMPARE(header.data(ResultsModel::HeaderTextRole).toString(), u"Fiche procédure (2)"_s);

        const QModelIndex entry = model.index(rowOfHit(model, u"orv-40017"_s), 0);
        QCOMPARE(entry.data(ResultsModel::TitleTextRole).toString(), u"Poser ses congés annuels"_s);
        QCOMPARE(entry.data(ResultsModel::TitleStyledRole).toString(),
                 u"Poser ses <font color=\"#1565C0\"><b>congés</b></font> annuels"_s);
        QCOMPARE(entry.data(ResultsModel::BadgeTextRole).toString(), u"CONG"_s);
        QCOMPARE(entry.data(ResultsModel::BadgeColorRole).value<QColor>(), QColor(u"#1E88E5"_s));
        // Decoded with the whole set of references.
        QCOMPARE(entry.data(ResultsModel::BadgeTooltipRole).toString(), u"Congés & absences"_s);
        QCOMPARE(entry.data(ResultsModel::PortalLinkRole).toString(),
                 u"http://portail.test/soc_c_v2_6/?soc=CONG#!/document/FICHE/40017"_s);

        // This hit's guide, DEPL, is not in the referential.
        const QModelIndex unknown = model.index(rowOfHit(model, u"orv-40587"_s), 0);
        QCOMPARE(unknown.data(ResultsModel::BadgeColorRole).value<QColor>(), QColor(u"#9E9E9E"_s));
        QCOMPARE(unknown.data(ResultsModel::BadgeTooltipRole).toString(), QString());

        // The address a row gives is the one the title opens; an address off
        // the portal is never opened.
        awaitTask(state.search.openUrl(entry.data(ResultsModel::PortalLinkRole).toString()));
        // Read through the recording browser, so the test sees exactly what would have been
        // opened.
        QCOMPARE(state.browser.opened,
                 QStringList{u"http://portail.test/soc_c_v2_6/?soc=CONG#!/document/FICHE/40017"_s});
        // Three addresses to refuse: a host that merely begins with the portal's name, another
        // host with the portal's address in its query, and an empty address. A plain test for
        // "contains" or "starts with the host" would let the first two or one of them through.
        for (const QString &elsewhere :
             {u"http://portail.test.example/soc_c_v2_6/"_s,
              u"https://ailleurs.test/?u=http://portail.test/"_s, QString()}) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     awaitTask(state.search.openUrl(elsewhere)));
        }
        // The refused addresses left no trace: the one opened before is still alone in the list.
        QCOMPARE(state.browser.opened.size(), 1);

        // Given no search, the model holds nothing.
        model.setSearch(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void fixturePageAppends()
    {
        FixtureState state;
        ResultsModel model(&state.search, &state.expansion, &state.guides);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        GuideListModel guides(&state.search, &state.expansion, &state.guides);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QVERIFY(reset.isValid() && inserted.isValid() && removed.isValid());

        // Given straight to the controller, in place of a fetch; the models hear of it by the same
        // signals.
        state.search.appendPage(answerFixture(u"solr_select_conges_page2.json"_s));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 3); // to "Fiche", a new "Foire aux questions", to "Note"
        QCOMPARE(
            rows(model),
            (QStringList{u"# Fiche (2)"_s, u"- orv-40612"_s, u"- orv-40902"_s,
                         u"# Fiche procédure (2)"_s, u"- orv-40017"_s, u"- orv-40233"_s,
                         u"# Foire aux questions (1)"_s, u"- orv-40855"_s, u"# Formulaire (1)"_s,
                         u"- orv-40318"_s, u"# Note de service (3)"_s, u"- orv-40102"_s,
                         u"- orv-40421"_s, u"- orv-40801"_s, u"# circulaire (1)"_s,
                         u"- orv-40587"_s, u"# Échéancier (1)"_s, u"- orv-40790"_s}));
        // The 8 hits of the first page and 3 more, which is the number the server announced.
        QCOMPARE(model.loadedCount(), 11);
        QCOMPARE(model.shownCount(), 11);
        // CONG goes from 3 to 4 and TELE from 0 to 1: the guide list follows appended pages too.
        QCOMPARE(guides.index(guides.rowOf(u"CONG"_s), 0).data(GuideListModel::CountRole).toInt(),
                 4);
        QCOMPARE(guides.index(guides.rowOf(u"TELE"_s), 0).data(GuideListModel::CountRole).toInt(),
                 1);
        // The hits of the page are highlighted with the query of the answer.
        QCOMPARE(model.index(rowOfHit(model, u"orv-40801"_s), 0)
                     .data(ResultsModel::TitleStyledRole)
                     .toString(),
                 u"Télétravail et <font color=\"#1565C0\"><b>congés</b></font>"_s);

        // A new answer replaces them all, in one reset.
        state.search.setAnswer(u"paie"_s, answerFixture(u"solr_select_conges.json"_s));
        // The same documents come back under another query, and the pages added before are gone: 8
        // hits again, with "paie" marked where "congés" was.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.loadedCount(), 8);
        QCOMPARE(model.index(rowOfHit(model, u"orv-40790"_s), 0)
                     .data(ResultsModel::TitleStyledRole)
                     .toString(),
                 u"Échéancier de <font color=\"#1565C0\"><b>paie</b></font> et congés"_s);
    }

    void fixtureGuideList()
    {
        FixtureState state;
        GuideListModel guides(&state.search, &state.expansion, &state.guides);
        QAbstractItemModelTester tester(&guides,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList keys;
        QList<int> counts;
        for (int row = 0; row < guides.rowCount(); ++row) {
            keys << guides.index(row, 0).data(GuideListModel::GuideKeyRole).toString();
            counts << guides.index(row, 0).data(GuideListModel::CountRole).toInt();
        }
        // In the referential's order, without ASS; the counts are of the hits loaded.
        QCOMPARE(keys, (QStringList{u"CONG"_s, u"PAIE"_s, u"TELE"_s, u"Salles"_s}));
        // These add up to 6 of the 8 hits loaded. The other two belong to ASS, which has no row,
        // and to DEPL, which the referential lacks.
        QCOMPARE(counts, (QList<int>{3, 2, 0, 1}));
        // -1 says that a guide has no row, so callers must check it before they build an index.
        QCOMPARE(guides.rowOf(u"ASS"_s), -1);
        const QModelIndex tele = guides.index(guides.rowOf(u"TELE"_s), 0);
        // Decoded with the basic set only.
        QCOMPARE(tele.data(GuideListModel::LabelRole).toString(), u"Télétravail&hellip;"_s);
        QCOMPARE(tele.data(GuideListModel::ColorRole).value<QColor>(), QColor(u"#00897B"_s));
        QCOMPARE(tele.data(GuideListModel::LogoRole).toString(),
                 u"http://127.0.0.1:8984/logos/TELE.svg"_s);
        QCOMPARE(guides.index(3, 0).data(GuideListModel::KeyTextRole).toString(), u"SALLES"_s);

        // Whatever guide is selected, the counts stay those of every hit.
        state.expansion.setSelectedKey(u"Salles"_s);
        QCOMPARE(guides.index(3, 0).data(GuideListModel::SelectedRole).toBool(), true);
        QCOMPARE(guides.index(0, 0).data(GuideListModel::SelectedRole).toBool(), false);
        QCOMPARE(guides.index(0, 0).data(GuideListModel::CountRole).toInt(), 3);

        // A referential that comes later rebuilds the rows.
        state.guides.setSocInfo(std::nullopt);
        QCOMPARE(guides.rowCount(), 0);
        state.guides.setSocInfo(referentialFixture());
        QCOMPARE(guides.rowCount(), 4);
    }

    // Group headers in code-unit order of the type names as sent.
    void groupOrder_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("expected");

        // "Note" is sent twice and gives one header. Upper case F, N, Z comes before lower case a,
        // f, z, so "Zèbre" stands ahead of "arrêté".
        QTest::newRow("upper case, then lower case, accented after z, prefix first")
            << QStringList{u"Note"_s,  u"arrêté"_s, u"Zèbre"_s, u"fiche"_s, u"Fiche procédure"_s,
                           u"Fiche"_s, u"zone"_s,   u"Note"_s}
            << QStringList{u"Fiche"_s,  u"Fiche procédure"_s, u"Note"_s, u"Zèbre"_s,
                           u"arrêté"_s, u"fiche"_s,           u"zone"_s};
        // É is U+00C9, above z at U+007A. An order made for a language would put it next to E
        // instead.
        QTest::newRow("accented letter after every ASCII letter")
            << QStringList{u"Éloge"_s, u"zz"_s, u"Ezz"_s}
            << QStringList{u"Ezz"_s, u"zz"_s, u"Éloge"_s};
        // The emoji is U+1F600, a higher code point than U+FF21, but UTF-16 stores it as two units
        // of which the first is 0xD83D, below 0xFF21. By units it therefore comes first.
        QTest::newRow("code units, not code points") << QStringList{u"\uFF21"_s, u"\U0001F600"_s}
                                                     << QStringList{u"\U0001F600"_s, u"\uFF21"_s};
        QTest::newRow("empty name first")
            << QStringList{u"Note"_s, QString()} << QStringList{QString(), u"Note"_s};
        QTest::newRow("no hit") << QStringList{} << QStringList{};
    }

    void groupOrder()
    {
        QFETCH(QStringList, types);
        QFETCH(QStringList, expected);
        FixtureState state;
        state.search.setAnswer(u"note"_s, answerOfTypes(types));
        ResultsModel model(&state.search, &state.expansion, &state.guides);
        QStringList titles;
        QStringList firstHits;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            // Titles are read as sent, not from the header text, which is decoded and carries a
            // count.
            if (index.data(ResultsModel::KindRole).toInt() == ResultsModel::GroupHeader)
                titles << index.data(ResultsModel::GroupTitleRole).toString();
        }
        QCOMPARE(titles, expected);
        // Within a group, the hits in the order of the answer.
        if (types.count(u"Note"_s) == 2)
            QCOMPARE(rows(model).mid(rows(model).indexOf(u"# Note (2)"_s), 3),
                     (QStringList{u"# Note (2)"_s, u"- 0"_s, u"- 7"_s}));
    }

    // Random steps over sample answers: after each, the model that followed
    // them (checked by a fatal model tester) shows what a model built afresh
    // on the same state shows, and its signals announced every change.
    // ORVET_TEST_SEED replays another sequence.
    void matchesARebuildAfterEveryStep()
    {
        bool given = false;
        // toUInt clears `given` when the variable is unset or not a number, and the fixed seed is
        // used, so an ordinary run repeats the same steps.
        const quint32 givenSeed = qEnvironmentVariable("ORVET_TEST_SEED").toUInt(&given);
        const quint32 seed = given ? givenSeed : 20240611u;
        QRandomGenerator random(seed);
        // Printed first: a fatal tester ends the run before any failure message.
        qInfo("seed %u", seed);

        const QStringList types = {u"Fiche"_s, u"Note"_s, u"Avis"_s, u"Circulaire"_s,
                                   u"Lois &amp; d&eacute;crets"_s};
        const QStringList guides = {u"RH"_s, u"PAIE"_s, u"ASS"_s, u"ball"_s, u"ALLOC"_s, u"ZZZ"_s};
        const QStringList titles = {u"Congés payés"_s, u"D&eacute;lai de l’arrêt"_s,
                                    u"Paie &amp; cong&eacute;s"_s, u"Note  de\u00A0service"_s};
        const QStringList contents = {u"Texte"_s, u"Les congés payés &amp;nbsp; annuels"_s,
                                      u"l&rsquo;arr&ecirc;t du d&eacute;lai"_s, u"Straße, œuvre"_s};
        const QStringList queries = {u"conges"_s, u"paie"_s, u"delai l'arret"_s, u"oeuvre"_s,
                                     u"note"_s};
        // The list must not be empty. Captures the generator by reference, so that all draws come
        // from one sequence and the seed alone decides them.
        const auto pick = [&random](const QStringList &list) {
            return list[qsizetype(random.bounded(quint32(list.size())))];
        };
        // An id from h0 to h89, the pool of sample(), so it may or may not be loaded.
        const auto anyId = [&random] { return u"h"_s + QString::number(random.bounded(90)); };
        const auto sample = [&] {
            // Up to four pages, the ids drawn from one pool so that searches
            // share some.
            QList<int> ids(90);
            std::iota(ids.begin(), ids.end(), 0);
            // The standard leaves it to the library how a shuffle uses the generator, so a seed
            // replays the same steps with the same standard library.
            std::shuffle(ids.begin(), ids.end(), random);
            // Now and then a hit comes twice, as when the index changes
            // between two pages.
            const bool repeats = random.bounded(4) == 0;
            QList<Hit> hits;
            // One sample in four has 0 to 2 hits, for empty and tiny answers; the others have 0 to
            // 74, and 74 hits make pages of 20, 20, 20 and 14.
            for (int i = 0, n = int(random.bounded(random.bounded(4) == 0 ? 3 : 75)); i < n; ++i) {
                // In a sample with repeats, about one hit in six after the first takes an id from
                // an earlier place in the pool.
                const int id =
                    repeats && i > 0 && random.bounded(6) == 0 ? ids[random.bounded(i)] : ids[i];
                // Guide, type and texts are drawn anew even for a repeated id, so the same id can
                // stand in two groups. A braced list is evaluated from left to right, which keeps
                // the order of the draws fixed.
                hits.append({u"h"_s + QString::number(id), pick(guides), pick(types), pick(titles),
                             pick(contents)});
            }
            return hits;
        };

        // Fatal, so that a breach of the model rules stops the run at the step that caused it,
        // with the seed already printed.
        auto live = makeModel(QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto seen = std::make_unique<ModelMirror>(*live);
        QString done;
        for (int step = 0; step < 2500; ++step) {
            // Twelve equal chances: three go to entries, two each to cards and next pages, and one
            // each to a new search, a guide, a new model, a failed search and a failed page.
            switch (random.bounded(12)) {
            case 0:
                _hits = sample();
                awaitTask(_recherche->fetchData(pick(queries)));
                done = u"new search"_s;
                break;
            case 1:
            case 2:
                // Asked for even when everything is loaded or no search was made yet; in these
                // cases too the model must agree with a fresh one.
                awaitTask(_recherche->nextPage());
                done = u"next page"_s;
                break;
            case 3: {
                // Six guides and two extra values: 0 to 5 choose a guide, 6 and 7 choose none,
                // which happens one time in four.
                const quint32 which = random.bounded(quint32(guides.size()) + 2);
                if (which >= quint32(guides.size())) {
                    _expansion->setSelectedKey(std::optional<QString>());
                    done = u"all guides"_s;
                } else {
                    _expansion->setSelectedKey(guides[which]);
                    done = u"guide "_s + guides[which];
                }
                break;
            }
            case 4:
            case 5: {
                const QString type = pick(types);
                const bool open = random.bounded(2) == 0;
                // The type may have no hit at present. The controller's state outlasts the answer,
                // so a card closed now must come up closed if a later search brings its type.
                _expansion->setExpandedCard(type, open);
                done = (open ? u"open card "_s : u"close card "_s) + type;
                break;
            }
            case 6:
            case 7:
            case 8: {
                // Mostly a hit that is loaded.
                const QList<orvet::SolrDocument> &docs = _recherche->documents();
                // With documents loaded, four draws in five take the id of one of them. Otherwise
                // the id may be unknown, and opening it must not disturb the rows.
                const QString id = docs.isEmpty() || random.bounded(5) == 0
                                       ? anyId()
                                       : docs[qsizetype(random.bounded(quint32(docs.size())))].id();
                // Opens two times in three, so that entries with text blocks build up.
                const bool open = random.bounded(3) != 0;
                _expansion->setExpandedHighlight(id, open);
                done = (open ? u"open entry "_s : u"close entry "_s) + id;
                break;
            }
            case 9:
                // The mirror goes first because it refers to the model about to be replaced. The
                // new model then starts from a state full of pages, closed cards and open entries,
                // and the new mirror from that model.
                seen.reset();
                live = makeModel(QAbstractItemModelTester::FailureReportingMode::Fatal);
                seen = std::make_unique<ModelMirror>(*live);
                done = u"new model"_s;
                break;
            case 10:
                _failing = true;
                awaitTask(_recherche->fetchData(pick(queries)));
                // Put back at once, so that the failure is confined to this step.
                _failing = false;
                done = u"failed search"_s;
                break;
            default:
                _failing = true;
                awaitTask(_recherche->nextPage());
                _failing = false;
                done = u"failed page"_s;
                break;
            }
            // Checked after each step, so that the message names the very step that broke the
            // model, along with the seed that replays it.
            const QString difference = differenceFromRebuild(*live, *seen);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(
                         u"seed %1, step %2 (%3): %4"_s.arg(seed).arg(step).arg(done, difference)));
        }
    }

    void findInText_data()
    {
        // Positions are in UTF-16 units of the text as given, not of the folded text that is
        // searched.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("positions");

        QTest::newRow("accents and case ignored")
            << u"Congés, CONGES et congés payés"_s << u"congés"_s << 3 << QList<int>{0, 8, 18};
        QTest::newRow("inside words too")
            << u"paiement, paie"_s << u"paie"_s << 2 << QList<int>{0, 10};
        QTest::newRow("no occurrence") << u"Texte"_s << u"zz"_s << 0 << QList<int>{};
        // Spaces at the ends of the needle don't count, so nothing is left to look for. It must
        // give no match rather than match everywhere.
        QTest::newRow("empty word") << u"Texte"_s << u"  "_s << 0 << QList<int>{};
        QTest::newRow("markup is text") << u"a <b> b <b>"_s << u"<b>"_s << 2 << QList<int>{2, 8};
        // The ß at 4 matches "ss" although it is one letter, and the SS of STRASSE is at 12. The œ
        // of "cœur" has no part in it.
        QTest::newRow("ligatures")
            << u"Straße, STRASSE, cœur"_s << u"ss"_s << 2 << QList<int>{4, 12};
        // ß folds to "ss", which holds two s, yet it counts once. The other match is the capital S
        // at 0.
        QTest::newRow("half a ligature marks it once")
            << u"Straße, cœur"_s << u"s"_s << 2 << QList<int>{0, 4};
        // The first word has e and a combining accent, two units, so the second starts at 8 and
        // not at 7. Both forms match the composed, upper-case needle.
        QTest::newRow("decomposed text")
            << u"De\u0301lai, délai"_s << u"DÉLAI"_s << 2 << QList<int>{0, 8};
        QTest::newRow("typographic apostrophe")
            << u"l’arrêt, l'arrêt"_s << u"l'arret"_s << 2 << QList<int>{0, 9};
        // The emoji takes two units, so the word starts at 2.
        QTest::newRow("next to an emoji")
            << u"\U0001F600été\U0001F600"_s << u"ete"_s << 1 << QList<int>{2};
        // The text is shown as it is given: the find bar seeks what is seen.
        QTest::newRow("the needle is not decoded")
            << u"Tom &nbsp; Jerry &amp;"_s << u"&nbsp;"_s << 1 << QList<int>{4};
        // The no-break space, the tab and the spaces shrink to "s pay", which starts at the s of
        // "Congés", at 5.
        QTest::newRow("needle spaces made one")
            << u"Congés payés"_s << u" \u00A0s \t pay"_s << 1 << QList<int>{5};
    }

    void findInText()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(int, count);
        QFETCH(QList<int>, positions);
        orvet::TextFinder finder;
        finder.setText(text);
        finder.setNeedle(needle);
        QCOMPARE(finder.matchCount(), count);
        QList<int> seen;
        // Steps through the matches in order, starting from the first, which setNeedle made
        // current.
        for (int i = 0; i < count; ++i) {
            QCOMPARE(finder.current(), i);
            seen << finder.currentPosition();
            finder.next();
        }
        QCOMPARE(seen, positions);
        if (count > 0) {
            // `count` steps forward end at the first match again; one step back from there goes to
            // the last.
            QCOMPARE(finder.current(), 0); // round the end
            finder.previous();
            QCOMPARE(finder.current(), count - 1);
            QVERIFY(styledWith(finder).contains(QLatin1String(orvet::TextFinder::currentColor)));
        } else {
            // -1 means no match is current; the text is then drawn without a mark.
            QCOMPARE(finder.current(), -1);
            QVERIFY(!styledWith(finder).contains(u"<span"_s));
        }
    }

    // The finder's text as the dialog draws it, with the query's words
    // highlighted, in one block.
    static QString styledWith(orvet::TextFinder &finder, const QString &query = u"paye"_s)
    {
        // Has no parent and lives for this call only, so the finder it is given outlasts it.
        TextBlockModel blocks;
        blocks.setText(finder.text());
        blocks.setQuery(query);
        blocks.setFinder(&finder);
        QString styled;
        for (int b = 0; b < blocks.rowCount(); ++b)
            styled += blocks.styledBlock(b);
        return styled;
    }

    void findMarksKeepTheHighlight()
    {
        orvet::TextFinder finder;
        finder.setText(u"Les congés payés"_s);
        // The match starts inside the highlighted "congés" and ends inside "payés". The mark is
        // cut in two where the highlight ends, so that the tags nest properly: "gés" has both, "
        // pa" the mark alone, and "con" the highlight alone.
        finder.setNeedle(u"ges pa"_s);
        QCOMPARE(styledWith(finder, u"conges"_s),
                 u"Les <font color=\"#1565C0\"><b>con</b></font>"
                 u"<span style=\"background-color:#FFB74D\"><font "
                 u"color=\"#1565C0\"><b>gés</b></font></span>"
                 u"<span style=\"background-color:#FFB74D\"> pa</span>yés"_s);
    }

    void findMarksWholeCharacters()
    {
        // "s" is half of "ß": the mark covers the whole letter, once; the
        // combining accent stays with its "e".
        orvet::TextFinder finder;
        finder.setText(u"Straße cafe\u0301"_s);
        finder.setNeedle(u"s"_s);
        QCOMPARE(finder.matchCount(), 2);
        // The two colors set the current match, the first one here, apart from the others.
        QCOMPARE(styledWith(finder, QString()),
                 u"<span style=\"background-color:#FFB74D\">S</span>tra"
                 u"<span style=\"background-color:#FFF176\">ß</span>e cafe\u0301"_s);
        // The needle has one é, the text an e with its accent behind it. They match, and the mark
        // takes in the accent, as a tag between the two would break the letter.
        finder.setNeedle(u"fé"_s);
        QCOMPARE(finder.matchCount(), 1);
        QCOMPARE(styledWith(finder, QString()),
                 u"Straße ca<span style=\"background-color:#FFB74D\">"
                 u"fe\u0301</span>"_s);
    }

    void shownTextRoles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("titleText");
        QTest::addColumn<QString>("titleStyled");
        QTest::addColumn<QString>("shownContent");
        QTest::addColumn<QString>("contentStyled");

        // The two halves of the highlight, spelled out here once so that the rows below show where
        // it begins and ends.
        const QString blue = u"<font color=\"#1565C0\"><b>"_s;
        const QString end = u"</b></font>"_s;
        QTest::newRow("accents kept, folded query")
            << u"Congés payés"_s << u"Les congés payés"_s << u"conges"_s << u"Congés payés"_s
            << blue + u"Congés"_s + end + u" payés"_s << u"Les congés payés"_s
            << u"Les "_s + blue + u"congés"_s + end + u" payés"_s;
        // "&amp;nbsp;" ends as the text "&nbsp;", which the styled title escapes again. In the
        // content, "&nbsp;" and "&#9;" are real references: each becomes white space, shown as one
        // plain space.
        QTest::newRow("references decoded once")
            << u"Tom &amp;nbsp; d&eacute;lai"_s << u"coordonn&eacute;es&nbsp;et&#9;d&eacute;lai"_s
            << u"delai"_s << u"Tom &nbsp; délai"_s << u"Tom &amp;nbsp; "_s + blue + u"délai"_s + end
            << u"coordonnées et délai"_s << u"coordonnées et "_s + blue + u"délai"_s + end;
        // Tabs, line ends and no-break spaces count as white space; a run of them becomes one
        // space, and those at the ends go.
        QTest::newRow("white space made one")
            << u" \tAvis\u00A0\u00A0n°\n3 "_s << u"a\r\n\r\nb"_s << u"zz"_s << u"Avis n° 3"_s
            << u"Avis n° 3"_s << u"a b"_s << u"a b"_s;
        // The straight apostrophe of the query finds the curved one as well, and the text keeps
        // the one it came with.
        QTest::newRow("apostrophes")
            << u"L’arrêt"_s << u"l&rsquo;arr&ecirc;t et l'arrêt"_s << u"l'arret"_s << u"L’arrêt"_s
            << blue + u"L’arrêt"_s + end << u"l’arrêt et l'arrêt"_s
            << blue + u"l’arrêt"_s + end + u" et "_s + blue + u"l'arrêt"_s + end;
    }

    void shownTextRoles()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, query);
        QFETCH(QString, titleText);
        QFETCH(QString, titleStyled);
        QFETCH(QString, shownContent);
        QFETCH(QString, contentStyled);
        // Opened before the hit is even loaded, so the row must come with its blocks ready, with
        // no later change to bring them.
        _expansion->setExpandedHighlight(u"x"_s, true);
        auto model = makeModel();
        search({{u"x"_s, u"RH"_s, u"Fiche"_s, title, content}}, query);
        const QModelIndex entry = model->index(1, 0);
        QCOMPARE(entry.data(ResultsModel::TitleTextRole).toString(), titleText);
        QCOMPARE(entry.data(ResultsModel::TitleStyledRole).toString(), titleStyled);
        QCOMPARE(entry.data(ResultsModel::ContentRole).toString(), shownContent);
        auto *blocks = entry.data(ResultsModel::ContentBlocksRole).value<TextBlockModel *>();
        QVERIFY(blocks);
        QCOMPARE(blocks->text(), shownContent);
        // Texts this short make a single block, so the first one holds everything.
        QCOMPARE(blocks->styledBlock(0), contentStyled);

        // The full-text dialog is given the content role: it shows it as it
        // is, with the same highlight.
        orvet::TextFinder finder;
        // No needle is set, so the finder adds no mark and the result must equal the entry's own.
        // It also shows that the text is not decoded a second time on the way.
        finder.setText(entry.data(ResultsModel::ContentRole).toString());
        QCOMPARE(styledWith(finder, query), contentStyled);
    }
};

QTEST_MAIN(TestResultsModel)
#include "tst_results_model.moc"
