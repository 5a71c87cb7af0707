#pragma once

#include "guides/soc_info_controller.h"
#include "results/expansion_controller.h"
#include "search/controller_recherche.h"

#include <QAbstractListModel>
#include <QPointer>
#include <qqmlintegration.h>

namespace orvet {

// A list model of the results page fed by its three sources: the search
// controller's hits, the expansion controller's selection and open flags,
// and the guides' referential. The view hands them in; any may be null.
// Setting one follows it from then on: the old one's connections are cut,
// the subclass makes the new one's (_follow) and brings its rows up to date
// (_sourceReplaced).
class ResultsSourceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(orvet::RechercheController *search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(orvet::ExpansionController *expansion READ expansion WRITE setExpansion NOTIFY
                   expansionChanged)
    Q_PROPERTY(orvet::SocInfoController *guides READ guides WRITE setGuides NOTIFY guidesChanged)

public:
    enum class Source
    {
        Search,
        Expansion,
        Guides
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] RechercheController *search() const { return _recherche; }
    [[nodiscard]] ExpansionController *expansion() const { return _expansion; }
    [[nodiscard]] SocInfoController *guides() const { return _socInfo; }
    void setSearch(RechercheController *search);
    void setExpansion(ExpansionController *expansion);
    void setGuides(SocInfoController *guides);

Q_SIGNALS:
    void searchChanged();
    void expansionChanged();
    void guidesChanged();

protected:
    virtual void _follow(RechercheController *search) = 0;
    virtual void _follow(ExpansionController *expansion) = 0;
    virtual void _follow(SocInfoController *guides) = 0;
    virtual void _sourceReplaced(Source source) = 0;

    QPointer<RechercheController> _recherche;
    QPointer<ExpansionController> _expansion;
    QPointer<SocInfoController> _socInfo;

private:
    template<typename T>
    void _replace(QPointer<T> &held, T *given, Source source,
                  void (ResultsSourceModel::*changed)());
};

} // namespace orvet
