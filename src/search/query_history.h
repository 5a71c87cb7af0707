#pragma once

#include "core/qml_instance.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;
class QSettings;

namespace orvet {

// The queries the user submitted, newest first, each once, kept in the
// user's own preference store and nowhere else.
class QueryHistory : public QObject, public SharedQmlInstance<QueryHistory>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    static constexpr int maxEntries = 50;

    // Reads the history kept in `store`, which must not be null (the
    // application keeps it in the user's preferences, openUserSettings()).
    // From then on the store is written on a thread of its own.
    explicit QueryHistory(std::unique_ptr<QSettings> store, QObject *parent = nullptr);
    // Writes what is not written yet before it goes.
    ~QueryHistory() override;

    // The history the views use (the QML singleton) is the one the
    // application's root shares: share(history), see SharedQmlInstance.

    // Puts `query` first; an earlier copy of it goes, the oldest beyond the
    // limit too. A blank text is not kept: there is nothing to recall.
    Q_INVOKABLE void add(const QString &query);
    Q_INVOKABLE void clear();
    // The query at `index` (0 is the newest); empty outside the history.
    Q_INVOKABLE [[nodiscard]] QString at(int index) const;
    // Returns once every change made so far is in the store.
    void flush();

    [[nodiscard]] int count() const { return int(_entries.size()); }
    [[nodiscard]] QStringList entries() const { return _entries; }

Q_SIGNALS:
    void changed();

private:
    friend class QueryHistoryWalk; // walks the shared history when given none
    class Writer;

    QStringList _entries;
    std::unique_ptr<Writer> _writer;
};

// A walk through the history from the search field: older() and newer()
// step from the text being typed back through the queries and forth again.
// Any other change of the field's text ends the walk.
class QueryHistoryWalk : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The history walked (the shared one when not set; with neither, every
    // step is refused).
    Q_PROPERTY(orvet::QueryHistory *history READ history WRITE setHistory NOTIFY historyChanged)
    // True while the field shows a recalled query.
    Q_PROPERTY(bool recalling READ recalling NOTIFY positionChanged)
    // The text the field shows after the last step.
    Q_PROPERTY(QString text READ text NOTIFY positionChanged)

public:
    explicit QueryHistoryWalk(QObject *parent = nullptr);

    [[nodiscard]] QueryHistory *history() const;
    void setHistory(QueryHistory *history);
    [[nodiscard]] bool recalling() const { return _index >= 0; }
    [[nodiscard]] QString text() const { return _text; }

    // One step back in time; `typed` is the field's text, kept to come back
    // to (a first step skips a newest query equal to it). False when there
    // is no older query (nothing changes).
    Q_INVOKABLE bool older(const QString &typed);
    // One step forth; past the newest query the typed text comes back.
    // False when no recalled query is shown (nothing changes).
    Q_INVOKABLE bool newer();
    // The field's text changed: a walk in progress ends unless the change
    // is the recalled text itself.
    Q_INVOKABLE void textEdited(const QString &current);
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void historyChanged();
    void positionChanged();

private:
    QueryHistory *_history = nullptr;
    int _index = -1;
    QString _typed;
    QString _text;
};

} // namespace orvet
