#pragma once

#include "controls/theme_colors.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <utility>

namespace orvet {

// A piece of the text shown for a hit; highlighted pieces are the query's words.
struct StyledRun
{
    QString text;
    bool highlighted = false;

    friend bool operator==(const StyledRun &, const StyledRun &) = default;
};

// The colour of the query's words in titles and texts: the theme's
// highlight (see controls/theme_colors.h).
inline constexpr auto kHighlightColor = theme::kHighlight;

// Latin letters lose their accents and other marks (é → e, Ç → C, ø → o),
// Latin ligatures become letter pairs (œ → oe, ß → ss), a no-break space
// becomes a space and the combining marks U+0300 to U+036F are dropped. Every
// other character, Latin punctuation such as ’ or « included, stays as it is.
[[nodiscard]] QString foldAccents(QStringView text);

// Every run of white space (Unicode spaces, the no-break space and the
// byte-order mark included) made one space, and the ends trimmed.
[[nodiscard]] QString simplifiedSpaces(QStringView text);

// A hit's title or text as it is shown: every HTML character reference decoded
// once (so "&amp;nbsp;" shows "&nbsp;"), then simplifiedSpaces. Accents and
// ligatures stay as written.
[[nodiscard]] QString shownText(QStringView text);

// A shown text in the form it is matched in: foldAccents, and the typographic
// apostrophe ’ made a straight one, so that "l'arret" finds "l’arrêt" (and the
// other way round) whichever of the two the server or the user wrote. Every
// code unit keeps where it comes from in the shown text.
struct FoldedText
{
    QString text;
    // For each code unit of `text`, where its source character starts in the
    // shown text.
    QList<qsizetype> origin;

    // The part of `shown` that text[from, to) comes from, in whole source
    // characters: from the start of the character that gave text[from] to the
    // end of the one that gave text[to - 1]. A character here is one code
    // point (a surrogate pair is one) with the combining marks U+0300 to U+036F
    // that follow it, which folding drops. `from < to` and `to <= text.size()`.
    [[nodiscard]] std::pair<qsizetype, qsizetype> sourceSpan(QStringView shown, qsizetype from,
                                                             qsizetype to) const;
};

[[nodiscard]] FoldedText foldForMatching(QStringView shown);

// The part of `shown` that a match folded from: from `first`, where the
// source character of its first code unit starts, to the end of the whole
// character (see characterEnd) that starts at `last`, that of its last one.
[[nodiscard]] std::pair<qsizetype, qsizetype> wholeCharacters(QStringView shown, qsizetype first,
                                                              qsizetype last);

// The matching form of a text as received: foldForMatching(shownText(text)).
// Queries are cleaned with it too.
[[nodiscard]] QString cleanText(QStringView text);

class QueryWords;

// A query ready to highlight with: cleaned and its words compiled once, for
// every title and text of the hits that answer it. Cheap to copy. The default
// one highlights nothing.
class QueryHighlighter
{
public:
    QueryHighlighter() = default;
    explicit QueryHighlighter(QStringView query);

    // The query as given.
    [[nodiscard]] const QString &query() const { return _query; }
    // highlightMatches and highlightShownMatches with this query.
    [[nodiscard]] QList<StyledRun> matches(QStringView text) const;
    [[nodiscard]] QList<StyledRun> shownMatches(QStringView shown) const;
    // The highlighted parts of a shown text, [start, end), in order and apart.
    [[nodiscard]] QList<std::pair<qsizetype, qsizetype>> shownSpans(QStringView shown) const;

private:
    QString _query;
    std::shared_ptr<const QueryWords> _words; // null when the query has no word
};

// shownText(text) cut into runs, the highlighted ones holding the whole words
// of cleanText(query). Which words are highlighted is decided on the matching
// form (ASCII word boundaries, case ignored, the words taken literally and
// tried in query order), and each match is drawn over the whole characters of
// the shown text it comes from. The runs' texts joined give shownText(text).
// An empty query gives one plain run of the whole text.
[[nodiscard]] QList<StyledRun> highlightMatches(QStringView text, QStringView query);

// The same over a text already shown, taken as it is (never decoded again):
// the runs' texts joined give `shown`.
[[nodiscard]] QList<StyledRun> highlightShownMatches(QStringView shown, QStringView query);

// The runs as Qt Quick styled text (valid for Text.StyledText and
// Text.RichText): every text escaped, so that server text is never read as
// markup, and the highlighted runs in blue and bold.
[[nodiscard]] QString toStyledText(const QList<StyledRun> &runs);

// Appends `text` escaped for styled or rich text: & < > " become references.
void appendHtmlEscaped(QString &out, QStringView text);

// Appends one run as toStyledText writes it: escaped, and in blue and bold
// when highlighted. styledRunSize is about what it takes, escapes aside.
void appendStyledRun(QString &out, QStringView text, bool highlighted);
[[nodiscard]] qsizetype styledRunSize(qsizetype size, bool highlighted);

} // namespace orvet
