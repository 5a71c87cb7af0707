/*
 * Keeps one row per listed guide and updates the hit counts and selection marks of single rows in
 * place. A change in the guide information resets the list, while a change in the documents or the
 * selection sends dataChanged only for the rows it touches. Counts and selection are stored by
 * guide key rather than by row, so a reset leaves both valid and needs no recount.
 */
#include "results/guide_list_model.h"

#include "core/html_entities.h"
#include "results/results_logic.h"

namespace orvet {

GuideListModel::GuideListModel(QObject *parent) : ResultsSourceModel(parent) {}

GuideListModel::GuideListModel(RechercheController *search, ExpansionController *expansion,
                               SocInfoController *guides, QObject *parent)
    : ResultsSourceModel(parent)
{
    // The sources are set in this body, once the base is built: a virtual call made from the base
    // constructor would not reach the overrides of this class.
    setSearch(search);
    setExpansion(expansion);
    setGuides(guides);
}

void GuideListModel::_follow(RechercheController *search)
{
    connect(search, &RechercheController::documentsChanged, this, &GuideListModel::_recount);
}

void GuideListModel::_follow(ExpansionController *expansion)
{
    connect(expansion, &ExpansionController::selectedKeyChanged, this,
            &GuideListModel::_onSelectionChanged);
}

void GuideListModel::_follow(SocInfoController *guides)
{
    connect(guides, &SocInfoController::socInfoChanged, this, &GuideListModel::_rebuild);
}

void GuideListModel::_sourceReplaced(Source source)
{
    switch (source) {
    case Source::Search:
        _recount();
        break;
    case Source::Expansion:
        _onSelectionChanged();
        break;
    case Source::Guides:
        _rebuild();
        break;
    }
}

int GuideListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_keys.size());
}

QHash<int, QByteArray> GuideListModel::roleNames() const
{
    return {{GuideKeyRole, "guideKey"}, {KeyTextRole, "keyText"},  {LabelRole, "label"},
            {LogoRole, "logo"},         {ColorRole, "guideColor"}, {CountRole, "count"},
            {SelectedRole, "selected"}};
}

QVariant GuideListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !_socInfo)
        return {};
    const QString &key = _keys[index.row()];
    switch (role) {
    case GuideKeyRole:
        return key;
    case KeyTextRole:
        return key.toUpper();
    case LabelRole:
        return decodeBasicHtmlEntities(_socInfo->label(key));
    case LogoRole:
        return _socInfo->logo(key);
    case ColorRole:
        return _socInfo->colorOf(key);
    case CountRole:
        return _counts.value(key, 0);
    case SelectedRole:
        // An empty optional equals no key, so without a selection no row is marked.
        return _selectedKey == key;
    default:
        return {};
    }
}

int GuideListModel::rowOf(const QString &key) const
{
    return int(_keys.indexOf(key));
}

void GuideListModel::_rebuild()
{
    beginResetModel();
    _keys.clear();
    if (_socInfo) {
        for (const QString &key : _socInfo->keys()) {
            // Compared with the label as the server sends it, before decoding.
            if (_socInfo->label(key) != QLatin1String(hiddenGuideLabel))
                _keys.append(key);
        }
    }
    endResetModel();
}

void GuideListModel::_recount()
{
    QHash<QString, int> counts =
        _recherche ? countBySocShortS(_recherche->documents()) : QHash<QString, int>();
    QList<int> changed;
    for (qsizetype row = 0; row < _keys.size(); ++row) {
        // A row going from 3 hits to 5 is listed; a guide absent from both tables counts as 0
        // twice and stays quiet.
        if (counts.value(_keys[row], 0) != _counts.value(_keys[row], 0))
            changed.append(int(row));
    }
    // Stored before the signals go out, because a view answering dataChanged reads the count
    // through data().
    _counts = std::move(counts);
    for (int row : changed)
        Q_EMIT dataChanged(index(row), index(row), {CountRole});
}

void GuideListModel::_onSelectionChanged()
{
    const std::optional<QString> was = _selectedKey;
    _selectedKey = _expansion ? _expansion->getSelectedKey() : std::nullopt;
    // Both ends of a move are told: from "a" to "b", the row of a loses its mark and the row of b
    // gains it. A key without a row is passed over.
    for (const std::optional<QString> &key : {was, _selectedKey}) {
        if (!key)
            continue;
        if (const int row = rowOf(*key); row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace orvet
