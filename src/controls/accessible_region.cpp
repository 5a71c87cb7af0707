#include "accessible_region.h"

#include "accessible_text.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>

namespace orvet {

namespace {

// The items under `item` that assistive technology sees: the first accessible
// one down each branch. Qt Quick's own factory makes an interface only for an
// accessible item, which is how it is told here.
void collectAccessible(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (QAccessible::queryAccessibleInterface(child))
            found.append(child);
        else
            collectAccessible(child, found);
    }
}

class RegionInterface : public QAccessibleObject
{
public:
    explicit RegionInterface(AccessibleRegion *region) : QAccessibleObject(region) {}

    [[nodiscard]] AccessibleRegion *region() const
    {
        return static_cast<AccessibleRegion *>(object());
    }

    [[nodiscard]] QWindow *window() const override { return region()->window(); }

    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return accessibleParentOf(region());
    }

    [[nodiscard]] int childCount() const override
    {
        return int(region()->accessibleChildren().size());
    }

    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> children = region()->accessibleChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(
            region()->accessibleChildren().indexOf(qobject_cast<QQuickItem *>(child->object())));
    }

    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QQuickItem *item : region()->accessibleChildren()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            if (iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Pane; }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickWindow *window = region()->window();
        if (region()->covered() || !region()->isVisible() || !window || !window->isVisible())
            state.invisible = true;
        return state;
    }

    [[nodiscard]] QRect rect() const override
    {
        const QQuickWindow *window = region()->window();
        if (!window)
            return {};
        const QRectF scene =
            region()->mapRectToScene(QRectF(0, 0, region()->width(), region()->height()));
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *regionFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(AccessibleRegion::staticMetaObject.className()))
        return new RegionInterface(static_cast<AccessibleRegion *>(object));
    return nullptr;
}

} // namespace

AccessibleRegion::AccessibleRegion(QQuickItem *parent) : QQuickItem(parent)
{
    // Asked before Qt Quick's, which answers for the base class only.
    static const bool installed = [] {
        QAccessible::installFactory(&regionFactory);
        return true;
    }();
    // Every screen has a region: the texts read by lines are made after it.
    installAccessibleTextFactory();
    Q_UNUSED(installed)
}

void AccessibleRegion::componentComplete()
{
    QQuickItem::componentComplete();
    // Made accessible, so that its parent lists the region itself rather than
    // its content, which the region then lists or hides.
    QQmlProperty role(this, QStringLiteral("Accessible.role"), qmlContext(this));
    role.write(int(QAccessible::Pane));
}

QList<QQuickItem *> AccessibleRegion::accessibleChildren() const
{
    QList<QQuickItem *> found;
    if (!_covered)
        collectAccessible(const_cast<AccessibleRegion *>(this), found);
    return found;
}

void AccessibleRegion::setCovered(bool covered)
{
    if (_covered == covered)
        return;
    _covered = covered;
    Q_EMIT coveredChanged();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(this, covered ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    // The keyboard may have come in while the region was still covered (the
    // pop-up going away as it gives the focus back): assistive technology
    // found nothing there then, so the focus is told again.
    QQuickWindow *window = this->window();
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!covered && focused && isAncestorOf(focused)) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace orvet
