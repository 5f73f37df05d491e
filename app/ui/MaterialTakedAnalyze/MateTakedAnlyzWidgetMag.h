// Builds the picture-analysis page: the work area with docks beside it, the
// three docks with their dock-bar buttons, and the View menu's restore of
// the default dock layout.
#pragma once

#include <QObject>
#include <QVector>

class QAction;
class QDockWidget;
class QWidget;

namespace Zentho
{

class AnalysisResultDock;
class DockHeader;
class ParamSettingDock;
class PictureInfoDock;
class StatusBar;
class TabWindow;
class ToolBar;
class WorkAreaWidget;

class MateTakedAnlyzWidgetMag : public QObject
{
    Q_OBJECT
public:
    // Dresses the "FILE_ANALYSIS" page's restore-layout action; the page
    // must already be named and added.
    explicit MateTakedAnlyzWidgetMag(QObject* parent);
    ~MateTakedAnlyzWidgetMag() override;

    // Creates the page's widgets, owned by the page, and places them in it;
    // called once, right after construction.
    void attachToTabWindow(TabWindow* tabWindow);

    // In the order rule results, parameters, picture information.
    QVector<QDockWidget*> dockWidgets() const;
    QVector<DockHeader*> dockHeaders() const;

    TabWindow* tabWindow() const { return m_tabWindow; }
    WorkAreaWidget* workArea() const { return m_workArea; }
    ToolBar* toolBar() const { return m_toolBar; }
    AnalysisResultDock* analysisResultDock() const { return m_analysisResultDock; }
    ParamSettingDock* paramSettingDock() const { return m_paramSettingDock; }
    PictureInfoDock* pictureInfoDock() const { return m_pictureInfoDock; }
    StatusBar* statusBar() const { return m_statusBar; }

public slots:
    void onDefaultLayout();
    void onDefaultLayoutDeal();

private:
    // The connections between the page's parts, in their fixed order.
    void connectAll();

    TabWindow* m_tabWindow = nullptr;
    QAction* m_restoreLayoutAction = nullptr;
    WorkAreaWidget* m_workArea = nullptr;
    ToolBar* m_toolBar = nullptr;
    StatusBar* m_statusBar = nullptr;
    AnalysisResultDock* m_analysisResultDock = nullptr;
    QDockWidget* m_analysisResultDockWidget = nullptr;
    DockHeader* m_analysisResultDockHeader = nullptr;
    ParamSettingDock* m_paramSettingDock = nullptr;
    QDockWidget* m_paramSettingDockWidget = nullptr;
    DockHeader* m_paramSettingDockHeader = nullptr;
    PictureInfoDock* m_pictureInfoDock = nullptr;
    QDockWidget* m_pictureInfoDockWidget = nullptr;
    DockHeader* m_pictureInfoDockHeader = nullptr;
};

} // namespace Zentho
