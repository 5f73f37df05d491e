#include "MateTakedAnlyzWidgetMag.h"

#include "AnalysisResultDock.h"
#include "AppearanceSetting.h"
#include "DockHeader.h"
#include "DoubleSliderWidget.h"
#include "EditorMainFrame.h"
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

QIcon dockIcon(const QString& off, const QString& on)
{
    QIcon icon;
    icon.addFile(off, QSize(48, 48), QIcon::Normal, QIcon::Off);
    icon.addFile(on, QSize(48, 48), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

MateTakedAnlyzWidgetMag::MateTakedAnlyzWidgetMag(QObject* parent)
    : QObject(parent)
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    if (TabWindow* page = frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr) {
        if (QAction* restore = page->actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout)) {
            restore->setVisible(true);
            restore->setEnabled(true);
            restore->setText(tr("RestoreTheDefaultLayoJREpPhi"));
            m_restoreLayoutAction = restore;
            connect(restore, &QAction::triggered, this, &MateTakedAnlyzWidgetMag::onDefaultLayout);
        }
    }
    m_workArea = new WorkAreaWidget(nullptr);
    m_toolBar = new ToolBar(nullptr);
    m_statusBar = new StatusBar(nullptr);
    m_analysisResultDock = new AnalysisResultDock(nullptr);
    m_analysisResultDockWidget = new QDockWidget(nullptr);
    m_paramSettingDock = new ParamSettingDock(nullptr);
    m_paramSettingDockWidget = new QDockWidget(nullptr);
    m_pictureInfoDock = new PictureInfoDock(nullptr);
    m_pictureInfoDockWidget = new QDockWidget(nullptr);
    connectAll();
}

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
    EditorMainFrame* frame = EditorMainFrame::instance();
    if (PreferencesDialog* preferences = frame ? frame->preferencesDialog() : nullptr) {
        connect(preferences, &PreferencesDialog::signalDistUnitChanged, m_workArea,
            &WorkAreaWidget::onLengthUnitChanged);
        connect(preferences, &PreferencesDialog::signalTempUnitChanged, m_workArea,
            &WorkAreaWidget::onTempUnitChanged);
    }
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_toolBar, &ToolBar::onUpdateToolBar);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_toolBar, &ToolBar::onResetToolBar);
    connect(m_workArea, &WorkAreaWidget::signalResetDrawTool, m_toolBar, &ToolBar::onResetDrawTool);
    connect(m_workArea, &WorkAreaWidget::signalUpdate, m_analysisResultDock, &AnalysisResultDock::onUpdateWidget);
    connect(m_workArea, &WorkAreaWidget::signalReset, m_analysisResultDock, &AnalysisResultDock::onResetWidget);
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
    connect(m_statusBar->sliderWidget(), &DoubleSliderWidget::signalSliderValueChanged, m_workArea,
        &WorkAreaWidget::onChangeManualAGCValues);
}

MateTakedAnlyzWidgetMag::~MateTakedAnlyzWidgetMag()
{
    // Never attached, the widgets have no owner but this object.
    if (!m_tabWindow) {
        delete m_workArea;
        delete m_toolBar;
        delete m_statusBar;
        delete m_analysisResultDockWidget;
        delete m_analysisResultDock;
        delete m_paramSettingDockWidget;
        delete m_paramSettingDock;
        delete m_pictureInfoDockWidget;
        delete m_pictureInfoDock;
    }
}

void MateTakedAnlyzWidgetMag::attachToTabWindow(TabWindow* tabWindow)
{
    if (!tabWindow || m_tabWindow)
        return;
    m_tabWindow = tabWindow;
    tabWindow->setContentWidget(m_workArea, 1);
    tabWindow->setTopWidget(m_toolBar);

    m_analysisResultDockWidget->setWidget(m_analysisResultDock);
    m_analysisResultDockWidget->setWindowTitle(tr("TemperatureMeasuremelqprMMLr"));
    m_analysisResultDockWidget->setObjectName(QStringLiteral("TemperatureMeasurementDock"));
    m_analysisResultDockHeader = tabWindow->addDock(m_analysisResultDockWidget,
        dockIcon(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_information.svg"),
            QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_information_sel.svg")),
        tr("TemperatureMeasuremelqprMMLr"));

    m_paramSettingDockWidget->setWidget(m_paramSettingDock);
    m_paramSettingDockWidget->setWindowTitle(tr("ParametersConfiguration"));
    m_paramSettingDockWidget->setObjectName(QStringLiteral("ParametersConfigurationDock"));
    m_paramSettingDockHeader = tabWindow->addDock(m_paramSettingDockWidget,
        dockIcon(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_set.svg"),
            QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_set_sel.svg")),
        tr("ParametersConfiguration"));
    // The parameter form has a height of its own; in the dock column it keeps
    // that height and leaves the rest to the result table and histogram,
    // which grow with the rules and the window.
    m_paramSettingDockWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_pictureInfoDockWidget->setWidget(m_pictureInfoDock);
    m_pictureInfoDockWidget->setWindowTitle(tr("ImageInformationiSyPLtIhMm"));
    m_pictureInfoDockWidget->setObjectName(QStringLiteral("ImageInformationDock"));
    // The page opens with only the first two docks shown.
    m_pictureInfoDockWidget->hide();
    m_pictureInfoDockHeader = tabWindow->addDock(m_pictureInfoDockWidget,
        dockIcon(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_picture.svg"),
            QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_picture_sel.svg")),
        tr("ImageInformationiSyPLtIhMm"));
    // Docked or popped out, the dock keeps its data table unclipped.
    m_pictureInfoDockWidget->setMinimumWidth(
        std::max(m_pictureInfoDockWidget->minimumWidth(), m_pictureInfoDock->minimumSizeHint().width()));

    tabWindow->setBottomWidget(m_statusBar);
}

QVector<QDockWidget*> MateTakedAnlyzWidgetMag::dockWidgets() const
{
    return { m_analysisResultDockWidget, m_paramSettingDockWidget, m_pictureInfoDockWidget };
}

QVector<DockHeader*> MateTakedAnlyzWidgetMag::dockHeaders() const
{
    return { m_analysisResultDockHeader, m_paramSettingDockHeader, m_pictureInfoDockHeader };
}

void MateTakedAnlyzWidgetMag::onDefaultLayout()
{
    if (!m_tabWindow || !m_tabWindow->mainWindow())
        return;
    for (DockHeader* header : dockHeaders()) {
        if (!header)
            continue;
        header->stop();
        connect(header, &DockHeader::manualStoped, this, &MateTakedAnlyzWidgetMag::onDefaultLayoutDeal,
            Qt::UniqueConnection);
    }
}

void MateTakedAnlyzWidgetMag::onDefaultLayoutDeal()
{
    if (!m_tabWindow || !m_tabWindow->mainWindow())
        return;
    m_tabWindow->mainWindow()->restoreState(AppearanceSetting().dockState(), 0);
    if (auto* header = qobject_cast<DockHeader*>(sender())) {
        header->start();
        disconnect(header, &DockHeader::manualStoped, this, &MateTakedAnlyzWidgetMag::onDefaultLayoutDeal);
    }
}

} // namespace Zentho
