#pragma once

#include <QString>
#include <QStringView>

namespace orvet {

// Decodes every HTML character reference the way an HTML parser does in text:
// all HTML5 named references (the legacy names also without their ';', longest
// match first), and decimal or hexadecimal numeric references with or without
// ';'. Unknown names stay as written.
[[nodiscard]] QString decodeHtmlEntities(QStringView text);

// Decodes the basic set only: the named references of the Latin-1 characters
// (U+00A0 to U+00FF) and of the ASCII punctuation, with their legacy forms
// without ';', and the numeric references "&#N;" and "&#xH;" (';' required,
// lower-case x). Every other reference stays as written.
[[nodiscard]] QString decodeBasicHtmlEntities(QStringView text);

} // namespace orvet
