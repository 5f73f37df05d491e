// The thumbnail card: what it paints where, which press does what, the hover
// time, and the in-place name editor in a real list view.
#include "CollectionFixture.h"
#include "MaterialDelegate.h"
#include "MaterialInfoListModel.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

#include <ctime>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Starts at 0,0, so positions in the card equal image pixels. QRect counts edges inclusively:
// right() is 179 and bottom() 167, the values the offsets below start from.
const QRect kCard(0, 0, 180, 168);

// One row whose roles the test sets; every setData is written down.
class RecordingModel : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A role that the test never set yields an invalid QVariant, just as a model without that
        // role would.
        return index.isValid() ? values.value(role) : QVariant();
    }
    bool setData(const QModelIndex&, const QVariant& value, int role) override
    {
        // Written as "role:value". Checking a card gives "10:2", from Qt::CheckStateRole (10) and
        // Qt::Checked (2); an invalid value leaves nothing after the colon.
        calls << QString::number(role) + ":" + value.toString();
        // Reports success but leaves values alone and emits no dataChanged, so the card stays in
        // the state the test chose.
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    }

    QMap<int, QVariant> values;
    QStringList calls;
};

QPixmap plainThumbnail()
{
    // As large as the picture area: 180 wide and 136 high, which leaves 32 of the card's 168
    // pixels for the name strip. The even grey is what the pixel checks look for.
    QPixmap pixmap(180, 136);
    pixmap.fill(QColor(120, 120, 120));
    return pixmap;
}

// Gives the model's row a full set of roles, so that two cards differ only in the arguments a test
// varies. The file state is 1 here; pressAreas() overwrites it afterwards.
void fillCard(RecordingModel& model, int type, bool reference, int annotation, int checked, int tag)
{
    model.values[Qt::DecorationRole] = plainThumbnail();
    model.values[Qt::DisplayRole] = QStringLiteral("IR_0001.jpg");
    model.values[Qt::CheckStateRole] = checked;
    model.values[MaterialInfoListModel::MaterialTypeRole] = type;
    model.values[MaterialInfoListModel::ReferenceRole] = reference;
    model.values[MaterialInfoListModel::AnnotationRole] = annotation;
    model.values[MaterialInfoListModel::ColorTagRole] = tag;
    model.values[MaterialInfoListModel::ShootTimeRole]
        = QDateTime(QDate(2021, 8, 12), QTime(10, 20, 30), Qt::LocalTime);
    model.values[MaterialInfoListModel::FileStateRole] = 1;
}

// Paints one card into a fresh image with a fresh delegate. The backdrop is the same each time and
// differs from the thumbnail's grey, so a pixel that changes between two images comes from the
// model or the hover state.
QImage paintCard(RecordingModel& model, bool hovered = false)
{
    MaterialDelegate delegate;
    QImage image(kCard.size(), QImage::Format_ARGB32);
    image.fill(QColor(30, 60, 90));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = kCard;
    option.state = QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
    delegate.paint(&painter, option, model.index(0));
    // The painter has to let go of the image before the image is handed back.
    painter.end();
    return image;
}

bool boxDiffers(const QImage& a, const QImage& b, const QRect& box)
{
    // bottom() and right() belong to the rectangle, hence <=. QRect(2, 4, 24, 24) covers x 2 to 25
    // and y 4 to 27. The box must lie inside both images.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
        }
    }
    return false;
}

void setTimeZone(const char* zone)
{
    qputenv("TZ", zone);
    // The C library keeps the zone it read earlier; tzset() makes it read TZ again, so that local
    // times follow the new zone.
    tzset();
}

} // namespace

class TestMaterialDelegate : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void paintsIconsInTheirPlaces_data();
    void paintsIconsInTheirPlaces();
    void paintsCheckStateAndTag();
    void hoverAddsTimeAndDeleteIcon();
    void shootTimeText_data();
    void shootTimeText();
    void pressAreas_data();
    void pressAreas();
    void editorRulesAndPlace();
    void editorKeepsTextAndPicture();
};

// Qt Test runs this after each test function and each data row, so a zone set by shootTimeText()
// doesn't leak into the next one.
void TestMaterialDelegate::cleanup()
{
    setTimeZone("UTC");
}

void TestMaterialDelegate::paintsIconsInTheirPlaces_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("reference");
    QTest::addColumn<int>("annotation");
    // Left edges of the icon places expected to be filled. They lie 28 pixels apart, a 24 pixel
    // icon and a gap of 4.
    QTest::addColumn<QVector<int>>("columns");
    QTest::newRow("example picture with remarks") << 3 << true << 1 << QVector<int> { 2, 30, 58 };
    // Icons close up to the left. The reference mark here and the remark icon in the next row both
    // take the place at 30, and 58 is filled only when a card has all three.
    QTest::newRow("example picture") << 2 << true << 2 << QVector<int> { 2, 30 };
    QTest::newRow("plain picture with remarks") << 4 << false << 1 << QVector<int> { 2, 30 };
    QTest::newRow("unknown type, nothing else") << 1 << false << 2 << QVector<int>();
}

void TestMaterialDelegate::paintsIconsInTheirPlaces()
{
    QFETCH(int, type);
    QFETCH(bool, reference);
    QFETCH(int, annotation);
    QFETCH(QVector<int>, columns);
    RecordingModel bare;
    // The card to compare with: type 1, no reference and annotation 2 draw no icon, so a
    // difference in one of the three boxes means an icon was painted there.
    fillCard(bare, 1, false, 2, 0, 1);
    RecordingModel card;
    fillCard(card, type, reference, annotation, 0, 1);
    const QImage without = paintCard(bare);
    const QImage with = paintCard(card);
    QVector<int> drawn;
    for (int column : { 2, 30, 58 }) {
        if (boxDiffers(with, without, QRect(column, 4, 24, 24)))
            drawn << column;
    }
    QCOMPARE(drawn, columns);
    // The thumbnail fills the picture area and leaves the name strip.
    QCOMPARE(with.pixelColor(90, 100), QColor(120, 120, 120));
    QCOMPARE(with.pixelColor(90, 135), QColor(120, 120, 120));
}

void TestMaterialDelegate::paintsCheckStateAndTag()
{
    RecordingModel unchecked;
    fillCard(unchecked, 3, false, 2, Qt::Unchecked, 0);
    RecordingModel checked;
    fillCard(checked, 3, false, 2, Qt::Checked, 0);
    RecordingModel red;
    fillCard(red, 3, false, 2, Qt::Unchecked, 2);
    const QImage plain = paintCard(unchecked);
    // The left edge is 153, so the icon covers x 153 to 176 and y 4 to 27, near the right edge of
    // the card.
    const QRect checkIcon(180 - 1 - 26, 4, 24, 24);
    QVERIFY(boxDiffers(plain, paintCard(checked), checkIcon));
    const QImage tagged = paintCard(red);
    // The top is 141, so the mark covers y 141 to 160 and lies wholly in the name strip, which
    // begins at 136. That is why the picture area must stay the same in the check below.
    const QRect tagMark(2, 167 - 26, 20, 20);
    QVERIFY(boxDiffers(plain, tagged, tagMark));
    QVERIFY(!boxDiffers(plain, tagged, QRect(0, 0, 180, 136)));
    // Samples the pixel at 14, 151 inside the mark. The limits ask for a clear red and leave the
    // exact shade open.
    const QColor mark = tagged.pixelColor(tagMark.left() + 12, tagMark.top() + 10);
    QVERIFY2(mark.red() > 180 && mark.green() < 120, qPrintable(mark.name()));
}

void TestMaterialDelegate::hoverAddsTimeAndDeleteIcon()
{
    RecordingModel card;
    fillCard(card, 3, false, 2, 0, 1);
    const QImage resting = paintCard(card);
    const QImage hovered = paintCard(card, true);
    const int bottom = 167;
    // The time is looked for in y 111 to 126 and x 4 to 149, which stops short of the delete icon
    // at x 153 to 176, y 107 to 130. The top 60 lines must not change on hover.
    QVERIFY(boxDiffers(resting, hovered, QRect(4, bottom - 56, 180 - 34, 16)));
    QVERIFY(boxDiffers(resting, hovered, QRect(179 - 26, bottom - 60, 24, 24)));
    QVERIFY(!boxDiffers(resting, hovered, QRect(0, 0, 180, 60)));
}

void TestMaterialDelegate::shootTimeText_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("text");
    const qint64 known = QDateTime(QDate(2021, 8, 12), QTime(10, 20, 30), Qt::UTC).toSecsSinceEpoch();
    QTest::newRow("a time") << QByteArray("UTC") << known << "2021-08-12 10:20:30";
    // The same instant seven hours further on the clock: 10:20:30 UTC reads 17:20:30 in Bangkok.
    QTest::newRow("a time, local") << QByteArray("Asia/Bangkok") << known << "2021-08-12 17:20:30";
    // MissingTime stands for no time at all, so the text must be "Unknown" in each zone, east or
    // west of UTC, and not a date moved by the offset.
    QTest::newRow("unknown, UTC") << QByteArray("UTC") << qint64(MaterialInfo::MissingTime) << "Unknown";
    QTest::newRow("unknown, UTC+7") << QByteArray("Asia/Bangkok") << qint64(MaterialInfo::MissingTime) << "Unknown";
    QTest::newRow("unknown, UTC-5") << QByteArray("America/New_York") << qint64(MaterialInfo::MissingTime) << "Unknown";
    // A real time on the first day of 2106 is a date like any other.
    QTest::newRow("real 2106 time, UTC+7")
        << QByteArray("Asia/Bangkok") << qint64(MaterialInfo::MissingTime + 61139) << "2106-01-01 17:00:00";
}

void TestMaterialDelegate::shootTimeText()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, time);
    QFETCH(QString, text);
    // Must come before shootDateTime(), so that the conversion to local time already uses the
    // row's zone.
    setTimeZone(zone.constData());
    QCOMPARE(MaterialDelegate::shootTimeText(MaterialInfoListModel::shootDateTime(time)), text);
}

// Each row is one mouse event on a card, the answer expected from editorEvent() and the setData
// calls it should cause. An answer of true tells the view that the event is used up.
void TestMaterialDelegate::pressAreas_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("fileState");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("calls");

    const QEvent::Type press = QEvent::MouseButtonPress;
    const QEvent::Type twice = QEvent::MouseButtonDblClick;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Two points in the same column on either side of y 136, where the name strip begins.
    const QPoint picture(90, 80);
    const QPoint strip(90, 150);
    // Lies on the first icon, at x 2 to 25 and y 4 to 27. The press is used up without writing
    // anything.
    QTest::newRow("kind corner") << press << int(Qt::LeftButton) << none << QPoint(10, 10) << 0 << 1 << true
                                 << QStringList();
    QTest::newRow("check icon checks") << press << int(Qt::LeftButton) << none << QPoint(166, 16) << 0 << 1 << true
                                       << QStringList { "10:2" };
    // The value written is the opposite of the present state: 0 becomes 2 in the row above, 2
    // becomes 0 here.
    QTest::newRow("check icon unchecks") << press << int(Qt::LeftButton) << none << QPoint(166, 16) << 2 << 1 << true
                                         << QStringList { "10:0" };
    // A plain press writes role 262 even when the card is already checked; it doesn't toggle role
    // 10 as the check icon and Ctrl do.
    QTest::newRow("plain press on the picture")
        << press << int(Qt::LeftButton) << none << picture << 2 << 1 << true << QStringList { "262:2" };
    // Just outside the first icon, at x 40. Nothing else is drawn there on this card, so the press
    // counts as one on the picture.
    QTest::newRow("top strip beside the corner")
        << press << int(Qt::LeftButton) << none << QPoint(40, 10) << 0 << 1 << true << QStringList { "262:2" };
    QTest::newRow("ctrl press toggles") << press << int(Qt::LeftButton) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                        << picture << 2 << 1 << true << QStringList { "10:0" };
    QTest::newRow("shift+ctrl press is a plain press")
        << press << int(Qt::LeftButton) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << picture
        << 0 << 1 << true << QStringList { "262:2" };
    // The point is inside the delete icon's box at x 153 to 176, y 107 to 130. The value is empty,
    // so the record ends at the colon.
    QTest::newRow("delete icon") << press << int(Qt::LeftButton) << none << QPoint(166, 120) << 0 << 1 << true
                                 << QStringList { "261:" };
    QTest::newRow("name strip") << press << int(Qt::LeftButton) << none << strip << 0 << 1 << false << QStringList();
    // The answer is false, so the view goes on with the event. An unchecked card gets the
    // plain-press write first; a checked one gets none, which leaves the present checks alone.
    QTest::newRow("right click on an unchecked card")
        << press << int(Qt::RightButton) << none << picture << 0 << 1 << false << QStringList { "262:2" };
    QTest::newRow("right click on a checked card")
        << press << int(Qt::RightButton) << none << picture << 2 << 1 << false << QStringList();
    QTest::newRow("double click opens") << twice << int(Qt::LeftButton) << none << picture << 0 << 1 << true
                                        << QStringList { "260:" };
    // False lets the view go on to its own double click handling, which can open the name editor.
    // For file state 2 the answer true in the next row stops that.
    QTest::newRow("double click on the name")
        << twice << int(Qt::LeftButton) << none << strip << 0 << 1 << false << QStringList();
    QTest::newRow("double click on the name of no picture")
        << twice << int(Qt::LeftButton) << none << strip << 0 << 2 << true << QStringList();
}

void TestMaterialDelegate::pressAreas()
{
    QFETCH(QEvent::Type, type);
    QFETCH(int, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, point);
    QFETCH(int, checked);
    QFETCH(int, fileState);
    QFETCH(bool, answer);
    QFETCH(QStringList, calls);
    RecordingModel model;
    fillCard(model, 3, false, 2, checked, 1);
    model.values[MaterialInfoListModel::FileStateRole] = fileState;
    MaterialDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = kCard;
    option.state = QStyle::State_Enabled;
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    QMouseEvent event(type, point, point, mouseButton, mouseButton, modifiers);
    QCOMPARE(delegate.editorEvent(&event, &model, option, model.index(0)), answer);
    QCOMPARE(model.calls, calls);
}

void TestMaterialDelegate::editorRulesAndPlace()
{
    RecordingModel model;
    fillCard(model, 2, false, 2, 0, 1);
    model.values[Qt::EditRole] = QStringLiteral("IR_0001.thm.jpeg");
    MaterialDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    // Placed away from 0,0 on purpose: the editor's geometry has to follow the card's position and
    // not just its size.
    option.rect = QRect(200, 10, 180, 168);
    QWidget* editor = delegate.createEditor(&parent, option, model.index(0));
    QVERIFY(editor);
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    // The whole double ending ".thm.jpeg" is left out, not only the part behind the last dot.
    QCOMPARE(line->text(), QString("IR_0001"));
    delegate.updateEditorGeometry(editor, option, model.index(0));
    // The card's left is 200 and its bottom 177, so the editor starts at 222, 147. With a width of
    // 154 it ends at x 375, four pixels before the card's right edge of 379.
    QCOMPARE(editor->geometry(), QRect(222, 177 - 30, 154, 28));

    const QValidator* validator = line->validator();
    QVERIFY(validator);
    // Takes the text by value, because validate() wants a reference it may change.
    const auto check = [validator](QString text) {
        int pos = 0;
        return validator->validate(text, pos);
    };
    QCOMPARE(check("Boiler (2) #1 ok!"), QValidator::Acceptable);
    QCOMPARE(check(QString::fromUtf8("锅炉房")), QValidator::Acceptable);
    QCOMPARE(check(QString(64, 'a')), QValidator::Acceptable);
    QCOMPARE(check(QString(65, 'a')), QValidator::Invalid);
    QCOMPARE(check("a/b"), QValidator::Invalid);
    QCOMPARE(check("a:b"), QValidator::Invalid);
    // Empty text may be Intermediate or Invalid; it just must not be accepted as a name.
    QVERIFY(check(QString()) != QValidator::Acceptable);

    model.values[MaterialInfoListModel::InTrashRole] = true;
    QVERIFY(!delegate.createEditor(&parent, option, model.index(0)));
}

// The name editor in a list view over a group: what the user typed survives
// layout passes and data changes, and a re-sort of the collection does not
// move the editor onto another picture.
void TestMaterialDelegate::editorKeepsTextAndPicture()
{
    CollectionFixture fixture({ { 1, at(2021, 8, 12, 9), 1, "one.jpg", 3 }, { 2, at(2021, 8, 12, 10), 1, "two.jpg", 3 },
        { 3, at(2021, 8, 12, 11), 1, "three.jpg", 3 }, { 4, at(2021, 8, 13), 4, "four.jpg", 3 } });
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    // Picture 4 starts in the trash; restoring it puts it into the collection with the latest time
    // of the four.
    QVERIFY(restore(fixture, { 4 }));
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(all));
    ProxyModelManager manager(&model);
    // One group for 2021, newest first: pictures 4, 3, 2, 1. Row 1 is therefore three.jpg, the
    // picture edited below.
    QVERIFY(manager.rebuildGroups(0, 0, 1, 0));
    QAbstractItemModel* group = manager.getProxyModels().at(0);
    QListView view;
    MaterialDelegate delegate;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setSpacing(16);
    view.setItemDelegate(&delegate);
    view.setModel(group);
    view.resize(440, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(group->index(1, 0).data().toString(), QString("three.jpg"));

    view.edit(group->index(1, 0));
    QLineEdit* editor = view.findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("three"));
    editor->selectAll();
    QTest::keyClicks(editor, "Kiln");
    // The narrower view lays its items out anew, and the scrolling below moves the card; neither
    // may reset the text being typed.
    view.resize(240, 600);
    QTRY_COMPARE(view.size(), QSize(240, 600));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QSignalSpy changed(group, &QAbstractItemModel::dataChanged);
    fixture.materials->modBatchMaterialColorTag({ 3 }, RedTag);
    // The tag change reaches the group through the event loop. Only after it has arrived does the
    // check of the editor's text mean anything.
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(editor->text(), QString("Kiln"));

    // Picture 4 moves behind the others: the edited picture changes rows.
    Material* four = fixture.materials->getMaterial(4);
    MaterialInfo info = four->getMaterialInfo();
    // 08:00 on the 12th is earlier than the other three, so the order becomes 3, 2, 1, 4 and the
    // edited picture moves from row 1 to row 0.
    info.shootTime = at(2021, 8, 12, 8);
    four->updateRemanentInfo(info);
    QCOMPARE(group->index(0, 0).data().toString(), QString("three.jpg"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view.findChild<QLineEdit*>());
    // The new name keeps the old ending, and it went to picture 3. Picture 2 now stands in row 1,
    // where the editor was opened, and must keep its name.
    QCOMPARE(fixture.materials->getMaterial(3)->getName(), QByteArray("Kiln.jpg"));
    QCOMPARE(fixture.materials->getMaterial(2)->getName(), QByteArray("two.jpg"));
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialDelegate)
#include "tst_materialdelegate.moc"
