// One page of the main window's tab widget: an optional top widget, the
// content (plain, or the central widget of an inner main window with a dock
// bar at its right) and an optional bottom widget; and the page's own six
// title-bar menus, whose actions the parts that fill the page show and
// connect.
#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace Zentho
{

class DockHeader;
struct TabWindowPrivate;

class TabWindow : public QWidget
{
    Q_OBJECT
public:
    enum FileMenu {
        NewMaterialSet = 1,
        ImportMaterial,
        OpenFolder,
        Save,
        SaveAs,
        ExportPicture,
        SaveAll,
        DeleteMaterial,
        DeleteMaterialCompletely,
        DeleteMaterialSet,
        Close,
        CloseAll,
        ExportReport,
        QuitClient,
    };
    enum MeasurementMenu {
        SelectTool = 1,
        DeleteTool,
        DeleteRules,
        ClearRules,
        EditTheColor,
        GlobalRuleProperty,
        RuleProperty,
        TemperatureMeasurement,
    };
    enum DisplayMenu { PseudoColorPattern = 1, AGC, DisplayMode };
    enum ViewMenu { FullScreen = 1, RestoreTheDefaultLayout, ExpandAll, FoldAll };
    enum ConfigMenu { Language = 1, Preferences };
    enum HelpMenu { UserManual = 1, UserFeedback, About };

    explicit TabWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Records the inner main window's dock layout before anything goes.
    ~TabWindow() override;

    // Mode 0 places the widget plainly, mode 1 makes it the central widget
    // of an inner main window that takes docks. Set once.
    bool setContentWidget(QWidget* widget, int mode);
    bool setTopWidget(QWidget* widget);
    bool setBottomWidget(QWidget* widget);
    QMainWindow* mainWindow() const;
    // The dock on the inner main window's right with a button on the dock
    // bar; the header's state machine is not started.
    DockHeader* addDock(QDockWidget* dock, const QIcon& icon, const QString& toolTip);

    QMenu* menu(const std::string& key) const;
    template <typename E> QMenu* menuFor() const { return menu(typeid(E).name()); }
    template <typename E> QAction* actionFor(int number) const { return action(typeid(E).name(), number); }
    template <typename E> QAction* actionFor(E number) const { return actionFor<E>(static_cast<int>(number)); }

    // The dock bar, null in plain mode.
    QWidget* dockBar() const;

private:
    QAction* action(const std::string& key, int number) const;
    template <typename E> void resetMenu(int count);
    QAction* createAction(const std::string& key, int number, const QString& text);
    int contentIndex() const;

    std::unique_ptr<TabWindowPrivate> d;
    std::map<std::string, QMenu*> m_menus;
    std::map<std::string, std::map<int, QAction*>> m_actions;
};

} // namespace Zentho
