#pragma once

class QAccessibleInterface;
class QQuickItem;

namespace orvet {

// What assistive technology sees above `item`: the first accessible item up
// its chain of parents, or its window once the chain reaches the window's
// content item. For the interfaces made here, which Qt Quick's own tree does
// not know.
[[nodiscard]] QAccessibleInterface *accessibleParentOf(const QQuickItem *item);

// Makes assistive technology read a text item whose `readByLines` property
// is true as a read-only text with a caret: its lines, the line the caret
// moves to, its selection. Qt Quick 6.4 gives a text item no line boundaries
// a screen reader can use and no span for its text attributes, so a screen
// reader that follows the caret says nothing. Installed once, before the
// first such item is read.
void installAccessibleTextFactory();

} // namespace orvet
