// Texts and marks over the picture besides the measure items' shapes: labels,
// hottest and coldest markers, feature points, the on-screen text boxes and the
// cursor readout. Texts keep their screen size at every zoom.
#pragma once

#include <QGraphicsItem>
#include <QGraphicsTextItem>

#include <functional>
#include <memory>

namespace Zentho
{

class DiagramScene;
class MeasureItem;
class ShapeEntity;
class PointEntity;

// The application font enlarged by 1/0.618; 14 points when it has no point size.
QFont labelFont();
// A rule's name as labels and the text box show it: one longer than about
// twelve characters of the font is elided at its end, so that the reading
// after it stays beside the rule and on the picture.
QString elidedRuleName(const QString& name, const QFont& font);

// A plain text beside an anchor, drawn in screen pixels and never hit by the mouse.
class TextItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 43 };

    TextItem(const QColor& color, QGraphicsItem* parent);
    // Drawn in the measure item's colour.
    explicit TextItem(MeasureItem* parent);
    ~TextItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    // The alignment says on which side of the anchor the text stands:
    // Qt::AlignTop mostly above, Qt::AlignBottom below, Qt::AlignVCenter
    // centred; always starting 6 pixels to the right.
    void setText(const QString& text, int alignment);
    QString text() const { return m_text; }
    QRectF textRect() const { return m_textRect; }
    // A box of this colour behind the text; none while invalid. Until one
    // is set the backing follows the text's colour so that the text stays
    // legible over a picture of any colour (PictureTextLayout::legibleBacking).
    void setBacking(const QColor& colour);
    QColor backing() const;
    void updateGeometry();
    // The position it would take when moved to pos. In a drawing scene a
    // text beside a rule or a marker stays whole on the picture: one that
    // would leave it on the right stands on its anchor's other side, and
    // otherwise it moves inside; a measure item's label also moves right past
    // the on-screen boxes it would stand under (the scene then finds it a
    // place beside its rule). A text of no item (the cursor readout) only
    // keeps a small core on the picture.
    QPointF correctedPosition(const QPointF& pos) const;
    // Places it at the position corrected for this anchor, and keeps the
    // anchor: a new text or a new scale places it there again.
    void placeAt(const QPointF& anchor);
    void placeAgain();
    // An offset in the pixels the picture is shown in, added after the
    // corrections so that the text stands clear of the boxes, the markers
    // and other texts; the scene works it out (DiagramScene::separateTexts).
    void setClearance(const QPointF& offset);
    QPointF clearance() const { return m_clearance; }
    // Whether it is a measure item's label (not a marker's reading, a
    // feature point's or the cursor's text).
    bool isLabel() const { return m_label; }
    // Where the text is drawn, in the pixels of a view with the given transform.
    QRectF shownRect(const QTransform& viewport) const;
    // Where it would be drawn without its clearance, worked out from its
    // anchor: taking the clearance off where it stands would keep the
    // rounding of every clearance it had before, and a text that should
    // stand in the same place would land a pixel apart.
    QRectF unclearedRect(const QTransform& viewport) const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    int drawFlags() const;
    // The position corrected for the picture's edges and the boxes, before
    // the clearance.
    QPointF unclearedPosition(const DiagramScene& diagram, const QPointF& pos) const;
    QPointF clearOfBoxes(const DiagramScene& diagram, const QPointF& pos) const;
    QPointF insidePicture(const DiagramScene& diagram, const QPointF& pos) const;
    QPointF coreInsidePicture(const DiagramScene& diagram, const QPointF& pos) const;

    int m_alignment = Qt::AlignTop;
    bool m_label = false;
    bool m_placed = false;
    QPointF m_anchor;
    QPointF m_clearance;
    bool m_settingPlace = false;
    QRectF m_textRect;
    QString m_text;
    std::function<QColor()> m_color;
    QColor m_backing;
    bool m_backingChosen = false;
};

// The hottest (0) or coldest (1) spot's marker; never hit.
class TriangleItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 44 };

    TriangleItem(int inverted, QGraphicsItem* parent);
    ~TriangleItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    QPointF anchorPoint() const;

private:
    std::unique_ptr<ShapeEntity> m_entity;
};

// One of the three feature points of the whole picture: 0 coldest (blue),
// 1 hottest (red), 2 centre (grey blue). Neither selectable nor movable.
class FeaturePointItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 46 };

    FeaturePointItem(int kind, QGraphicsItem* parent);
    ~FeaturePointItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    // Nothing happens for a negative coordinate.
    void setPosAndText(const QPointF& point, const QString& text);
    QColor color() const;
    int kind() const { return m_kind; }
    const TextItem& textItem() const { return m_text; }
    // The view's scale the cross hair's bounds hold for.
    void setViewScale(qreal scale);

private:
    int m_kind;
    std::unique_ptr<PointEntity> m_entity;
    TextItem m_text;
};

// An HTML text box on a translucent dark rounded background, in screen pixels.
class ForegroundTextItem : public QGraphicsTextItem
{
    Q_OBJECT
public:
    explicit ForegroundTextItem(QGraphicsItem* parent);
    ~ForegroundTextItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Shows html, a table the box showed before (through setOsdHtml or
    // this) with only the plain texts of cells changed, each to a text as
    // wide as the one it replaces (the table's layout key is the same). The
    // document takes the new texts but is not laid out again: the box draws
    // each cell's line where the old one stood. Laying out a table of many
    // rules costs milliseconds; a new reading needs none of it. False,
    // with nothing changed, when html is no such change.
    bool showCellTexts(const QString& html);
    // The document laid out and drawn by itself again.
    void layOutDocument();

private:
    // One table cell's line as the document laid it out.
    struct Run {
        int position = 0;
        int length = 0;
        QPointF baseline;
        qreal right = 0;
        bool alignRight = false;
        QFont font;
        QColor colour;
        QString text;
    };
    bool captureRuns();

    // While not empty, the document is not laid out and these are drawn.
    QVector<Run> m_runs;
    QRectF m_runBounds;
    qreal m_runWidth = 0;
};

// Fills an on-screen box; its width is the natural width plus 4. A box is
// filled only through it: it keeps the HTML it last showed, so that an update
// of values rewrites only the table cells that changed.
void setOsdHtml(QGraphicsTextItem* box, const QString& html);

} // namespace Zentho
