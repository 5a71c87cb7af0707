/*
 * Decodes a search answer in one forward pass and checks its shape strictly. SolrReading::answer()
 * hands the result block to response(), which hands the elements of its docs array to hit(). Two
 * kinds of error travel differently: bad JSON syntax throws on the spot, while a fault of shape is
 * returned as a text and held until the rest has been walked. That is why values nobody wants
 * still go through json::check(), and why the depth is passed down at each level.
 */
#include "search/solr_api_response.h"

#include "core/json_reader.h"

#include <optional>
#include <string>

namespace orvet {

namespace od = json::od;

namespace {

// The first fault of a model, kept while the rest of the document is still
// checked: a fault of JSON syntax anywhere in it comes before any fault of
// shape, and among faults of shape the first in the model's order wins.
using Fault = std::optional<std::string>;

// For example, `member "id" is missing`.
std::string memberFault(std::string_view key, const char *what)
{
    return "member \"" + std::string(key) + "\" " + what;
}

// What a member holding a text or an integer was found to be.
enum class Found : unsigned char
{
    // Must stay the first enumerator: hit() zero-initializes its array of Found, and members never
    // met in the text have to read as Absent.
    Absent,
    Null,
    WrongType,
    TooLarge, // an integer above the signed 64-bit range
    Value,
};

// Turns a finding into its message, or into no fault for Value. `integer` merely selects the
// wording for a wrong type.
Fault faultOf(Found found, std::string_view key, bool integer)
{
    switch (found) {
    case Found::Absent:
        return memberFault(key, "is missing");
    case Found::Null:
        return memberFault(key, "is null");
    case Found::WrongType:
        return memberFault(key, integer ? "is not an integer" : "is not a text");
    case Found::TooLarge:
        return memberFault(key, "does not fit in 64 bits");
    case Found::Value:
        break;
    }
    return std::nullopt;
}

// What a member is when it is not of the kind wanted: null or another type.
Found notWanted(od::value &value, int depth)
{
    // The type is noted before check() walks the value. The walk is needed even though the value
    // is refused, so that a syntax error inside it is still found.
    const bool null = json::typeOf(value) == od::json_type::null;
    json::check(value, depth);
    return null ? Found::Null : Found::WrongType;
}

// Reads a member that must be an integer.
Found readInteger(od::value &value, int depth, qint64 &into)
{
    switch (json::typeOf(value)) {
    case od::json_type::number: {
        const json::Number number = json::readNumber(value);
        // 42 is stored. 9223372036854775808, one above the signed range, is TooLarge, and 1.5 is a
        // WrongType. `into` is written in the first case alone.
        if (number.type == json::Number::Signed) {
            into = number.i;
            return Found::Value;
        }
        return number.type == json::Number::Unsigned ? Found::TooLarge : Found::WrongType;
    }
    default:
        return notWanted(value, depth);
    }
}

// Reads a member that must be a text.
Found readText(od::value &value, int depth, QString &into)
{
    switch (json::typeOf(value)) {
    case od::json_type::string:
        into = json::readString(value);
        return Found::Value;
    default:
        return notWanted(value, depth);
    }
}

// Room for one more level of nesting below `depth` levels.
void requireRoom(int depth)
{
    // To be called before entering an object or array, with the number of levels already open: at
    // kMaxDepth - 1 one more may open, at kMaxDepth none.
    if (depth >= json::kMaxDepth)
        json::syntaxError("nesting deeper than 1000 levels");
}

} // namespace

namespace {
// A member of a hit: a text or an integer.
template<class Doc> struct HitField
{
    // A table row sets exactly one of the two member pointers; the null one tells the reader which
    // type the member must have.
    std::string_view key;
    QString Doc::*text = nullptr;
    qint64 Doc::*integer = nullptr;
};
} // namespace

// Reads the three models of an answer in one pass over the text.
struct SolrReading
{
    using Field = HitField<SolrDocument>;

    // The thirteen members of a hit, in the order their faults are told.
    static constexpr Field kFields[] = {
        {"id", &SolrDocument::_id},
        {"soc_s", &SolrDocument::_socS},
        {"soc_short_s", &SolrDocument::_socShortS},
        {"ong_i", nullptr, &SolrDocument::_ongI},
        {"obj_typ_s", &SolrDocument::_objTypS},
        {"obj_typ_short_s", &SolrDocument::_objTypShortS},
        {"obj_id_i", nullptr, &SolrDocument::_objIdI},
        {"obj_parent_id_i", nullptr, &SolrDocument::_objParentIdI},
        {"obj_titr_t", &SolrDocument::_objTitrT},
        {"dpub_dt", &SolrDocument::_dpubDt},
        {"rubrclas_t", &SolrDocument::_rubrclasT},
        {"obj_cont_t", &SolrDocument::_objContT},
        {"_version_", nullptr, &SolrDocument::_version},
    };
    // Follows the table, so a member added there is read and checked without another change here.
    static constexpr std::size_t kFieldCount = std::size(kFields);

    // Reads one hit into `doc`. After a fault `doc` may be partly filled, so the caller must not
    // use it.
    static Fault hit(od::value &value, int depth, SolrDocument &doc)
    {
        if (json::typeOf(value) != od::json_type::object) {
            json::check(value, depth);
            return "a hit is not an object";
        }
        requireRoom(depth);
        Found found[kFieldCount] = {};
        // Members may come in any order and unknown ones are checked and dropped. If a key is
        // repeated, the later one decides both the value and the finding: an id that is a text and
        // then null counts as null.
        for (od::field member : value.get_object()) {
            const std::string_view key = json::keyOf(member);
            od::value item = member.value();
            std::size_t i = 0;
            while (i < kFieldCount && kFields[i].key != key)
                ++i;
            if (i == kFieldCount)
                json::check(item, depth + 1);
            else if (kFields[i].text)
                found[i] = readText(item, depth + 1, doc.*kFields[i].text);
            else
                found[i] = readInteger(item, depth + 1, doc.*kFields[i].integer);
        }
        // Faults are told in table order, not in text order: with _version_ null and id missing,
        // the message is about id.
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (Fault fault = faultOf(found[i], kFields[i].key, kFields[i].integer != nullptr))
                return fault;
        }
        return std::nullopt;
    }

    // Reads the result block. Findings are gathered during the walk and judged after it, as the
    // members can come in any order.
    static Fault response(od::value &value, int depth, SolrResponse &response)
    {
        if (json::typeOf(value) != od::json_type::object) {
            json::check(value, depth);
            return "the result block is not an object";
        }
        requireRoom(depth);
        Found numFound = Found::Absent;
        Found start = Found::Absent;
        Found docs = Found::Absent;
        Fault docsFault;
        for (od::field member : value.get_object()) {
            const std::string_view key = json::keyOf(member);
            od::value item = member.value();
            if (key == "numFound") {
                numFound = readInteger(item, depth + 1, response._numFound);
            } else if (key == "start") {
                start = readInteger(item, depth + 1, response._start);
            } else if (key == "docs") {
                // A repeated docs member starts over, so hits and faults of the earlier one do not
                // mix with the later one.
                response._docs.clear();
                docsFault.reset();
                if (json::typeOf(item) != od::json_type::array) {
                    docs = notWanted(item, depth + 1);
                    continue;
                }
                // The array is a level of its own: with the block at depth 1, as in a whole
                // answer, the array is at 2 and its hits are at 3.
                requireRoom(depth + 1);
                docs = Found::Value;
                for (od::value element : item.get_array()) {
                    // Once a hit is faulty the model is lost, so later elements are checked for
                    // syntax without being decoded, and the first fault is kept.
                    if (docsFault) {
                        json::check(element, depth + 2);
                        continue;
                    }
                    SolrDocument doc;
                    docsFault = hit(element, depth + 2, doc);
                    if (!docsFault)
                        response._docs.append(std::move(doc));
                }
            } else {
                json::check(item, depth + 1);
            }
        }
        // Order of the messages: numFound, start, docs itself, then the first faulty hit.
        if (Fault fault = faultOf(numFound, "numFound", true))
            return fault;
        if (Fault fault = faultOf(start, "start", true))
            return fault;
        // Handled ahead of faultOf(), which would call the member "not a text".
        if (docs == Found::WrongType)
            return memberFault("docs", "is not an array");
        if (Fault fault = faultOf(docs, "docs", false))
            return fault;
        return docsFault;
    }

    // Reads the top level. It opens the first level of nesting, at depth 0, so its members are at
    // depth 1.
    static Fault answer(od::value &value, SolrApiResponse &answer)
    {
        if (json::typeOf(value) != od::json_type::object) {
            json::check(value, 0);
            return "the answer is not an object";
        }
        Found header = Found::Absent;
        Found result = Found::Absent;
        Fault resultFault;
        for (od::field member : value.get_object()) {
            const std::string_view key = json::keyOf(member);
            od::value item = member.value();
            const bool isHeader = key == "responseHeader";
            if (!isHeader && key != "response") {
                json::check(item, 1);
                continue;
            }
            // The reference lets both blocks share the code below; a repeated block replaces the
            // finding of the earlier one.
            Found &found = isHeader ? header : result;
            if (json::typeOf(item) != od::json_type::object) {
                found = notWanted(item, 1);
            } else if (isHeader) {
                answer._responseHeader = json::readValue(item, 1);
                found = Found::Value;
            } else {
                // Starts from an empty block, so a repeated response member keeps nothing of the
                // first, such as its numFound.
                answer._response = SolrResponse();
                resultFault = response(item, 1, answer._response);
                found = Found::Value;
            }
        }
        // The header is judged before the result: an answer without responseHeader and with a
        // faulty hit is refused for the header.
        for (const auto &[found, key] :
             {std::pair{header, "responseHeader"}, std::pair{result, "response"}}) {
            if (found == Found::WrongType)
                return memberFault(key, "is not an object");
            if (Fault fault = faultOf(found, key, false))
                return fault;
        }
        // Reached when both blocks are objects; holds a fault found inside the result block, or
        // none.
        return resultFault;
    }

    // Reads a whole document with `read`, then throws its first fault.
};

// Here the hit is the whole document, so its depth is 0 and not the 3 it has inside an answer.
SolrDocument SolrDocument::fromJson(QByteArrayView json)
{
    return json::readModel<SolrDocument>(
        json, [](od::value &root, SolrDocument &doc) { return SolrReading::hit(root, 0, doc); });
}

SolrResponse SolrResponse::fromJson(QByteArrayView json)
{
    return json::readModel<SolrResponse>(json, [](od::value &root, SolrResponse &response) {
        return SolrReading::response(root, 0, response);
    });
}

// Passes the QByteArray itself on: a view has no notion of the spare room behind its bytes, which
// reading in place depends on.
SolrApiResponse SolrApiResponse::fromJson(const QByteArray &json)
{
    return json::readModel<SolrApiResponse>(json, SolrReading::answer);
}

SolrApiResponse SolrApiResponse::fromJson(QByteArrayView json)
{
    return json::readModel<SolrApiResponse>(json, SolrReading::answer);
}

// The header goes out as it was decoded, the result block is rebuilt from the model. Members
// dropped while reading therefore do not reappear.
JsonValue SolrApiResponse::toJson() const
{
    return JsonValue::Object{
        {"responseHeader", _responseHeader},
        {"response", _response.toJson()},
    };
}

} // namespace orvet
