#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace orvet {

// A hit's text as the full-text dialog shows it: the query's words
// highlighted, and every occurrence of a searched word marked (accents and
// case ignored, like the highlighting), the current one in its own colour.
// `text` is the shown text (shownText) and is shown as it is: decoding it
// again would turn a literal "&nbsp;" into a space.
class TextFinder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputChanged)
    Q_PROPERTY(QString needle READ needle WRITE setNeedle NOTIFY inputChanged)
    // The current occurrence, from 0; -1 when there is none.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY resultChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY resultChanged)
    // Styled text (Text.RichText).
    Q_PROPERTY(QString styledText READ styledText NOTIFY resultChanged)
    // Where the current occurrence starts in the shown text; -1 for none.
    Q_PROPERTY(int currentPosition READ currentPosition NOTIFY resultChanged)

public:
    explicit TextFinder(QObject *parent = nullptr);

    [[nodiscard]] const QString &text() const { return _text; }
    [[nodiscard]] const QString &query() const { return _query; }
    [[nodiscard]] const QString &needle() const { return _needle; }
    [[nodiscard]] int current() const { return _current; }
    [[nodiscard]] int matchCount() const { return int(_matches.size()); }
    [[nodiscard]] const QString &styledText() const { return _styled; }
    [[nodiscard]] int currentPosition() const;

    void setText(const QString &text);
    void setQuery(const QString &query);
    void setNeedle(const QString &needle);
    void setCurrent(int current);

    // The next or previous occurrence, round the end.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

    static constexpr auto matchColor = "#FFF176";
    static constexpr auto currentColor = "#FFB74D";

Q_SIGNALS:
    void inputChanged();
    void resultChanged();

private:
    void _update(bool keepCurrent);
    void _render();

    QString _text;
    QString _query;
    QString _needle;
    // Spans [start, end) of _text; the needle's occurrences never overlap.
    QList<std::pair<qsizetype, qsizetype>> _queryRuns;
    QList<std::pair<qsizetype, qsizetype>> _matches;
    int _current = -1;
    QString _styled;
};

} // namespace orvet
