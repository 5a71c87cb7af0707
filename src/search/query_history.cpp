#include "search/query_history.h"

#include <QSettings>
#include <QThread>
#include <mutex>
#include <optional>

namespace orvet {

namespace {
const QString historyKey = QStringLiteral("queryHistory");
} // namespace

// Writes the history into its store on a thread of its own. Writing the
// preferences file syncs it to disk (a lock file, a temporary file, a rename,
// each waited for), which must not hold up the search that added the query:
// on a slow or synchronised profile folder that costs tens of milliseconds.
// Changes made while a write is waiting are written together, as one.
class QueryHistory::Writer
{
public:
    explicit Writer(std::unique_ptr<QSettings> store) : _store(std::move(store))
    {
        _thread.setObjectName(QStringLiteral("query history"));
        _store->moveToThread(&_thread);
        _thread.start(QThread::LowPriority);
    }

    ~Writer()
    {
        flush();
        _thread.quit();
        _thread.wait();
    }

    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void write(QStringList entries)
    {
        {
            const std::lock_guard lock(_mutex);
            const bool waiting = _pending.has_value();
            _pending = std::move(entries);
            if (waiting) // the write already asked for takes the newest entries
                return;
        }
        QMetaObject::invokeMethod(
            _store.get(), [this] { _writePending(); }, Qt::QueuedConnection);
    }

    void flush()
    {
        QMetaObject::invokeMethod(
            _store.get(), [this] { _writePending(); }, Qt::BlockingQueuedConnection);
    }

private:
    void _writePending()
    {
        std::optional<QStringList> entries;
        {
            const std::lock_guard lock(_mutex);
            entries.swap(_pending);
        }
        if (!entries)
            return;
        if (entries->isEmpty())
            _store->remove(historyKey);
        else
            _store->setValue(historyKey, *entries);
        _store->sync();
    }

    std::unique_ptr<QSettings> _store; // used on _thread only once it runs
    QThread _thread;
    std::mutex _mutex;
    std::optional<QStringList> _pending;
};

QueryHistory::QueryHistory(std::unique_ptr<QSettings> store, QObject *parent) : QObject(parent)
{
    if (!store)
        qFatal("QueryHistory made without its store");
    const QStringList stored = store->value(historyKey).toStringList();
    // A hand-edited store may hold blanks, copies or more than the limit.
    for (const QString &query : stored) {
        if (_entries.size() == maxEntries)
            break;
        if (!query.trimmed().isEmpty() && !_entries.contains(query))
            _entries << query;
    }
    _writer = std::make_unique<Writer>(std::move(store));
}

QueryHistory::~QueryHistory() = default;

void QueryHistory::add(const QString &query)
{
    if (query.trimmed().isEmpty())
        return;
    if (!_entries.isEmpty() && _entries.first() == query)
        return;
    _entries.removeAll(query);
    _entries.prepend(query);
    while (_entries.size() > maxEntries)
        _entries.removeLast();
    _writer->write(_entries);
    Q_EMIT changed();
}

void QueryHistory::clear()
{
    if (_entries.isEmpty())
        return;
    _entries.clear();
    _writer->write(_entries);
    Q_EMIT changed();
}

QString QueryHistory::at(int index) const
{
    return index >= 0 && index < _entries.size() ? _entries.at(index) : QString();
}

void QueryHistory::flush()
{
    _writer->flush();
}

QueryHistoryWalk::QueryHistoryWalk(QObject *parent) : QObject(parent) {}

QueryHistory *QueryHistoryWalk::history() const
{
    // A walk is made by a view, which cannot hand it the history: it walks
    // the one the root shared with the views.
    return _history ? _history : QueryHistory::shared();
}

void QueryHistoryWalk::setHistory(QueryHistory *history)
{
    if (_history == history)
        return;
    _history = history;
    // A position in the former history means nothing in the new one.
    reset();
    Q_EMIT historyChanged();
}

bool QueryHistoryWalk::older(const QString &typed)
{
    const QueryHistory *queries = history();
    if (!queries)
        return false;
    if (_index >= 0 && _index >= queries->count()) // cleared during the walk
        reset();
    // With 3 queries the walk stops at index 2. An empty history is refused here too, as 0 >= 0,
    // so at(0) below has an entry.
    if (_index + 1 >= queries->count())
        return false;
    int next = _index + 1;
    if (_index < 0) {
        // The field often shows the newest query already (the last search):
        // the first step then goes straight to the one before it.
        if (queries->at(0) == typed) {
            if (queries->count() < 2)
                return false;
            // With b, a in the history and b typed, the first step shows a; newer() then gives b,
            // and once more the typed b.
            next = 1;
        }
        _typed = typed;
    }
    _index = next;
    _text = queries->at(_index);
    Q_EMIT positionChanged();
    return true;
}

bool QueryHistoryWalk::newer()
{
    const QueryHistory *queries = history();
    if (_index < 0 || !queries)
        return false;
    // From 0 this gives -1, which ends the walk and brings back the typed text.
    --_index;
    _text = _index >= 0 ? queries->at(_index) : _typed;
    Q_EMIT positionChanged();
    return true;
}

void QueryHistoryWalk::textEdited(const QString &current)
{
    if (_index >= 0 && current != _text)
        reset();
}

void QueryHistoryWalk::reset()
{
    if (_index < 0)
        return;
    _index = -1;
    _typed.clear();
    _text.clear();
    Q_EMIT positionChanged();
}

} // namespace orvet
