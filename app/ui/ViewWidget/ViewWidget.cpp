/*
 * Lays the library out as a column of date group widgets and keeps the widget at each position
 * bound to the proxy at the same position in the proxy manager. setModel comes first, since it
 * creates the manager that the filter, grouping and order setters use; they change the manager and
 * then call refreshGroups, which binds the live proxies from the top and unbinds the widgets left
 * over. Bound groups therefore stand in front, and loops may stop at the first group without a
 * model. Until the first screen is complete, card paints are also watched to log that moment.
 */
#include "ViewWidget.h"

#include "CMenu.h"
#include "CModalTipDialog.h"
#include "CScrollArea.h"
#include "DelayedProcesser.h"
#include "MainFrameServices.h"
#include "Material.h"
#include "MaterialDelegate.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialManager.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "ScrollAreaItemWgt.h"
#include "TabWindow.h"
#include "UIRecord.h"
#include "ui_ViewWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Zentho
{

ViewWidget::ViewWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ViewWidget>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setAcceptDrops(true);
    for (auto& menu : m_placeholderMenus)
        menu = std::make_unique<Velkit::CMenu>();
    m_libraryMenu = m_placeholderMenus[0].get();
    m_trashMenu = m_placeholderMenus[1].get();
    m_invalidMenu = m_placeholderMenus[2].get();
    buildGroups();
}

ViewWidget::~ViewWidget() = default;

// Needs the page's fold and expand actions. Without them it returns before the layout exists,
// m_groupLayout stays null, and ensureGroupWidgets then creates no groups.
void ViewWidget::buildGroups()
{
    MainFrameServices* frame = MainFrameServices::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("MATERIAL_MGMT")) : nullptr;
    QAction* foldAll = page ? page->actionFor<TabWindow::ViewMenu>(TabWindow::FoldAll) : nullptr;
    QAction* expandAll = page ? page->actionFor<TabWindow::ViewMenu>(TabWindow::ExpandAll) : nullptr;
    if (!foldAll || !expandAll)
        return;
    foldAll->setVisible(true);
    expandAll->setVisible(true);
    connect(foldAll, &QAction::triggered, this, &ViewWidget::onFoldAll);
    connect(expandAll, &QAction::triggered, this, &ViewWidget::onUnfoldAll);

    m_groupContainer = new QWidget(this);
    m_groupLayout = new QVBoxLayout();
    m_groupLayout->setContentsMargins(0, 0, 0, 0);
    m_groupLayout->setSpacing(4);
    // The stretch takes the spare height below the groups, so a few short groups stay at the top
    // instead of spreading out.
    m_groupLayout->addStretch();
    m_groupContainer->setLayout(m_groupLayout);
    // The container's paints reach eventFilter too; with no pictures there may be no list viewport
    // to report one.
    m_groupContainer->installEventFilter(this);
    ui->scrollArea->setWidget(m_groupContainer);
    ui->scrollArea->setScrollBarAlwaysShow(true);
    ui->scrollArea->setVerMarginRigth(0);
}

ScrollAreaItemWgt* ViewWidget::makeGroupWidget()
{
    auto* group = new ScrollAreaItemWgt(m_groupContainer);
    MaterialListView* list = group->listView();
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSpacing(16);
    list->setLayoutMode(QListView::Batched);
    list->setItemDelegate(new MaterialDelegate(group));
    list->viewport()->installEventFilter(this);
    // Groups built after the first screen was noted have no need to report their paints.
    list->setPaintTracking(!m_firstScreenNoted);
    connect(list, &MaterialListView::signalCardsPainted, this, &ViewWidget::noteFirstScreen);
    // Each list grows to the height of its cards and shows no vertical bar of its own, so the
    // outer scroll area scrolls all groups together.
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &ViewWidget::onShowMenu);
    connect(list, &MaterialListView::signalNoItemSelected, this, &ViewWidget::onClearAllSelection);
    // Stays hidden until setProxyModel finds rows to show.
    group->hide();
    return group;
}

void ViewWidget::ensureGroupWidgets(int count)
{
    // Built when first needed and kept for reuse: a library of three days
    // builds three, one of a thousand days a thousand, and a rebuild with
    // fewer groups leaves the others unbound and hidden.
    if (!m_groupLayout)
        return;
    if (count > m_groups.size())
        m_groups.reserve(count);
    while (m_groups.size() < count) {
        ScrollAreaItemWgt* group = makeGroupWidget();
        // Before the closing stretch.
        m_groupLayout->insertWidget(m_groups.size(), group);
        m_groups.append(group);
    }
}

// Setting the same model again is allowed: the connection is kept, while the groups are rebuilt
// and the checks cleared.
void ViewWidget::setModel(MaterialInfoListModel* model)
{
    if (model != m_model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (m_model)
            connect(m_model, &MaterialInfoListModel::signalRenameFailed, this, &ViewWidget::onRenameFailed);
    }
    renewProxyModelManager();
    refreshGroups();
    clearCheckedState();
}

// The view settings come from the stored record only when there is no manager yet. Later the
// current manager's values win, so they carry over to the manager of a new model.
void ViewWidget::renewProxyModelManager()
{
    UIRecord record;
    int colorTag = record.tagShow();
    int order = record.sortRule();
    int groupMode = record.sortTime();
    int annotation = record.annotationFilter();
    if (m_proxyModelMgr) {
        colorTag = m_proxyModelMgr->colorTagFilter();
        order = m_proxyModelMgr->sortOrder();
        groupMode = m_proxyModelMgr->groupMode();
        annotation = m_proxyModelMgr->annotationFilter();
        if (m_proxyModelMgr->listModel() != m_model) {
            // Deleted later and not at once, because the group widgets still show its proxies
            // until refreshGroups rebinds them, which setModel does next.
            m_proxyModelMgr->deleteLater();
            m_proxyModelMgr = nullptr;
        }
    }
    if (!m_proxyModelMgr) {
        m_proxyModelMgr = new ProxyModelManager(m_model, this);
        connect(m_proxyModelMgr, &ProxyModelManager::signalMaterialChanged, this, &ViewWidget::onProxyModelMgrChanged);
    }
    // All four arguments are ints, so a swapped order would compile: mode, color tag, sort order,
    // annotation.
    m_proxyModelMgr->rebuildGroups(groupMode, colorTag, order, annotation);
}

// Binds by position. With five widgets and three live proxies, widgets 0 to 2 get proxies 0 to 2,
// and widgets 3 and 4 get null, which hides them. Spare proxies lie behind the live count and are
// not bound.
void ViewWidget::refreshGroups()
{
    const QVector<MaterialSortFilterProxyModel*> proxies
        = m_proxyModelMgr ? m_proxyModelMgr->getProxyModels() : QVector<MaterialSortFilterProxyModel*>();
    const int live = m_proxyModelMgr ? m_proxyModelMgr->liveCount() : 0;
    ensureGroupWidgets(live);
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups[i]->setProxyModel(i < live ? proxies[i] : nullptr);
}

bool ViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A library without pictures paints no card: its first screen is the
    // first paint of the empty view.
    if (!m_firstScreenNoted && event->type() == QEvent::Paint && m_model && m_model->rowCount() == 0)
        noteFirstScreen();
    // The base returns false, so the watched widgets still receive their events.
    return QWidget::eventFilter(watched, event);
}

// Called after each paint of a group's cards until the first screen is
// noted: the screen is full once every card that lies on it, in a group whose
// height is final, was painted with its thumbnail where it lies now. Only
// cards really painted count, never cards a layout still to come would show.
void ViewWidget::noteFirstScreen()
{
    if (m_firstScreenNoted)
        return;
    const QWidget* shown = ui->scrollArea->viewport();
    const QRect screen = shown->rect();
    int cards = 0;
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        MaterialListView* list = group->listView();
        QAbstractItemModel* proxy = list->model();
        const QWidget* cardArea = list->viewport();
        // Card positions are relative to their own list's viewport; this places them in the
        // coordinates of the outer scroll area's viewport, where they are compared with the
        // screen.
        const QRect area(cardArea->mapTo(shown, QPoint(0, 0)), cardArea->size());
        if (!group->isVisible() || !proxy || proxy->rowCount() == 0 || !area.intersects(screen))
            continue;
        // The group's own layout follows its list's height a pass later.
        if (!list->heightSettled() || group->height() != group->sizeHint().height())
            return;
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const QRect card = list->visualRect(proxy->index(row, 0)).intersected(cardArea->rect());
            // Cards flow row by row: past the screen's foot none shows.
            if (!card.isEmpty() && card.translated(area.topLeft()).top() > screen.bottom())
                break;
            if (card.isEmpty() || !card.translated(area.topLeft()).intersects(screen))
                continue;
            if (!list->paintedInPlace(row))
                return;
            ++cards;
        }
    }
    // Before the groups are filled and laid out a library shows no card yet.
    if (cards == 0 && m_model && m_model->rowCount() > 0)
        return;
    m_firstScreenNoted = true;
    // The flag already ends the checks; turning tracking off also spares the lists the work of
    // recording their paints.
    for (ScrollAreaItemWgt* group : qAsConst(m_groups))
        group->listView()->setPaintTracking(false);
    // After this paint has reached the screen.
    QTimer::singleShot(0, this, [cards]() { qInfo("[SUCC] MaterialsMgmt first screen drawn: %d cards.", cards); });
}

// The checks are cleared first, so no card stays checked behind the new filter. The unfolding
// comes after the refresh because it stops at the first unbound group and would miss groups bound
// later.
void ViewWidget::setAnnotationFilter(int annotationFlag)
{
    clearCheckedState();
    m_proxyModelMgr->setAnnotationFilter(annotationFlag);
    refreshGroups();
    onUnfoldAll();
}

void ViewWidget::setColorTagFilter(int colorTag)
{
    clearCheckedState();
    m_proxyModelMgr->setColorTagFilter(colorTag);
    refreshGroups();
    onUnfoldAll();
}

void ViewWidget::setTimeGrouping(int groupMode)
{
    clearCheckedState();
    m_proxyModelMgr->setGroupMode(groupMode);
    refreshGroups();
    onUnfoldAll();
}

// Checks and folded groups are left alone here, unlike in the filter and grouping setters. The
// refresh comes last because it binds by the order of the manager's vector.
void ViewWidget::setSortOrder(int order)
{
    m_proxyModelMgr->setSortOrder(order);
    m_proxyModelMgr->sortGroups(order);
    refreshGroups();
}

void ViewWidget::setLibraryMenu(Velkit::CMenu* menu)
{
    m_libraryMenu = menu;
}

void ViewWidget::setTrashMenu(Velkit::CMenu* menu)
{
    m_trashMenu = menu;
}

void ViewWidget::setInvalidMaterialMenu(Velkit::CMenu* menu)
{
    m_invalidMenu = menu;
}

void ViewWidget::onShowMenu(const QPoint& pos)
{
    auto* list = qobject_cast<MaterialListView*>(sender());
    if (!list || !list->selectionModel())
        return;
    const QModelIndex index = list->indexAt(pos);
    if (!list->selectionModel()->hasSelection())
        return;
    // A right click between the cards drops the selection and opens no menu.
    if (!index.isValid()) {
        list->clearSelection();
        return;
    }
    const int fileState = index.data(MaterialInfoListModel::FileStateRole).toInt();
    Velkit::CMenu* menu = nullptr;
    // The file's state is tested before the collection, so a missing file gets the invalid menu
    // even in a collection of type 3.
    if (fileState == Material::FileNotPicture || fileState == Material::FileStillMissing)
        menu = m_invalidMenu;
    else if (m_model && m_model->getCollectionType() == 3)
        menu = m_trashMenu;
    else
        menu = m_libraryMenu;
    if (menu)
        menu->exec(QCursor::pos());
}

// Checks the box of each group whose rows are all checked and leaves the other boxes as they are.
// An empty group counts as fully checked, since no row speaks against it.
void ViewWidget::onAllMaterialCheck()
{
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        QAbstractItemModel* proxy = group->listView()->model();
        if (!proxy)
            break;
        bool all = true;
        for (int row = 0; all && row < proxy->rowCount(); ++row)
            all = proxy->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (all)
            group->setCheckState(Qt::Checked);
    }
}

void ViewWidget::onAllMaterialUnCheck()
{
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        if (!group->listView()->model())
            break;
        // Clearing a box that was set also clears its group's rows through onMultiSelCheckBox; a
        // box already clear emits no signal.
        group->setCheckState(Qt::Unchecked);
    }
}

// The manager derives the suggestion from the name that was refused, and the picture gets it only
// if the user confirms. Canceling leaves the old name.
void ViewWidget::onRenameFailed(std::string& oldName, std::string& newName)
{
    MaterialManager* manager = MaterialManager::find();
    if (!manager)
        return;
    const QByteArray suggestion = manager->getSoleNewName(QByteArray::fromStdString(newName));
    Velkit::CModalTipDialog dialog(this);
    dialog.setDialogModel(5);
    dialog.setFixedSize(400, 184);
    dialog.setContentText(tr("DZJTRPgNuGhmHIFNvw") + QString::fromUtf8(suggestion) + QStringLiteral("?"));
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetConfirmBtnText(tr("Confirm"));
    dialog.SetCancelBtnText(tr("UndoMerge"));
    if (dialog.exec())
        manager->renameMaterial(QByteArray::fromStdString(oldName), suggestion);
}

void ViewWidget::onFoldAll()
{
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        if (!group->listView()->model())
            break;
        group->setFoldBtnChecked(false);
        // setChecked does not emit clicked, so the list would stay open beside a folded button if
        // it were not hidden here.
        group->listView()->hide();
    }
}

void ViewWidget::onUnfoldAll()
{
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        if (!group->listView()->model())
            break;
        group->setFoldBtnChecked(true);
        group->listView()->show();
    }
}

void ViewWidget::onSingleMaterialRename()
{
    for (ScrollAreaItemWgt* group : qAsConst(m_groups)) {
        MaterialListView* list = group->listView();
        QAbstractItemModel* proxy = list->model();
        if (!proxy)
            break;
        // The editor is requested for each checked card in the bound groups; the number of checked
        // cards is not tested here.
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const QModelIndex index = proxy->index(row, 0);
            if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
                list->edit(index);
        }
    }
}

void ViewWidget::onClearAllSelection()
{
    clearCheckedState();
}

// The model is cleared before the boxes. The loop takes in unbound groups as well, whose boxes
// have no rows to write to.
void ViewWidget::clearCheckedState()
{
    // Through the model: a checked card that a filter hides has no box to
    // clear, yet it would still count and be deleted or opened.
    if (m_model)
        m_model->uncheckAll();
    for (ScrollAreaItemWgt* group : qAsConst(m_groups))
        group->setCheckState(Qt::Unchecked);
}

void ViewWidget::onProxyModelMgrChanged()
{
    // A burst of added or dropped groups costs one refresh.
    QPointer<ViewWidget> view(this);
    execLatestByKey(
        ZENTHO_CALL_SITE_KEY,
        [view]() {
            if (view)
                view->refreshGroups();
        },
        false);
}

void ViewWidget::mousePressEvent(QMouseEvent*)
{
    clearCheckedState();
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// One unsuitable URL refuses the whole drag, so a mixed set is not imported in part.
bool ViewWidget::acceptsUrls(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls) {
        // A remote address or a folder named like a picture would reach the
        // library as an empty path or as a folder.
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
            return false;
        const QString name = url.fileName();
        // For "IMG_1.JPG" the last dot is at 5, so the text from 6 on is "JPG", lowered to "jpg".
        // Without a dot lastIndexOf gives -1 and the whole name is compared.
        const QString ending = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        if (ending != QLatin1String("jpeg") && ending != QLatin1String("jpg"))
            return false;
    }
    return true;
}

void ViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && acceptsUrls(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The URLs are not tested again: Qt delivers a drop only where the drag was accepted, and
// dragEnterEvent accepts only local JPEG files.
void ViewWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << url.toLocalFile();
    // The view imports nothing itself; the receiver of the signal gets the local paths in the
    // order of the drag.
    emit signalDragMaterials(paths);
}

} // namespace Zentho
