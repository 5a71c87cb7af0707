/*
 * Checks the state that the result views share: which cards and highlights are open, which key is
 * selected and whether the filters show. The first tests drive a controller directly and count its
 * signals; fromQml() then drives it through a small QML document, where calls go in and bindings
 * must follow the signals out. The last test shows that the state survives when views are created
 * again, because the registry hands back the first controller. Tests that register one rely on
 * cleanup() to empty the registry.
 */
#include "app/qml_singletons.h"
#include "core/controller_registry.h"
#include "results/expansion_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

using orvet::ExpansionController;

namespace {

// Counts every signal a view could follow.
struct Spies
{
    // Counting starts at construction, so any preparation of the controller has to come before it.
    explicit Spies(ExpansionController &c)
        : refreshed(&c, &ExpansionController::viewsRefreshed),
          highlights(&c, &ExpansionController::expandedHighlightChanged),
          selected(&c, &ExpansionController::selectedKeyChanged),
          filters(&c, &ExpansionController::filtersVisibleChanged)
    {
    }
    // A spy that failed to connect would stay at zero and let the rows that expect no signal pass
    // for the wrong reason.
    [[nodiscard]] bool valid() const
    {
        return refreshed.isValid() && highlights.isValid() && selected.isValid() &&
               filters.isValid();
    }
    // refreshed, highlights, selected, filters
    [[nodiscard]] QList<int> counts() const
    {
        return {int(refreshed.count()), int(highlights.count()), int(selected.count()),
                int(filters.count())};
    }

    QSignalSpy refreshed;
    QSignalSpy highlights;
    QSignalSpy selected;
    QSignalSpy filters;
};

} // namespace

class TestExpansionController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { orvet::ControllerRegistry::instance().clear(); }

    // Entries that were never stored have opposite defaults: a card counts as open, a highlight as
    // closed.
    void defaults()
    {
        ExpansionController c;
        QVERIFY(c.isExpandedCard(QStringLiteral("Fiche")));
        QVERIFY(!c.isExpandedHighlight(QStringLiteral("doc-1")));
        QCOMPARE(c.getSelectedKey(), std::nullopt);
        // No selection is an invalid QVariant, which QML sees as undefined; the noGuide binding in
        // fromQml() depends on it.
        QVERIFY(!c.selectedKeyValue().isValid());
        QVERIFY(c.filtersVisible());
    }

    void cardsToggleAndStayStored()
    {
        ExpansionController c;
        const QString title = QStringLiteral("Fiche pratique");
        // The controller is given the new state, not asked to toggle, so the caller reads the
        // current one and passes its opposite.
        c.setExpandedCard(title, !c.isExpandedCard(title));
        QVERIFY(!c.isExpandedCard(title));
        c.setExpandedCard(title, !c.isExpandedCard(title));
        QVERIFY(c.isExpandedCard(title));
        QVERIFY(c.isExpandedCard(QStringLiteral("Autre"))); // others untouched
        QVERIFY(c.isExpandedCard(QStringLiteral("fiche pratique")));
        // Closing the lower-case title must leave "Fiche pratique" open. A lookup that ignored
        // case would return false in the next check.
        c.setExpandedCard(QStringLiteral("fiche pratique"), false);
        QVERIFY(c.isExpandedCard(title)); // keys are exact
    }

    void highlightsToggleAndStayStored()
    {
        ExpansionController c;
        QSignalSpy stored(&c, &ExpansionController::expandedHighlightChanged);
        QVERIFY(stored.isValid());
        c.setExpandedHighlight(QStringLiteral("doc-1"), true);
        QVERIFY(c.isExpandedHighlight(QStringLiteral("doc-1")));
        QVERIFY(!c.isExpandedHighlight(QStringLiteral("doc-2")));
        c.setExpandedHighlight(QStringLiteral("doc-1"), false);
        QVERIFY(!c.isExpandedHighlight(QStringLiteral("doc-1")));
        // Each state stored names its entry.
        QCOMPARE(stored.count(), 2);
        // The first index picks the second emission, the second index its first argument: the key
        // whose state was stored.
        QCOMPARE(stored[1][0].toString(), QStringLiteral("doc-1"));
    }

    void selectedKey()
    {
        ExpansionController c;
        c.setSelectedKey(QStringLiteral("PAIE"));
        QCOMPARE(c.getSelectedKey(), std::optional<QString>(QStringLiteral("PAIE")));
        QCOMPARE(c.selectedKeyValue(), QVariant(QStringLiteral("PAIE")));
        c.setSelectedKey(std::nullopt);
        QCOMPARE(c.getSelectedKey(), std::nullopt);
        // An empty key is a key, not "no guide".
        c.setSelectedKey(QString());
        // Even a null QString makes the optional hold a value, so callers must test has_value()
        // and not whether the text is empty.
        QCOMPARE(c.getSelectedKey(), std::optional<QString>(QString()));
    }

    void selectedKeyFromQml_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("selected");
        // The rows give the forms a QML value can take in C++: undefined arrives as an invalid
        // QVariant and null as one holding nullptr. Both must clear the selection.
        QTest::newRow("text") << QVariant(QStringLiteral("ASS")) << true;
        QTest::newRow("undefined") << QVariant() << false;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
    }

    void selectedKeyFromQml()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, selected);
        ExpansionController c;
        c.setSelectedKey(QStringLiteral("PAIE"));
        // Calls by name with a QVariant, as QML does. The result is false if no invokable method
        // matches, which a direct C++ call would not reveal. The key set beforehand makes clearing
        // visible in the undefined and null rows.
        QVERIFY(QMetaObject::invokeMethod(&c, "setSelectedKey", Q_ARG(QVariant, value)));
        QCOMPARE(c.getSelectedKey().has_value(), selected);
        if (selected)
            QCOMPARE(*c.getSelectedKey(), value.toString());
        // And through the property.
        c.setSelectedKey(QStringLiteral("PAIE"));
        // setProperty() returns true only for a declared property that accepts the value; an
        // undeclared name would give false.
        QVERIFY(c.setProperty("selectedKey", value));
        QCOMPARE(c.getSelectedKey().has_value(), selected);
    }

    void eachOperationNotifiesItsOwnSignal_data()
    {
        // refreshed, highlights, selected, filters
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("setExpandedCard rebuilds the bound views")
            << "card" << QList<int>{1, 0, 0, 0};
        // Cards open by default, so storing true changes nothing, yet one refresh is still
        // expected. Highlights behave likewise, while the selected key and the filters stay silent
        // when unchanged.
        QTest::newRow("setExpandedCard with the same value rebuilds too")
            << "card same" << QList<int>{1, 0, 0, 0};
        QTest::newRow("setExpandedHighlight") << "highlight" << QList<int>{0, 1, 0, 0};
        QTest::newRow("setExpandedHighlight with the same value")
            << "highlight same" << QList<int>{0, 1, 0, 0};
        QTest::newRow("setSelectedKey") << "select" << QList<int>{0, 0, 1, 0};
        QTest::newRow("setSelectedKey with the same key")
            << "select same" << QList<int>{0, 0, 0, 0};
        QTest::newRow("filtersVisible") << "filters" << QList<int>{0, 0, 0, 1};
        QTest::newRow("filtersVisible unchanged") << "filters same" << QList<int>{0, 0, 0, 0};
        QTest::newRow("reads") << "read" << QList<int>{0, 0, 0, 0};
    }

    void eachOperationNotifiesItsOwnSignal()
    {
        QFETCH(QString, operation);
        QFETCH(QList<int>, counts);
        ExpansionController c;
        // Done before the spies exist, so its signal is not counted. It also makes "select same" a
        // true repetition and "select" a change from PAIE to ASS.
        c.setSelectedKey(QStringLiteral("PAIE"));
        Spies spies(c);
        QVERIFY(spies.valid());

        if (operation == QLatin1String("card"))
            c.setExpandedCard(QStringLiteral("Fiche"), false);
        else if (operation == QLatin1String("card same"))
            c.setExpandedCard(QStringLiteral("Fiche"), true);
        else if (operation == QLatin1String("highlight"))
            c.setExpandedHighlight(QStringLiteral("doc-1"), true);
        else if (operation == QLatin1String("highlight same"))
            c.setExpandedHighlight(QStringLiteral("doc-1"), false);
        else if (operation == QLatin1String("select"))
            c.setSelectedKey(QStringLiteral("ASS"));
        else if (operation == QLatin1String("select same"))
            c.setSelectedKey(QStringLiteral("PAIE"));
        else if (operation == QLatin1String("filters"))
            c.setFiltersVisible(false);
        else if (operation == QLatin1String("filters same"))
            c.setFiltersVisible(true);
        else {
            // Reading must not emit anything: a binding that reads a value and is notified by that
            // same read would loop.
            c.isExpandedCard(QStringLiteral("Fiche"));
            c.isExpandedHighlight(QStringLiteral("doc-1"));
            static_cast<void>(c.getSelectedKey());
        }
        QCOMPARE(spies.counts(), counts);
    }

    void fromQml()
    {
        // The application's root registers it; the singleton hands it out.
        ExpansionController *c =
            orvet::ControllerRegistry::instance().put(std::make_unique<ExpansionController>());
        // The singleton must be the registered object itself, so changes made from C++ below reach
        // the QML view.
        QCOMPARE(orvet::ExpansionControllerSingleton::create(nullptr, nullptr), c);
        QQmlEngine engine;
        // Lets the engine find the Orvet module in the resources built into the program.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The properties are bindings, which follow the change signals, while isOpen() reads the
        // state afresh at each call. The strict comparison with undefined means that a selectedKey
        // of null would not count as "no guide".
        component.setData(
            "import QtQml\n"
            "import Orvet\n"
            "QtObject {\n"
            "    function isOpen(key) { return ExpansionController.isExpandedHighlight(key) }\n"
            "    property bool noGuide: ExpansionController.selectedKey === undefined\n"
            "    property bool filters: ExpansionController.filtersVisible\n"
            "    property var ctl: ExpansionController\n"
            "    function select(key) { ExpansionController.setSelectedKey(key) }\n"
            "    function toggleCard(title) {\n"
            "        ExpansionController.setExpandedCard(title, "
            "!ExpansionController.isExpandedCard(title))\n"
            "    }\n"
            "}\n",
            QUrl());
        // create() passes ownership to the caller. Declared after the engine and the component,
        // the view is destroyed before them.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("ctl").value<QObject *>(), c);
        // A QML function without type annotations takes and returns QVariant, hence the wrapping
        // of the key and the conversion of the result.
        const auto isOpen = [&view](const QString &key) {
            QVariant open;
            QMetaObject::invokeMethod(view.get(), "isOpen", Q_RETURN_ARG(QVariant, open),
                                      Q_ARG(QVariant, key));
            return open.toBool();
        };
        QVERIFY(!isOpen(QStringLiteral("d1")));
        QVERIFY(view->property("noGuide").toBool());
        QVERIFY(view->property("filters").toBool());

        c->setExpandedHighlight(QStringLiteral("d1"), true);
        QVERIFY(isOpen(QStringLiteral("d1")));
        c->setFiltersVisible(false);
        // Nothing was called on the view: the binding has to be evaluated again because the
        // controller announced the change.
        QVERIFY(!view->property("filters").toBool());

        QMetaObject::invokeMethod(view.get(), "select", Q_ARG(QVariant, QStringLiteral("PAIE")));
        QCOMPARE(c->getSelectedKey(), std::optional<QString>(QStringLiteral("PAIE")));
        QVERIFY(!view->property("noGuide").toBool());
        // null passed in from QML clears the key, and the property then reads as undefined, not
        // null, which turns noGuide true again.
        QMetaObject::invokeMethod(view.get(), "select",
                                  Q_ARG(QVariant, QVariant::fromValue(nullptr)));
        QCOMPARE(c->getSelectedKey(), std::nullopt);
        QVERIFY(view->property("noGuide").toBool());

        QMetaObject::invokeMethod(view.get(), "toggleCard",
                                  Q_ARG(QVariant, QStringLiteral("Fiche")));
        // The card was never stored and so counted as open; one toggle from QML stores it as
        // closed.
        QVERIFY(!c->isExpandedCard(QStringLiteral("Fiche")));
    }

    void stateOutlivesTheViewsThroughTheRegistry()
    {
        auto &registry = orvet::ControllerRegistry::instance();
        ExpansionController *first = registry.put(std::make_unique<ExpansionController>());
        // All four values set here differ from the defaults, so a fresh controller could not pass
        // the checks below.
        first->setExpandedCard(QStringLiteral("Fiche"), false);
        first->setExpandedHighlight(QStringLiteral("doc-1"), true);
        first->setSelectedKey(QStringLiteral("PAIE"));
        first->setFiltersVisible(false);

        // A results view created again registers a new one and gets the first.
        ExpansionController *again = registry.put(std::make_unique<ExpansionController>());
        // The second controller is given up to the registry, which returns the first. Callers must
        // go on with the returned pointer, not with the one they made.
        QCOMPARE(again, first);
        QCOMPARE(orvet::ExpansionControllerSingleton::create(nullptr, nullptr), first);
        QVERIFY(!again->isExpandedCard(QStringLiteral("Fiche")));
        QVERIFY(again->isExpandedHighlight(QStringLiteral("doc-1")));
        QCOMPARE(again->getSelectedKey(), std::optional<QString>(QStringLiteral("PAIE")));
        QVERIFY(!again->filtersVisible());
    }
};

// The module's plugin is linked statically and has to be pulled in by name at file scope, for
// "import Orvet" in the QML document to resolve.
Q_IMPORT_QML_PLUGIN(OrvetPlugin)
QTEST_MAIN(TestExpansionController)
#include "tst_expansion_controller.moc"
