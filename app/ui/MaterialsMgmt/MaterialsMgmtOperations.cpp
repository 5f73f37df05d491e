// What the library does with checked pictures besides deleting them:
// opening them for analysis, clearing and setting colour tags, renaming,
// moving and appending them between collections, restoring them from the
// trash with their name clashes settled, and opening a picture's folder.
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CNoticeStack.h"
#include "CSpecialDialogWithBottom.h"
#include "CheckBoxDialogWithButton.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "MainFrameServices.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "RenameDialog.h"
#include "TakedCollection.h"
#include "ViewWidget.h"
#include "ui_MaterialsMgmt.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace Zentho
{

namespace
{

// The limit notice is about the pictures the user tries to open: once they
// open it says nothing true any more, and must not follow into the
// analysis tab.
const QString kOpenLimitSubject = QStringLiteral("open limit");

// The subject marks the notice so that closeOpenLimit() can find it again among the others. There
// may be no notice to mark, hence the test.
void showOpenLimit(QWidget* window, const QString& text)
{
    if (Velkit::CNomalMessage* notice
        = MainFrameServices::showNoticeOver(window, Velkit::CNomalMessage::Failure, text, false))
        notice->setSubject(kOpenLimitSubject);
}

void closeOpenLimit(QWidget* window)
{
    if (Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(window))
        stack->closeAbout(kOpenLimitSubject);
}

// Sorts ids by whether their file is a picture. Ids without a record are left out of both groups
// and out of the count. A missing file still counts as valid, since FileNotPicture alone makes a
// picture invalid. Callers may rely on each valid id having had a record at this moment.
MaterialsMgmt::Split splitChecked(const std::vector<int>& ids, const MaterialManager* materials)
{
    MaterialsMgmt::Split split;
    for (int id : ids) {
        const Material* material = materials->getMaterial(id);
        if (!material)
            continue;
        if (material->checkFileState() == Material::FileNotPicture) {
            ++split.invalid;
            split.invalidNames << QString::fromUtf8(material->getName());
        } else
            split.valid.push_back(id);
    }
    return split;
}

QString textOf(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QString MaterialsMgmt::someNames(const QStringList& names)
{
    constexpr int kShown = 3;
    // Escaped after joining, because file names may contain markup characters. Five names give the
    // first three and an ellipsis; exactly three give no ellipsis.
    QString text = names.mid(0, kShown).join(QStringLiteral(", ")).toHtmlEscaped();
    if (names.size() > kShown)
        text += QStringLiteral(", …");
    return text;
}

// Sending to analysis ----------------------------------------------------------------

void MaterialsMgmt::sendToWorkingSet(const std::vector<int>& ids)
{
    // Replaces the working set with the valid pictures among these ids and switches to the
    // analysis tab. Everything that can refuse without changing anything is checked before the old
    // set is cleared.
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    if (!collections || !materials || ids.empty())
        return;
    Collection* working = collections->getWorkCollection();
    if (!working) {
        qCritical("[FAIL] WorkingCollection is null.");
        return;
    }
    const Split split = splitChecked(ids, materials);
    if (split.valid.empty()) {
        showNotice(NoticeState::ItemFailure,
            tr("InvalidFootageWillNofSbUBmtB", nullptr, split.invalid).arg(someNames(split.invalidNames)));
        return;
    }
    // The whole limit is available because the set is emptied first; onAddToWorkingset() has to
    // subtract what is already open.
    if (split.valid.size() > static_cast<size_t>(TakedCollection::kMaxOpened)) {
        showOpenLimit(window(), tr("TheUpperLimitOfTheNuGlSpmhiU"));
        return;
    }
    // An empty set needs no question. Otherwise the text differs when opened pictures hold
    // changes, and answering no leaves the set as it was.
    if (!working->isEmpty()) {
        const QString text
            = working->hasModifiedMaterial() ? tr("HtxPswrhLHhMdBIENM") : tr("AllWorkingSetsWillBejCShfoTA");
        if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, text, 0))
            return;
        working->clearMaterials();
    }
    if (!working->addMaterials(split.valid)) {
        showNotice(NoticeState::ItemFailure, tr("FailedToAddToWorkingmOYIptUr"));
        return;
    }
    // The pictures are open now, so a limit notice from an earlier attempt no longer applies.
    closeOpenLimit(window());
    if (split.invalid > 0)
        showNotice(NoticeState::ItemFailure,
            tr("InvalidFootageWillNofSbUBmtB", nullptr, split.invalid).arg(someNames(split.invalidNames)));
    // Analyse keeps following the checked pictures: they are still checked
    // when the user comes back, and may be sent again.
    if (MainFrameServices* frame = MainFrameServices::instance())
        frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
}

void MaterialsMgmt::onAnalysis()
{
    if (refuseWhileClosed())
        return;
    sendToWorkingSet(m_listModel->getCheckedMaterials());
}

void MaterialsMgmt::onDoubleClick(int id)
{
    if (refuseWhileClosed())
        return;
    MaterialManager* materials = MaterialManager::find();
    const Material* material = materials ? materials->getMaterial(id) : nullptr;
    if (!material)
        return;
    // A picture in the trash has to be restored before it can be opened.
    if (material->getMaterialFlag() == MaterialInTrash) {
        showNotice(NoticeState::Failure, tr("GtijfJGHeLQMubXwMt"));
        return;
    }
    // Caught here so that the notice can name the single picture; sendToWorkingSet() would give
    // its counted text for several.
    if (material->checkFileState() == Material::FileNotPicture) {
        showNotice(NoticeState::Failure,
            tr("IsInvalidMaterialKaODWzboYK").arg(textOf(material->getName())) + tr("FailedToAddToWorkingmOYIptUr"));
        return;
    }
    sendToWorkingSet({ id });
}

// Adds to the pictures already open instead of replacing them, asks nothing and stays on this tab,
// unlike sendToWorkingSet().
void MaterialsMgmt::onAddToWorkingset()
{
    if (refuseWhileClosed())
        return;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    if (!collections || !materials)
        return;
    Collection* working = collections->getWorkCollection();
    if (!working) {
        qCritical("[FAIL] WorkingCollection is null.");
        return;
    }
    const Split split = splitChecked(checked, materials);
    if (split.valid.empty())
        return;
    // Pictures already open stay as they are and take no further room.
    const auto* taked = qobject_cast<const TakedCollection*>(working);
    // If the limit were 8, with 6 pictures open and 4 checked of which 2 are open, adding would be
    // 2 and the 2 free places would do. If the working set is not a TakedCollection, every valid
    // picture is counted as new.
    const int adding = taked ? taked->countNotOpen(split.valid) : static_cast<int>(split.valid.size());
    if (adding > TakedCollection::kMaxOpened - working->getMaterialCount()) {
        showOpenLimit(window(), tr("TheUpperLimitOfTheNuGlSpmhiU"));
        return;
    }
    if (working->addMaterials(split.valid)) {
        closeOpenLimit(window());
        showNotice(NoticeState::Success, tr("TheSelectedValidMateJlVHHTzs"));
    } else {
        showNotice(NoticeState::Failure, tr("FailedToAddTheSelectVQnTDnVh"));
    }
}

// Tags and renaming ----------------------------------------------------------------

void MaterialsMgmt::onClearColorTag()
{
    if (refuseChange())
        return;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return;
    QVector<int32_t> tagged;
    for (int id : checked) {
        const Material* material = materials->getMaterial(id);
        // Untagged pictures are left out, so nothing is written when no checked picture has a tag.
        if (material && material->getColorTag() != NoColorTag)
            tagged.append(id);
    }
    if (!tagged.isEmpty() && !materials->modBatchMaterialColorTag(tagged, NoColorTag))
        tellTagNotChanged();
}

void MaterialsMgmt::onRenameChoose()
{
    if (refuseChange())
        return;
    // One picture is renamed in place in the view; any other number, none included, goes out as
    // the signal for renaming several.
    if (m_listModel->getCheckedMaterials().size() == 1)
        m_view->onSingleMaterialRename();
    else
        emit signalMultiMaterialRename();
}

void MaterialsMgmt::onMaterialRename()
{
    Velkit::CSpecialDialogWithBottom dialog(this);
    dialog.SetCloseBtnVisible(true);
    dialog.setBtnSize(96, 32);
    dialog.setFixedSize(480, 252);
    dialog.SetTitle(tr("RenamingOfMaterialmcbOQrSfnJ"));
    dialog.setTitleHeight(36);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetYesAndNoText(tr("ConfirmVRJ8P15E"), tr("UndoMerge"));
    auto* content = new RenameDialog(dialog.GetSetUpUiWidget());
    QString values[2];
    content->getValues(values);
    dialog.SetContentWnd(content);
    // The prefix and the start number are collected; nothing names pictures from them.
    dialog.exec();
}

// Sets the tag that belongs to the pressed button on the checked valid pictures. True means that
// the press called for a change, even if that change was then refused or failed and the user was
// told so. False means that there was nothing to do or that the button is not a tag button.
bool MaterialsMgmt::applyColorTag(QObject* button)
{
    ColorTag tag = NoColorTag;
    if (button == ui->R_Button)
        tag = RedTag;
    else if (button == ui->Y_Button)
        tag = YellowTag;
    else if (button == ui->G_Button)
        tag = GreenTag;
    else if (button != ui->N_Button)
        return false;
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return false;
    QVector<int32_t> valid;
    bool changes = false;
    for (int id : m_listModel->getCheckedMaterials()) {
        const Material* material = materials->getMaterial(id);
        if (!material || material->checkFileState() == Material::FileNotPicture)
            continue;
        valid.append(id);
        // One differing picture is enough to write the whole batch. With two red pictures and one
        // untagged, pressing red sends all three ids; with three red ones nothing is sent.
        changes = changes || material->getColorTag() != tag;
    }
    if (valid.isEmpty() || !changes)
        return false;
    // Asked this late so that a press that would change nothing brings up no refusal.
    if (refuseChange())
        return true;
    if (!materials->modBatchMaterialColorTag(valid, tag))
        tellTagNotChanged();
    return true;
}

void MaterialsMgmt::tellTagNotChanged()
{
    // The cards keep the tags the database keeps.
    const QString reason = libraryChangeRefusal();
    showNotice(NoticeState::Failure, reason.isEmpty() ? tr("ColorTagNotChangedWqTpLe") : reason);
}

// Moving, appending and restoring -------------------------------------------------------

std::vector<int32_t> MaterialsMgmt::notYetIn(
    const std::vector<int32_t>& valid, const std::string& target, int* already) const
{
    // The count is added to and not reset, so the caller has to start it at 0 and must not pass
    // null.
    std::vector<int32_t> missing;
    for (int32_t id : valid) {
        if (isInCollection(id, target))
            ++*already;
        else
            missing.push_back(id);
    }
    return missing;
}

// Tells in one notice how many pictures the target already had and how many were invalid. Either
// sentence is left out when its count is 0, and without sentences there is no notice.
void MaterialsMgmt::reportTargetCounts(const Split& split, int already, const std::string& target, const TargetTexts& texts)
{
    const QString name = shownCollectionName(target).toHtmlEscaped();
    QStringList sentences;
    if (already > 0)
        sentences << tr(texts.alreadyOnly, nullptr, already).arg(name);
    // Both texts are filled in by a single arg() call, so a "%1" inside a collection name is not
    // taken for a place to fill.
    if (split.invalid > 0)
        sentences << tr(texts.invalidOnly, nullptr, split.invalid).arg(name, someNames(split.invalidNames));
    if (!sentences.isEmpty())
        showNotice(NoticeState::Failure, sentences.join(QLatin1Char(' ')));
}

// Fills split and target only when it returns true. The name of the target collection travels in
// the action's data and is trimmed.
bool MaterialsMgmt::checkedForTarget(QAction* action, Split* split, std::string* target)
{
    MaterialManager* materials = MaterialManager::find();
    if (!CollectionLookup::collectionManager() || !materials || !action)
        return false;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    if (checked.empty()) {
        showNotice(NoticeState::Failure, tr("PleaseCheckTheMaterialFirst"));
        return false;
    }
    *split = splitChecked(checked, materials);
    *target = action->data().toString().trimmed().toStdString();
    return true;
}

void MaterialsMgmt::onMovetoCollections(QAction* action)
{
    if (refuseChange())
        return;
    // Not tested here: checkedForTarget() returns false when there is no collection manager, so
    // the pointer is not used in that case.
    CollectionManager* collections = CollectionLookup::collectionManager();
    Split split;
    std::string target;
    if (!checkedForTarget(action, &split, &target))
        return;
    Collection* current = currentCollection();
    if (!current) {
        qCritical("[FAIL] CurrentCollection is null.");
        return;
    }
    // Leaving the trash is more than a move: the pictures must return to All as well, and their
    // names may have been taken in the meantime.
    if (current->getType() == CollectionTypeTrash) {
        recoverCheckedFromTrash(split, target);
        return;
    }
    int already = 0;
    // Pictures that the target already holds are not moved: they stay in this collection too and
    // are merely counted for the notice.
    const std::vector<int32_t> moving = notYetIn(split.valid, target, &already);
    // The pictures leave this collection only once the target holds them.
    if (!moving.empty() && collections->copyToCollection(moving, target, CollectionTypeCustom))
        current->removeMaterials(moving);
    reportTargetCounts(split, already, target, { QT_TR_NOOP("InvalidFootageWillNoBuqJuxLO"), QT_TR_NOOP("VSImOFDBQnjAmnEHNz") });
    preview();
}

// Like onMovetoCollections() but without removing anything from the collection shown, so the
// pictures then belong to both.
void MaterialsMgmt::onAppendtoCollections(QAction* action)
{
    if (refuseChange())
        return;
    CollectionManager* collections = CollectionLookup::collectionManager();
    Split split;
    std::string target;
    if (!checkedForTarget(action, &split, &target))
        return;
    int already = 0;
    const std::vector<int32_t> adding = notYetIn(split.valid, target, &already);
    if (!adding.empty() && !collections->copyToCollection(adding, target, CollectionTypeCustom)) {
        qDebug("copyToCollection failed.");
        return;
    }
    reportTargetCounts(split, already, target, { QT_TR_NOOP("InvalidFootageWillNoNAtUqNYy"), QT_TR_NOOP("XOrQELSdCptuGfAavc") });
    preview();
}

// Restores in two passes: pictures whose name is free go back together without a question, then
// each clash gets a new name the user agrees to. Pictures the user declines stay in the trash.
void MaterialsMgmt::recoverCheckedFromTrash(const Split& split, const std::string& target)
{
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    const int inLibrary = collectionMaterialCount(CollectionTypeSystem, kAllCollectionName);
    // Counted against All, which restored pictures join whatever the target is. With a capacity of
    // 100, 97 pictures there and 5 checked, 102 is too many: none is restored and the notice says
    // that 3 would fit.
    if (inLibrary + static_cast<int>(split.valid.size()) > kCollectionCapacity) {
        showNotice(NoticeState::Failure, tr("TheNumberOfRecoverabcFRriwoQ", nullptr, kCollectionCapacity - inLibrary));
        return;
    }
    if (!collections->getAllCollection()) {
        qCritical("[FAIL] AllCollection is null.");
        return;
    }
    // A target that is no custom collection, All itself for one, means restoring to All alone.
    const bool toAll = !collections->getCollection(CollectionTypeCustom, target);

    // A name counts as taken when a library picture has it or an earlier
    // picture of this batch keeps it; names given here are unique among
    // themselves too.
    QSet<QByteArray> claimed;
    auto taken = [materials, &claimed](const QByteArray& name) {
        return materials->isNameExist(name) || claimed.contains(name);
    };
    // The name getSoleNewName() offers is not checked against the names claimed in this batch, so
    // it may already be promised to another picture. Then numbers are tried from 2 upwards until
    // one is free.
    auto freshName = [materials, &taken](const QByteArray& name) {
        QByteArray candidate = materials->getSoleNewName(name);
        if (!taken(candidate))
            return candidate;
        // Split at the first dot, so the number goes before everything after it: "a.b.jpg" becomes
        // "a (2).b.jpg". A name without a dot gets the number at its end.
        const int dot = name.indexOf('.');
        const QByteArray base = dot < 0 ? name : name.left(dot);
        const QByteArray rest = dot < 0 ? QByteArray() : name.mid(dot);
        for (int n = 2;; ++n) {
            candidate = base + " (" + QByteArray::number(n) + ")" + rest;
            if (!taken(candidate))
                return candidate;
        }
    };
    std::vector<int32_t> free;
    std::vector<std::pair<int32_t, QByteArray>> clashes;
    for (int32_t id : split.valid) {
        // The record is used without a test because splitChecked() put only ids with a record into
        // valid.
        const QByteArray name = materials->getMaterial(id)->getName();
        if (taken(name)) {
            clashes.emplace_back(id, name);
        } else {
            free.push_back(id);
            // Claimed at once, so a second picture of the same name in this batch becomes a clash.
            // Of two pictures named "pic.jpg" with none in the library, the first is free and the
            // second is asked about.
            claimed.insert(name);
        }
    }
    if (!free.empty() && !recoverFromTrash(free, toAll, target))
        qWarning("vecUnRepetNameId recoverFromTrash failed.");

    int remaining = static_cast<int>(clashes.size());
    for (size_t i = 0; i < clashes.size(); ++i) {
        const auto& [id, name] = clashes[i];
        // Worked out in each round and not beforehand, since the rounds before may have claimed
        // names.
        const QByteArray newName = freshName(name);
        const QString text = tr("EMonpjkloYahQESYMG").arg(textOf(name), textOf(newName));
        // The last clash gets a plain question, as there are no further pictures to apply the
        // answer to.
        if (remaining == 1) {
            if (askConfirmation(Velkit::CModalTipDialog::QuestionModel, text, 0)
                && materials->modMaterialSoleName(id, newName)) {
                // Read back from the record, so the name claimed is the one the picture really has
                // now. Renaming comes before restoring, and a picture that could not be renamed
                // stays in the trash.
                claimed.insert(materials->getMaterial(id)->getName());
                if (!recoverFromTrash({ id }, toAll, target))
                    qWarning("vecRepetId recoverFromTrash failed.");
            }
            continue;
        }
        CheckBoxDialogWithButton dialog(nullptr);
        // Cancelling leaves this clash and the ones after it in the trash. The loop is left
        // without returning, so invalid pictures are still reported and the preview is still
        // refreshed.
        if (!execCheckBoxDialog(dialog, CheckBoxDialogWithButton::QuestionIcon, text,
                tr("DoThisForTheNextStorcWfxqrsL").arg(remaining - 1), false))
            break;
        if (dialog.isChecked()) {
            QVector<int32_t> ids;
            QVector<QByteArray> names;
            // Starts at i, so the picture being asked about is included with all that follow.
            for (size_t j = i; j < clashes.size(); ++j) {
                const QByteArray given = freshName(clashes[j].second);
                // Each name is claimed before the next one is made. If getSoleNewName() offered
                // "pic (1).jpg" for two pictures, the first would get it and the second would
                // become "pic (2).jpg".
                claimed.insert(given);
                ids.append(clashes[j].first);
                names.append(given);
            }
            if (!materials->modBatchMaterialName(ids, names))
                qWarning("renameBatchMaterialById failed.");
            if (!recoverFromTrash(std::vector<int32_t>(ids.begin(), ids.end()), toAll, target))
                qWarning("vecUnRepetNameId recoverFromTrash failed.");
            break;
        }
        if (!materials->modMaterialSoleName(id, newName))
            continue;
        claimed.insert(materials->getMaterial(id)->getName());
        if (!recoverFromTrash({ id }, toAll, target))
            showNotice(NoticeState::ItemFailure, tr("YwsGSruOZHjJNQKAY").arg(textOf(name)));
        --remaining;
    }
    // Invalid pictures were not touched above. They stay in the trash, and the notice says how
    // many and names some.
    if (split.invalid > 0) {
        const QString where = toAll ? tr("AllMaterialSetsRsqmulBQgx") : shownCollectionName(target).toHtmlEscaped();
        showNotice(NoticeState::Failure,
            tr("InvalidFootageWillNodXvaIrH", nullptr, split.invalid).arg(where, someNames(split.invalidNames)));
    }
    preview();
}

// Takes pictures out of the collection shown, which has to be the trash, puts them into All and
// then, unless toAll is set, into the target as well. Names must be settled before the call, as
// they are not looked at here.
bool MaterialsMgmt::recoverFromTrash(const std::vector<int32_t>& ids, bool toAll, const std::string& target)
{
    CollectionManager* collections = CollectionLookup::collectionManager();
    Collection* current = currentCollection();
    if (!collections || !current)
        return false;
    if (!current->removeMaterials(ids)) {
        qWarning("vecId removeMaterials failed.");
        return false;
    }
    Collection* all = collections->getAllCollection();
    if (!all || !all->addMaterials(ids)) {
        qWarning("vecId addMaterials failed.");
        // Back into the trash, or they would belong to no collection.
        if (!current->addMaterials(ids))
            qWarning("vecId back to the trash failed.");
        return false;
    }
    if (toAll)
        return true;
    // A failure here does not undo the step before: the pictures have left the trash and stay in
    // All, although false is returned.
    if (!collections->copyToCollection(ids, target, CollectionTypeCustom)) {
        qWarning("vecId copyToCollection failed.");
        return false;
    }
    return true;
}

// Opening a picture's folder ------------------------------------------------------------

void MaterialsMgmt::onOpenTheFolder()
{
    if (refuseWhileClosed())
        return;
    const std::vector<int> checked = m_listModel->getCheckedMaterials();
    if (checked.empty()) {
        showNotice(NoticeState::Failure, tr("PleaseCheckTheMaterialFirst"));
        return;
    }
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return;
    // One folder is opened, that of the first checked picture, however many are checked.
    const Material* material = materials->getMaterial(checked.front());
    if (!material) {
        qCritical("[FAIL] Null Pointer.");
        return;
    }
    const QString name = textOf(material->getName());
    // The states that leave nothing to show each have their own notice; a usable file goes on to
    // the folder below.
    switch (material->checkFileState()) {
    case Material::FileNotPicture:
        showNotice(NoticeState::ItemFailure, tr("IsInvalidMaterialKaODWzboYK").arg(name));
        return;
    case Material::FileStillMissing:
        showNotice(NoticeState::ItemFailure, tr("NlPQrJleNceWqEeFB").arg(name));
        return;
    case Material::FileUsable:
        break;
    }
    // The folder is opened, not the file itself. fromLocalFile() makes a proper URL of a path with
    // spaces or a "#" in it.
    const QString folder = QFileInfo(textOf(material->getFilePath())).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showNotice(NoticeState::ItemFailure, tr("FailedToOpenTheFoldeEuKSbzYm").arg(name));
}

} // namespace Zentho
