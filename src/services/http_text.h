#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvet::http_text {

// The charset parameter of a Content-Type value, lower-cased; empty if none.
QByteArray charsetOf(const QByteArray &contentType);

// Decodes a response body in the character set its Content-Type names, or as
// ISO-8859-1 when it names none or one we cannot read. Bytes that are not
// valid in that character set give nothing: they are never replaced.
std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace orvet::http_text
