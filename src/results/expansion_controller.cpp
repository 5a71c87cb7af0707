/*
 * Holds view state in hashes keyed by the caller's strings and in two single values, and tells the
 * views of changes in different ways: a card's flag refreshes them, an entry's flag signals its
 * key, a scroll position is stored silently, and the selection and the filters signal only a real
 * change. Reading an unknown key gives the default and stores nothing.
 */
#include "results/expansion_controller.h"

namespace orvet {

ExpansionController::ExpansionController(QObject *parent) : Controller(parent) {}

bool ExpansionController::isExpandedCard(const QString &key) const
{
    return _expandedCards.value(key, true);
}

void ExpansionController::setExpandedCard(const QString &key, bool value)
{
    _expandedCards.insert(key, value);
    refreshViews();
}

bool ExpansionController::isExpandedHighlight(const QString &key) const
{
    return _expandedHighlights.value(key, false);
}

void ExpansionController::setExpandedHighlight(const QString &key, bool value)
{
    // Like any entry stored in the map, even an unchanged one.
    _expandedHighlights.insert(key, value);
    Q_EMIT expandedHighlightChanged(key);
}

qreal ExpansionController::textScrollPosition(const QString &key) const
{
    return _textScrollPositions.value(key, 0);
}

void ExpansionController::setTextScrollPosition(const QString &key, qreal y)
{
    _textScrollPositions.insert(key, y);
}

void ExpansionController::setSelectedKey(std::optional<QString> key)
{
    // Two empty optionals compare equal, so clearing twice signals once.
    if (_selectedKey == key)
        return;
    _selectedKey = std::move(key);
    Q_EMIT selectedKeyChanged();
}

void ExpansionController::setSelectedKey(const QVariant &key)
{
    // An empty string is not null: it is stored as a key.
    if (key.isNull() || !key.isValid())
        setSelectedKey(std::optional<QString>());
    else
        setSelectedKey(std::optional<QString>(key.toString()));
}

QVariant ExpansionController::selectedKeyValue() const
{
    return _selectedKey ? QVariant(*_selectedKey) : QVariant();
}

void ExpansionController::setFiltersVisible(bool visible)
{
    if (_filtersVisible == visible)
        return;
    _filtersVisible = visible;
    Q_EMIT filtersVisibleChanged();
}

} // namespace orvet
