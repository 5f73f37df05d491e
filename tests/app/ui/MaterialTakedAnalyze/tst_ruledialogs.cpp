// The rule settings dialog over opened pictures: what it loads in the
// user's units, the checks on confirm with their messages and focus, the
// values it hands back; and the colour dialog's lists.
#include "Common.h"
#include "InternationalSetting.h"
#include "LineEditWithText.h"
#include "MaterialTakedManager.h"
#include "OpenedPictures.h"
#include "RuleColors.h"
#include "RuleSettingDialog.h"
#include "SelecColorDialog.h"
#include "Snapshot.h"
#include "TestMain.h"
#include "TestResponder.h"

#include "CBaseComboBox.h"
#include "CComboBox.h"
#include "CLabel.h"
#include "CLineEdit.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>

#include "ColorItem.h"

using namespace Zentho;
using Zentho::Test::openPicture;
using Velkit::TestResponder;

namespace
{

// Takes the name without its extension, since ".jpg" is added here.
QString analysisPicture(const char* name)
{
    return QStringLiteral(OSTREL_TOOLBAR_PICTURES "/analysis/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// Looks the message up in the dialog's own translation context, so the comparison holds in
// whatever language is loaded. Without a translation Qt returns the id itself.
QString dialogText(const char* id)
{
    return QCoreApplication::translate("Zentho::RuleSettingDialog", id);
}

// Finds a child by object name. T may be a base class of the real widget, which is why the same
// field is fetched as LineEditWithText in one test and as QLineEdit in another. A wrong name or
// type gives null, and callers mostly use the result unchecked, so the names here must follow
// those in the dialog.
template <typename T> T* field(const QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

// The emissivity field is a combo box whose inner editor does not carry that object name, so it
// has to be reached through the combo box. All other names are looked up directly.
QLineEdit* lineEdit(const QWidget& dialog, const QString& name)
{
    if (name == QLatin1String("m_pEmissivityComboBox"))
        return field<QComboBox>(dialog, "m_pEmissivityComboBox")->lineEdit();
    return dialog.findChild<QLineEdit*>(name);
}

} // namespace

// Both pictures are opened afresh before each test, so a test may change rules and parameters
// without restoring them. The dialogs are driven through their child widgets and mostly without
// being shown.
class TestRuleDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsCameraRuleInUserUnits();
    void globalModeShowsAmbientAndHumidity();
    void trailerRowsAreDisabledAndZero();
    void pointRuleDisablesSpanAlarms();
    void presetAndAlarmTypeDriveTheirFields();
    void confirmChecks_data();
    void confirmChecks();
    void dialogNotLoadedCannotBeConfirmed();
    void valuesComeBackInCelsiusAndMetres();
    void swatchesWrapInANarrowView();
    void selectedSwatchShowsItsOutline();
    void colourDialogLists_data();
    void colourDialogLists();
    void colourSettersEmitNothing();

private:
    // Set again by init() for each test; ids of opened pictures are greater than 0, so -1 stands
    // for none.
    int m_radiometric = -1;
    int m_trailer = -1;
};

void TestRuleDialogs::init()
{
    // The setting objects are temporaries, so the units outlive them and would carry over from one
    // test to the next. Each test therefore starts in Celsius and metres and changes the units
    // itself before it makes a dialog.
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    InternationalSetting().setLengthUnit(InternationalSetting::Metric);
    MaterialTakedManager::find()->clearAllMaterialTaked();
    m_radiometric = openPicture(analysisPicture("scene_radiometric"));
    m_trailer = openPicture(analysisPicture("scene_trailer"));
    QVERIFY(m_radiometric > 0 && m_trailer > 0);
    // A trailer picture gets its whole-picture rule with the analysis.
    MaterialTaked* trailer = MaterialTakedManager::find()->getHotPicMaterialTaked(m_trailer);
    // The picture is only opened here and not analysed, so rule 0 may be absent, and the trailer
    // tests load exactly that rule. An existing one is kept.
    if (!trailer->getRule(0)) {
        RuleParam global;
        global.name = "G";
        QVERIFY(trailer->addRule(std::make_unique<Rule>(0, WholePictureRule, global)));
    }
    // The preset range -20 to 150 degrees.
    OfflinePicMaterialTaked* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_radiometric);
    // This is a copy; the changes reach the picture only through setThermalParam() below. The
    // range matters to later tests: it is the text expected in the range field and the limit for
    // the alarm threshold.
    ThermalParam thermal = picture->getThermalParam();
    thermal.rangeMode = 1;
    thermal.customRange = 0;
    picture->setThermalParam(thermal);
    // Answers any modal dialog with Cancel so that none blocks the run. The responder also records
    // tool tips, and confirmChecks() expects exactly one, so the record has to be empty when a row
    // starts.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
}

// Runs after every test and data row, also after a failed one, so changed units do not leak out of
// the test that set them.
void TestRuleDialogs::cleanup()
{
    TestResponder::uninstall();
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    InternationalSetting().setLengthUnit(InternationalSetting::Metric);
}

void TestRuleDialogs::loadsCameraRuleInUserUnits()
{
    // The units are chosen before the dialog loads the rule, because the texts are made in the
    // units current at that time.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    InternationalSetting().setLengthUnit(InternationalSetting::Imperial);
    OfflinePicMaterialTaked* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_radiometric);
    Rule* rule = picture->getRule(1);
    RuleParam param = rule->getRuleParam();
    // Stored values are in Celsius and metres, and the dialog has to convert them: 3 m / 0.3048 =
    // 9.84, shown as 9.8 ft; 20 degrees become 20 * 1.8 + 32 = 68.0 F; the threshold of 40 becomes
    // 104.0 F; the range of -20 to 150 becomes -4.0 to 302.0 F.
    param.fRuleEmissivity = 0.5f;
    param.distance = 3.0f;
    param.reflectedTemp = 20.0f;
    param.color = 0xFFFFBE00;
    // Any type but 0 would do to make the threshold field appear; with the alarm off it is hidden.
    param.alarmType = 1;
    param.alarmThreshold = 40.0f;
    rule->setRuleParam(param);

    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 1);
    QCOMPARE(field<QLineEdit>(dialog, "m_pRuleNameEdit")->text(), QString::fromUtf8(param.name));
    QCOMPARE(field<QLineEdit>(dialog, "m_pRuleNameEdit")->maxLength(), 32);
    QCOMPARE(lineEdit(dialog, "m_pEmissivityComboBox")->text(), QStringLiteral("0.50"));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pDistanceEdit")->text(), QStringLiteral("9.8"));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pDistanceEdit")->unitText(), lengthUnitName(1));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pRefTempEdit")->text(), QStringLiteral("68.0"));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pTempRangeEdit")->text(), QStringLiteral("-4.0~302.0"));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pTempRangeEdit")->unitText(), temperatureUnitName(2));
    QCOMPARE(field<QComboBox>(dialog, "m_pAlarmTypeCob")->currentData().toInt(), 1);
    QCOMPARE(field<LineEditWithText>(dialog, "m_pThresholdEdit")->text(), QStringLiteral("104.0"));
    // The dialog is never shown here, so isVisible() would be false for every child. isHidden()
    // tells whether the field itself was hidden explicitly.
    QVERIFY(!field<LineEditWithText>(dialog, "m_pThresholdEdit")->isHidden());
    QVERIFY(field<LineEditWithText>(dialog, "m_pEnviroTempEdit")->isHidden());
    QVERIFY(field<LineEditWithText>(dialog, "m_pHumidityEdit")->isHidden());
    QVERIFY(!field<QGraphicsView>(dialog, "graphicsView")->isHidden());
    // The rule's colour is shown as the one selected item in the scene. The cast below relies on
    // the scene holding only ColorItem objects.
    const QList<QGraphicsItem*> selected = field<QGraphicsView>(dialog, "graphicsView")->scene()->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(static_cast<ColorItem*>(selected[0])->color(), QRgb(0xFFFFBE00));
    QCOMPARE(dialog.size(), QSize(480, 524));
}

void TestRuleDialogs::globalModeShowsAmbientAndHumidity()
{
    // Rule 0 is the one for the whole picture: its name cannot be edited and it has no colour to
    // choose, but it shows ambient temperature and humidity, which the dialog hides for a single
    // rule. The threshold is hidden because the rule's alarm is off.
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 0);
    QVERIFY(field<QLineEdit>(dialog, "m_pRuleNameEdit")->isReadOnly());
    QVERIFY(field<QGraphicsView>(dialog, "graphicsView")->isHidden());
    QVERIFY(field<Velkit::CLabel>(dialog, "label_3")->isHidden());
    QVERIFY(!field<LineEditWithText>(dialog, "m_pEnviroTempEdit")->isHidden());
    QCOMPARE(field<LineEditWithText>(dialog, "m_pEnviroTempEdit")->text(), QStringLiteral("23.0"));
    QCOMPARE(field<LineEditWithText>(dialog, "m_pHumidityEdit")->text(), QStringLiteral("45"));
    QVERIFY(field<LineEditWithText>(dialog, "m_pThresholdEdit")->isHidden());
}

void TestRuleDialogs::trailerRowsAreDisabledAndZero()
{
    RuleSettingDialog dialog;
    dialog.setRule(m_trailer, 0);
    // The number of decimals differs by field even for zero: two for emissivity, one for distance
    // and temperatures, none for humidity.
    QComboBox* emissivity = field<QComboBox>(dialog, "m_pEmissivityComboBox");
    QCOMPARE(emissivity->currentText(), QStringLiteral("0.00"));
    QVERIFY(!emissivity->isEnabled());
    for (const char* name : { "m_pDistanceEdit", "m_pRefTempEdit", "m_pEnviroTempEdit" }) {
        QCOMPARE(field<QLineEdit>(dialog, name)->text(), QStringLiteral("0.0"));
        // The field name is the failure message, since the loop covers three fields.
        QVERIFY2(!field<QLineEdit>(dialog, name)->isEnabled(), name);
    }
    QCOMPARE(field<QLineEdit>(dialog, "m_pHumidityEdit")->text(), QStringLiteral("0"));
    QVERIFY(!field<QLineEdit>(dialog, "m_pHumidityEdit")->isEnabled());
}

void TestRuleDialogs::pointRuleDisablesSpanAlarms()
{
    OfflinePicMaterialTaked* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_radiometric);
    // The test depends on rule 1 of this picture being a point, so that is checked first.
    QCOMPARE(picture->getRule(1)->getType(), int(PointRule));
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 1);
    auto* alarms = field<Velkit::CBaseComboBox>(dialog, "m_pAlarmTypeCob");
    QCOMPARE(alarms->count(), 9);
    // Rows 7 and 8 are disabled but not removed: the list still has nine rows, and the other rows
    // keep their places.
    for (int row = 0; row < 9; ++row)
        QCOMPARE(alarms->isItemEnabled(row), row != 7 && row != 8);
}

void TestRuleDialogs::presetAndAlarmTypeDriveTheirFields()
{
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 1);
    QComboBox* emissivity = field<QComboBox>(dialog, "m_pEmissivityComboBox");
    QCOMPARE(emissivity->count(), 15);
    // Choosing a preset row has to put its value, with two decimals, into the editable text.
    emissivity->setCurrentIndex(6);
    QCOMPARE(emissivity->currentText(), QStringLiteral("0.85"));

    QComboBox* alarms = field<QComboBox>(dialog, "m_pAlarmTypeCob");
    // Goes on and then off again, so that both directions are seen. The label has to follow its
    // field each time, or it would be left standing alone.
    alarms->setCurrentIndex(3);
    QVERIFY(!field<QLineEdit>(dialog, "m_pThresholdEdit")->isHidden());
    QVERIFY(!field<QLabel>(dialog, "label_9")->isHidden());
    alarms->setCurrentIndex(0);
    QVERIFY(field<QLineEdit>(dialog, "m_pThresholdEdit")->isHidden());
    QVERIFY(field<QLabel>(dialog, "label_9")->isHidden());
}

void TestRuleDialogs::confirmChecks_data()
{
    // Each row loads a rule, sets an alarm type and puts one text into one field; all other fields
    // keep their loaded values, so the outcome depends on that one text. Units are given as
    // numbers: 0 and 2 are Celsius and Fahrenheit, 0 and 1 metric and imperial. The message is a
    // translation id, not the displayed text.
    QTest::addColumn<bool>("trailer");
    QTest::addColumn<int>("ruleId");
    QTest::addColumn<int>("tempUnit");
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    // Empty when the dialog is accepted.
    QTest::addColumn<QString>("message");

    const QString name = "m_pRuleNameEdit";
    const QString empty = "CannotBeEmpty";
    const QString range = "ParameterOutOfRange";
    const QString taken = "TheTemperatureRuleNazDeKgNn";
    QTest::newRow("empty name") << false << 1 << 0 << 0 << 0 << name << "" << empty;
    // A name of blanks gets a message of its own, different from that for an empty field.
    QTest::newRow("blanks only") << false << 1 << 0 << 0 << 0 << name << "   " << "IllegalSpace5OHVM57N";
    QTest::newRow("name of another rule") << false << 1 << 0 << 0 << 0 << name << "P2" << taken;
    QTest::newRow("name of the global rule") << false << 1 << 0 << 0 << 0 << name << "G" << taken;
    // A rule must not clash with itself: its own name passes, also with blanks around it, while
    // the names of the other rules, the global one included, are refused.
    QTest::newRow("own name unchanged") << false << 1 << 0 << 0 << 0 << name << "P1" << "";
    QTest::newRow("own name with blanks") << false << 1 << 0 << 0 << 0 << name << " P1 " << "";
    QTest::newRow("new name") << false << 1 << 0 << 0 << 0 << name << "Bearing" << "";
    // The lowest accepted emissivity is 0.01 and 1.00 is still allowed; an empty text is reported
    // as empty, not as out of range.
    QTest::newRow("emissivity 0.00") << false << 1 << 0 << 0 << 0 << "m_pEmissivityComboBox" << "0.00" << range;
    QTest::newRow("emissivity empty") << false << 1 << 0 << 0 << 0 << "m_pEmissivityComboBox" << "" << empty;
    QTest::newRow("emissivity 0.01") << false << 1 << 0 << 0 << 0 << "m_pEmissivityComboBox" << "0.01" << "";
    QTest::newRow("emissivity 1.00") << false << 1 << 0 << 0 << 0 << "m_pEmissivityComboBox" << "1.00" << "";
    // The limits hold in Celsius and include both ends: -148 F is -100 degrees and 1832 F is 1000
    // degrees, while 1832.1 F is about 1000.06 and is refused.
    QTest::newRow("reflected -148 F") << false << 1 << 2 << 0 << 0 << "m_pRefTempEdit" << "-148" << "";
    QTest::newRow("reflected 1832 F") << false << 1 << 2 << 0 << 0 << "m_pRefTempEdit" << "1832" << "";
    QTest::newRow("reflected 1832.1 F") << false << 1 << 2 << 0 << 0 << "m_pRefTempEdit" << "1832.1" << range;
    QTest::newRow("reflected empty") << false << 1 << 0 << 0 << 0 << "m_pRefTempEdit" << "" << empty;
    // The limit lies at 10000 m: 32808.3 ft * 0.3048 = 9999.97 m passes, and 32808.4 ft =
    // 10000.0003 m does not. Rounding the converted value before the check would lose this
    // difference.
    QTest::newRow("distance 32808.3 ft") << false << 1 << 0 << 1 << 0 << "m_pDistanceEdit" << "32808.3" << "";
    QTest::newRow("distance 32808.4 ft") << false << 1 << 0 << 1 << 0 << "m_pDistanceEdit" << "32808.4" << range;
    // The upper limit is the end of the picture's range set in init(). With the alarm off the
    // threshold is not checked, so 151 passes in the third row.
    QTest::newRow("threshold 150") << false << 1 << 0 << 0 << 1 << "m_pThresholdEdit" << "150" << "";
    QTest::newRow("threshold 151") << false << 1 << 0 << 0 << 1 << "m_pThresholdEdit" << "151" << range;
    QTest::newRow("threshold 151, alarm off") << false << 1 << 0 << 0 << 0 << "m_pThresholdEdit" << "151" << "";
    QTest::newRow("humidity 100") << false << 0 << 0 << 0 << 0 << "m_pHumidityEdit" << "100" << "";
    QTest::newRow("humidity 101") << false << 0 << 0 << 0 << 0 << "m_pHumidityEdit" << "101" << range;
    QTest::newRow("ambient 100.1") << false << 0 << 0 << 0 << 0 << "m_pEnviroTempEdit" << "100.1" << range;
    // Humidity is checked for the global rule only; here its field is hidden, and a bad value in
    // it must not stop the user.
    QTest::newRow("humidity not asked per rule") << false << 1 << 0 << 0 << 0 << "m_pHumidityEdit" << "101" << "";
    // For a trailer picture the threshold is held to 1000, not to the 150 of the camera picture.
    QTest::newRow("trailer threshold 1000") << true << 0 << 0 << 0 << 1 << "m_pThresholdEdit" << "1000" << "";
    QTest::newRow("trailer threshold 1001") << true << 0 << 0 << 0 << 1 << "m_pThresholdEdit" << "1001" << range;
}

void TestRuleDialogs::confirmChecks()
{
    QFETCH(bool, trailer);
    QFETCH(int, ruleId);
    QFETCH(int, tempUnit);
    QFETCH(int, lengthUnit);
    QFETCH(int, alarmType);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Has to come before the dialog is made, as the row's text is meant in these units.
    InternationalSetting().setTempUnit(tempUnit);
    InternationalSetting().setLengthUnit(lengthUnit);

    RuleSettingDialog dialog;
    dialog.setRule(trailer ? m_trailer : m_radiometric, ruleId);
    field<QComboBox>(dialog, "m_pAlarmTypeCob")->setCurrentIndex(alarmType);
    QLineEdit* edit = lineEdit(dialog, fieldName);
    QVERIFY(edit);
    // Set last, because loading the rule fills the fields and would overwrite it.
    edit->setText(text);
    // Called directly instead of through exec(), so the result can be read at once and no event
    // loop runs.
    dialog.accept();

    if (message.isEmpty()) {
        // On an unexpected refusal the failure message is the tip the user would have seen, or
        // "refused" if there was none.
        QVERIFY2(dialog.result() == QDialog::Accepted,
            qPrintable(TestResponder::toolTips().isEmpty() ? QString("refused") : TestResponder::toolTips().last().text));
        return;
    }
    // A new dialog already has the result Rejected, so this shows only that accept() did not go
    // through. The single tip below shows that the check refused it, and that checking stops at
    // the first bad field.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(TestResponder::toolTips().size(), 1);
    const TestResponder::ToolTipRecord tip = TestResponder::toolTips().last();
    QCOMPARE(tip.text, dialogText(message.toLatin1().constData()));
    // For emissivity the tip and the focus belong to the combo box, not to the editor inside it.
    // The cast gives both branches the same pointer type.
    QWidget* target = fieldName == QLatin1String("m_pEmissivityComboBox")
        ? static_cast<QWidget*>(field<QComboBox>(dialog, "m_pEmissivityComboBox"))
        : edit;
    QCOMPARE(tip.widget.data(), target);
    // The tip is placed 15 pixels below the field's upper left corner, in screen coordinates.
    QCOMPARE(tip.position, target->mapToGlobal(QPoint(0, 15)));
    // focusWidget() answers for the dialog itself even when its window is not active, so the
    // dialog need not be shown.
    QCOMPARE(dialog.focusWidget(), target);
    // The refused text stays in place for the user to correct.
    QCOMPARE(edit->text(), text);
}

void TestRuleDialogs::dialogNotLoadedCannotBeConfirmed()
{
    RuleSettingDialog dialog;
    // A valid name is filled in, so that an empty one cannot be the reason for the refusal.
    // Without setRule() the material id is still -1, and confirming does nothing, not even show a
    // tip.
    field<QLineEdit>(dialog, "m_pRuleNameEdit")->setText("R9");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(TestResponder::toolTips().isEmpty());
    QCOMPARE(dialog.materialId(), -1);
}

void TestRuleDialogs::valuesComeBackInCelsiusAndMetres()
{
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    InternationalSetting().setLengthUnit(InternationalSetting::Imperial);
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 0);
    // Typed in Fahrenheit and feet, handed back in Celsius and metres: 212 F is 100, 32 F is 0, 10
    // ft is 3.048 m and the threshold of 50 F is 10. Humidity and emissivity have no unit and come
    // back as typed.
    field<QLineEdit>(dialog, "m_pRefTempEdit")->setText("212");
    field<QLineEdit>(dialog, "m_pEnviroTempEdit")->setText("32");
    field<QLineEdit>(dialog, "m_pDistanceEdit")->setText("10");
    field<QLineEdit>(dialog, "m_pHumidityEdit")->setText("55");
    field<QComboBox>(dialog, "m_pEmissivityComboBox")->setEditText("0.7");
    field<QComboBox>(dialog, "m_pAlarmTypeCob")->setCurrentIndex(4);
    field<QLineEdit>(dialog, "m_pThresholdEdit")->setText("50");
    // The values are read straight from the fields, without confirming first, so none of the
    // checks in accept() have run on them.
    const RuleSettingValues values = dialog.ruleSettings();
    // The global rule has no swatches to choose from, and 0 stands for no colour.
    QCOMPARE(values.color, 0u);
    QCOMPARE(values.reflectedTemperature, 100.0f);
    QCOMPARE(values.ambientTemperature, 0.0f);
    QCOMPARE(values.distance, 3.048f);
    QCOMPARE(values.humidity, 55.0f);
    QCOMPARE(values.emissivity, 0.7f);
    QCOMPARE(values.alarmType, 4);
    QCOMPARE(values.alarmThreshold, 10.0f);
    QCOMPARE(values.reserved, 0);
    QVERIFY(values.remark.isEmpty());

    // A swatch chosen on a per-rule dialog; text that does not parse is 0.
    RuleSettingDialog perRule;
    perRule.setRule(m_radiometric, 1);
    QGraphicsScene* scene = field<QGraphicsView>(perRule, "graphicsView")->scene();
    // Loading the rule may have selected its own colour; with nothing selected the colour comes
    // back as 0.
    scene->clearSelection();
    QVERIFY(perRule.ruleSettings().color == 0u);
    // Ascending order lists the lowest item first, which for items of equal height is the order of
    // insertion. That is what lets index 5 stand for ruleColors()[5].
    scene->items(Qt::AscendingOrder)[5]->setSelected(true);
    field<QLineEdit>(perRule, "m_pRefTempEdit")->setText("abc");
    QCOMPARE(perRule.ruleSettings().color, ruleColors()[5]);
    // The 0 for unreadable text is taken in the user's unit and then converted: 0 F comes back as
    // about -17.8 degrees, not as 0.
    QCOMPARE(perRule.ruleSettings().reflectedTemperature, float(convertTemperature(0.0, 2, 0)));
}

void TestRuleDialogs::swatchesWrapInANarrowView()
{
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 1);
    QGraphicsView* view = field<QGraphicsView>(dialog, "graphicsView");
    // Room for exactly ten swatches at a step of 24 pixels: the tenth starts at 8 + 9 * 24 = 224,
    // and the eleventh goes to the next row at (8, 8 + 24).
    view->setFixedWidth(10 * 24);
    dialog.show();
    // The width takes effect only once the layout has run, so this waits for it before positions
    // are read.
    QTRY_COMPARE(view->width(), 240);
    dialog.repaint();
    const QList<QGraphicsItem*> items = view->scene()->items(Qt::AscendingOrder);
    QCOMPARE(items.size(), 12);
    QCOMPARE(items[0]->pos(), QPointF(8, 8));
    QCOMPARE(items[9]->pos(), QPointF(224, 8));
    QCOMPARE(items[10]->pos(), QPointF(8, 32));
    QCOMPARE(static_cast<ColorItem*>(items[11])->color(), QRgb(0xFF7B25A6));
}

// The outline stands around the selected swatch, with a gap, also on a
// swatch of nearly its own blue; the others show none.
void TestRuleDialogs::selectedSwatchShowsItsOutline()
{
    RuleSettingDialog dialog;
    dialog.setRule(m_radiometric, 1);
    QGraphicsView* view = field<QGraphicsView>(dialog, "graphicsView");
    const QList<QGraphicsItem*> items = view->scene()->items(Qt::AscendingOrder);
    // The rule's own colour may be selected after loading; it is cleared so that swatch 8 is the
    // only one with an outline.
    view->scene()->clearSelection();
    items[8]->setSelected(true);
    dialog.show();
    dialog.repaint();
    // Only the viewport is grabbed, so image coordinates match those from mapFromScene(). This
    // takes one image pixel for each logical pixel.
    const QImage shown = view->viewport()->grab().toImage();
    const QColor outline(0x07, 0x8D, 0xF5);
    // The first swatch starts at (8, 8) and an outline reaches two pixels beyond it, so (2, 2) is
    // plain background whichever swatch is selected.
    const QColor background = shown.pixelColor(2, 2);
    // The selected swatch and its neighbours on both sides, so that an outline on the wrong swatch
    // is noticed too.
    for (int i : { 7, 8, 9 }) {
        const QPoint corner = view->mapFromScene(items[i]->pos());
        const QPoint middle = corner + QPoint(ColorItem::Side / 2, ColorItem::Side / 2);
        // A swatch covers corner to corner + Side - 1. The gap is therefore at -1 and at + Side,
        // and the outline at -2 and at + Side + 1.
        const QColor expected = i == 8 ? outline : background;
        // Left, right, above and below the swatch, beyond a one-pixel gap.
        const QPoint around[] = { { corner.x() - 2, middle.y() }, { corner.x() + ColorItem::Side + 1, middle.y() },
            { middle.x(), corner.y() - 2 }, { middle.x(), corner.y() + ColorItem::Side + 1 } };
        for (const QPoint& point : around)
            QCOMPARE(shown.pixelColor(point), expected);
        // The gap keeps the outline apart from the swatch, which matters most where the two
        // colours are close.
        QCOMPARE(shown.pixelColor(corner.x() - 1, middle.y()), background);
        QCOMPARE(shown.pixelColor(middle), QColor::fromRgb(ruleColors()[i]));
    }
    Test::snapshot(&dialog, QStringLiteral("rule-dialog-swatch"));
}

void TestRuleDialogs::colourDialogLists_data()
{
    QTest::addColumn<QColor>("given");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("answered");
    // A colour not in the list leaves the selection alone, so the answer is the white of row 0,
    // where the test starts, and not the colour given.
    QTest::newRow("unknown colour") << QColor(10, 20, 30) << "#FFFFFF" << QColor(255, 255, 255);
    QTest::newRow("yellow") << QColor(255, 239, 0) << "#FFEF00" << QColor(255, 239, 0);
    QTest::newRow("white") << QColor(Qt::white) << "#FFFFFF" << QColor(Qt::white);
    QTest::newRow("last") << QColor(0x7B, 0x25, 0xA6) << "#7B25A6" << QColor(0x7B, 0x25, 0xA6);
}

void TestRuleDialogs::colourDialogLists()
{
    QFETCH(QColor, given);
    QFETCH(QString, shown);
    QFETCH(QColor, answered);
    SelecColorDialog dialog;
    auto* rule = dialog.findChild<Velkit::CComboBox*>("m_pColorCombox");
    auto* alarm = dialog.findChild<Velkit::CComboBox*>("m_pAlarmColorCombox");
    // Start from another row, so that "no match" is seen to keep it.
    rule->setCurrentIndex(0);
    // Row 3 is #FF0000, different from the rule list's starting row, so each list is seen to keep
    // its own row.
    alarm->setCurrentIndex(3);
    dialog.setRuleColor(given);
    dialog.setAlarmColor(given);
    QCOMPARE(rule->currentText(), shown);
    QCOMPARE(dialog.ruleColor(), answered);
    // White is shown for two reasons: it was given, or an unknown colour left row 0 in place. Only
    // in the second case does the alarm list stay on its red row.
    if (shown == QLatin1String("#FFFFFF") && given != QColor(Qt::white))
        QCOMPARE(alarm->currentText(), QStringLiteral("#FF0000"));
    else
        QCOMPARE(dialog.alarmColor(), answered);
    // The middle of the icon is sampled, away from any edge; it has to have the colour that the
    // row's text names.
    const QImage icon = rule->itemIcon(rule->currentIndex()).pixmap(200, 50).toImage();
    QCOMPARE(icon.pixelColor(100, 25), QColor(shown));
    QCOMPARE(rule->count(), 12);
    QCOMPARE(dialog.size(), QSize(370, 200));
}

void TestRuleDialogs::colourSettersEmitNothing()
{
    SelecColorDialog dialog;
    auto* rule = dialog.findChild<Velkit::CComboBox*>("m_pColorCombox");
    // The spy is connected before the colour is set. QOverload picks the int version, as the
    // signal has a second overload in Qt 5.
    QSignalSpy changed(rule, QOverload<int>::of(&QComboBox::currentIndexChanged));
    dialog.setRuleColor(QColor(0xD4, 0, 0));
    // The row did change, so the missing signal means it was held back, not that there was nothing
    // to report.
    QCOMPARE(rule->currentIndex(), 2);
    QCOMPARE(changed.count(), 0);

    // Confirm accepts through the dialog's own slot.
    dialog.onConfirm();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

OSTREL_TEST_MAIN_INITIALIZED(TestRuleDialogs)
#include "tst_ruledialogs.moc"
