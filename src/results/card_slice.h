#pragma once

#include <QQuickItem>
#include <qqmlintegration.h>

namespace orvet {

// One row's part of a result group card: the white card and its soft shadow,
// a little lower than the card (light from above), four rings each one pixel
// wider and fainter. The rows of a group stack their slices into one card:
// the first one rounds the top, the last one the bottom, and the shadow runs
// on. A slice with no rounded end (an entry amid its card) draws straight
// rectangles that fit it; a rounded end is clipped where it meets the next
// slice.
//
// One item drawing the scene graph's own rectangle nodes (those of a QML
// Rectangle, so every scene graph, the software one too, shows the same
// pixels): this is made for every row on screen, and five Rectangles with
// their bindings cost a row more than its text does.
class CardSlice : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool roundTop READ roundTop WRITE setRoundTop NOTIFY roundTopChanged)
    Q_PROPERTY(bool roundBottom READ roundBottom WRITE setRoundBottom NOTIFY roundBottomChanged)
    // Room for the shadow outside the card, and the card's corner radius.
    Q_PROPERTY(int shade READ shade CONSTANT)
    Q_PROPERTY(int radius READ radius CONSTANT)

public:
    explicit CardSlice(QQuickItem *parent = nullptr);

    [[nodiscard]] bool roundTop() const { return _roundTop; }
    [[nodiscard]] bool roundBottom() const { return _roundBottom; }
    void setRoundTop(bool round);
    void setRoundBottom(bool round);
    [[nodiscard]] static constexpr int shade() { return 6; }
    [[nodiscard]] static constexpr int radius() { return 4; }

Q_SIGNALS:
    void roundTopChanged();
    void roundBottomChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    [[nodiscard]] bool _straight() const { return !_roundTop && !_roundBottom; }
    void _shapeChanged();

    bool _roundTop = false;
    bool _roundBottom = false;
};

} // namespace orvet
