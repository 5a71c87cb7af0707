#pragma once

#include "search/solr_document.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

namespace orvet {

class ExpansionController;
class RechercheController;
class SocInfoController;

// The results as one flat list: for each document type that has hits passing
// the guide filter, a group header row, then (while the group is open) one
// entry row per hit. Fed by the search controller's hits and query and by the
// expansion controller's selected guide and open flags; a new page, a guide
// selection or a toggle inserts, removes or updates only the rows concerned.
class ResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Hits passing the guide filter, and hits loaded.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY countsChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY countsChanged)
    // Scheme and host of the portal whose addresses the entries link to.
    Q_PROPERTY(QString portalBase READ portalBase WRITE setPortalBase NOTIFY portalBaseChanged)

public:
    enum Kind
    {
        GroupHeader,
        Entry
    };
    Q_ENUM(Kind)

    enum Role
    {
        KindRole = Qt::UserRole + 1,
        GroupTitleRole,    // the type name as sent: the key of the card's flag
        HeaderTextRole,    // "title (n)", decoded
        GroupCountRole,    // headers: hits of the group passing the filter
        CardOpenRole,      // the group's open flag
        FirstGroupRole,    // the header of the first group
        LastInGroupRole,   // the last row drawn for its group
        HitIdRole,         // entries: the hit's id
        TitleTextRole,     // the title as shown: references decoded, spaces collapsed
        TitleStyledRole,   // the title as shown, highlighted, styled text
        ContentRole,       // the text as shown (decoded, spaces collapsed)
        ContentStyledRole, // the text as shown, highlighted; empty while closed
        SocShortSRole,
        BadgeTextRole,    // the guide key in upper case
        BadgeColorRole,   // the guide's colour, grey without a guide
        BadgeTooltipRole, // the guide's label decoded, empty without a guide
        EntryOpenRole,
        ObjTypShortSRole,
        ObjParentIdIRole,
        PortalLinkRole,  // the address a tap on the title opens
        TextScrollYRole, // where the open text was left
    };
    Q_ENUM(Role)

    // Follows the controllers registered in the ControllerRegistry.
    explicit ResultsModel(QObject *parent = nullptr);
    // Follows the given ones (any may be null).
    ResultsModel(RechercheController *recherche, ExpansionController *expansion,
                 SocInfoController *socInfo, QObject *parent = nullptr);
    ~ResultsModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int shownCount() const { return _shownCount; }
    [[nodiscard]] int loadedCount() const { return int(_docs.size()); }
    [[nodiscard]] const QString &portalBase() const { return _portalBase; }
    void setPortalBase(const QString &base);

    // The portal address of a hit, as the search controller opens it.
    [[nodiscard]] static QString portalLink(const QString &portalBase, const QString &socShortS,
                                            const QString &objTypShortS, qint64 objParentIdI);

Q_SIGNALS:
    void countsChanged();
    void portalBaseChanged();

private:
    struct Group
    {
        QString title;
        QList<int> docs; // indexes into _docs, in list order
        int shown = 0;   // of them passing the filter
    };
    // A row: a group's header (doc -1) or one of its hits; plus what its
    // roles derive from, to tell which rows a change touches.
    struct Row
    {
        int group = 0;
        int doc = -1;
        int count = 0;
        bool last = false;
        bool open = false;
        bool firstGroup = false;
    };
    struct DocText
    {
        QString title;
        QString titleStyled;
        QString contentStyled;
        bool hasTitle = false;
        bool hasTitleStyled = false;
        bool hasContentStyled = false;
    };

    void _connect();
    void _onDocumentsChanged();
    void _onQueryChanged();
    void _onBadgesChanged();
    void _rebuildAll();
    void _addDocs(qsizetype from);
    [[nodiscard]] std::vector<Row> _desiredRows();
    void _sync();
    [[nodiscard]] bool _passes(const SolrDocument &doc) const;
    [[nodiscard]] bool _less(const Row &a, const Row &b) const;
    [[nodiscard]] bool _cardOpen(const QString &title) const;
    [[nodiscard]] bool _entryOpen(const QString &id) const;
    void _setShownCount(int count);
    void _announceCounts();
    const DocText &_text(int doc, int role) const;

    QPointer<RechercheController> _recherche;
    QPointer<ExpansionController> _expansion;
    QPointer<SocInfoController> _socInfo;
    QString _portalBase;

    QList<SolrDocument> _docs;
    QString _query;
    std::optional<QString> _selectedKey;
    std::vector<Group> _groups;    // in order of appearance; never moved
    QHash<QString, int> _groupOf;  // type name -> index in _groups
    std::vector<int> _rankOfGroup; // index in _groups -> rank in display order
    std::vector<Row> _rows;
    mutable std::vector<DocText> _texts;
    int _shownCount = 0;
    int _announcedShown = 0;
    qsizetype _announcedLoaded = 0;
};

} // namespace orvet
