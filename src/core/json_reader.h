#pragma once

// Reading wire documents straight into the models, for the files that do it
// (this header brings in the whole of simdjson: keep it out of headers).
//
// The rules, whatever the model: the text is UTF-8 (a byte order mark at its
// start is skipped), it is one JSON value and nothing else, arrays and
// objects nest at most kMaxDepth deep, and every part of it is checked, the
// members that no model reads included. Integers written without fraction or
// exponent stay exact in 64 bits (unsigned above the signed range); larger
// ones, and every number with a fraction or exponent, are doubles, and a
// number too large for a double is an error. When a key repeats in an
// object, its last value counts, in the place of its first. Any breach
// throws JsonSyntaxError; a model throws ModelError for a well-formed
// document of the wrong shape, once the whole document has been checked.

#include "core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <string>
#include <type_traits>
#include <utility>

namespace orvet::json {

namespace od = simdjson::ondemand;

inline constexpr int kMaxDepth = 1000;
// What a buffer needs past its end to be read in place (a buffer with less
// room is copied once).
inline constexpr qsizetype kPadding = qsizetype(simdjson::SIMDJSON_PADDING);

[[noreturn]] void syntaxError(const char *what);

// A number token, read as the grammar has it.
struct Number
{
    enum Type
    {
        Signed,   // fits in 64 signed bits
        Unsigned, // above the signed range, within 64 unsigned bits
        Float,    // a fraction, an exponent, or an integer beyond 64 bits
    } type = Signed;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};

// `value` must be a number (its type() says so).
Number readNumber(od::value &value);
// `value` must be a string.
QString readString(od::value &value);
// UTF-8 as a QString, a U+FEFF at its start included.
QString textOf(std::string_view utf8);
// Checks a value whole, keeping nothing. `depth` is the number of arrays and
// objects around it.
void check(od::value value, int depth);
// Reads a value whole.
JsonValue readValue(od::value value, int depth);
// The key of a member, unescaped; valid while the document is read.
std::string_view keyOf(od::field &field);

// What a member's value is, for a model that wants one kind.
od::json_type typeOf(od::value &value);

namespace detail {
// Parses the text held in data[0, size), with `capacity` bytes readable from
// `data` on, and calls read(root) where root is the document's value.
void readDocument(const char *data, std::size_t size, std::size_t capacity,
                  void (*read)(od::value &root, void *context), void *context);
} // namespace detail

// Reads the text in data[0, size), `capacity` bytes readable from `data` on,
// with `read(od::value &root)`.
template<class Read>
void readDocumentIn(const char *data, std::size_t size, std::size_t capacity, Read &&read)
{
    detail::readDocument(
        data, size, capacity,
        [](od::value &root, void *context) {
            (*static_cast<std::remove_reference_t<Read> *>(context))(root);
        },
        &read);
}

// Reads a document with `read(od::value &root)`, which must consume the root
// whole (with check() for what it does not use). A buffer that has room for
// simdjson's padding past its end is read in place.
template<class Read> void readDocument(const QByteArray &utf8, Read &&read)
{
    // What lies allocated past the end (capacity() counts from the start of
    // the allocation, which may lie before the data).
    const qsizetype room = const_cast<QByteArray &>(utf8).data_ptr().freeSpaceAtEnd();
    readDocumentIn(utf8.constData(), std::size_t(utf8.size()), std::size_t(utf8.size() + room),
                   std::forward<Read>(read));
}
template<class Read> void readDocument(QByteArrayView utf8, Read &&read)
{
    readDocumentIn(utf8.data(), std::size_t(utf8.size()), std::size_t(utf8.size()),
                   std::forward<Read>(read));
}

// A model read from a whole document by `read(root, model)`, which gives the
// model's first fault of shape (a message) or nothing; the fault is thrown as
// ModelError once the whole text is known to be JSON.
template<class Model, class Text, class Read> Model readModel(const Text &text, Read read)
{
    Model model;
    std::optional<std::string> fault;
    readDocument(text, [&](od::value &root) { fault = read(root, model); });
    if (fault)
        throw ModelError(*fault);
    return model;
}

// A whole document as a value, by the same rules.
JsonValue parseValue(const QByteArray &utf8);

// The UTF-8 form of a text, with room for the padding: one conversion, no
// second copy.
QByteArray paddedUtf8(QStringView text);

} // namespace orvet::json
