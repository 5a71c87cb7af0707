#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// What the reader takes as one character, as a word character and as the
// same letter whatever its case: the highlighting, the blocks and the find
// bar all cut, compare and mark by these, so that they never disagree.
namespace orvet {

// A combining mark U+0300 to U+036F: part of the character before it, which
// folding drops.
[[nodiscard]] constexpr bool isCombiningMark(char16_t c)
{
    return c >= 0x0300 && c <= 0x036F;
}

// A word character of an ASCII word boundary: a letter A to Z, a digit, an
// underscore.
[[nodiscard]] constexpr bool isAsciiWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Whether text[at] starts a surrogate pair (one code point in two units).
[[nodiscard]] inline bool startsSurrogatePair(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
}

// Where the whole character that starts at `at` ends: its code point, then
// the combining marks that follow it.
[[nodiscard]] inline qsizetype characterEnd(QStringView text, qsizetype at)
{
    qsizetype end = at + (startsSurrogatePair(text, at) ? 2 : 1);
    while (end < text.size() && isCombiningMark(text[end].unicode()))
        ++end;
    return end;
}

// Whether `text` may be cut at `at`: not inside a surrogate pair, not before
// a combining mark.
[[nodiscard]] inline bool isCharacterBoundary(QStringView text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return true;
    if (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
        return false;
    return !isCombiningMark(text[at].unicode());
}

// Simple case folding, code point by code point, as a case-insensitive
// comparison of QString does it. Every code unit stays where it is: a code
// point whose folding would change its length in code units is kept.
inline void caseFold(QString &text)
{
    QChar *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                data[i] = QChar(char16_t(c + 32));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && data[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, data[i + 1]));
            if (QChar::requiresSurrogates(folded)) {
                data[i] = QChar(QChar::highSurrogate(folded));
                data[i + 1] = QChar(QChar::lowSurrogate(folded));
            }
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            data[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
    }
}

} // namespace orvet
