// The library's thumbnail view: the pictures of the list model's collection
// in folding date groups, as many as there are dates, each bound to one
// proxy of the proxy manager. It takes dropped JPEG files, opens the context
// menus, folds and unfolds all groups from the page's View menu and asks
// before renaming a picture to a free name when the typed one is taken.
#pragma once

#include "CMenu.h"

#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>
#include <string>

class QVBoxLayout;

namespace Ui
{
class ViewWidget;
}

namespace Zentho
{

class MaterialInfoListModel;
class ProxyModelManager;
class ScrollAreaItemWgt;

class ViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    void setModel(MaterialInfoListModel* model);
    void setAnnotationFilter(int annotationFlag);
    void setColorTagFilter(int colorTag);
    void setTimeGrouping(int groupMode);
    void setSortOrder(int order);
    // The view does not own the menus it is given.
    void setLibraryMenu(Velkit::CMenu* menu);
    void setTrashMenu(Velkit::CMenu* menu);
    void setInvalidMaterialMenu(Velkit::CMenu* menu);

    MaterialInfoListModel* model() const { return m_model; }
    ProxyModelManager* proxyModelManager() const { return m_proxyModelMgr; }
    const QVector<ScrollAreaItemWgt*>& groups() const { return m_groups; }
    Velkit::CMenu* libraryMenu() const { return m_libraryMenu; }
    Velkit::CMenu* trashMenu() const { return m_trashMenu; }
    Velkit::CMenu* invalidMaterialMenu() const { return m_invalidMenu; }

    // Whether a drag may drop here: every URL a local regular file whose
    // name ends in "jpeg" or "jpg", in any case.
    static bool acceptsUrls(const QList<QUrl>& urls);

signals:
    void signalDelete(int& id);
    void signalDragMaterials(QStringList materialsList);

public slots:
    void onShowMenu(const QPoint& pos);
    void onAllMaterialCheck();
    void onAllMaterialUnCheck();
    void onRenameFailed(std::string& oldName, std::string& newName);
    void onFoldAll();
    void onUnfoldAll();
    void onSingleMaterialRename();
    void onClearAllSelection();
    void clearCheckedState();
    void onProxyModelMgrChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildGroups();
    ScrollAreaItemWgt* makeGroupWidget();
    // At least `count` group widgets in the layout, in order.
    void ensureGroupWidgets(int count);
    void renewProxyModelManager();
    void refreshGroups();
    // Logs the first screen once each card on it is drawn with the thumbnail
    // it keeps: the support log's measure of how long a start took.
    void noteFirstScreen();

    std::unique_ptr<Ui::ViewWidget> ui;
    MaterialInfoListModel* m_model = nullptr;
    ProxyModelManager* m_proxyModelMgr = nullptr;
    QVector<ScrollAreaItemWgt*> m_groups;
    QWidget* m_groupContainer = nullptr;
    QVBoxLayout* m_groupLayout = nullptr;
    // Empty stand-ins until the library window hands its menus over.
    std::unique_ptr<Velkit::CMenu> m_placeholderMenus[3];
    QPointer<Velkit::CMenu> m_libraryMenu;
    QPointer<Velkit::CMenu> m_trashMenu;
    QPointer<Velkit::CMenu> m_invalidMenu;
    bool m_firstScreenNoted = false;
};

} // namespace Zentho
