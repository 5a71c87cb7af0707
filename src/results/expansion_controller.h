#pragma once

#include "core/controller.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace orvet {

// What is open, selected and shown in the results, kept for the whole run so
// that it survives new searches and the re-creation of the results view.
class ExpansionController : public Controller
{
    Q_OBJECT
    // The selected guide's key, or undefined when none is selected.
    Q_PROPERTY(
        QVariant selectedKey READ selectedKeyValue WRITE setSelectedKey NOTIFY selectedKeyChanged)
    Q_PROPERTY(bool filtersVisible READ filtersVisible WRITE setFiltersVisible NOTIFY
                   filtersVisibleChanged)

public:
    explicit ExpansionController(QObject *parent = nullptr);

    // Group cards, by title: open unless closed once. Storing a state
    // rebuilds every view bound to this controller.
    Q_INVOKABLE bool isExpandedCard(const QString &key) const;
    Q_INVOKABLE void setExpandedCard(const QString &key, bool value);

    // Result entries, by key: closed unless opened once. Every state stored,
    // even an unchanged one, is announced by expandedHighlightChanged.
    Q_INVOKABLE bool isExpandedHighlight(const QString &key) const;
    Q_INVOKABLE void setExpandedHighlight(const QString &key, bool value);

    // Where the open text of an entry was scrolled to, by key; 0 until it
    // is scrolled. No notification: the text that scrolls already knows.
    Q_INVOKABLE qreal textScrollPosition(const QString &key) const;
    Q_INVOKABLE void setTextScrollPosition(const QString &key, qreal y);

    void setSelectedKey(std::optional<QString> key);
    void setSelectedKey(const QString &key) { setSelectedKey(std::optional<QString>(key)); }
    // From QML: null or undefined selects no guide.
    Q_INVOKABLE void setSelectedKey(const QVariant &key);
    [[nodiscard]] std::optional<QString> getSelectedKey() const { return _selectedKey; }

    [[nodiscard]] QVariant selectedKeyValue() const;
    [[nodiscard]] bool filtersVisible() const { return _filtersVisible; }
    void setFiltersVisible(bool visible);

Q_SIGNALS:
    void expandedHighlightChanged(const QString &key);
    void selectedKeyChanged();
    void filtersVisibleChanged();

private:
    QHash<QString, bool> _expandedHighlights;
    std::optional<QString> _selectedKey;
    bool _filtersVisible = true;
    QHash<QString, bool> _expandedCards; // no notification of its own
    QHash<QString, qreal> _textScrollPositions;
};

} // namespace orvet
