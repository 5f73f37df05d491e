// The library window's collection column: All, Trash and the list of user
// collections, switching between them, the two collection menus, creating,
// renaming and deleting a collection, and the counts in the labels.
#include "CIconTextPushButton.h"
#include "CMenu.h"
#include "CModalTipDialog.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "CustomIconEngine.h"
#include "FileMgmtDatabase.h"
#include "MaterialsMgmt.h"
#include "UIRecord.h"
#include "ui_MaterialsMgmt.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>

namespace Zentho
{

namespace
{

// Stored name of the default collection. Rows show a translated label in its place, so comparisons
// use this name and never the label.
const char* const kDefaultCollectionName = "defaultCollection";
const char* const kFolderIcon = ":/Editor/Button/Images/Button/tree_folder_f.svg";
const char* const kFolderIconSelected = ":/Editor/Button/Images/Button/tree_folder_f_sel.svg";

// The id alone or the name alone is not enough: a collection counts as the default one only with
// id 0 and one of the two stored names. A user collection that merely carries such a name
// therefore keeps its own label. Null gives false.
bool isDefaultCollection(const Collection* collection)
{
    if (!collection || collection->getId() != 0)
        return false;
    const std::string name = collection->getName();
    return name == kDefaultCollectionName || name == "默认素材集";
}

// The list's rows draw their icon through CustomIconEngine, which the QIcon owns from here on; the
// menus use menuFolderIcon with Qt's own engine. Both register a second picture for the selected
// state.
QIcon rowFolderIcon()
{
    QIcon icon(new CustomIconEngine());
    icon.addFile(QLatin1String(kFolderIcon), QSize(24, 24), QIcon::Normal, QIcon::Off);
    icon.addFile(QLatin1String(kFolderIconSelected), QSize(24, 24), QIcon::Selected, QIcon::Off);
    return icon;
}

QIcon menuFolderIcon()
{
    QIcon icon;
    icon.addFile(QLatin1String(kFolderIcon), QSize(24, 24), QIcon::Normal, QIcon::Off);
    icon.addFile(QLatin1String(kFolderIconSelected), QSize(24, 24), QIcon::Selected, QIcon::Off);
    return icon;
}

// A count that cannot be had (a closed library) is left out, not shown as -1.
QString countedText(const QString& name, int count)
{
    if (count < 0)
        return name;
    // "Cats" with 12 gives "Cats (12)", and an empty collection gives "Cats (0)". displayNameOf
    // takes this suffix off again, so the two must keep to the same form.
    return name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace

// Takes the count off a label made by countedText. Cutting at the last "(" keeps parentheses that
// belong to the name: "Trip (2024) (5)" gives "Trip (2024)", the space before the count going with
// the trim. Text without "(" comes back only trimmed.
QString MaterialsMgmt::displayNameOf(const QString& displayText)
{
    const int open = displayText.lastIndexOf(QLatin1Char('('));
    return (open < 0 ? displayText : displayText.left(open)).trimmed();
}

QString MaterialsMgmt::shownCollectionName(const std::string& stored) const
{
    // All has no row in the list, so its shown name is read from its button.
    if (stored == kAllCollectionName)
        return displayNameOf(ui->AllButton->text());
    const QString name = QString::fromStdString(stored);
    for (int row = 0; row < m_collectionModel->rowCount(); ++row) {
        const QStandardItem* item = m_collectionModel->item(row);
        if (item->data(collectionNameRole).toString() == name)
            return displayNameOf(item->text());
    }
    // A name with neither button nor row here is shown as stored.
    return name;
}

// The buttons' checked state decides before the list does. Clearing the list's selection does not
// clear its current row, so a row can still be current while All or the trash is shown. Whoever
// switches to a user collection must therefore uncheck both buttons first, or this keeps answering
// with the old one.
Collection* MaterialsMgmt::currentCollection() const
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (!manager)
        return nullptr;
    if (ui->AllButton->isChecked())
        return manager->getAllCollection();
    if (ui->TrashButton->isChecked())
        return manager->getTrashCollection();
    const QModelIndex current = ui->listView->currentIndex();
    if (!ui->listView->model() || !current.isValid())
        return nullptr;
    // Looks up by the stored name in the row's role; the row's text carries the count and, for the
    // default collection, a translated label.
    return manager->getCollection(CollectionTypeCustom, current.data(collectionNameRole).toString().toStdString());
}

std::string MaterialsMgmt::currentCollectionName() const
{
    const Collection* collection = currentCollection();
    return collection ? collection->getName() : std::string();
}

// The -1 for a missing manager or collection is what countedText takes as "leave the count out",
// which keeps it apart from a real count of 0.
int MaterialsMgmt::collectionMaterialCount(int kind, const std::string& name) const
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (name.empty() || !manager)
        return -1;
    const Collection* collection = manager->getCollection(kind, name);
    if (!collection) {
        qCritical("[FAIL] The Collection is NULL.");
        return -1;
    }
    return collection->getMaterialCount();
}

// One pass over the sorted names is enough: each time the candidate is met it moves on to the next
// number, which sorts later. With "Set", "Set_02" and "Set_04" taken, the candidate goes from
// "Set" to "Set_02" to "Set_03", which "Set_04" does not match, so "Set_03" is returned. Without a
// manager the result is empty.
std::string MaterialsMgmt::makeUniqueCollectionName(const std::string& base) const
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (!manager)
        return std::string();
    std::vector<std::string> names = manager->getCustomCollectionNames();
    std::sort(names.begin(), names.end());
    std::string candidate = base;
    int n = 2;
    for (const std::string& name : names) {
        if (name != candidate)
            continue;
        // The zero keeps text order equal to number order: "Set_09" sorts before "Set_10", while
        // "Set_9" would sort after it and the single pass could miss a taken name. Two digits
        // suffice because onAddCollections stops at kMaxCustomCollections, so the highest number
        // it can need is 32.
        candidate = base + (n <= 9 ? "_0" : "_") + std::to_string(n);
        ++n;
    }
    return candidate;
}

// Looks among user collections only; a name that is not found there, or a missing manager, answers
// false. The search runs through the whole member list, so its cost grows with the collection.
bool MaterialsMgmt::isInCollection(int id, const std::string& name) const
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    const Collection* collection = manager ? manager->getCollection(CollectionTypeCustom, name) : nullptr;
    if (!collection)
        return false;
    const std::vector<int32_t>& members = collection->getMaterials();
    return std::find(members.begin(), members.end(), id) != members.end();
}

// Insertions and removals both lead to the same slot, which finds out by sender() which collection
// changed. The unique connection lets this be called again for the same collection without the
// slot running twice per signal.
void MaterialsMgmt::connectCustomCount(Collection* collection)
{
    if (!collection)
        return;
    connect(collection, &Collection::signalEndMaterialInserted, this, &MaterialsMgmt::onUpdateMaterialNumOfCustom,
        Qt::UniqueConnection);
    connect(collection, &Collection::signalEndMaterialRemoved, this, &MaterialsMgmt::onUpdateMaterialNumOfCustom,
        Qt::UniqueConnection);
}

// Builds the column at the start in a fixed order: the saved switch is restored, rows are made,
// one is made current, the rows are sorted, and the buttons get their labels last. Without a
// manager nothing is built.
void MaterialsMgmt::initCollectionTree()
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (!manager)
        return;
    UIRecord record;
    // An empty saved name means there is no choice to restore; the type is then not even read, and
    // the default collection is picked further down.
    const QString savedName = record.customCollectionName();
    bool selectSaved = false;
    if (!savedName.isEmpty()) {
        const int type = record.collectionType();
        if (type == CollectionTypeAll) {
            ui->AllButton->setChecked(true);
            showLibraryTools();
        } else if (type == CollectionTypeTrash) {
            showTrashTools();
        } else {
            selectSaved = true;
            showLibraryTools();
        }
    }

    const std::vector<std::string> names = manager->getCustomCollectionNames();
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (names.empty()) {
        // At most one of the two switches is checked.
        if (!ui->TrashButton->isChecked())
            ui->AllButton->setChecked(true);
    } else if (database) {
        // Makes one row: the stored name goes into a role for lookups, the shown name into text
        // and tooltip. It also connects the collection's signals, so a row made any other way
        // would keep its first count until connected.
        auto makeRow = [this, manager](const std::string& name, const QString& shown, int sortKey) {
            const int count = collectionMaterialCount(CollectionTypeCustom, name);
            auto* item = new QStandardItem(rowFolderIcon(), countedText(shown, count));
            item->setData(QString::fromStdString(name), collectionNameRole);
            item->setData(count, collectionCountRole);
            item->setData(sortKey, collectionSortRole);
            item->setToolTip(shown);
            m_collectionModel->appendRow(item);
            connectCustomCount(manager->getCollection(CollectionTypeCustom, name));
            return item;
        };
        // With a database created from the template only the default collection gets a row, and
        // only when it is the first name.
        if (database->isCreatedFromTemplate()) {
            if (names.front() == kDefaultCollectionName) {
                QStandardItem* item = makeRow(names.front(), tr("DefaultMaterialSetEKDaSljRLv"), 0);
                ui->listView->setCurrentIndex(item->index());
            }
        } else {
            int sortKey = 1;
            int defaultRow = -1;
            for (const std::string& name : names) {
                Collection* collection = manager->getCollection(CollectionTypeCustom, name);
                // Once a default row is found no later collection can be taken for it, so at most
                // one row gets the translated label.
                const bool isDefault = defaultRow < 0 && isDefaultCollection(collection);
                if (isDefault) {
                    defaultRow = m_collectionModel->rowCount();
                    sortKey = 0;
                }
                makeRow(name, isDefault ? tr("DefaultMaterialSetEKDaSljRLv") : QString::fromStdString(name), sortKey);
                if (sortKey != 0)
                    ++sortKey;
            }
            // -1 means no row is made current, which is the case when All or the trash was
            // restored. A saved user collection that no longer exists falls back to row 0; with
            // nothing saved the default collection is taken, or row 0 without one.
            int currentRow = -1;
            if (selectSaved) {
                currentRow = 0;
                for (int row = 0; row < m_collectionModel->rowCount(); ++row) {
                    if (m_collectionModel->item(row)->data(collectionNameRole).toString() == savedName) {
                        currentRow = row;
                        break;
                    }
                }
            } else if (savedName.isEmpty()) {
                currentRow = defaultRow < 0 ? 0 : defaultRow;
            }
            if (currentRow >= 0)
                ui->listView->setCurrentIndex(m_collectionModel->index(currentRow, 0));
        }
        // A stable sort: the current index is persistent and follows its row.
        m_collectionModel->setSortRole(collectionSortRole);
        m_collectionModel->sort(0, Qt::AscendingOrder);
    }
    labelSwitchButtons();
}

// Writes the full labels, names and counts, afresh from the manager. Later count changes only
// replace the number, and the menus and shownCollectionName read All's name back from this text.
void MaterialsMgmt::labelSwitchButtons()
{
    ui->AllButton->setNormalIcon(QStringLiteral(":/Editor/Button/Images/Button/common_folder.svg"));
    ui->AllButton->setText(
        countedText(tr("AllMaterialSetsRsqmulBQgx"), collectionMaterialCount(CollectionTypeSystem, kAllCollectionName)));
    ui->AllButton->setToolTip(tr("AllMaterialSetsRsqmulBQgx"));
    ui->AllButton->setLayoutExpand(false);
    ui->TrashButton->setNormalIcon(QStringLiteral(":/Editor/Button/Images/Button/common_delete.svg"));
    ui->TrashButton->setText(countedText(
        tr("TheRecycleBinrIBxGORDkS"), collectionMaterialCount(CollectionTypeSystem, kTrashCollectionName)));
    ui->TrashButton->setToolTip(tr("TheRecycleBinrIBxGORDkS"));
}

// Tools of the library and of the trash -----------------------------------------------

void MaterialsMgmt::setLibraryToolsVisible(bool visible)
{
    // These tools work on the library's pictures and go together; ClearnButton is the trash's
    // counterpart, so exactly one of the two sets is switched on.
    for (QWidget* widget : std::initializer_list<QWidget*> { ui->LeadButton, ui->DeleteButton, ui->AnalysisButton,
             ui->TagLabel, ui->R_Button, ui->Y_Button, ui->G_Button, ui->N_Button, ui->AnnotationLabel, ui->Annotation,
             ui->TagShowLabel, ui->TagShow, ui->SortTime })
        widget->setVisible(visible);
    ui->ClearnButton->setVisible(!visible);
}

// Leaves AllButton alone, because a user collection uses the same tools: the caller decides
// whether All is checked.
void MaterialsMgmt::showLibraryTools()
{
    ui->TrashButton->setChecked(false);
    setLibraryToolsVisible(true);
}

// Unlike showLibraryTools this settles both buttons, so currentCollection answers with the trash
// as soon as it returns.
void MaterialsMgmt::showTrashTools()
{
    ui->AllButton->setChecked(false);
    ui->TrashButton->setChecked(true);
    setLibraryToolsVisible(false);
}

// Switching -----------------------------------------------------------------------

void MaterialsMgmt::onAllBtnClicked()
{
    // The buttons are set before the menus are rebuilt and the view refreshed, since both depend
    // on the current collection.
    ui->AllButton->setChecked(true);
    ui->TrashButton->setChecked(false);
    setActionEnabled(m_deleteCollectionAction, false);
    setActionEnabled(m_importAction, true);
    resetSelectionActions();
    showLibraryTools();
    ui->listView->clearSelection();
    updateCollectionMenus();
    preview();
}

// Nothing is imported into the trash and it cannot be deleted as a collection, so both actions go
// off. showTrashTools must come before updateCollectionMenus, which would otherwise build the
// menus for the collection being left.
void MaterialsMgmt::onTrashBtnClicked()
{
    setActionEnabled(m_deleteCollectionAction, false);
    setActionEnabled(m_importAction, false);
    resetSelectionActions();
    showTrashTools();
    ui->listView->clearSelection();
    updateCollectionMenus();
    preview();
}

// Both buttons are unchecked first so that the list's current row counts as the current
// collection. An invalid index ends the switch before the menus and the view are touched.
void MaterialsMgmt::onCustomBtnClicked(QModelIndex index)
{
    ui->AllButton->setChecked(false);
    ui->TrashButton->setChecked(false);
    setActionEnabled(m_deleteCollectionAction, true);
    setActionEnabled(m_importAction, true);
    resetSelectionActions();
    showLibraryTools();
    if (!index.isValid())
        return;
    // Has to precede the two calls below: they find the collection through the list's current row.
    ui->listView->setCurrentIndex(index);
    updateCollectionMenus();
    preview();
}

// Switches to the row under the cursor before showing the menu, so the menu's actions, which work
// on the current collection, apply to the row that was clicked. A click beside the rows opens no
// menu.
void MaterialsMgmt::onContextMenu(QPoint pos)
{
    const QModelIndex index = ui->listView->indexAt(pos);
    onCustomBtnClicked(index);
    if (ui->listView->selectionModel()->selectedIndexes().isEmpty() || !index.isValid())
        return;
    m_collectionMenu->popup(QCursor::pos());
}

// Serves several watched objects. Returning true ends the event here; the resize is only observed
// and still passed on. The event's type is tested before each cast, which holds only for that
// type.
bool MaterialsMgmt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_toolRowArea && event->type() == QEvent::Resize)
        fitToolRow();
    // A left press on a tag button tags the checked pictures; the button
    // sees the press only when no tag changed.
    if (event->type() == QEvent::MouseButtonPress && watched != ui->listView
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && applyColorTag(watched))
        return true;
    if (watched == ui->listView && event->type() == QEvent::KeyPress) {
        // The keypad's Enter is left to the list.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return) {
            preview();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The collection menus ------------------------------------------------------------

QAction* MaterialsMgmt::collectionAction(Velkit::CMenu* menu, const QString& text, const QString& storedName) const
{
    QAction* action = menu->addAction(text);
    action->setData(storedName);
    action->setToolTip(text);
    return action;
}

// Sets up both menus for the kind of collection shown, so it must run after each switch. Without a
// current collection the menus stay as they were.
void MaterialsMgmt::updateCollectionMenus()
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    Collection* collection = currentCollection();
    if (!manager || !collection)
        return;
    const size_t n = manager->getCustomCollectionNames().size();
    switch (collection->getType()) {
    case CollectionTypeAll:
        m_moveToMenu->setTitle(tr("MoveToThekbjgJbPkrG"));
        // All offers no move, only appending, and that needs at least one user collection as a
        // target.
        m_moveToMenu->setEnabled(false);
        m_appendToMenu->setEnabled(n > 0);
        if (n > 0)
            updateAppendMenu();
        break;
    case CollectionTypeTrash:
        m_moveToMenu->setTitle(tr("BackToThewlpLtESCSS"));
        // In the trash the move menu serves as the way back. It is enabled even without user
        // collections, because updateMoveMenu offers All there.
        m_moveToMenu->setEnabled(true);
        m_appendToMenu->setEnabled(false);
        updateMoveMenu();
        break;
    case CollectionTypeCustom:
        m_moveToMenu->setTitle(tr("MoveToThekbjgJbPkrG"));
        // The current collection is left out of its own menus, so one user collection alone has no
        // target; from two on there is at least one.
        m_moveToMenu->setEnabled(n >= 2);
        m_appendToMenu->setEnabled(n >= 2);
        if (n >= 2) {
            updateMoveMenu();
            updateAppendMenu();
        }
        break;
    default:
        break;
    }
}

// Rebuilds the entries from the list's rows, in their order, so names and additions are picked up.
// All comes first, and only when the trash is shown.
void MaterialsMgmt::updateMoveMenu()
{
    if (!ui->listView->model())
        return;
    m_moveToMenu->clear();
    Collection* collection = currentCollection();
    if (!collection)
        return;
    if (collection->getType() == CollectionTypeTrash) {
        const QString library = displayNameOf(ui->AllButton->text());
        collectionAction(m_moveToMenu, library, QString::fromLatin1(kAllCollectionName));
    }
    const QString current = QString::fromStdString(collection->getName());
    for (int row = 0; row < m_collectionModel->rowCount(); ++row) {
        const QStandardItem* item = m_collectionModel->item(row);
        const QString stored = item->data(collectionNameRole).toString();
        if (stored == current)
            continue;
        collectionAction(m_moveToMenu, displayNameOf(item->text()), stored)->setIcon(menuFolderIcon());
    }
}

// Like updateMoveMenu but without an entry for All.
void MaterialsMgmt::updateAppendMenu()
{
    if (!ui->listView->model())
        return;
    m_appendToMenu->clear();
    const QString current = QString::fromStdString(currentCollectionName());
    for (int row = 0; row < m_collectionModel->rowCount(); ++row) {
        const QStandardItem* item = m_collectionModel->item(row);
        const QString stored = item->data(collectionNameRole).toString();
        if (stored == current)
            continue;
        collectionAction(m_appendToMenu, displayNameOf(item->text()), stored)->setIcon(menuFolderIcon());
    }
}

// Creating, renaming and deleting ---------------------------------------------------

void MaterialsMgmt::onAddCollections()
{
    if (refuseChange())
        return;
    Collection* current = currentCollection();
    if (!current)
        return;
    if (current->getType() == CollectionTypeAll) {
        ui->AllButton->setChecked(false);
    } else if (current->getType() != CollectionTypeCustom) {
        // Coming from the trash, the move menu's title and the tool row have to be changed back;
        // coming from All they are already the library's.
        ui->TrashButton->setChecked(false);
        m_moveToMenu->setTitle(tr("MoveToThekbjgJbPkrG"));
        showLibraryTools();
    }
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (!manager)
        return;
    // The default collection counts too: with 31 present one more can be made, with 32 the request
    // ends in a message.
    if (manager->getCustomCollectionNames().size() >= static_cast<size_t>(kMaxCustomCollections)) {
        showTipDialog(Velkit::CModalTipDialog::ErrorModel, tr("TheNumberOfMaterialShQEoGGGk"));
        return;
    }
    const std::string name = makeUniqueCollectionName(tr("NewMaterialSetirHjqXDPRK").trimmed().toStdString());
    const QString shown = QString::fromStdString(name);
    const int row = m_collectionModel->rowCount();
    auto* item = new QStandardItem(rowFolderIcon(), countedText(shown, 0));
    item->setData(shown, collectionNameRole);
    item->setData(0, collectionCountRole);
    item->setData(row, collectionSortRole);
    item->setToolTip(shown);
    m_collectionModel->appendRow(item);
    ui->listView->setCurrentIndex(item->index());

    int32_t id = 0;
    if (!manager->addCustomCollection(id, name)) {
        // No row without a collection behind it.
        qWarning().noquote() << "addCustomCollection failed:" << shown;
        m_collectionModel->removeRow(row);
        // With no row left All takes over, so that there is still a current collection to show.
        if (m_collectionModel->rowCount() == 0)
            ui->AllButton->setChecked(true);
        preview();
        return;
    }
    setActionEnabled(m_deleteCollectionAction, true);
    setActionEnabled(m_importAction, true);
    // Opens the row's editor at once, so the user can replace the generated name.
    ui->listView->edit(item->index());
    // Possible only now: before addCustomCollection succeeded there was no collection to connect
    // to.
    connectCustomCount(manager->getCollection(CollectionTypeCustom, name));
    preview();
}

// Refreshes the count kept in the row and opens its editor. The new name is not stored here; that
// happens when the edit is committed.
void MaterialsMgmt::onCollectionRename()
{
    if (refuseChange())
        return;
    Collection* collection = currentCollection();
    if (!collection)
        return;
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return;
    m_collectionModel->setData(current, collection->getMaterialCount(), collectionCountRole);
    ui->listView->edit(current);
}

// Works from the pictures to the collection to the row: when the pictures' deletion is refused or
// fails, the collection and its row stay. Only a successful deletion of the collection removes the
// row.
void MaterialsMgmt::onDeleteCollection()
{
    if (refuseChange())
        return;
    // Only a user collection is deleted; with All or the trash shown the
    // action is not meant to be reachable, and it must not act on the
    // pictures shown.
    Collection* collection = currentCollection();
    if (!collection || collection->getType() != CollectionTypeCustom)
        return;
    if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, tr("DoYouWantToDeleteThiIYMeabQy"), 0))
        return;
    CollectionManager* manager = CollectionLookup::collectionManager();
    // Looked up again because events run while the question is open, and the collection may have
    // changed or gone by then.
    collection = currentCollection();
    if (!manager || !collection || collection->getType() != CollectionTypeCustom)
        return;
    // A copy as well: the name is still needed for the rows after the collection itself has been
    // deleted.
    const std::string name = collection->getName();
    // A copy: the deletion changes the collection's own list.
    const std::vector<int32_t> members = collection->getMaterials();
    // The pictures' question is about this collection, not about checked
    // pictures: nothing need be checked to delete a collection.
    if (!members.empty() && !deleteMaterials(members, tr("DoYouWantToDeleteThiIYMeabQy")))
        return;
    if (manager->deleteCustomCollection(name)) {
        // Runs backwards so that removing a row does not shift those still to be visited.
        for (int row = m_collectionModel->rowCount() - 1; row >= 0; --row) {
            if (m_collectionModel->item(row)->data(collectionNameRole).toString().toStdString() == name)
                m_collectionModel->removeRow(row);
        }
    }
    // Without rows no user collection can be current, so All is shown and the delete action goes
    // off.
    if (m_collectionModel->rowCount() == 0) {
        ui->AllButton->setChecked(true);
        setActionEnabled(m_deleteCollectionAction, false);
    }
    preview();
}

// Counts --------------------------------------------------------------------------

void MaterialsMgmt::onUpdateMaterialNumOfAll()
{
    auto* collection = qobject_cast<Collection*>(sender());
    if (!collection)
        return;
    ui->AllButton->setText(countedText(displayNameOf(ui->AllButton->text()), collection->getMaterialCount()));
    qInfo("[SUCC] AllCollection num updated!");
}

// The same for the trash's button, again relying on sender().
void MaterialsMgmt::onUpdateMaterialNumOfTrash()
{
    auto* collection = qobject_cast<Collection*>(sender());
    if (!collection)
        return;
    ui->TrashButton->setText(countedText(displayNameOf(ui->TrashButton->text()), collection->getMaterialCount()));
    qInfo("[SUCC] TrashCollection num updated!");
}

// One slot serves all user collections; the sender's stored name finds the row. That name must
// match the row's collectionNameRole, or the row keeps its old count.
void MaterialsMgmt::onUpdateMaterialNumOfCustom()
{
    auto* collection = qobject_cast<Collection*>(sender());
    if (!collection)
        return;
    const int count = collection->getMaterialCount();
    const QString name = QString::fromStdString(collection->getName());
    for (int row = 0; row < m_collectionModel->rowCount(); ++row) {
        QStandardItem* item = m_collectionModel->item(row);
        if (item->data(collectionNameRole).toString() != name)
            continue;
        // Keeps the row's shown name rather than using the collection's, so the default
        // collection's translated label survives. The count role is updated along with the text so
        // the two agree.
        item->setText(countedText(displayNameOf(item->text()), count));
        item->setData(count, collectionCountRole);
    }
    qInfo("[SUCC] CustomCollection num updated!");
}

} // namespace Zentho
