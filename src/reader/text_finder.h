#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>
#include <utility>
#include <vector>

namespace orvet {

// The find bar of the full-text dialog, over a hit's shown text (shownText,
// taken as it is: decoding it again would turn a literal "&nbsp;" into a
// space): every occurrence of the word sought, accents and case ignored like
// the highlighting, and the one the bar stands on. It works on the text, not
// on what is laid out, so it answers at once whatever the size of the text;
// a list of TextBlocks draws the marks.
class TextFinder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(QString needle READ needle WRITE setNeedle NOTIFY inputChanged)
    // The current occurrence, from 0; -1 when there is none.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY resultChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY resultChanged)
    // Where the current occurrence starts in the shown text; -1 for none.
    Q_PROPERTY(int currentPosition READ currentPosition NOTIFY resultChanged)

public:
    using Span = std::pair<qsizetype, qsizetype>;

    explicit TextFinder(QObject *parent = nullptr);

    [[nodiscard]] const QString &text() const { return _text; }
    [[nodiscard]] const QString &needle() const { return _needle; }
    [[nodiscard]] int current() const { return _current; }
    [[nodiscard]] int matchCount() const { return int(_matches.size()); }
    [[nodiscard]] int currentPosition() const;
    // The occurrences, [start, end) of the text, in order and apart.
    [[nodiscard]] const QList<Span> &matches() const { return _matches; }
    // The occurrences that overlap [from, to): indexes [first, last).
    [[nodiscard]] std::pair<int, int> matchesIn(qsizetype from, qsizetype to) const;

    void setText(const QString &text);
    void setNeedle(const QString &needle);
    void setCurrent(int current);

    // Makes the text's matching form now, on another thread, rather than
    // at the first search (once the dialog is on screen, so that the first
    // word typed answers at once).
    Q_INVOKABLE void prepare();

    // The next or previous occurrence, round the end.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

    static constexpr auto matchColor = "#FFF176";
    static constexpr auto currentColor = "#FFB74D";

Q_SIGNALS:
    void inputChanged();
    void resultChanged();
    // A new set of occurrences.
    void matchesChanged();
    // The bar moved from one occurrence to another (-1 for none).
    void currentMoved(int previous, int current);

private:
    struct Folding
    {
        QString folded;
        std::vector<std::pair<qsizetype, qsizetype>> shifts;
    };
    [[nodiscard]] static Folding _foldWhole(const QString &text);
    void _update();
    void _fold();
    void _adopt(Folding folding);
    [[nodiscard]] qsizetype _origin(qsizetype folded) const;
    [[nodiscard]] Span _sourceSpan(qsizetype from, qsizetype to) const;

    QString _text;
    QString _needle;
    QList<Span> _matches;
    int _current = -1;

    // The text's matching form, case folded, made at the first search: for
    // each code unit, where its source character starts in the text is its
    // index plus the shift of the last entry at or before it in _shifts
    // (folding changes the length rarely: ligatures, marks, a few letters).
    QString _folded;
    std::vector<std::pair<qsizetype, qsizetype>> _shifts;
    bool _isFolded = false;
    // The text's number, changed with it: a fold made on another thread is
    // taken only for the text it was made of.
    quint64 _textSerial = 0;
    quint64 _foldingSerial = ~quint64(0);
};

} // namespace orvet
