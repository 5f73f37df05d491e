// The library window's frame: the form, the combos and what they remember,
// the menus, the page's File-menu bindings, the wiring, the controls that
// follow the checked pictures, and the shared notice and question helpers.
#include "MaterialsMgmt.h"

#include "CBaseComboBox.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CMenu.h"
#include "CModalTipDialog.h"
#include "CNoticeStack.h"
#include "CScrollBarDelegate.h"
#include "CheckBoxDialogWithButton.h"
#include "Collection.h"
#include "CollectionDelegate.h"
#include "CollectionManager.h"
#include "CollectionLookup.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "LocationsSetting.h"
#include "MainFrameServices.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialMetaTypes.h"
#include "TabWindow.h"
#include "UIRecord.h"
#include "ViewWidget.h"
#include "WriteFailure.h"
#include "ui_MaterialsMgmt.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

// It stands outside the namespace because Q_INIT_RESOURCE declares a function of its own, and
// inside Zentho that name would resolve to a function that does not exist and fail at link time.
static void initLibraryWindowImages()
{
    Q_INIT_RESOURCE(LibraryWindow);
}

namespace Zentho
{

namespace
{

// The resource prefix of the button icons. buttonIcon("common_add.svg") gives
// ":/Editor/Button/Images/Button/common_add.svg", so the prefix has to keep its closing slash.
const char* const kButtonFolder = ":/Editor/Button/Images/Button/";

QString buttonIcon(const char* file)
{
    return QLatin1String(kButtonFolder) + QLatin1String(file);
}

// Finds the manager by object name among the application's direct children, not deeper. The result
// is null when no such child exists, so callers test it; the application object itself must
// already exist.
CollectionManager* collectionManager()
{
    return QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
}

// A short label of the tool row keeps its whole text.
void fitLabelToText(Velkit::CLabel* label)
{
    // The minimum is the measured text plus 8 pixels of slack, so the layout cannot squeeze the
    // label below its text. It has to be measured again when the font changes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->fullText()) + 8);
}

// The part of a tool-row combo that is not its text: frame, padding and the
// drop-down arrow of the dark sheet, with a little air.
constexpr int kComboChrome = 40;

// Lets a combo of the tool row narrow down to the width its shown row needs,
// and never below it: a combo's own size hint can fall short of its text.
void fitComboToShownRow(QComboBox* combo)
{
    // With a shown text 60 pixels wide and no icon this gives 60 + 40 = 100. A 24 pixel icon adds
    // its width and a gap of 4, which makes 128.
    int needed = combo->fontMetrics().horizontalAdvance(combo->currentText()) + kComboChrome;
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        needed += combo->iconSize().width() + 4;
    combo->setMinimumWidth(needed);
}

// The box layout, the given one or one nested in it, that holds the widget.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    // A null layout ends the recursion: itemAt(i)->layout() is null for an item that holds a
    // widget or a spacer.
    if (!layout)
        return nullptr;
    // indexOf() sees direct items alone, which is why nested layouts are searched below. If the
    // layout that holds the widget is not a box layout, the cast gives null and the caller treats
    // that as not found.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// A combo's value: its row's item data, 0 for a row without data.
int comboValue(const QComboBox* combo, int row)
{
    // toInt() turns a missing value into 0, so the All row of the tag combo, added without data,
    // means 0. A row of -1, sent when a combo loses its selection, reads as 0 too.
    return combo->itemData(row, Qt::UserRole).toInt();
}

} // namespace

// The order matters. initUi() makes the view, menus and actions that initConnection() connects,
// and it restores the combos while no filter slot is attached, so the restoring writes nothing
// back to UIRecord. preview() then hands the current collection to the finished view.
MaterialsMgmt::MaterialsMgmt(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MaterialsMgmt>())
{
    // A function-local static is initialised once, so the resources are registered by the first
    // window and not again by later ones. This must come before setupUi() and initUi() ask for
    // icons.
    static const bool imagesReady = (initLibraryWindowImages(), true);
    Q_UNUSED(imagesReady);
    // The gate is held by shared_ptr and carries a raw pointer back to this window, so it can
    // outlive the window if someone else keeps a copy. For that reason the destructor closes it
    // first.
    m_analysisGate = std::make_shared<AnalysisGate>();
    m_analysisGate->window = this;

    ui->setupUi(this);
    // Made after the form: children go in the order they came, so the views
    // go before the models they show.
    m_listModel = new MaterialInfoListModel(this);
    m_collectionModel = new QStandardItemModel(this);
    initUi();
    qInfo("[SUCC] MaterialsMgmt initUi finished.");
    initConnection();
    qInfo("[SUCC] MaterialsMgmt initConnection finished.");
    preview();
    qInfo("[SUCC] MaterialsMgmt preview finished.");
    // Once the window is up, so the notice stands over it.
    QTimer::singleShot(0, this, &MaterialsMgmt::showStartNotice);
    QTimer::singleShot(0, this, &MaterialsMgmt::showLibraryFolderNotice);
}

MaterialsMgmt::~MaterialsMgmt()
{
    closeAnalysisGate();
}

// Builds the window's static state in dependent steps: texts and remembered combo rows, the tool
// row, the collection list, the picture area, then menus and actions, and the width rules last
// because they measure what the earlier steps set.
void MaterialsMgmt::initUi()
{
    ui->materialsWidget->setAcceptDrops(false);
    ui->AllButton->setCheckable(true);
    ui->AllButton->setChecked(false);
    ui->TrashButton->setCheckable(true);
    ui->TrashButton->setChecked(false);
    ui->AddButton->setNormalIcon(buttonIcon("common_add.svg"));
    ui->collectionsLabel->SetText(tr("MaterialSetFpveFzRHpB"));
    ui->AnnotationLabel->SetText(tr("Annotation"));

    UIRecord record;
    ui->Annotation->AddItem(tr("All"), tr("All"), 0);
    ui->Annotation->AddItem(tr("HaveCommentsRezhoUMIdR"), tr("HaveCommentsRezhoUMIdR"), 1);
    ui->Annotation->AddItem(tr("ThereIsNoCommentFlAreIyjgF"), tr("ThereIsNoCommentFlAreIyjgF"), 2);
    // The remembered value is used directly as a row, which works because the values 0, 1 and 2
    // follow the row order. A row put in between, or a changed order, would need a lookup as the
    // tag combo does it.
    ui->Annotation->setCurrentIndex(record.annotationFilter());

    ui->TagShowLabel->SetText(tr("Tag"));
    ui->TagShow->setIconSize(QSize(24, 24));
    const QString labels = QStringLiteral(":/Editor/Label/Images/label/");
    ui->TagShow->addItem(tr("All"));
    ui->TagShow->addItem(QIcon(labels + QStringLiteral("label_red.svg")), tr("Red"), int(RedTag));
    ui->TagShow->addItem(QIcon(labels + QStringLiteral("label_yellow.svg")), tr("Yellow"), int(YellowTag));
    ui->TagShow->addItem(QIcon(labels + QStringLiteral("label_green.svg")), tr("Green"), int(GreenTag));
    ui->TagShow->addItem(QIcon(labels + QStringLiteral("label_no.svg")), tr("None"), int(NoColorTag));
    // Tag numbers need not match the rows, so the row is looked up by its data. When no row
    // carries the remembered value, findData() gives -1 and the combo falls back to row 0, All.
    const int tagRow = ui->TagShow->findData(record.tagShow(), Qt::UserRole);
    ui->TagShow->setCurrentIndex(tagRow < 0 ? 0 : tagRow);
    // A styled delegate lets the style sheet's item rules apply in the drop-down list. The combo
    // is its parent, so it goes with the combo.
    ui->TagShow->setItemDelegate(new QStyledItemDelegate(ui->TagShow));

    ui->SortTime->AddItem(tr("Annually"), tr("Annually"), 0);
    ui->SortTime->AddItem(tr("Monthly"), tr("Monthly"), 1);
    ui->SortTime->AddItem(tr("AccordingToTheDaysbQyWTvmhgD"), tr("AccordingToTheDaysbQyWTvmhgD"), 2);
    ui->SortTime->setCurrentIndex(record.sortTime());
    ui->SortRule->AddItem(tr("TimeAscendingrDNMWIf"), tr("TimeAscendingrDNMWIf"), 0);
    ui->SortRule->AddItem(tr("TimeInDescendingOrderkXMQxLGm"), tr("TimeInDescendingOrderkXMQxLGm"), 1);
    ui->SortRule->setCurrentIndex(record.sortRule());

    ui->TagLabel->SetText(tr("Tag"));
    ui->TagLabel->setToolTip(QString());
    // The four tag marks get no clicked connection in initConnection(); the window sees their
    // events through its event filter instead.
    for (QWidget* button : { static_cast<QWidget*>(ui->R_Button), static_cast<QWidget*>(ui->Y_Button),
             static_cast<QWidget*>(ui->G_Button), static_cast<QWidget*>(ui->N_Button) })
        button->installEventFilter(this);

    ui->ClearnButton->setText(tr("Clear"));
    ui->ClearnButton->setNormalIcon(buttonIcon("common_empty.svg"));
    ui->ClearnButton->setLayoutExpand(true);
    ui->LeadButton->setText(tr("Import"));
    ui->LeadButton->setToolTip(tr("TheImportMaterialAWcDQomDmM"));
    ui->LeadButton->setNormalIcon(buttonIcon("common_import_details.svg"));
    ui->LeadButton->setLayoutExpand(true);
    ui->DeleteButton->setText(tr("Delete"));
    ui->DeleteButton->setToolTip(tr("DeleteTheMaterial"));
    ui->DeleteButton->setIcons(buttonIcon("common_delete.svg"), buttonIcon("common_delete_dis.svg"));
    ui->DeleteButton->setLayoutExpand(true);
    ui->AnalysisButton->setText(tr("AnalysisOfTheyOFPbTHG"));
    ui->AnalysisButton->setToolTip(tr("AnalysisOfTheyOFPbTHG"));
    ui->AnalysisButton->setIcons(buttonIcon("common_analysis.svg"), buttonIcon("common_analysis_dis.svg"));
    ui->AnalysisButton->setLayoutExpand(true);
    ui->MoreButton->setText(tr("More"));
    ui->MoreButton->setToolTip(tr("More"));
    ui->MoreButton->setIcons(buttonIcon("common_more_hori.svg"), buttonIcon("common_more_hori_dis.svg"));
    ui->MoreButton->setEnabled(false);
    // The tool row never widens the main window; a narrow window cuts its end.
    cutToolRowEnd();
    showLibraryTools();

    QListView* list = ui->listView;
    list->setModel(m_collectionModel);
    list->setItemDelegate(new CollectionDelegate(this));
    list->setEditTriggers(QAbstractItemView::DoubleClicked);
    // With this policy the list emits customContextMenuRequested instead of opening a menu itself,
    // and initConnection() leads that signal to onContextMenu().
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setIconSize(QSize(24, 24));
    list->setTextElideMode(Qt::ElideMiddle);
    (new Velkit::CScrollBarDelegate(list))->hideScrollBar(Qt::Horizontal);
    list->installEventFilter(this);

    m_view = new ViewWidget(this);
    auto* previewLayout = new QVBoxLayout(ui->previewWidget);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    // A library that can only be read shows its pictures under the reason.
    const QString readOnlyReason = libraryClosedReason().isEmpty() ? libraryChangeRefusal() : QString();
    // The text is set when changes are refused although the library is not closed, that is, when
    // the database is open for reading. A closed library gets the other label below, so the two do
    // not appear together.
    if (!readOnlyReason.isEmpty()) {
        auto* readOnly = new QLabel(readOnlyReason, ui->previewWidget);
        readOnly->setObjectName(QStringLiteral("libraryReadOnlyLabel"));
        // The reason is read as rich text, so a path placed in it has to be HTML-escaped first;
        // libraryChangeRefusal() does that. An unescaped "&" or "<" in a folder name would garble
        // the line.
        readOnly->setTextFormat(Qt::RichText);
        readOnly->setWordWrap(true);
        readOnly->setContentsMargins(16, 8, 16, 8);
        previewLayout->addWidget(readOnly);
    }
    // The layout makes previewWidget the view's parent in place of this window. The view is
    // therefore deleted with the form, ahead of the list model it shows.
    previewLayout->addWidget(m_view);
    // A closed library has no pictures to show: the place tells why instead.
    const QString closedReason = libraryClosedReason();
    if (!closedReason.isEmpty()) {
        auto* closed = new QLabel(closedReason, ui->previewWidget);
        closed->setObjectName(QStringLiteral("libraryClosedLabel"));
        closed->setTextFormat(Qt::RichText);
        closed->setWordWrap(true);
        closed->setAlignment(Qt::AlignCenter);
        closed->setContentsMargins(48, 0, 48, 0);
        // The view is hidden but still exists, so the filters, menus and preview() can go on
        // calling it without a test for null.
        m_view->hide();
        previewLayout->addWidget(closed);
    }

    // initViewMenus() comes after initMoreMenu() and initFileMenuBindings() because it places
    // their submenus and actions in its own menus. resetSelectionActions() comes after those two
    // as well, since it switches off the actions they fetch or make.
    initCollectionTree();
    initMoreMenu();
    initCollectionMenu();
    initFileMenuBindings();
    resetSelectionActions();
    initViewMenus();
    // Once texts, icons and the More menu are set, so their widths are final:
    // the tool row's buttons and tag marks keep their whole width, and the
    // combos give way first instead of a button losing letters or a mark
    // sliding under a label.
    for (QPushButton* button : { static_cast<QPushButton*>(ui->ClearnButton), static_cast<QPushButton*>(ui->LeadButton),
             static_cast<QPushButton*>(ui->DeleteButton), static_cast<QPushButton*>(ui->AnalysisButton),
             static_cast<QPushButton*>(ui->MoreButton) })
        button->setProperty("m_textPadding", 8);
    for (QWidget* fixed : { static_cast<QWidget*>(ui->ClearnButton), static_cast<QWidget*>(ui->LeadButton),
             static_cast<QWidget*>(ui->DeleteButton), static_cast<QWidget*>(ui->AnalysisButton),
             static_cast<QWidget*>(ui->MoreButton) })
        fixed->setMinimumWidth(fixed->sizeHint().width());
    // The tag marks are 20 x 20, their 16 pixel icons centred.
    for (QWidget* mark : { static_cast<QWidget*>(ui->R_Button), static_cast<QWidget*>(ui->Y_Button),
             static_cast<QWidget*>(ui->G_Button), static_cast<QWidget*>(ui->N_Button) })
        mark->setFixedSize(20, 20);
    // A combo would otherwise never go below its longest row: it may narrow
    // down to the row it shows. The texts are fitted when the window shows.
    for (QComboBox* combo : { static_cast<QComboBox*>(ui->Annotation), ui->TagShow,
             static_cast<QComboBox*>(ui->SortTime), static_cast<QComboBox*>(ui->SortRule) })
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo]() {
            // The newly shown row may be wider or narrower than the last one. The combo's minimum
            // is set first, because fitToolRow() counts it when it decides whether the button
            // texts still fit.
            fitComboToShownRow(combo);
            fitToolRow();
        });
}

// Tries the buttons with their texts and falls back to icons alone. If the row needs 900 pixels
// with texts, an area of 1000 keeps them and an area of 800 drops them. The texts are put back
// before measuring on each run, so a widened window gets them again.
void MaterialsMgmt::fitToolRow()
{
    // The area is missing until cutToolRowEnd() has made it, and it stays missing if that method
    // found no place for the row. There is then no width to compare with.
    if (!m_toolRowArea)
        return;
    const std::pair<Velkit::CIconTextPushButton*, QString> buttons[] = { { ui->ClearnButton, tr("Clear") },
        { ui->LeadButton, tr("Import") }, { ui->DeleteButton, tr("Delete") },
        { ui->AnalysisButton, tr("AnalysisOfTheyOFPbTHG") }, { ui->MoreButton, tr("More") } };
    auto show = [&buttons](bool texts) {
        for (const auto& [button, text] : buttons) {
            button->setText(texts ? text : QString());
            // The minimum follows each change of text. Left at the width with text, it would keep
            // the row just as wide after the texts are gone.
            button->setMinimumWidth(button->sizeHint().width());
        }
    };
    show(true);
    // The nested layouts keep their sizes until the row's layout is run again.
    QLayout* layout = ui->buttonWidget->layout();
    layout->invalidate();
    layout->activate();
    if (ui->buttonWidget->minimumSizeHint().width() <= m_toolRowArea->width())
        return;
    show(false);
    // Without its text the clear button would not say what it does.
    ui->ClearnButton->setToolTip(tr("Clear"));
}

// Labels and combos come first because their minimum widths are part of the row width that
// fitToolRow() compares with the visible area.
void MaterialsMgmt::fitToolRowTexts()
{
    for (Velkit::CLabel* label : { ui->AnnotationLabel, ui->TagShowLabel, ui->TagLabel })
        fitLabelToText(label);
    for (QComboBox* combo : { static_cast<QComboBox*>(ui->Annotation), ui->TagShow,
             static_cast<QComboBox*>(ui->SortTime), static_cast<QComboBox*>(ui->SortRule) })
        fitComboToShownRow(combo);
    fitToolRow();
}

void MaterialsMgmt::changeEvent(QEvent* event)
{
    // The stored minimum widths were measured with the old font, so they are worked out again.
    if (event->type() == QEvent::FontChange)
        fitToolRowTexts();
    QWidget::changeEvent(event);
}

// Qt applies style sheets and fonts to a widget at the latest when it is first shown, so widths
// measured here match what is drawn. The fitting is repeated whenever the window is shown again.
void MaterialsMgmt::showEvent(QShowEvent* event)
{
    fitToolRowTexts();
    QWidget::showEvent(event);
}

// The tool row sits in a frameless scroll area without bars: the row keeps
// the width its items need and a window narrower than that cuts its end,
// instead of the layout pressing buttons and marks into each other.
void MaterialsMgmt::cutToolRowEnd()
{
    QWidget* row = ui->buttonWidget;
    // The form may nest its layouts, so the box that directly holds the row is searched for, and
    // the row's index in it is kept to put the scroll area in the same place.
    QBoxLayout* box = row->parentWidget() ? boxHolding(row->parentWidget()->layout(), row) : nullptr;
    const int at = box ? box->indexOf(row) : -1;
    Q_ASSERT(at >= 0);
    // In a build without assertions the row simply stays where the form put it. m_toolRowArea is
    // then not set here, and fitToolRow() does nothing.
    if (at < 0)
        return;
    auto* area = new QScrollArea(row->parentWidget());
    area->setObjectName(QStringLiteral("toolRowArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row grows with the area but is not made narrower than its own minimum. As both scroll
    // bars are off, whatever goes beyond the area is cut.
    area->setWidgetResizable(true);
    // A horizontal policy of Ignored keeps the row's minimum width out of the surrounding layout.
    // With another policy the area's own minimum would count towards the window's.
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The height is taken from the row, since a scroll area's own size hint does not promise to
    // match it. It is set once and does not follow a later change of the row's height.
    area->setFixedHeight(row->sizeHint().height());
    // The selector names this one area, so the transparent background does not pass down to the
    // buttons and combos inside it.
    area->setStyleSheet(QStringLiteral("QScrollArea#toolRowArea { background: transparent; }"));
    // Notices keep clear of the tool row, so none lies over a button.
    area->setProperty(Velkit::CNoticeStack::kToolRowProperty, true);
    // The area takes the row's index and pushes the row one place on; with the row at 2, the area
    // is at 2 and the row at 3. setWidget() then gives the row a new parent, which takes it out of
    // the box.
    box->insertWidget(at, area);
    area->setWidget(row);
    m_toolRowArea = area;
    area->installEventFilter(this);
    area->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches the row's background filling on. Set earlier,
    // it would be undone and the row would paint a plain background over the window's.
    row->setAutoFillBackground(false);
}

// Makes the two collection submenus and the rename action, which initViewMenus() later reuses in
// the view's context menus. They belong to m_moreMenu, so they live as long as that menu does.
void MaterialsMgmt::initMoreMenu()
{
    m_moreMenu = new Velkit::CMenu(ui->MoreButton);
    m_moreMenu->setObjectName(QStringLiteral("MoreMenu"));
    ui->MoreButton->setMenu(m_moreMenu);
    m_moveToMenu = new Velkit::CMenu(tr("MoveToThekbjgJbPkrG"), m_moreMenu);
    m_moveToMenu->setObjectName(QStringLiteral("MoveToMenu"));
    m_moveToMenu->setHoverOpenSubMenu(true);
    m_moreMenu->addMenu(m_moveToMenu);
    m_appendToMenu = new Velkit::CMenu(tr("AddedToThezDgfCGMLzuXhtall"), m_moreMenu);
    m_appendToMenu->setObjectName(QStringLiteral("AppendToMenu"));
    m_appendToMenu->setHoverOpenSubMenu(true);
    m_moreMenu->addMenu(m_appendToMenu);
    m_renameAction = new QAction(tr("Rename"), m_moreMenu);
    m_renameAction->setObjectName(QStringLiteral("RenameAction"));
    m_moreMenu->addAction(m_renameAction);
    connect(m_renameAction, &QAction::triggered, this, &MaterialsMgmt::onRenameChoose);
    // Fills the two submenus at the start; onMaterialsChecked() refreshes them whenever pictures
    // are checked.
    updateCollectionMenus();
}

void MaterialsMgmt::initCollectionMenu()
{
    m_collectionMenu = new Velkit::CMenu(ui->listView);
    m_collectionMenu->setObjectName(QStringLiteral("CollectionMenu"));
    m_deleteCollectionMenuAction = m_collectionMenu->addAction(tr("delete"));
    m_renameCollectionMenuAction = m_collectionMenu->addAction(tr("Rename"));
    connect(m_deleteCollectionMenuAction, &QAction::triggered, this, &MaterialsMgmt::onDeleteCollection);
    connect(m_renameCollectionMenuAction, &QAction::triggered, this, &MaterialsMgmt::onCollectionRename);
}

// Takes over the actions of this page's File menu. Without a frame or page it returns early and no
// action is fetched, which is why later code tests each of these members for null.
void MaterialsMgmt::initFileMenuBindings()
{
    MainFrameServices* frame = MainFrameServices::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("MATERIAL_MGMT")) : nullptr;
    if (!page)
        return;
    // Gives null for a number the page has no action for, and makes an action visible when it is
    // found. The new-set action is connected right here; the others are kept and connected in
    // initConnection().
    auto take = [page](TabWindow::FileMenu number) {
        QAction* action = page->actionFor<TabWindow::FileMenu>(number);
        if (action)
            action->setVisible(true);
        return action;
    };
    if (QAction* add = take(TabWindow::NewMaterialSet))
        connect(add, &QAction::triggered, this, &MaterialsMgmt::onAddCollections);
    m_importAction = take(TabWindow::ImportMaterial);
    m_openFolderAction = take(TabWindow::OpenFolder);
    m_deleteAction = take(TabWindow::DeleteMaterial);
    m_deletePermanentAction = take(TabWindow::DeleteMaterialCompletely);
    m_deleteCollectionAction = take(TabWindow::DeleteMaterialSet);
    // The start shows All, the trash or a user collection: the two actions
    // that depend on it are set as the matching switch would set them.
    const int type = currentCollection() ? currentCollection()->getType() : CollectionTypeAll;
    // A user collection enables both actions. All enables import but not deleting the set, and the
    // trash enables neither. Without a current collection the state is that of All.
    setActionEnabled(m_deleteCollectionAction, type == CollectionTypeCustom);
    setActionEnabled(m_importAction, type != CollectionTypeTrash);
}

// Builds the three context menus of the picture view from shared parts. An action placed in
// several menus is still one object, so enabling or disabling it once changes it wherever it
// appears.
void MaterialsMgmt::initViewMenus()
{
    auto* library = new Velkit::CMenu(this);
    library->setObjectName(QStringLiteral("LibraryMenu"));
    // addMenu() does not take ownership, so the same submenu can hang in the More menu, this menu
    // and the trash menu, and one refresh of its entries serves them together.
    library->addMenu(m_appendToMenu);
    QAction* addToWorkingSet = library->addAction(tr("AddToWorkingSetxccLHpjPUw"));
    addToWorkingSet->setObjectName(QStringLiteral("AddToWorkingSetAction"));
    connect(addToWorkingSet, &QAction::triggered, this, &MaterialsMgmt::onAddToWorkingset);
    library->addMenu(m_moveToMenu);
    if (m_deleteAction)
        library->addAction(m_deleteAction);
    if (m_deletePermanentAction)
        library->addAction(m_deletePermanentAction);
    QAction* clearTag = library->addAction(tr("DeleteTag"));
    clearTag->setObjectName(QStringLiteral("DeleteTagAction"));
    connect(clearTag, &QAction::triggered, this, &MaterialsMgmt::onClearColorTag);
    library->addAction(m_renameAction);
    m_renameAction->setVisible(true);
    if (m_openFolderAction)
        library->addAction(m_openFolderAction);

    // Pictures in the trash can be moved to a collection or deleted for good. The ordinary delete,
    // tagging and renaming are left out here.
    auto* trash = new Velkit::CMenu(this);
    trash->setObjectName(QStringLiteral("TrashMenu"));
    trash->addMenu(m_moveToMenu);
    if (m_deletePermanentAction)
        trash->addAction(m_deletePermanentAction);

    auto* invalid = new Velkit::CMenu(this);
    invalid->setObjectName(QStringLiteral("InvalidMaterialMenu"));
    if (m_deletePermanentAction)
        invalid->addAction(m_deletePermanentAction);

    m_view->setLibraryMenu(library);
    m_view->setTrashMenu(trash);
    m_view->setInvalidMaterialMenu(invalid);
}

// Joins widgets, actions, models and managers to the slots. Buttons and File-menu actions with the
// same meaning lead to the same slot, such as LeadButton and m_importAction to onLead(), so a
// change in the slot covers both ways in.
void MaterialsMgmt::initConnection()
{
    connect(ui->LeadButton, &QPushButton::clicked, this, &MaterialsMgmt::onLead);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &MaterialsMgmt::onDeletematerials);
    connect(ui->AnalysisButton, &QPushButton::clicked, this, &MaterialsMgmt::onAnalysis);
    connect(ui->AddButton, &QPushButton::clicked, this, &MaterialsMgmt::onAddCollections);
    connect(ui->ClearnButton, &QPushButton::clicked, this, &MaterialsMgmt::onClearnCollection);
    connect(ui->Annotation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &MaterialsMgmt::onAnnotationPreview);
    connect(ui->TagShow, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MaterialsMgmt::onColorTagPreview);
    connect(
        ui->SortTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MaterialsMgmt::onTimeFilterPreview);
    connect(
        ui->SortRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MaterialsMgmt::onRuleFilterPreview);
    connect(ui->AllButton, &QPushButton::clicked, this, &MaterialsMgmt::onAllBtnClicked);
    connect(ui->TrashButton, &QPushButton::clicked, this, &MaterialsMgmt::onTrashBtnClicked);
    connect(ui->listView, &QListView::clicked, this, &MaterialsMgmt::onCustomBtnClicked);
    connect(ui->listView, &QListView::customContextMenuRequested, this, &MaterialsMgmt::onContextMenu);
    connect(this, &MaterialsMgmt::signalMultiMaterialRename, this, &MaterialsMgmt::onMaterialRename);
    // Qt can carry an argument through a queued connection once its type is registered, so this is
    // done before signals with material types may be sent from another thread.
    registerMaterialMetaTypes();
    qRegisterMetaType<const Zentho::Collection*>("const Zentho::Collection*");
    connect(this, &MaterialsMgmt::signalMaterialAnalyzeFinished, this, &MaterialsMgmt::onMaterialAnalyzeFinished);
    if (MaterialManager* materials = MaterialManager::find())
        connect(materials, &MaterialManager::signalLibraryCopiesSettled, this, &MaterialsMgmt::onLibraryCopiesSettled);

    if (CollectionManager* manager = collectionManager()) {
        // The numbers shown for All and the trash follow the insert and remove signals of the two
        // system collections. If the manager or one of the collections is missing, that connection
        // is skipped.
        if (Collection* all = manager->getCollection(CollectionTypeSystem, kAllCollectionName)) {
            connect(all, &Collection::signalEndMaterialInserted, this, &MaterialsMgmt::onUpdateMaterialNumOfAll);
            connect(all, &Collection::signalEndMaterialRemoved, this, &MaterialsMgmt::onUpdateMaterialNumOfAll);
        }
        if (Collection* trash = manager->getCollection(CollectionTypeSystem, kTrashCollectionName)) {
            connect(trash, &Collection::signalEndMaterialInserted, this, &MaterialsMgmt::onUpdateMaterialNumOfTrash);
            connect(trash, &Collection::signalEndMaterialRemoved, this, &MaterialsMgmt::onUpdateMaterialNumOfTrash);
        }
    }

    connect(m_view, &ViewWidget::signalDragMaterials, this, &MaterialsMgmt::onDragMaterials);
    // The menu's own triggered signal reports whichever entry was chosen, so entries that
    // updateCollectionMenus() puts in later need no connection of their own.
    connect(m_moveToMenu, &QMenu::triggered, this, &MaterialsMgmt::onMovetoCollections);
    connect(m_appendToMenu, &QMenu::triggered, this, &MaterialsMgmt::onAppendtoCollections);
    if (m_importAction)
        connect(m_importAction, &QAction::triggered, this, &MaterialsMgmt::onLead);
    if (m_openFolderAction)
        connect(m_openFolderAction, &QAction::triggered, this, &MaterialsMgmt::onOpenTheFolder);
    if (m_deleteAction)
        connect(m_deleteAction, &QAction::triggered, this, &MaterialsMgmt::onDeletematerials);
    if (m_deletePermanentAction)
        connect(m_deletePermanentAction, &QAction::triggered, this, &MaterialsMgmt::onDeleteMaterialPermanent);
    if (m_deleteCollectionAction)
        connect(m_deleteCollectionAction, &QAction::triggered, this, &MaterialsMgmt::onDeleteCollection);

    connect(m_listModel, &MaterialInfoListModel::signalDBClicked, this, &MaterialsMgmt::onDoubleClick);
    connect(m_listModel, &MaterialInfoListModel::signalDeleteClicked, this,
        [this](int& id) { onDeletematerial(id); });
    // These two signals drive the controls: checked pictures lead to onMaterialsChecked(), which
    // enables what fits them, and the unchecked signal leads to resetSelectionActions(), which
    // turns the controls off again.
    connect(m_listModel, &MaterialInfoListModel::signalChecked, this, &MaterialsMgmt::onMaterialsChecked);
    connect(m_listModel, &MaterialInfoListModel::signalUnChecked, this, &MaterialsMgmt::resetSelectionActions);
}

// Filters and order ------------------------------------------------------------

void MaterialsMgmt::onAnnotationPreview(int row)
{
    // The four filter slots share one pattern: read the row's value, apply it to the view, then
    // store it in UIRecord, where initUi() reads it for the next window. The value is stored and
    // not the row number.
    const int value = comboValue(ui->Annotation, row);
    m_view->setAnnotationFilter(value);
    UIRecord().setAnnotationFilter(value);
}

void MaterialsMgmt::onColorTagPreview(int row)
{
    // Row 0, All, has no data and gives 0; another row gives its tag number, which initUi() later
    // turns back into a row with findData().
    const int value = comboValue(ui->TagShow, row);
    m_view->setColorTagFilter(value);
    UIRecord().setTagShow(value);
}

void MaterialsMgmt::onTimeFilterPreview(int row)
{
    const int value = comboValue(ui->SortTime, row);
    m_view->setTimeGrouping(value);
    UIRecord().setSortTime(value);
}

void MaterialsMgmt::onRuleFilterPreview(int row)
{
    const int value = comboValue(ui->SortRule, row);
    m_view->setSortOrder(value);
    UIRecord().setSortRule(value);
}

// Shows the current collection and remembers it by type and name together. Without a current
// collection it leaves both the view and the remembered entry as they are.
void MaterialsMgmt::preview()
{
    Collection* collection = currentCollection();
    if (!collection)
        return;
    // The model gets its collection before the view gets the model, so the view starts with the
    // right pictures.
    m_listModel->setCollection(collection);
    m_view->setModel(m_listModel);
    UIRecord().setCollection(collection->getType(), QString::fromStdString(collection->getName()));
}

// The controls that follow the checked pictures ------------------------------------

void MaterialsMgmt::setActionEnabled(QAction* action, bool enabled)
{
    // An action may be null when the File menu does not offer it, so callers can pass the member
    // without a test.
    if (action)
        action->setEnabled(enabled);
}

// The state with nothing checked. It is set once during initUi() and again on the model's
// unchecked signal, and it reports a count of 0 to listeners.
void MaterialsMgmt::resetSelectionActions()
{
    ui->DeleteButton->setEnabled(false);
    ui->AnalysisButton->setEnabled(false);
    ui->MoreButton->setEnabled(false);
    setActionEnabled(m_openFolderAction, false);
    setActionEnabled(m_deleteAction, false);
    setActionEnabled(m_deletePermanentAction, false);
    setActionEnabled(m_renameAction, false);
    emit signalSelectedNumChanged(0);
}

void MaterialsMgmt::onMaterialsChecked()
{
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    // An empty list changes nothing here; switching the controls off is left to
    // resetSelectionActions().
    if (checked.empty())
        return;
    Collection* collection = currentCollection();
    if (!MaterialManager::find() || !collection)
        return;
    updateCollectionMenus();
    // Pictures already in the trash cannot be sent there again, so the ordinary delete is off and
    // permanent deletion, enabled below, remains. The folder and rename actions are not touched in
    // this branch.
    if (collection->getType() == CollectionTypeTrash) {
        ui->DeleteButton->setEnabled(false);
        setActionEnabled(m_deleteAction, false);
    } else {
        // Several checked pictures open the folder of the first of them.
        setActionEnabled(m_openFolderAction, true);
        // Renaming takes exactly one picture: with 1 checked it is on, with 3 it is off, while
        // opening the folder and deleting stay on.
        setActionEnabled(m_renameAction, checked.size() == 1);
        ui->DeleteButton->setEnabled(true);
        setActionEnabled(m_deleteAction, true);
    }
    setActionEnabled(m_deletePermanentAction, true);
    ui->AnalysisButton->setEnabled(true);
    ui->MoreButton->setEnabled(true);
    emit signalSelectedNumChanged(static_cast<int>(checked.size()));
}

// Notices and questions ----------------------------------------------------------

void MaterialsMgmt::showNotice(NoticeState state, const QString& text, bool staysOpen)
{
    // window() gives the top-level window, so the notice is placed over the whole main window and
    // not just this page.
    MainFrameServices::showNoticeOver(window(), state, text, staysOpen);
}

// Tells at the start what the database check found, if it found something worth a notice. Missing,
// in use, unreadable and no room have texts of their own; other findings are told apart by whether
// the file could be moved aside.
void MaterialsMgmt::showStartNotice()
{
    const FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (!database || !database->startCheck().needsNotice())
        return;
    const LibraryDatabaseCheck& check = database->startCheck();
    // Paths are escaped because the notice may read its text as HTML; a folder named "A&B" has to
    // arrive as "A&amp;B" to be shown as it is.
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path).toHtmlEscaped(); };
    const QString file = shown(dbFilePath(QStringLiteral("CollectionDatabase.db")));
    QString text;
    if (check.finding() == LibraryDatabaseCheck::Missing) {
        text = tr("LibraryDatabaseMissingHtGsWeQ", nullptr, check.picturesInLibraryFolder())
                   .arg(shown(check.libraryFolder()));
    } else if (check.finding() == LibraryDatabaseCheck::InUse) {
        text = tr("LibraryDatabaseInUseHcTqMz").arg(file);
    } else if (check.finding() == LibraryDatabaseCheck::Unreadable) {
        text = tr("LibraryDatabaseUnreadableRfKwNp").arg(file);
    } else if (check.finding() == LibraryDatabaseCheck::NoRoom) {
        text = tr("LibraryDatabaseNoRoomWqLzKs").arg(file);
    } else if (check.asidePath().isEmpty()) {
        // Both values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a "%1" or "%2" inside the path could be taken for a place to fill.
        text = tr("LibraryDatabaseNotMovedPwXcLd").arg(file, check.asideFailure().toHtmlEscaped());
    } else {
        text = tr("LibraryDatabaseDamagedKqzRvTa").arg(shown(check.asidePath()), shown(check.libraryFolder()));
    }
    showNotice(NoticeState::Failure, text, true);
}

void MaterialsMgmt::showLibraryFolderNotice()
{
    // The getter makes a folder that is not there; one it cannot make lies
    // on a disk or card that is gone, and every picture in it is missing.
    const QString folder = LocationsSetting().managePath();
    if (folder.isEmpty() || QFileInfo(LocationsSetting().materialManagePath()).isDir())
        return;
    showNotice(NoticeState::Failure,
        tr("LibraryFolderMissingNoticeTsWmQa").arg(QDir::toNativeSeparators(folder).toHtmlEscaped()), true);
}

// Looks for the cause from the most certain to the least: the database's error code, then a check
// of its file, then the database's own words. The mask keeps the low byte, where SQLite holds the
// primary code, so an extended code such as 266 counts as 10. An empty result means no cause is
// known.
QString MaterialsMgmt::databaseFailureCause() const
{
    const FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (!database)
        return QString();
    // SQLite's primary result code SQLITE_FULL: its disk has no room.
    if ((database->lastErrorCode() & 0xff) == 13)
        return writeFailureText(WriteFailure::NoRoom);
    const QString cause = writeFailureText(writeFailureAt(database->filePath(), 0));
    if (!cause.isEmpty())
        return cause;
    const QString words = database->lastError();
    return words.isEmpty() ? QString() : tr("LibraryDatabaseRefusedChangeHnXbVc").arg(words.toHtmlEscaped());
}

// The narrower of the two reasons: a library open for reading gives an empty text here, though
// libraryChangeRefusal() still gives one. A missing database object counts as closed.
QString MaterialsMgmt::libraryClosedReason() const
{
    const QString reason = libraryChangeRefusal();
    const FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    return database && database->isReadOnly() ? QString() : reason;
}

// An empty text means that changes are allowed. The switch has no default, so a compiler can warn
// about a closure value without a case, and such a value would still end at the last text.
QString MaterialsMgmt::libraryChangeRefusal() const
{
    using Closure = FileMgmtDatabase::Closure;
    const FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    const QString file = QDir::toNativeSeparators(dbFilePath(QStringLiteral("CollectionDatabase.db"))).toHtmlEscaped();
    switch (database ? database->closure() : Closure::NotOpened) {
    case Closure::None:
        return QString();
    case Closure::InUse:
        return tr("LibraryClosedInUseVbNsKe").arg(file);
    case Closure::Unreadable:
        return tr("LibraryClosedUnreadableJpWxHd").arg(file);
    case Closure::NoRoom:
        return tr("LibraryClosedNoRoomBfHmTy").arg(file);
    case Closure::DamagedNotMoved:
        // The database pointer can be used here without a test, because a null one was already
        // turned into NotOpened and cannot reach this case.
        return tr("LibraryClosedNotMovedTgRyLs").arg(file, database->startCheck().asideFailure().toHtmlEscaped());
    case Closure::NotOpened:
        break;
    case Closure::ReadOnlyDisk:
        return tr("LibraryReadOnlyDiskPqWnVd").arg(file);
    case Closure::WriteRefused:
        return tr("LibraryReadOnlyRefusedHbZtMs").arg(file);
    }
    return tr("LibraryClosedNotOpenedQmZtRw").arg(file);
}

// For work that reading alone allows: a read-only library passes and a closed one is refused. True
// means that the notice has been shown and the caller has to stop.
bool MaterialsMgmt::refuseWhileClosed()
{
    return refuseFor(libraryClosedReason());
}

// For work that changes the library: it also refuses when the library can only be read. The
// meaning of true is the same as in refuseWhileClosed().
bool MaterialsMgmt::refuseChange()
{
    return refuseFor(libraryChangeRefusal());
}

bool MaterialsMgmt::refuseFor(const QString& reason)
{
    if (reason.isEmpty())
        return false;
    showNotice(NoticeState::Failure, reason);
    return true;
}

// Uses the collection list's own question dialog, with this window as parent, and hands its answer
// back unchanged.
int MaterialsMgmt::askConfirmation(int model, const QString& text, int size)
{
    return CollectionDelegate::confirmCollectionRename(this, model, text, size);
}

int MaterialsMgmt::showTipDialog(int model, const QString& text)
{
    Velkit::CModalTipDialog dialog(this);
    dialog.setDialogModel(model);
    dialog.setContentText(text);
    // exec() waits in an event loop of its own, so timers and signals still run while the dialog
    // is open. Callers should not count on the window's state being the same afterwards.
    return dialog.exec();
}

// The caller owns the dialog and passes it by reference, so it can still read the check box after
// exec() has returned.
int MaterialsMgmt::execCheckBoxDialog(
    CheckBoxDialogWithButton& dialog, int kind, const QString& message, const QString& checkText, bool checked)
{
    dialog.setMinimumWidth(500);
    dialog.setIconType(kind);
    dialog.setMessageText(message);
    dialog.setCheckBoxText(checkText);
    dialog.setChecked(checked);
    return dialog.exec();
}

} // namespace Zentho
