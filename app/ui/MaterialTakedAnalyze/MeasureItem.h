// Measure items: the on-picture form of the measurement rules (point, line,
// rectangle, circle, ellipse, polygon), children of the canvas's picture item,
// with handles to reshape them, a label and hottest and coldest markers.
#pragma once

#include <QGraphicsItem>
#include <QLineF>
#include <QMetaType>
#include <QPolygonF>

#include <map>
#include <memory>
#include <vector>

class QMenu;

namespace Zentho
{

class NodeItem;
class ShapeEntity;
class TextItem;

// Annotation roles of setAnnotation.
enum AnnotationRole {
    LabelRole = 0,
    HottestMarkerRole = 776,
    ColdestMarkerRole = 777,
};

class MeasureItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 32 };

    MeasureItem(int id, QMenu* menu);
    ~MeasureItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    QColor color() const;
    // Repaints the shape and its label.
    void setColor(const QColor& color);

    // Label (role 0, value the name), hottest (776) and coldest (777) markers
    // (value the spot's picture point). An invalid value removes the
    // annotation; a valid one creates or updates it.
    void setAnnotation(int role, const QVariant& value, const QString& text);
    static QString labelText(const QVariant& name, const QString& text);

    void setHandlesVisible(bool visible);
    // The item or one of its handles is selected.
    bool hasSelection() const;
    // While plain, the item draws as neither selected nor hovered: no
    // handles, no highlight. Its selection stays as it is.
    void setPlain(bool plain);

    QString name() const { return m_name; }
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }

    // The view's scale the bounds of the shape and its handles hold for.
    void setViewScale(qreal scale);

    // Where the label stands.
    virtual QPointF anchorPoint() const;
    // Places the label again at its anchor, as corrected for the picture's
    // edges and the on-screen boxes.
    void placeLabel();
    virtual QVariant onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value);
    // Copies the handles into the shape after a change.
    virtual void refreshShape();

    // The rule id; -1 until the work area files the drawn item as a rule.
    int id;

protected:
    MeasureItem(int id, QMenu* menu, std::unique_ptr<ShapeEntity> entity);

    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    bool createAnnotation(int role, const QVariant& value, const QString& text);
    bool updateAnnotation(int role, const QVariant& value, const QString& text);
    bool removeAnnotation(int role);

    NodeItem* addHandle(NodeItem* handle);

    // Whether the hover or the selection is drawn.
    bool showsFocus() const { return !m_plain && (m_hovered || isSelected()); }

    bool m_hovered = false;
    bool m_plain = false;
    std::unique_ptr<ShapeEntity> m_entity;

private:
    struct Annotation {
        QGraphicsItem* marker = nullptr;
        TextItem* text = nullptr;
    };
    void placeLabel(TextItem* label, const QVariant& name, const QString& text);
    void placeMarker(int role, const Annotation& annotation, const QVariant& value, const QString& text);

    QMenu* m_menu;
    QString m_name;
    std::map<int, Annotation> m_annotations;
};

class PointMeasureItem : public MeasureItem
{
public:
    enum { Type = UserType + 33 };
    PointMeasureItem(int id, QMenu* menu);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;
};

class LineMeasureItem : public MeasureItem
{
public:
    enum { Type = UserType + 34 };
    LineMeasureItem(int id, QMenu* menu);
    int type() const override;
    void refreshShape() override;

    void setLine(const QLineF& line);
    // Both ends in picture coordinates, first end first.
    QLineF line() const;

private:
    NodeItem* m_first;
    NodeItem* m_second;
};

class RectMeasureItem : public MeasureItem
{
public:
    enum { Type = UserType + 35 };
    RectMeasureItem(int id, QMenu* menu);
    int type() const override;
    void refreshShape() override;
    QVariant onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value) override;

    void setRect(const QRectF& rect);
    QRectF rect() const;

private:
    NodeItem* m_topLeft;
    NodeItem* m_topRight;
    NodeItem* m_bottomRight;
    NodeItem* m_bottomLeft;
};

class CircleMeasureItem : public MeasureItem
{
public:
    enum { Type = UserType + 36 };
    CircleMeasureItem(int id, QMenu* menu);
    int type() const override;
    void refreshShape() override;
    QVariant onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value) override;

    // The circle inscribed at the rectangle's top-left corner.
    virtual void setRect(const QRectF& rect);
    QRectF rect() const;

protected:
    NodeItem* m_top;
    NodeItem* m_bottom;
    NodeItem* m_left;
    NodeItem* m_right;
};

class EggMeasureItem : public CircleMeasureItem
{
public:
    enum { Type = UserType + 37 };
    EggMeasureItem(int id, QMenu* menu);
    int type() const override;
    QVariant onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value) override;

    // The ellipse inscribed in the rectangle.
    void setRect(const QRectF& rect) override;
};

class PolygonMeasureItem : public MeasureItem
{
public:
    enum { Type = UserType + 38 };
    PolygonMeasureItem(int id, QMenu* menu);
    int type() const override;
    void refreshShape() override;

    // Fixed at creation: later calls add no vertices.
    void setPolygon(const QPolygonF& polygon);
    QPolygonF polygon() const;

private:
    std::vector<NodeItem*> m_vertices;
};

// The item when it is a measure item (UserType + 32 to + 38), else null.
MeasureItem* toMeasureItem(QGraphicsItem* item);
const MeasureItem* toMeasureItem(const QGraphicsItem* item);

} // namespace Zentho

Q_DECLARE_METATYPE(Zentho::MeasureItem*)
