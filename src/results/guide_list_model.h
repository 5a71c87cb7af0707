#pragma once

#include "results/results_source_model.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

namespace orvet {

// The guides of the side bar: one row per guide of the referential, in its
// order, with the number of loaded hits of each (whatever guide is selected)
// and the selection mark. The "ASS" guide never has a row.
// (The base named in full: QML's type registrar finds a base by that name.)
class GuideListModel : public orvet::ResultsSourceModel
{
    Q_OBJECT
    QML_ELEMENT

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

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row of a guide key, -1 when it has none.
    Q_INVOKABLE int rowOf(const QString &key) const;

    // The label of the guide that never has a row, as the server sends it.
    static constexpr auto hiddenGuideLabel = "ASS (acc&egrave;s accompagnement)";

private:
    void _follow(RechercheController *search) override;
    void _follow(ExpansionController *expansion) override;
    void _follow(SocInfoController *guides) override;
    void _sourceReplaced(Source source) override;

    void _rebuild();
    void _recount();
    void _onSelectionChanged();

    QStringList _keys;
    QHash<QString, int> _counts;
    std::optional<QString> _selectedKey;
};

} // namespace orvet
