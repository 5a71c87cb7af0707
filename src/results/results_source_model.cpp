/*
 * Gives the three setters one shared path for swapping a followed controller, so the subclass has
 * already followed the new one and updated its rows when the change signal goes out.
 */
#include "results/results_source_model.h"

namespace orvet {

template<typename T>
void ResultsSourceModel::_replace(QPointer<T> &held, T *given, Source source,
                                  void (ResultsSourceModel::*changed)())
{
    if (held == given)
        return;
    // A QPointer turns null when its controller is destroyed, which leaves nothing to disconnect.
    if (held)
        disconnect(held, nullptr, this, nullptr);
    held = given;
    if (held)
        _follow(held.data());
    _sourceReplaced(source);
    Q_EMIT(this->*changed)();
}

void ResultsSourceModel::setSearch(RechercheController *search)
{
    _replace(_recherche, search, Source::Search, &ResultsSourceModel::searchChanged);
}

void ResultsSourceModel::setExpansion(ExpansionController *expansion)
{
    _replace(_expansion, expansion, Source::Expansion, &ResultsSourceModel::expansionChanged);
}

void ResultsSourceModel::setGuides(SocInfoController *guides)
{
    _replace(_socInfo, guides, Source::Guides, &ResultsSourceModel::guidesChanged);
}

} // namespace orvet
