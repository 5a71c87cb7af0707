/*
 * Answers assistive technology for text items that ask to be read by lines. A factory registered
 * with QAccessible wraps such an item in an interface that keeps no copy of its content: text,
 * caret, selection and geometry are asked of the item at each call, by property or method name.
 * Lines are found by geometry: an offset becomes a rectangle, and points level with it and just
 * below it become the line's two bounds. The line before or after is then the line that holds the
 * offset just outside those bounds.
 */
#include "accessible_text.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

namespace orvet {

QAccessibleInterface *accessibleParentOf(const QQuickItem *item)
{
    QQuickWindow *window = item->window();
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        // Tested before the item is queried, so that the climb ends at the window's own interface
        // and not at the content item. An item in no window climbs to the end of its chain, and
        // gets null if nothing there is accessible.
        if (window && up == window->contentItem())
            return QAccessible::queryAccessibleInterface(window);
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(up))
            return iface;
    }
    return nullptr;
}

namespace {

// A text item read through its own invokable methods and properties
// (getText, positionAt, positionToRectangle, cursorPosition, the selection),
// which every Qt Quick text edit offers.
class LineTextInterface : public QAccessibleObject, public QAccessibleTextInterface
{
public:
    explicit LineTextInterface(QQuickItem *item) : QAccessibleObject(item) {}

    // The cast holds because the constructor accepts only a QQuickItem.
    [[nodiscard]] QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer leaves as void *, so the cast to the second base must be made here: that
        // base lies at another address than the object's first one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    [[nodiscard]] QWindow *window() const override { return item()->window(); }

    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return accessibleParentOf(item());
    }

    // A leaf of the tree: these four answers go together, and a change to one needs the others
    // changed to match.
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // Read-only, though a text with a caret: not reported editable.
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::EditableText; }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focused = item()->hasActiveFocus();
        const QQuickWindow *window = item()->window();
        // The item's own visibility does not tell whether its window is shown, so an item in no
        // window, or in a hidden one, is reported invisible too.
        if (!item()->isVisible() || !window || !window->isVisible())
            state.invisible = true;
        return state;
    }

    [[nodiscard]] QRect rect() const override
    {
        return toScreen(QRectF(0, 0, item()->width(), item()->height()));
    }

    // What it says is its text, not a name.
    [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }

    // -- the text ---------------------------------------------------------------

    [[nodiscard]] QString text(int startOffset, int endOffset) const override
    {
        QString text;
        // Called by name through the meta-object, as the item is known here only as a QQuickItem.
        // If the call fails, the text stays empty.
        QMetaObject::invokeMethod(item(), "getText", Q_RETURN_ARG(QString, text),
                                  Q_ARG(int, startOffset), Q_ARG(int, endOffset));
        return text;
    }

    [[nodiscard]] int characterCount() const override { return item()->property("length").toInt(); }

    [[nodiscard]] int cursorPosition() const override
    {
        return item()->property("cursorPosition").toInt();
    }

    void setCursorPosition(int position) override
    {
        item()->setProperty("cursorPosition", position);
    }

    [[nodiscard]] int selectionCount() const override
    {
        // A bare caret has equal ends and counts as no selection, so the answer is at most one and
        // its index is 0.
        return selectionEnd() > selectionStart() ? 1 : 0;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // With no selection, or any index but 0, both offsets stay at the 0 set above.
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = selectionStart();
            *endOffset = selectionEnd();
        }
    }

    // The view that holds the text keeps the selection.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}

    [[nodiscard]] QRect characterRect(int offset) const override
    {
        return toScreen(positionRectangle(offset));
    }

    [[nodiscard]] int offsetAtPoint(const QPoint &point) const override
    {
        // The point comes in screen coordinates, while positionAt expects the item's own.
        const QPointF local = item()->mapFromGlobal(QPointF(point));
        return positionAt(local.x(), local.y());
    }

    // One run of attributes over the whole text: a screen reader splits the
    // line it says by these runs, and says nothing of a run that is empty.
    [[nodiscard]] QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const override
    {
        // Only lines depend on the layout. The other boundaries (character, word and so on) are
        // left to the base class, which finds them in the characters.
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset,
                                                          endOffset);
        std::tie(*startOffset, *endOffset) = lineAt(offset);
        return text(*startOffset, *endOffset);
    }

    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                              endOffset);
        const int lineStart = lineAt(offset).first;
        // The first line, or an empty text, has nothing before it: -1 for both offsets says so,
        // where 0 and 0 would pass for an empty line at the start.
        if (lineStart <= 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        // One position back falls in the previous line. With "ab\ncd" shown on two lines, offset 4
        // is in the line from 3 to 5, and position 2 gives the line from 0 to 3.
        std::tie(*startOffset, *endOffset) = lineAt(lineStart - 1);
        return text(*startOffset, *endOffset);
    }

    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                             endOffset);
        const int lineEnd = lineAt(offset).second;
        // A line that ends with the text is the last one. An empty text also stops here, as 0 >=
        // 0.
        if (lineEnd >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        // A line's end is the next line's first position, so it can be looked up as it is: in
        // "ab\ncd", offset 1 gives end 3, and position 3 gives the line from 3 to 5.
        std::tie(*startOffset, *endOffset) = lineAt(lineEnd);
        return text(*startOffset, *endOffset);
    }

private:
    [[nodiscard]] int selectionStart() const { return item()->property("selectionStart").toInt(); }
    [[nodiscard]] int selectionEnd() const { return item()->property("selectionEnd").toInt(); }

    [[nodiscard]] QRectF positionRectangle(int position) const
    {
        QRectF rect;
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, rect),
                                  Q_ARG(int, position));
        return rect;
    }

    [[nodiscard]] int positionAt(qreal x, qreal y) const
    {
        // The answer if the call fails: the start of the text.
        int position = 0;
        QMetaObject::invokeMethod(item(), "positionAt", Q_RETURN_ARG(int, position),
                                  Q_ARG(qreal, x), Q_ARG(qreal, y));
        return position;
    }

    // The laid-out line that holds `offset`: from its first position to the
    // next line's first (the whole text's end after the last line).
    [[nodiscard]] std::pair<int, int> lineAt(int offset) const
    {
        const int length = characterCount();
        if (length <= 0)
            return {0, 0};
        // The offset may equal the length, since a caret can stand after the last character;
        // anything outside is brought back to the nearest end.
        const QRectF at = positionRectangle(qBound(0, offset, length));
        // With a height of 0 both points below would fall at the same place, so 1 keeps them
        // apart.
        const qreal height = at.height() > 0 ? at.height() : 1;
        // Half a height down is the middle of the line, away from the edges it shares with its
        // neighbours. For a rectangle at y 40 and 20 high, this asks at 50 and the next call at
        // 70, the middle of a following line of the same height.
        const int start = positionAt(0, at.y() + height / 2);
        int end = positionAt(0, at.y() + height * 1.5);
        // Below the last line there is no further line to hit, so the position found is not past
        // the start, and the line runs to the end of the text.
        if (end <= start)
            end = length;
        return {start, end};
    }

    [[nodiscard]] QRect toScreen(const QRectF &local) const
    {
        const QQuickWindow *window = item()->window();
        if (!window)
            return {};
        // Goes through the scene so that the scale and position of the item's parents count in
        // both the place and the size.
        const QRectF scene = item()->mapRectToScene(local);
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
};

QAccessibleInterface *textFactory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    // An item without the property yields an invalid variant, which reads as false, so ordinary
    // text items are left alone.
    if (item && item->property("readByLines").toBool())
        return new LineTextInterface(item);
    // Null declines the object, and QAccessible goes on to its other factories.
    return nullptr;
}

} // namespace

void installAccessibleTextFactory()
{
    // A local static is initialised at the first call only, so later calls do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&textFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace orvet
