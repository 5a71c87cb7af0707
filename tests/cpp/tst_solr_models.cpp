/*
 * Tests the reading of a Solr answer at two levels: the typed model SolrApiResponse and the JSON
 * reader orvet::json::parseValue. The model tests start from page(), a valid answer built as an
 * ordered Json tree, alter it where the case needs it, dump it to text and pass that text to
 * SolrApiResponse::fromJson, which either yields a model or throws ModelError. The reader tests
 * take raw bytes instead and use nlohmann's Json::parse as the reference, comparing the dumped
 * texts. Every test builds its own input, so no state passes from one to the next and their order
 * is free.
 */
#include "core/json_reader.h"
#include "search/solr_api_response.h"
#include "support/colliding_keys.h"

#include <QTest>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

using Json = nlohmann::ordered_json;
using orvet::JsonValue;
using orvet::ModelError;
using orvet::SolrApiResponse;

namespace {

// Builds one valid document whose id is derived from n: hit(2) gives "doc-2". The malformed-answer
// rows name these members one by one, so a member required by the model has to appear both here
// and in that list.
Json hit(int n)
{
    // The raw string is cut in two around the number. Inside it, \t is a JSON escape that the
    // parse turns into a real tab, and the &eacute; references are plain text to JSON. The
    // _version_ value is odd on purpose of precision: held as a double, it would come back as
    // 1700000000000000000.
    return Json::parse(R"({
        "id": "doc-)" + std::to_string(n) +
                       R"(",
        "soc_s": "Ressources humaines",
        "soc_short_s": "RH",
        "ong_i": 3,
        "obj_typ_s": "Fiche proc&eacute;dure",
        "obj_typ_short_s": "FICHE",
        "obj_id_i": 1200,
        "obj_parent_id_i": 1234,
        "obj_titr_t": "Cong&eacute;s pay&eacute;s",
        "dpub_dt": "2023-05-02T00:00:00Z",
        "rubrclas_t": "Temps de travail",
        "obj_cont_t": "Texte\tavec une tabulation.",
        "_version_": 1700000000000000001
    })");
}

// Members keep the order in which they are assigned here, because Json is ordered_json. The result
// also carries numFoundExact and highlighting, which the model does not write back, so even the
// unaltered page exercises ignored members.
Json page()
{
    Json answer = Json::object();
    answer["responseHeader"] = Json::parse(R"({"zkConnected": true, "status": 0, "QTime": 3})");
    answer["response"] = Json::parse(R"({"numFound": 3, "start": 0, "numFoundExact": true})");
    answer["response"]["docs"] = Json::array({hit(1), hit(2), hit(3)});
    answer["highlighting"] = Json::parse(R"({"doc-1": {"obj_titr_t": ["<b>Cong</b>"]}})");
    return answer;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row.
class TestSolrModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAWholePage()
    {
        const SolrApiResponse answer = SolrApiResponse::fromJson(page().dump());
        QCOMPARE(answer.response().numFound(), 3);
        QCOMPARE(answer.response().start(), 0);
        QCOMPARE(answer.response().docs().size(), 3);
        const orvet::SolrDocument &first = answer.response().docs().first();
        QCOMPARE(first.id(), QStringLiteral("doc-1"));
        QCOMPARE(first.objParentIdI(), 1234);
        // References stay as sent: decoding belongs to the views.
        QCOMPARE(first.objTitrT(), QStringLiteral("Cong&eacute;s pay&eacute;s"));
        // The tab goes through a full cycle: decoded when hit() is parsed, escaped again by
        // dump(), then decoded by fromJson.
        QCOMPARE(first.objContT(), QStringLiteral("Texte\tavec une tabulation."));
        // Above 2^53: every digit kept.
        QCOMPARE(first.version(), Q_INT64_C(1700000000000000001));
        // The header is compared as text, so member order counts too: zkConnected first, although
        // sorted keys would put QTime before it.
        QCOMPARE(answer.responseHeader().dump(),
                 std::string(R"({"zkConnected":true,"status":0,"QTime":3})"));
    }

    void malformedAnswersAreRefusedWhole_data()
    {
        // Where to change the otherwise valid page, and the JSON to put there
        // ("" removes the member).
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("replacement");

        // Covers all thirteen members of hit(), each once absent and once null, so no member of a
        // document is optional or nullable.
        for (const char *key : {"id", "soc_s", "soc_short_s", "ong_i", "obj_typ_s",
                                "obj_typ_short_s", "obj_id_i", "obj_parent_id_i", "obj_titr_t",
                                "dpub_dt", "rubrclas_t", "obj_cont_t", "_version_"}) {
            QTest::addRow("third hit lacks %s", key) << "hit" << key << "";
            QTest::addRow("third hit has %s null", key) << "hit" << key << "null";
        }
        // The replacement is JSON text, not a plain value: the inner quotes make this the string
        // "12", where 12 without them would be a valid integer.
        QTest::newRow("integer as text") << "hit"
                                         << "obj_id_i"
                                         << "\"12\"";
        QTest::newRow("text as integer") << "hit"
                                         << "id"
                                         << "12";
        QTest::newRow("integer with fraction") << "hit"
                                               << "ong_i"
                                               << "1.5";
        // Json::parse holds 12.0 as a floating-point number and dump() writes it as 12.0 again, so
        // fromJson meets the fraction. A whole value is not enough: the number must be written as
        // an integer.
        QTest::newRow("integer written 12.0") << "hit"
                                              << "obj_parent_id_i"
                                              << "12.0";
        QTest::newRow("integer with exponent") << "hit"
                                               << "ong_i"
                                               << "1e3";
        // This is 2^64 - 1. It fits an unsigned 64-bit integer, so the Json tree carries every
        // digit to fromJson, but it exceeds the signed maximum, 9223372036854775807.
        QTest::newRow("integer beyond 64 bits") << "hit"
                                                << "_version_"
                                                << "18446744073709551615";
        QTest::newRow("text as array") << "hit"
                                       << "obj_titr_t"
                                       << "[\"titre\"]";
        QTest::newRow("numFound 12.0") << "response"
                                       << "numFound"
                                       << "12.0";
        QTest::newRow("numFound absent") << "response"
                                         << "numFound"
                                         << "";
        QTest::newRow("numFound as text") << "response"
                                          << "numFound"
                                          << "\"3\"";
        QTest::newRow("start null") << "response"
                                    << "start"
                                    << "null";
        QTest::newRow("docs absent") << "response"
                                     << "docs"
                                     << "";
        QTest::newRow("docs null") << "response"
                                   << "docs"
                                   << "null";
        QTest::newRow("docs an object") << "response"
                                        << "docs"
                                        << "{}";
        // Appends a fourth element after three valid ones; the key column is unused for this
        // place.
        QTest::newRow("a docs element not an object") << "docs"
                                                      << ""
                                                      << "\"doc-4\"";
        QTest::newRow("response absent") << "top"
                                         << "response"
                                         << "";
        QTest::newRow("response an array") << "top"
                                           << "response"
                                           << "[]";
        // The model hands the header back as JSON, yet still requires it: absent, null and text
        // are each refused.
        QTest::newRow("responseHeader absent") << "top"
                                               << "responseHeader"
                                               << "";
        QTest::newRow("responseHeader null") << "top"
                                             << "responseHeader"
                                             << "null";
        QTest::newRow("responseHeader a text") << "top"
                                               << "responseHeader"
                                               << "\"ok\"";
    }

    void malformedAnswersAreRefusedWhole()
    {
        QFETCH(QString, where);
        QFETCH(QString, key);
        QFETCH(QString, replacement);

        Json answer = page();
        // Points into answer, so it must be set after the page is built and used before anything
        // else changes the tree. It stays on the top level for "top".
        Json *target = &answer;
        // Index 2 is the last hit: two good documents have been listed before the bad one, and the
        // answer must still be refused as a whole.
        if (where == QLatin1String("hit"))
            target = &answer["response"]["docs"][2];
        else if (where == QLatin1String("response"))
            target = &answer["response"];

        // This case comes first because its key is empty. Handled by the last branch, it would
        // only add a member named "" to the top level, leaving the three hits intact. The empty
        // replacement is tested before the last branch because Json::parse throws on empty text.
        if (where == QLatin1String("docs"))
            answer["response"]["docs"].push_back(Json::parse(replacement.toStdString()));
        else if (replacement.isEmpty())
            target->erase(key.toStdString());
        else
            (*target)[key.toStdString()] = Json::parse(replacement.toStdString());

        // Only ModelError, or a type derived from it, passes. No exception or one of another type
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(ModelError, SolrApiResponse::fromJson(answer.dump()));
    }

    void extraMembersAreIgnoredAndNotWrittenBack()
    {
        Json answer = page();
        answer["response"]["docs"][0]["ordre_i"] = 4;
        answer["response"]["docs"][0]["score"] = 1.5;
        const SolrApiResponse read = SolrApiResponse::fromJson(answer.dump());
        const JsonValue written = read.response().docs().first().toJson();
        QVERIFY(!written.find("ordre_i"));
        QVERIFY(!written.find("score"));
        // Equality with the unaltered page shows that the extras leave no trace in the model
        // itself, beyond being absent from its output.
        QCOMPARE(read, SolrApiResponse::fromJson(page().dump()));
    }

    void writesMembersInTheirOrder()
    {
        const SolrApiResponse read = SolrApiResponse::fromJson(page().dump());
        // Parsing into ordered_json keeps the written order; the default nlohmann::json would sort
        // the keys and hide a change of order.
        const Json written = Json::parse(read.toJson().dump());

        std::vector<std::string> topKeys, responseKeys, hitKeys;
        for (const auto &item : written.items())
            topKeys.push_back(item.key());
        for (const auto &item : written["response"].items())
            responseKeys.push_back(item.key());
        for (const auto &item : written["response"]["docs"][0].items())
            hitKeys.push_back(item.key());

        // The extra parentheses keep the commas of the braced list from being taken as macro
        // argument separators. highlighting is missing from this list, and numFoundExact from the
        // next, because the model does not write them.
        QCOMPARE(topKeys, (std::vector<std::string>{"responseHeader", "response"}));
        QCOMPARE(responseKeys, (std::vector<std::string>{"numFound", "start", "docs"}));
        QCOMPARE(hitKeys, (std::vector<std::string>{"id", "soc_s", "soc_short_s", "ong_i",
                                                    "obj_typ_s", "obj_typ_short_s", "obj_id_i",
                                                    "obj_parent_id_i", "obj_titr_t", "dpub_dt",
                                                    "rubrclas_t", "obj_cont_t", "_version_"}));
        // Exact digits on the way out too, and the header as it came.
        QVERIFY(written.dump().find("\"_version_\":1700000000000000001") != std::string::npos);
        QCOMPARE(written["responseHeader"].dump(),
                 std::string(R"({"zkConnected":true,"status":0,"QTime":3})"));
    }

    void roundTrips()
    {
        const SolrApiResponse read = SolrApiResponse::fromJson(page().dump());
        // Compares models rather than texts, since the page's ignored members are gone from the
        // written form.
        QCOMPARE(SolrApiResponse::fromJson(read.toJson().dump()), read);
    }

    void anEmptyPageIsValid()
    {
        Json answer = page();
        // The start lies past the total, 60 against 45, as when a page beyond the last is asked
        // for. The counts are accepted without any tie to the number of documents.
        answer["response"]["numFound"] = 45;
        answer["response"]["start"] = 60;
        answer["response"]["docs"] = Json::array();
        const SolrApiResponse read = SolrApiResponse::fromJson(answer.dump());
        QCOMPARE(read.response().numFound(), 45);
        QVERIFY(read.response().docs().isEmpty());
    }

    // Texts are kept as sent, a U+FEFF at the start of one included (a UTF-8
    // decoder drops it there when it takes it for a byte order mark).
    void aTextStartingWithU_FEFFKeepsIt()
    {
        Json answer = page();
        // These three bytes are U+FEFF in UTF-8, and dump() writes them unescaped. The hex escape
        // ends at T, which is not a hex digit.
        answer["response"]["docs"][0]["obj_titr_t"] = "\xef\xbb\xbfTitre";
        answer["response"]["docs"][1]["obj_titr_t"] = "\\ufeffTitre"; // escaped, as written
        std::string text = answer.dump();
        text.replace(text.find("\\\\ufeff"), 7, "\\ufeff");
        const SolrApiResponse read = SolrApiResponse::fromJson(text);
        QCOMPARE(read.response().docs()[0].objTitrT(), QStringLiteral("\uFEFFTitre"));
        QCOMPARE(read.response().docs()[1].objTitrT(), QStringLiteral("\uFEFFTitre"));
    }

    // A buffer is read in place only when it has room past its end: one whose
    // allocation starts before its data (bytes taken off the front), or one
    // of bytes it does not own, reads the same.
    void readsFromAnyBuffer()
    {
        const QByteArray text = QByteArray::fromStdString(page().dump());
        QByteArray offset = "xxxxxxxx" + text;
        // Room is reserved before the front is cut, since a later reallocation could put the data
        // back at the start of its allocation and lose the case under test.
        offset.reserve(offset.size() + 4096);
        offset.remove(0, 8);
        // fromRawData copies nothing: text must outlive foreign and stay unchanged meanwhile.
        const QByteArray foreign = QByteArray::fromRawData(text.constData(), text.size());
        const SolrApiResponse expected = SolrApiResponse::fromJson(QByteArrayView(text));
        QCOMPARE(SolrApiResponse::fromJson(offset), expected);
        QCOMPARE(SolrApiResponse::fromJson(foreign), expected);
        // Guards against three equal but empty results.
        QCOMPARE(expected.response().docs().size(), 3);
    }

    void highlightingDoesNotChangeTheModel()
    {
        Json without = page();
        without.erase("highlighting");
        QCOMPARE(SolrApiResponse::fromJson(without.dump()),
                 SolrApiResponse::fromJson(page().dump()));
    }
    // The reader gives what Json::parse gives, member order and duplicate
    // keys included, and refuses what it refuses (and nesting past 1,000).
    void parseJsonReadsAsJsonParse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");

        // Keys run downwards, k299 to k0, while values run upwards, so neither sorting nor
        // reversal goes unnoticed. k7 first holds 292 and k0 holds 299; the duplicates then
        // replace these values without moving the members.
        QByteArray many = "{";
        for (int i = 0; i < 300; ++i)
            many += "\"k" + QByteArray::number(299 - i) + "\":" + QByteArray::number(i) + ',';
        many += "\"k7\":\"again\",\"k0\":null}"; // duplicates past the index threshold

        // Keys of one unseeded hash value, then two of them again.
        const QList<std::string> collidingKeys = colliding_keys::keys(300);
        QByteArray colliding = colliding_keys::object(300);
        // Takes off the closing brace so that two more members can follow; the last piece appended
        // closes the object again.
        colliding.chop(1);
        colliding += ',' + colliding_keys::jsonString(collidingKeys[7]) + ":\"again\"," +
                     colliding_keys::jsonString(collidingKeys[299]) + ":null}";

        QTest::newRow("member order kept")
            << QByteArray(R"({"b":1,"a":{"z":[],"y":{}},"c":2})") << true;
        // Expected result: {"a":3,"b":2}.
        QTest::newRow("duplicate: last value, first place")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << true;
        QTest::newRow("300 members and duplicates") << many << true;
        QTest::newRow("300 keys crafted to collide, and duplicates") << colliding << true;
        // Includes the edges of number storage: the largest unsigned and the lowest signed 64-bit
        // integers, and 9007199254740993, which is 2^53 + 1 and would become 9007199254740992 as a
        // double. The reader accepts the unsigned maximum that the model refuses for _version_.
        QTest::newRow("numbers")
            << QByteArray("[12, 12.0, -1, 1e3, 18446744073709551615, 9007199254740993, "
                          "-9223372036854775808]")
            << true;
        QTest::newRow("texts and escapes")
            << QByteArray(
                   "[\"Cong\\u00e9s\", \"\\ud83d\\ude00\", \"a\\\"b\\\\c\\n\", \"\xc3\xa9\"]")
            << true;
        QTest::newRow("scalars at the top") << QByteArray(" true ") << true;
        // This row and the next sit on either side of the depth limit.
        QTest::newRow("nested 1,000 deep") << QByteArray(1000, '[') + QByteArray(1000, ']') << true;
        QTest::newRow("nested 1,001 deep")
            << QByteArray(1001, '[') + QByteArray(1001, ']') << false;
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)") << false;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A NUL is no end of text: what follows it is still read, and refused.
        QTest::newRow("a NUL byte after the document") << QByteArray("{}\0{", 4) << false;
        // The explicit size keeps the NUL in the array. Without it, the constructor would stop
        // there and leave [1], which is valid.
        QTest::newRow("a NUL byte alone after the document") << QByteArray("[1]\0", 4) << false;
        // The syntax is right, but the value overflows a double; it is refused rather than read as
        // infinity.
        QTest::newRow("number too large") << QByteArray("1e999") << false;
    }

    void parseJsonReadsAsJsonParse()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const std::string input = text.toStdString();
        if (!valid) {
            // In the invalid rows only the reader under test is run, so they can include the depth
            // limit, which is its own and not one of Json::parse.
            QVERIFY_THROWS_EXCEPTION(orvet::JsonSyntaxError, (void)orvet::json::parseValue(text));
            return;
        }
        const std::string read = orvet::json::parseValue(text).dump();
        QCOMPARE(read, Json::parse(input).dump());
        // Reads the same text by the second route, from a QString through paddedUtf8, and expects
        // the same output.
        QCOMPARE(orvet::json::parseValue(orvet::json::paddedUtf8(QString::fromUtf8(text))).dump(),
                 read);
    }

    // The colliding keys above are what they claim: one value of the
    // standard library's unseeded string hash, so an index built on it
    // would be a list. Read with the reader's own index, each key is found.
    void collidingKeysAreReadOneByOne()
    {
        const QList<std::string> keys = colliding_keys::keys(300);
#if defined(__GLIBCXX__) && SIZE_MAX == UINT64_MAX
        // The keys collide for one particular hash function, so this check is compiled only for
        // libstdc++ with a 64-bit size_t. The reading checks below run everywhere.
        std::set<std::size_t> hashes;
        for (const std::string &key : keys)
            hashes.insert(std::hash<std::string>{}(key));
        QCOMPARE(hashes.size(), std::size_t(1));
#endif
        const JsonValue object = orvet::json::parseValue(colliding_keys::object(300));
        QVERIFY(object.members());
        QCOMPARE(object.members()->size(), std::size_t(300));
        for (int i = 0; i < keys.size(); ++i) {
            // Member i must be key i with the value i, so both a lost member and a lookup that
            // lands on another colliding key show up.
            QCOMPARE((*object.members())[std::size_t(i)].first, keys[i]);
            QVERIFY(*object.find(keys[i]) == JsonValue(i));
        }
    }
};

// Supplies a main() with no GUI application, so the tests need no display. The .moc include that
// follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSolrModels)
#include "tst_solr_models.moc"
