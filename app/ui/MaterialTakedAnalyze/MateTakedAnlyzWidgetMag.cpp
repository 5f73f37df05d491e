/*
 * Assembles one analysis page in a tab window: a work area in the middle, a tool bar, a status bar
 * and three docks around it. The work area is the hub: requests from the tool bar, the docks and
 * the status bar go to its slots, and its update and reset signals go back out to them. The parts
 * are created first, then connected, then placed in the tab window. Restoring the default layout
 * takes two steps: the dock headers are stopped, and the saved dock state is applied when a header
 * reports that it has stopped.
 */
#include "MateTakedAnlyzWidgetMag.h"

#include "AnalysisResultDock.h"
#include "AppearanceSetting.h"
#include "DockHeader.h"
#include "DoubleSliderWidget.h"
#include "MainFrameServices.h"
#include "ParamSettingDock.h"
#include "PictureInfoDock.h"
#include "PreferencesDialog.h"
#include "StatusBar.h"
#include "TabWindow.h"
#include "ToolBar.h"
#include "WorkAreaWidget.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>

#include <algorithm>

namespace Zentho
{

namespace
{

// One icon with two pictures: Qt takes the On file while the button or action showing it is
// checked, and the Off file otherwise.
QIcon dockIcon(const QString& off, const QString& on)
{
    QIcon icon;
    icon.addFile(off, QSize(48, 48), QIcon::Normal, QIcon::Off);
    icon.addFile(on, QSize(48, 48), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

// The restore action belongs to the page and is only looked up here. With no frame, page or action
// the object is still built, but nothing triggers the default layout.
MateTakedAnlyzWidgetMag::MateTakedAnlyzWidgetMag(QObject* parent)
    : QObject(parent)
{
    MainFrameServices* frame = MainFrameServices::instance();
    if (TabWindow* page = frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr) {
        if (QAction* restore = page->actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout)) {
            restore->setVisible(true);
            restore->setEnabled(true);
            restore->setText(tr("RestoreTheDefaultLayoJREpPhi"));
            m_restoreLayoutAction = restore;
            connect(restore, &QAction::triggered, this, &MateTakedAnlyzWidgetMag::onDefaultLayout);
        }
    }
}

// Needs all six parts to exist. Must run once per set of parts: these are plain connections, so a
// second run would call every slot twice for each signal.
void MateTakedAnlyzWidgetMag::connectAll()
{
    // The order matters: one update reaches the tool bar, then the docks.
    connect(m_toolBar, &ToolBar::signalWorkModeSelected, m_workArea, &WorkAreaWidget::onSetWorkMode);
    connect(m_toolBar, &ToolBar::signalExportPic, m_workArea, &WorkAreaWidget::onExportPic);
    connect(m_toolBar, &ToolBar::signalSaveAs, m_workArea, &WorkAreaWidget::onSaveAs);
    connect(m_toolBar, &ToolBar::signalSave, m_workArea, &WorkAreaWidget::onSave);
    connect(m_toolBar, &ToolBar::signalPseudoColorChanged, m_workArea, &WorkAreaWidget::onPseudoColorChanged);
    connect(m_toolBar, &ToolBar::signalShowModeChanged, m_workArea, &WorkAreaWidget::onShowModeChanged);
    connect(m_toolBar, &ToolBar::signalShowTempChanged, m_workArea, &WorkAreaWidget::onShowTempChanged);
    connect(m_toolBar, &ToolBar::signalTextShowPosChanged, m_workArea, &WorkAreaWidget::onTextShowPosChanged);
    connect(m_toolBar, &ToolBar::signalClearAllRules, m_workArea, &WorkAreaWidget::onClearAllRules);
    connect(m_toolBar, &ToolBar::signalSelectColor, m_workArea, &WorkAreaWidget::onSelectColor);
    connect(m_toolBar, &ToolBar::signalExportReport, m_workArea, &WorkAreaWidget::onExportReport);
    // The docks connect to the preferences dialog's unit signals in their
    // own constructors, so they are told before the work area, which then
    // announces the shown picture to them again.
    MainFrameServices* frame = MainFrameServices::instance();
    if (PreferencesDialog* preferences = frame ? frame->preferencesDialog() : nullptr) {
        connect(preferences, &PreferencesDialog::signalDistUnitChanged, m_workArea,
            &WorkAreaWidget::onLengthUnitChanged);
        connect(preferences, &PreferencesDialog::signalTempUnitChanged, m_workArea,
            &WorkAreaWidget::onTempUnitChanged);
    }
    // Qt calls the slots of one signal in the order they were connected. A signalUpdate therefore
    // reaches the tool bar, the result dock, the parameter dock, the picture dock and last the
    // status bar; moving a line here changes that sequence.
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_toolBar, &ToolBar::onUpdateToolBar);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_toolBar, &ToolBar::onResetToolBar);
    connect(m_workArea, &WorkAreaWidget::signalResetDrawTool, m_toolBar, &ToolBar::onResetDrawTool);
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_analysisResultDock, &AnalysisResultDock::onUpdateWidget);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_analysisResultDock, &AnalysisResultDock::onResetWidget);
    // The way back from the result dock: a rule selected there is passed on to the work area.
    connect(m_analysisResultDock, &AnalysisResultDock::signalSelectRule, m_workArea, &WorkAreaWidget::onSelectRule);
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_paramSettingDock, &ParamSettingDock::onUpdateWidget);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_paramSettingDock, &ParamSettingDock::onResetWidget);
    connect(m_paramSettingDock, &ParamSettingDock::signalChangeTAParam, m_workArea, &WorkAreaWidget::onChangeTAParam);
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_pictureInfoDock, &PictureInfoDock::onUpdateWidget);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_pictureInfoDock, &PictureInfoDock::onResetWidget);
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_statusBar, &StatusBar::onUpdateWidget);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_statusBar, &StatusBar::onResetWidget);
    // Gain-range edits rerun only the image pipeline and the colouring.
    connect(m_statusBar, &StatusBar::signalChangeAGCMode, m_workArea, &WorkAreaWidget::onChangeAGCMode);
    // The slider inside the status bar is connected directly, so its values reach the work area
    // without passing through the status bar.
    connect(m_statusBar->sliderWidget(), &DoubleSliderWidget::signalSliderValueChanged, m_workArea,
        &WorkAreaWidget::onChangeManualAGCValues);
}

MateTakedAnlyzWidgetMag::~MateTakedAnlyzWidgetMag() = default;

// Only the first tab window given is taken; a null one or a later call changes nothing. This keeps
// the parts from being created and connected a second time.
void MateTakedAnlyzWidgetMag::attachToTabWindow(TabWindow* tabWindow)
{
    if (!tabWindow || m_tabWindow)
        return;
    m_tabWindow = tabWindow;
    // The page owns its parts; placing them hands them on to the part of
    // the page that shows them.
    m_workArea = new WorkAreaWidget(tabWindow);
    m_toolBar = new ToolBar(tabWindow);
    m_statusBar = new StatusBar(tabWindow);
    m_analysisResultDock = new AnalysisResultDock(tabWindow);
    m_paramSettingDock = new ParamSettingDock(tabWindow);
    m_pictureInfoDock = new PictureInfoDock(tabWindow);
    // Comes after the docks are constructed, because their constructors make the preference
    // connections that have to precede the work area's.
    connectAll();
    tabWindow->setContentWidget(m_workArea, 1);
    tabWindow->setTopWidget(m_toolBar);

    // One row per dock. The last two fields point at the members that the loop below fills, so a
    // new dock needs a row here and two members.
    struct Dock {
        QWidget* content;
        const char* title;
        const char* objectName;
        const char* icon; // its selected form adds "_sel"
        bool shownAtFirst;
        QDockWidget** widget;
        DockHeader** header;
    };
    // The rows are added to the tab window in this order. QT_TR_NOOP only marks a title for
    // translation; tr() in the loop looks it up.
    const Dock docks[] = {
        { m_analysisResultDock, QT_TR_NOOP("TemperatureMeasuremelqprMMLr"), "TemperatureMeasurementDock",
            "common_information", true, &m_analysisResultDockWidget, &m_analysisResultDockHeader },
        { m_paramSettingDock, QT_TR_NOOP("ParametersConfiguration"), "ParametersConfigurationDock", "common_set", true,
            &m_paramSettingDockWidget, &m_paramSettingDockHeader },
        // The page opens with only the first two docks shown.
        { m_pictureInfoDock, QT_TR_NOOP("ImageInformationiSyPLtIhMm"), "ImageInformationDock", "common_picture", false,
            &m_pictureInfoDockWidget, &m_pictureInfoDockHeader },
    };
    const QString iconFolder = QStringLiteral(":/Editor/DockWidget/Images/DockWidget/");
    for (const Dock& dock : docks) {
        auto* widget = new QDockWidget(tabWindow);
        // The dock widget takes over ownership of the content, which until now was a child of the
        // tab window.
        widget->setWidget(dock.content);
        widget->setWindowTitle(tr(dock.title));
        // QMainWindow finds docks by object name when it restores a state, so renaming one
        // detaches it from the states already saved.
        widget->setObjectName(QLatin1String(dock.objectName));
        if (!dock.shownAtFirst)
            widget->hide();
        // For example, "common_set" leads to common_set.svg and common_set_sel.svg in the icon
        // folder.
        const QString icon = iconFolder + QLatin1String(dock.icon);
        *dock.widget = widget;
        *dock.header = tabWindow->addDock(
            widget, dockIcon(icon + QStringLiteral(".svg"), icon + QStringLiteral("_sel.svg")), tr(dock.title));
    }
    // The parameter form has a height of its own; in the dock column it keeps
    // that height and leaves the rest to the result table and histogram,
    // which grow with the rules and the window.
    m_paramSettingDockWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Docked or popped out, the dock keeps its data table unclipped.
    m_pictureInfoDockWidget->setMinimumWidth(
        std::max(m_pictureInfoDockWidget->minimumWidth(), m_pictureInfoDock->minimumSizeHint().width()));

    tabWindow->setBottomWidget(m_statusBar);
}

// Listed in the same order as dockHeaders(), so that one index means the same dock in both.
QVector<QDockWidget*> MateTakedAnlyzWidgetMag::dockWidgets() const
{
    return { m_analysisResultDockWidget, m_paramSettingDockWidget, m_pictureInfoDockWidget };
}

QVector<DockHeader*> MateTakedAnlyzWidgetMag::dockHeaders() const
{
    return { m_analysisResultDockHeader, m_paramSettingDockHeader, m_pictureInfoDockHeader };
}

// First step of the restore: it only stops the headers and arranges for onDefaultLayoutDeal to
// follow. Without a main window there is no state to restore, so the headers are left running.
void MateTakedAnlyzWidgetMag::onDefaultLayout()
{
    if (!m_tabWindow || !m_tabWindow->mainWindow())
        return;
    for (DockHeader* header : dockHeaders()) {
        if (!header)
            continue;
        header->stop();
        // Triggering the action again before a header has reported adds no second connection, so
        // each header still leads to one restore.
        connect(header, &DockHeader::manualStoped, this, &MateTakedAnlyzWidgetMag::onDefaultLayoutDeal,
            Qt::UniqueConnection);
    }
}

// Runs once for each header that reports, so one request can apply the same saved state up to
// three times.
void MateTakedAnlyzWidgetMag::onDefaultLayoutDeal()
{
    if (!m_tabWindow || !m_tabWindow->mainWindow())
        return;
    // The 0 is the state's version: restoreState changes nothing unless the state was saved with
    // the same number.
    m_tabWindow->mainWindow()->restoreState(AppearanceSetting().dockState(), 0);
    // The sender is the header that has just stopped. It is started again and disconnected, so
    // that a later stop with another cause does not reset the user's layout.
    if (auto* header = qobject_cast<DockHeader*>(sender())) {
        header->start();
        disconnect(header, &DockHeader::manualStoped, this, &MateTakedAnlyzWidgetMag::onDefaultLayoutDeal);
    }
}

} // namespace Zentho
