// Shape entities: hit areas, bounds, label anchors, the constant-size cross
// hair, and that nothing is painted outside the bounds at any zoom (Qt repaints
// only bounding rectangles, so paint beyond them leaves stale marks).
#include "ShapeEntity.h"
#include "TestMain.h"

#include <QPainter>

#include <functional>
#include <memory>

using namespace Zentho;

namespace
{

using EntityFactory = std::function<std::unique_ptr<ShapeEntity>()>;

// The row holds a recipe instead of an entity: a std::unique_ptr cannot be copied into QtTest's
// data table, a factory can. Points and highlight are captured by value, so the factory outlives
// the caller's arguments, and each call builds a fresh entity that carries no colour or scale over
// from another row.
template <typename Entity> EntityFactory entityWith(const QPolygonF& points, bool highlight = false)
{
    return [points, highlight] {
        auto entity = std::make_unique<Entity>();
        entity->points = points;
        entity->highlight = highlight;
        entity->color = QColor(8, 255, 0);
        return entity;
    };
}

// Points get their own factory because the style goes through the constructor. No position is set,
// so the tests take the item's origin as the centre.
EntityFactory pointEntity(int style, bool highlight)
{
    return [style, highlight] {
        auto entity = std::make_unique<PointEntity>(style);
        entity->highlight = highlight;
        entity->color = QColor(8, 255, 0);
        return entity;
    };
}

// The corners at (60, 5) and (30, 70) are very sharp, about 12 degrees and well under 1 degree,
// the case where an outline's joins can reach far past the vertex. The vertex (5, 12) pulls the
// shape in, so (40, 30) lies outside it though inside its 60 x 70 box.
const QPolygonF kSharpPolygon(QVector<QPointF> { QPointF(0, 0), QPointF(60, 5), QPointF(5, 12), QPointF(30, 70) });

// Every entity kind in the looks it can take.
QList<QPair<const char*, EntityFactory>> allEntities()
{
    // The names become row names and isOutline() selects by them, so renaming an entry can change
    // which tests it takes part in. Some entries give the lower or right point first, such as (50,
    // 30) then (0, 0), so that bounds and paint are also tried with the corners in reverse order.
    return {
        { "point square", pointEntity(0, false) },
        { "point round", pointEntity(1, false) },
        { "point highlighted", pointEntity(0, true) },
        { "line slanted", entityWith<LineEntity>(QPolygonF(QVector<QPointF> { QPointF(0, 0), QPointF(100, 40) })) },
        { "line steep", entityWith<LineEntity>(QPolygonF(QVector<QPointF> { QPointF(10, 90), QPointF(0, 0) })) },
        { "rectangle", entityWith<RectEntity>(QPolygonF(QVector<QPointF> { QPointF(50, 30), QPointF(0, 0) })) },
        { "ellipse", entityWith<EggEntity>(QPolygonF(QVector<QPointF> { QPointF(-40, -20), QPointF(40, 20) })) },
        { "polygon", entityWith<PolygonEntity>(kSharpPolygon) },
        { "handle", entityWith<NodeEntity>(QPolygonF()) },
        { "handle highlighted", entityWith<NodeEntity>(QPolygonF(), true) },
        { "hottest marker", entityWith<PositiveTriangleEntity>(QPolygonF()) },
        { "coldest marker", entityWith<InvertedTriangleEntity>(QPolygonF()) },
    };
}

// Whether the entity of allEntities' name is an outline: a line,
// rectangle, ellipse or polygon.
bool isOutline(const char* name)
{
    // As a QString the name is compared by its text, where == on two char pointers would compare
    // addresses. Lines match by prefix and the other kinds exactly: an entry called "rectangle
    // small" would be left out of the outline tests without any failure.
    const QString kind = QString::fromLatin1(name);
    return kind.startsWith("line") || kind == "rectangle" || kind == "ellipse" || kind == "polygon";
}

// Paints the entity at a view scale into a transparent image; answers the
// image and the item-to-image transform.
QImage paintAt(ShapeEntity& entity, qreal lod, const QRectF& area, QTransform* transform)
{
    // The image is the scaled area plus 40 pixels on each side, so that paint spilling out of the
    // area lands in the image and can be found. An area from (-3, -3) of 56 x 36 at scale 2
    // becomes 112 x 72, in an image of 192 x 152.
    const QRectF device = QTransform::fromScale(lod, lod).mapRect(area);
    QImage image(device.size().toSize() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps the offset in device pixels; the other way round, the 40
    // pixel margin would be multiplied by the scale. In the example above the offset is 46, and
    // the left edge lands at -3 * 2 + 46 = 40.
    painter.translate(40 - device.left(), 40 - device.top());
    painter.scale(lod, lod);
    *transform = painter.worldTransform();
    // The entity gets neither a style option nor a widget, so its paint() must work without both.
    // The transform was taken before this call and so does not depend on what paint() does to the
    // painter.
    entity.paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// Counts a pixel with the faintest alpha, so antialiased fringes count too. The bounds of the
// loops are inclusive because QRect's right() and bottom() are the last column and row inside it.
// The area must lie within the image, as QImage::pixel() has no valid answer outside.
int paintedPixels(const QImage& image, const QRect& area)
{
    int painted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            painted += qAlpha(image.pixel(x, y)) != 0;
    }
    return painted;
}

} // namespace

// QtTest passes column values through QVariant, which needs the type declared. The macro
// specialises a Qt template and therefore has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(EntityFactory)

class TestShapeEntity : public QObject
{
    Q_OBJECT
private slots:
    void hitArea_data();
    void hitArea();
    void boundsReachThreeBeyondTheHitArea_data();
    void boundsReachThreeBeyondTheHitArea();
    void anchors_data();
    void anchors();
    void crossHairKeepsItsScreenSize_data();
    void crossHairKeepsItsScreenSize();
    void paintStaysInsideBounds_data();
    void paintStaysInsideBounds();
    void outlinesShowOnTheirOwnColour_data();
    void outlinesShowOnTheirOwnColour();
};

void TestShapeEntity::hitArea_data()
{
    QTest::addColumn<EntityFactory>("entity");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("hit");

    const QPolygonF horizontal(QVector<QPointF> { QPointF(0, 0), QPointF(10, 0) });
    const QPolygonF vertical(QVector<QPointF> { QPointF(0, 0), QPointF(0, 10) });
    // The probes at 1.9 and 2.5 lie on either side of a half-width of 2, which avoids asking about
    // a point exactly on the edge, where rounding could decide.
    QTest::newRow("horizontal line, 2 below") << entityWith<LineEntity>(horizontal) << QPointF(5, 1.9) << true;
    QTest::newRow("horizontal line, 2 above") << entityWith<LineEntity>(horizontal) << QPointF(5, -1.9) << true;
    QTest::newRow("horizontal line, beyond the band") << entityWith<LineEntity>(horizontal) << QPointF(5, 2.5) << false;
    QTest::newRow("vertical line, 2 right") << entityWith<LineEntity>(vertical) << QPointF(1.9, 5) << true;
    QTest::newRow("vertical line, beyond the band") << entityWith<LineEntity>(vertical) << QPointF(-2.5, 5) << false;
    // The corners come in reverse order, yet the box must still cover 0..40 by 0..20. For the
    // ellipse in it, (1, 1) gives (19/20)² + (9/10)² = 1.71, well over 1 and so outside the curve.
    const QPolygonF box(QVector<QPointF> { QPointF(40, 20), QPointF(0, 0) });
    QTest::newRow("rectangle inside") << entityWith<RectEntity>(box) << QPointF(20, 10) << true;
    QTest::newRow("rectangle's 2-unit rim") << entityWith<RectEntity>(box) << QPointF(-1.5, 10) << true;
    QTest::newRow("beside the rectangle") << entityWith<RectEntity>(box) << QPointF(-2.5, 10) << false;
    QTest::newRow("ellipse inside") << entityWith<EggEntity>(box) << QPointF(20, 10) << true;
    QTest::newRow("ellipse's box corner") << entityWith<EggEntity>(box) << QPointF(1, 1) << false;
    QTest::newRow("polygon inside") << entityWith<PolygonEntity>(kSharpPolygon) << QPointF(20, 10) << true;
    QTest::newRow("polygon's notch") << entityWith<PolygonEntity>(kSharpPolygon) << QPointF(40, 30) << false;
    QTest::newRow("point centre") << pointEntity(0, false) << QPointF(2.5, -2.5) << true;
    QTest::newRow("handle centre") << entityWith<NodeEntity>(QPolygonF()) << QPointF(0, 0) << true;
    QTest::newRow("hottest marker") << entityWith<PositiveTriangleEntity>(QPolygonF()) << QPointF(0, 6) << false;
    QTest::newRow("coldest marker") << entityWith<InvertedTriangleEntity>(QPolygonF()) << QPointF(0, -6) << false;
}

void TestShapeEntity::hitArea()
{
    QFETCH(EntityFactory, entity);
    QFETCH(QPointF, point);
    QFETCH(bool, hit);
    QCOMPARE(entity()->shape().contains(point), hit);
}

void TestShapeEntity::boundsReachThreeBeyondTheHitArea_data()
{
    QTest::addColumn<EntityFactory>("entity");
    for (const auto& [name, factory] : allEntities()) {
        if (isOutline(name))
            QTest::newRow(name) << factory;
    }
}

void TestShapeEntity::boundsReachThreeBeyondTheHitArea()
{
    QFETCH(EntityFactory, entity);
    const std::unique_ptr<ShapeEntity> shape = entity();
    // Bounds that are too wide fail as well as bounds that are too narrow. With the 2-unit rim, a
    // rectangle over 0..50 by 0..30 has a hit area from (-2, -2) to (52, 32), and so bounds from
    // (-5, -5) to (55, 35).
    QCOMPARE(shape->boundingRect(), shape->shape().boundingRect().adjusted(-3, -3, 3, 3));
}

void TestShapeEntity::anchors_data()
{
    QTest::addColumn<EntityFactory>("entity");
    QTest::addColumn<QPointF>("anchor");
    // The left edge is at x = 10 although that corner comes second, and its middle is at y = (10 +
    // 30) / 2 = 20.
    QTest::newRow("rectangle: middle of the left edge")
        << entityWith<RectEntity>(QPolygonF(QVector<QPointF> { QPointF(50, 30), QPointF(10, 10) })) << QPointF(10, 20);
    QTest::newRow("ellipse: leftmost point")
        << entityWith<EggEntity>(QPolygonF(QVector<QPointF> { QPointF(-40, -20), QPointF(40, 20) })) << QPointF(-40, 0);
    // The polygon is moved by (3, 4) so that its first vertex is not the origin, which an anchor
    // that ignored the points might also give.
    QTest::newRow("polygon: first vertex")
        << entityWith<PolygonEntity>(kSharpPolygon.translated(3, 4)) << QPointF(3, 4);
    QTest::newRow("line: midpoint") << entityWith<LineEntity>(
        QPolygonF(QVector<QPointF> { QPointF(0, 10), QPointF(20, 30) }))
                                    << QPointF(10, 20);
    QTest::newRow("point: right of its square") << pointEntity(0, false) << QPointF(3.618, 0);
    QTest::newRow("marker") << entityWith<PositiveTriangleEntity>(QPolygonF()) << QPointF(1, 0);
}

void TestShapeEntity::anchors()
{
    QFETCH(EntityFactory, entity);
    QFETCH(QPointF, anchor);
    QCOMPARE(entity()->anchorPoint(), anchor);
}

void TestShapeEntity::crossHairKeepsItsScreenSize_data()
{
    QTest::addColumn<qreal>("lod");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("centreMark");
    // The rows fix what is seen at these zooms only; where between 0.25 and 0.5 the arms appear,
    // or between 0.5 and 1 the centre mark, is left open.
    QTest::newRow("a quarter: not drawn") << 0.25 << false << false << false;
    QTest::newRow("half: arms only") << 0.5 << false << true << false;
    QTest::newRow("1:1: centre mark") << 1.0 << false << true << true;
    QTest::newRow("2:1: centre mark") << 2.0 << false << true << true;
    QTest::newRow("1:1 highlighted: frame instead") << 1.0 << true << true << false;
}

void TestShapeEntity::crossHairKeepsItsScreenSize()
{
    QFETCH(qreal, lod);
    QFETCH(bool, highlight);
    QFETCH(bool, drawn);
    QFETCH(bool, centreMark);
    for (int style : { 0, 1 }) {
        PointEntity entity(style);
        entity.color = Qt::green;
        entity.highlight = highlight;
        QTransform transform;
        // Dividing by the scale makes the area 120 device pixels wide at any zoom: at 0.25 it is
        // 480 units, at 2 it is 60. With the margins the image is always 200 x 200 with the centre
        // at (100, 100), so one fixed square around the centre serves all rows.
        const QImage image = paintAt(entity, lod, QRectF(-60 / lod, -60 / lod, 120 / lod, 120 / lod), &transform);
        const QPoint centre = transform.map(QPointF(0, 0)).toPoint();
        QCOMPARE(paintedPixels(image, image.rect()) > 0, drawn);
        // The arms leave a gap of 6 pixels, less their caps, around the centre; a
        // centre mark stands in it.
        QCOMPARE(paintedPixels(image, QRect(centre - QPoint(3, 3), QSize(7, 7))) > 0, centreMark);
    }
}

void TestShapeEntity::paintStaysInsideBounds_data()
{
    QTest::addColumn<EntityFactory>("entity");
    QTest::addColumn<qreal>("lod");
    for (const auto& [name, factory] : allEntities()) {
        for (qreal lod : { 0.125, 0.3, 0.5, 1.0, 2.0, 4.0 })
            QTest::addRow("%s at %g", name, lod) << factory << lod;
    }
}

void TestShapeEntity::paintStaysInsideBounds()
{
    QFETCH(EntityFactory, entity);
    QFETCH(qreal, lod);
    const std::unique_ptr<ShapeEntity> shape = entity();
    // The scale has to be set before the bounds are read. Otherwise bounds that depend on the zoom
    // would be those of the default scale, and would be held against paint made at another one.
    shape->viewScale = lod;
    const QRectF bounds = shape->boundingRect();
    QTransform transform;
    const QImage image = paintAt(*shape, lod, bounds, &transform);
    // toAlignedRect() rounds outwards, so a pixel the bounds cover only in part counts as inside.
    // Bounds from 40.25 to 60.5 take in pixels 40 to 60; rounding inwards would report the
    // antialiased edge as a spill.
    const QRect inside = transform.mapRect(bounds).toAlignedRect();
    // An entity that paints nothing would pass the scan below, so something must be painted unless
    // the zoom is under 2/7, about 0.29. Of the zooms in the table only 0.125 is excused; at 0.3
    // the product is 2.1 and paint is required.
    QVERIFY2(paintedPixels(image, image.rect()) > 0 || lod * 7 < 2, "the entity paints nothing");
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) painted outside the bounds %3,%4 %5x%6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(inside.x())
                                     .arg(inside.y())
                                     .arg(inside.width())
                                     .arg(inside.height())));
        }
    }
}

void TestShapeEntity::outlinesShowOnTheirOwnColour_data()
{
    QTest::addColumn<EntityFactory>("entity");
    QTest::addColumn<qreal>("lod");
    for (const auto& [name, factory] : allEntities()) {
        for (qreal lod : { 0.5, 1.0, 3.0 }) {
            if (isOutline(name))
                QTest::addRow("%s at %g", name, lod) << factory << lod;
        }
    }
}

// A rule in alarm is drawn red: over a red highlight its outline still
// shows, as a dark rim along it.
void TestShapeEntity::outlinesShowOnTheirOwnColour()
{
    QFETCH(EntityFactory, entity);
    QFETCH(qreal, lod);
    const std::unique_ptr<ShapeEntity> shape = entity();
    shape->viewScale = lod;
    shape->color = QColor(0xFF0000);
    QTransform transform;
    const QImage alone = paintAt(*shape, lod, shape->boundingRect(), &transform);
    // The second image has the same size and transform as the first, so the outline falls on the
    // same pixels. It is opaque red throughout, so alpha no longer tells what was painted and the
    // loop below goes by the red channel instead.
    QImage image(alone.size(), QImage::Format_RGB32);
    image.fill(QColor(0xFF0000));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(transform);
    shape->paint(&painter, nullptr, nullptr);
    painter.end();
    const int outline = paintedPixels(alone, alone.rect());
    // Paint in the entity's own red leaves the channel at 255 and is not counted; only clearly
    // darker pixels are. Black covering half a pixel gives about 127 and counts, while a fifth
    // gives about 204 and does not. An outline of 400 painted pixels needs 100 such pixels.
    int shown = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            shown += qRed(image.pixel(x, y)) < 200;
    }
    // At least a rim as long as the outline, on one of its sides.
    QVERIFY2(shown * 4 >= outline, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(outline)));
}

OSTREL_TEST_MAIN(TestShapeEntity)
#include "tst_shapeentity.moc"
