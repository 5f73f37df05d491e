// The layout of the texts over the picture: texts moved apart and off the
// boxes inside the picture, on rectangles alone and on a canvas.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "PictureTextLayout.h"
#include "TestMain.h"

#include <QGraphicsView>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zentho;
using namespace Zentho::Test;

using Texts = QVector<PictureTextLayout::Text>;
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(QVector<QRectF>)

namespace
{

const QRectF kPicture(0, 0, 640, 480);

// A label as a rule's label stands before it is placed: right of the
// anchor, vertically centred on it, with its backing's room.
PictureTextLayout::Text labelAt(const QPointF& anchor, int rule, qreal width = 48)
{
    return { QRectF(anchor.x() + 2, anchor.y() - 12, width, 24), true, rule };
}

// A point's cross hair at the view's scale, centred on the point.
QRectF crossAt(const QPointF& point)
{
    return QRectF(point - QPointF(13, 13), QSizeF(26, 26));
}

qreal luminance(const QColor& colour)
{
    const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

qreal gap(const QRectF& a, const QRectF& b)
{
    const qreal dx = std::max({ 0.0, b.left() - a.right(), a.left() - b.right() });
    const qreal dy = std::max({ 0.0, b.top() - a.bottom(), a.top() - b.bottom() });
    return std::hypot(dx, dy);
}

} // namespace

class TestPictureTextLayout : public QObject
{
    Q_OBJECT
private slots:
    void labelsStandBesideTheirRules_data();
    void labelsStandBesideTheirRules();
    void readingsKeepTheirPlaces_data();
    void readingsKeepTheirPlaces();
    void backingIsLegible_data();
    void backingIsLegible();
    void labelsOnACanvasStandApart();
};

void TestPictureTextLayout::labelsStandBesideTheirRules_data()
{
    QTest::addColumn<QVector<QRectF>>("rules");
    QTest::addColumn<QVector<QRectF>>("marks");
    QTest::addColumn<QVector<QRectF>>("boxes");
    QTest::addColumn<Texts>("texts");
    // Labels that find a free place beside their rule stand outside small
    // rules of others.
    QTest::addColumn<bool>("outOfOthers");
    const QRectF rect(100, 100, 60, 40);
    QTest::newRow("a free label stays") << QVector<QRectF> { rect } << QVector<QRectF>() << QVector<QRectF>()
                                        << Texts { labelAt(QPointF(100, 120), 0) } << true;
    const QPointF point(200, 200);
    QTest::newRow("off its own point's cross")
        << QVector<QRectF> { crossAt(point) } << QVector<QRectF> { crossAt(point) } << QVector<QRectF>()
        << Texts { labelAt(point + QPointF(8, 0), 0) } << true;
    const QPointF corner(634, 474);
    QTest::newRow("a point in the picture's corner")
        << QVector<QRectF> { crossAt(corner) } << QVector<QRectF> { crossAt(corner) } << QVector<QRectF>()
        << Texts { labelAt(QPointF(590, 474), 0) } << true;
    // Two rules on the corner pixel: the first label is held on the
    // picture's last rows, and the second stands right above it, though
    // rows counted from where the labels would stand below the edge, or
    // from the crosses, overlap the first by a fraction of a pixel.
    const QPointF shared(628, 472.3);
    QTest::newRow("two points on one corner pixel")
        << QVector<QRectF> { crossAt(shared), crossAt(shared) } << QVector<QRectF> { crossAt(shared) }
        << QVector<QRectF>() << Texts { labelAt(QPointF(560, 472.3), 0), labelAt(QPointF(566, 472.3), 1) } << false;
    const QPointF beside(140, 122);
    QTest::newRow("off another point's cross")
        << QVector<QRectF> { rect, crossAt(beside) } << QVector<QRectF> { crossAt(beside) } << QVector<QRectF>()
        << Texts { labelAt(QPointF(100, 120), 0), labelAt(beside + QPointF(13, 0), 1) } << false;
    QTest::newRow("off a marker inside its rule")
        << QVector<QRectF> { rect } << QVector<QRectF> { QRectF(110, 110, 17, 17) } << QVector<QRectF>()
        << Texts { labelAt(QPointF(100, 120), 0) } << true;
    QTest::newRow("a rule under the table")
        << QVector<QRectF> { QRectF(20, 40, 60, 40) } << QVector<QRectF>() << QVector<QRectF> { QRectF(8, 8, 300, 200) }
        << Texts { labelAt(QPointF(20, 60), 0) } << true;
    QTest::newRow("rules under the table side by side")
        << QVector<QRectF> { QRectF(20, 40, 60, 40), QRectF(30, 90, 40, 40), QRectF(40, 150, 20, 20) }
        << QVector<QRectF>() << QVector<QRectF> { QRectF(8, 8, 300, 200) }
        << Texts { labelAt(QPointF(20, 60), 0), labelAt(QPointF(30, 110), 1), labelAt(QPointF(40, 160), 2) } << true;
    QTest::newRow("a rule reaching out of the table")
        << QVector<QRectF> { QRectF(200, 150, 200, 100) } << QVector<QRectF>()
        << QVector<QRectF> { QRectF(8, 8, 300, 200) } << Texts { labelAt(QPointF(200, 200), 0) } << true;
    QTest::newRow("neighbouring rules") << QVector<QRectF> { rect, rect.translated(0, 6) } << QVector<QRectF>()
                                        << QVector<QRectF>()
                                        << Texts { labelAt(QPointF(100, 120), 0), labelAt(QPointF(100, 126), 1) }
                                        << false;
    QTest::newRow("not inside a small rule of another")
        << QVector<QRectF> { rect, QRectF(104, 104, 70, 36) } << QVector<QRectF>() << QVector<QRectF>()
        << Texts { labelAt(QPointF(100, 120), 0) } << true;
    QVector<QRectF> crosses;
    Texts row;
    for (int i = 0; i < 6; ++i) {
        const QPointF at(300 + 30 * i, 300 + 8 * (i % 2));
        crosses << crossAt(at);
        row << labelAt(at + QPointF(8, 0), i);
    }
    QTest::newRow("a row of close points") << crosses << crosses << QVector<QRectF>() << row << false;
}

// Each label ends inside the picture, next to its own rule (near the edge
// of a box its rule lies under, in line with it), on no box, no mark and no
// other text.
void TestPictureTextLayout::labelsStandBesideTheirRules()
{
    QFETCH(QVector<QRectF>, rules);
    QFETCH(QVector<QRectF>, marks);
    QFETCH(QVector<QRectF>, boxes);
    QFETCH(Texts, texts);
    QFETCH(bool, outOfOthers);
    const QVector<QPointF> offsets = PictureTextLayout::arrange(texts, { boxes, marks, rules, kPicture });
    QCOMPARE(offsets.size(), texts.size());
    QVector<QRectF> placed;
    for (int i = 0; i < texts.size(); ++i)
        placed << texts[i].rect.translated(offsets[i]);
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF& text = placed[i];
        const QRectF& own = rules[texts[i].rule];
        const QByteArray which = QByteArray::number(i);
        QVERIFY2(kPicture.contains(text), which);
        for (const QRectF& other : boxes + marks)
            QVERIFY2(!text.intersects(other), which);
        for (int j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!text.intersects(placed[j]), which);
        const auto under
            = std::find_if(boxes.begin(), boxes.end(), [&own](const QRectF& box) { return box.contains(own); });
        if (under == boxes.end()) {
            QVERIFY2(gap(text, own) <= 12, which);
        } else {
            QVERIFY2(gap(text, *under) <= 3 * text.height(), which);
            const bool inLine = (text.left() < own.right() && text.right() > own.left())
                || (text.top() < own.bottom() && text.bottom() > own.top());
            QVERIFY2(inLine, which);
        }
        if (outOfOthers) {
            for (int other = 0; other < rules.size(); ++other)
                QVERIFY2(other == texts[i].rule || !text.intersects(rules[other]), which);
        }
    }
    if (QTest::currentDataTag() == QByteArray("a free label stays"))
        QCOMPARE(offsets, QVector<QPointF> { QPointF() });
}

void TestPictureTextLayout::readingsKeepTheirPlaces_data()
{
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QVector<QRectF>>("boxes");
    QTest::addColumn<QVector<QPointF>>("offsets");
    QTest::newRow("free readings stay") << Texts { { QRectF(10, 100, 40, 20) }, { QRectF(100, 100, 40, 20) } }
                                        << QVector<QRectF>() << QVector<QPointF> { QPointF(), QPointF() };
    QTest::newRow("the lower of two gives way by the least move") << Texts { { QRectF(100, 110, 40, 20) },
        { QRectF(100, 100, 40, 20) } } << QVector<QRectF>() << QVector<QPointF> { QPointF(0, 11), QPointF() };
    QTest::newRow("off a box") << Texts { { QRectF(20, 50, 40, 20) } } << QVector<QRectF> { QRectF(10, 10, 100, 50) }
                               << QVector<QPointF> { QPointF(0, 11) };
    QTest::newRow("never past the picture's edge")
        << Texts { { QRectF(600, 460, 40, 20) }, { QRectF(600, 455, 40, 20) } } << QVector<QRectF>()
        << QVector<QPointF> { QPointF(0, -26), QPointF() };
}

// Readings stand at their spots: only one that would stand on a box or
// another reading moves, by the least that frees it.
void TestPictureTextLayout::readingsKeepTheirPlaces()
{
    QFETCH(Texts, texts);
    QFETCH(QVector<QRectF>, boxes);
    QFETCH(QVector<QPointF>, offsets);
    QCOMPARE(PictureTextLayout::arrange(texts, { boxes, {}, {}, kPicture }), offsets);
}

void TestPictureTextLayout::backingIsLegible_data()
{
    QTest::addColumn<QColor>("text");
    QTest::newRow("white reading") << QColor(Qt::white);
    QTest::newRow("default green") << QColor(0x08FF00);
    QTest::newRow("alarm red") << QColor(0xFF0000);
    QTest::newRow("dark blue") << QColor(0x0000C0);
    QTest::newRow("black") << QColor(Qt::black);
    QTest::newRow("feature point blue") << QColor(0x078DF5);
    QTest::newRow("mid grey") << QColor(0x808080);
}

// Over any picture colour the text stands out from its backing at least
// 4.5 to 1, where its colour allows it (mid grey reaches that on neither a
// light nor a dark backing: it gets an opaque one).
void TestPictureTextLayout::backingIsLegible()
{
    QFETCH(QColor, text);
    const QColor backing = PictureTextLayout::legibleBacking(text);
    QVERIFY(backing.alpha() >= 127);
    const qreal a = backing.alphaF();
    qreal worst = std::numeric_limits<qreal>::max();
    for (const QColor& below : { QColor(Qt::white), QColor(Qt::black), QColor(0xD0D0D0), QColor(0xFF0000),
             QColor(0xFFFF00), QColor(0x2040FF) }) {
        const QColor shown = QColor::fromRgbF(backing.redF() * a + below.redF() * (1 - a),
            backing.greenF() * a + below.greenF() * (1 - a), backing.blueF() * a + below.blueF() * (1 - a));
        const qreal first = luminance(text);
        const qreal second = luminance(shown);
        worst = std::min(worst, (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05));
    }
    if (backing.alpha() < 255)
        QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
    else
        QVERIFY2(worst >= 2.5, qPrintable(QString::number(worst)));
}

// Two rules whose labels would stand on one another: laid out through the
// scene they end apart, and apart again at another zoom.
void TestPictureTextLayout::labelsOnACanvasStandApart()
{
    InfraredDiagram canvas;
    canvas.setImage(gradientPicture());
    CanvasDriver driver(&canvas);
    QList<MeasureItem*> items;
    for (const QRectF& rect : { QRectF(200, 200, 60, 40), QRectF(200, 204, 60, 40) }) {
        auto* item = new RectMeasureItem(items.size() + 1, nullptr);
        item->setRect(rect);
        canvas.insertItem(item);
        item->setAnnotation(LabelRole, QStringLiteral("R%1").arg(items.size() + 1), QStringLiteral("35.2"));
        items << item;
    }
    for (qreal scale : { 1.0, 2.0 }) {
        QVERIFY(driver.fitAt(scale));
        canvas.scene()->separateTexts();
        const QTransform viewport = canvas.view()->viewportTransform();
        const QList<TextItem*> texts = canvas.scene()->textItems();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(!texts[0]->shownRect(viewport).intersects(texts[1]->shownRect(viewport)),
            qPrintable(QString::number(scale)));
    }
}

OSTREL_TEST_MAIN(TestPictureTextLayout)
#include "tst_picturetextlayout.moc"
