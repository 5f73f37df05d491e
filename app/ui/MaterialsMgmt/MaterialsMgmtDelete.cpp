// Deleting pictures: to the trash, for good, and emptying the trash. A
// library copy of a picture is deleted only after every record step has
// succeeded, so a refused step never leaves a record whose file is gone; a
// copy that cannot be deleted then stays behind as an orphan file.
#include "CModalTipDialog.h"
#include "CheckBoxDialogWithButton.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"

namespace Zentho
{

namespace
{

// Collections hand out std::vector while the batch calls of MaterialManager take a QVector, so ids
// are converted here. An empty list gives an empty list.
QVector<int32_t> toVector(const std::vector<int>& ids)
{
    return QVector<int32_t>(ids.begin(), ids.end());
}

// True for FileNotPicture alone: a picture whose file is merely missing still goes through the
// ordinary deletion. The pointer is used unchecked, so callers test it for null first.
bool isInvalidPicture(const Material* material)
{
    return material->checkFileState() == Material::FileNotPicture;
}

} // namespace

void MaterialsMgmt::deleteCopies(const QStringList& paths)
{
    if (!paths.isEmpty())
        MaterialManager::deleteBatchMaterialFile(paths);
}

// What deleting means depends on the collection shown: from All the pictures go to the trash, from
// the trash they go for good, and from a custom collection the user chooses between leaving that
// collection and going to the trash. False covers a failed step, a full trash and a user who said
// no, so a caller cannot tell these apart.
bool MaterialsMgmt::deleteMaterials(const std::vector<int>& ids, const QString& customQuestion)
{
    CollectionManager* collections = CollectionLookup::collectionManager();
    if (!collections || !MaterialManager::find())
        return false;
    Collection* current = currentCollection();
    if (!current) {
        qCritical("[FAIL] null pointer.");
        return false;
    }
    // The trash's room matters only for pictures that go there.
    auto trashHasRoom = [this, collections, &ids]() {
        Collection* trash = collections->getTrashCollection();
        // A missing trash collection counts as holding nothing, so the whole capacity is taken as
        // free.
        const int room = kCollectionCapacity - (trash ? trash->getMaterialCount() : 0);
        if (room <= 0) {
            showNotice(NoticeState::Failure, tr("KbdlAiCKaBvlWuWkhV"));
            return false;
        }
        // The batch goes as a whole or not at all. With 3 places left and 5 ids the user is told
        // that 3 remain, and no picture is moved.
        if (static_cast<int>(ids.size()) > room) {
            showNotice(NoticeState::Failure, tr("TheRemainingNumberOfsDTlntOI", nullptr, room));
            return false;
        }
        return true;
    };

    switch (current->getType()) {
    case CollectionTypeAll:
        // Checked before the question, so the user is not asked to confirm a deletion that the
        // trash has no room for.
        if (!trashHasRoom())
            return false;
        if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, tr("DoYouWantToDeleteMatNSaXlEQA", nullptr, static_cast<int>(ids.size())), 0))
            return false;
        if (!collections->deleteMaterialsToTrash(ids)) {
            qWarning("deleteMaterialsToTrash failed.");
            return false;
        }
        return true;
    case CollectionTypeTrash:
        if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, tr("TheMaterialInformatiUAPtGBqg"), 1))
            return false;
        if (!deleteMaterialsFromTrash(ids)) {
            qWarning("deleteMaterialsFromTrash failed.");
            return false;
        }
        return true;
    case CollectionTypeCustom: {
        CheckBoxDialogWithButton dialog(nullptr);
        // A caller may bring its own question; an empty one falls back to the counted text also
        // used for All. It applies to custom collections alone.
        const QString question = customQuestion.isEmpty() ? tr("DoYouWantToDeleteMatNSaXlEQA", nullptr, static_cast<int>(ids.size())) : customQuestion;
        if (!execCheckBoxDialog(
                dialog, CheckBoxDialogWithButton::InfoIcon, question, tr("SimultaneouslyMoveTorwlNTUu"), false))
            return false;
        if (dialog.isChecked()) {
            // Only the ticked box sends pictures to the trash, so its room is checked after the
            // dialog here and not before it as for All.
            if (!trashHasRoom())
                return false;
            if (!collections->deleteMaterialsToTrash(ids)) {
                qWarning("deleteMaterialsToTrash failed.");
                return false;
            }
            return true;
        }
        // Without the tick the pictures just leave this collection: no flag is set and no file is
        // deleted in this branch.
        if (!current->removeMaterials(ids)) {
            qWarning("removeMaterials failed.");
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// Deletes pictures of the shown collection for good, and asks nothing: callers confirm with the
// user first. The collection shown is taken to be the trash, because the ids are removed from
// currentCollection().
bool MaterialsMgmt::deleteMaterialsFromTrash(const std::vector<int>& ids)
{
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return false;
    const QVector<int32_t> list = toVector(ids);
    // Taken now: the records are gone once the pictures are removed.
    const QStringList copies = materials->materialFilePaths(list);
    Collection* current = currentCollection();
    if (!current)
        return false;
    // A refusal here or at either flag step below returns before deleteCopies() is reached, so the
    // files are still in place.
    if (!current->removeMaterials(ids)) {
        qWarning("update trashCollection failed.");
        return false;
    }
    // The flag is set in memory first and in the database second, by two separate calls that can
    // fail separately.
    if (!materials->modBatchMaterialFlag(list, TOBEDELETED)) {
        qWarning("modBatchMaterialFlag to TOBEDELETED in buffer failed.");
        return false;
    }
    if (!materials->modBatchMaterialFlagToDB(list, TOBEDELETED)) {
        qWarning("modBatchMaterialFlag to TOBEDELETED in DB failed.");
        return false;
    }
    deleteCopies(copies);
    if (!materials->removeBatchMaterial(list)) {
        qWarning("deleteBatchMaterial failed.");
        return false;
    }
    return true;
}

// Splits the checked pictures in two. Those whose file is not a picture are deleted completely at
// once, without a question and without passing through the trash; the rest go through
// deleteMaterials(), which asks according to the collection shown.
bool MaterialsMgmt::onDeletematerials()
{
    if (refuseChange())
        return false;
    qInfo("[SUCC] Delete Button slot  function was called!");
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    if (!collections || !materials)
        return false;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    if (checked.empty()) {
        showNotice(NoticeState::Failure, tr("PleaseCheckTheMaterialFirst"));
        return false;
    }
    std::vector<int> valid;
    std::vector<int> invalid;
    for (int id : checked) {
        const Material* material = materials->getMaterial(id);
        // One id without a record stops the whole deletion, and since this loop only sorts,
        // nothing has been deleted by then.
        if (!material)
            return false;
        (isInvalidPicture(material) ? invalid : valid).push_back(id);
    }
    if (!invalid.empty()) {
        // The paths are read from the records, so they must be collected before
        // deleteMaterialsCompletely() takes those records away.
        const QStringList copies = materials->materialFilePaths(toVector(invalid));
        if (!collections->deleteMaterialsCompletely(invalid)) {
            qWarning("deleteMaterialsCompletely failed.");
            return false;
        }
        deleteCopies(copies);
    }
    if (valid.empty())
        return true;
    // By now the invalid pictures are already gone. Answering no to the question asked in here
    // keeps the valid ones, and also ends in the warning below.
    if (!deleteMaterials(valid)) {
        qWarning("deleteBatchMaterial failed.");
        return false;
    }
    return true;
}

// The same split as onDeletematerials() for one picture, with the difference that removing an
// invalid one is announced by a notice.
bool MaterialsMgmt::onDeletematerial(int id)
{
    if (refuseChange())
        return false;
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    const Material* material = materials ? materials->getMaterial(id) : nullptr;
    if (!collections || !material)
        return false;
    if (!isInvalidPicture(material))
        return deleteMaterials({ id });
    const QStringList copies = materials->materialFilePaths({ id });
    if (!collections->deleteMaterialsCompletely({ id })) {
        qWarning("deleteMaterialsCompletely faied.");
        return false;
    }
    deleteCopies(copies);
    showNotice(NoticeState::Success, tr("InvalidMaterialWasRePmvsDFmO"));
    return true;
}

void MaterialsMgmt::onDeleteMaterialPermanent()
{
    if (refuseChange())
        return;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    if (checked.empty()) {
        showNotice(NoticeState::Failure, tr("PleaseCheckTheMaterialFirst"));
        return;
    }
    // Asked once for both routes below, as neither deleteMaterialsFromTrash() nor the complete
    // deletion asks again.
    if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, tr("TheMaterialInformatiUAPtGBqg"), 1))
        return;
    MaterialManager* materials = MaterialManager::find();
    CollectionManager* collections = CollectionLookup::collectionManager();
    Collection* current = currentCollection();
    if (!materials || !collections || !current)
        return;
    // Pictures in the trash must also leave the shown collection and be flagged, which
    // deleteMaterialsFromTrash() does; from elsewhere deleteMaterialsCompletely() is given the
    // whole batch.
    if (current->getType() == CollectionTypeTrash) {
        deleteMaterialsFromTrash(checked);
        return;
    }
    const QStringList copies = materials->materialFilePaths(toVector(checked));
    if (!collections->deleteMaterialsCompletely(checked)) {
        qWarning("deleteMaterialsCompletely failed.");
        return;
    }
    deleteCopies(copies);
}

void MaterialsMgmt::onClearnCollection()
{
    if (refuseChange())
        return;
    Collection* current = currentCollection();
    if (!current)
        return;
    // Held as a copy, because deleteMaterialsFromTrash() removes these same ids from the
    // collection while still working with the list.
    const std::vector<int32_t> ids = current->getMaterials();
    if (ids.empty())
        return;
    if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, tr("TheRecycleBinWillBeEnkJXwxsf"), 0))
        return;
    if (!deleteMaterialsFromTrash(ids))
        showTipDialog(Velkit::CModalTipDialog::ErrorModel, tr("FailedToEmptyTheRecydvwZcZYx"));
}

} // namespace Zentho
