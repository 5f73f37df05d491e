// The drawable shapes behind the canvas's graphics items: each kind defines its
// look, hit area, bounds and label anchor in one place, in the owning item's
// coordinates.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <functional>

class QPainter;
class QPen;
class QStyleOptionGraphicsItem;
class QWidget;

namespace Zentho
{

class ShapeEntity
{
public:
    ShapeEntity() = default;
    ShapeEntity(const ShapeEntity&) = delete;
    ShapeEntity& operator=(const ShapeEntity&) = delete;
    virtual ~ShapeEntity();

    // The hit area.
    virtual QPainterPath shape() const = 0;
    // Everything paint draws at viewScale, pen and antialiasing included;
    // at least the hit area grown by 3.
    virtual QRectF boundingRect() const;
    // Where the owning item's label stands.
    virtual QPointF anchorPoint() const = 0;
    virtual void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) = 0;

    bool highlight = false;
    QColor color;
    QPolygonF points;
    // The view's scale the bounds hold for. Outlines keep a constant screen
    // width, so in item units they grow as the view zooms out; the owning
    // item announces a change with prepareGeometryChange.
    qreal viewScale = 1.0;

protected:
    // Two screen pixels wide at the painter's scale.
    QPen outlinePen(qreal lod) const;
    // Draws an outline with draw: first in a dark casing half a pixel
    // wider on each side, then in the outline pen, so that an outline stays visible
    // on a picture of its own colour (a red rule in alarm on a red
    // highlight).
    void strokeOutline(QPainter* painter, const std::function<void()>& draw) const;
    // How far a two-pixel outline with its square caps and one pixel of
    // antialiasing reaches beyond the shape's geometry at viewScale.
    qreal outlineReach() const;
};

// The view's scale seen by a painter: 1 at 1:1.
qreal levelOfDetail(const QPainter* painter);

class PointEntity : public ShapeEntity
{
public:
    explicit PointEntity(int style);
    QPainterPath shape() const override;
    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // 0 square centre mark, 1 round centre mark.
    int style = 0;
};

class LineEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class RectEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class EggEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class PolygonEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// A handle square of constant screen size.
class NodeEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// The hottest-spot marker: a red triangle below the spot, pointing up at it.
class PositiveTriangleEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// The coldest-spot marker: a blue triangle above the spot, pointing down at it.
class InvertedTriangleEntity : public ShapeEntity
{
public:
    QPainterPath shape() const override;
    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

} // namespace Zentho
