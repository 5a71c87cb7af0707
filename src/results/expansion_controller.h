#pragma once

#include "core/controller.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace orvet {

// What is open, selected and shown in the results, kept for the whole run so
// that it survives new searches and the re-creation of the results view.
class ExpansionController : public Controller
{
    Q_OBJECT
    // Result entry key -> open; an absent key is closed. Notifies on every
    // entry stored.
    Q_PROPERTY(
        QVariantMap expandedHighlights READ expandedHighlights NOTIFY expandedHighlightsChanged)
    // The selected guide's key, or undefined when none is selected.
    Q_PROPERTY(
        QVariant selectedKey READ selectedKeyValue WRITE setSelectedKey NOTIFY selectedKeyChanged)
    Q_PROPERTY(bool filtersVisible READ filtersVisible WRITE setFiltersVisible NOTIFY
                   filtersVisibleChanged)
    // The base's revision under a name qmllint finds on the singleton: the
    // group cards read it to be drawn again at each refreshViews().
    Q_PROPERTY(int cardsRevision READ revision NOTIFY viewsRefreshed)

public:
    explicit ExpansionController(QObject *parent = nullptr);

    // Group cards, by title: open unless closed once. Storing a state
    // rebuilds every view bound to this controller.
    Q_INVOKABLE bool isExpandedCard(const QString &key) const;
    Q_INVOKABLE void setExpandedCard(const QString &key, bool value);

    // Result entries, by key: closed unless opened once. Storing a state
    // notifies expandedHighlights only; the entry redraws itself.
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

    [[nodiscard]] const QVariantMap &expandedHighlights() const { return _expandedHighlights; }
    [[nodiscard]] QVariant selectedKeyValue() const;
    [[nodiscard]] bool filtersVisible() const { return _filtersVisible; }
    void setFiltersVisible(bool visible);

Q_SIGNALS:
    void expandedHighlightsChanged();
    void selectedKeyChanged();
    void filtersVisibleChanged();

private:
    QVariantMap _expandedHighlights;
    std::optional<QString> _selectedKey;
    bool _filtersVisible = true;
    QHash<QString, bool> _expandedCards; // no notification of its own
    QHash<QString, qreal> _textScrollPositions;
};

} // namespace orvet
