// The tool bar's form, its menus and the title-bar actions it takes over,
// tool selection, the show-temperature, text-position and display-mode
// controls, and following the shown picture. Palette and thresholds are in
// ToolBarPalette.cpp.
#include "ToolBar.h"

#include "ComboBoxWithCheckBox.h"
#include "Common.h"
#include "InternationalSetting.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "QLineEditForComboBox.h"
#include "RangeSpinBox.h"
#include "TabWindow.h"

#include "CBaseComboBox.h"
#include "CIconPushButton.h"
#include "CMenu.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CToolButton.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItem>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one. The explicit call matters when the resources are linked in from a static
// library, where they would otherwise not be registered and every icon path below would find
// nothing.
static void initToolBarImages()
{
    Q_INIT_RESOURCE(ToolBarImages);
    Q_INIT_RESOURCE(ToolBarBitmaps);
}

namespace Zentho
{

namespace
{

const QString kIconFolder = QStringLiteral(":/Editor/ToolBar/Images/ToolBar/");

// Turns a bare file name into its resource path, so "icon_dot_nor.svg" becomes
// ":/Editor/ToolBar/Images/ToolBar/icon_dot_nor.svg". The name is read as Latin-1, so keep it
// plain ASCII.
QString iconPath(const char* name)
{
    return kIconFolder + QLatin1String(name);
}

// An icon from a normal and a disabled picture.
QIcon toolIcon(const char* normal, const char* disabled, int side)
{
    QIcon icon;
    icon.addFile(iconPath(normal), QSize(side, side), QIcon::Normal);
    // Without a picture of its own for the disabled state, Qt would derive one by greying the
    // normal picture.
    icon.addFile(iconPath(disabled), QSize(side, side), QIcon::Disabled);
    return icon;
}

// Looks a text up under the context "ToolBar", the same one that the QT_TRANSLATE_NOOP marks name.
// The two must stay equal: the marks only let the translation tools collect the text, and the
// lookup happens here at run time, with the source text returned when no translation is found.
QString formText(const char* text)
{
    return QCoreApplication::translate("ToolBar", text);
}

// Builds one icon button of the row. The tool tip comes in as untranslated source text and is
// translated here. Pass true for checkable where the button stands for a lasting mode, and false
// where it is a one-shot command such as saving.
Velkit::CIconPushButton* iconButton(QWidget* parent, const char* name, bool checkable, const char* toolTip)
{
    auto* button = new Velkit::CIconPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Where the row is short of room (the 1280-pixel window with both
    // threshold fields shown) the buttons give up their margins, never
    // their icons.
    button->setMinimumSize(24, 32);
    button->setMaximumSize(32, 32);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setIconSize(QSize(24, 24));
    button->setCheckable(checkable);
    button->setToolTip(formText(toolTip));
    return button;
}

QFrame* separator(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::VLine);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFixedSize(1, 32);
    return frame;
}

// A square tool button that opens its menu on a click.
Velkit::CToolButton* popupButton(QWidget* parent, const char* name, const char* toolTip)
{
    auto* button = new Velkit::CToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(QString());
    button->setToolTip(formText(toolTip));
    return button;
}

// A highlight threshold, hidden until a highlight palette asks for it.
QDoubleSpinBox* thresholdEdit(QWidget* parent, const char* name)
{
    auto* edit = new RangeSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(32);
    edit->setMaximumHeight(32);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setDecimals(1);
    edit->setRange(0.0, 50000.0);
    // The default locale decides the decimal separator that is shown and accepted in the field.
    edit->setLocale(QLocale());
    edit->setKeyboardTracking(true);
    // The unit is the one set at this moment; onUpdateToolBar writes the suffix again for each
    // picture it shows, so a later change of unit is picked up there.
    edit->setSuffix(QStringLiteral(" ") + temperatureUnitName(InternationalSetting().tempUnit()));
    edit->hide();
    return edit;
}

// Hangs an empty check menu under a title-bar action and returns it for filling. QAction::setMenu
// does not take ownership, so the parent passed in is what deletes the menu.
Velkit::CCheckMenu* checkSubmenu(QAction* owner, QWidget* parent)
{
    auto* menu = new Velkit::CCheckMenu(parent);
    owner->setMenu(menu);
    return menu;
}

} // namespace

// The order of the three steps matters. The menus are built from the combo box rows that setupUi
// fills, and the connections come last, so the arrow click made by resetControls at the end of
// initMenus reaches no slot of this bar and no work mode is announced during construction.
ToolBar::ToolBar(QWidget* parent)
    : QFrame(parent)
{
    // A function-local static is initialised once, so the resources are registered by the first
    // tool bar and later ones skip the call. It must come before setupUi, which already loads
    // icons.
    static const bool imagesReady = (initToolBarImages(), true);
    Q_UNUSED(imagesReady);
    // The signals name the records unqualified.
    qRegisterMetaType<ShowTemp>("ShowTemp");
    qRegisterMetaType<TextShowPos>("TextShowPos");
    qRegisterMetaType<PseudoColorMode>("PseudoColorMode");
    // -1 stands for no shown picture; resetControls uses the same value.
    m_currentId = -1;
    setupUi();
    initMenus();
    initConnections();
}

ToolBar::~ToolBar() = default;

// Widgets are created first, then placed, then filled. layOutControls adds the member pointers to
// the row, so anything it lists must already exist by then.
void ToolBar::setupUi()
{
    setObjectName(QStringLiteral("ToolBar"));
    setWindowTitle(formText("ToolBar"));
    resize(1491, 48);
    setMinimumHeight(48);
    setMaximumHeight(48);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    // Narrow side margins: with a highlight's two threshold fields in degrees
    // Fahrenheit ("1022.0 °F") the row must still fit a 1280-pixel window.
    horizontalLayout->setContentsMargins(4, 11, 4, 11);

    createToolButtons();
    createPictureControls();
    layOutControls();
    fillControlRows();
}

// Creates the left half of the row. The tools that stay active until another is chosen, delete
// among them, are checkable and later join the exclusive group in initMenus; clear, export and the
// two save buttons act once and stay uncheckable.
void ToolBar::createToolButtons()
{
    m_pArrowModeBtn = iconButton(this, "m_pArrowModeBtn", true, QT_TRANSLATE_NOOP("ToolBar", "RBxVoafXsFOEAhaIFT"));
    line = separator(this, "line");
    m_pDrawPtRuleBtn
        = iconButton(this, "m_pDrawPtRuleBtn", true, QT_TRANSLATE_NOOP("ToolBar", "TheCustomPointXxcMEBunXwYHVn"));
    m_pDrawLineRuleBtn = iconButton(this, "m_pDrawLineRuleBtn", true, QT_TRANSLATE_NOOP("ToolBar", "LineCMNS82I1"));
    m_pDrawRectRuleBtn = iconButton(this, "m_pDrawRectRuleBtn", true, QT_TRANSLATE_NOOP("ToolBar", "Rectangle"));
    m_pDrawEllipseRuleBtn = popupButton(this, "m_pDrawEllipseRuleBtn", QT_TRANSLATE_NOOP("ToolBar", "Ellipse"));
    // popupButton leaves its button uncheckable, as the More button needs. The ellipse button is a
    // tool like its neighbours and has to show that it is the chosen one.
    m_pDrawEllipseRuleBtn->setCheckable(true);
    m_pDrawPolygonRuleBtn
        = iconButton(this, "m_pDrawPolygonRuleBtn", true, QT_TRANSLATE_NOOP("ToolBar", "PolygonPoWzHAfyYZuybcKQ"));
    line_2 = separator(this, "line_2");
    m_pDelRuleBtn = iconButton(this, "m_pDelRuleBtn", true, QT_TRANSLATE_NOOP("ToolBar", "PtgKWJYczWLecpXHRj"));
    m_pClearRulesBtn
        = iconButton(this, "m_pClearRulesBtn", false, QT_TRANSLATE_NOOP("ToolBar", "ClearRulesDeQkUYcvYe"));
    line_3 = separator(this, "line_3");
    m_pExportPicAsBtn = iconButton(this, "m_pExportPicAsBtn", false, QT_TRANSLATE_NOOP("ToolBar", "ExportPicture"));
    m_pSaveAsBtn = iconButton(this, "m_pSaveAsBtn", false, QT_TRANSLATE_NOOP("ToolBar", "SaveThePictureAsOnVyMtEt"));
    m_pSaveBtn = iconButton(this, "m_pSaveBtn", false, QT_TRANSLATE_NOOP("ToolBar", "Save"));
    m_pMoreBtn = popupButton(this, "m_pMoreBtn", QT_TRANSLATE_NOOP("ToolBar", "More"));
    // A tool button takes no icon properties from the sheet; the More
    // picture is set here like the ellipse tool's.
    m_pMoreBtn->setIcon(toolIcon("icon_more_nor.svg", "icon_more_dis.svg", 32));
}

void ToolBar::createPictureControls()
{
    OSDShowComboBox = new Velkit::CBaseComboBox(this);
    OSDShowComboBox->setObjectName(QStringLiteral("OSDShowComboBox"));
    OSDShowComboBox->setMinimumSize(0, 32);
    OSDShowComboBox->setMaximumSize(150, 32);
    OSDShowComboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The plain minimum-length policy is deprecated; rows carry no icons, so
    // the one with icons measures the same.
    OSDShowComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    OSDShowComboBox->setMinimumContentsLength(10);

    m_pShowTempCob = new ComboBoxWithCheckBox(this);
    m_pShowTempCob->setObjectName(QStringLiteral("m_pShowTempCob"));
    m_pShowTempCob->setMinimumSize(0, 32);
    m_pShowTempCob->setMaximumSize(120, 32);
    m_pShowTempCob->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pShowTempCob->setStyleSheet(QString());

    m_pPseudoColorCob = new Velkit::CBaseComboBox(this);
    m_pPseudoColorCob->setObjectName(QStringLiteral("m_pPseudoColorCob"));
    m_pPseudoColorCob->setMinimumSize(0, 32);
    m_pPseudoColorCob->setMaximumSize(120, 32);

    createThresholdEdits();

    m_pShowModeCob = new Velkit::CBaseComboBox(this);
    m_pShowModeCob->setObjectName(QStringLiteral("m_pShowModeCob"));

    m_pExportReportBtn = new Velkit::CPrimaryButton(this);
    m_pExportReportBtn->setObjectName(QStringLiteral("m_pExportReportBtn"));
    m_pExportReportBtn->setMinimumSize(96, 32);
    m_pExportReportBtn->setMaximumSize(192, 32);
    m_pExportReportBtn->setText(formText(QT_TRANSLATE_NOOP("ToolBar", "LFpJCOmYVrLwmbjIjr")));
    // Never narrower than its text, so a narrow window does not clip it.
    m_pExportReportBtn->setMinimumWidth(qMax(96, m_pExportReportBtn->sizeHint().width()));
}

// The two fields and the short dash between them form one group: lower threshold, dash, upper
// threshold. The dash is hidden here and the fields by thresholdEdit, so the row starts without
// them.
void ToolBar::createThresholdEdits()
{
    m_pMinTempEdit = thresholdEdit(this, "m_pMinTempEdit");
    m_pMaxMinLine = new QFrame(this);
    m_pMaxMinLine->setObjectName(QStringLiteral("m_pMaxMinLine"));
    m_pMaxMinLine->setFrameShape(QFrame::HLine);
    m_pMaxMinLine->setFrameShadow(QFrame::Sunken);
    m_pMaxMinLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pMaxMinLine->setFixedSize(8, 1);
    m_pMaxMinLine->hide();
    m_pMaxTempEdit = thresholdEdit(this, "m_pMaxTempEdit");
}

// The order of the two lists is the order on screen. The lists are independent of the creation
// order, so a control moves by changing its place here, and a new control has to be added here to
// appear in the row.
void ToolBar::layOutControls()
{
    for (QWidget* widget : std::initializer_list<QWidget*> { m_pArrowModeBtn, line, m_pDrawPtRuleBtn,
             m_pDrawLineRuleBtn, m_pDrawRectRuleBtn, m_pDrawEllipseRuleBtn, m_pDrawPolygonRuleBtn, line_2,
             m_pDelRuleBtn, m_pClearRulesBtn, line_3, m_pExportPicAsBtn, m_pSaveAsBtn, m_pSaveBtn, m_pMoreBtn }) {
        horizontalLayout->addWidget(widget);
    }
    // The expanding spacer takes up the spare width, which pushes the drawing and file buttons to
    // the left edge and the display controls to the right.
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* widget : std::initializer_list<QWidget*> { OSDShowComboBox, m_pShowTempCob, m_pPseudoColorCob,
             m_pMinTempEdit, m_pMaxMinLine, m_pMaxTempEdit, m_pShowModeCob, m_pExportReportBtn }) {
        horizontalLayout->addWidget(widget);
    }
}

// Each row carries an integer as its data, and the other methods look rows up by that data. Rows
// must be complete before initMenus runs, because it copies the show-temperature, palette and
// display-mode rows into menu actions.
void ToolBar::fillControlRows()
{
    OSDShowComboBox->addItem(tr("DontShowbdmGgqFq"), int(TextNotShown));
    OSDShowComboBox->addItem(tr("AlongRuleDisplayugxEGOiYoFSQ"), int(TextAlongRule));
    OSDShowComboBox->addItem(tr("TheUpperLeftCorner"), int(TextUpperLeft));

    // The data 0 to 3 index the flag tables in showPictureShowTemp and collectShowTemp, in the
    // order maximum, minimum, average, centre. onShowTempSelected also compares a row number with
    // this data, so row and data must stay equal when rows are added or reordered.
    m_pShowTempCob->addCheckItem(tr("TheHighTemperatureUJTTMQCHkZ"), true, 0);
    m_pShowTempCob->addCheckItem(tr("TheLowTemperatureneVDMxkXB"), true, 1);
    m_pShowTempCob->addCheckItem(tr("TheAverageTemperatureLrWRIyq"), true, 2);
    m_pShowTempCob->addCheckItem(tr("OPhvgraHPzSYPxhdDm"), true, 3);
    m_pShowTempCob->setEditable(true);
    // Created without a parent because setLineEdit hands it to the combo box, which then owns and
    // deletes it. The member pointer is kept for resetting the text and for connecting its mouse
    // press.
    m_pLineEditForCombo = new QLineEditForComboBox(nullptr);
    m_pLineEditForCombo->setObjectName(QStringLiteral("m_pLineEditForCombo"));
    m_pLineEditForCombo->setReadOnly(true);
    m_pShowTempCob->setLineEdit(m_pLineEditForCombo);
    m_pLineEditForCombo->setText(tr("Show"));
    // The field always reads "Show": the box is as wide as that, not as its
    // widest row, which only the drop-down list shows.
    m_pShowTempCob->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Must follow setText, since the width is taken from the text now in the field: the
    // untranslated "Show" gives 4 characters, a longer translation gives more.
    m_pShowTempCob->setMinimumContentsLength(m_pLineEditForCombo->text().size());

    fillPaletteRows();

    // Row number and data are the same here. The loops over rows 1 to 3 that switch modes on and
    // off rely on thermal imaging being row 0 and on there being exactly three rows after it.
    m_pShowModeCob->addItem(tr("ThermalImaging"), 0);
    m_pShowModeCob->addItem(tr("TheFusion"), 1);
    m_pShowModeCob->addItem(tr("PictureInPicture"), 2);
    m_pShowModeCob->addItem(tr("VisibleLight"), 3);
}

// Gives the title bar's owner for the analysis page, or null while there is no main frame. Callers
// check for null and then work with the bar's own actions alone.
TabWindow* ToolBar::analysisPage() const
{
    MainFrameServices* frame = MainFrameServices::instance();
    return frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr;
}

// Builds the button and action groups and mirrors the combo boxes as menu actions. Each mirrored
// action carries the data of its row, which is how a choice in one place is later found in the
// other.
void ToolBar::initMenus()
{
    m_pToolButtons = new QButtonGroup(this);
    // Exclusive, so checking one tool button releases the previous one. leaveDrawTool and the
    // refusal of a tool depend on this to get back to the arrow.
    m_pToolButtons->setExclusive(true);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*> { m_pArrowModeBtn, m_pDrawPtRuleBtn,
             m_pDrawLineRuleBtn, m_pDrawRectRuleBtn, m_pDrawEllipseRuleBtn, m_pDrawPolygonRuleBtn, m_pDelRuleBtn }) {
        m_pToolButtons->addButton(button);
    }

    m_pEllipseMenu = new Velkit::CMenu(this);
    m_pCircleAction = m_pEllipseMenu->addAction(toolIcon("icon_oval_nor.svg", "icon_oval_dis.svg", 32),
        tr("RounddljcVfQyzJgIZHGN"));
    // The action carries the work mode itself; onDrawElliSelected reads it back to choose the
    // button's picture and to announce the mode.
    m_pCircleAction->setData(int(CircleMode));
    m_pEllipseAction = m_pEllipseMenu->addAction(toolIcon("icon_ellipse_nor.svg", "icon_ellipse_dis.svg", 32),
        tr("Ellipse"));
    m_pEllipseAction->setData(int(EllipseMode));
    m_pDrawEllipseRuleBtn->setMenu(m_pEllipseMenu);
    QIcon circle;
    circle.addFile(iconPath("icon_alloval_nor.svg"), QSize(32, 32), QIcon::Normal);
    circle.addFile(iconPath("icon_alloval_nor.svg"), QSize(32, 32), QIcon::Active);
    circle.addFile(iconPath("icon_oval_dis.svg"), QSize(32, 32), QIcon::Disabled);
    m_pDrawEllipseRuleBtn->setIcon(circle);

    m_pMoreMenu = new Velkit::CMenu(this);
    m_pMoreBtn->setMenu(m_pMoreMenu);

    m_pPointAction = new QAction(toolIcon("icon_dot_nor.svg", "icon_dot_dis.svg", 32),
        tr("TheCustomPointXxcMEBunXwYHVn "), this);
    m_pPointAction->setData(0);
    m_pLineAction = new QAction(toolIcon("icon_linetool_nor.svg", "icon_linetool_dis.svg", 32), tr("LineCMNS82I1"), this);
    m_pRectAction
        = new QAction(toolIcon("icon_rectangle_nor.svg", "icon_rectangle_dis.svg", 32), tr("Rectangle"), this);
    m_pPolygonAction = new QAction(
        toolIcon("icon_polygon_nor.svg", "icon_polygon_dis.svg", 32), tr("PolygonPoWzHAfyYZuybcKQ"), this);

    // Groups the drawing actions so that one at a time is checked. adoptMeasurementTools adds the
    // title bar's select, delete and clear actions to the same group.
    m_pToolActions = new QActionGroup(this);
    m_pToolActions->setExclusive(true);
    for (QAction* action :
        { m_pPointAction, m_pLineAction, m_pRectAction, m_pCircleAction, m_pEllipseAction, m_pPolygonAction }) {
        action->setCheckable(true);
        m_pToolActions->addAction(action);
    }

    m_pShowTempActions = new QActionGroup(this);
    // Not exclusive, unlike the other groups: the maximum, minimum, average and centre values can
    // be shown in any combination.
    m_pShowTempActions->setExclusive(false);
    const QList<ComboCheckItem> rows = m_pShowTempCob->checkItems();
    // Taken from the combo box rather than written out again, so texts and data of the menu and
    // the list cannot drift apart.
    for (const ComboCheckItem& row : rows) {
        QAction* action = new QAction(row.text, this);
        action->setCheckable(true);
        action->setChecked(row.data.toInt() == 0);
        action->setData(row.data);
        m_pShowTempActions->addAction(action);
    }

    m_pPaletteActions = new QActionGroup(this);
    m_pPaletteActions->setExclusive(true);
    for (int row = 0; row < m_pPseudoColorCob->count(); ++row) {
        QAction* action = new QAction(m_pPseudoColorCob->itemText(row), this);
        action->setCheckable(true);
        action->setData(m_pPseudoColorCob->itemData(row, Qt::UserRole));
        m_pPaletteActions->addAction(action);
    }

    m_pShowModeActions = new QActionGroup(this);
    m_pShowModeActions->setExclusive(true);
    for (int row = 0; row < m_pShowModeCob->count(); ++row) {
        QAction* action = new QAction(m_pShowModeCob->itemText(row), this);
        action->setCheckable(true);
        action->setData(m_pShowModeCob->itemData(row, Qt::UserRole));
        m_pShowModeActions->addAction(action);
    }

    // Adoption needs the groups above to be filled, because it puts their actions into the
    // title-bar menus. The reset comes after it, so that the title-bar actions start disabled
    // along with the buttons until a picture is shown.
    adoptTitleBarActions();
    resetControls();
}

// Connects the title bar's existing actions to this bar, so both offer the same commands. It runs
// once, from the constructor; if the page cannot be found at that moment, the bar keeps its
// buttons and leaves the title bar untouched.
void ToolBar::adoptTitleBarActions()
{
    TabWindow* page = analysisPage();
    if (!page)
        return;
    adoptMeasurementTools(*page);
    adoptColourAction(*page);
    adoptShowTempMenu(*page);
    adoptFileActions(*page);
    adoptDisplayMenus(*page);
}

void ToolBar::adoptMeasurementTools(const TabWindow& page)
{
    // The select action serves as the anchor: the drawing tools are inserted in front of it, or
    // appended to the menu's end if there is no such action.
    QAction* select = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::SelectTool);
    if (QMenu* measurement = page.menuFor<TabWindow::MeasurementMenu>()) {
        const QList<QAction*> tools { m_pPointAction, m_pLineAction, m_pRectAction, m_pCircleAction, m_pEllipseAction,
            m_pPolygonAction };
        if (select)
            measurement->insertActions(select, tools);
        else
            measurement->addActions(tools);
    }

    struct ToolAdoption {
        int number;
        const char* normal;
        const char* disabled;
        bool checked;
    };
    // Select starts checked, which matches the arrow button that resetControls clicks; delete and
    // clear start unchecked.
    const ToolAdoption tools[] = {
        { TabWindow::SelectTool, "icon_selecttool_nor.svg", "icon_selecttool_dis.svg", true },
        { TabWindow::DeleteTool, "icon_delete_nor.svg", "icon_delete_dis.svg", false },
        { TabWindow::ClearRules, "icon_deleteall_nor.svg", "icon_deleteall_dis.svg", false },
    };
    for (const ToolAdoption& tool : tools) {
        QAction* action = page.actionFor<TabWindow::MeasurementMenu>(tool.number);
        if (!action)
            continue;
        action->setIcon(toolIcon(tool.normal, tool.disabled, 24));
        action->setVisible(true);
        // Has to come before setChecked, as a check mark takes effect on a checkable action.
        action->setCheckable(true);
        action->setChecked(tool.checked);
        m_pToolActions->addAction(action);
    }
    // Select and delete go through a click on their button, so the button becomes checked and its
    // slot announces the mode, just as if the user had pressed it. Clear has no state to show and
    // is passed on directly as a signal.
    if (QAction* action = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::SelectTool))
        connect(action, &QAction::triggered, m_pArrowModeBtn, &QAbstractButton::click);
    if (QAction* action = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::DeleteTool))
        connect(action, &QAction::triggered, m_pDelRuleBtn, &QAbstractButton::click);
    if (QAction* action = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::ClearRules))
        connect(action, &QAction::triggered, this, &ToolBar::signalClearAllRules);
}

void ToolBar::adoptColourAction(const TabWindow& page)
{
    QAction* color = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::EditTheColor);
    if (!color)
        return;
    // Remembered for initConnections, which connects it to signalSelectColor. This is one reason
    // why the menus must be set up before the connections.
    m_pSelectColorAction = color;
    color->setVisible(true);
    QIcon icon;
    icon.addFile(QStringLiteral(":/Editor/Images/common_color.png"), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/Editor/Images/common_color.png"), QSize(), QIcon::Selected);
    color->setIcon(icon);
    m_pMoreMenu->addAction(color);
}

void ToolBar::adoptShowTempMenu(const TabWindow& page)
{
    QAction* showTemp = page.actionFor<TabWindow::MeasurementMenu>(TabWindow::TemperatureMeasurement);
    if (!showTemp)
        return;
    // The submenu shows the very actions of the group, not copies, so a check mark set by
    // showPictureShowTemp appears here without further work.
    checkSubmenu(showTemp, this)->addActions(m_pShowTempActions->actions());
    showTemp->setVisible(true);
    // Stays disabled until onUpdateToolBar shows a picture and enablePageActions switches it on.
    showTemp->setEnabled(false);
    showTemp->setText(tr("TheResultsShowedBjmHYsTSwp"));
    // triggered comes from a user's choice and not from setChecked, so marking the actions for a
    // new picture does not come back as a change.
    connect(m_pShowTempActions, &QActionGroup::triggered, this, &ToolBar::onShowTempActionSelected);
}

void ToolBar::adoptFileActions(const TabWindow& page)
{
    // Pairs each File menu entry with the signal of this bar that it raises. The action is
    // connected straight to the signal, so no slot stands between, and an entry the page does not
    // have is skipped.
    const std::pair<int, void (ToolBar::*)()> fileActions[] = {
        { TabWindow::Save, &ToolBar::signalSave },
        { TabWindow::SaveAs, &ToolBar::signalSaveAs },
        { TabWindow::ExportPicture, &ToolBar::signalExportPic },
        { TabWindow::ExportReport, &ToolBar::signalExportReport },
    };
    for (const auto& [number, signal] : fileActions) {
        if (QAction* action = page.actionFor<TabWindow::FileMenu>(number)) {
            action->setVisible(true);
            connect(action, &QAction::triggered, this, signal);
        }
    }
}

void ToolBar::adoptDisplayMenus(const TabWindow& page)
{
    if (QAction* palette = page.actionFor<TabWindow::DisplayMenu>(TabWindow::PseudoColorPattern)) {
        checkSubmenu(palette, this)->addActions(m_pPaletteActions->actions());
        palette->setVisible(true);
        // As with the show-temperature menu, the owner action is off until there is a picture to
        // apply it to.
        palette->setEnabled(false);
        connect(m_pPaletteActions, &QActionGroup::triggered, this, &ToolBar::onPseudoColorActionChanged);
    }
    if (QAction* showMode = page.actionFor<TabWindow::DisplayMenu>(TabWindow::DisplayMode)) {
        checkSubmenu(showMode, this)->addActions(m_pShowModeActions->actions());
        showMode->setVisible(true);
        showMode->setEnabled(false);
        connect(m_pShowModeActions, &QActionGroup::triggered, this, &ToolBar::onShowModeActionChanged);
    }
}

// Collects the actions that are switched on and off together. Save and SaveAs are included on
// request because their state depends on the kind of picture: resetControls asks for them to
// disable everything, while enablePageActions leaves them out and sets them separately.
QList<QAction*> ToolBar::pageActions(bool withFileActions) const
{
    QList<QAction*> actions { m_pPointAction, m_pLineAction, m_pRectAction, m_pCircleAction, m_pEllipseAction,
        m_pPolygonAction };
    TabWindow* page = analysisPage();
    if (!page)
        return actions;
    for (int number : { TabWindow::SelectTool, TabWindow::DeleteTool, TabWindow::ClearRules, TabWindow::EditTheColor,
             TabWindow::TemperatureMeasurement }) {
        actions << page->actionFor<TabWindow::MeasurementMenu>(number);
    }
    actions << page->actionFor<TabWindow::FileMenu>(TabWindow::ExportPicture)
            << page->actionFor<TabWindow::DisplayMenu>(TabWindow::PseudoColorPattern)
            << page->actionFor<TabWindow::DisplayMenu>(TabWindow::DisplayMode);
    if (withFileActions) {
        actions << page->actionFor<TabWindow::FileMenu>(TabWindow::Save)
                << page->actionFor<TabWindow::FileMenu>(TabWindow::SaveAs);
    }
    // actionFor can give null for an entry the page does not have; removing those here lets
    // callers use each action unchecked.
    actions.removeAll(nullptr);
    return actions;
}

// Returns the bar to the state without a picture: arrow tool chosen, buttons disabled, display
// controls hidden and remembered thresholds cleared. It serves the constructor, onResetToolBar and
// onUpdateToolBar when the index has no picture of a supported kind.
void ToolBar::resetControls()
{
    m_currentId = -1;
    // Must come before the buttons are disabled, because a disabled button ignores click(). After
    // construction the click also announces SelectMode, so listeners leave the drawing tool
    // together with the bar.
    m_pArrowModeBtn->click();

    for (QWidget* widget : std::initializer_list<QWidget*> { m_pArrowModeBtn, m_pDrawPtRuleBtn, m_pDrawLineRuleBtn,
             m_pDrawRectRuleBtn, m_pDrawEllipseRuleBtn, m_pDrawPolygonRuleBtn, m_pDelRuleBtn, m_pClearRulesBtn,
             m_pExportPicAsBtn, m_pSaveAsBtn, m_pSaveBtn, m_pMoreBtn }) {
        widget->setEnabled(false);
    }
    for (QWidget* widget : std::initializer_list<QWidget*> { m_pShowTempCob, OSDShowComboBox, m_pPseudoColorCob,
             m_pShowModeCob, m_pMinTempEdit, m_pMaxTempEdit, m_pMaxMinLine }) {
        widget->setEnabled(false);
        widget->hide();
    }
    for (QAction* action : pageActions(true))
        action->setEnabled(false);

    m_lastHighlight = 19;
    // Forgets the values kept from the last picture, so they are not carried over to the next one.
    m_highThreshold = m_lowThreshold = 0.0f;
    m_intervalUpper = m_intervalLower = 0.0f;
    m_heatUpper = m_heatLower = 0.0f;
}

// Buttons, menu actions and combo boxes are led to the same slots or signals here. Drawing actions
// click their button instead of calling the slot, which keeps the button's check mark in step with
// the mode.
void ToolBar::initConnections()
{
    connect(m_pArrowModeBtn, &QAbstractButton::clicked, this, &ToolBar::onArrowModeSelected);
    connect(m_pDrawLineRuleBtn, &QAbstractButton::clicked, this, &ToolBar::onDrawLineSelected);
    connect(m_pDrawRectRuleBtn, &QAbstractButton::clicked, this, &ToolBar::onDrawRectSelected);
    connect(m_pDrawPtRuleBtn, &QAbstractButton::clicked, this, &ToolBar::onDrawPtRuleSelected);
    connect(m_pDrawPolygonRuleBtn, &QAbstractButton::clicked, this, &ToolBar::onDrawPolygonSelected);
    connect(m_pDelRuleBtn, &QAbstractButton::clicked, this, &ToolBar::onDelRuleSelected);
    connect(m_pClearRulesBtn, &QAbstractButton::clicked, this, &ToolBar::signalClearAllRules);
    connect(m_pPointAction, &QAction::triggered, m_pDrawPtRuleBtn, &QAbstractButton::click);
    connect(m_pLineAction, &QAction::triggered, m_pDrawLineRuleBtn, &QAbstractButton::click);
    connect(m_pRectAction, &QAction::triggered, m_pDrawRectRuleBtn, &QAbstractButton::click);
    connect(m_pPolygonAction, &QAction::triggered, m_pDrawPolygonRuleBtn, &QAbstractButton::click);
    // The circle and ellipse entries of the measurement menu are the same
    // actions, so choosing them there starts their tool too.
    connect(m_pEllipseMenu, &QMenu::triggered, this, &ToolBar::onDrawElliSelected);
    connect(m_pExportPicAsBtn, &QAbstractButton::clicked, this, &ToolBar::signalExportPic);
    connect(m_pSaveAsBtn, &QAbstractButton::clicked, this, &ToolBar::signalSaveAs);
    connect(m_pSaveBtn, &QAbstractButton::clicked, this, &ToolBar::signalSave);
    connect(m_pPseudoColorCob, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ToolBar::onPseudoColorChanged);
    QAbstractItemView* paletteList = m_pPseudoColorCob->dropListView();
    // The list emits entered for the row under the pointer only while mouse tracking is on;
    // otherwise onPaletteRowEntered would need a pressed button to be called.
    paletteList->setAttribute(Qt::WA_MouseTracking);
    paletteList->installEventFilter(this);
    connect(paletteList, &QAbstractItemView::entered, this, &ToolBar::onPaletteRowEntered);
    // activated is used rather than currentIndexChanged because it also fires when the user picks
    // the row that is already current, which happens when the same box is ticked and cleared
    // again.
    connect(m_pShowTempCob, QOverload<int>::of(&QComboBox::activated), this, &ToolBar::onShowTempSelected);
    connect(m_pLineEditForCombo, &QLineEditForComboBox::signalMoursePressed, m_pShowTempCob,
        &ComboBoxWithCheckBox::onMoursePressEdit);
    connect(OSDShowComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ToolBar::onOSDShowSelected);
    for (QDoubleSpinBox* edit : { m_pMinTempEdit, m_pMaxTempEdit }) {
        edit->installEventFilter(this);
        // editingFinished comes on Enter or when the field loses focus, so a half-typed threshold
        // is not taken over.
        connect(edit, &QDoubleSpinBox::editingFinished, this, &ToolBar::onTempEditFinished);
    }
    connect(m_pShowModeCob, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ToolBar::onShowModeChanged);
    if (m_pSelectColorAction)
        connect(m_pSelectColorAction, &QAction::triggered, this, &ToolBar::signalSelectColor);
    connect(m_pExportReportBtn, &QAbstractButton::clicked, this, &ToolBar::onExportReport);
}

// Tells whether the shown picture can take another rule. Without a manager there is nothing to
// count and drawing is allowed; with a manager but no picture it is refused. A count equal to
// MaxRules still passes, the same boundary that onUpdateToolBar uses when it leaves the drawing
// tool.
bool ToolBar::canDrawRule() const
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return true;
    const MaterialTaked* picture = manager->analysedPicture(m_currentId);
    return picture && picture->getRuleCount() <= MaxRules;
}

// By the time a refusal comes from a button, the exclusive group has already checked that button.
// Clicking the arrow after the message moves the check mark back and announces SelectMode, so
// button and mode agree again.
void ToolBar::refuseDrawTool()
{
    Velkit::CModalTipDialog::ShowMessageWarn(tr("TheNumberOfRulesReachesAnUpperLimit"), 0, parentWidget());
    m_pArrowModeBtn->click();
}

// Common path of the point, line, rectangle and polygon tools: announce the mode if the picture
// has room for a rule, otherwise warn and fall back to the arrow.
void ToolBar::chooseDrawTool(int workMode)
{
    if (canDrawRule())
        emit signalWorkModeSelected(workMode);
    else
        refuseDrawTool();
}

void ToolBar::onArrowModeSelected()
{
    emit signalWorkModeSelected(SelectMode);
}

void ToolBar::onDelRuleSelected()
{
    emit signalWorkModeSelected(DeleteMode);
}

void ToolBar::onDrawPtRuleSelected()
{
    if (canDrawRule())
        m_pDrawPtRuleBtn->setChecked(true);
    chooseDrawTool(PointMode);
}

void ToolBar::onDrawLineSelected()
{
    chooseDrawTool(LineMode);
}

void ToolBar::onDrawRectSelected()
{
    chooseDrawTool(RectangleMode);
}

void ToolBar::onDrawPolygonSelected()
{
    chooseDrawTool(PolygonMode);
}

// Handles the circle and ellipse entries, wherever they were chosen. It does its own limit check
// instead of calling chooseDrawTool, because the button's picture and check mark may change only
// once the tool is accepted.
void ToolBar::onDrawElliSelected(QAction* action)
{
    if (!action)
        return;
    if (!canDrawRule()) {
        refuseDrawTool();
        return;
    }
    const int mode = action->data().toInt();
    // The button shows the shape chosen last. A mode other than these two leaves the picture as it
    // is but is still announced below.
    const char* normal = mode == CircleMode ? "icon_alloval_nor.svg" : mode == EllipseMode ? "icon_alloval2_nor.svg" : nullptr;
    if (normal) {
        QIcon icon;
        icon.addFile(iconPath(normal), QSize(32, 32), QIcon::Normal);
        icon.addFile(iconPath(normal), QSize(32, 32), QIcon::Active);
        icon.addFile(iconPath("icon_oval_dis.svg"), QSize(32, 32), QIcon::Disabled);
        m_pDrawEllipseRuleBtn->setIcon(icon);
    }
    // A click on this button opens its menu and does not check it, so the check mark is set by
    // hand; the exclusive group then releases the previous tool.
    m_pDrawEllipseRuleBtn->setChecked(true);
    emit signalWorkModeSelected(mode);
}

void ToolBar::onResetToolBar()
{
    resetControls();
}

// Acts as if the user had pressed the arrow, including the SelectMode signal. While the bar is
// disabled the click does nothing.
void ToolBar::onResetDrawTool()
{
    m_pArrowModeBtn->click();
}

// Makes the bar follow the picture at the given index: enable what its kind supports, then load
// its shown values, text position, display mode, palette and thresholds into the controls. Values
// are written with signals blocked where a change would otherwise be sent back as if the user had
// made it.
void ToolBar::onUpdateToolBar(int index, int iRuleId)
{
    Q_UNUSED(iRuleId);
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return;
    const int kind = manager->getMaterialTakedType(index);
    if (kind != MaterialTakedManager::RadiometricTaked && kind != MaterialTakedManager::TrailerTaked) {
        resetControls();
        return;
    }
    const bool camera = kind == MaterialTakedManager::RadiometricTaked;
    enableControls(camera);
    if (!camera)
        offerThermalShowModeOnly();

    // Exactly one of the two lookups is made, depending on the kind, so at most one pointer is
    // set; later code tests offline to tell the two cases apart.
    OfflinePicMaterialTaked* offline = camera ? manager->getOfflinePicMaterialTaked(index) : nullptr;
    HotPicMaterialTaked* trailer = camera ? nullptr : manager->getHotPicMaterialTaked(index);
    // The cast gives both branches of the conditional the common base type, which the compiler
    // cannot work out from two different derived pointers.
    MaterialTaked* picture = camera ? static_cast<MaterialTaked*>(offline) : trailer;
    if (!picture)
        return;
    // Set before the tool check below, so that anything reacting to a click there already finds
    // the new picture's index.
    m_currentId = index;

    // The drawing tool may still be active from the previous picture. If the new one is over the
    // limit, the bar goes back to the arrow without the warning, since the user has not asked to
    // draw.
    if (picture->getRuleCount() > MaxRules)
        leaveDrawTool();
    showPictureShowTemp(*picture);
    showPictureTextPosition(*picture);
    setThresholdDefaults(picture);
    if (offline)
        showCameraShowModes(*offline);

    // Palette and thresholds: the edits get the picture's input range
    // first, so that its thresholds are not clamped to the previous one's.
    const QSignalBlocker paletteBlocker(m_pPseudoColorCob);
    // The blockers live until the end of the method, so neither the new range, the new values nor
    // the new suffix are reported as edits.
    const QSignalBlocker minBlocker(m_pMinTempEdit);
    const QSignalBlocker maxBlocker(m_pMaxTempEdit);
    if (offline)
        showCameraPalette(*offline);
    else
        showTrailerPalette(*trailer);
    // Called by hand because the blocked combo box does not report its new row, so its change slot
    // does not run.
    syncPaletteMenu();
    const QString suffix = QStringLiteral(" ") + temperatureUnitName(InternationalSetting().tempUnit());
    m_pMinTempEdit->setSuffix(suffix);
    m_pMaxTempEdit->setSuffix(suffix);
    enablePageActions(camera);
}

// Switches the bar on for a picture. The two save buttons follow the camera flag, and the
// threshold fields are enabled but not shown, because their visibility depends on the palette.
void ToolBar::enableControls(bool camera)
{
    for (QWidget* widget : std::initializer_list<QWidget*> { m_pArrowModeBtn, m_pDrawPtRuleBtn, m_pDrawLineRuleBtn,
             m_pDrawRectRuleBtn, m_pDrawEllipseRuleBtn, m_pDrawPolygonRuleBtn, m_pDelRuleBtn, m_pClearRulesBtn,
             m_pExportPicAsBtn, m_pMoreBtn }) {
        widget->setEnabled(true);
    }
    m_pSaveAsBtn->setEnabled(camera);
    m_pSaveBtn->setEnabled(camera);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_pShowTempCob, OSDShowComboBox, m_pPseudoColorCob, m_pShowModeCob }) {
        widget->setEnabled(true);
        widget->show();
    }
    m_pMinTempEdit->setEnabled(true);
    m_pMaxTempEdit->setEnabled(true);
}

// Used for a trailer picture: modes 1 to 3 are closed in the list and in the menu, and thermal
// imaging, data 0, becomes the current one.
void ToolBar::offerThermalShowModeOnly()
{
    for (int row = 1; row <= 3; ++row)
        m_pShowModeCob->setItemEnable(row, false);
    {
        // The switch to thermal imaging belongs to showing the picture, so it must not go out as
        // signalShowModeChanged. As the slot that syncs the menu is silenced too, the loop below
        // checks the menu action itself.
        const QSignalBlocker blocker(m_pShowModeCob);
        m_pShowModeCob->setCurrentIndex(m_pShowModeCob->findData(0));
    }
    for (QAction* action : m_pShowModeActions->actions()) {
        action->setEnabled(action->data().toInt() == 0);
        if (action->data().toInt() == 0)
            action->setChecked(true);
    }
}

// Clicks the arrow only if a drawing tool is chosen. Arrow and delete stay as they are, since
// neither adds a rule.
void ToolBar::leaveDrawTool()
{
    QAbstractButton* checked = m_pToolButtons->checkedButton();
    if (checked != m_pArrowModeBtn && checked != m_pDelRuleBtn)
        m_pArrowModeBtn->click();
}

// Copies the picture's four flags into the list and the menu. The array order matches the rows'
// data: with showMax and showAvg set, data 0 and 2 are checked and 1 and 3 are cleared.
void ToolBar::showPictureShowTemp(const MaterialTaked& picture)
{
    const ShowTemp showTemp = picture.getShowTemp();
    const uint8_t flags[] = { showTemp.showMax, showTemp.showMin, showTemp.showAvg, showTemp.showCenter };
    for (int data = 0; data < 4; ++data) {
        const int row = m_pShowTempCob->findData(data, Qt::UserRole);
        m_pShowTempCob->setItemChecked(row, flags[data] != 0);
        for (QAction* action : m_pShowTempActions->actions()) {
            if (action->data().toInt() == data)
                action->setChecked(flags[data] != 0);
        }
    }
    m_pLineEditForCombo->setText(tr("Show"));
}

void ToolBar::showPictureTextPosition(const MaterialTaked& picture)
{
    // Otherwise the new row would be sent back through onOSDShowSelected as a change by the user.
    const QSignalBlocker blocker(OSDShowComboBox);
    OSDShowComboBox->setCurrentIndex(OSDShowComboBox->findData(int(picture.getTextShowPos())));
}

// With a visible-light image, flag 1 of the presence flags, all modes are opened and the picture's
// own mode is selected. Without one, the modes 1 to 3 are closed in both the list and the menu.
void ToolBar::showCameraShowModes(const OfflinePicMaterialTaked& picture)
{
    const bool hasVisible = picture.getPresenceFlags()[1] != 0;
    if (hasVisible) {
        const QSignalBlocker blocker(m_pShowModeCob);
        for (int row = 1; row <= 3; ++row)
            m_pShowModeCob->setItemEnable(row, true);
        // Converts the stored display mode into the number used as row data; the same number then
        // selects the row and checks the menu action.
        const int showMode = showTempItemFromRuleShowTemp(picture.getImageParam().displayMode());
        m_pShowModeCob->setCurrentIndex(m_pShowModeCob->findData(showMode));
        for (QAction* action : m_pShowModeActions->actions()) {
            action->setEnabled(true);
            if (action->data().toInt() == showMode)
                action->setChecked(true);
        }
    } else {
        for (int row = 1; row <= 3; ++row)
            m_pShowModeCob->setItemEnable(row, false);
        for (QAction* action : m_pShowModeActions->actions()) {
            if (action->data().toInt() != 0)
                action->setEnabled(false);
        }
    }
}

// Enables the title-bar actions that apply to either kind of picture, then sets Save and SaveAs on
// their own so that they match the two save buttons.
void ToolBar::enablePageActions(bool camera)
{
    for (QAction* action : pageActions(false))
        action->setEnabled(true);
    if (TabWindow* page = analysisPage()) {
        for (int number : { TabWindow::Save, TabWindow::SaveAs }) {
            if (QAction* action = page->actionFor<TabWindow::FileMenu>(number))
                action->setEnabled(camera);
        }
    }
}

// Runs after the user ticks or clears a row. It carries the row's state over to the menu action
// with the same number, then sends the whole set of four flags, not just the one that changed.
void ToolBar::onShowTempSelected(int index)
{
    const QStandardItem* item = m_pShowTempCob->checkItem(index);
    const bool checked = item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    for (QAction* action : m_pShowTempActions->actions()) {
        if (action->data().toInt() == index)
            action->setChecked(checked);
    }
    const ShowTemp showTemp = collectShowTemp();
    m_pLineEditForCombo->setText(tr("Show"));
    emit signalShowTempChanged(showTemp);
}

// The opposite direction: the action's state is written into the list item first, because
// collectShowTemp reads the list. Emitting before that would send the old flags.
void ToolBar::onShowTempActionSelected(QAction* action)
{
    if (!action)
        return;
    if (QStandardItem* item = m_pShowTempCob->checkItem(action->data().toInt()))
        item->setCheckState(action->isChecked() ? Qt::Checked : Qt::Unchecked);
    emit signalShowTempChanged(collectShowTemp());
}

// Reads the flags from the combo box, which is thus the one source for both the list and the menu.
// Each row's data picks the field through the pointer table, so data 1 writes showMin; data
// outside 0 to 3 is ignored.
ShowTemp ToolBar::collectShowTemp() const
{
    ShowTemp showTemp;
    uint8_t* flags[] = { &showTemp.showMax, &showTemp.showMin, &showTemp.showAvg, &showTemp.showCenter };
    for (const ComboCheckItem& item : m_pShowTempCob->checkItems()) {
        const int data = item.data.toInt();
        if (data >= 0 && data < 4)
            *flags[data] = item.checked ? 1 : 0;
    }
    return showTemp;
}

void ToolBar::onOSDShowSelected(int index)
{
    emit signalTextShowPosChanged(TextShowPos(OSDShowComboBox->itemData(index, Qt::UserRole).toInt()));
}

void ToolBar::onShowModeChanged(int index)
{
    Q_UNUSED(index);
    // The menu is brought in line before the signal goes out, so listeners see list and menu
    // agree.
    syncShowModeMenu();
    emit signalShowModeChanged(m_pShowModeCob->currentData(Qt::UserRole).toInt());
}

// Only moves the combo box; its currentIndexChanged then runs onShowModeChanged, which sends the
// signal. Each change is therefore announced once, and choosing the mode that is already current
// announces nothing.
void ToolBar::onShowModeActionChanged(QAction* action)
{
    if (!action)
        return;
    const int row = m_pShowModeCob->findData(action->data(), Qt::UserRole);
    if (row >= 0)
        m_pShowModeCob->setCurrentIndex(row);
}

// Checking the matching action is enough, as the exclusive group clears the previous one.
// setChecked does not raise the group's triggered signal, so this does not loop back into
// onShowModeActionChanged.
void ToolBar::syncShowModeMenu()
{
    const int current = m_pShowModeCob->currentData(Qt::UserRole).toInt();
    for (QAction* action : m_pShowModeActions->actions()) {
        if (action->data().toInt() == current)
            action->setChecked(true);
    }
}

void ToolBar::onExportReport()
{
    emit signalExportReport();
}

} // namespace Zentho
