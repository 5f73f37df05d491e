// The thumbnail strip: card layout, removal and the current card, thumbnail
// placement, clicks, and the JPEG-only drag filter.
#include "TestMain.h"
#include "ThumbnailWidget.h"

#include <QGraphicsSceneMouseEvent>

using namespace Zentho;

namespace
{

// Makes a card on the heap, because the scene it is put into through the strip takes ownership.
// The image's pixels are never set; its size of 800 by 600 is what matters.
FileListItem* card(int id)
{
    auto* item = new FileListItem;
    item->setMaterialId(id);
    item->setName(QStringLiteral("picture %1.jpg").arg(id));
    item->setImage(QImage(800, 600, QImage::Format_RGB32));
    return item;
}

// The upper edges of the cards in the strip's own order, so a wrong order shows up as well as a
// wrong distance.
QList<qreal> tops(const ThumbnailWidget& strip)
{
    QList<qreal> result;
    for (FileListItem* item : strip.items())
        result.append(item->pos().y());
    return result;
}

// A click on a card as the scene delivers it.
void release(FileListItem* item, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Both events go directly to the item, past the view and its hit testing. The item must
    // already be in a scene, as the scene delivers them.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(button);
    press.setModifiers(modifiers);
    item->scene()->sendEvent(item, &press);
    QGraphicsSceneMouseEvent up(QEvent::GraphicsSceneMouseRelease);
    up.setButton(button);
    up.setModifiers(modifiers);
    // In the card's own coordinates, well inside its 120 by 114 area.
    up.setPos(QPointF(10, 10));
    item->scene()->sendEvent(item, &up);
}

} // namespace

class TestThumbnailWidget : public QObject
{
    Q_OBJECT
private slots:
    void cardsStackAndCloseUp();
    void removal_data();
    void removal();
    void thumbnailPlacement_data();
    void thumbnailPlacement();
    void clicksMakeACardCurrent();
    void dragFilter_data();
    void dragFilter();
};

void TestThumbnailWidget::cardsStackAndCloseUp()
{
    ThumbnailWidget strip;
    FileListItem* middle = nullptr;
    for (int id = 1; id <= 3; ++id) {
        FileListItem* item = card(id);
        if (id == 2)
            middle = item;
        strip.addItem(item);
    }
    // A card is 114 high with a gap of 12 above it, so the step is 126: 12, 138, 264.
    QCOMPARE(tops(strip), (QList<qreal> { 12, 138, 264 }));
    // The scene ends one gap below the last card: 264 + 114 + 12 = 390. With two cards it is 138 +
    // 114 + 12 = 264.
    QCOMPARE(strip.scene()->sceneRect().height(), 390.0);
    // Adding cards makes none of them current.
    QVERIFY(strip.currentItem() == nullptr);
    // The third card moves up from 264 to 138 and leaves no hole.
    strip.removeItem(middle);
    QCOMPARE(tops(strip), (QList<qreal> { 12, 138 }));
    QCOMPARE(strip.scene()->sceneRect().height(), 264.0);
    // A null card is ignored, and the count stays at two.
    strip.addItem(nullptr);
    QCOMPARE(strip.count(), 2);
    // Clearing with two cards selected announces no new current card.
    strip.itemAt(0)->setSelected(true);
    strip.itemAt(1)->setSelected(true);
    // The spy starts after the selecting, so it counts just what clear() sends.
    QSignalSpy changed(&strip, &ThumbnailWidget::signalItemChanged);
    strip.clear();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(strip.count(), 0);
}

// Ids start at 1 and match the positions in the strip. When the current card goes, the next one
// follows, or the previous one if it was the last. A strip left empty reports -1 and announces no
// change.
void TestThumbnailWidget::removal_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("newCurrent");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::newRow("current middle") << 3 << 2 << 2 << 3 << QStringList { "removed 2", "changed 0 3" };
    QTest::newRow("current last") << 3 << 3 << 3 << 2 << QStringList { "removed 3", "changed 0 2" };
    QTest::newRow("not current") << 3 << 1 << 3 << 1 << QStringList { "removed 3" };
    QTest::newRow("only card") << 1 << 1 << 1 << -1 << QStringList { "removed 1" };
}

void TestThumbnailWidget::removal()
{
    QFETCH(int, cards);
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(int, newCurrent);
    QFETCH(QStringList, expectedLog);
    ThumbnailWidget strip;
    for (int id = 1; id <= cards; ++id)
        strip.addItem(card(id));
    // Ids count from 1 and positions from 0, hence the subtraction.
    strip.itemAt(current - 1)->setSelected(true);
    QCOMPARE(strip.currentMaterialId(), current);
    QStringList log;
    // Both signals are connected after the selecting and write into one log, so it shows the
    // removal alone and the order of the two: removed first, then changed.
    connect(&strip, &ThumbnailWidget::signalItemRemoved, this,
        [&](int id) { log << QStringLiteral("removed %1").arg(id); });
    connect(&strip, &ThumbnailWidget::signalItemChanged, this, [&](FileListItem* before, FileListItem* after) {
        // The earlier card arrives as null when it was the removed one and is logged as 0. The new
        // card is used unchecked, since no change is announced without one.
        log << QStringLiteral("changed %1 %2").arg(before ? before->materialId() : 0).arg(after->materialId());
    });
    strip.removeItem(strip.itemAt(removed - 1));
    QCOMPARE(log, expectedLog);
    QCOMPARE(strip.currentMaterialId(), newCurrent);
    // Skipped for the row with a single card, which leaves nothing current.
    if (strip.currentItem())
        QVERIFY(strip.currentItem()->isCurrent());
}

void TestThumbnailWidget::thumbnailPlacement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("placed");
    // Pictures are scaled to fit 112 by 84 at (4, 4) and centred. At 600 by 800 the height
    // decides: 84 / 800 * 600 = 63 wide, starting at 4 + (112 - 63) / 2 = 28.5. At 800 by 400 the
    // width decides: 56 high, starting at 4 + (84 - 56) / 2 = 18.
    QTest::newRow("landscape 4:3") << QSize(800, 600) << QRectF(4, 4, 112, 84);
    QTest::newRow("portrait 3:4") << QSize(600, 800) << QRectF(28.5, 4, 63, 84);
    QTest::newRow("wide 2:1") << QSize(800, 400) << QRectF(4, 18, 112, 56);
}

void TestThumbnailWidget::thumbnailPlacement()
{
    QFETCH(QSize, picture);
    QFETCH(QRectF, placed);
    FileListItem item;
    item.setImage(QImage(picture, QImage::Format_RGB32));
    QCOMPARE(item.thumbnailRect(), placed);
    // The card keeps its size whatever the shape of the picture.
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 120, 114));
}

void TestThumbnailWidget::clicksMakeACardCurrent()
{
    ThumbnailWidget strip;
    for (int id = 1; id <= 2; ++id)
        strip.addItem(card(id));
    QSignalSpy changed(&strip, &ThumbnailWidget::signalItemChanged);
    release(strip.itemAt(0), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(strip.currentMaterialId(), 1);
    // Neither a second click on the current card nor a click with Ctrl on another one changes the
    // current card, so the count stays at one.
    release(strip.itemAt(0), Qt::LeftButton);
    release(strip.itemAt(1), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(changed.count(), 1);
    // The right button makes a card current just as the left one does.
    release(strip.itemAt(1), Qt::RightButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(strip.currentMaterialId(), 2);
    QVERIFY(!strip.itemAt(0)->isCurrent());
    QVERIFY(strip.itemAt(1)->isCurrent());
}

void TestThumbnailWidget::dragFilter_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    // The case of the ending does not matter, and one file of another kind refuses the whole drag.
    // A name that is just "jpg", without a dot, passes, while an empty list does not.
    QTest::newRow("a.JPG and b.jpeg") << QStringList { "/tmp/a.JPG", "/tmp/b.jpeg" } << true;
    QTest::newRow("a.jpg and b.png") << QStringList { "/tmp/a.jpg", "/tmp/b.png" } << false;
    QTest::newRow("named jpg") << QStringList { "/tmp/jpg" } << true;
    QTest::newRow("named photo") << QStringList { "/tmp/photo" } << false;
    QTest::newRow("no files") << QStringList {} << false;
}

void TestThumbnailWidget::dragFilter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    // The test creates none of these files, so the names alone decide.
    QCOMPARE(FileListScene::acceptsFiles(urls), accepted);
}

OSTREL_TEST_MAIN(TestThumbnailWidget)
#include "tst_thumbnailwidget.moc"
