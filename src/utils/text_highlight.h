#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace orvet {

// A piece of the text shown for a hit; highlighted pieces are the query's words.
struct StyledRun
{
    QString text;
    bool highlighted = false;

    friend bool operator==(const StyledRun &, const StyledRun &) = default;
};

// The colour of the query's words in titles and texts.
inline constexpr auto kHighlightColor = "#2196F3";

// The first step of cleanText: Latin letters lose their accents and other marks
// (é → e, Ç → C, ø → o), Latin ligatures become letter pairs (œ → oe, ß → ss),
// a no-break space becomes a space and the combining marks U+0300 to U+036F are
// dropped. Every other character, Latin punctuation such as ’ or « included,
// stays as it is.
[[nodiscard]] QString foldAccents(QStringView text);

// The text as titles and contents are shown and searched: accents folded, the
// references &hellip; &ndash; &rsquo; &nbsp; and then &amp; replaced (so
// "&amp;nbsp;" ends as the literal "&nbsp;"), every run of white space made one
// space, and the ends trimmed. Any other reference stays as written.
[[nodiscard]] QString cleanText(QStringView text);

// cleanText(text) cut into runs, the whole words of cleanText(query) in the
// highlighted ones (ASCII word boundaries, case ignored, the words taken
// literally and tried in query order). The runs' texts joined give
// cleanText(text). An empty query gives one plain run of the whole text.
[[nodiscard]] QList<StyledRun> highlightMatches(QStringView text, QStringView query);

// The runs as Qt Quick styled text (valid for Text.StyledText and
// Text.RichText): every text escaped, so that server text is never read as
// markup, and the highlighted runs in blue and bold.
[[nodiscard]] QString toStyledText(const QList<StyledRun> &runs);

// Appends `text` escaped for styled or rich text: & < > " become references.
void appendHtmlEscaped(QString &out, QStringView text);

} // namespace orvet
