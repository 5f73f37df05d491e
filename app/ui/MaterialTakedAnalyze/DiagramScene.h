// The scene the opened picture and its measure items live on: turns mouse
// gestures into measure items, deletes them in delete mode, tracks the
// selection, reports items that stopped moving, and carries the on-screen text
// boxes and the picture's feature points.
#pragma once

#include "OsdTable.h"
#include "PictureTextLayout.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QTimer>
#include <QVector>

#include <map>
#include <set>

class QGraphicsPixmapItem;
class QMenu;

namespace Zentho
{

class FeaturePointItem;
class ForegroundTextItem;
class MeasureItem;
class TextItem;

class DiagramScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode { SceneSelect = 0, SceneDelete = 1, SceneDraw = 2 };
    enum ShapeKind {
        ShapePoint = 1,
        ShapeLine = 2,
        ShapeRect = 3,
        ShapeCircle = 4,
        ShapeEllipse = 5,
        ShapePolygon = 6,
    };
    // The most vertices a drawn polygon gets; the last click builds it.
    static constexpr int kMaxPolygonVertices = 10;

    explicit DiagramScene(QObject* parent = nullptr);
    ~DiagramScene() override;

    void setImage(const QImage& image);
    // The picture with everything on it, 800 wide or 600 high; a null image
    // when there is no picture to show.
    QImage grabImage();
    void setMode(int mode);
    int mode() const { return m_mode; }
    void setShapeKind(int kind) { m_shapeKind = kind; }
    int shapeKind() const { return m_shapeKind; }
    void setItemMenu(QMenu* menu) { m_itemMenu = menu; }
    void setDrawColor(const QColor& color) { m_drawColor = color; }
    QColor drawColor() const { return m_drawColor; }

    bool insertItem(MeasureItem* item);
    void deleteItem(QGraphicsItem* item);
    void deleteItemAt(const QPointF& point);
    void deleteItemOrSelection(QGraphicsItem* item);
    void removeAllMeasureItems();
    // Removes the measure items, hides the feature points, empties the boxes.
    void clear();
    QList<MeasureItem*> measureItems() const;
    QList<MeasureItem*> selectedMeasureItems() const;

    // Feature point 0 coldest, 1 hottest, 2 centre; an invalid point hides it.
    bool setFeaturePoint(int index, const QVariant& point, const QString& text);
    // One text fills the first box; two stand side by side.
    void setOsdText(const QString& primary, const QString& secondary);
    // A table of rules in the first box, the second text beside it. Where
    // its rows do not fit on the picture in one column they continue in
    // more, and where they still do not fit the boxes are drawn smaller.
    void setOsdTable(const OsdTable& table, const QString& secondary);
    // The boxes shown, in the pixels of a view with the given transform.
    QVector<QRectF> osdRects(const QTransform& viewport) const;
    QPointF clampToPicture(const QPointF& point) const;
    // Moves labels and readings that would stand on one another, or a label
    // on a box, apart by the least that frees them, inside the picture.
    void separateTexts();
    // Every text beside a rule, marker or feature point.
    QList<TextItem*> textItems() const;
    // From scene coordinates to the pixels the picture is shown in (the
    // first view's) or, while it is grabbed, stored in: the texts that keep
    // their screen size are placed and fitted in these pixels.
    QTransform placementTransform() const;

    QGraphicsPixmapItem* pictureItem() const { return m_picture; }
    ForegroundTextItem* primaryOsdBox() const { return m_texts.primaryBox(); }
    ForegroundTextItem* secondaryOsdBox() const { return m_texts.secondaryBox(); }
    FeaturePointItem* featurePoint(int index) const;

    // The view's scale: outlines and handles drawn at a constant screen size
    // get bounds that hold them at this scale.
    void setViewScale(qreal scale);
    qreal viewScale() const { return m_viewScale; }

signals:
    void signalItemInserted(MeasureItem* item);
    void signalItemSelectionChange();
    void signalItemDeleted(QList<int> itemId);
    void signalItemNodeBeginEdit(MeasureItem* item);
    void signalItemNodeEndEdit(MeasureItem* item);
    void signalItemPositionChange(MeasureItem* item);
    void signalItemStayedNewPosition(MeasureItem* item);

public slots:
    void onSceneSelectionChanged();
    void onItemPositionChange(MeasureItem* item);
    void onStayedTimerOut();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool buildMeasureItem(int kind);
    void discardRubberBand();
    bool drawingPolygon() const;
    QPen rubberBandPen() const;

    QMenu* m_itemMenu = nullptr;
    int m_contextMenuAllowance = 0;
    QGraphicsPixmapItem* m_picture = nullptr;
    // The picture's scale in a grabbed image while it is grabbed, else 0.
    qreal m_grabScale = 0;
    std::map<int, FeaturePointItem*> m_featurePoints;
    // The boxes, and the places of the texts beside rules and markers.
    PictureTextLayout m_texts;
    int m_mode = SceneSelect;
    int m_shapeKind = ShapePoint;
    QColor m_drawColor = Qt::black;
    QGraphicsItem* m_rubberBand = nullptr;
    int m_polygonCount = 0;
    std::set<MeasureItem*> m_selectedItems;
    std::set<MeasureItem*> m_movedItems;
    QTimer m_stayedTimer;
    QPointF m_pressPoint;
    qreal m_viewScale = 1.0;
    // A context menu asked for while the right button is still down (where
    // the platform asks on press) waits for the release.
    bool m_rightButtonDown = false;
    bool m_menuPending = false;
    QPointF m_pendingMenuScenePos;
    QPoint m_pendingMenuScreenPos;
    Qt::KeyboardModifiers m_pendingMenuModifiers;
};

} // namespace Zentho
