#pragma once

// The JSON reader that came before the one in core/json_reader.*, kept here
// only as the reference of the differential test: nlohmann's SAX parser with
// a linear builder, then the models' old checks on the decoded tree. Each
// read gives an Outcome that the new readers' outcomes are compared with.

#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orvet::reference {

using Json = nlohmann::ordered_json;

// Decodes a JSON document in time linear in its size, members kept in
// document order, the last of repeated keys in the place of the first.
// Throws Json::exception on malformed input and past 1,000 levels of nesting.
[[nodiscard]] Json parseJson(std::string_view utf8);

struct Outcome
{
    enum Kind
    {
        Read,        // `text` is the model as JSON (its toJson, dumped)
        ShapeFault,  // `text` is the message
        SyntaxFault, // not JSON; `text` holds the message when the model has one
    } kind = Read;
    std::string text;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// As the search client read a UTF-8 answer.
Outcome readAnswer(QByteArrayView utf8);
// As the guides' service read the referential.
Outcome readGuides(QByteArrayView utf8);
// As the update check read the manifest: `text` is the manifest as
// {"version": …, "url": …} or the French message, followed by
// " / version read: <version>" when the message carries one.
Outcome readManifest(QByteArrayView utf8);

} // namespace orvet::reference

namespace orvet::current {

using reference::Outcome;

// The same three reads by the program's readers, in the same form: a model is
// written with its toJson and read back by nlohmann, so that numbers compare
// by value.
Outcome readAnswer(const QByteArray &utf8);
Outcome readGuides(const QByteArray &utf8);
Outcome readManifest(const QByteArray &utf8);

} // namespace orvet::current
