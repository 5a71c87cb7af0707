#pragma once

#include "reader/text_blocks.h"
#include "reader/text_highlight.h"
#include "results/results_source_model.h"
#include "search/solr_document.h"

#include <QHash>
#include <QList>
#include <QQmlParserStatus>
#include <QString>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

namespace orvet {

// The results as one flat list: for each document type that has hits passing
// the guide filter, a group header row, then (while the group is open) one
// entry row per hit. Fed by the search controller's hits and the query they
// answer, by the expansion controller's selected guide and open flags and by
// the guides' colours and labels. A new answer resets the list once; a new
// page, a guide selection or a toggle inserts, removes or updates only the
// rows concerned.
// (The base named in full: QML's type registrar finds a base by that name.)
class ResultsModel : public orvet::ResultsSourceModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Hits passing the guide filter, and hits loaded.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY countsChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY countsChanged)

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
        ContentBlocksRole, // the text as shown, in highlighted blocks; null while closed
        SocShortSRole,
        BadgeTextRole,    // the guide key in upper case
        BadgeColorRole,   // the guide's colour, grey without a guide
        BadgeTooltipRole, // the guide's label decoded, empty without a guide
        EntryOpenRole,
        ObjTypShortSRole,
        ObjParentIdIRole,
        PortalLinkRole,  // the address a tap on the title opens, empty without a search
        TextScrollYRole, // where the open text was left
    };
    Q_ENUM(Role)

    explicit ResultsModel(QObject *parent = nullptr);
    ResultsModel(RechercheController *search, ExpansionController *expansion,
                 SocInfoController *guides, QObject *parent = nullptr);
    ~ResultsModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Declared in QML, the rows are built once every source is given.
    void classBegin() override;
    void componentComplete() override;

    // The text of an entry row as shown, the one the full-text dialog shows
    // and copies; empty for a header or a row out of range. The rows'
    // delegates read the rest from their roles; this text is made only when
    // a dialog asks for it.
    Q_INVOKABLE QString contentOf(int row) const;

    [[nodiscard]] int shownCount() const { return _shownCount; }
    [[nodiscard]] int loadedCount() const { return int(_docs.size()); }

Q_SIGNALS:
    void countsChanged();

private:
    void _follow(RechercheController *search) override;
    void _follow(ExpansionController *expansion) override;
    void _follow(SocInfoController *guides) override;
    void _sourceReplaced(Source) override { _rebuildAll(); }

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
        QString content;
        // Made by the model, its child, when the entry opens; kept while the
        // hits last.
        QPointer<TextBlockModel> contentBlocks;
        bool hasTitle = false;
        bool hasTitleStyled = false;
        bool hasContent = false;
    };

    void _onDocumentsAppended(qsizetype from);
    void _onSelectionChanged();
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
    void _makeBlocks(int doc);
    void _dropTexts();

    bool _declaring = false;

    QList<SolrDocument> _docs;
    // The query of the answer shown: a new search's query takes over only
    // when its answer replaces the hits.
    QueryHighlighter _highlighter;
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
