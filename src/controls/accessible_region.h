#pragma once

#include <QQuickItem>
#include <qqmlintegration.h>

namespace orvet {

// A region of the screen that a modal pop-up (a dialog, the side menu) can
// cover. While covered, assistive technology finds nothing in it: the region
// reports no child and is not showing, as a modal's background should be. Qt
// Quick 6.4 offers no way to take a whole subtree out of the accessibility
// tree (an ignored item hands its children to its parent, and a hidden one
// would not be drawn), so the region answers for its content itself.
class AccessibleRegion : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)

public:
    explicit AccessibleRegion(QQuickItem *parent = nullptr);

    [[nodiscard]] bool covered() const { return _covered; }
    void setCovered(bool covered);

    // The accessible items of the region, as its parent would have listed
    // them; none while it is covered.
    Q_INVOKABLE [[nodiscard]] QList<QQuickItem *> accessibleChildren() const;

Q_SIGNALS:
    void coveredChanged();

protected:
    void componentComplete() override;

private:
    bool _covered = false;
};

} // namespace orvet
