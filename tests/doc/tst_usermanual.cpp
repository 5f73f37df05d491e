// The user manual against the running program. Every name the manual sets
// in bold is a control of the program; the table below pairs each with the
// widget that shows it (by object name) or the menu entry that carries it
// (by its text), and the program must show the manual's very words there.
// A bold name the table does not pair fails, and so does a row the manual
// no longer names, so the two are kept in step.
#include "EditorMainFrame.h"
#include "InfraredDiagram.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"
#include "ExportPicDialog.h"
#include "ExportReportDialog.h"
#include "MaterialsMgmt.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "RuleSettingDialog.h"

#include "CLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Zentho;

namespace
{

// The spaces belong to the separator. A path written with a bare arrow would not be split and
// would be looked up as one single step.
const QString kArrow = QStringLiteral(" \u2192 ");

// Where a control lives.
enum class Kind {
    // A title-bar menu path ("File → Import pictures") with the given tab shown.
    TitleMenu,
    // An entry of the menu with the given object name.
    Menu,
    // An entry of the menu the button with the given object name opens.
    ButtonMenu,
    // A widget by object name; its text, tool tip or title is the name.
    Widget,
    // A row of the combo box with the given object name.
    ComboRow,
    // A row of the list view with the given object name, without its count.
    ListRow,
};

// Top-level windows the controls are found in.
enum class Window { Main, Preferences, ExportPicture, ReportWizard, RuleSettings };

// One row pairs a name in the manual with a place in the program. check() reads the row, and its
// kind decides how the other fields are used.
struct Control {
    // UTF-8, because of the arrows in the menu paths. It is compared in full and with case, after
    // plain() has cleaned the text the program shows.
    const char* name;
    Kind kind;
    // The window whose widgets are searched first. Title-bar menus are looked up in the main frame
    // whatever stands here.
    Window window;
    // An object name, except for title-bar menus. There it is either null, when the name already
    // holds the whole path, or the title of the menu: "Measure" with the name "Rule settings"
    // becomes "Measure → Rule settings".
    const char* object;
    // For a title-bar menu: the tab it belongs to. For the library's
    // pictures, the collection shown first ("trash").
    const char* context;
};

// The keys that switchToTab() takes for the two tabs. They are identifiers and not the texts the
// user sees.
const char* const kLibrary = "MATERIAL_MGMT";
const char* const kAnalysis = "FILE_ANALYSIS";

// clang-format off
const Control kControls[] = {
    // The window and its menus.
    { "Picture library", Kind::Widget, Window::Main, "MainTab", kLibrary },
    { "Picture analysis", Kind::Widget, Window::Main, "MainTab", kAnalysis },
    { "File", Kind::Widget, Window::Main, "FilesBtn", nullptr },
    { "Measure", Kind::Widget, Window::Main, "MeasureBtn", nullptr },
    { "Image", Kind::Widget, Window::Main, "ImageBtn", nullptr },
    { "View", Kind::Widget, Window::Main, "ViewBtn", nullptr },
    { "Settings", Kind::Widget, Window::Main, "SetBtn", nullptr },
    { "Help", Kind::Widget, Window::Main, "HelpBtn", nullptr },
    { "Help \u2192 User manual", Kind::TitleMenu, Window::Main, nullptr, kLibrary },
    { "Settings \u2192 Preferences...", Kind::TitleMenu, Window::Main, nullptr, kLibrary },
    { "Library folder", Kind::Widget, Window::Preferences, "picPathLabel", nullptr },
    { "Temperature range", Kind::Widget, Window::Preferences, "tempRangeLabel", nullptr },
    { "Camera measuring range", Kind::ComboRow, Window::Preferences, "tempRangeComb", nullptr },
    { "Target high and low", Kind::ComboRow, Window::Preferences, "tempRangeComb", nullptr },
    // Importing and sorting.
    { "Import", Kind::Widget, Window::Main, "LeadButton", nullptr },
    { "File \u2192 Import pictures", Kind::TitleMenu, Window::Main, nullptr, kLibrary },
    { "By year", Kind::ComboRow, Window::Main, "SortTime", nullptr },
    { "By month", Kind::ComboRow, Window::Main, "SortTime", nullptr },
    { "By day", Kind::ComboRow, Window::Main, "SortTime", nullptr },
    { "Newest first", Kind::ComboRow, Window::Main, "SortRule", nullptr },
    { "Oldest first", Kind::ComboRow, Window::Main, "SortRule", nullptr },
    { "Remarks", Kind::Widget, Window::Main, "AnnotationLabel", nullptr },
    { "Tag", Kind::Widget, Window::Main, "TagLabel", nullptr },
    { "Add to", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Move to", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Add to analysis", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Delete pictures", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Delete pictures permanently", Kind::Menu, Window::Main, "TrashMenu", nullptr },
    { "Clear tag", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Rename", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    { "Open folder", Kind::Menu, Window::Main, "LibraryMenu", nullptr },
    // Collections and the trash.
    { "Default collection", Kind::ListRow, Window::Main, "listView", nullptr },
    { "Collections", Kind::Widget, Window::Main, "collectionsLabel", nullptr },
    { "File \u2192 New collection", Kind::TitleMenu, Window::Main, nullptr, kLibrary },
    { "More", Kind::Widget, Window::Main, "MoreButton", nullptr },
    { "All pictures", Kind::Widget, Window::Main, "AllButton", nullptr },
    { "Trash", Kind::Widget, Window::Main, "TrashButton", nullptr },
    { "Delete", Kind::Widget, Window::Main, "DeleteButton", nullptr },
    { "Restore to", Kind::ButtonMenu, Window::Main, "MoreButton", "trash" },
    { "Empty", Kind::Widget, Window::Main, "ClearnButton", nullptr },
    { "Analyse", Kind::Widget, Window::Main, "AnalysisButton", nullptr },
    // The analysis tab.
    { "Close picture", Kind::Menu, Window::Main, "m_pThumbnailWidget", nullptr },
    { "View \u2192 Full screen", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Temperature measurement", Kind::Widget, Window::Main, "TemperatureMeasurementDock", nullptr },
    { "Parameters", Kind::Widget, Window::Main, "ParametersConfigurationDock", nullptr },
    { "Picture information", Kind::Widget, Window::Main, "ImageInformationDock", nullptr },
    { "View \u2192 Restore default layout", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Point", Kind::Widget, Window::Main, "m_pDrawPtRuleBtn", nullptr },
    { "Line", Kind::Widget, Window::Main, "m_pDrawLineRuleBtn", nullptr },
    { "Rectangle", Kind::Widget, Window::Main, "m_pDrawRectRuleBtn", nullptr },
    { "Circle or ellipse", Kind::Widget, Window::Main, "m_pDrawEllipseRuleBtn", nullptr },
    { "Circle", Kind::ButtonMenu, Window::Main, "m_pDrawEllipseRuleBtn", nullptr },
    { "Ellipse", Kind::ButtonMenu, Window::Main, "m_pDrawEllipseRuleBtn", nullptr },
    { "Polygon", Kind::Widget, Window::Main, "m_pDrawPolygonRuleBtn", nullptr },
    { "Select", Kind::Widget, Window::Main, "m_pArrowModeBtn", nullptr },
    { "Delete rule", Kind::Widget, Window::Main, "m_pDelRuleBtn", nullptr },
    { "Clear rules", Kind::Widget, Window::Main, "m_pClearRulesBtn", nullptr },
    { "Delete rules", Kind::TitleMenu, Window::Main, "Measure", kAnalysis },
    { "Rule settings", Kind::TitleMenu, Window::Main, "Measure", kAnalysis },
    { "Global rule settings", Kind::TitleMenu, Window::Main, "Measure", kAnalysis },
    { "Maximum at or above", Kind::ComboRow, Window::RuleSettings, "m_pAlarmTypeCob", nullptr },
    { "Off", Kind::ComboRow, Window::RuleSettings, "m_pAlarmTypeCob", nullptr },
    { "Show", Kind::Widget, Window::Main, "m_pLineEditForCombo", nullptr },
    { "Maximum", Kind::ComboRow, Window::Main, "m_pShowTempCob", nullptr },
    { "Minimum", Kind::ComboRow, Window::Main, "m_pShowTempCob", nullptr },
    { "Average", Kind::ComboRow, Window::Main, "m_pShowTempCob", nullptr },
    { "Centre", Kind::ComboRow, Window::Main, "m_pShowTempCob", nullptr },
    { "Beside the rules", Kind::ComboRow, Window::Main, "OSDShowComboBox", nullptr },
    { "Upper left", Kind::ComboRow, Window::Main, "OSDShowComboBox", nullptr },
    { "No texts", Kind::ComboRow, Window::Main, "OSDShowComboBox", nullptr },
    { "Rule colour", Kind::ButtonMenu, Window::Main, "m_pMoreBtn", nullptr },
    // The docks.
    { "Max", Kind::Widget, Window::Main, "ThermReusltView", nullptr },
    { "Min", Kind::Widget, Window::Main, "ThermReusltView", nullptr },
    { "Avg", Kind::Widget, Window::Main, "ThermReusltView", nullptr },
    { "Picture parameters", Kind::Widget, Window::Main, "PublicParamLabel", nullptr },
    { "Ambient temperature", Kind::Widget, Window::Main, "EnvTempLabel", nullptr },
    { "Humidity", Kind::Widget, Window::Main, "EnvHumitLlabel", nullptr },
    { "Rule parameters", Kind::Widget, Window::Main, "PrivateParamLabel", nullptr },
    { "Emissivity", Kind::Widget, Window::Main, "EmissivityLabel", nullptr },
    { "Distance", Kind::Widget, Window::Main, "DistanceLabel", nullptr },
    { "Reflected temperature", Kind::Widget, Window::Main, "ReflectTempLabel", nullptr },
    { "Alarm type", Kind::Widget, Window::Main, "AlarmTypeLabel", nullptr },
    { "Alarm threshold", Kind::Widget, Window::Main, "AlarmThresholdLabel", nullptr },
    // Palette, display and range.
    { "White hot", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Rainbow", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Iron red 1", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Above", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Below", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Interval", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Insulation", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "None", Kind::ComboRow, Window::Main, "m_pPseudoColorCob", nullptr },
    { "Thermal", Kind::ComboRow, Window::Main, "m_pShowModeCob", nullptr },
    { "Fusion", Kind::ComboRow, Window::Main, "m_pShowModeCob", nullptr },
    { "Picture in picture", Kind::ComboRow, Window::Main, "m_pShowModeCob", nullptr },
    { "Visible light", Kind::ComboRow, Window::Main, "m_pShowModeCob", nullptr },
    { "Manual temperature range", Kind::Widget, Window::Main, "agcCheckBox", nullptr },
    // Saving and exporting.
    { "Save", Kind::Widget, Window::Main, "m_pSaveBtn", nullptr },
    { "File \u2192 Save", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Save as", Kind::Widget, Window::Main, "m_pSaveAsBtn", nullptr },
    { "File \u2192 Save picture as...", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Export picture", Kind::Widget, Window::Main, "m_pExportPicAsBtn", nullptr },
    { "File \u2192 Export picture", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Thermal and visible images", Kind::ComboRow, Window::ExportPicture, "picTypeComboBox", nullptr },
    { "Thermal image only", Kind::ComboRow, Window::ExportPicture, "picTypeComboBox", nullptr },
    { "Visible image only", Kind::ComboRow, Window::ExportPicture, "picTypeComboBox", nullptr },
    // Reports.
    { "Export report", Kind::Widget, Window::Main, "m_pExportReportBtn", nullptr },
    { "File \u2192 Export report", Kind::TitleMenu, Window::Main, nullptr, kAnalysis },
    { "Template 1", Kind::Widget, Window::ReportWizard, "m_pTemplate1", nullptr },
    { "Template 2", Kind::Widget, Window::ReportWizard, "m_pTemplate2", nullptr },
    { "File name", Kind::Widget, Window::ReportWizard, "FileNameLabel", nullptr },
    { "Save to", Kind::Widget, Window::ReportWizard, "label", nullptr },
    { "Format", Kind::Widget, Window::ReportWizard, "label_5", nullptr },
    { "Report topic", Kind::Widget, Window::ReportWizard, "label_2", nullptr },
    { "Author", Kind::Widget, Window::ReportWizard, "authorLabel", nullptr },
    { "Logo", Kind::Widget, Window::ReportWizard, "label_4", nullptr },
    { "Data shown", Kind::Widget, Window::ReportWizard, "label_12", nullptr },
    { "Next", Kind::Widget, Window::ReportWizard, "m_pNextBtn", nullptr },
    { "Open folder", Kind::Widget, Window::ReportWizard, "m_pOpenFolderBtn", nullptr },
};
// clang-format on

// The title-bar menu entries the manual names that open a window: each
// opens one titled with the entry's own name (without its dots).
const struct {
    // The full path with the spaced arrow. Its last step is also the title expected of the window,
    // once the trailing dots are gone.
    const char* path;
    const char* tab;
} kOpeningEntries[] = {
    { "Settings \u2192 Preferences...", kLibrary },
    { "Measure \u2192 Rule settings", kAnalysis },
    { "Measure \u2192 Global rule settings", kAnalysis },
    { "File \u2192 Export picture", kAnalysis },
};

// A shown text without its mnemonic marks and the colon some labels end with.
QString plain(QString text)
{
    // Removes each ampersand, so "&File" becomes "File". A doubled "&&", which Qt shows as one
    // ampersand, disappears as well, so a name in the tables must not contain one.
    text.remove(QLatin1Char('&'));
    // Trimming comes first, because a blank after the colon would hide it from the endsWith()
    // test.
    text = text.trimmed();
    // 0xFF1A is the full-width colon used in Chinese text. One colon of either sort is cut.
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    // Cutting the colon can bare a blank that stood before it: "Distance :" becomes "Distance "
    // and is trimmed once more.
    return text.trimmed();
}

// The texts a widget shows for itself.
QStringList textsOf(QObject* object)
{
    // Stays empty for an object that is no widget. The casts below are independent of each other,
    // so a widget adds a text for each type it matches.
    QStringList texts;
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        texts << widget->toolTip() << widget->windowTitle();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* label = qobject_cast<Velkit::CLabel*>(widget))
            texts << label->fullText();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->text();
        // An item view is named by its column headers, which is how the rows for "Max", "Min" and
        // "Avg" find their text in a single view.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                texts << view->model()->headerData(column, Qt::Horizontal).toString();
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            // The tabs are read through their tool tips, so a tab without one adds just an empty
            // text.
            for (int index = 0; index < tabs->count(); ++index)
                texts << tabs->tabToolTip(index);
        }
    }
    // Empty texts are kept. They do not disturb contains(), but they show up as blanks between the
    // bars of a failure message.
    QStringList cleaned;
    for (const QString& text : texts)
        cleaned << plain(text);
    return cleaned;
}

// The entry of `menu` reached by the texts of `path`, visible at each step.
QAction* entryOf(QMenu* menu, const QStringList& path)
{
    // Remains null for an empty path, so a title without any entry behind it counts as not found.
    QAction* found = nullptr;
    for (const QString& step : path) {
        // Reached when the entry of the step before has no submenu although the path goes on.
        if (!menu)
            return nullptr;
        found = nullptr;
        for (QAction* action : menu->actions()) {
            // Hidden entries are passed over, so an entry that exists but is not shown to the user
            // counts as missing. With two visible entries of the same text the first one wins.
            if (action->isVisible() && plain(action->text()) == step) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        // Goes down one level for the next step. This is null for an entry without a submenu,
        // which matters just when steps are left.
        menu = found->menu();
    }
    return found;
}

// Searches the roots in the given order and returns the first match, so a name found in an earlier
// root hides the same name in a later one.
QObject* findIn(const QList<QWidget*>& roots, const QString& name)
{
    for (QWidget* root : roots) {
        // findChild() looks at descendants and not at the object it is called on, so the root's
        // own name is compared separately.
        if (root->objectName() == name)
            return root;
        if (QObject* child = root->findChild<QObject*>(name))
            return child;
    }
    return nullptr;
}

} // namespace

// Qt Test calls initTestCase() first and cleanupTestCase() last, and takes the rows of a test from
// the slot with the same name and the ending _data. The rows share one main frame and the dialogs
// kept here, so a test that changes the shown state affects those after it.
class TestUserManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyBoldNameIsPaired();
    void pairedControlShowsTheManualsName_data();
    void pairedControlShowsTheManualsName();
    void menuEntryOpensWhatItNames_data();
    void menuEntryOpensWhatItNames();

private:
    // Builds the dialogs on first use. The caller gets a borrowed pointer and must not delete it.
    QWidget* window(Window which);
    // Returns an empty string when the control shows the name, otherwise the text for the failure
    // message. checkTitleMenu() keeps to the same rule.
    QString check(const Control& control);
    QString checkTitleMenu(const QString& name, const char* tab);
    // Null when the menu, or a visible entry along the path, is not there.
    QAction* titleMenuEntry(const QString& path, const char* tab);
    // The camera example shown in the analysis tab with a rule selected.
    void showCameraExample();

    QString m_manual;
    // Borrowed from EditorMainFrame::instance(), hence a plain pointer beside the owned dialogs.
    EditorMainFrame* m_frame = nullptr;
    // The three dialogs stay empty until window() is first asked for them and are then reused by
    // the later rows.
    std::unique_ptr<ExportPicDialog> m_exportPicture;
    std::unique_ptr<ExportReportDialog> m_reportWizard;
    std::unique_ptr<RuleSettingDialog> m_ruleSettings;
};

void TestUserManual::initTestCase()
{
    // QStringLiteral puts a prefix in front of its argument, so the macro has to expand to a plain
    // string literal.
    QFile file(QStringLiteral(OSTREL_USER_MANUAL_SOURCE));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    m_manual = QString::fromUtf8(file.readAll());
    m_frame = EditorMainFrame::instance();
    QVERIFY(m_frame);
    // Wide enough that the library's tool row shows its buttons' texts: a
    // narrow row shows their icons alone, which names nothing.
    m_frame->resize(1600, 1000);
    // Lets the pending resize and layout events run before a test reads the texts of the buttons.
    QCoreApplication::processEvents();
}

// Widgets must be destroyed while the application object still exists, so the dialogs go here and
// do not wait for the destructor of the test object.
void TestUserManual::cleanupTestCase()
{
    m_exportPicture.reset();
    m_reportWizard.reset();
    m_ruleSettings.reset();
}

QWidget* TestUserManual::window(Window which)
{
    switch (which) {
    case Window::Main:
        return m_frame;
    case Window::Preferences:
        return m_frame->preferencesDialog();
    case Window::ExportPicture:
        if (!m_exportPicture) {
            m_exportPicture = std::make_unique<ExportPicDialog>(nullptr);
            // Done once, right after construction and before any row reads picTypeComboBox.
            m_exportPicture->initPicTypes(true);
        }
        return m_exportPicture.get();
    case Window::ReportWizard:
        if (!m_reportWizard)
            m_reportWizard = std::make_unique<ExportReportDialog>(m_frame);
        return m_reportWizard.get();
    case Window::RuleSettings:
        if (!m_ruleSettings)
            m_ruleSettings = std::make_unique<RuleSettingDialog>(m_frame);
        return m_ruleSettings.get();
    }
    // The switch covers each enumerator, so this is reached just by a value outside the enum. It
    // also gives the function a return on every path.
    return nullptr;
}

// "Menu → Entry": the title-bar button of that text opens, with the tab
// shown, a menu holding the visible entry.
QString TestUserManual::checkTitleMenu(const QString& name, const char* tab)
{
    // The tab is switched before the menus are read, since the same title can offer different
    // entries in each tab: the "File" rows for importing belong to the library, those for saving
    // to the analysis.
    m_frame->switchToTab(QLatin1String(tab));
    QStringList path = name.split(kArrow);
    // Splits off the first step as the button's text: "File → Import pictures" gives the title
    // "File" and leaves "Import pictures" as the path inside its menu.
    const QString title = path.takeFirst();
    for (QAbstractButton* button : m_frame->findChildren<QAbstractButton*>()) {
        auto* push = qobject_cast<QPushButton*>(button);
        // Buttons without a menu are skipped, so a plain push button that happens to carry the
        // same text is not taken for the menu.
        if (!push || !push->menu() || plain(push->text()) != title)
            continue;
        // The first button that fits decides. If its menu lacks the entry, the search ends with a
        // message and does not try another button of the same text.
        if (entryOf(push->menu(), path))
            return QString();
        return QStringLiteral("the %1 menu of the tab %2 has no visible entry %3")
            .arg(title, QLatin1String(tab), path.join(kArrow));
    }
    return QStringLiteral("no title-bar menu is called %1").arg(title);
}

QString TestUserManual::check(const Control& control)
{
    const QString name = QString::fromUtf8(control.name);
    // Title-bar menus are handled before the lookup by object name, because the object of such a
    // row may be null or a menu title.
    if (control.kind == Kind::TitleMenu) {
        // A bare entry name is looked up under the given menu.
        const QString path = control.object ? QLatin1String(control.object) + kArrow + name : name;
        return checkTitleMenu(path, control.context);
    }
    QWidget* root = window(control.window);
    // The wanted window stands in front of the other top-level windows. Names as general as
    // "label" or "label_2" could occur elsewhere, and findIn() takes the first match.
    QList<QWidget*> roots { root };
    // Menus without a parent window are top-level widgets of their own.
    roots << QApplication::topLevelWidgets();
    QObject* object = findIn(roots, QLatin1String(control.object));
    if (!object)
        return QStringLiteral("no control is named %1").arg(QLatin1String(control.object));

    switch (control.kind) {
    case Kind::Menu: {
        // A menu by its own name, or the menus a widget keeps.
        QList<QMenu*> menus = object->findChildren<QMenu*>();
        // findChildren() leaves out the object itself, so a menu found by name is added by hand
        // and is searched before its submenus.
        if (auto* menu = qobject_cast<QMenu*>(object))
            menus.prepend(menu);
        for (QMenu* menu : menus) {
            if (entryOf(menu, name.split(kArrow)))
                return QString();
        }
        return QStringLiteral("no menu of %1 has a visible entry %2").arg(QLatin1String(control.object), name);
    }
    case Kind::ButtonMenu: {
        // QToolButton and QPushButton each have a menu() of their own and their shared base class
        // has none, so both types are tried. With any other type the menu stays null and the row
        // fails with the message below.
        QMenu* menu = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(object))
            menu = tool->menu();
        else if (auto* push = qobject_cast<QPushButton*>(object))
            menu = push->menu();
        if (menu && entryOf(menu, name.split(kArrow)))
            return QString();
        return QStringLiteral("the menu of %1 has no visible entry %2").arg(QLatin1String(control.object), name);
    }
    case Kind::ComboRow: {
        auto* combo = qobject_cast<QComboBox*>(object);
        if (!combo)
            return QStringLiteral("%1 is no combo box").arg(QLatin1String(control.object));
        // The rows are collected first so that a failure can list what the box really offers.
        QStringList rows;
        for (int row = 0; row < combo->count(); ++row)
            rows << plain(combo->itemText(row));
        return rows.contains(name)
            ? QString()
            : QStringLiteral("%1 offers only: %2").arg(QLatin1String(control.object), rows.join(QStringLiteral(" | ")));
    }
    case Kind::ListRow: {
        auto* view = qobject_cast<QAbstractItemView*>(object);
        if (!view || !view->model())
            return QStringLiteral("%1 is no list").arg(QLatin1String(control.object));
        QStringList rows;
        // Matches a count in brackets at the very end, with the blanks before it: "Default
        // collection (12)" becomes "Default collection". plain() runs first, so no trailing blank
        // keeps the pattern from matching.
        const QRegularExpression count(QStringLiteral("\\s*\\(\\d+\\)$"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows << plain(view->model()->index(row, 0).data().toString()).remove(count);
        return rows.contains(name)
            ? QString()
            : QStringLiteral("%1 lists only: %2").arg(QLatin1String(control.object), rows.join(QStringLiteral(" | ")));
    }
    case Kind::Widget: {
        const QStringList texts = textsOf(object);
        if (texts.contains(name))
            return QString();
        return QStringLiteral("%1 shows: %2").arg(QLatin1String(control.object), texts.join(QStringLiteral(" | ")));
    }
    // Already answered above. The label stays so that the switch names every kind and a compiler
    // can warn when a new one is not handled.
    case Kind::TitleMenu:
        break;
    }
    return QStringLiteral("unknown kind");
}

// Compares two sets in both directions: names in the manual without a row, then rows whose name
// the manual does not set in bold.
void TestUserManual::everyBoldNameIsPaired()
{
    QSet<QString> named;
    // The lazy match ends at the nearest closing stars, so "**File** and **View**" gives two names
    // and not one long one. The dot also matches line breaks, and simplified() below turns a break
    // inside a name into one blank.
    const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = bold.globalMatch(m_manual); it.hasNext();)
        named.insert(it.next().captured(1).simplified());
    // The manual's own words about bold names, not a control.
    named.remove(QStringLiteral("bold"));

    // A name with two rows, such as "Open folder" in the library menu and in the report wizard,
    // counts once here. Both rows are still checked one by one in the next test.
    QSet<QString> paired;
    for (const Control& control : kControls)
        paired.insert(QString::fromUtf8(control.name));

    QStringList unpaired = (named - paired).values();
    // A QSet has no fixed order, so sorting keeps the message the same from run to run.
    unpaired.sort();
    QVERIFY2(unpaired.isEmpty(),
        qPrintable(QStringLiteral("the manual names controls the program is not known to have: ")
            + unpaired.join(QStringLiteral(", "))));
    QStringList unused = (paired - named).values();
    unused.sort();
    QVERIFY2(unused.isEmpty(),
        qPrintable(QStringLiteral("rows for names the manual no longer uses: ") + unused.join(QStringLiteral(", "))));
}

void TestUserManual::pairedControlShowsTheManualsName_data()
{
    QTest::addColumn<int>("row");
    // Passes the index instead of the Control, which would have to be made known to Qt's meta-type
    // system to serve as a test column. The tag of the row is the manual's name, so a failure says
    // which one is meant.
    for (int row = 0; row < int(std::size(kControls)); ++row)
        QTest::newRow(kControls[row].name) << row;
}

void TestUserManual::pairedControlShowsTheManualsName()
{
    QFETCH(int, row);
    const Control& control = kControls[row];
    auto* library = m_frame->findChild<MaterialsMgmt*>();
    QVERIFY(library);
    // The library's menus name their entries after the collection shown.
    const bool inTrash = control.context && qstrcmp(control.context, "trash") == 0;
    if (inTrash)
        library->onTrashBtnClicked();
    // The answer is kept and judged at the end. QVERIFY2 returns from the function on failure, so
    // judging here would leave the trash open for the rows that follow.
    const QString problem = check(control);
    if (inTrash)
        library->onAllBtnClicked();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Walks the same way as checkTitleMenu() but hands back the action, so that it can be triggered.
// The tab stays switched afterwards.
QAction* TestUserManual::titleMenuEntry(const QString& path, const char* tab)
{
    m_frame->switchToTab(QLatin1String(tab));
    QStringList steps = path.split(kArrow);
    const QString title = steps.takeFirst();
    for (QAbstractButton* button : m_frame->findChildren<QAbstractButton*>()) {
        auto* push = qobject_cast<QPushButton*>(button);
        // As in checkTitleMenu(), the first button that fits decides, even when its menu lacks the
        // entry and the result is null.
        if (push && push->menu() && plain(push->text()) == title)
            return entryOf(push->menu(), steps);
    }
    return nullptr;
}

void TestUserManual::showCameraExample()
{
    WorkAreaWidget* area = m_frame->analysisAssembler()->workArea();
    // A negative id stands for no picture shown. When an earlier row has already opened one, it is
    // used again and nothing is imported a second time.
    if (area->shownMaterialId() < 0) {
        MaterialTakedManager* manager = MaterialTakedManager::find();
        QVERIFY(manager);
        // The macro is joined with the file name by the compiler, so it must be a string literal
        // too.
        QVERIFY(manager->addMaterialTakedByPaths({ QByteArray(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg") }));
        // The picture need not be shown by the time the import call returns. QTRY_VERIFY keeps the
        // event loop running and tests again until the id is valid or its time limit is reached.
        QTRY_VERIFY(area->shownMaterialId() >= 0);
    }
    const QList<MeasureItem*> items = area->workWidget()->infraredDiagram()->measureItems();
    // Calling first() on an empty list is not allowed, so the list is checked before it.
    QVERIFY(!items.isEmpty());
    items.first()->setSelected(true);
}

void TestUserManual::menuEntryOpensWhatItNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tab");
    // The full path serves as the tag too. It is read as UTF-8 because of the arrow, while the tab
    // keys are plain Latin-1.
    for (const auto& entry : kOpeningEntries)
        QTest::newRow(entry.path) << QString::fromUtf8(entry.path) << QString::fromLatin1(entry.tab);
}

void TestUserManual::menuEntryOpensWhatItNames()
{
    QFETCH(QString, path);
    QFETCH(QString, tab);
    // The manual writes the path, or names the entry where it speaks of the menu.
    const QString named = path.split(kArrow).last();
    // Folds line breaks and runs of blanks into single blanks, so a bold name that wraps over two
    // lines in the manual is still found.
    const QString manual = m_manual.simplified();
    QVERIFY2(manual.contains(QStringLiteral("**%1**").arg(path)) || manual.contains(QStringLiteral("**%1**").arg(named)),
        qPrintable(path));
    // The picture is opened and its first rule selected before the entry is fetched, because the
    // test below demands that the entry is enabled.
    if (tab == QLatin1String(kAnalysis))
        showCameraExample();
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    QAction* entry = titleMenuEntry(path, tab.toLatin1().constData());
    QVERIFY2(entry && entry->isEnabled(), qPrintable(path));
    QString name = plain(entry->text());
    // "Preferences..." loses its three dots one at a time and becomes "Preferences". The
    // single-character ellipsis would not be cut.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // The window comes up and is answered at once by the stand-in user.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
    entry->trigger();
    QStringList titles;
    // The titles are copied out while the responder is still installed, so the check below does
    // not depend on its records.
    for (const Velkit::TestResponder::DialogRecord& dialog : Velkit::TestResponder::dialogs())
        titles << dialog.title;
    // Comes before the final check, since a failing QVERIFY2 returns at once and would leave the
    // responder installed for the next row.
    Velkit::TestResponder::uninstall();
    // One recorded window with exactly this title is enough, so further dialogs along the way do
    // not fail the row.
    QVERIFY2(titles.contains(name),
        qPrintable(QStringLiteral("%1 opened: %2").arg(path, titles.join(QStringLiteral(" | ")))));
}

int main(int argc, char** argv)
{
    // The test class is handed over as a type, and no object of it is made here. The main frame is
    // fetched later, in initTestCase().
    return Zentho::Test::execInProgram<TestUserManual>(argc, argv);
}

#include "tst_usermanual.moc"
