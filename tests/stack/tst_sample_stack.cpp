// End-to-end checks of the sample stack: what the assistant relies on from the search
// server (authentication, the hit fields and their JSON types, paging, q.op=AND, French
// matching, percent-encoded queries) and from the portal server (the referential, logos,
// pages, update manifest). Runs against the stack started by the `sample_stack` fixture
// on 127.0.0.1:8983 and 127.0.0.1:8984.

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using json = nlohmann::ordered_json;

namespace {

// Neither root ends in a slash, so whatever path is appended to them has to begin with one.
constexpr auto kSolrRoot = "http://127.0.0.1:8983";
constexpr auto kPortalRoot = "http://127.0.0.1:8984";
// A double holds each integer exactly up to this value; above it neighbours merge, so 2^53 + 1
// becomes 2^53. The shifted operand is 64 bits wide, because shifting a 32-bit int by 53 is
// undefined.
constexpr std::int64_t kTwoPow53 = std::int64_t{1} << 53;

// An answer copied out of its QNetworkReply, so it stays valid once that object is deleted. Status
// 0 means that no HTTP answer came at all, as opposed to an error status from the server.
struct Reply
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Either member stays empty when the file lacks its key; initTestCase turns that into a failure.
struct Credentials
{
    QString user;
    QString password;
};

// The environment file rules of the assistant: KEY=VALUE, '#' comments and blank lines
// ignored, whitespace trimmed, one pair of matching quotes removed.
Credentials readEnvFile(const QString &path)
{
    QFile file(path);
    // qFatal ends the whole process: without this file no request could be authenticated.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    Credentials credentials;
    // Splitting on the line feed alone leaves the carriage return of a CRLF file at the end of
    // each line; trimmed() below removes it.
    const auto lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first '=' separates key and value, so the value may hold others: KEY=a=b gives
        // "a=b". The test below drops a line without '=' (-1) as well as one with an empty key
        // (0).
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The size test keeps a lone quote from counting as its own pair. Trimming came before, so
        // blanks inside the quotes survive, and a value whose first and last marks differ keeps
        // both.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // When a key appears twice the last line wins; other keys are ignored.
        if (key == QLatin1String("SOLR_USERNAME"))
            credentials.user = value;
        else if (key == QLatin1String("SOLR_PASSWORD"))
            credentials.password = value;
    }
    return credentials;
}

// Percent-encodes every byte of the UTF-8 text except ASCII letters, digits and -._~
QByteArray encodeValue(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // The bytes are made unsigned before use: where char is signed, a byte above 0x7F would be
    // negative and index before the start of hex. "é" is the bytes C3 A9 and gives %C3%A9; a space
    // gives %20 and not '+'.
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

// The assistant's select request: its ten parameters, in its order.
QUrl selectUrl(const QString &query, int start, int rows = 20)
{
    // A vector of pairs keeps the order written here. encodedQuery expects the server to echo
    // exactly these parameters, so adding or removing one means changing its count too.
    const std::vector<std::pair<const char *, QString>> params = {
        {"hl.fl", QStringLiteral("obj_titr_t,obj_cont_t")},
        {"hl.simple.post", QStringLiteral("</b>")},
        {"hl.simple.pre", QStringLiteral("<b>")},
        {"hl", QStringLiteral("true")},
        {"q.op", QStringLiteral("AND")},
        {"q", query},
        {"rows", QString::number(rows)},
        {"start", QString::number(start)},
        {"sort", QStringLiteral("ordre_i asc,score desc,dpub_dt desc")},
        {"wt", QStringLiteral("json")},
    };
    QByteArray url = QByteArray(kSolrRoot) + "/solr/orv2023/select?";
    bool first = true;
    for (const auto &[key, value] : params) {
        if (!first)
            url += '&';
        first = false;
        url += key;
        url += '=';
        // Keys are plain literals and go in as they are. In a value, '&' becomes %26 and '#'
        // becomes %23, so a query text can neither start another parameter nor cut the URL short.
        url += encodeValue(value);
    }
    // The bytes are already encoded, so they are taken as such and a %2B is not encoded a second
    // time. Strict mode gives an invalid URL for malformed input where the tolerant mode would try
    // to repair it.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

// User "a" with password "b" joins to "a:b" and gives "Basic YTpi". The colon stays when the
// password is empty, and since the first colon ends the user name, that name cannot contain one.
QByteArray basicAuth(const QString &user, const QString &password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

} // namespace

// Requests are made one at a time and look synchronous to the tests: get() does the transfer,
// search() adds the sample credentials, searchJson() insists on a 200 and decodes, allIds() keeps
// the identifiers. Tests that check a status or the raw bytes call the first two; those that only
// need the hits call the last two. initTestCase has to run first, as it fills _credentials and
// sets the proxy rule.
class TestSampleStack : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager _nam;
    Credentials _credentials;

    // Sends a GET and runs a local event loop until it has finished. Without a value in
    // authorization no such header is sent, which differs from sending an empty one.
    Reply get(const QUrl &url, const std::optional<QByteArray> &authorization = std::nullopt)
    {
        QNetworkRequest request(url);
        // A transfer aborted by this timeout still emits finished, so the loop below ends and the
        // status stays 0.
        request.setTransferTimeout(
            120000); // a safety net against a hung server, not a timing check
        if (authorization)
            request.setRawHeader("Authorization", *authorization);
        // No slot answers the manager's authenticationRequired signal, so a 401 comes back as the
        // result and is not retried with other credentials.
        QNetworkReply *reply = _nam.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished will not emit the signal again, and entering the loop
        // would then wait forever.
        if (!reply->isFinished())
            loop.exec();
        Reply result;
        // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = reply->rawHeader("Content-Type");
        result.body = reply->readAll();
        // Only a warning, as the caller's status check makes the test fail; this line adds the
        // network error that a bare 0 would not show. A 401 or 404 is an answer and does not come
        // here.
        if (result.status == 0)
            qWarning("no HTTP answer from %s: %s", qPrintable(url.toString(QUrl::RemoveQuery)),
                     qPrintable(reply->errorString()));
        reply->deleteLater();
        return result;
    }

    // Leaves the status unchecked, for tests that compare it or need the body as it was sent.
    Reply search(const QString &query, int start = 0, int rows = 20)
    {
        return get(selectUrl(query, start, rows),
                   basicAuth(_credentials.user, _credentials.password));
    }

    // A search that must succeed; returns its decoded answer.
    json searchJson(const QString &query, int start = 0, int rows = 20)
    {
        const Reply reply = search(query, start, rows);
        // The QVERIFY macros leave a function with a plain return, which cannot compile in one
        // that returns a value; qFatal stops the whole run instead.
        if (reply.status != 200)
            qFatal("search for %s answered %d", qPrintable(query), reply.status);
        return json::parse(reply.body.toStdString());
    }

    // Identifiers of every hit of a query, in the server's order.
    QStringList allIds(const QString &query)
    {
        // One request for up to 200 hits, so the list is complete only for a query that finds no
        // more than that.
        const json answer = searchJson(query, 0, 200);
        QStringList ids;
        for (const auto &doc : answer["response"]["docs"])
            ids << QString::fromStdString(doc["id"].get<std::string>());
        return ids;
    }

private slots:
    void initTestCase()
    {
        // A proxy configured on the machine could otherwise receive the requests meant for the
        // local servers.
        _nam.setProxy(QNetworkProxy::NoProxy);
        _credentials = readEnvFile(QStringLiteral(ORVET_SAMPLE_ENV));
        // A failure in initTestCase makes Qt Test skip the test functions, so missing credentials
        // show up once and not as a series of 401s.
        QVERIFY(!_credentials.user.isEmpty());
        QVERIFY(!_credentials.password.isEmpty());
    }

    // Each refused row with a header changes one part of the right credentials, so a failure tells
    // which part the server did not check.
    void authentication_data()
    {
        QTest::addColumn<QByteArray>("authorization"); // empty: no header at all
        QTest::addColumn<int>("status");
        const Credentials c = readEnvFile(QStringLiteral(ORVET_SAMPLE_ENV));
        QTest::newRow("no credentials") << QByteArray() << 401;
        QTest::newRow("wrong password")
            << basicAuth(c.user, c.password + QLatin1String("x")) << 401;
        QTest::newRow("unknown user") << basicAuth(QStringLiteral("inconnu"), c.password) << 401;
        QTest::newRow("empty password") << basicAuth(c.user, QString()) << 401;
        // Tells something only if the sample user name holds a lower-case letter; otherwise this
        // row would send the right credentials and get 200.
        QTest::newRow("user name case") << basicAuth(c.user.toUpper(), c.password) << 401;
        QTest::newRow("right credentials") << basicAuth(c.user, c.password) << 200;
    }

    void authentication()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        // Empty can stand for "no header" because basicAuth() always returns at least its "Basic "
        // prefix; the empty password row therefore still sends one.
        const auto header = authorization.isEmpty() ? std::nullopt : std::optional(authorization);
        QCOMPARE(get(selectUrl(QStringLiteral("agent"), 0), header).status, status);
    }

    // The second column picks the check: false asks for a non-empty JSON string, true for a JSON
    // integer. The date field is among the strings, as JSON has no date type.
    void hitFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("integer");
        for (const char *name : {"id", "soc_s", "soc_short_s", "obj_typ_s", "obj_typ_short_s",
                                 "obj_titr_t", "dpub_dt", "rubrclas_t", "obj_cont_t"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        for (const char *name : {"ong_i", "obj_id_i", "obj_parent_id_i", "_version_"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }

    // Every hit of a page carries the field, a JSON string or a JSON integer (never an array).
    void hitFields()
    {
        QFETCH(QString, field);
        QFETCH(bool, integer);
        const Reply reply = search(QStringLiteral("agent"));
        QCOMPARE(reply.status, 200);
        // Charset names ignore letter case, hence the lowering before the search.
        QVERIFY2(reply.contentType.toLower().contains("utf-8"), reply.contentType.constData());
        const json answer = json::parse(reply.body.toStdString());
        QVERIFY(answer["responseHeader"].is_object());
        QVERIFY(answer["response"]["numFound"].is_number_integer());
        QVERIFY(answer["response"]["start"].is_number_integer());
        const json &docs = answer["response"]["docs"];
        // The word has to find at least a full page of hits, so that the loop below sees twenty of
        // them.
        QCOMPARE(docs.size(), std::size_t{20});
        for (const json &doc : docs) {
            const std::string key = field.toStdString();
            // Comes before any doc[key]: on a const object, operator[] requires the key to exist.
            QVERIFY2(doc.contains(key), key.c_str());
            if (integer)
                QVERIFY2(doc[key].is_number_integer(), doc[key].dump().c_str());
            else
                QVERIFY2(doc[key].is_string() && !doc[key].get<std::string>().empty(),
                         doc[key].dump().c_str());
        }
    }

    // _version_ is above 2^53 and nlohmann keeps every digit of the text the server sent.
    void versionKeptExactly()
    {
        // Takes the digits straight from the body text, without the JSON parser, so that a value
        // the parser had rounded would differ from them.
        static const QRegularExpression versionText(
            QStringLiteral(R"re("_version_"\s*:\s*(-?\d+))re"));
        int checked = 0;
        for (int start : {0, 20, 40}) {
            const Reply reply = search(QStringLiteral("agent"), start);
            QCOMPARE(reply.status, 200);
            const json answer = json::parse(reply.body.toStdString());

            QStringList raw;
            for (auto it = versionText.globalMatch(QString::fromUtf8(reply.body)); it.hasNext();)
                raw << it.next().captured(1);
            QStringList parsed;
            for (const json &doc : answer["response"]["docs"]) {
                const auto version = doc["_version_"].get<std::int64_t>();
                // A smaller number would survive even a conversion to double, and the comparison
                // below would prove nothing.
                QVERIFY2(version > kTwoPow53, std::to_string(version).c_str());
                parsed << QString::number(version);
            }
            // Comparing the lists whole checks number and order too. Two empty lists would also be
            // equal, which the total after the loop rules out.
            QCOMPARE(parsed, raw);
            checked += parsed.size();
        }
        // The first two pages give at most 40, so the third must have contributed as well.
        QVERIFY(checked > 45);
    }

    // Pages 0, 20 and 40 of the common word join into the one sorted list: no duplicate, no gap.
    void pagingFollowsTheSort()
    {
        const QString word = QStringLiteral("agent");
        // The same hits in a single answer, the reference against which the joined pages are
        // compared.
        const QStringList expected = allIds(word);

        QStringList paged;
        std::int64_t numFound = -1;
        // Kept from one page to the next, so a step backwards across a page boundary fails too.
        int previousOrder = 0;
        for (int start : {0, 20, 40}) {
            const json answer = searchJson(word, start);
            const json &response = answer["response"];
            // -1 means not read yet: the first page sets the total and the later ones must repeat
            // it.
            if (numFound < 0)
                numFound = response["numFound"].get<std::int64_t>();
            QCOMPARE(response["numFound"].get<std::int64_t>(), numFound);
            QCOMPARE(response["start"].get<int>(), start);
            // The last page holds what is left: 47 hits make pages of 20, 20 and 7.
            QCOMPARE(response["docs"].size(),
                     std::size_t(std::min<std::int64_t>(20, numFound - start)));
            for (const json &doc : response["docs"]) {
                paged << QString::fromStdString(doc["id"].get<std::string>());
                const int order = doc["ordre_i"].get<int>();
                QVERIFY(order >= previousOrder);
                previousOrder = order;
            }
        }
        // Above 45 the third page is more than a token one; above 60 three pages of 20 could not
        // reach the end of the list.
        QVERIFY2(numFound > 45 && numFound <= 60, std::to_string(numFound).c_str());
        // A hit repeated on two pages while another is skipped leaves the total right; the set,
        // which keeps one of each, shows it.
        QCOMPARE(QSet<QString>(paged.begin(), paged.end()).size(), paged.size());
        QCOMPARE(std::int64_t(paged.size()), numFound);
        QCOMPARE(paged, expected);
    }

    // Each pair needs a hit with both words and, for either word, a hit without the other;
    // otherwise the strict comparisons in the test fail.
    void everyWordRequired_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("agent télétravail")
            << QStringLiteral("agent") << QStringLiteral("télétravail");
        QTest::newRow("congé formation") << QStringLiteral("congé") << QStringLiteral("formation");
        QTest::newRow("demande formation")
            << QStringLiteral("demande") << QStringLiteral("formation");
    }

    // q.op=AND: two words find the hits that hold both, fewer than each word alone.
    void everyWordRequired()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QStringList a = allIds(first);
        const QStringList b = allIds(second);
        const QStringList both = allIds(first + QLatin1Char(' ') + second);
        QVERIFY(!both.isEmpty());
        // Strictly fewer is what tells AND from OR: a union would be at least as large as the
        // larger of the two lists. The message gives the sizes as first / second / both.
        QVERIFY2(both.size() < a.size() && both.size() < b.size(),
                 qPrintable(
                     QStringLiteral("%1 / %2 / %3").arg(a.size()).arg(b.size()).arg(both.size())));
        const QSet<QString> setA(a.begin(), a.end());
        const QSet<QString> setB(b.begin(), b.end());
        for (const QString &id : both)
            QVERIFY2(setA.contains(id) && setB.contains(id), qPrintable(id));
    }

    void frenchMatching_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("variant");
        QTest::newRow("Congés") << QStringLiteral("congé") << QStringLiteral("Congés");
        QTest::newRow("conges") << QStringLiteral("congé") << QStringLiteral("conges");
        QTest::newRow("CONGES") << QStringLiteral("congé") << QStringLiteral("CONGES");
        QTest::newRow("CONGÉ") << QStringLiteral("congé") << QStringLiteral("CONGÉ");
        // Accents and letter case change together here, unlike in the rows above that vary "congé"
        // step by step.
        QTest::newRow("teletravail")
            << QStringLiteral("télétravail") << QStringLiteral("TELETRAVAIL");
        // The query uses the typographic apostrophe, while the row's name has the plain one.
        QTest::newRow("l'agent") << QStringLiteral("agent") << QStringLiteral("l’agent");
        QTest::newRow("agents") << QStringLiteral("agent") << QStringLiteral("Agents");
    }

    // Accents, letter case, elision and plurals do not change the hits.
    void frenchMatching()
    {
        QFETCH(QString, reference);
        QFETCH(QString, variant);
        QStringList expected = allIds(reference);
        QStringList found = allIds(variant);
        // Without a minimum, two searches that find nothing would count as equal.
        QVERIFY(expected.size() >= 5);
        // Sorting both lists leaves only the question of which hits match; the server's order
        // depends on the score and is not compared here.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // The texts hold characters with a meaning of their own in a URL: '&' separates parameters,
    // '+' can stand for a space, '#' starts the fragment and '%' an escape.
    void encodedQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("ampersand and accents") << QStringLiteral("congé & paie");
        QTest::newRow("plus signs") << QStringLiteral("+agent +télétravail");
        QTest::newRow("number sign") << QStringLiteral("congé #2 agent");
        // Sent unencoded, this would search for "agent" alone, add a second rows parameter and
        // lose the end as a fragment.
        QTest::newRow("parameter lookalike") << QStringLiteral("agent&rows=1000#frag");
        QTest::newRow("every mark") << QStringLiteral("é+&#=?/%~ \"ça\"");
        QTest::newRow("c++") << QStringLiteral("c++");
    }

    // The server receives the query text whole and the other parameters unchanged.
    void encodedQuery()
    {
        QFETCH(QString, query);
        const Reply reply = search(query);
        QCOMPARE(reply.status, 200);
        const json answer = json::parse(reply.body.toStdString());
        // The server echoes the parameters as it understood them, numbers included as strings,
        // hence "20" and "0" below.
        const json &params = answer["responseHeader"]["params"];
        // "c++" leaves as c%2B%2B and must come back as "c++"; bare plus signs would be read as
        // spaces.
        QCOMPARE(QString::fromStdString(params["q"].get<std::string>()), query);
        QCOMPARE(params["rows"].get<std::string>(), std::string("20"));
        QCOMPARE(params["start"].get<std::string>(), std::string("0"));
        QCOMPARE(params["q.op"].get<std::string>(), std::string("AND"));
        QCOMPARE(params["sort"].get<std::string>(),
                 std::string("ordre_i asc,score desc,dpub_dt desc"));
        // The count shows a parameter that was dropped, or one split off from the query text under
        // a new name.
        QCOMPARE(params.size(), std::size_t{10});
        QVERIFY(answer["response"]["numFound"].is_number_integer());
    }

    // The referential lists the guides in the order of the data file, with their logos.
    void referentialOrder()
    {
        QFile file(QStringLiteral(ORVET_SAMPLE_REFERENTIAL));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The json alias is the ordered variant, which keeps keys as they stand in the text. The
        // default nlohmann type sorts them, and the two key lists would then agree whatever order
        // the server used.
        const json data = json::parse(file.readAll().toStdString());

        const Reply reply =
            get(QUrl(QString::fromLatin1(kPortalRoot) + "/passeuragents/referentiel_socles.php"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("application/json; charset=utf-8"));
        const json served = json::parse(reply.body.toStdString());

        std::vector<std::string> dataKeys, servedKeys;
        for (const auto &[key, _] : data.items())
            dataKeys.push_back(key);
        for (const auto &[key, _] : served.items())
            servedKeys.push_back(key);
        QCOMPARE(servedKeys, dataKeys);
        // Makes sure the sample data is not in alphabetical order, in which a server that sorts
        // its keys would go unnoticed.
        QVERIFY(!std::is_sorted(servedKeys.begin(), servedKeys.end()));

        bool accessLabel = false;
        static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        for (const auto &[key, guide] : served.items()) {
            QVERIFY(guide["lib"].is_string() && guide["logo"].is_string() &&
                    guide["color"].is_string());
            // The HTML entity must arrive undecoded. The flag gathers over the loop, so one guide
            // with this label is enough.
            accessLabel |= guide["lib"] == "ASS (acc&egrave;s accompagnement)";
            QVERIFY(
                colour.match(QString::fromStdString(guide["color"].get<std::string>())).hasMatch());
            // The address is used without adding the portal's root, so the referential has to give
            // it in absolute form. No credentials go with the request.
            const Reply logo = get(QUrl(QString::fromStdString(guide["logo"].get<std::string>())));
            QCOMPARE(logo.status, 200);
            QCOMPARE(logo.contentType, QByteArray("image/svg+xml"));
            QVERIFY(logo.body.contains("<svg"));
        }
        QVERIFY(accessLabel);
    }

    // The rows expecting 404 leave the last two columns as default-constructed arrays, which
    // startsWith and contains accept for any answer, so only the status counts there.
    void portal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("manifest") << QStringLiteral("/latest.json") << 200
                                  << QByteArray("application/json")
                                  << QByteArray("/downloads/update_installer.exe");
        QTest::newRow("document page") << QStringLiteral("/soc_c_v2_6/?soc=PAIE") << 200
                                       << QByteArray("text/html") << QByteArray("location.hash");
        // The expected text stops before the accented letter, so the match does not depend on how
        // the page writes it.
        QTest::newRow("advanced search")
            << QStringLiteral("/les_socles2022/") << 200 << QByteArray("text/html")
            << QByteArray("Recherche avanc");
        // Holds while the stack has no installer to serve, even though the manifest already names
        // this path.
        QTest::newRow("no installer given") << QStringLiteral("/downloads/update_installer.exe")
                                            << 404 << QByteArray() << QByteArray();
        QTest::newRow("unknown guide logo")
            << QStringLiteral("/logos/DEPL.svg") << 404 << QByteArray() << QByteArray();
        QTest::newRow("anything else")
            << QStringLiteral("/solr/orv2023/select") << 404 << QByteArray() << QByteArray();
    }

    void portal()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, contains);
        const Reply reply = get(QUrl(QString::fromLatin1(kPortalRoot) + path));
        QCOMPARE(reply.status, status);
        // Only the beginning is compared, since a charset may follow the type.
        QVERIFY2(reply.contentType.startsWith(contentType), reply.contentType.constData());
        QVERIFY(reply.body.contains(contains));
    }

    // The manifest announces the version of the assistant built alongside.
    void manifestVersion()
    {
        const Reply reply = get(QUrl(QString::fromLatin1(kPortalRoot) + "/latest.json"));
        QCOMPARE(reply.status, 200);
        const json manifest = json::parse(reply.body.toStdString());
        QCOMPARE(manifest["version"].get<std::string>(), std::string(ORVET_PUBLISHED_VERSION));
        // The manifest must carry the full download address on this portal, not a relative path.
        QCOMPARE(manifest["url"].get<std::string>(),
                 std::string(kPortalRoot) + "/downloads/update_installer.exe");
    }
};

// A main with QCoreApplication: it gives the event loop that get() needs and requires no display.
QTEST_GUILESS_MAIN(TestSampleStack)
#include "tst_sample_stack.moc"
