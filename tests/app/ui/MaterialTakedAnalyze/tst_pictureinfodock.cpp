// The picture information dock over the real model: the example pictures'
// data and preview, the trailer fields, the empty and "Unknown" cases, the
// layout by shape without decoding again, and the text remark pop-up that
// stores its text when it loses the user's attention.
#include "CIconPushButton.h"
#include "Common.h"
#include "ExamplePictures.h"
#include "MaterialTakedManager.h"
#include "PictureInfoDock.h"
#include "PictureInfoText.h"
#include "RemarkFieldTextEdit.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>

using namespace Zentho;

namespace
{

// A missing label gives a marker text and not an empty one. Several tests expect empty labels, and
// with a misspelt name they would otherwise pass without checking anything.
QString text(const PictureInfoDock& dock, const char* name)
{
    auto* label = dock.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Asks whether the button would be visible if the dock were, because many of these tests never
// show the dock and isVisible() would then be false for every button.
bool buttonShown(const PictureInfoDock& dock, const char* name)
{
    auto* button = dock.findChild<Velkit::CIconPushButton*>(QLatin1String(name));
    return button && button->isVisibleTo(&dock);
}

// Fetches the expected values of one example picture from examples.json, an array with one object
// per picture. An unreadable file and an unknown name both give an empty object.
QJsonObject example(const QString& name)
{
    QFile file(QStringLiteral(OSTREL_EXAMPLES_DIR "/examples.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& row : QJsonDocument::fromJson(file.readAll()).array()) {
        if (row.toObject().value(QStringLiteral("name")).toString() == name)
            return row.toObject();
    }
    return {};
}

} // namespace

// The pictures are opened once and shared, while each test builds its own dock. A test that alters
// a picture therefore puts the old values back. The two remark tests leave their text behind and
// stand last; QtTest runs the slots in the order of declaration, so a test that relies on the
// original remarks belongs before them.
class TestPictureInfoDock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutByShape_data();
    void layoutByShape();
    void cameraPictureData();
    void cameraPictureEdgeTexts();
    void trailerPictureData();
    void fullManufacturerField();
    void captureTexts_data();
    void captureTexts();
    void plainPictureShowsThePlaceholder();
    void resizeDecodesNoJpeg();
    void textRemarkStoredOnDeactivation();
    void textRemarkStoredOnReleaseOutside();

private:
    MaterialTakedManager* m_manager = nullptr;
    Test::ExamplePictures m_examples;
    // Ids given by the manager, which are above zero once the picture is open.
    int m_fullManufacturer = 0;
    int m_full = 0;
};

void TestPictureInfoDock::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    m_examples = Test::openExamplePictures();
    QVERIFY(m_examples.opened());
    m_fullManufacturer = Test::openPicture(QStringLiteral(OSTREL_PICTURES_DIR "/trailer_full_manufacturer.jpg"));
    m_full = Test::openPicture(QStringLiteral(OSTREL_PICTURES_DIR "/full.jpg"));
    QVERIFY(m_fullManufacturer > 0 && m_full > 0);
    // The later tests fetch the pictures through getters that depend on the kind, so the kinds are
    // settled before anything else runs.
    QCOMPARE(m_manager->getMaterialTakedType(m_examples.camera), int(MaterialTakedManager::RadiometricTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_examples.trailer), int(MaterialTakedManager::TrailerTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_fullManufacturer), int(MaterialTakedManager::TrailerTaked));
}

// In the rows with the data below, the column is 12 narrower than the dock, the preview is 4:3 and
// the column is 35 higher than the preview: 300 gives 288, then 288 x 3 / 4 = 216 and 216 + 35 =
// 251. A square dock counts as tall, not wide.
void TestPictureInfoDock::layoutByShape_data()
{
    QTest::addColumn<QSize>("dockSize");
    QTest::addColumn<bool>("dataBeside");
    QTest::addColumn<QSize>("column");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("tall 300 x 500") << QSize(300, 500) << false << QSize(288, 251) << QSize(288, 216);
    QTest::newRow("wide 600 x 150") << QSize(600, 150) << true << QSize(219, 200) << QSize(219, 165);
    QTest::newRow("square 400 x 400") << QSize(400, 400) << false << QSize(388, 326) << QSize(388, 291);
}

void TestPictureInfoDock::layoutByShape()
{
    QFETCH(QSize, dockSize);
    QFETCH(bool, dataBeside);
    QFETCH(QSize, column);
    QFETCH(QSize, preview);
    // The calculation is checked by itself first, then the real widgets have to reach the same
    // sizes. A failure thus tells whether the numbers or their use in the dock went wrong.
    const PictureInfoText::Layout layout = PictureInfoText::layoutFor(dockSize);
    QCOMPARE(layout.landscape, dataBeside);
    QCOMPARE(QSize(layout.columnWidth, layout.columnHeight), column);
    QCOMPARE(layout.preview, preview);

    PictureInfoDock dock;
    dock.onUpdateWidget(m_examples.camera, 0);
    dock.resize(dockSize);
    dock.show();
    auto* pictureColumn = dock.findChild<QWidget*>(QStringLiteral("widget"));
    auto* info = dock.findChild<QWidget*>(QStringLiteral("informationWidget"));
    auto* label = dock.findChild<QLabel*>(QStringLiteral("VisionPicLabel"));
    // Resizing takes effect through the event loop, so this waits for the column; the sizes after
    // it are compared at once.
    QTRY_COMPARE(pictureColumn->size(), column);
    QCOMPARE(label->size(), preview);
    QCOMPARE(dock.findChild<QWidget*>(QStringLiteral("PicDisPlayWidget"))->size(), preview);
    QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    // The picture leaves at least two pixels free in each direction, so a preview of 288 x 216
    // holds at most 286 x 214.
    QVERIFY(label->pixmap(Qt::ReturnByValue).width() <= preview.width() - 2 && label->pixmap(Qt::ReturnByValue).height() <= preview.height() - 2);
    // Beside: the data start to the right of the picture; below: under it.
    auto infoAt = [&] { return info->mapTo(&dock, QPoint(0, 0)); };

    const QPoint columnAt = pictureColumn->mapTo(&dock, QPoint(0, 0));
    if (dataBeside)
        QTRY_VERIFY(infoAt().x() >= columnAt.x() + column.width());
    else
        QTRY_VERIFY(infoAt().y() >= columnAt.y() + column.height());
}

void TestPictureInfoDock::cameraPictureData()
{
    const QJsonObject row = example(QStringLiteral("RadiometricExample.jpg"));
    QVERIFY(!row.isEmpty());
    // Opened from a file, the picture shows its own EXIF capture time.
    PictureInfoDock dock;
    // The dock is never shown in this test. The texts and the preview have to be filled in by
    // onUpdateWidget() alone.
    dock.resize(300, 600);
    dock.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(dock.currentMaterialId(), m_examples.camera);
    QCOMPARE(text(dock, "PicNameLabel"), QStringLiteral("RadiometricExample.jpg"));
    QCOMPARE(text(dock, "ShootTimeLabel"), row.value(QStringLiteral("shoot_time")).toString());
    const TakedPicInfo info = m_manager->getOfflinePicMaterialTaked(m_examples.camera)->getPicInfo();
    // Compares the model with the example's description, so that the label checks below do not
    // rest on the model's word alone.
    QCOMPARE(info.thermalImageSize, QSize(row.value("width").toInt(), row.value("height").toInt()));
    QCOMPARE(text(dock, "ThermalResolutionLabel"), QStringLiteral("160*120"));
    QCOMPARE(text(dock, "VisionResolutionLabel"), QStringLiteral("640*480"));
    QCOMPARE(text(dock, "IRResolutionValueLabel"),
        QStringLiteral("%1*%2").arg(info.rawFrameSize.width()).arg(info.rawFrameSize.height()));
    // A picture with customRange 1 brings its own limits; otherwise the preset of its range mode
    // applies. The expected text is built with the same choice, so it holds for either kind of
    // picture.
    const ThermalParam thermal = m_manager->getOfflinePicMaterialTaked(m_examples.camera)->getThermalParam();
    const QPair<double, double> range = thermal.customRange == 1
        ? qMakePair(double(thermal.rangeLow), double(thermal.rangeHigh))
        : temperatureRangePreset(thermal.rangeMode);
    QCOMPARE(text(dock, "TempRangeLabel"),
        QStringLiteral("%1~%2 %3")
            .arg(QLocale().toString(range.first, 'f', 1), QLocale().toString(range.second, 'f', 1),
                temperatureUnitName(0)));
    // The camera picture gives nothing for these three labels, so they stay empty instead of
    // showing zeros as the trailer picture does.
    QCOMPARE(text(dock, "AltitudeLabel"), QString());
    QCOMPARE(text(dock, "LatitudeLongitudeLabel"), QString());
    QCOMPARE(text(dock, "ManufacturerLabel"), QString());
    QVERIFY(buttonShown(dock, "TextButton"));
    QVERIFY(buttonShown(dock, "VoiceButton"));
    QVERIFY(!dock.findChild<QLabel*>(QStringLiteral("VisionPicLabel"))->pixmap(Qt::ReturnByValue).isNull());
    // Counts the decodings of this dock, so a new dock starts from nothing and one picture makes
    // it 1.
    QCOMPARE(dock.previewDecodeCount(), 1);

    // The reset has to hide both buttons as well as clear the texts, since a button left visible
    // would offer a remark of a picture no longer shown.
    dock.onResetWidget();
    QCOMPARE(text(dock, "ShootTimeLabel"), QString());
    QCOMPARE(text(dock, "PicNameLabel"), QString());
    QVERIFY(!buttonShown(dock, "TextButton"));
    QVERIFY(!buttonShown(dock, "VoiceButton"));
}

void TestPictureInfoDock::cameraPictureEdgeTexts()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    // The old values are kept because the picture is shared; they are written back at the end of
    // the test.
    const VoiceRemarkInfo voice = picture->getVoiceRemark();
    const uint32_t shootTime = picture->getShootTime32();
    const uint8_t lens = picture->getLensCode();
    const ColorTag tag = picture->getColorTag();

    // An empty voice remark must hide its button, while the text button, which depends on other
    // data, stays.
    picture->setVoiceRemark(VoiceRemarkInfo());
    picture->setShootTime32(uint32_t(kMissingTime));
    // Lens code 8 has no text, so the label stays empty; code 6, set further down, reads 25~100
    // mm.
    picture->setLensCode(8);
    picture->setColorTag(NoColorTag);
    PictureInfoDock dock;
    dock.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(text(dock, "ShootTimeLabel"), QCoreApplication::translate("Zentho::PictureInfoDock", "Unknown"));
    QCOMPARE(text(dock, "LansLabel"), QString());
    QCOMPARE(text(dock, "ColorLabel"), QString());
    QVERIFY(buttonShown(dock, "TextButton"));
    QVERIFY(!buttonShown(dock, "VoiceButton"));

    picture->setLensCode(6);
    picture->setColorTag(YellowTag);
    dock.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(text(dock, "LansLabel"), QStringLiteral("25~100 mm"));
    QCOMPARE(text(dock, "ColorLabel"), QStringLiteral("yellow"));

    picture->setVoiceRemark(voice);
    picture->setShootTime32(shootTime);
    picture->setLensCode(lens);
    picture->setColorTag(tag);
    // The setters are not the user's edits, so the picture is handed on to the next tests as
    // unmodified.
    picture->setModified(false);
}

void TestPictureInfoDock::trailerPictureData()
{
    const QJsonObject row = example(QStringLiteral("TrailerExample.jpg"));
    PictureInfoDock dock;
    dock.onUpdateWidget(m_examples.trailer, 0);
    QCOMPARE(text(dock, "ShootTimeLabel"), row.value(QStringLiteral("shoot_time")).toString());
    // Manufacturer, lens and resolution are written out here as fixed values of the example, while
    // the capture time is taken from the JSON file.
    QCOMPARE(text(dock, "ManufacturerLabel"), QStringLiteral("OR-H64"));
    QCOMPARE(text(dock, "LansLabel"), QStringLiteral("5"));
    QCOMPARE(text(dock, "ThermalResolutionLabel"), QStringLiteral("64*48"));
    QCOMPARE(text(dock, "AltitudeLabel"), QStringLiteral("0 ") + lengthUnitName(0));
    QCOMPARE(text(dock, "LatitudeLongitudeLabel"), QStringLiteral("0.0000:0.0000"));
    // The trailer's extra bytes are its text remark; it has no voice remark.
    QVERIFY(buttonShown(dock, "TextButton"));
    QVERIFY(!buttonShown(dock, "VoiceButton"));

    // Position and altitude come from the information block.
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(m_examples.trailer);
    const HotPicInfo saved = picture->getHotPicInfo();
    HotPicInfo info = saved;
    // Two little-endian doubles of eight bytes each, latitude first and longitude at offset 8. The
    // label rounds them to four decimals: 48.137154 becomes 48.1372 and -11.576124 becomes
    // -11.5761.
    info.paramBytes114 = QByteArray(16, '\0');
    qToLittleEndian(48.137154, info.paramBytes114.data());
    qToLittleEndian(-11.576124, info.paramBytes114.data() + 8);
    // The field is unsigned, so -120 is held as 4294967176. The dock has to read it back as a
    // signed number, or a place below sea level would appear as a height of thousands of millions.
    info.paramValue130 = uint32_t(-120);
    // Without the extra bytes there is no text remark, so the text button has to disappear.
    info.extra.clear();
    picture->setHotPicInfo(info);
    dock.onUpdateWidget(m_examples.trailer, 0);
    QCOMPARE(text(dock, "LatitudeLongitudeLabel"), QStringLiteral("48.1372:-11.5761"));
    QCOMPARE(text(dock, "AltitudeLabel"), QLocale().toString(-120) + QStringLiteral(" ") + lengthUnitName(0));
    QVERIFY(!buttonShown(dock, "TextButton"));
    // Later tests open the same trailer picture, so the original block goes back.
    picture->setHotPicInfo(saved);
}

// The name is exactly 32 characters long and fills its field, so no NUL marks the end. It has to
// be shown whole, without losing the last character and without reading on.
void TestPictureInfoDock::fullManufacturerField()
{
    PictureInfoDock dock;
    dock.onUpdateWidget(m_fullManufacturer, 0);
    QCOMPARE(text(dock, "ManufacturerLabel"), QStringLiteral("ORH-FULL-MANUFACTURER-NAME-32CHR"));
    HotPicInfo info;
    info.deviceModel = QByteArray(32, 'M');
    QCOMPARE(PictureInfoText::manufacturerText(info).size(), 32);
}

void TestPictureInfoDock::captureTexts_data()
{
    QTest::addColumn<QByteArray>("capture");
    QTest::addColumn<QString>("shown");
    const QString unknown = QCoreApplication::translate("Zentho::PictureInfoDock", "Unknown");
    // Fourteen digits are split as four for the year and two each for month, day, hour, minute and
    // second.
    QTest::newRow("15 April 2023") << QByteArray("20230415123000") << QStringLiteral("2023-04-15 12:30:00");
    // The right length but no digits: an unset time has to read as unknown and not as a date made
    // of zeros.
    QTest::newRow("all NUL") << QByteArray(14, '\0') << unknown;
    QTest::newRow("empty") << QByteArray() << unknown;
}

void TestPictureInfoDock::captureTexts()
{
    QFETCH(QByteArray, capture);
    QFETCH(QString, shown);
    QCOMPARE(PictureInfoText::captureText(capture), shown);
    // The numeric time takes another path than the text form, and its missing value must give the
    // same word.
    QCOMPARE(PictureInfoText::shootTimeText(kMissingTime), QCoreApplication::translate("Zentho::PictureInfoDock", "Unknown"));
}

void TestPictureInfoDock::plainPictureShowsThePlaceholder()
{
    PictureInfoDock dock;
    // The camera picture is shown first so that there are texts and buttons to clear; an empty
    // dock would pass the checks below without doing anything.
    dock.onUpdateWidget(m_examples.camera, 0);
    dock.onUpdateWidget(m_examples.plain, 0);
    QCOMPARE(text(dock, "PicNameLabel"), QString());
    QCOMPARE(text(dock, "ShootTimeLabel"), QString());
    QVERIFY(!buttonShown(dock, "TextButton"));
    QVERIFY(!buttonShown(dock, "VoiceButton"));
    // A picture that is not open leaves the placeholder and the current id.
    dock.onUpdateWidget(m_examples.camera, 0);
    dock.onUpdateWidget(9999, 0);
    // An id that is not open clears the display but is not taken over, so currentMaterialId()
    // still names the camera picture.
    QCOMPARE(dock.currentMaterialId(), m_examples.camera);
    QCOMPARE(text(dock, "PicNameLabel"), QString());
}

// Decoding is the costly step, so the dock keeps the decoded picture and only scales it when its
// size changes. previewDecodeCount() makes this visible: it may rise for another picture, but not
// for a resize or for the same picture again.
void TestPictureInfoDock::resizeDecodesNoJpeg()
{
    PictureInfoDock dock;
    dock.show();
    dock.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(dock.previewDecodeCount(), 1);
    auto* label = dock.findChild<QLabel*>(QStringLiteral("VisionPicLabel"));
    // Changes from tall to wide and back to tall, so that the preview is rebuilt across a change
    // of layout as well as of size.
    for (const QSize size : { QSize(300, 500), QSize(700, 220), QSize(420, 900) }) {
        dock.resize(size);
        QTRY_COMPARE(label->size(), PictureInfoText::layoutFor(size).preview);
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    }
    dock.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(dock.previewDecodeCount(), 1);
    // Another picture is decoded once.
    dock.onUpdateWidget(m_full, 0);
    QCOMPARE(dock.previewDecodeCount(), 2);
    dock.onUpdateWidget(m_full, 0);
    QCOMPARE(dock.previewDecodeCount(), 2);
}

void TestPictureInfoDock::textRemarkStoredOnDeactivation()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    OfflinePicMaterialTaked::PresenceFlags flags = picture->getPresenceFlags();
    // Entry 7 tells whether the picture has a text remark. It starts at 0, so the test can see
    // which of the edits sets it.
    flags[7] = 0;
    picture->setPresenceFlags(flags);
    picture->setModified(false);

    PictureInfoDock dock;
    dock.onUpdateWidget(m_examples.camera, 0);
    RemarkFieldTextEdit* editor = dock.textRemarkEditor();
    dock.onTextRemarkToolButton();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->toPlainText(), QStringLiteral("Switchgear cabinet 4, left fuse row."));

    // Closing with an empty text stores it but leaves the presence flag.
    editor->setPlainText(QString());
    // Sent directly, because a real loss of activation depends on the window system. sendEvent()
    // delivers at once and does not take the event over, so the same object on the stack serves
    // all three closings.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(editor, &deactivate);
    QVERIFY(!editor->isVisible());
    QCOMPARE(picture->getTextRemark().text, QByteArray());
    QCOMPARE(picture->getTextRemark().characterSet, TextRemarkInfo::EditedCharacterSet);
    // An empty text is still an edit, so the picture counts as modified, but it must not announce
    // a remark that is not there.
    QCOMPARE(int(picture->getPresenceFlags()[7]), 0);
    QVERIFY(picture->isModified());

    dock.onTextRemarkToolButton();
    editor->setPlainText(QStringLiteral("Fuse F3 at 71 °C"));
    QCoreApplication::sendEvent(editor, &deactivate);
    // The remark is stored as UTF-8, in which the degree sign takes two bytes, so the stored
    // length can exceed the number of characters.
    QCOMPARE(picture->getTextRemark().text, QStringLiteral("Fuse F3 at 71 °C").toUtf8());
    QCOMPARE(int(picture->getPresenceFlags()[7]), 1);

    // Two hundred characters at most.
    dock.onTextRemarkToolButton();
    editor->setPlainText(QString(250, QLatin1Char('a')));
    // The editor cuts the text at once, before anything is stored. The letter a takes one byte in
    // UTF-8, so the stored size is 200 too.
    QCOMPARE(editor->toPlainText().size(), 200);
    QCoreApplication::sendEvent(editor, &deactivate);
    QCOMPARE(picture->getTextRemark().text.size(), 200);
}

// A pop-up also receives mouse events from outside its area, with a position beyond its own edges.
// The editor has to tell the two cases apart by that position: a release inside leaves it open and
// stores nothing, a release outside stores the text and closes it.
void TestPictureInfoDock::textRemarkStoredOnReleaseOutside()
{
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(m_examples.trailer);
    PictureInfoDock dock;
    dock.onUpdateWidget(m_examples.trailer, 0);
    RemarkFieldTextEdit* editor = dock.textRemarkEditor();
    dock.onTextRemarkToolButton();
    editor->setPlainText(QStringLiteral("Bearing side checked."));
    const QPoint inside = editor->mapToGlobal(QPoint(5, 5));
    QMouseEvent insideRelease(QEvent::MouseButtonRelease, QPointF(5, 5), inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &insideRelease);
    QVERIFY2(editor->isVisible(), "a click inside the editor closed it");
    QVERIFY(picture->getTextRemark().text != QByteArray("Bearing side checked."));

    // Thirty pixels to the right of the editor's edge. The local and the global position describe
    // the same point, so the result does not depend on which of them the editor reads.
    const QPoint outside = editor->mapToGlobal(QPoint(editor->width() + 30, 5));
    QMouseEvent outsideRelease(QEvent::MouseButtonRelease, QPointF(editor->width() + 30, 5), outside, Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &outsideRelease);
    QVERIFY(!editor->isVisible());
    QCOMPARE(picture->getTextRemark().text, QByteArray("Bearing side checked."));
    QCOMPARE(picture->getTextRemark().characterSet, TextRemarkInfo::EditedCharacterSet);
}

OSTREL_TEST_MAIN_INITIALIZED(TestPictureInfoDock)
#include "tst_pictureinfodock.moc"
