// Labels, markers and on-screen boxes of the canvas: label texts, the
// annotation roles' create, update and remove, keeping texts whole on the
// picture, the label font, the box width, constant screen size, and new
// readings in a table drawn without a new layout.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "OsdTable.h"
#include "TestMain.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Looks at direct children only. A marker's own text is a grandchild of the measure item, so tests
// reach it with a second call on the marker.
QList<QGraphicsItem*> childrenOfType(QGraphicsItem* item, int type)
{
    QList<QGraphicsItem*> found;
    for (QGraphicsItem* child : item->childItems()) {
        if (child->type() == type)
            found.append(child);
    }
    return found;
}

// Gives null both when the item has no text child and when it has more than one, so a label
// created twice fails a test just as a missing one does. Marker texts hang from their markers and
// don't disturb the count.
TextItem* labelOf(MeasureItem* item)
{
    const QList<QGraphicsItem*> labels = childrenOfType(item, TextItem::Type);
    return labels.size() == 1 ? static_cast<TextItem*>(labels.first()) : nullptr;
}

} // namespace

// Every test function, and every row of a data-driven one, runs between its own init() and
// cleanup(), so each starts on a new canvas with one picture at scale 1 and nothing left from the
// test before. Most tests add a rectangle through insertRect(), set its annotations by role and
// then look at the child items that result; the box tests build ForegroundTextItem objects
// directly and compare them with freshly laid out ones.
class TestLabelItems : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void labelText_data();
    void labelText();
    void markerRoleSetTwiceMovesOneMarker();
    void markerMadeWithoutTextStaysWithout();
    void removingTheLabelClearsTheName();
    void textsBesideRulesStayOnThePicture_data();
    void textsBesideRulesStayOnThePicture();
    void emptyTextDrawsNothing();
    void labelFont_data();
    void labelFont();
    void osdBoxIsFourWiderThanItsText_data();
    void osdBoxIsFourWiderThanItsText();
    void textsKeepTheirScreenSize();
    void labelsKeepClearOfTheBoxes();
    void newReadingsDrawAsTheLaidOutTable_data();
    void newReadingsDrawAsTheLaidOutTable();

private:
    RectMeasureItem* insertRect(const QRectF& rect);

    // Declared before the driver, which is given a pointer to it, so that the driver is destroyed
    // first.
    std::unique_ptr<InfraredDiagram> m_canvas;
    std::unique_ptr<CanvasDriver> m_driver;
};

// A failed check here makes Qt Test skip the test function, so no test runs at a scale it doesn't
// expect.
void TestLabelItems::init()
{
    m_canvas = std::make_unique<InfraredDiagram>();
    m_canvas->setImage(gradientPicture());
    m_driver = std::make_unique<CanvasDriver>(m_canvas.get());
    QVERIFY(m_driver->fitAt(1.0));
}

void TestLabelItems::cleanup()
{
    // The driver goes first because it was made with a pointer to the canvas.
    m_driver.reset();
    m_canvas.reset();
}

// The rectangle is given in picture coordinates and set before insertion. The returned pointer is
// for looking at the item on the canvas; no test here deletes it.
RectMeasureItem* TestLabelItems::insertRect(const QRectF& rect)
{
    auto* item = new RectMeasureItem(1, nullptr);
    item->setRect(rect);
    m_canvas->insertItem(item);
    return item;
}

void TestLabelItems::labelText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("name and text") << "R1" << QStringLiteral("35.2 °C") << QStringLiteral("R1(35.2 °C)");
    // Plain literals can be streamed into a QString column because Qt Test converts them to
    // QString.
    QTest::newRow("name only") << "P1"
                               << ""
                               << "P1";
    QTest::newRow("text only") << ""
                               << "25.0"
                               << "25.0";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

// Checks the joining of name and text twice: in the static function alone, then through the
// annotation that creates a label item on a real rectangle.
void TestLabelItems::labelText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(MeasureItem::labelText(QVariant(name), text), label);
    RectMeasureItem* item = insertRect(QRectF(100, 100, 60, 40));
    // QVariant(name) is a valid value even for an empty name, so the "neither" row still creates a
    // label, one with empty text. Only an invalid QVariant() removes it, as
    // removingTheLabelClearsTheName() shows.
    item->setAnnotation(LabelRole, QVariant(name), text);
    QVERIFY(labelOf(item));
    QCOMPARE(labelOf(item)->text(), label);
    QCOMPARE(item->name(), name);
}

void TestLabelItems::markerRoleSetTwiceMovesOneMarker()
{
    RectMeasureItem* item = insertRect(QRectF(100, 100, 60, 40));
    item->setAnnotation(HottestMarkerRole, QPointF(110, 110), QStringLiteral("40.0"));
    // The second call with the same role has to reuse the marker of the first: one triangle, moved
    // from (110, 110) to (150, 130), whose single text changes from 40.0 to 41.5.
    item->setAnnotation(HottestMarkerRole, QPointF(150, 130), QStringLiteral("41.5"));
    const QList<QGraphicsItem*> markers = childrenOfType(item, TriangleItem::Type);
    QCOMPARE(markers.size(), 1);
    // The marker is a child of the rectangle, so its pos() is relative to that; scenePos() is what
    // can be compared with the point passed in.
    QCOMPARE(markers.first()->scenePos(), QPointF(150, 130));
    const QList<QGraphicsItem*> texts = childrenOfType(markers.first(), TextItem::Type);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(static_cast<TextItem*>(texts.first())->text(), QStringLiteral("41.5"));

    // An invalid value for a role means removal, whatever the text argument holds.
    item->setAnnotation(HottestMarkerRole, QVariant(), QString());
    QVERIFY(childrenOfType(item, TriangleItem::Type).isEmpty());
}

// Whether a marker has a text is settled when it is created. A later call with a text still moves
// the marker but adds no text item to it.
void TestLabelItems::markerMadeWithoutTextStaysWithout()
{
    RectMeasureItem* item = insertRect(QRectF(100, 100, 60, 40));
    item->setAnnotation(ColdestMarkerRole, QPointF(110, 110), QString());
    item->setAnnotation(ColdestMarkerRole, QPointF(120, 120), QStringLiteral("20.3"));
    const QList<QGraphicsItem*> markers = childrenOfType(item, TriangleItem::Type);
    QCOMPARE(markers.size(), 1);
    QCOMPARE(markers.first()->scenePos(), QPointF(120, 120));
    QVERIFY(markers.first()->childItems().isEmpty());
}

void TestLabelItems::removingTheLabelClearsTheName()
{
    RectMeasureItem* item = insertRect(QRectF(100, 100, 60, 40));
    item->setAnnotation(LabelRole, QStringLiteral("R1"), QStringLiteral("35.2"));
    QCOMPARE(item->name(), QStringLiteral("R1"));
    // Removing the label also resets name(), because the item's name is set through the label role
    // and has no separate setter in these tests.
    item->setAnnotation(LabelRole, QVariant(), QString());
    QVERIFY(item->name().isEmpty());
    QVERIFY(labelOf(item) == nullptr);
}

void TestLabelItems::textsBesideRulesStayOnThePicture_data()
{
    // Rectangles whose label (anchored at the left side's middle), markers
    // and feature point would reach past an edge of the 640 x 480 picture.
    QTest::addColumn<QRectF>("rect");
    // The right side is at 632 + 7 = 639, inside the last pixel column of the 640 wide picture.
    // The label's anchor at x = 632 has only 8 pixels to its right at scale 1, less than the text
    // needs.
    QTest::newRow("at the right edge") << QRectF(632, 200, 7, 20);
    // Here the anchor at x = 560 has 80 pixels to its right at scale 1, 40 at 0.5 and 160 at 2, so
    // the room for the same label changes with the zoom, while the markers at the right side stay
    // close to the edge.
    QTest::newRow("wide, at the right edge") << QRectF(560, 200, 79, 20);
    QTest::newRow("at the left edge") << QRectF(0, 200, 60, 20);
    // The markers stand at y = 0 and y = 1, so a text centred on either height would reach above
    // the picture.
    QTest::newRow("at the top edge") << QRectF(300, 0, 60, 1);
    QTest::newRow("at the bottom edge") << QRectF(300, 478, 60, 1);
    // Right and bottom sides are at 639 and 479, so texts run out of room in both directions at
    // once.
    QTest::newRow("in the bottom right corner") << QRectF(630, 470, 9, 9);
}

// Every text beside a rule lies whole on the picture at every zoom; a label
// that would leave it on the right stands left of its anchor.
void TestLabelItems::textsBesideRulesStayOnThePicture()
{
    QFETCH(QRectF, rect);
    RectMeasureItem* item = insertRect(rect);
    item->setAnnotation(LabelRole, QStringLiteral("P2"), QStringLiteral("32.5 °C"));
    // QRectF::bottomRight() is exactly x + width, y + height, without the one pixel offset of
    // QRect: for the first row (639, 220).
    item->setAnnotation(HottestMarkerRole, rect.bottomRight(), QStringLiteral("126.0"));
    item->setAnnotation(ColdestMarkerRole, rect.topRight(), QStringLiteral("-12.5"));
    // The feature point shares its place with the hottest marker but is no child of the
    // rectangle's annotations, so its text is a separate case.
    QVERIFY(m_canvas->setFeaturePoint(1, rect.bottomRight(), QStringLiteral("126.0")));
    QGraphicsItem* picture = m_canvas->scene()->pictureItem();
    for (qreal scale : { 1.0, 0.5, 2.0 }) {
        QVERIFY(m_driver->fitAt(scale));
        // Read again after each fitAt(), since the zoom is part of this transform.
        const QTransform viewport = m_canvas->view()->viewportTransform();
        // All rectangles are compared in viewport pixels. The texts keep their screen size while
        // the picture scales, and deviceTransform() accounts for items that ignore the view's
        // zoom, which scene coordinates alone would not.
        const QRectF shown = picture->deviceTransform(viewport).mapRect(picture->boundingRect());
        QList<TextItem*> texts;
        // Walks everything below the picture with an explicit stack, because the texts sit at
        // different depths: the label directly under the rectangle, marker texts one level further
        // down.
        QList<QGraphicsItem*> pending = picture->childItems();
        while (!pending.isEmpty()) {
            QGraphicsItem* child = pending.takeLast();
            if (child->type() == TextItem::Type)
                texts << static_cast<TextItem*>(child);
            pending += child->childItems();
        }
        // The label, the two marker texts and the feature point's text. Without this count the
        // loop below would pass even if no text had been found.
        QCOMPARE(texts.size(), 4);
        for (const TextItem* text : texts) {
            const QRectF drawn = text->deviceTransform(viewport).mapRect(text->textRect());
            // A text that touches the picture's edge still counts as inside.
            QVERIFY2(shown.contains(drawn),
                qPrintable(QStringLiteral("\"%1\" at %2,%3 %4 x %5, scale %6")
                               .arg(text->text())
                               .arg(drawn.x())
                               .arg(drawn.y())
                               .arg(drawn.width())
                               .arg(drawn.height())
                               .arg(scale)));
        }
        const TextItem* label = labelOf(item);
        const QPointF anchor = item->deviceTransform(viewport).map(item->anchorPoint());
        const QRectF drawn = label->deviceTransform(viewport).mapRect(label->textRect());
        // The text's width needs no scaling, as it is already in screen pixels. Example: with the
        // anchor 8 pixels from the right edge and a text reaching 60 pixels past its origin, the
        // label would end 52 pixels outside, so it must end left of the anchor instead. Where the
        // label fits on the right, its side is not checked here.
        if (anchor.x() + label->textRect().right() > shown.right())
            QVERIFY2(drawn.right() < anchor.x(), qPrintable(QString::number(scale)));
    }
}

// An item without text still has a bounding rectangle of 6 pixels around its origin. With text,
// the words begin 6 pixels right of the origin and are centred on it vertically.
void TestLabelItems::emptyTextDrawsNothing()
{
    TextItem text(Qt::white, nullptr);
    text.setText(QString(), Qt::AlignVCenter);
    QCOMPARE(text.boundingRect(), QRectF(-6, -6, 12, 12));
    // The shape is empty with and without text. Scene lookups by point go by the shape, so a label
    // doesn't take mouse events from the item beneath it.
    QVERIFY(text.shape().isEmpty());
    text.setText(QStringLiteral("12.5"), Qt::AlignVCenter);
    QVERIFY(text.shape().isEmpty());
    QCOMPARE(text.textRect().left(), 6.0);
    QCOMPARE(text.textRect().center().y(), 0.0);
}

void TestLabelItems::labelFont_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("labelSize");
    QTest::newRow("9 points") << 9 << 14;
    QTest::newRow("12 points") << 12 << 19;
    // The -1 makes the test size the font in pixels. QFont::pointSize() then returns -1, so the
    // label size can't be derived from it and the expected value is the one for 9 points.
    QTest::newRow("sized in pixels") << -1 << 14;
}

void TestLabelItems::labelFont()
{
    QFETCH(int, pointSize);
    QFETCH(int, labelSize);
    // The application font is shared by the whole test program, so it is kept here and put back
    // afterwards.
    const QFont original = QApplication::font();
    QFont font = original;
    if (pointSize > 0)
        font.setPointSize(pointSize);
    else
        font.setPixelSize(12);
    QApplication::setFont(font);
    // The qualified name is needed because the test method labelFont() hides the function inside
    // this class. The result is stored so that the font can be restored before the check: a
    // failing QCOMPARE returns at once and would leave the changed font to the tests that follow.
    const int size = Zentho::labelFont().pointSize();
    QApplication::setFont(original);
    QCOMPARE(size, labelSize);
}

// The box takes the width the text document's own sizing gives plus 4, and
// the same height, whatever the box showed before: short texts that the
// sizing wraps, a tall table, a paragraph wider than the widest try.
void TestLabelItems::osdBoxIsFourWiderThanItsText_data()
{
    const QString row = QStringLiteral("<tr><td>Max </td><td align=\"right\"> 41.5</td></tr>");
    const QString table = QStringLiteral("<table>%1</table>");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("html");
    QTest::newRow("one line") << QString() << QStringLiteral("<p style=\"color:white\">Max 41.5</p>");
    // Two words that the document's sizing may break into two lines, so the height has to agree as
    // well as the width.
    QTest::newRow("two words") << QString() << QStringLiteral("<p>Average 1234567.5</p>");
    QTest::newRow("small table") << QString() << table.arg(row.repeated(2));
    QTest::newRow("tall table after a small one") << table.arg(row) << table.arg(row.repeated(130));
    QTest::newRow("small table after a tall one") << table.arg(row.repeated(130)) << table.arg(row);
    const QString other = QStringLiteral("<tr><td>Min </td><td align=\"right\"> -4.9</td></tr>");
    const QString title = QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>");
    // Same structure with other cell contents, the case where an update could rewrite cells in
    // place; the result must still equal a full parse.
    QTest::newRow("tall table, other values") << table.arg(row.repeated(130)) << table.arg(other.repeated(130));
    // The name in the spanning title cell grows or, in the next row, shrinks, so a width left over
    // from the text before would show.
    QTest::newRow("tall table, longer name")
        << table.arg(title.arg("R1") + row.repeated(130)) << table.arg(title.arg("Rectangle 12") + row.repeated(130));
    QTest::newRow("tall table, shorter name")
        << table.arg(title.arg("Rectangle 12") + row.repeated(130)) << table.arg(title.arg("R1") + row.repeated(130));
    QTest::newRow("long paragraph") << table.arg(row.repeated(40))
                                    << QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(300));
    // Setting an empty text after a table has to clear the box, not leave the old table in it.
    QTest::newRow("empty") << table.arg(row) << QString();
    // Cells rewritten in place keep the formats the HTML gave them.
    const QString styled
        = QStringLiteral("<body style=\"color:rgba(255,255,255,0.7);font-size:14pt;\"><table>"
                         "<tr><td colspan=\"2\" style=\"font-size:16pt; font-weight:bold\">%1</td></tr>"
                         "<tr><td>%2 </td><td align=\"right\"> %3</td></tr></table></body>");
    // Entities must come out as characters, giving "a & <b>", and the run of spaces and line break
    // in "Average \n  x" must collapse to one space as in parsed HTML. The arg() overload with
    // three strings fills all places in one pass.
    QTest::newRow("styled cells, escapes and spaces")
        << styled.arg("R1", "Max", " 41.5") << styled.arg("a &amp; &lt;b&gt;", "Average \n  x", "&gt;141.5");
    QTest::newRow("same text again") << styled.arg("R1", "Max", " 41.5") << styled.arg("R1", "Max", " 41.5");
    // A cell that becomes empty, and in the next row one that was empty, has no text whose format
    // could simply be taken over.
    QTest::newRow("a cell emptied") << styled.arg("R1", "Max", " 41.5") << styled.arg("R1", "Max", "");
    QTest::newRow("an empty cell filled") << styled.arg("R1", "Max", "") << styled.arg("R1", "Max", "3.0");
    QTest::newRow("an entity read only by a full parse")
        << styled.arg("R1", "Max", " 41.5") << styled.arg("R1", "Max", "&nbsp;41.5");
    QTest::newRow("markup in a cell") << styled.arg("R1", "Max", " 41.5") << styled.arg("<b>R1</b>", "Max", "4");
}

// Compares the box with a plain QGraphicsTextItem given the same HTML. The box may have shown
// another text first, so anything it keeps from that text turns up as a difference.
void TestLabelItems::osdBoxIsFourWiderThanItsText()
{
    QFETCH(QString, before);
    QFETCH(QString, html);
    ForegroundTextItem box(nullptr);
    if (!before.isEmpty())
        setOsdHtml(&box, before);
    setOsdHtml(&box, html);
    QGraphicsTextItem natural;
    natural.setHtml(html);
    // Lets the document choose its own width. A natural width of 80, for example, means that the
    // box must be 84 wide.
    natural.adjustSize();
    QCOMPARE(box.textWidth(), natural.textWidth() + 4);
    // The reference gets the same extra 4 before the rectangles are compared, because the width
    // decides where lines break and so the height.
    natural.setTextWidth(natural.textWidth() + 4);
    QCOMPARE(box.boundingRect(), natural.boundingRect());
    // Compares contents and formats too, which equal rectangles alone wouldn't prove.
    QCOMPARE(box.toHtml(), natural.toHtml());
    QVERIFY(box.shape().isEmpty());
}

void TestLabelItems::textsKeepTheirScreenSize()
{
    RectMeasureItem* item = insertRect(QRectF(100, 100, 60, 40));
    item->setAnnotation(LabelRole, QStringLiteral("R1"), QStringLiteral("35.2"));
    item->setAnnotation(HottestMarkerRole, QPointF(120, 120), QStringLiteral("40.0"));
    m_canvas->setOsdText(QStringLiteral("<p>Max 41.5</p>"), QString());
    // value(0) gives null for an empty list, so a missing marker fails the next check instead of
    // being dereferenced.
    QGraphicsItem* marker = childrenOfType(item, TriangleItem::Type).value(0);
    QVERIFY(marker);
    // One item of each kind: label, marker, the marker's text and the table box.
    const QList<QGraphicsItem*> shown
        = { labelOf(item), marker, marker->childItems().value(0), m_canvas->scene()->primaryOsdBox() };
    QList<QSizeF> sizesAt1;
    // Scale 1.0 must stay first: its pass fills sizesAt1, which the other passes index.
    for (qreal scale : { 1.0, 0.5, 2.0 }) {
        QVERIFY(m_driver->fitAt(scale));
        const QTransform viewport = m_canvas->view()->viewportTransform();
        for (int i = 0; i < shown.size(); ++i) {
            // Only the size is compared, since the position on screen does move with the zoom.
            const QSizeF size = shown[i]->deviceTransform(viewport).mapRect(shown[i]->boundingRect()).size();
            if (scale == 1.0)
                sizesAt1.append(size);
            else
                QCOMPARE(size, sizesAt1[i]);
        }
    }
}

// A label whose anchor lies under the table or the unit box beside it moves
// right past them, at every zoom, and comes back when the boxes shrink.
void TestLabelItems::labelsKeepClearOfTheBoxes()
{
    const QString row = QStringLiteral("<tr><td>Max </td><td align=\"right\"> 41.5</td></tr>");
    const QString table = QStringLiteral("<table>%1</table>").arg(row.repeated(8));
    const QString unit = QStringLiteral("<p>°C</p>");
    // Its label is anchored at the middle of the left side, (10, 80), and exists before the boxes
    // get their text, so setOsdText() itself has to make the label move.
    RectMeasureItem* underTable = insertRect(QRectF(10, 60, 60, 40));
    underTable->setAnnotation(LabelRole, QStringLiteral("Po1"), QString());
    m_canvas->setOsdText(table, unit);
    DiagramScene* scene = m_canvas->scene();
    // Measured only after the table has its text, because the next rectangle is placed by its
    // right side.
    const QRectF tableBox = scene->primaryOsdBox()->sceneBoundingRect();
    // The anchor lies 4 right of the table and 24 below its top, where the unit box stands. This
    // label is created when the boxes are already filled, the opposite order to the first one.
    RectMeasureItem* underUnit = insertRect(QRectF(tableBox.right() + 4, tableBox.top() + 4, 60, 40));
    underUnit->setAnnotation(LabelRole, QStringLiteral("R1"), QString());
    // Far from the boxes and from where the other labels go to clear them.
    RectMeasureItem* elsewhere = insertRect(QRectF(400, 300, 60, 40));
    elsewhere->setAnnotation(LabelRole, QStringLiteral("R2"), QString());
    const auto screenRect = [this](const QGraphicsItem* item) {
        return item->deviceTransform(m_canvas->view()->viewportTransform()).mapRect(item->boundingRect());
    };
    // Uses the rectangle of the words, since boundingRect() also covers space around the anchor
    // even when there is no text.
    const auto textRect = [this](const TextItem* label) {
        return label->deviceTransform(m_canvas->view()->viewportTransform()).mapRect(label->textRect());
    };
    for (qreal scale : { 1.0, 0.5, 2.0 }) {
        QVERIFY(m_driver->fitAt(scale));
        // Taken anew at each scale, in the same viewport pixels as the label texts.
        const QRectF boxes[] = { screenRect(scene->primaryOsdBox()), screenRect(scene->secondaryOsdBox()) };
        // Each label is checked against both boxes, as one that only cleared the table could end
        // up under the unit box.
        for (MeasureItem* item : { underTable, underUnit }) {
            const QRectF text = textRect(labelOf(item));
            for (const QRectF& box : boxes)
                QVERIFY2(
                    !text.intersects(box), qPrintable(QStringLiteral("%1 at scale %2").arg(item->name()).arg(scale)));
        }
        // A label with no box in its way has to stay exactly on its anchor.
        QCOMPARE(labelOf(elsewhere)->pos(), elsewhere->anchorPoint());
    }
    QVERIFY(m_driver->fitAt(1.0));
    // Empties both boxes; the labels must return to their anchors without being set again.
    m_canvas->setOsdText(QString(), QString());
    QCOMPARE(labelOf(underTable)->pos(), underTable->anchorPoint());
    QCOMPARE(labelOf(underUnit)->pos(), underUnit->anchorPoint());
}

namespace
{

// A table of rules as the work area writes it, with the given readings.
OsdTable readingsTable(const QStringList& readings)
{
    const QString title = QStringLiteral("<td colspan=\"2\" style=\"font-size:16pt; font-weight:bold; "
                                         "color:rgba(255,255,255,1)\">%1</td>");
    const QString value = QStringLiteral("<td>%1 </td><td align=\"right\"> %2</td>");
    OsdTable table;
    // The %1 stays unfilled here; the groups are kept apart from the body and osdTableHtml() puts
    // the two together for a number of columns.
    table.body = QStringLiteral("<head></head><body style=\"color:rgba(255,255,255,0.7);font-size:14pt;\">"
                                "<table>%1</table></body>");
    // With six readings, i is 0, 2 and 4, which gives the titles R1, R2 and R3.
    for (int i = 0; i + 1 < readings.size(); i += 2) {
        table.groups.append({ title.arg(QStringLiteral("R%1").arg(i / 2 + 1)),
            value.arg(QStringLiteral("Max"), readings[i]), value.arg(QStringLiteral("Min"), readings[i + 1]) });
    }
    return table;
}

// Paints an item straight into an image, without scene or view, so that two items can be compared
// pixel by pixel.
QImage drawn(QGraphicsItem* item)
{
    // The 8 extra pixels, with the shift by 4 below, leave a margin in which paint outside the
    // item's rectangle would also show.
    QImage image(item->boundingRect().size().toSize() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill two equal drawings could compare as
    // different.
    image.fill(Qt::darkGreen);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    painter.translate(4, 4);
    item->paint(&painter, &option, nullptr);
    return image;
}

} // namespace

void TestLabelItems::newReadingsDrawAsTheLaidOutTable_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("withoutLayout");
    const QStringList before { "41.5", "-2.1", "125.0", "18.5", "23.4", "7.7" };
    // Each reading keeps its number of characters, as in 41.5 to 47.3 and -2.1 to -9.8, and some
    // don't change at all.
    QTest::newRow("one column") << before << QStringList { "47.3", "-9.8", "125.0", "11.1", "24.4", "7.7" } << 1
                                << true;
    QTest::newRow("two columns") << before << QStringList { "40.0", "-2.2", "121.9", "18.5", "29.4", "8.8" } << 2
                                 << true;
    // Only the last reading changes, from 7.7 to 17.7. One wider cell is enough for the update
    // without layout to be refused.
    QTest::newRow("a reading grows a digit")
        << before << QStringList { "41.5", "-2.1", "125.0", "18.5", "23.4", "17.7" } << 1 << false;
}

// New readings as wide as the old ones are drawn without a new layout
// exactly as a box laid out for them from the start draws them, and read
// as its text; other changes are left to a new layout.
void TestLabelItems::newReadingsDrawAsTheLaidOutTable()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, columns);
    QFETCH(bool, withoutLayout);
    ForegroundTextItem updated(nullptr);
    setOsdHtml(&updated, osdTableHtml(readingsTable(before), columns));
    // The image is discarded. The point is that the box has been painted with the old readings, so
    // anything painting retained would spoil the comparison below.
    drawn(&updated);
    const QString html = osdTableHtml(readingsTable(after), columns);
    // The return value says whether the new texts could be shown in the existing layout; when it
    // is false, the caller has to set the HTML anew.
    QCOMPARE(updated.showCellTexts(html), withoutLayout);
    if (!withoutLayout)
        return;
    ForegroundTextItem fresh(nullptr);
    setOsdHtml(&fresh, html);
    QCOMPARE(updated.boundingRect(), fresh.boundingRect());
    QCOMPARE(updated.toPlainText(), fresh.toPlainText());
    QCOMPARE(drawn(&updated), drawn(&fresh));
    // Laid out again for another text, it draws that as a fresh box does.
    const QString other = osdTableHtml(readingsTable({ "1.0", "2.0" }), 1);
    // The box was last changed by showCellTexts(), and nothing of that may survive a full
    // setOsdHtml() with a smaller table of one rule.
    setOsdHtml(&updated, other);
    setOsdHtml(&fresh, other);
    QCOMPARE(updated.boundingRect(), fresh.boundingRect());
    QCOMPARE(drawn(&updated), drawn(&fresh));
}

OSTREL_TEST_MAIN(TestLabelItems)
#include "tst_labelitems.moc"
