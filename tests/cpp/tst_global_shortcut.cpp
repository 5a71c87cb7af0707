/*
 * Checks a global shortcut from its text to its effect on the window. The first tests parse
 * combinations, read the stored preference through a temporary settings file, and try a real grab,
 * whose result depends on the platform. The others drive a ParametreController over fakes that
 * share one PlatformLog, so the exact order of window calls can be compared. Each such test or
 * data row builds its own Fixture and must check `ready` before it acts.
 */
#include "core/preferences.h"
#include "support/fake_platform.h"
#include "window/global_shortcut.h"
#include "window/parametres_controller.h"

#include <QCoroTask>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using orvet::GlobalShortcut;
using orvet::ParametreController;

namespace {

// The geometry controller over fakes, sized once as at start.
struct Fixture
{
    Fixture() : display(log, {1920, 1080}, 1.0), prefs(log), window(log)
    {
        controller.onInit();
        // Runs the event loop until the sizing ends or the wait times out. The result is kept
        // because a QVERIFY here would leave only the constructor, not the test.
        ready = QTest::qWaitFor([this] { return !controller.isBusy(); });
        // Drops the calls of the first sizing, so a test compares only those it causes.
        log.calls.clear();
    }

    // Declared first because members are built in this order: the fakes take the log, and the
    // controller takes the fakes.
    PlatformLog log;
    FakeDisplay display;
    FakePreferences prefs;
    FakeWindow window;
    ParametreController controller{window, display, prefs};
    bool ready = false; // the first sizing has ended
};

} // namespace

class TestGlobalShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesOneCombination_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");

        const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("the default") << "Ctrl+Alt+Space" << true << ctrlAlt << int(Qt::Key_Space);
        QTest::newRow("spaces around")
            << "  Ctrl+Alt+Space " << true << ctrlAlt << int(Qt::Key_Space);
        QTest::newRow("a letter") << "Meta+Shift+O" << true
                                  << int(Qt::MetaModifier | Qt::ShiftModifier) << int(Qt::Key_O);
        QTest::newRow("a function key alone") << "F12" << true << 0 << int(Qt::Key_F12);
        QTest::newRow("a digit") << "Ctrl+Alt+1" << true << ctrlAlt << int(Qt::Key_1);
        QTest::newRow("empty") << "" << false << 0 << 0;
        // QKeySequence syntax separates successive chords with a comma, so this text holds two and
        // one grab cannot stand for it.
        QTest::newRow("two combinations") << "Ctrl+A, Ctrl+B" << false << 0 << 0;
        QTest::newRow("an unknown key") << "Ctrl+Alt+Truc" << false << 0 << 0;
        QTest::newRow("a modifier alone") << "Ctrl+Alt" << false << 0 << 0;
        QTest::newRow("a key that cannot be grabbed") << "Ctrl+Alt+é" << false << 0 << 0;
    }

    void parsesOneCombination()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<GlobalShortcut::Chord> chord = GlobalShortcut::parse(text);
        QCOMPARE(chord.has_value(), valid);
        // The zeros in the invalid rows are fillers; leaving here also keeps the empty optional
        // from being dereferenced below.
        if (!valid)
            return;
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QCOMPARE(int(chord->modifiers), modifiers);
        QCOMPARE(int(chord->key), key);
    }

    void readsTheUserPreference_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: no such key
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent: the default") << QVariant() << "Ctrl+Alt+Space";
        // A QVariant holding an empty QString is still valid, so the key is written; that tells
        // "turned off" from "absent", which falls back to the default.
        QTest::newRow("empty: turned off") << QVariant(QString()) << "";
        QTest::newRow("another combination") << QVariant(QStringLiteral("Meta+F12")) << "Meta+F12";
    }

    void readsTheUserPreference()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A store of the test's own, never the user's (on Windows, the registry).
        const QString file = dir.filePath(QStringLiteral("orvet.ini"));
        orvet::useSettingsFile(file);
        {
            // The inner scope matters: the destructor of QSettings writes pending changes out
            // before configuredSequence() reads the file.
            QSettings settings(file, QSettings::IniFormat);
            if (stored.isValid())
                settings.setValue(QStringLiteral("globalShortcut"), stored);
        }
        QCOMPARE(GlobalShortcut::configuredSequence(), expected);
        orvet::useSettingsFile(QString());
    }

    void withoutADisplayRunsWithoutIt()
    {
        GlobalShortcut shortcut;
#ifdef Q_OS_WIN
        // Windows registers a hot key for the session whatever the Qt
        // platform: offscreen too the grab is made (a combination that no
        // other program takes), and given back.
        QVERIFY(shortcut.setSequence(QStringLiteral("Ctrl+Alt+Shift+F11")));
        QVERIFY(shortcut.isActive());
#else
        // The tests run offscreen: there is no X display to grab on, and one
        // line says so.
        QVERIFY(!shortcut.setSequence(QStringLiteral("Ctrl+Alt+Space")));
        QVERIFY(!shortcut.isActive());
#endif
        // False here means that no shortcut is held, not that the call failed: on Windows it gives
        // back the grab made above.
        QVERIFY(!shortcut.setSequence(QString()));
        QVERIFY(!shortcut.isActive());
    }

    void summonsOrPutsAway_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("hasFocus");
        QTest::addColumn<bool>("compactAfter");
        QTest::addColumn<bool>("summoned");
        QTest::addColumn<QStringList>("calls");

        // Both sizes keep the same bottom right corner, (1910, 1025) on the 1920x1080 screen: 630
        // + 1280 = 1790 + 120 and 225 + 800 = 905 + 120.
        const QStringList toFull{"getSize", "setSize 1280x800", "setPosition 630,225",
                                 "setHasShadow true"};
        const QStringList toCompact{"getSize", "setSize 120x120", "setPosition 1790,905",
                                    "setHasShadow false"};
        QTest::newRow("full size behind other windows: brought forward")
            << false << false << false << true << QStringList{"show", "focus"};
        QTest::newRow("full size with the focus: the mascot")
            << false << true << true << false << toCompact;
        // From the mascot, focus makes no difference: this row and the next expect the same calls.
        // It decides only at full size.
        QTest::newRow("the mascot: full size, forward")
            << true << false << false << true << (toFull + QStringList{"show", "focus"});
        QTest::newRow("the mascot with the focus: full size too")
            << true << true << false << true << (toFull + QStringList{"show", "focus"});
    }

    void summonsOrPutsAway()
    {
        QFETCH(bool, compact);
        QFETCH(bool, hasFocus);
        QFETCH(bool, compactAfter);
        QFETCH(bool, summoned);
        QFETCH(QStringList, calls);

        Fixture f;
        QVERIFY(f.ready);
        // The fixture starts at full size, so a compact row switches first and then forgets the
        // calls of that switch.
        if (compact) {
            QCoro::waitFor(f.controller.toggleWindowSize());
            f.log.calls.clear();
        }
        // Created after the preparatory switch, so that only signals from summon() are counted.
        QSignalSpy spy(&f.controller, &ParametreController::summoned);
        QVERIFY(spy.isValid());
        QCoro::waitFor(f.controller.summon(hasFocus));
        QCOMPARE(f.controller.isMinimized(), compactAfter);
        QCOMPARE(spy.count(), summoned ? 1 : 0);
        QCOMPARE(f.log.calls, calls);
    }

    void pressDuringASwitchIsDropped()
    {
        // The switch to the mascot goes on; the field is not announced for a
        // screen that is going away, and the window calls do not interleave.
        Fixture f;
        QVERIFY(f.ready);
        f.log.delayed = true;
        QSignalSpy spy(&f.controller, &ParametreController::summoned);
        QVERIFY(spy.isValid());
        // Held without being awaited, so the press arrives while the switch is under way. Had it
        // ended, summon(false) would find the mascot and go back to full size, as in the row "the
        // mascot: full size, forward".
        auto toggle = f.controller.toggleWindowSize();
        QCoro::waitFor(f.controller.summon(false));
        // State and calls are compared only once the switch has ended.
        QCoro::waitFor(std::move(toggle));
        QVERIFY(f.controller.isMinimized());
        QCOMPARE(spy.count(), 0);
        // The list has no "show" or "focus" and no second "getSize": the press was neither run nor
        // queued for later.
        QCOMPARE(f.log.calls, (QStringList{"getSize", "setSize 120x120", "setPosition 1790,905",
                                           "setHasShadow false"}));
    }
};

// A QCoreApplication is enough: the fakes stand in for window and display, and it still gives the
// waits above an event loop.
QTEST_GUILESS_MAIN(TestGlobalShortcut)
#include "tst_global_shortcut.moc"
