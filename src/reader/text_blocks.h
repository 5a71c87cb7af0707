#pragma once

#include "reader/text_finder.h"
#include "reader/text_highlight.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// Where a shown text is cut into the blocks that a list lays out one at a
// time: the start of each block, from 0. A block ends after a space, so that
// each block highlights on its own as the whole text would (no query word
// holds a space, and a space is no word character on either side of a cut).
// Blocks hold about `target` code units, ending after a sentence where one
// ends within half that again; a run of more than `4 × target`
// without a space (never in prose) is cut between two ASCII punctuation
// marks if it has any, else between two whole characters.
[[nodiscard]] QList<qsizetype> blockStarts(QStringView shown, qsizetype target);

// A part [start, end) of a text, marked by the find bar; `current` for the
// occurrence the bar stands on.
struct TextMark
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool current = false;
};

// `text` as rich text: escaped, the spans of `highlighted` (sorted, apart) in
// the highlight style and the marks (sorted, apart) on their background.
// Without marks it is toStyledText of the same runs.
[[nodiscard]] QString styledWithMarks(QStringView text,
                                      const QList<std::pair<qsizetype, qsizetype>> &highlighted,
                                      const QList<TextMark> &marks);

// A hit's shown text as a list of blocks, each highlighted (and marked by a
// finder, if one is given) only when a view asks for it: a list of these
// lays out and draws only the blocks on screen, whatever the size of the
// text. A block's styled text leaves out its last space (rich text would
// drop it at the end of a paragraph anyway); positions in a block are those
// of the text from the block's start.
class TextBlockModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TextBlocks)
    // The shown text (shownText), taken as it is.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The query whose words are highlighted.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Marks the occurrences of a find bar, if given.
    Q_PROPERTY(orvet::TextFinder *finder READ finder WRITE setFinder NOTIFY finderChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    Q_PROPERTY(int count READ count NOTIFY textChanged)
    // The colour of the query's words, which the theme must match.
    Q_PROPERTY(QColor highlightColor READ highlightColor CONSTANT)

public:
    enum Role
    {
        StyledTextRole = Qt::UserRole + 1, // rich text, highlighted and marked
        PlainTextRole,                     // the block as shown, without its last space
        StartRole,                         // where the block starts in the text
        ShownLengthRole,                   // the length of plainText
        // Whether the text's paragraph ends with the block: only the last one
        // (a shown text is one paragraph). The others go on in the next
        // block, so their last line is justified like any other.
        EndsParagraphRole,
    };
    Q_ENUM(Role)

    // About this many code units a block: a few dozen lines in the dialog.
    static constexpr qsizetype defaultBlockSize = 2000;

    explicit TextBlockModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QString &text() const { return _text; }
    [[nodiscard]] const QString &query() const { return _highlighter.query(); }
    [[nodiscard]] TextFinder *finder() const { return _finder; }
    [[nodiscard]] int length() const { return int(_text.size()); }
    [[nodiscard]] int count() const { return int(_starts.size()); }
    [[nodiscard]] static QColor highlightColor() { return QColor(QLatin1String(kHighlightColor)); }

    void setText(const QString &text);
    void setQuery(const QString &query);
    // The query already compiled (the results model's, for the answer shown).
    void setHighlighter(const QueryHighlighter &highlighter);
    void setFinder(TextFinder *finder);
    // Smaller blocks, for tests; the text is cut again.
    void setBlockSize(qsizetype size);

    // The block that holds `position` (the last one for the end of the text).
    Q_INVOKABLE int blockAt(int position) const;
    Q_INVOKABLE int blockStart(int block) const;
    // The text from `from` to `to`, in either order, within the text.
    Q_INVOKABLE QString textBetween(int from, int to) const;
    // The word around `position`: [start, end) as a list of two numbers,
    // empty where there is none.
    Q_INVOKABLE QList<int> wordAt(int position) const;

    [[nodiscard]] QString styledBlock(int block) const;

Q_SIGNALS:
    void textChanged();
    void queryChanged();
    void finderChanged();

private:
    void _cut();
    void _restyleAll();
    void _restyleAround(int occurrence);
    [[nodiscard]] qsizetype _end(int block) const;
    [[nodiscard]] qsizetype _shownEnd(int block) const;

    QString _text;
    QueryHighlighter _highlighter;
    QPointer<TextFinder> _finder;
    QList<qsizetype> _starts;
    qsizetype _blockSize = defaultBlockSize;
};

} // namespace orvet
