// The analysis tool bar in the main window's analysis page, over opened
// pictures: the rule limit of the drawing tools, what each picture kind
// enables in the bar and the title-bar menus, the show-temperature combo
// and submenu, and the palette with its remembered thresholds, the preview
// and what a shown picture sets.
#include "ComboBoxWithCheckBox.h"
#include "Common.h"
#include "EditorMainFrame.h"
#include "InternationalSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "OpenedPictures.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "Snapshot.h"
#include "TestResponder.h"
#include "ToolBar.h"

#include "AppearanceSetting.h"
#include "CBaseComboBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStyleHints>
#include <QToolButton>

#include <memory>

using namespace Zentho;
using Zentho::Test::openPicture;
using Velkit::TestResponder;

namespace
{

// Builds the full path of a test picture: "analysis" and "scene_trailer" give
// "/analysis/scene_trailer.jpg" below the pictures folder.
QString picture(const char* folder, const char* name)
{
    return QStringLiteral(OSTREL_TOOLBAR_PICTURES "/") + QLatin1String(folder) + QStringLiteral("/")
        + QLatin1String(name) + QStringLiteral(".jpg");
}

// The manager hands out trailer pictures and camera pictures through different getters, so the
// type is asked first. The common base is enough for working with rules and results.
MaterialTaked* opened(int index)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager->getMaterialTakedType(index) == MaterialTakedManager::TrailerTaked)
        return manager->getHotPicMaterialTaked(index);
    return manager->getOfflinePicMaterialTaked(index);
}

// Point rules until the picture holds `count` rules, rule 0 included.
void fillRules(MaterialTaked* picture, int count)
{
    // Counts what is already there, so a second call with one more adds a single rule. The picture
    // takes ownership of each rule through the unique_ptr.
    while (picture->getRuleCount() < count) {
        RuleParam param;
        param.name = "X" + QByteArray::number(picture->getNewRuleId());
        param.pointCount = 1;
        picture->addRule(std::make_unique<Rule>(picture->getNewRuleId(), PointRule, param));
    }
}

// Gives a camera picture a highlight palette with its two limits in Celsius. The mode is the
// program's palette number and is converted to the camera's code. The bar is not told, so
// onUpdateToolBar() has to follow.
void setHighlight(int index, int mode, float upper, float lower)
{
    OfflinePicMaterialTaked* camera = MaterialTakedManager::find()->getOfflinePicMaterialTaked(index);
    // The parameters are changed in a local variable and take effect through setImageParam()
    // below.
    OfflineImageParam param = camera->getImageParam();
    param.highlightOn = 1;
    param.colorCode = uint8_t(customPaletteFromPaletteIndex(mode));
    // threshold1 is the upper limit and threshold2 the lower one; swapping them would turn the
    // interval round.
    param.threshold1 = upper;
    param.threshold2 = lower;
    camera->setImageParam(param);
}

// The palette carried by the report at the given position, counted from 0. The position must exist
// in the spy.
PseudoColorMode paletteArgument(const QSignalSpy& spy, int at)
{
    return spy.at(at).at(0).value<PseudoColorMode>();
}

} // namespace

// One main window serves the whole run, while init() opens the pictures anew and empties the bar
// before each test. Most tests change a picture first, then call onUpdateToolBar() to load it, and
// read the widgets or the recorded signals after that.
class TestToolBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formAndEmptyState();
    void ruleLimit();
    void manyRulesOnLoadSwitchToSelect_data();
    void manyRulesOnLoadSwitchToSelect();
    void pictureStates();
    void loadingEmitsNothing();
    void ellipseMenuAndMeasurementEntries();
    void showTemperatureComboAndSubmenu();
    void intervalThresholdsAreRemembered();
    void fahrenheitThresholds();
    void lowerAboveUpperRaisesUpper();
    void thresholdOutsideTheRangeIsRefused_data();
    void thresholdOutsideTheRangeIsRefused();
    void lowRowShowsOnlyTheLowerEdit();
    void hoverPreviewsAndLeaveRestores();
    void cameraPaletteCodeSelectsItsRow();
    void defaultsFromTheWholePicture();

private:
    ToolBar* bar() const { return m_frame->analysisAssembler()->toolBar(); }
    TabWindow* page() const { return m_frame->tabWindow(QStringLiteral("FILE_ANALYSIS")); }
    // Finds a widget of the bar by its object name and type. The result is null when either does
    // not match.
    template <typename T> T* child(const char* name) const { return bar()->findChild<T*>(QLatin1String(name)); }
    Velkit::CBaseComboBox* paletteCombo() const { return child<Velkit::CBaseComboBox>("m_pPseudoColorCob"); }
    QDoubleSpinBox* lowerEdit() const { return child<QDoubleSpinBox>("m_pMinTempEdit"); }
    QDoubleSpinBox* upperEdit() const { return child<QDoubleSpinBox>("m_pMaxTempEdit"); }
    // Goes by the palette number stored in the row, since rows are in another order: row 0 holds
    // 19 and row 19 holds 14. Choosing the row that is already current sends nothing, so tests
    // move away first when they need a report.
    void choosePalette(int mode) const { paletteCombo()->setCurrentIndex(paletteCombo()->findData(mode)); }
    QAction* checkedPaletteAction() const;

    std::unique_ptr<EditorMainFrame> m_frame;
    // The ids of the three pictures, valid for one test, as init() closes and opens them again.
    int m_camera = -1;
    int m_trailer = -1;
    int m_noVisible = -1;
};

void TestToolBar::initTestCase()
{
    // Keeps the application running when a window closes during the tests and happens to be the
    // last one.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // With an interval of 0, two quick clicks on one spot are not merged into a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    AppearanceSetting().setAppOpened(true);
    m_frame = std::make_unique<EditorMainFrame>(nullptr);
    m_frame->init();
    // The window is really shown, since later tests need visible lists and keyboard focus.
    m_frame->show();
    m_frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    QVERIFY(bar());
}

// Brings each test to the same start: Celsius, three fresh pictures and an empty bar. Rules,
// palettes and limits set by an earlier test are gone with its pictures.
void TestToolBar::init()
{
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    MaterialTakedManager::find()->clearAllMaterialTaked();
    m_camera = openPicture(picture("analysis", "scene_radiometric"));
    m_trailer = openPicture(picture("analysis", "scene_trailer"));
    m_noVisible = openPicture(picture("pictures", "no_visible"));
    QVERIFY(m_camera > 0 && m_trailer > 0 && m_noVisible > 0);
    // Opening pictures may already have loaded one into the bar, so it is emptied last. A test
    // that needs a picture loads it itself.
    bar()->onResetToolBar();
    // Installed for each test, because the tests count the dialogs and tool tips it records.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

// Runs after a failed test too, so a test that switched to Fahrenheit cannot pass the unit on to
// the next one.
void TestToolBar::cleanup()
{
    TestResponder::uninstall();
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
}

// The checked entry of the palette submenu, or null when none is checked. Comparing it with the
// combo shows whether the two are kept in step.
QAction* TestToolBar::checkedPaletteAction() const
{
    QAction* palette = page()->actionFor<TabWindow::DisplayMenu>(TabWindow::PseudoColorPattern);
    for (QAction* action : palette->menu()->actions()) {
        if (action->isChecked())
            return action;
    }
    return nullptr;
}

void TestToolBar::formAndEmptyState()
{
    QCOMPARE(bar()->objectName(), QStringLiteral("ToolBar"));
    QCOMPARE(bar()->height(), 48);
    QCOMPARE(page()->findChild<ToolBar*>(), bar());
    // An id of -1 means that no picture is loaded.
    QCOMPARE(bar()->currentId(), -1);
    for (const char* name : { "m_pArrowModeBtn", "m_pDrawPtRuleBtn", "m_pSaveBtn", "m_pSaveAsBtn", "m_pMoreBtn" })
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
    // isHidden() asks whether the widget itself was hidden, whatever the state of its parents.
    for (const char* name : { "m_pShowTempCob", "OSDShowComboBox", "m_pPseudoColorCob", "m_pShowModeCob" })
        QVERIFY2(child<QWidget>(name)->isHidden(), name);
    // The report export stays enabled without a picture, unlike saving and drawing.
    QVERIFY(child<QWidget>("m_pExportReportBtn")->isEnabled());
    QCOMPARE(paletteCombo()->count(), 20);
    // The rows are not sorted by palette number, so code that needs a palette must look at the
    // row's data.
    QCOMPARE(paletteCombo()->itemData(0).toInt(), 19);
    QCOMPARE(paletteCombo()->itemData(19).toInt(), 14);

    // The measurement menu: six tools ahead of the select action.
    QMenu* measurement = page()->menuFor<TabWindow::MeasurementMenu>();
    QAction* select = page()->actionFor<TabWindow::MeasurementMenu>(TabWindow::SelectTool);
    // The tools are found by counting back from the select action, so entries added ahead of them
    // do not disturb the check. The first tool is six places before it, the circle three and the
    // ellipse two.
    const int at = measurement->actions().indexOf(select);
    QVERIFY(at >= 6);
    QCOMPARE(measurement->actions()[at - 6]->data().toInt(), 0);
    QCOMPARE(measurement->actions()[at - 3]->data().toInt(), int(ToolBar::CircleMode));
    QCOMPARE(measurement->actions()[at - 2]->data().toInt(), int(ToolBar::EllipseMode));
    QVERIFY(!select->isEnabled());
    QVERIFY(page()->actionFor<TabWindow::FileMenu>(TabWindow::ExportReport)->isEnabled());
    QVERIFY(!page()->actionFor<TabWindow::FileMenu>(TabWindow::Save)->isEnabled());
    QAction* color = page()->actionFor<TabWindow::MeasurementMenu>(TabWindow::EditTheColor);
    // The very same action sits in the bar's More menu and in the title-bar menu, so its state
    // cannot differ between them.
    QVERIFY(child<QToolButton>("m_pMoreBtn")->menu()->actions().contains(color));
}

void TestToolBar::ruleLimit()
{
    // The count includes rule 0, which does not use up the limit. If MaxRules were 10, a picture
    // with 10 rules would have 9 beside rule 0 and room for one more.
    fillRules(opened(m_camera), ToolBar::MaxRules);
    bar()->onUpdateToolBar(m_camera, 0);
    QSignalSpy modes(bar(), &ToolBar::signalWorkModeSelected);
    QTest::mouseClick(child<QWidget>("m_pDrawRectRuleBtn"), Qt::LeftButton);
    // takeFirst() also removes the report, so the spy is empty again for the next step.
    QCOMPARE(modes.takeFirst().at(0).toInt(), int(ToolBar::RectangleMode));
    QVERIFY(TestResponder::dialogs().isEmpty());

    // One more rule reaches the limit. The bar is not reloaded in between, so canDrawRule() has to
    // ask the picture for its present count.
    fillRules(opened(m_camera), ToolBar::MaxRules + 1);
    QVERIFY(!bar()->canDrawRule());
    QTest::mouseClick(child<QWidget>("m_pDrawRectRuleBtn"), Qt::LeftButton);
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs()[0].className, QStringLiteral("Velkit::CModalTipDialog"));
    QCOMPARE(TestResponder::dialogs()[0].text,
        QCoreApplication::translate("Zentho::ToolBar", "TheNumberOfRulesReachesAnUpperLimit"));
    // A refused click may report more than one mode, so the last report counts: the bar has to end
    // in select mode, with the arrow button checked.
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::SelectMode));
    QVERIFY(child<QAbstractButton>("m_pArrowModeBtn")->isChecked());

    // The point tool through its title-bar entry takes the same road.
    QMenu* measurement = page()->menuFor<TabWindow::MeasurementMenu>();
    measurement->actions()[0]->trigger();
    QCOMPARE(TestResponder::dialogs().size(), 2);

    // Deleting and selecting add no rule, so both work at the limit, and the number of dialogs
    // stays at two.
    QTest::mouseClick(child<QWidget>("m_pDelRuleBtn"), Qt::LeftButton);
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::DeleteMode));
    QTest::mouseClick(child<QWidget>("m_pArrowModeBtn"), Qt::LeftButton);
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::SelectMode));
    QCOMPARE(TestResponder::dialogs().size(), 2);
}

void TestToolBar::manyRulesOnLoadSwitchToSelect_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("switched");
    // Only tools that draw are given up when a full picture is loaded. Deleting remains useful
    // there and keeps its button.
    QTest::newRow("rectangle") << "m_pDrawRectRuleBtn" << true;
    QTest::newRow("polygon") << "m_pDrawPolygonRuleBtn" << true;
    QTest::newRow("delete") << "m_pDelRuleBtn" << false;
}

void TestToolBar::manyRulesOnLoadSwitchToSelect()
{
    QFETCH(QString, tool);
    QFETCH(bool, switched);
    // The tool is picked on a picture that is below the limit, where the choice is accepted. The
    // full picture comes afterwards, so it is the loading that has to change the mode.
    bar()->onUpdateToolBar(m_trailer, 0);
    auto* button = bar()->findChild<QAbstractButton*>(tool);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    fillRules(opened(m_camera), ToolBar::MaxRules + 1);
    // Created just before the loading, so the earlier click on the tool is not counted.
    QSignalSpy modes(bar(), &ToolBar::signalWorkModeSelected);
    bar()->onUpdateToolBar(m_camera, 0);
    QCOMPARE(child<QAbstractButton>("m_pArrowModeBtn")->isChecked(), switched);
    // Switching to select is reported once; a tool that stays is not reported again.
    QCOMPARE(modes.count(), switched ? 1 : 0);
}

void TestToolBar::pictureStates()
{
    QAction* save = page()->actionFor<TabWindow::FileMenu>(TabWindow::Save);
    QAction* saveAs = page()->actionFor<TabWindow::FileMenu>(TabWindow::SaveAs);
    auto* showMode = child<Velkit::CBaseComboBox>("m_pShowModeCob");
    QAction* display = page()->actionFor<TabWindow::DisplayMenu>(TabWindow::DisplayMode);

    bar()->onUpdateToolBar(m_camera, 0);
    QVERIFY(child<QWidget>("m_pSaveBtn")->isEnabled() && save->isEnabled() && saveAs->isEnabled());
    // Rows 1 to 3 are the display modes a picture may lack. Row 0 is always left out of this check
    // because it remains available.
    for (int row = 1; row <= 3; ++row)
        QVERIFY(showMode->isItemEnabled(row));
    // A row other than 0 is chosen on purpose, so that loading the trailer picture has to move the
    // combo back to 0.
    showMode->setCurrentIndex(1);

    bar()->onUpdateToolBar(m_trailer, 0);
    QCOMPARE(bar()->currentId(), m_trailer);
    QVERIFY(!child<QWidget>("m_pSaveBtn")->isEnabled());
    QVERIFY(!child<QWidget>("m_pSaveAsBtn")->isEnabled());
    QVERIFY(!save->isEnabled() && !saveAs->isEnabled());
    // A trailer picture cannot be saved in place or under another name, but it can still be
    // exported.
    QVERIFY(page()->actionFor<TabWindow::FileMenu>(TabWindow::ExportPicture)->isEnabled());
    QCOMPARE(showMode->currentData().toInt(), 0);
    for (int row = 1; row <= 3; ++row)
        QVERIFY(!showMode->isItemEnabled(row));
    const QList<QAction*> modes = display->menu()->actions();
    QVERIFY(modes[0]->isChecked() && modes[0]->isEnabled());
    QVERIFY(!modes[1]->isEnabled() && !modes[3]->isEnabled());
    QVERIFY(child<QWidget>("m_pExportReportBtn")->isEnabled());

    // This picture can be saved like the first one but has no further display modes, so the two
    // properties are independent of each other.
    bar()->onUpdateToolBar(m_noVisible, 0);
    QVERIFY(child<QWidget>("m_pSaveBtn")->isEnabled());
    for (int row = 1; row <= 3; ++row)
        QVERIFY(!showMode->isItemEnabled(row));
    QVERIFY(!modes[2]->isEnabled());

    // A picture that is not open returns the bar to its empty state.
    bar()->onUpdateToolBar(99, 0);
    // An unknown id is treated like a reset: the current id returns to -1 and drawing is off,
    // while the report export stays on.
    QCOMPARE(bar()->currentId(), -1);
    QVERIFY(!child<QWidget>("m_pDrawPtRuleBtn")->isEnabled());
    QVERIFY(child<QWidget>("m_pExportReportBtn")->isEnabled());
    QVERIFY(!bar()->canDrawRule());
}

void TestToolBar::loadingEmitsNothing()
{
    // The camera picture gets a palette, a display mode and a text position that differ from the
    // trailer's, so the combos have real changes to make while loading.
    setHighlight(m_camera, 17, 30.0f, 20.0f);
    OfflinePicMaterialTaked* camera = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_camera);
    OfflineImageParam param = camera->getImageParam();
    param.setDisplayMode(3);
    camera->setImageParam(param);
    camera->setTextShowPos(TextAlongRule);
    QSignalSpy textPos(bar(), &ToolBar::signalTextShowPosChanged);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    QSignalSpy showMode(bar(), &ToolBar::signalShowModeChanged);
    // The change to the trailer and back moves the combos in both directions. A report sent here
    // would be taken for a user's choice and written into the picture.
    bar()->onUpdateToolBar(m_camera, 0);
    bar()->onUpdateToolBar(m_trailer, 0);
    bar()->onUpdateToolBar(m_camera, 0);
    QCOMPARE(textPos.count(), 0);
    QCOMPARE(palette.count(), 0);
    QCOMPARE(showMode.count(), 0);
    QCOMPARE(child<QComboBox>("OSDShowComboBox")->currentData().toInt(), 1);
    // The combo's number is not the picture's own: display mode 3 appears as 1.
    QCOMPARE(child<QComboBox>("m_pShowModeCob")->currentData().toInt(), 1);
    QCOMPARE(paletteCombo()->currentData().toInt(), 17);

    // A user's choice does emit, once.
    child<QComboBox>("OSDShowComboBox")->setCurrentIndex(0);
    QCOMPARE(textPos.count(), 1);
    QCOMPARE(textPos[0][0].value<TextShowPos>(), TextNotShown);
    // The title-bar entry goes through the same signal as the combo, and the third entry carries
    // the value 2.
    page()->actionFor<TabWindow::DisplayMenu>(TabWindow::DisplayMode)->menu()->actions()[2]->trigger();
    QCOMPARE(showMode.count(), 1);
    QCOMPARE(showMode[0][0].toInt(), 2);
}

void TestToolBar::ellipseMenuAndMeasurementEntries()
{
    bar()->onUpdateToolBar(m_camera, 0);
    QSignalSpy modes(bar(), &ToolBar::signalWorkModeSelected);
    auto* ellipseButton = child<QToolButton>("m_pDrawEllipseRuleBtn");
    // The button's menu offers the ellipse as its second entry. Choosing it must start the tool
    // and also check the button itself.
    ellipseButton->menu()->actions()[1]->trigger();
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::EllipseMode));
    QVERIFY(ellipseButton->isChecked());

    // The circle entry of the measurement menu starts the circle tool too.
    QMenu* measurement = page()->menuFor<TabWindow::MeasurementMenu>();
    // Entries 3 and 2 of the measurement menu are the circle and the rectangle, counted from 0
    // with the point tool first.
    measurement->actions()[3]->trigger();
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::CircleMode));
    measurement->actions()[2]->trigger();
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::RectangleMode));
    QVERIFY(child<QAbstractButton>("m_pDrawRectRuleBtn")->isChecked());
    // A reset of the drawing tool is reported as select mode, so listeners need no separate signal
    // for it.
    bar()->onResetDrawTool();
    QCOMPARE(modes.takeLast().at(0).toInt(), int(ToolBar::SelectMode));

    QSignalSpy color(bar(), &ToolBar::signalSelectColor);
    page()->actionFor<TabWindow::MeasurementMenu>(TabWindow::EditTheColor)->trigger();
    QCOMPARE(color.count(), 1);
}

void TestToolBar::showTemperatureComboAndSubmenu()
{
    ShowTemp all;
    // The four flags start at 1, so that a single click can be seen to clear exactly one of them.
    all.showMax = all.showMin = all.showAvg = all.showCenter = 1;
    opened(m_camera)->setShowTemp(all);
    bar()->onUpdateToolBar(m_camera, 0);
    auto* combo = child<ComboBoxWithCheckBox>("m_pShowTempCob");
    QAction* showTemp = page()->actionFor<TabWindow::MeasurementMenu>(TabWindow::TemperatureMeasurement);
    // The submenu's rows stand in the order of the flags compared below: highest, lowest, average,
    // centre.
    const QList<QAction*> rows = showTemp->menu()->actions();
    QCOMPARE(rows.size(), 4);
    for (QAction* row : rows)
        QVERIFY(row->isChecked());
    QVERIFY(showTemp->isEnabled());

    QSignalSpy changed(bar(), &ToolBar::signalShowTempChanged);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    // Row 1 is the lowest temperature.
    const QPoint low = list->visualRect(list->model()->index(1, 0)).center();
    // The pointer itself is moved to the row as well, so that QCursor::pos() and the events name
    // the same place.
    QCursor::setPos(list->viewport()->mapToGlobal(low));
    QTest::mouseMove(list->viewport(), low);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, low);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, low);

    QCOMPARE(changed.count(), 1);
    const ShowTemp flags = changed[0][0].value<ShowTemp>();
    // One click clears the flag for the lowest value and leaves the other three as they were.
    QCOMPARE(QVector<int>({ flags.showMax, flags.showMin, flags.showAvg, flags.showCenter }),
        QVector<int>({ 1, 0, 1, 1 }));
    QVERIFY(!rows[1]->isChecked());
    QVERIFY(rows[0]->isChecked());
    // The closed combo keeps its fixed caption instead of taking over the text of the clicked row.
    QCOMPARE(combo->lineEdit()->text(), QCoreApplication::translate("Zentho::ToolBar", "Show"));
    // The list stays open so that several boxes can be ticked in one go, unlike in a plain combo.
    QVERIFY2(list->isVisible(), "the list closed after one click");
    // The pointer leaves the list before it is closed, so no row lies under it any longer.
    QCursor::setPos(m_frame->mapToGlobal(QPoint(5, 5)));
    combo->hidePopup();
    QTRY_VERIFY(!list->isVisible());

    // From the submenu back to the combo.
    rows[1]->trigger();
    QCOMPARE(changed.count(), 2);
    QVERIFY(combo->checkItems()[1].checked);
    QCOMPARE(changed[1][0].value<ShowTemp>().showMin, uint8_t(1));
}

void TestToolBar::intervalThresholdsAreRemembered()
{
    setHighlight(m_camera, 17, 30.0f, 20.0f);
    bar()->onUpdateToolBar(m_camera, 0);
    QVERIFY(!lowerEdit()->isHidden() && !upperEdit()->isHidden());
    QVERIFY(!child<QWidget>("m_pMaxMinLine")->isHidden());
    // Mode 17 is an interval and uses both limits, so both fields are filled from the picture.
    QCOMPARE(lowerEdit()->value(), 20.0);
    QCOMPARE(upperEdit()->value(), 30.0);
    QCOMPARE(checkedPaletteAction()->data().toInt(), 17);

    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    // A palette without limits hides both fields, but the values have to outlive that.
    choosePalette(19);
    QVERIFY(lowerEdit()->isHidden() && upperEdit()->isHidden());
    QCOMPARE(checkedPaletteAction()->data().toInt(), 19);
    choosePalette(17);
    QCOMPARE(palette.count(), 2);
    // The second report is the return to 17. It must carry the remembered 30 and 20, or merely
    // looking at another palette would lose the user's limits.
    const PseudoColorMode back = paletteArgument(palette, 1);
    QCOMPARE(back.mode, 17);
    QCOMPARE(back.upperThreshold, 30.0f);
    QCOMPARE(back.lowerThreshold, 20.0f);
    QCOMPARE(lowerEdit()->value(), 20.0);
    QCOMPARE(upperEdit()->value(), 30.0);
    QCOMPARE(upperEdit()->suffix(), QStringLiteral(" ") + temperatureUnitName(0));
    Zentho::Test::snapshot(bar(), QStringLiteral("toolbar-interval"));

    // The palette submenu chooses the combo row.
    QAction* palettes = page()->actionFor<TabWindow::DisplayMenu>(TabWindow::PseudoColorPattern);
    // Entry 6 of the submenu belongs to palette 1, and choosing it moves the combo, which then
    // sends the third report.
    palettes->menu()->actions()[6]->trigger();
    QCOMPARE(paletteCombo()->currentData().toInt(), 1);
    QCOMPARE(paletteArgument(palette, 2).mode, 1);
}

void TestToolBar::fahrenheitThresholds()
{
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    // The limits in the picture are Celsius whatever unit is set for display.
    setHighlight(m_camera, 16, 30.0f, 0.0f);
    bar()->onUpdateToolBar(m_camera, 0);
    QVERIFY(upperEdit()->isVisible() || !upperEdit()->isHidden());
    QVERIFY(lowerEdit()->isHidden());
    // 30 °C is shown as 30 * 9 / 5 + 32 = 86 °F.
    QCOMPARE(upperEdit()->value(), 86.0);
    QCOMPARE(upperEdit()->suffix(), QStringLiteral(" ") + temperatureUnitName(2));

    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    upperEdit()->setFocus();
    upperEdit()->selectAll();
    QTest::keyClicks(upperEdit(), "104");
    QTest::keyClick(upperEdit(), Qt::Key_Return);
    // The key press may cause more than one report, so the last one is examined.
    QVERIFY(palette.count() >= 1);
    const PseudoColorMode edited = paletteArgument(palette, palette.count() - 1);
    QCOMPARE(edited.mode, 16);
    // Typed as 104 °F, reported as (104 - 32) * 5 / 9 = 40 °C. Receivers of the signal do not have
    // to know the display unit.
    QCOMPARE(edited.upperThreshold, 40.0f);

    // Leaving the palette and coming back converts the remembered limit again, which must not
    // shift it: 104 in the field and 40 in the report.
    choosePalette(5);
    choosePalette(16);
    QCOMPARE(upperEdit()->value(), 104.0);
    QCOMPARE(paletteArgument(palette, palette.count() - 1).upperThreshold, 40.0f);
}

void TestToolBar::lowerAboveUpperRaisesUpper()
{
    setHighlight(m_camera, 18, 40.0f, 25.0f);
    bar()->onUpdateToolBar(m_camera, 0);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    // setValue() alone is not the end of an edit, so editingFinished is emitted by hand to make
    // the bar take the value over.
    lowerEdit()->setValue(45.0);
    emit lowerEdit()->editingFinished();
    // The lower limit of 45 passes the upper one of 40. The upper is pulled up to 45, so the lower
    // never exceeds it and the user's entry stands.
    QCOMPARE(upperEdit()->value(), 45.0);
    // Both limits travel in one report, so no receiver sees the lower limit above the upper one in
    // between.
    QCOMPARE(palette.count(), 1);
    const PseudoColorMode raised = paletteArgument(palette, 0);
    QCOMPARE(raised.mode, 18);
    QCOMPARE(raised.upperThreshold, 45.0f);
    QCOMPARE(raised.lowerThreshold, 45.0f);
}

void TestToolBar::thresholdOutsideTheRangeIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    // The rows mix the two ways of ending an edit, Enter and losing the focus, with values on
    // either side of the range. Mode 16 uses the upper field, 15 the lower one and 17 both.
    QTest::newRow("above, below the range, Enter") << 16 << "m_pMaxTempEdit" << "-60" << false;
    QTest::newRow("above, over the range, Enter") << 16 << "m_pMaxTempEdit" << "600" << false;
    QTest::newRow("below, over the range, leaving") << 15 << "m_pMinTempEdit" << "600" << true;
    QTest::newRow("interval lower, below the range, leaving") << 17 << "m_pMinTempEdit" << "-60" << true;
}

// A keystroke the range cannot take used to be dropped: "-60" became -6.0.
void TestToolBar::thresholdOutsideTheRangeIsRefused()
{
    QFETCH(int, mode);
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    setHighlight(m_camera, mode, 30.0f, 20.0f);
    bar()->onUpdateToolBar(m_camera, 0);
    QDoubleSpinBox* edit = child<QDoubleSpinBox>(qPrintable(editName));
    QVERIFY(edit && edit->isVisible());
    // Makes sure that the typed values really lie outside the range of this picture; otherwise the
    // test would prove nothing.
    QVERIFY(edit->minimum() > -60.0 && edit->maximum() < 600.0);
    // The value valid before the typing. A refused entry has to bring back exactly this one.
    const double inForce = edit->value();
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    m_frame->activateWindow();
    // Keyboard focus needs an active window, and the row that leaves the field depends on a real
    // loss of focus.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // The text must stay as typed until the edit ends, since only then can the whole number be
    // judged.
    QVERIFY2(edit->findChild<QLineEdit*>()->text().startsWith(typed), "every keystroke stays in the field");
    if (leave) {
        // Taking the focus elsewhere ends the edit without Enter.
        paletteCombo()->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }

    const QList<TestResponder::ToolTipRecord> tips = TestResponder::toolTips();
    // One tip per refused entry, shown at the field concerned. Its text has to include the field's
    // own tool tip and the upper bound, written in the user's number format.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().widget.data(), edit);
    QVERIFY2(tips.first().text.contains(edit->toolTip()), qPrintable(tips.first().text));
    QVERIFY(tips.first().text.contains(QLocale().toString(edit->maximum(), 'f', 1)));
    QCOMPARE(edit->value(), inForce);
    // Reports are allowed but not required here. Any that were sent must carry the old value in
    // the limit that was edited.
    for (int i = 0; i < palette.count(); ++i) {
        const PseudoColorMode sent = paletteArgument(palette, i);
        QCOMPARE(double(editName == "m_pMaxTempEdit" ? sent.upperThreshold : sent.lowerThreshold), inForce);
    }
}

void TestToolBar::lowRowShowsOnlyTheLowerEdit()
{
    // Mode 15 marks what lies below a limit, so 12.5 as the lower limit is the one that matters.
    setHighlight(m_camera, 15, 0.0f, 12.5f);
    bar()->onUpdateToolBar(m_camera, 0);
    // The palette is left first, because choosing the row already current would send no report.
    choosePalette(19);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    choosePalette(15);
    QCOMPARE(palette.count(), 1);
    const PseudoColorMode low = paletteArgument(palette, 0);
    QCOMPARE(low.mode, 15);
    // The unused upper limit is reported as 0, the value the picture came with.
    QCOMPARE(low.upperThreshold, 0.0f);
    QCOMPARE(low.lowerThreshold, 12.5f);
    QVERIFY(!lowerEdit()->isHidden());
    QVERIFY(upperEdit()->isHidden());
    // The line between the two fields belongs to the interval and goes away with the second field.
    QVERIFY(child<QWidget>("m_pMaxMinLine")->isHidden());
}

void TestToolBar::hoverPreviewsAndLeaveRestores()
{
    bar()->onUpdateToolBar(m_camera, 0);
    // The palette in force before the hovering, to which the bar has to return.
    choosePalette(3);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    paletteCombo()->showPopup();
    QAbstractItemView* list = paletteCombo()->view();
    QTRY_VERIFY(list->isVisible());
    QList<bool> previewing;
    // The connection ends with this object. It is declared after the list the lambda writes to and
    // so is destroyed before it, which keeps later reports from reaching a dead variable.
    QObject listening;
    // The preview flag is noted at the moment of each report, since it is already cleared again
    // once the list has been left.
    connect(bar(), &ToolBar::signalPseudoColorChanged, &listening, [&] { previewing << bar()->isPreviewing(); });
    // Rows 6 to 8 hold other numbers than their positions: row 6 is palette 1 and row 8 is palette
    // 3.
    for (int row : { 6, 7, 8 }) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseMove(list->viewport(), at);
    }
    QTRY_COMPARE(palette.count(), 3);
    QCOMPARE(paletteArgument(palette, 0).mode, 1);
    QCOMPARE(paletteArgument(palette, 2).mode, 3);
    // Hovering leaves the check mark in the submenu alone, as nothing has been chosen yet.
    QCOMPARE(checkedPaletteAction()->data().toInt(), 3);

    QEvent leave(QEvent::Leave);
    // Leaving the list without a click sends a fourth report with the palette still selected in
    // the combo. It is marked as a preview too, so receivers can tell it from a choice.
    QCoreApplication::sendEvent(list, &leave);
    QCOMPARE(palette.count(), 4);
    QCOMPARE(paletteArgument(palette, 3).mode, paletteCombo()->currentData().toInt());
    QCOMPARE(previewing, (QList<bool> { true, true, true, true }));
    QCOMPARE(paletteCombo()->currentData().toInt(), 3);
    QCOMPARE(checkedPaletteAction()->data().toInt(), 3);
    QVERIFY(!bar()->isPreviewing());
    paletteCombo()->hidePopup();
}

void TestToolBar::cameraPaletteCodeSelectsItsRow()
{
    OfflinePicMaterialTaked* camera = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_camera);
    OfflineImageParam param = camera->getImageParam();
    param.highlightOn = 0;
    // This 17 is a camera code, not the palette number 17 of the other tests. It has to pass
    // through paletteIndexFromCameraPalette() to find its row.
    param.colorCode = 17;
    camera->setImageParam(param);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    bar()->onUpdateToolBar(m_camera, 0);
    QCOMPARE(paletteCombo()->currentText(), QCoreApplication::translate("Zentho::ToolBar", "AndCold"));
    QCOMPARE(paletteCombo()->currentData().toInt(), paletteIndexFromCameraPalette(17));
    // With the highlight off the limits have no use, so both fields stay hidden.
    QVERIFY(lowerEdit()->isHidden() && upperEdit()->isHidden());
    QCOMPARE(palette.count(), 0);
}

void TestToolBar::defaultsFromTheWholePicture()
{
    // Rule 0 covers the whole picture, and its result supplies the limits proposed for a palette
    // that has none yet.
    Rule* global = opened(m_camera)->getRule(0);
    RuleResult result;
    result.minTemp = 20.0f;
    result.maxTemp = 40.0f;
    result.avgTemp = 28.0f;
    global->setRuleResult(result);
    // Loaded after the result was set, so the bar works with these known temperatures.
    bar()->onUpdateToolBar(m_camera, 0);
    QSignalSpy palette(bar(), &ToolBar::signalPseudoColorChanged);
    choosePalette(17);
    // From a range of 20 to 40 the interval is proposed as 25 to 35, which is 5 inside either end.
    QCOMPARE(paletteArgument(palette, 0).upperThreshold, 35.0f);
    QCOMPARE(paletteArgument(palette, 0).lowerThreshold, 25.0f);
    QCOMPARE(upperEdit()->value(), 35.0);
    QCOMPARE(lowerEdit()->value(), 25.0);
    choosePalette(16);
    // For a single upper limit the average temperature is proposed, here 28.
    QCOMPARE(paletteArgument(palette, 1).upperThreshold, 28.0f);

    // A trailer picture's edits take the span around its last result.
    MaterialTaked* trailer = opened(m_trailer);
    // The trailer picture may come without rule 0, so it is added when needed to have a place for
    // the result.
    if (!trailer->getRule(0))
        QVERIFY(trailer->addRule(std::make_unique<Rule>(0, WholePictureRule, RuleParam())));
    trailer->getRule(0)->setRuleResult(result);
    bar()->onUpdateToolBar(m_trailer, 0);
    // The fields accept 10 to 50 here, which is 10 beyond either end of the measured 20 to 40.
    QCOMPARE(lowerEdit()->minimum(), 10.0);
    QCOMPARE(upperEdit()->maximum(), 50.0);
}

OSTREL_TEST_MAIN_INITIALIZED(TestToolBar)
#include "tst_toolbar.moc"
