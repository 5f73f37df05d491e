// The measurement-parameter dock over opened pictures of the real manager:
// what an edit writes (and what it must not write: equal values, clamped
// values on mere focus changes), the whole-picture rule's parameters
// mirrored into the picture's, the rows each picture kind and rule shows,
// alarm rows and threshold ranges, and re-labelling in other units.
#include "CBaseComboBox.h"
#include "Common.h"
#include "DockFixture.h"
#include "ParamSettingDock.h"
#include "Snapshot.h"
#include "TestMain.h"
#include "TestResponder.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

// Compares the names byte for byte, case included, and the first match wins. The id it returns is
// what the tests hand to show() and getRule().
int ruleIdNamed(const MaterialTaked& picture, const QByteArray& name)
{
    for (Rule* rule : picture.getRules()) {
        if (rule->getRuleParam().name == name)
            return rule->getId();
    }
    // The callers use the id unchecked, so a name that the sample picture lacks comes to light
    // only where the id is used.
    return -1;
}

// Edits the way a user does, through key events instead of setValue(), so that the field's own
// validation and its end-of-editing signals run. Selecting first makes the keys replace the old
// text; without it "7.5" would be mixed into the number already there. In a spin box selectAll()
// leaves the suffix out.
void typeInto(QWidget* field, const QString& text)
{
    if (auto* box = qobject_cast<QDoubleSpinBox*>(field))
        box->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    QTest::keyClicks(field, text);
    // Return ends the edit at once and the field keeps the focus, so no second widget is needed to
    // commit the value.
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so a test gets a
// newly opened picture, a new dock and a spy that starts at zero. Tests usually prepare the
// picture's rule first, then call show(), then type into the dock's widgets and compare the
// picture with what was typed.
class TestParamSettingDock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emissivityEdits_data();
    void emissivityEdits();
    void distanceOfTheWholePictureRuleIsThePictures_data();
    void distanceOfTheWholePictureRuleIsThePictures();
    void pictureWideFieldsWorkForAnyRule();
    void pointRulesCannotChooseDifferenceAlarms();
    void alarmTypeShowsOrHidesTheThreshold();
    void fahrenheitRelabelsAndConverts();
    void storedThresholdOutsideTheRangeSurvivesFocusChanges();
    void pictureKindsShowTheirRows();
    void missingRuleShowsTheWholePicture();
    void refusedEditsAreLogged();
    void outOfRangeValuesAreRefused_data();
    void outOfRangeValuesAreRefused();

private:
    // Finds a widget of the dock by object name and type together. Either one being wrong gives
    // null, so a widget renamed or replaced in the dock has to be followed in the names used here.
    template <typename T> T* field(const char* name) { return m_dock->findChild<T*>(QLatin1String(name)); }
    // Looks the picture up in the manager by m_index on each call. The test does not own the
    // result, and it must not be used once the picture has been removed from the manager.
    OfflinePicMaterialTaked* camera() const
    {
        return MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    }
    void show(int ruleId);

    std::unique_ptr<ParamSettingDock> m_dock;
    // Declared after m_dock so that it is destroyed before the dock whose signal it records.
    std::unique_ptr<QSignalSpy> m_changes;
    int m_index = -1;
};

void TestParamSettingDock::init()
{
    // The units are set for each test because some tests switch to feet or Fahrenheit. This comes
    // before the dock is built, so the dock starts in Celsius and metric.
    setUnits(InternationalSetting::Celsius, InternationalSetting::Metric);
    m_index = openDockPicture(QStringLiteral("scene_radiometric.jpg"));
    QVERIFY(m_index > 0);
    m_dock = std::make_unique<ParamSettingDock>();
    m_dock->resize(360, 520);
    m_dock->show();
    // isVisible() is true only when the parents are visible too, so the row checks need the dock
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dock.get()));
    // The spy counts from here on, which includes the calls of show() in the tests. A test that
    // expects 0 therefore also proves that loading a rule into the dock does not count as an edit.
    m_changes = std::make_unique<QSignalSpy>(m_dock.get(), &ParamSettingDock::signalChangeTAParam);
}

void TestParamSettingDock::cleanup()
{
    // Taken down in the reverse order of init(): first the spy, then the dock it watches, and the
    // pictures last, so that no dock is left holding the index of a closed picture.
    m_changes.reset();
    m_dock.reset();
    closeDockPictures();
}

void TestParamSettingDock::show(int ruleId)
{
    m_dock->onUpdateWidget(m_index, ruleId);
}

// Covers both ways to set an emissivity, typing and choosing a preset, each with a value near the
// stored one and one clearly different. Only the clearly different values may be written.
void TestParamSettingDock::emissivityEdits_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("typed"); // empty: choose the preset row instead
    // -1 means that the text is typed; from 0 up it is the row to choose, and the text is ignored.
    QTest::addColumn<int>("presetRow");
    QTest::addColumn<float>("expected");
    QTest::addColumn<bool>("written");

    QTest::newRow("typed the stored value") << 0.95f << "0.95" << -1 << 0.95f << false;
    // The field shows 0.9504 as 0.95. Typing 0.95 differs from the stored value by only 0.0004, so
    // the more exact stored number has to stay.
    QTest::newRow("typed within 0.001") << 0.9504f << "0.95" << -1 << 0.9504f << false;
    QTest::newRow("typed a new value") << 0.95f << "0.5" << -1 << 0.5f << true;
    QTest::newRow("preset within 0.001") << 0.9805f << "" << 0 << 0.9805f << false;
    QTest::newRow("preset") << 0.95f << "" << 6 << 0.85f << true;
}

void TestParamSettingDock::emissivityEdits()
{
    QFETCH(float, stored);
    QFETCH(QString, typed);
    QFETCH(int, presetRow);
    QFETCH(float, expected);
    QFETCH(bool, written);
    OfflinePicMaterialTaked* picture = camera();
    const int id = ruleIdNamed(*picture, "R1");
    Rule* rule = picture->getRule(id);
    RuleParam param = rule->getRuleParam();
    param.fRuleEmissivity = stored;
    rule->setRuleParam(param);
    // Cleared after the preparation, so that a set flag at the end can only come from what
    // follows.
    picture->setModified(false);
    show(id);

    auto* box = field<Velkit::CBaseComboBox>("EmissivityComboBox");
    // Two decimals in the default locale: a stored 0.9504 appears as 0.95, or with a comma where
    // the locale uses one.
    QCOMPARE(box->currentText(), QLocale().toString(double(stored), 'f', 2));
    if (presetRow >= 0)
        box->setCurrentIndex(presetRow);
    else
        typeInto(box->lineEdit(), typed);
    // QCOMPARE allows floats a relative difference of about 0.00001, which is fine enough to tell
    // 0.9504 from 0.95.
    QCOMPARE(rule->getRuleParam().fRuleEmissivity, expected);
    QCOMPARE(picture->isModified(), written);
    QCOMPARE(m_changes->count(), written ? 1 : 0);
}

// An empty rule name stands for the whole-picture rule, id 0. In feet the typed 10 has to be
// stored as 10 x 0.3048 = 3.048 metres.
void TestParamSettingDock::distanceOfTheWholePictureRuleIsThePictures_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("metres");
    QTest::newRow("whole picture") << QByteArray() << int(InternationalSetting::Metric) << "7.5" << 7.5;
    QTest::newRow("whole picture in feet") << QByteArray() << int(InternationalSetting::Imperial) << "10" << 3.048;
    QTest::newRow("rectangle") << QByteArray("R1") << int(InternationalSetting::Metric) << "7.5" << 7.5;
}

void TestParamSettingDock::distanceOfTheWholePictureRuleIsThePictures()
{
    QFETCH(QByteArray, rule);
    QFETCH(int, lengthUnit);
    QFETCH(QString, typed);
    QFETCH(double, metres);
    setUnits(InternationalSetting::Celsius, lengthUnit);
    // The dock was built in metric by init(), so it learns of the new unit through this slot,
    // after the setting itself has changed. In the metric rows the old and the new unit are equal.
    m_dock->onUpdateDistUnit(InternationalSetting::Metric, InternationalSetting::MetricSystemEnum(lengthUnit));
    OfflinePicMaterialTaked* picture = camera();
    const int id = rule.isEmpty() ? 0 : ruleIdNamed(*picture, rule);
    const float pictureDistance = picture->getThermalParam().distance;
    show(id);
    auto* box = field<QDoubleSpinBox>("DistanceDoubleSpinBox");
    QCOMPARE(box->suffix(), QLatin1Char(' ') + lengthUnitName(lengthUnit));
    typeInto(box, typed);
    QCOMPARE(m_changes->count(), 1);
    // The distance is kept as a float and may have been converted from feet, so the comparison
    // allows a ten-thousandth of a metre.
    QVERIFY(std::fabs(picture->getRule(id)->getRuleParam().distance - metres) < 1e-4);
    QVERIFY(picture->isModified());
    // Only rule 0 passes its distance on to the picture. Editing R1 must leave the picture's
    // distance as it was before the edit.
    if (id == 0)
        QVERIFY(std::fabs(picture->getThermalParam().distance - metres) < 1e-4);
    else
        QCOMPARE(picture->getThermalParam().distance, pictureDistance);
}

// Ambient temperature and humidity are kept in the picture's thermal parameters and not in a rule,
// so they must be editable while a rule such as Ep1 is shown. Each of the two edits gives one
// signal.
void TestParamSettingDock::pictureWideFieldsWorkForAnyRule()
{
    OfflinePicMaterialTaked* picture = camera();
    show(ruleIdNamed(*picture, "Ep1"));
    typeInto(field<QDoubleSpinBox>("EnvTempDoubleSpinBox"), QStringLiteral("30"));
    typeInto(field<QDoubleSpinBox>("EnvHumiDoubleSpinBox"), QStringLiteral("60"));
    QCOMPARE(picture->getThermalParam().ambientTemp, 30.0f);
    QCOMPARE(picture->getThermalParam().humidity, 60.0f);
    QCOMPARE(m_changes->count(), 2);
    // The same values again are no change.
    typeInto(field<QDoubleSpinBox>("EnvTempDoubleSpinBox"), QStringLiteral("30"));
    QCOMPARE(m_changes->count(), 2);
}

// Rows 7 and 8 are disabled for the point rule P1, while row 6 stays available. Going on to R1 in
// the same dock checks that the rows are enabled again and do not keep the state of the previous
// rule.
void TestParamSettingDock::pointRulesCannotChooseDifferenceAlarms()
{
    OfflinePicMaterialTaked* picture = camera();
    auto* alarms = field<Velkit::CBaseComboBox>("AlarmTypeComboBox");
    QCOMPARE(alarms->count(), 9);
    show(ruleIdNamed(*picture, "P1"));
    QVERIFY(!alarms->isItemEnabled(7));
    QVERIFY(!alarms->isItemEnabled(8));
    QVERIFY(alarms->isItemEnabled(6));
    show(ruleIdNamed(*picture, "R1"));
    QVERIFY(alarms->isItemEnabled(7));
    QVERIFY(alarms->isItemEnabled(8));
}

void TestParamSettingDock::alarmTypeShowsOrHidesTheThreshold()
{
    OfflinePicMaterialTaked* picture = camera();
    const int id = ruleIdNamed(*picture, "R1");
    show(id);
    auto* alarms = field<Velkit::CBaseComboBox>("AlarmTypeComboBox");
    auto* threshold = field<QDoubleSpinBox>("AlarmThredDoubleSpinBox");
    QCOMPARE(alarms->currentIndex(), 0);
    QVERIFY(!threshold->isVisible());
    QVERIFY(!field<QLabel>("AlarmThresholdLabel")->isVisible());

    alarms->setCurrentIndex(1);
    // The row number is stored as the alarm type, so the order of the list is part of the data:
    // row 1 gives alarm type 1.
    QCOMPARE(picture->getRule(id)->getRuleParam().alarmType, 1);
    QCOMPARE(m_changes->count(), 1);
    QVERIFY(threshold->isVisible());
    // The work area's answer to the change shows the picture's range.
    show(id);
    const auto range = temperatureRangePreset(picture->getThermalParam().rangeMode);
    QCOMPARE(threshold->minimum(), range.first);
    QCOMPARE(threshold->maximum(), range.second);
    // Only the end is compared, because the text before the range can be translated. The limits
    // are written with one decimal.
    QVERIFY2(threshold->toolTip().endsWith(QStringLiteral("-20.0~550.0")), qPrintable(threshold->toolTip()));
    QCOMPARE(alarms->currentIndex(), 1);

    // Row 0 has to hide the threshold again at once, without another call of show().
    alarms->setCurrentIndex(0);
    QCOMPARE(picture->getRule(id)->getRuleParam().alarmType, 0);
    QVERIFY(!threshold->isVisible());
}

void TestParamSettingDock::fahrenheitRelabelsAndConverts()
{
    OfflinePicMaterialTaked* picture = camera();
    ThermalParam thermal = picture->getThermalParam();
    // A round value that converts exactly: 25 x 1.8 + 32 = 77, which is compared below.
    thermal.ambientTemp = 25.0f;
    picture->setThermalParam(thermal);
    const int id = ruleIdNamed(*picture, "R1");
    show(id);
    // The unit changes after the rule is shown, so the dock has to convert limits and values it
    // already displays. The setting is changed first and the dock is told afterwards.
    setUnits(InternationalSetting::Fahrenheit, InternationalSetting::Metric);
    m_dock->onUpdateTempUnit(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    const QString suffix = QLatin1Char(' ') + temperatureUnitName(InternationalSetting::Fahrenheit);
    auto* reflect = field<QDoubleSpinBox>("ReflectTempDoubleSpinBox");
    auto* ambient = field<QDoubleSpinBox>("EnvTempDoubleSpinBox");
    for (auto* box : { reflect, ambient, field<QDoubleSpinBox>("AlarmThredDoubleSpinBox") })
        QCOMPARE(box->suffix(), suffix);
    // The Celsius limits converted: -100 gives -148 and 1000 gives 1832. The ambient box below
    // ends at 212, which is 100 degrees Celsius.
    QVERIFY2(reflect->toolTip().endsWith(QStringLiteral(": -148.0~1832.0")), qPrintable(reflect->toolTip()));
    QVERIFY2(ambient->toolTip().endsWith(QStringLiteral(": -148.0~212.0")), qPrintable(ambient->toolTip()));
    QCOMPARE(ambient->value(), 77.0);
    // The stored value is rounded to one decimal here, because the box shows no more than that.
    QCOMPARE(reflect->value(),
        std::round(convertTemperature(picture->getRule(id)->getRuleParam().reflectedTemp, 0, 2) * 10) / 10);
    QCOMPARE(m_dock->ruleId(), id);
    snapshot(m_dock.get(), QStringLiteral("parameter-dock-fahrenheit"));
    // Typed Fahrenheit is stored as Celsius.
    typeInto(ambient, QStringLiteral("86"));
    // (86 - 32) / 1.8 = 30, with a little room for the float.
    QVERIFY(std::fabs(picture->getThermalParam().ambientTemp - 30.0f) < 1e-4);
}

void TestParamSettingDock::storedThresholdOutsideTheRangeSurvivesFocusChanges()
{
    OfflinePicMaterialTaked* picture = camera();
    ThermalParam thermal = picture->getThermalParam();
    thermal.rangeMode = 1; // -20..150
    // With 0 here the limits follow rangeMode and not the picture's own low and high values.
    thermal.customRange = 0;
    picture->setThermalParam(thermal);
    const int id = ruleIdNamed(*picture, "R1");
    Rule* rule = picture->getRule(id);
    RuleParam param = rule->getRuleParam();
    param.alarmType = AlarmMaxAbove;
    param.alarmThreshold = 1500.0f;
    rule->setRuleParam(param);
    picture->setModified(false);
    show(id);

    auto* threshold = field<QDoubleSpinBox>("AlarmThredDoubleSpinBox");
    QCOMPARE(threshold->value(), 150.0); // clamped for showing
    m_dock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dock.get()));
    // Gaining and losing the focus ends an edit in which nothing was typed. The box holds the
    // clamped 150 at that moment, and storing it would silently replace the 1500 in the rule.
    threshold->setFocus();
    QTRY_VERIFY(threshold->hasFocus());
    field<QDoubleSpinBox>("DistanceDoubleSpinBox")->setFocus();
    QTRY_VERIFY(!threshold->hasFocus());
    // Sent once more by hand, so that the dock's handler is certain to meet the clamped value
    // whatever the focus change set off.
    emit threshold->editingFinished();
    QCOMPARE(rule->getRuleParam().alarmThreshold, 1500.0f);
    QVERIFY(!picture->isModified());
    QCOMPARE(m_changes->count(), 0);
    // A real edit still goes through.
    typeInto(threshold, QStringLiteral("120"));
    QCOMPARE(rule->getRuleParam().alarmThreshold, 120.0f);
    QCOMPARE(m_changes->count(), 1);
}

void TestParamSettingDock::pictureKindsShowTheirRows()
{
    const QStringList cameraOnly { "PublicParamLabel", "EnvTempDoubleSpinBox", "EnvHumiDoubleSpinBox",
        "EmissivityComboBox", "DistanceDoubleSpinBox", "ReflectTempDoubleSpinBox", "label_6", "label_10" };
    const QStringList alarmRows { "PrivateParamLabel", "AlarmTypeLabel", "AlarmTypeComboBox", "label_11", "label_12" };
    // Takes the object name whatever the widget's type, since the two lists mix labels, spin boxes
    // and combo boxes.
    auto visible = [&](const QString& name) { return m_dock->findChild<QWidget*>(name)->isVisible(); };

    show(0);
    for (const QString& name : cameraOnly + alarmRows)
        QVERIFY2(visible(name), qPrintable(name));

    const int trailer = openDockPicture(QStringLiteral("scene_trailer.jpg"));
    HotPicMaterialTaked* hot = MaterialTakedManager::find()->getHotPicMaterialTaked(trailer);
    QVERIFY(hot);
    RuleResult none;
    // Uses the whole-picture rule if the trailer picture has one and adds it otherwise. The alarm
    // type set next is what makes the threshold row appear.
    Rule* whole = hot->getRule(0) ? hot->getRule(0) : putRule(*hot, 0, WholePictureRule, "G", none);
    RuleParam param = whole->getRuleParam();
    param.alarmType = AlarmMinBelow;
    param.alarmThreshold = 10.0f;
    whole->setRuleParam(param);
    m_dock->onUpdateWidget(trailer, 0);
    QCOMPARE(m_dock->materiaType(), int(MaterialTakedManager::TrailerTaked));
    for (const QString& name : cameraOnly)
        QVERIFY2(!visible(name), qPrintable(name));
    for (const QString& name : alarmRows)
        QVERIFY2(visible(name), qPrintable(name));
    auto* threshold = field<QDoubleSpinBox>("AlarmThredDoubleSpinBox");
    QVERIFY(threshold->isVisible());
    // The limits here are the fixed -100 to 1000, not those of a range mode as for the camera
    // picture.
    QCOMPARE(threshold->minimum(), -100.0);
    QCOMPARE(threshold->maximum(), 1000.0);
    QCOMPARE(threshold->value(), 10.0);
    // A trailer picture's rule edit leaves its modified flag alone.
    hot->setModified(false);
    typeInto(threshold, QStringLiteral("12"));
    QCOMPARE(hot->getRule(0)->getRuleParam().alarmThreshold, 12.0f);
    QVERIFY(!hot->isModified());
    QCOMPARE(m_changes->count(), 1);

    const int plain = openDockPicture(QStringLiteral("plain/plain.jpg"));
    QCOMPARE(MaterialTakedManager::find()->getMaterialTakedType(plain), int(MaterialTakedManager::PlainTaked));
    m_dock->onUpdateWidget(plain, 0);
    auto* title = field<QLabel>("PublicParamLabel");
    QVERIFY(title->isVisible());
    QCOMPARE(title->text(), ParamSettingDock::tr("ConfigurableParameteVsbZzojO"));
    // Goes through the dock's labels, spin boxes and combo boxes by type instead of by name, so a
    // row added to the dock later is covered as well.
    for (QWidget* w : m_dock->findChildren<QWidget*>()) {
        if (w != title && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)))
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
}

// An unknown rule id falls back to rule 0 and keeps the picture, whereas an unknown picture index
// resets the dock's index to -1.
void TestParamSettingDock::missingRuleShowsTheWholePicture()
{
    OfflinePicMaterialTaked* picture = camera();
    show(999);
    QCOMPARE(m_dock->ruleId(), 0);
    QCOMPARE(m_dock->materiaIndex(), m_index);
    const QString name = QString::fromUtf8(picture->getRule(0)->getRuleParam().name);
    QCOMPARE(field<QLabel>("PrivateParamLabel")->text(), ParamSettingDock::tr("DJAqHjsYlfElxPfHq") + "-" + name);
    // A picture that is not open.
    m_dock->onUpdateWidget(m_index + 50, 0);
    QCOMPARE(m_dock->materiaIndex(), -1);
    QCOMPARE(m_dock->materiaType(), 1);
}

// Takes away what the dock refers to, step by step, while it still shows the old fields.
// ignoreMessage() makes the test fail if the announced message does not come, so each of these
// lines is a check in itself.
void TestParamSettingDock::refusedEditsAreLogged()
{
    OfflinePicMaterialTaked* picture = camera();
    const int id = ruleIdNamed(*picture, "R1");
    show(id);
    auto* distance = field<QDoubleSpinBox>("DistanceDoubleSpinBox");
    picture->removeRule(id);
    QTest::ignoreMessage(QtDebugMsg, "m_iRuleId is UnExit!");
    typeInto(distance, QStringLiteral("9"));
    MaterialTakedManager::find()->removeMaterialTaked(m_index);
    // The rule is still missing too, but now the message about the picture is expected, so the
    // picture is looked up before the rule.
    QTest::ignoreMessage(QtDebugMsg, "m_iMateriaIndex is UnExit!");
    typeInto(distance, QStringLiteral("8"));
    const int plain = openDockPicture(QStringLiteral("plain/plain.jpg"));
    m_dock->onUpdateWidget(plain, 0);
    QTest::ignoreMessage(QtDebugMsg, "m_iMateriaType is NOT SUPPORT!");
    // Called directly, because the fields are hidden for a plain picture and nothing can be typed
    // into them.
    m_dock->setAlarmType(QStringLiteral("x"));
    QCOMPARE(m_changes->count(), 0);
}

// Each row types a number outside its field's limits and ends the edit with Return or by moving
// the focus away. Both ways must lead to the same refusal.
void TestParamSettingDock::outOfRangeValuesAreRefused_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave"); // leave the field instead of pressing Enter
    QTest::newRow("emissivity above 1") << "EmissivityComboBox" << "1.5" << false;
    QTest::newRow("emissivity 0, left") << "EmissivityComboBox" << "0" << true;
    QTest::newRow("distance") << "DistanceDoubleSpinBox" << "20000" << false;
    QTest::newRow("reflected temperature") << "ReflectTempDoubleSpinBox" << "2000" << false;
    QTest::newRow("ambient temperature, left") << "EnvTempDoubleSpinBox" << "150" << true;
    QTest::newRow("humidity") << "EnvHumiDoubleSpinBox" << "150" << false;
    QTest::newRow("alarm threshold below") << "AlarmThredDoubleSpinBox" << "-500" << false;
}

void TestParamSettingDock::outOfRangeValuesAreRefused()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    OfflinePicMaterialTaked* picture = camera();
    const int id = ruleIdNamed(*picture, "R1");
    Rule* rule = picture->getRule(id);
    RuleParam param = rule->getRuleParam();
    // An alarm type has to be set for the threshold field to be visible; its row in the table
    // could not be typed into otherwise. param also serves as the record of the values that must
    // survive.
    param.alarmType = AlarmMaxAbove;
    param.alarmThreshold = 40.0f;
    rule->setRuleParam(param);
    const ThermalParam thermal = picture->getThermalParam();
    picture->setModified(false);
    show(id);
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });

    QWidget* target = m_dock->findChild<QWidget*>(fieldName);
    QVERIFY(target && target->isVisible());
    auto* combo = qobject_cast<QComboBox*>(target);
    // A combo box is typed into through its line edit, while a spin box takes the keys itself and
    // its inner line edit is only read. The text kept in inForce includes the unit.
    QLineEdit* edit = combo ? combo->lineEdit() : target->findChild<QLineEdit*>();
    QVERIFY(edit);
    QWidget* typedInto = combo ? static_cast<QWidget*>(edit) : target;
    const QString inForce = edit->text();
    m_dock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dock.get()));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    edit->selectAll();
    // A plain QDoubleSpinBox drops keys that can only lead beyond its limit: with a maximum of
    // 100, typing 150 would stop at 15. Here the whole number has to stay, so that the refusal
    // concerns what the user really typed.
    QTest::keyClicks(typedInto, typed);
    // The number stays typed in full, units aside.
    QCOMPARE(edit->text().remove(QRegularExpression(QStringLiteral("[^-0-9.]"))), typed);
    if (leave) {
        // The focus has to go to a field other than the one under test. The rows that leave use
        // the distance box; the humidity box serves a row that leaves the distance itself.
        m_dock->findChild<QWidget*>(fieldName == QLatin1String("DistanceDoubleSpinBox") ? "EnvHumiDoubleSpinBox"
                                                                                          : "DistanceDoubleSpinBox")
            ->setFocus();
        QTRY_VERIFY(!target->hasFocus());
    } else {
        QTest::keyClick(typedInto, Qt::Key_Return);
    }

    // The rule dialog's words, at the field; the field shows what is in force.
    const QList<TestResponder::ToolTipRecord> tips = TestResponder::toolTips();
    TestResponder::uninstall();
    // Exactly one tip: ending an edit must not report the same refusal twice.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().text, QCoreApplication::translate("Zentho::RuleSettingDialog", "ParameterOutOfRange"));
    QCOMPARE(tips.first().widget.data(), target);
    QCOMPARE(edit->text(), inForce);
    QCOMPARE(m_changes->count(), 0);
    QVERIFY(!picture->isModified());
    const RuleParam after = rule->getRuleParam();
    QCOMPARE(after.fRuleEmissivity, param.fRuleEmissivity);
    QCOMPARE(after.distance, param.distance);
    QCOMPARE(after.reflectedTemp, param.reflectedTemp);
    QCOMPARE(after.alarmThreshold, param.alarmThreshold);
    QCOMPARE(picture->getThermalParam().ambientTemp, thermal.ambientTemp);
    QCOMPARE(picture->getThermalParam().humidity, thermal.humidity);

    // A value within the range is still taken.
    if (combo) {
        // Shows that a refusal does not block the field. The count goes from 0 to 1, so the
        // refused edit sent nothing.
        typeInto(edit, QStringLiteral("0.5"));
        QCOMPARE(rule->getRuleParam().fRuleEmissivity, 0.5f);
        QCOMPARE(m_changes->count(), 1);
    }
}

OSTREL_TEST_MAIN_INITIALIZED(TestParamSettingDock)
#include "tst_paramsettingdock.moc"
