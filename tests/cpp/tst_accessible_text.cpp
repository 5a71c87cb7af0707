/*
 * Checks the accessibility interface of a QML TextEdit against the item's own layout.
 * initTestCase() installs the interface factory, then loads the item once and shows it in a
 * window; the test slots share that item. The expected lines are measured with positionAt(),
 * independently of the interface under test, and compared with the offsets that interface gives.
 * cleanupTestCase() frees the item before its window.
 */
#include "controls/accessible_text.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// A text marked to be read by lines, as assistive technology reads it: its
// role and states, its lines as laid out, the caret, and one run of
// attributes over the whole text (a screen reader says nothing of a line cut
// into empty runs).
class TestAccessibleText : public QObject
{
    Q_OBJECT

private:
    QQmlEngine _engine;
    std::unique_ptr<QQuickWindow> _window;
    // Owned by this class: create() hands the object to the caller, and setParentItem() sets only
    // the visual parent.
    QQuickItem *_text = nullptr;

    QAccessibleTextInterface *textInterface() const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(_text);
        return iface ? iface->textInterface() : nullptr;
    }

    // The lines as the item lays them out, from its own positions.
    QList<std::pair<int, int>> laidOutLines() const
    {
        QList<std::pair<int, int>> lines;
        const int length = _text->property("length").toInt();
        int start = 0;
        // Walks down the left edge one pixel at a time. positionAt() stays at the offset of a
        // line's first character until the next line is reached, so a rise from 0 to 28, say,
        // closes the line {0, 28}, its end exclusive.
        for (qreal y = 1; start < length; y += 1) {
            int at = 0;
            QMetaObject::invokeMethod(_text, "positionAt", Q_RETURN_ARG(int, at), Q_ARG(qreal, 0),
                                      Q_ARG(qreal, y));
            if (at > start) {
                lines.append({start, at});
                start = at;
            }
            // No later line ends the last one, so what is left is closed with the text's length
            // once y is past the item; this also stops the loop.
            if (y > _text->height() + 1) {
                lines.append({start, length});
                break;
            }
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the first query: Qt caches the interface it made for an object, so a
        // factory installed later would not be asked.
        orvet::installAccessibleTextFactory();
        _window = std::make_unique<QQuickWindow>();
        _window->resize(240, 400);
        QQmlComponent component(&_engine);
        component.setData(R"(
            import QtQuick
            TextEdit {
                readonly property bool readByLines: true
                width: 200
                readOnly: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.RichText
                font.pixelSize: 16
                text: "Le salarié a droit à des <b>congés</b> payés chaque année, "
                      + "acquis mois par mois, et pris entre mai et octobre."
                Accessible.role: Accessible.EditableText
            })",
                          QUrl());
        _text = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(_text, qPrintable(component.errorString()));
        _text->setParentItem(_window->contentItem());
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        // The wrapping depends on the fonts of the machine, and lines() needs a second line that
        // is not also the last.
        QVERIFY(_text->property("lineCount").toInt() >= 3);
    }

    void cleanupTestCase()
    {
        delete _text;
        _window.reset();
    }

    void readOnlyTextWithACaret()
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(_text);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().readOnly);
        QVERIFY(iface->state().multiLine);
        QVERIFY(!iface->state().editable);
        QVERIFY(iface->text(QAccessible::Name).isEmpty());
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), _text->property("length").toInt());
        QVERIFY(
            text->text(0, text->characterCount()).startsWith(QStringLiteral("Le salarié a droit")));
        _text->setProperty("cursorPosition", 12);
        QCOMPARE(text->cursorPosition(), 12);
    }

    void lines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("where"); // 0 first character, 1 middle, 2 last
        QTest::newRow("first line, its start") << 0 << 0;
        QTest::newRow("first line, inside") << 0 << 1;
        QTest::newRow("first line, its last character") << 0 << 2;
        QTest::newRow("second line, its start") << 1 << 0;
        // -1 stands for the last line, whose index is known only after layout.
        QTest::newRow("last line, inside") << -1 << 1;
    }

    // Any offset of a laid-out line gives that line; before and after give
    // its neighbours, none past the ends.
    void lines()
    {
        QFETCH(int, line);
        QFETCH(int, where);
        const QList<std::pair<int, int>> all = laidOutLines();
        QVERIFY(all.size() >= 3);
        const int index = line < 0 ? int(all.size()) - 1 : line;
        const auto [start, end] = all.at(index);
        // `end` is exclusive, so the last character is at end - 1: the line {0, 28} is tried at 0,
        // 14 and 27.
        const int offset = where == 0 ? start : where == 1 ? (start + end) / 2 : end - 1;

        QAccessibleTextInterface *text = textInterface();
        // -2 is no valid answer, whereas -1 means that there is no such line; an out parameter
        // left unset thus fails the comparison.
        int from = -2;
        int to = -2;
        const QString said = text->textAtOffset(offset, QAccessible::LineBoundary, &from, &to);
        QCOMPARE(std::make_pair(from, to), all.at(index));
        QCOMPARE(said, text->text(start, end));

        text->textBeforeOffset(offset, QAccessible::LineBoundary, &from, &to);
        QCOMPARE(std::make_pair(from, to), index > 0 ? all.at(index - 1) : std::make_pair(-1, -1));
        text->textAfterOffset(offset, QAccessible::LineBoundary, &from, &to);
        QCOMPARE(std::make_pair(from, to),
                 index + 1 < all.size() ? all.at(index + 1) : std::make_pair(-1, -1));
    }

    void oneRunOfAttributes()
    {
        QAccessibleTextInterface *text = textInterface();
        // Offset 30 is the last letter of the bold word, which takes up 25 to 30. Its format
        // differs from the rest, yet the run has to cover the whole text there too.
        for (const int offset : {0, 30, text->characterCount() - 1}) {
            int from = -2;
            int to = -2;
            text->attributes(offset, &from, &to);
            QCOMPARE(from, 0);
            QCOMPARE(to, text->characterCount());
        }
    }
};

// The .moc file is included after the class because a Q_OBJECT class declared in a source file
// needs its meta-object code compiled there.
QTEST_MAIN(TestAccessibleText)
#include "tst_accessible_text.moc"
