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

using namespace Zentho;
using namespace Zentho::Test;

using Texts = QVector<PictureTextLayout::Text>;
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(QVector<QRectF>)

class TestPictureTextLayout : public QObject
{
    Q_OBJECT
private slots:
    void arrange_data();
    void arrange();
    void labelsOnACanvasStandApart();
};

void TestPictureTextLayout::arrange_data()
{
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QVector<QRectF>>("boxes");
    QTest::addColumn<QVector<QPointF>>("offsets");
    QTest::newRow("free texts stay") << Texts { { QRectF(10, 100, 40, 20), true }, { QRectF(100, 100, 40, 20), false } }
                                     << QVector<QRectF>() << QVector<QPointF> { QPointF(), QPointF() };
    QTest::newRow("the lower of two readings gives way")
        << Texts { { QRectF(100, 110, 40, 20), false }, { QRectF(100, 100, 40, 20), false } } << QVector<QRectF>()
        << QVector<QPointF> { QPointF(0, 11), QPointF() };
    QTest::newRow("a label gives way to a reading below it")
        << Texts { { QRectF(100, 100, 40, 20), true }, { QRectF(100, 110, 40, 20), false } } << QVector<QRectF>()
        << QVector<QPointF> { QPointF(0, -11), QPointF() };
    QTest::newRow("a label under a box leaves it by the least move")
        << Texts { { QRectF(20, 50, 40, 20), true } } << QVector<QRectF> { QRectF(10, 10, 100, 50) }
        << QVector<QPointF> { QPointF(0, 11) };
    QTest::newRow("never past the picture's edge")
        << Texts { { QRectF(600, 460, 40, 20), false }, { QRectF(600, 455, 40, 20), true } } << QVector<QRectF>()
        << QVector<QPointF> { QPointF(), QPointF(0, -16) };
}

void TestPictureTextLayout::arrange()
{
    QFETCH(Texts, texts);
    QFETCH(QVector<QRectF>, boxes);
    QFETCH(QVector<QPointF>, offsets);
    QCOMPARE(PictureTextLayout::arrange(texts, boxes, QRectF(0, 0, 640, 480)), offsets);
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
