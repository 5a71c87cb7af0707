#include "results/results_logic.h"
#include "search/solr_document.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(OrvetPlugin)

using namespace Qt::StringLiterals;
using orvet::SolrDocument;

namespace {

SolrDocument hit(const QString &id, const QString &socShortS, const QString &objTypS)
{
    orvet::Json object = orvet::Json::object();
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
    return SolrDocument::fromJson(object);
}

// Guides RH, PAIE, ALLOC and "ball" (a key that holds "all").
QList<SolrDocument> sampleHits()
{
    return {hit(u"a"_s, u"RH"_s, u"Note"_s),    hit(u"b"_s, u"PAIE"_s, u"Fiche"_s),
            hit(u"c"_s, u"RH"_s, u"Fiche"_s),   hit(u"d"_s, u"ALLOC"_s, u"Note"_s),
            hit(u"e"_s, u"ball"_s, u"Fiche"_s), hit(u"f"_s, u"RH"_s, u"Note"_s)};
}

QStringList ids(const QList<SolrDocument> &docs)
{
    QStringList list;
    for (const SolrDocument &doc : docs)
        list.append(doc.id());
    return list;
}

} // namespace

class TestResultsLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data();
    void filter();
    void counts();
    void groupOrder_data();
    void groupOrder();
    void groupsKeepListOrder();
    void textToolsFromQml();
};

void TestResultsLogic::filter_data()
{
    QTest::addColumn<std::optional<QString>>("key");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
    QTest::newRow("nothing") << std::optional<QString>() << all;
    QTest::newRow("all") << std::optional<QString>(u"all"_s) << all;
    QTest::newRow("key holding all") << std::optional<QString>(u"ball"_s) << all;
    QTest::newRow("ALLOC is a guide like another")
        << std::optional<QString>(u"ALLOC"_s) << QStringList{u"d"_s};
    QTest::newRow("guide key") << std::optional<QString>(u"RH"_s)
                               << QStringList{u"a"_s, u"c"_s, u"f"_s};
    QTest::newRow("exact, case included") << std::optional<QString>(u"rh"_s) << QStringList{};
    QTest::newRow("key with no hit") << std::optional<QString>(u"JUR"_s) << QStringList{};
    QTest::newRow("empty key") << std::optional<QString>(QString()) << QStringList{};
}

void TestResultsLogic::filter()
{
    QFETCH(std::optional<QString>, key);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(orvet::filterDocsBySocShortS(sampleHits(), key)), expected);
}

void TestResultsLogic::counts()
{
    const QHash<QString, int> expected{
        {u"RH"_s, 3}, {u"PAIE"_s, 1}, {u"ALLOC"_s, 1}, {u"ball"_s, 1}};
    QCOMPARE(orvet::countBySocShortS(sampleHits()), expected);
    QVERIFY(orvet::countBySocShortS({}).isEmpty());
}

void TestResultsLogic::groupOrder_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("upper case, then lower case, accented after z, prefix first")
        << QStringList{u"Note"_s,  u"arrêté"_s, u"Zèbre"_s, u"fiche"_s, u"Fiche procédure"_s,
                       u"Fiche"_s, u"zone"_s,   u"Note"_s}
        << QStringList{u"Fiche"_s,  u"Fiche procédure"_s, u"Note"_s, u"Zèbre"_s,
                       u"arrêté"_s, u"fiche"_s,           u"zone"_s};
    QTest::newRow("accented letter after every ASCII letter")
        << QStringList{u"Éloge"_s, u"zz"_s, u"Ezz"_s} << QStringList{u"Ezz"_s, u"zz"_s, u"Éloge"_s};
    QTest::newRow("code units, not code points")
        << QStringList{u"\uFF21"_s, u"\U0001F600"_s} << QStringList{u"\U0001F600"_s, u"\uFF21"_s};
    QTest::newRow("empty name first")
        << QStringList{u"Note"_s, QString()} << QStringList{QString(), u"Note"_s};
    QTest::newRow("no hit") << QStringList{} << QStringList{};
}

void TestResultsLogic::groupOrder()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, expected);
    QList<SolrDocument> docs;
    for (const QString &type : types)
        docs.append(hit(QString::number(docs.size()), u"RH"_s, type));

    QStringList titles;
    for (const orvet::ResultGroup &group : orvet::groupByObjTypS(docs))
        titles.append(group.title);
    QCOMPARE(titles, expected);
}

void TestResultsLogic::groupsKeepListOrder()
{
    const QList<orvet::ResultGroup> groups = orvet::groupByObjTypS(sampleHits());
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].title, u"Fiche"_s);
    QCOMPARE(ids(groups[0].docs), QStringList({u"b"_s, u"c"_s, u"e"_s}));
    QCOMPARE(groups[1].title, u"Note"_s);
    QCOMPARE(ids(groups[1].docs), QStringList({u"a"_s, u"d"_s, u"f"_s}));
}

void TestResultsLogic::textToolsFromQml()
{
    // The views' road to the text helpers.
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Orvet
        QtObject {
            readonly property string styled: TextTools.highlighted("Congés <b>payés</b>", "conges")
            readonly property string full: TextTools.decodeFull("Note &amp; avis&hellip;")
            readonly property string basic: TextTools.decodeBasic("acc&egrave;s&hellip;")
            readonly property string escaped: TextTools.escape("<b>&amp;</b>")
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    QCOMPARE(root->property("styled").toString(),
             u"<font color=\"#2196F3\"><b>Congés</b></font> &lt;b&gt;payés&lt;/b&gt;"_s);
    QCOMPARE(root->property("full").toString(), u"Note & avis…"_s);
    QCOMPARE(root->property("basic").toString(), u"accès&hellip;"_s);
    QCOMPARE(root->property("escaped").toString(), u"&lt;b&gt;&amp;amp;&lt;/b&gt;"_s);
}

QTEST_MAIN(TestResultsLogic)
#include "tst_results_logic.moc"
