/*
 * Turns the loaded hits into a flat list of group headers and entries and keeps it in step with
 * the guide filter and the open flags. _addDocs files hits into groups and ranks these,
 * _desiredRows computes the whole list that should be shown, then _rebuildAll installs it in a
 * model reset or _sync merges it into the current rows. Rows hold indexes into _docs and _groups,
 * so between resets both may only grow at the end. Shown texts are made on demand, and the totals
 * are announced once the rows are in place.
 */
#include "results/results_model.h"

#include "core/html_entities.h"
#include "results/results_logic.h"

#include <algorithm>
#include <numeric>

namespace orvet {

ResultsModel::ResultsModel(QObject *parent) : ResultsSourceModel(parent) {}

ResultsModel::ResultsModel(RechercheController *search, ExpansionController *expansion,
                           SocInfoController *guides, QObject *parent)
    : ResultsSourceModel(parent)
{
    setExpansion(expansion);
    setGuides(guides);
    setSearch(search);
}

ResultsModel::~ResultsModel() = default;

void ResultsModel::_follow(RechercheController *search)
{
    // The query is not followed: the hits held keep the highlight of the
    // query they answer until a new answer replaces them.
    connect(search, &RechercheController::documentsReplaced, this, &ResultsModel::_rebuildAll);
    connect(search, &RechercheController::documentsAppended, this,
            &ResultsModel::_onDocumentsAppended);
}

void ResultsModel::_follow(ExpansionController *expansion)
{
    connect(expansion, &ExpansionController::selectedKeyChanged, this,
            &ResultsModel::_onSelectionChanged);
    // A card's flag announces itself through refreshViews().
    connect(expansion, &Controller::viewsRefreshed, this, &ResultsModel::_sync);
    // The signal's key is not used: _sync compares all rows, and a state stored unchanged makes it
    // find no difference.
    connect(expansion, &ExpansionController::expandedHighlightChanged, this, &ResultsModel::_sync);
}

void ResultsModel::_follow(SocInfoController *guides)
{
    connect(guides, &SocInfoController::socInfoChanged, this, &ResultsModel::_onBadgesChanged);
}

void ResultsModel::classBegin()
{
    // While this is set, _rebuildAll and _onDocumentsAppended return at once, so sources bound one
    // after the other do not each lay out the rows. A model constructed without these two calls
    // starts with the flag false and builds immediately.
    _declaring = true;
}

void ResultsModel::componentComplete()
{
    _declaring = false;
    _rebuildAll();
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QString ResultsModel::contentOf(int row) const
{
    if (row < 0 || row >= int(_rows.size()) || _rows[size_t(row)].doc < 0)
        return {};
    return _text(_rows[size_t(row)].doc, ContentRole).content;
}

QHash<int, QByteArray> ResultsModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {GroupTitleRole, "groupTitle"},
        {HeaderTextRole, "headerText"},
        {GroupCountRole, "groupCount"},
        {CardOpenRole, "cardOpen"},
        {FirstGroupRole, "firstGroup"},
        {LastInGroupRole, "lastInGroup"},
        {HitIdRole, "hitId"},
        {TitleTextRole, "titleText"},
        {TitleStyledRole, "titleStyled"},
        {ContentRole, "content"},
        {ContentBlocksRole, "contentBlocks"},
        {SocShortSRole, "socShortS"},
        {BadgeTextRole, "badgeText"},
        {BadgeColorRole, "badgeColor"},
        {BadgeTooltipRole, "badgeTooltip"},
        {EntryOpenRole, "entryOpen"},
        {ObjTypShortSRole, "objTypShortS"},
        {ObjParentIdIRole, "objParentIdI"},
        {PortalLinkRole, "portalLink"},
        {TextScrollYRole, "textScrollY"},
    };
}

// Fills the cached texts of one hit as far as the role needs them and returns the cache entry. The
// has flags, not emptiness, tell what is done, so a text that is really empty is not made again.
// The reference holds only until _texts is resized or cleared.
const ResultsModel::DocText &ResultsModel::_text(int doc, int role) const
{
    DocText &text = _texts[size_t(doc)];
    const SolrDocument &hit = _docs[doc];
    if (!text.hasTitle) {
        text.title = shownText(hit.objTitrT());
        text.hasTitle = true;
    }
    if (role == TitleStyledRole && !text.hasTitleStyled) {
        // The title is already decoded: decoding it again would read a
        // literal "&nbsp;" as a space.
        text.titleStyled = toStyledText(_highlighter.shownMatches(text.title));
        text.hasTitleStyled = true;
    }
    if (role == ContentRole && !text.hasContent) {
        text.content = shownText(hit.objContT());
        text.hasContent = true;
    }
    return text;
}

// Called from _desiredRows, before a row is announced as open, because data() only reads the
// pointer and makes no blocks itself. Closing the entry keeps them, so opening it again costs
// nothing.
void ResultsModel::_makeBlocks(int doc)
{
    DocText &text = _texts[size_t(doc)];
    if (text.contentBlocks)
        return;
    // Highlighted block by block as a view shows them: a text of any size
    // opens at once.
    text.contentBlocks = new TextBlockModel(this);
    text.contentBlocks->setText(_text(doc, ContentRole).content);
    text.contentBlocks->setHighlighter(_highlighter);
}

void ResultsModel::_dropTexts()
{
    // Views let go of the blocks when the model resets, after this returns.
    for (DocText &text : _texts) {
        // Deletion waits for the event loop, since views may still hold the pointer at this point.
        if (text.contentBlocks)
            text.contentBlocks->deleteLater();
    }
    _texts.clear();
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    // The second test turns away Qt's built-in roles, such as Qt::DisplayRole, which lie below
    // KindRole.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role < KindRole)
        return {};
    const Row &row = _rows[size_t(index.row())];
    const Group &group = _groups[size_t(row.group)];
    const bool header = row.doc < 0;
    switch (role) {
    case KindRole:
        return header ? GroupHeader : Entry;
    case GroupTitleRole:
        return group.title;
    case HeaderTextRole:
        return header ? decodeHtmlEntities(group.title + QStringLiteral(" (") +
                                           QString::number(row.count) + u')')
                      : QString();
    case GroupCountRole:
        return header ? row.count : 0;
    case CardOpenRole:
        // An entry has a row only while its card is open, hence the constant true.
        return header ? row.open : true;
    case FirstGroupRole:
        return row.firstGroup;
    case LastInGroupRole:
        return row.last;
    default:
        break;
    }
    // Headers must leave here: their doc is -1 and would index _docs out of range below.
    if (header) {
        // The entry roles of a header: empty values of the right type.
        switch (role) {
        case EntryOpenRole:
            return false;
        case ObjParentIdIRole:
        case TextScrollYRole:
            return 0.0;
        case ContentBlocksRole:
            return QVariant::fromValue(static_cast<TextBlockModel *>(nullptr));
        case BadgeColorRole:
            return SocModelObject::neutralColor();
        default:
            return QString();
        }
    }

    const SolrDocument &hit = _docs[row.doc];
    switch (role) {
    case HitIdRole:
        return hit.id();
    case TitleTextRole:
        return _text(row.doc, role).title;
    case TitleStyledRole:
        return _text(row.doc, role).titleStyled;
    case ContentRole:
        // What the full-text dialog shows and copies: the text as shown.
        return _text(row.doc, role).content;
    case ContentBlocksRole:
        // The blocks outlive the closing of an entry, so the row's open flag decides whether a
        // view gets them.
        return QVariant::fromValue(row.open ? _texts[size_t(row.doc)].contentBlocks.data()
                                            : static_cast<TextBlockModel *>(nullptr));
    case SocShortSRole:
        return hit.socShortS();
    case BadgeTextRole:
        return hit.socShortS().toUpper();
    case BadgeColorRole:
        return _socInfo ? _socInfo->colorOf(hit.socShortS()) : SocModelObject::neutralColor();
    case BadgeTooltipRole:
        return _socInfo && _socInfo->hasCategory(hit.socShortS())
                   ? decodeHtmlEntities(_socInfo->label(hit.socShortS()))
                   : QString();
    case EntryOpenRole:
        return row.open;
    case ObjTypShortSRole:
        return hit.objTypShortS();
    case ObjParentIdIRole:
        return double(hit.objParentIdI());
    case PortalLinkRole:
        return _recherche ? _recherche->documentUrl(hit) : QString();
    case TextScrollYRole:
        return _expansion ? double(_expansion->textScrollPosition(hit.id())) : 0.0;
    default:
        return {};
    }
}

bool ResultsModel::_passes(const SolrDocument &doc) const
{
    return passesGuideFilter(doc, _selectedKey);
}

bool ResultsModel::_cardOpen(const QString &title) const
{
    return _expansion ? _expansion->isExpandedCard(title) : true;
}

bool ResultsModel::_entryOpen(const QString &id) const
{
    return _expansion ? _expansion->isExpandedHighlight(id) : false;
}

// Display order of two rows: rank of the group first, then position in the hit list. A header,
// with doc -1, comes before every hit of its group. Group indexes themselves follow order of
// appearance and must not be compared here.
bool ResultsModel::_less(const Row &a, const Row &b) const
{
    const int rankA = _rankOfGroup[size_t(a.group)];
    const int rankB = _rankOfGroup[size_t(b.group)];
    if (rankA != rankB)
        return rankA < rankB;
    return a.doc < b.doc;
}

void ResultsModel::_onDocumentsAppended(qsizetype from)
{
    if (_declaring)
        return;
    const QList<SolrDocument> &docs = _recherche->documents();
    // With 20 hits held, from must be 20; a list of 30 then adds the hits 20 to 29.
    if (from != _docs.size()) {
        // Not the page after the hits held: start again from the whole list.
        _rebuildAll();
        return;
    }
    if (docs.size() == from)
        return; // a page that brought nothing
    // Its hits join their groups, nothing shown is rebuilt.
    _docs = docs;
    // Must come before _sync, which may make blocks for a new hit whose entry is already flagged
    // open. Texts made for the earlier hits are kept.
    _texts.resize(size_t(_docs.size()));
    _addDocs(from);
    _sync();
}

void ResultsModel::_onSelectionChanged()
{
    _selectedKey = _expansion ? _expansion->getSelectedKey() : std::nullopt;
    _sync();
}

void ResultsModel::_onBadgesChanged()
{
    // An empty list has no first or last index to announce.
    if (!_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1),
                           {BadgeColorRole, BadgeTooltipRole});
}

// Starts over from the sources inside one model reset. The order matters: the highlighter and the
// sized _texts must be ready before _desiredRows, which makes the blocks of open entries, and
// _addDocs must have ranked the groups by then.
void ResultsModel::_rebuildAll()
{
    if (_declaring)
        return;
    beginResetModel();
    _selectedKey = _expansion ? _expansion->getSelectedKey() : std::nullopt;
    _docs = _recherche ? _recherche->documents() : QList<SolrDocument>();
    const QString query = _recherche ? _recherche->answeredQuery() : QString();
    if (query != _highlighter.query())
        _highlighter = QueryHighlighter(query);
    _dropTexts();
    _texts.assign(size_t(_docs.size()), DocText{});
    _groups.clear();
    _groupOf.clear();
    // Cleared here because _addDocs leaves the ranks alone when there are no hits and so no new
    // group.
    _rankOfGroup.clear();
    _addDocs(0);
    _rows = _desiredRows();
    endResetModel();
    _announceCounts();
}

// Files the hits from this index on into their groups, creating a group at the first hit of its
// type. Groups are only appended, so the group index in existing rows stays right; a new group can
// shift ranks, but the old groups keep their order among themselves, which _sync relies on.
void ResultsModel::_addDocs(qsizetype from)
{
    const std::size_t groupsBefore = _groups.size();
    for (qsizetype i = from; i < _docs.size(); ++i) {
        const QString &type = _docs[i].objTypS();
        auto it = _groupOf.constFind(type);
        if (it == _groupOf.cend()) {
            it = _groupOf.insert(type, int(_groups.size()));
            _groups.push_back(Group{type, {}, 0});
        }
        _groups[size_t(*it)].docs.append(int(i));
    }
    if (_groups.size() == groupsBefore)
        return;
    std::vector<int> order(_groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return lessByCodeUnits(_groups[size_t(a)].title, _groups[size_t(b)].title);
    });
    // Inverts the sorted order. Titles C, A, B in order of appearance give the order 1, 2, 0 and
    // so the ranks 2, 0, 1.
    _rankOfGroup.assign(_groups.size(), 0);
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        _rankOfGroup[size_t(order[rank])] = int(rank);
}

// Computes the full list for the current filter and flags without touching _rows. It also updates
// the shown counts and makes the blocks of open entries. A group with 5 hits of which 3 pass gives
// a header counting 3 and three entries when open, or the header alone when closed; both add 3 to
// the total.
std::vector<ResultsModel::Row> ResultsModel::_desiredRows()
{
    std::vector<int> order(_groups.size());
    for (std::size_t g = 0; g < _groups.size(); ++g)
        order[size_t(_rankOfGroup[g])] = int(g);

    std::vector<Row> rows;
    rows.reserve(size_t(_docs.size()) + _groups.size());
    int shown = 0;
    bool firstGroup = true;
    QList<int> visible;
    for (int g : order) {
        Group &group = _groups[size_t(g)];
        visible.clear();
        for (int doc : group.docs) {
            if (_passes(_docs[doc]))
                visible.append(doc);
        }
        group.shown = int(visible.size());
        shown += group.shown;
        // A group with no passing hit gets no header and does not use up the firstGroup mark.
        if (visible.isEmpty())
            continue;
        const bool open = _cardOpen(group.title);
        // The header of a closed card is itself the last row of its group, hence !open.
        rows.push_back(Row{g, -1, group.shown, !open, open, firstGroup});
        firstGroup = false;
        if (!open)
            continue;
        for (int doc : visible) {
            const bool entryOpen = _entryOpen(_docs[doc].id());
            if (entryOpen)
                _makeBlocks(doc);
            rows.push_back(Row{g, doc, 0, doc == visible.last(), entryOpen, false});
        }
    }
    _setShownCount(shown);
    return rows;
}

void ResultsModel::_sync()
{
    const std::vector<Row> desired = _desiredRows();
    // Both lists are in display order (group rank, header first, then list
    // order): one merge walk tells the runs to remove, to insert and the rows
    // kept whose derived values changed.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < _rows.size() || j < desired.size()) {
        // At each turn i equals j and the rows before them already match the desired list. If a
        // header and hits 0, 1, 2 must become the header and hits 0, 2, the header is kept with
        // its count going from 3 to 2, hit 0 is kept, row 2 is removed and hit 2 is kept.
        if (i < _rows.size() && j < desired.size() && _rows[i].group == desired[j].group &&
            _rows[i].doc == desired[j].doc) {
            const Row &was = _rows[i];
            const Row &now = desired[j];
            QList<int> roles;
            if (was.count != now.count)
                roles << GroupCountRole << HeaderTextRole;
            if (was.last != now.last)
                roles << LastInGroupRole;
            if (was.firstGroup != now.firstGroup)
                roles << FirstGroupRole;
            if (was.open != now.open)
                roles << (now.doc < 0 ? QList<int>{CardOpenRole}
                                      : QList<int>{EntryOpenRole, ContentBlocksRole});
            // This overwrites what was refers to, so the comparisons must come first; the signal
            // comes after, so that views read the new values.
            _rows[i] = now;
            if (!roles.isEmpty())
                Q_EMIT dataChanged(index(int(i)), index(int(i)), roles);
            ++i;
            ++j;
            continue;
        }
        // The two rows differ here and _less is a strict order, so the branch taken finds a run of
        // at least one row and the walk moves on.
        if (j == desired.size() || (i < _rows.size() && _less(_rows[i], desired[j]))) {
            std::size_t end = i;
            while (end < _rows.size() && (j == desired.size() || _less(_rows[end], desired[j])))
                ++end;
            beginRemoveRows({}, int(i), int(end) - 1);
            _rows.erase(_rows.begin() + qsizetype(i), _rows.begin() + qsizetype(end));
            endRemoveRows();
        } else {
            std::size_t end = j;
            while (end < desired.size() && (i == _rows.size() || _less(desired[end], _rows[i])))
                ++end;
            // The last index is inclusive: three rows inserted at 5 take 5 to 7.
            beginInsertRows({}, int(i), int(i + (end - j)) - 1);
            _rows.insert(_rows.begin() + qsizetype(i), desired.begin() + qsizetype(j),
                         desired.begin() + qsizetype(end));
            endInsertRows();
            i += end - j;
            j = end;
        }
    }
    _announceCounts();
}

void ResultsModel::_setShownCount(int count)
{
    // Only stored, because _desiredRows runs before the rows are in place; _announceCounts sends
    // the signal afterwards.
    _shownCount = count;
}

void ResultsModel::_announceCounts()
{
    // One signal serves both totals. A new selection that shows as many hits as the last one stays
    // silent.
    if (_announcedShown == _shownCount && _announcedLoaded == _docs.size())
        return;
    _announcedShown = _shownCount;
    _announcedLoaded = _docs.size();
    Q_EMIT countsChanged();
}

} // namespace orvet
