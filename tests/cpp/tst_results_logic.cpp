#include "results/results_logic.h"
#include "search/solr_document.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using orvet::SolrDocument;

// The guide filter, the group order and the highlighting are checked on the
// models that use them (tst_results_model), from fixture answers.

namespace {

SolrDocument hit(const QString &id, const QString &socShortS, const QString &objTypS)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = id.toStdString();
    object["soc_s"] = "Guide " + socShortS.toStdString();
    object["soc_short_s"] = socShortS.toStdString();
    object["ong_i"] = 1;
    object["obj_typ_s"] = objTypS.toStdString();
    object["obj_typ_short_s"] = "T";
    object["obj_id_i"] = 10;
    object["obj_parent_id_i"] = 20;
    object["obj_titr_t"] = "Titre " + id.toStdString();
    object["dpub_dt"] = "2023-05-02T00:00:00Z";
    object["rubrclas_t"] = "Rubrique";
    object["obj_cont_t"] = "Texte";
    object["_version_"] = 1;
    return SolrDocument::fromJson(object.dump());
}

// Guides RH, PAIE, ALLOC and "ball" (a key that holds "all").
QList<SolrDocument> sampleHits()
{
    return {hit(u"a"_s, u"RH"_s, u"Note"_s),    hit(u"b"_s, u"PAIE"_s, u"Fiche"_s),
            hit(u"c"_s, u"RH"_s, u"Fiche"_s),   hit(u"d"_s, u"ALLOC"_s, u"Note"_s),
            hit(u"e"_s, u"ball"_s, u"Fiche"_s), hit(u"f"_s, u"RH"_s, u"Note"_s)};
}

} // namespace

class TestResultsLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts();
};

void TestResultsLogic::counts()
{
    const QHash<QString, int> expected{
        {u"RH"_s, 3}, {u"PAIE"_s, 1}, {u"ALLOC"_s, 1}, {u"ball"_s, 1}};
    QCOMPARE(orvet::countBySocShortS(sampleHits()), expected);
    QVERIFY(orvet::countBySocShortS({}).isEmpty());
}

QTEST_MAIN(TestResultsLogic)
#include "tst_results_logic.moc"
