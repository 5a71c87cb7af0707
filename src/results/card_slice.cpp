#include "results/card_slice.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <array>

namespace orvet {

namespace {

// The shadow's rings, from the card outwards: each one pixel wider on every
// side, fainter.
constexpr std::array<double, 4> kRingAlpha = {0.055, 0.043, 0.031, 0.019};
constexpr int kNodes = int(kRingAlpha.size()) + 1; // the rings, then the card

} // namespace

CardSlice::CardSlice(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CardSlice::setRoundTop(bool round)
{
    if (_roundTop == round)
        return;
    _roundTop = round;
    _shapeChanged();
    Q_EMIT roundTopChanged();
}

void CardSlice::setRoundBottom(bool round)
{
    if (_roundBottom == round)
        return;
    _roundBottom = round;
    _shapeChanged();
    Q_EMIT roundBottomChanged();
}

void CardSlice::_shapeChanged()
{
    // An end that is not rounded goes past the clip, so that its corners are
    // not drawn.
    setClip(!_straight());
    update();
}

void CardSlice::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *CardSlice::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QSGNode *root = old;
    if (!root) {
        root = new QSGNode;
        QSGContext *context = QQuickItemPrivate::get(this)->sceneGraphContext();
        for (int i = 0; i < kNodes; ++i) {
            QSGInternalRectangleNode *node = context->createInternalRectangleNode();
            node->setFlag(QSGNode::OwnedByParent);
            root->appendChildNode(node);
        }
    }
    const bool straight = _straight();
    const double w = width();
    const double h = height();
    // The card's own top and bottom inside the slice.
    const double cardTop = _roundTop ? shade() : straight ? 0 : -2 * shade();
    const double cardBottom = _roundBottom ? h - shade() : straight ? h : h + 2 * shade();

    // As a Rectangle sets its node: no node drawn for an empty one, the
    // corners smoothed when rounded.
    const auto set = [](QSGNode *child, QRectF rect, double radius, const QColor &color) {
        auto *node = static_cast<QSGInternalRectangleNode *>(child);
        const bool empty = rect.width() <= 0 || rect.height() <= 0;
        node->setRect(empty ? QRectF() : rect);
        node->setColor(empty ? QColor(Qt::transparent) : color);
        node->setPenWidth(0);
        node->setRadius(radius);
        node->setAntialiasing(radius != 0);
        node->update();
    };
    QSGNode *child = root->firstChild();
    for (int k = 1; k <= int(kRingAlpha.size()); ++k, child = child->nextSibling()) {
        const QRectF ring(shade() - k, straight ? 0 : cardTop - k + 2, w - 2 * shade() + 2 * k,
                          straight ? h : cardBottom - cardTop + 2 * k);
        set(child, ring, straight ? 0 : radius() + k,
            QColor::fromRgbF(0, 0, 0, float(kRingAlpha[size_t(k - 1)])));
    }
    set(child, QRectF(shade(), cardTop, w - 2 * shade(), cardBottom - cardTop),
        straight ? 0 : radius(), QColor(Qt::white));
    return root;
}

} // namespace orvet
