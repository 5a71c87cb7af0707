// The models' checks as they were on the decoded tree, with their messages.
#include "reference/json_reference.h"

#include <limits>
#include <stdexcept>

namespace orvet::reference {

namespace {

struct ShapeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The result points into `object`, so it is good only while the document lives. The first test has
// to stand: on a value that is no object, nlohmann's find() just gives end(), and the fault would
// be reported as a missing member. Null is refused like an absent member, with a message of its
// own.
const Json &require(const Json &object, const char *key)
{
    if (!object.is_object())
        throw ShapeError(std::string("not an object where \"") + key + "\" was expected");
    auto it = object.find(key);
    if (it == object.end())
        throw ShapeError(std::string("member \"") + key + "\" is missing");
    if (it->is_null())
        throw ShapeError(std::string("member \"") + key + "\" is null");
    return *it;
}

Json requireString(const Json &object, const char *key)
{
    const Json &value = require(object, key);
    if (!value.is_string())
        throw ShapeError(std::string("member \"") + key + "\" is not a text");
    return value;
}

Json requireInt64(const Json &object, const char *key)
{
    const Json &value = require(object, key);
    // The unsigned case comes first because is_number_integer() is true for it too, and
    // get<std::int64_t>() would wrap. 9223372036854775807 passes; 9223372036854775808 is one too
    // many and is refused, not turned into a negative number. 18446744073709551616 is past the
    // unsigned range as well, so nlohmann holds it as a float and it ends at "is not an integer",
    // as 12.0 does.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw ShapeError(std::string("member \"") + key + "\" does not fit in 64 bits");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    throw ShapeError(std::string("member \"") + key + "\" is not an integer");
}

// Gives a new object with the thirteen members in a fixed order, whatever their order in the
// document; others are dropped. The order of the calls counts: the first failing check gives the
// message, and outcomes are compared with their text.
Json hit(const Json &object)
{
    if (!object.is_object())
        throw ShapeError("a hit is not an object");
    Json doc = Json::object();
    for (const char *key : {"id", "soc_s", "soc_short_s"})
        doc[key] = requireString(object, key);
    doc["ong_i"] = requireInt64(object, "ong_i");
    for (const char *key : {"obj_typ_s", "obj_typ_short_s"})
        doc[key] = requireString(object, key);
    for (const char *key : {"obj_id_i", "obj_parent_id_i"})
        doc[key] = requireInt64(object, key);
    for (const char *key : {"obj_titr_t", "dpub_dt", "rubrclas_t", "obj_cont_t"})
        doc[key] = requireString(object, key);
    doc["_version_"] = requireInt64(object, "_version_");
    return doc;
}

Json response(const Json &object)
{
    if (!object.is_object())
        throw ShapeError("the result block is not an object");
    Json out = Json::object();
    out["numFound"] = requireInt64(object, "numFound");
    out["start"] = requireInt64(object, "start");
    const Json &docs = require(object, "docs");
    if (!docs.is_array())
        throw ShapeError("member \"docs\" is not an array");
    Json hits = Json::array();
    for (const Json &doc : docs)
        hits.push_back(hit(doc));
    out["docs"] = std::move(hits);
    return out;
}

// Both blocks are checked for presence and kind before the contents of the result are, so a wrong
// header is reported even when a hit is wrong too.
Json answer(const Json &object)
{
    if (!object.is_object())
        throw ShapeError("the answer is not an object");
    const Json &header = require(object, "responseHeader");
    if (!header.is_object())
        throw ShapeError("member \"responseHeader\" is not an object");
    const Json &result = require(object, "response");
    if (!result.is_object())
        throw ShapeError("member \"response\" is not an object");
    Json out = Json::object();
    // Copied whole, unknown members included, unlike the result, which is rebuilt from the members
    // checked.
    out["responseHeader"] = header;
    out["response"] = response(result);
    return out;
}

// An absent or null member counts as an empty text; only another type is a fault. The caller has
// made sure that `object` is an object.
Json optionalText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return "";
    if (!it->is_string())
        throw ShapeError(std::string("guide member \"") + key + "\" is not a text");
    return *it;
}

Json guides(const Json &object)
{
    if (!object.is_object())
        throw ShapeError("the referential is not an object");
    Json out = Json::object();
    for (const auto &[key, value] : object.items()) {
        if (!value.is_object())
            throw ShapeError("a guide is not an object");
        Json guide = Json::object();
        // All three members are written even when absent: {"lib":"x"} becomes
        // {"lib":"x","logo":"","color":""}.
        for (const char *member : {"lib", "logo", "color"})
            guide[member] = optionalText(value, member);
        out[key] = std::move(guide);
    }
    return out;
}

template<class Read> Outcome outcome(QByteArrayView utf8, Read read)
{
    Json document;
    try {
        document = parseJson(std::string_view(utf8.data(), std::size_t(utf8.size())));
    } catch (const Json::exception &) {
        return {Outcome::SyntaxFault, {}};
    }
    // Only ShapeError is caught here, so an nlohmann exception from the checks would reach the
    // caller and not pass for a syntax fault.
    try {
        return {Outcome::Read, read(document).dump()};
    } catch (const ShapeError &error) {
        return {Outcome::ShapeFault, error.what()};
    }
}

} // namespace

Outcome readAnswer(QByteArrayView utf8)
{
    return outcome(utf8, answer);
}

Outcome readGuides(QByteArrayView utf8)
{
    return outcome(utf8, guides);
}

Outcome readManifest(QByteArrayView utf8)
{
    Json json;
    try {
        json = parseJson(std::string_view(utf8.data(), std::size_t(utf8.size())));
    } catch (const Json::exception &) {
        return {Outcome::SyntaxFault, "le manifeste n’est pas du JSON valide"};
    }
    if (!json.is_object())
        return {Outcome::ShapeFault, "le manifeste n’est pas un objet JSON"};
    const auto version = json.find("version");
    // A version that is absent, null or of another type gives one and the same message.
    if (version == json.end() || !version->is_string())
        return {Outcome::ShapeFault, "le manifeste n’indique pas de « version » en texte"};
    Json out = Json::object();
    out["version"] = *version;
    const auto address = json.find("url");
    if (address == json.end() || address->is_null()) {
        out["url"] = nullptr;
        return {Outcome::Read, out.dump()};
    }
    // The version is known to be a text by now and goes with the message:
    // {"version":"2.1","url":5} ends in " / version read: 2.1".
    if (!address->is_string())
        return {Outcome::ShapeFault,
                "l’« url » du manifeste n’est ni un texte ni null / version read: " +
                    version->get<std::string>()};
    out["url"] = *address;
    return {Outcome::Read, out.dump()};
}

} // namespace orvet::reference
