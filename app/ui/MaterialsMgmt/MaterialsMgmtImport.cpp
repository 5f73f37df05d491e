// Importing pictures: the capacity check, the name clashes answered one by
// one or for all that follow, the new records, one analysis task per picture
// on the pool, and back on the GUI thread the picture shown, its file copied
// on the service thread, and the stored side and the database brought up to
// date in coalesced runs.
#include "CModalTipDialog.h"
#include "CheckBoxDialogWithButton.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "DelayedProcesser.h"
#include "FileDialogs.h"
#include "FileMgmtDatabase.h"
#include "LibraryServices.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "WriteFailure.h"

#include <BackgroundWorkGroup.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <map>

namespace Zentho
{

namespace
{

// The coalescing keys of the two runs that follow the copies.
const QByteArray kFlushKey = ZENTHO_CALL_SITE_KEY;
const QByteArray kDatabaseBatchKey = ZENTHO_CALL_SITE_KEY;

// Without a slash lastIndexOf() gives -1, so the cut starts at 0 and the whole path is the name.
// For "/a/b.jpg" the last slash is at 2 and the cut from 3 gives "b.jpg".
QByteArray fileNameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A failure's words followed by its cause, when known.
QString withCause(const QString& failure, const QString& cause)
{
    return cause.isEmpty() ? failure : failure + QLatin1Char(' ') + cause;
}

// The pending ids and records have no lock of their own and rely on being touched on the GUI
// thread alone. Q_ASSERT checks this in debug builds and vanishes in release builds.
void assertGuiThread()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

// Cuts the running analysis tasks off from this window. They hold the gate instead of the window,
// so this must run before the window is destroyed; a task that finishes later finds a null pointer
// and drops its result.
void MaterialsMgmt::closeAnalysisGate()
{
    if (!m_analysisGate)
        return;
    // A task keeps this mutex while it emits, so the lock waits for an emission under way. Once
    // this method returns, no task can reach the window through the gate.
    std::lock_guard<std::mutex> lock(m_analysisGate->mutex);
    m_analysisGate->window = nullptr;
}

void MaterialsMgmt::onLead()
{
    if (refuseChange())
        return;
    CheckBoxDialogWithButton dialog(nullptr);
    if (!execCheckBoxDialog(dialog, CheckBoxDialogWithButton::InfoIcon, tr("MaterialImportiuacTrmxCv"),
            tr("CopyToTheAdministrataAyqWipT"), true))
        return;
    // Read as "copy" but passed on as "reference only", hence the negation in the call below.
    const bool copy = dialog.isChecked();
    const QStringList files = Velkit::FileDialogs::chooseOpenFiles(this, tr("SelectUploadMaterial"),
        LocationsSetting().leadPath(), tr("LEjvqbsgUccSrriHvS").arg(QStringLiteral(".jpg"), QStringLiteral(".jpeg")));
    importMaterials(files, !copy);
}

// Dropped files have no dialog to choose in, so they are imported as the library's own and not as
// references. The trash takes no imports.
void MaterialsMgmt::onDragMaterials(QStringList materialsList)
{
    if (refuseChange())
        return;
    Collection* current = currentCollection();
    if (!current)
        return;
    if (current->getType() == CollectionTypeTrash) {
        showNotice(NoticeState::Failure, tr("RecycleBinCannotImpofJZSRaB"));
        return;
    }
    importMaterials(materialsList, false);
}

// Counts the pictures that are being analysed and not yet listed in All. Ids that All already
// lists are dropped from the set on the way, or they would be counted twice: once here and once by
// getMaterialCount().
int MaterialsMgmt::picturesBeingRead(const Collection* all)
{
    // Ids whose analysis has not yet put them into All still take a place.
    const std::vector<int32_t>& listed = all->getMaterials();
    for (auto it = m_beingRead.begin(); it != m_beingRead.end();) {
        if (std::find(listed.begin(), listed.end(), *it) != listed.end())
            it = m_beingRead.erase(it);
        else
            ++it;
    }
    return m_beingRead.size();
}

// Pictures with new names are added first in one batch and without questions; then the name
// clashes are settled one by one, or all at once when the user ticks the box. Changes are checked
// for again because onLead() has had dialogs open since its own check.
void MaterialsMgmt::importMaterials(const QStringList& paths, bool referenceOnly)
{
    if (paths.isEmpty() || refuseChange())
        return;
    CollectionManager* collections = CollectionLookup::collectionManager();
    MaterialManager* materials = MaterialManager::find();
    if (!collections || !materials)
        return;
    Collection* all = collections->getAllCollection();
    if (!all) {
        qWarning("allCollection is Null.");
        return;
    }
    // With a capacity of 100, say, 90 pictures in All and 4 more still being read, 6 places are
    // left. Without the last term a second import started during the first could overfill the
    // library.
    const int room = kCollectionCapacity - all->getMaterialCount() - picturesBeingRead(all);
    // A batch that does not fit is refused whole; no part of it is imported.
    if (paths.size() > room) {
        showNotice(NoticeState::Failure, tr("GGqPTwWMdNMZsxsygE", nullptr, room).arg(paths.size()));
        return;
    }
    // The folder that onLead() opens its next file dialog in. Dropped files set it too.
    LocationsSetting().setLeadPath(QFileInfo(paths.first()).absolutePath());

    // On this system "/" is the only separator: a "\" belongs to the name.
    std::map<QByteArray, QByteArray> duplicates;
    std::vector<std::string> newPaths;
    for (const QString& path : paths) {
        const QByteArray bytes = path.toUtf8();
        const QByteArray name = fileNameOf(bytes);
        // Clashes are keyed by full path, so files of the same name from two folders stay two
        // entries while a path given twice becomes one. The map also sorts them, so the questions
        // come in path order.
        if (materials->isNameExist(name))
            duplicates.emplace(bytes, name);
        else
            newPaths.push_back(bytes.toStdString());
    }
    Collection* current = currentCollection();
    if (!current)
        return;
    const bool toCustom = current->getType() == CollectionTypeCustom;

    std::vector<int> newIds;
    // A failure here is reported, but the clashes below are still offered.
    if (!newPaths.empty() && !addMaterialFiles(newIds, newPaths, toCustom, referenceOnly)) {
        qWarning("addBatchUnRepetMaterials failed.");
        showNotice(NoticeState::ItemFailure,
            withChangeRefusal(tr("UnnamedMaterialFaileBujAShFx", nullptr, int(newPaths.size()))));
    }
    if (duplicates.empty())
        return;

    // The loop walks duplicates while entries are erased from this second map, so the walk is not
    // disturbed. It holds the pictures not yet settled, including the one being asked about.
    std::map<QByteArray, QByteArray> remaining = duplicates;
    int left = static_cast<int>(duplicates.size());
    for (const auto& [path, name] : duplicates) {
        // Worked out anew in each round, since a picture accepted earlier may have taken a name.
        // It serves the question's text alone: addMaterialFiles() receives the path, not this
        // name.
        const QByteArray newName = materials->getSoleNewName(name);
        const QString text
            = tr("SameNameMaterialAlreSTufXIHE").arg(QString::fromUtf8(name), QString::fromUtf8(newName));
        // For the last clash, or a single one, there is nothing to apply the answer to, so a plain
        // question is asked. With three clashes the dialogs speak of 2 and then 1 further
        // pictures, and the third gets this question.
        if (left == 1) {
            if (!askConfirmation(Velkit::CModalTipDialog::QuestionModel, text, 0))
                continue;
            if (!addMaterialFiles(newIds, { path.toStdString() }, toCustom, referenceOnly))
                showNotice(NoticeState::ItemFailure,
                    withChangeRefusal(QString::fromUtf8(name).toHtmlEscaped() + tr("ImportFailure")));
            continue;
        }
        --left;
        CheckBoxDialogWithButton dialog(nullptr);
        // Cancelling ends the import of the remaining clashes; pictures added before stay.
        if (!execCheckBoxDialog(dialog, CheckBoxDialogWithButton::QuestionIcon, text,
                tr("DoThisForTheNextStorcWfxqrsL").arg(left), false))
            return;
        if (dialog.isChecked()) {
            std::vector<std::string> rest;
            // The current picture is still in remaining, because the erase comes after a single
            // import. With clashes a, b and c, accepting a alone and ticking the box at b makes
            // this list b and c.
            for (const auto& entry : remaining)
                rest.push_back(entry.first.toStdString());
            if (!addMaterialFiles(newIds, rest, toCustom, referenceOnly)) {
                qWarning("addBatchRepetMaterials failed.");
                showNotice(NoticeState::ItemFailure,
                    withChangeRefusal(tr("FailedToImportSheetRxTSlIgwX", nullptr, int(rest.size()))));
            }
            return;
        }
        if (!addMaterialFiles(newIds, { path.toStdString() }, toCustom, referenceOnly))
            showNotice(NoticeState::ItemFailure,
                withChangeRefusal(tr("MaterialImportFailedheDVwiQJ").arg(QString::fromUtf8(name).toHtmlEscaped())));
        // Erased even when the import failed, so a later "do this for the rest" does not try the
        // picture a second time.
        remaining.erase(path);
    }
}

QString MaterialsMgmt::withChangeRefusal(const QString& failure) const
{
    // A database that turned out to be read-only is the cause; otherwise
    // what the database said of its last failed write.
    const QString refusal = libraryChangeRefusal();
    return withCause(failure, refusal.isEmpty() ? databaseFailureCause() : refusal);
}

// Creates the records, enters them in the stored side of the custom collection if one is wanted,
// and posts one analysis task per picture. True means that the records exist, not that the
// pictures are read: the results arrive later in onMaterialAnalyzeFinished().
bool MaterialsMgmt::addMaterialFiles(
    std::vector<int>& newIds, const std::vector<std::string>& paths, bool addToCustom, bool referenceOnly)
{
    if (paths.empty()) {
        qWarning("strPathList is empty.");
        return false;
    }
    MaterialManager* materials = MaterialManager::find();
    if (!materials) {
        qWarning("Null MaterialManager.");
        return false;
    }
    // Callers reuse one vector for several calls, so it is emptied first and afterwards holds the
    // ids of this call alone.
    newIds.clear();
    // Settled now, since the analysis finishes later, when the user may be looking at another
    // collection.
    Collection* receiving = addToCustom ? currentCollection() : nullptr;
    QVector<int32_t> ids;
    QVector<QByteArray> list;
    for (const std::string& path : paths)
        list.append(QByteArray::fromStdString(path));
    if (!materials->addBatchNewMaterial(ids, list, referenceOnly)) {
        qWarning("addBatchNewMaterial failed.");
        return false;
    }
    newIds.assign(ids.begin(), ids.end());
    if (receiving) {
        // Only the stored side is filled here. The shown side follows picture by picture in
        // onMaterialAnalyzeFinished(), once there is something to show. A refusal is logged and
        // the import goes on.
        std::shared_ptr<ICollectionDelegate> stored = receiving->getPermenantDelegate();
        if (!stored || !stored->addMaterials(newIds))
            qDebug("copyto database failed.");
    }
    Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance();
    const bool owned = !referenceOnly;
    const QString folder = owned ? libraryFolder() : QString();
    for (int i = 0; i < ids.size(); ++i) {
        // Noted before the task is posted. From here on the id takes a place in the capacity check
        // and holds back the report of import problems.
        m_beingRead.insert(ids[i]);
        if (!pool)
            continue;
        // A file already in the library folder (one a new library lists
        // again, say) is the library's own where it lies: a copy would sit
        // beside it under a new name and leave it unlisted.
        const bool copy = owned && !isInsideFolder(QString::fromUtf8(list[i]), folder);
        // The task runs on a pool thread and may outlive the window, so it captures the gate and
        // its own copies of the values, and not this.
        pool->post([gate = m_analysisGate, id = ids[i], path = list[i], owned, copy, receiving]() {
            MaterialInfo info;
            if (!MaterialManager::analysisMaterial(info, path))
                return;
            info.id = id;
            // Holds for a file that already lies in the library folder too: it is not copied, yet
            // it is no reference either.
            if (owned)
                info.isReference = false;
            // Held until the signal is emitted, so closeAnalysisGate() cannot clear the window
            // between the test and its use.
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->window)
                emit gate->window->signalMaterialAnalyzeFinished(receiving, info, id, copy);
        });
    }
    return true;
}

// Takes one analysed picture further: its record is updated, it is shown in All and in the
// receiving collection, and it is queued for the stored side and the database. A task on the
// service thread then copies the file if needed and starts the two coalesced runs.
void MaterialsMgmt::onMaterialAnalyzeFinished(
    const Collection* collection, MaterialInfo materialInfo, int id, bool bNeedCopyFile)
{
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return;
    materials->updateAnalyzedMaterial(id, materialInfo);
    MaterialInfo record = materialInfo;
    const Material* material = materials->getMaterial(id);
    if (!material)
        return;
    // The library may know the picture by another name than its file has, for instance after a
    // name clash. The record that goes to the database must carry the library's name.
    if (record.fileName != material->getName())
        record.fileName = material->getName();
    CollectionManager* collections = CollectionLookup::collectionManager();
    Collection* all = collections ? collections->getAllCollection() : nullptr;
    if (!all)
        return;
    std::shared_ptr<ICollectionDelegate> shown = all->getPowerLossDelegate();
    if (!shown || !shown->addMaterials({ id }))
        qWarning().nospace() << "allPowerLossDelegater add failed: id " << id
                             << " collection: " << QString::fromStdString(all->getName());
    if (collection) {
        std::shared_ptr<ICollectionDelegate> side = collection->getPowerLossDelegate();
        if (!side || !side->addMaterials({ id }))
            qWarning().nospace() << "copyToCollection failed: id " << id
                                 << " collection: " << QString::fromStdString(collection->getName());
    }
    // Done after the picture was added to All, so the capacity check counts it in one place or the
    // other.
    m_beingRead.remove(id);
    m_pendingRecords.append(record);
    m_pendingIds.push_back(id);
    noteReadProblems(record);

    // The copy may take longer than the window lives. The pointer turns null when the window is
    // destroyed, and it is tested in the callbacks before use.
    QPointer<MaterialsMgmt> window(this);
    const bool posted = postDelayedTask(
        DelayedProcesser::instance(),
        [window](int32_t copiedId, const QByteArray& path, bool copy) {
            if (copy) {
                MaterialManager* manager = MaterialManager::find();
                const bool staged = manager && manager->copyBatchMaterialToLibrary({ copiedId }, { path });
                // The size matters for a failed copy alone, where it helps to find the cause.
                // onLibraryCopyDone() ignores it when the copy was staged.
                const qint64 bytes = staged ? 0 : QFileInfo(QString::fromUtf8(path)).size();
                execOnMain([window, copiedId, staged, bytes]() {
                    if (window)
                        window->onLibraryCopyDone(copiedId, staged, bytes);
                });
            }
            // Requested after the copy attempt and whether or not it succeeded. Each run takes
            // everything pending at that moment, so many pictures arriving together need few runs.
            execLatestByKey(
                kFlushKey,
                [window]() {
                    if (window)
                        window->flushPendingIds();
                },
                true);
            execLatestByKey(
                kDatabaseBatchKey,
                [window]() {
                    if (window)
                        window->storePendingRecords();
                },
                true);
        },
        int32_t(id), record.filePath, bNeedCopyFile);
    // The answer comes back through the GUI thread, which is busy here, so the entry is in place
    // before onLibraryCopyDone() looks for it. If the task was not posted, no answer would come,
    // and an entry would hold the report back for good.
    if (posted && bNeedCopyFile)
        m_copiesPending.insert(id, QString::fromUtf8(record.fileName));
    // Needed here as well for pictures that are not copied, as no later copy result would bring
    // the report.
    reportImportProblemsWhenDone();
}

// A picture gets at most one reading problem: one that is no picture or has no file is not also
// listed for its thermal data.
void MaterialsMgmt::noteReadProblems(const MaterialInfo& info)
{
    const QString name = QString::fromUtf8(info.fileName);
    if (info.materialFlag == MaterialNotPicture || info.materialFlag == MaterialFileMissing)
        m_importOutcome.add(ImportOutcome::Unreadable, name);
    else if (info.thermalDataUnreadable)
        m_importOutcome.add(ImportOutcome::ThermalDataLost, name);
}

// A staged copy is not finished, so its entry stays until onLibraryCopiesSettled() takes it. A
// failed one is taken out here, which keeps a later message about the same id from counting it
// twice.
void MaterialsMgmt::onLibraryCopyDone(int32_t id, bool staged, qint64 bytes)
{
    if (staged || !m_copiesPending.contains(id))
        return;
    noteCopyFailed(m_copiesPending.take(id), bytes);
    reportImportProblemsWhenDone();
}

void MaterialsMgmt::onLibraryCopiesSettled(const QVector<int32_t>& ids, bool copied)
{
    bool ours = false;
    for (int32_t id : ids) {
        // Copies retried from an earlier start or import are not this import's.
        if (!m_copiesPending.contains(id))
            continue;
        ours = true;
        // Taken out whatever the result, since the copy is settled either way and no longer holds
        // back the report.
        const QString name = m_copiesPending.take(id);
        if (!copied)
            noteCopyFailed(name, 0);
    }
    if (ours)
        reportImportProblemsWhenDone();
}

void MaterialsMgmt::noteCopyFailed(const QString& name, qint64 bytes)
{
    // A closing program leaves its copies to the next start on purpose.
    if (libraryClosing())
        return;
    m_importOutcome.add(ImportOutcome::CopyFailed, name);
    // The first failure sets the cause and the later ones keep it, so the notice gives one cause
    // for all failed copies.
    if (m_importOutcome.copyCause().isEmpty())
        m_importOutcome.setCopyCause(
            writeFailureText(writeFailureAt(LocationsSetting().materialManagePath() + QLatin1Char('/') + name, bytes)));
}

// Gathers the problems of an import into one notice. It is called after each picture and each copy
// result and does nothing until the last reading and the last copy are settled; imports that
// overlap therefore share a notice.
void MaterialsMgmt::reportImportProblemsWhenDone()
{
    if (!m_beingRead.isEmpty() || !m_copiesPending.isEmpty() || m_importOutcome.isEmpty() || libraryClosing())
        return;
    auto names = [this](ImportOutcome::Problem problem) {
        // File names may contain characters such as "<" or "&", so they are escaped before they go
        // into the notice.
        QString text = m_importOutcome.firstNames(problem).join(QStringLiteral(", ")).toHtmlEscaped();
        if (m_importOutcome.count(problem) > ImportOutcome::kNamesShown)
            text += QStringLiteral(", …");
        return text;
    };
    QStringList lines;
    if (const int n = m_importOutcome.count(ImportOutcome::CopyFailed)) {
        QString line = tr("ImportCopiesFailedNotice", nullptr, n).arg(names(ImportOutcome::CopyFailed));
        if (!m_importOutcome.copyCause().isEmpty())
            line += QLatin1Char(' ') + m_importOutcome.copyCause();
        lines << line;
    }
    if (const int n = m_importOutcome.count(ImportOutcome::Unreadable))
        lines << tr("ImportUnreadableNotice", nullptr, n).arg(names(ImportOutcome::Unreadable));
    if (const int n = m_importOutcome.count(ImportOutcome::ThermalDataLost))
        lines << tr("ImportThermalDataLostNotice", nullptr, n).arg(names(ImportOutcome::ThermalDataLost));
    // Emptied once the lines are built, so the next call finds nothing to report and the notice is
    // not repeated.
    m_importOutcome.clear();
    showNotice(NoticeState::ItemFailure, lines.join(QLatin1Char('\n')));
}

// Enters the ids gathered since the last run in the stored side of All. When the manager or the
// collection is missing the ids are kept for a later run; after an attempt they are dropped
// whatever its result.
void MaterialsMgmt::flushPendingIds()
{
    assertGuiThread();
    ++m_flushRuns;
    if (m_pendingIds.empty())
        return;
    CollectionManager* collections = CollectionLookup::collectionManager();
    if (!collections) {
        qWarning(" collectionMgr is null!");
        return;
    }
    Collection* all = collections->getAllCollection();
    if (!all) {
        qWarning(" collection is null!");
        return;
    }
    std::shared_ptr<ICollectionDelegate> stored = all->getPermenantDelegate();
    // The batch of records writes each flag too, so a refusal here loses nothing.
    if (!stored || !stored->addMaterials(m_pendingIds))
        qWarning().nospace() << " collection: " << QString::fromStdString(all->getName())
                             << "allPowerLossDelegater add failed: id ";
    m_pendingIds.clear();
}

void MaterialsMgmt::storePendingRecords()
{
    assertGuiThread();
    ++m_batchRuns;
    if (m_pendingRecords.isEmpty())
        return;
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    // Records are cleared only after the database has taken them. After a failure they stay, and
    // the next run tries them again together with the newer ones.
    if (database && database->updateBatchRemanentInfoToDB(m_pendingRecords))
        m_pendingRecords.clear();
}

} // namespace Zentho
