// Handles of the measure items: small squares of constant screen size that
// reshape their parent item and cannot leave the picture.
#pragma once

#include <QGraphicsItem>

#include <memory>

namespace Zentho
{

class NodeEntity;

class NodeItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 39 };

    explicit NodeItem(QGraphicsItem* parent);
    ~NodeItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    // The view's scale the handle's bounds hold for.
    void setViewScale(qreal scale);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    bool m_hovered = false;
    std::unique_ptr<NodeEntity> m_entity;
};

// Moves only horizontally while dragged.
class ParallelNodeItem : public NodeItem
{
public:
    enum { Type = UserType + 40 };
    using NodeItem::NodeItem;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
};

// Moves only vertically while dragged.
class VerticalNodeItem : public NodeItem
{
public:
    enum { Type = UserType + 41 };
    using NodeItem::NodeItem;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
};

// The item when it is a handle of any kind (UserType + 39 to + 41), else null.
NodeItem* toNodeItem(QGraphicsItem* item);

} // namespace Zentho
