#pragma once

#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

namespace orvet {

// The guides of the side bar: one row per guide of the referential, in its
// order, with the number of loaded hits of each (whatever guide is selected)
// and the selection mark. The "ASS" guide never has a row.
class GuideListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The sources, given by the view; any may be null. Setting one follows
    // it from then on and brings the rows up to date with it.
    Q_PROPERTY(orvet::RechercheController *search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(orvet::ExpansionController *expansion READ expansion WRITE setExpansion NOTIFY
                   expansionChanged)
    Q_PROPERTY(orvet::SocInfoController *guides READ guides WRITE setGuides NOTIFY guidesChanged)

public:
    enum Role
    {
        GuideKeyRole = Qt::UserRole + 1,
        KeyTextRole, // in upper case
        LabelRole,   // decoded with the basic set: the tooltip
        LogoRole,
        ColorRole,
        CountRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit GuideListModel(QObject *parent = nullptr);
    GuideListModel(RechercheController *search, ExpansionController *expansion,
                   SocInfoController *guides, QObject *parent = nullptr);

    [[nodiscard]] RechercheController *search() const { return _recherche; }
    [[nodiscard]] ExpansionController *expansion() const { return _expansion; }
    [[nodiscard]] SocInfoController *guides() const { return _socInfo; }
    void setSearch(RechercheController *search);
    void setExpansion(ExpansionController *expansion);
    void setGuides(SocInfoController *guides);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row of a guide key, -1 when it has none.
    Q_INVOKABLE int rowOf(const QString &key) const;

    // The label of the guide that never has a row, as the server sends it.
    static constexpr auto hiddenGuideLabel = "ASS (acc&egrave;s accompagnement)";

Q_SIGNALS:
    void searchChanged();
    void expansionChanged();
    void guidesChanged();

private:
    void _rebuild();
    void _recount();
    void _onSelectionChanged();

    QPointer<RechercheController> _recherche;
    QPointer<ExpansionController> _expansion;
    QPointer<SocInfoController> _socInfo;
    QStringList _keys;
    QHash<QString, int> _counts;
    std::optional<QString> _selectedKey;
};

} // namespace orvet
