// Changes to pictures already in the library: names, paths, flags, colour
// tags and remarks, removal and the deletion of their files.
#include "MaterialManager.h"

#include "FileMgmtDatabase.h"
#include "LibraryServices.h"
#include "OfflinePicData.h"

#include <QDebug>
#include <QFile>
#include <QImage>

namespace Zentho
{

// Names ----------------------------------------------------------------------

bool MaterialManager::renameMaterial(const QByteArray& oldName, const QByteArray& newName)
{
    // A taken name is refused here, not numbered as in modMaterialSoleName. A picture whose name
    // left the table, as on the move to the trash, cannot be found by oldName either.
    if (names.contains(newName) || newName == oldName || !names.contains(oldName))
        return false;
    const int32_t id = names.value(oldName);
    Material* material = getMaterial(id);
    if (!material)
        return false;
    // The picture and the table change together, since getMaterialByName finds the picture through
    // the table alone. The check above ensures that the insert replaces no other picture's entry.
    material->setName(newName);
    names.remove(oldName);
    names.insert(newName, id);
    // A failed write is only logged: true means renamed in memory, not stored.
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialNameToDB(id, newName))
        qWarning().nospace().noquote() << "ID:" << id << " soleNewName:" << newName;
    return true;
}

// Gives the picture the wanted name or the first free numbered one: with "a.jpg" and "a (2).jpg"
// registered, "a.jpg" becomes "a (3).jpg".
bool MaterialManager::modMaterialSoleName(int32_t id, const QByteArray& name)
{
    Material* material = getMaterial(id);
    if (!material)
        return false;
    const QByteArray unique = getSoleNewName(name);
    const QByteArray former = material->getName();
    material->setName(unique);
    // If the former name is not registered, as for a trashed picture, the new one is not
    // registered here; modBatchMaterialFlag adds it on the return to the library.
    if (names.contains(former)) {
        removeName(former, id);
        addName(unique, id);
    }
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialNameToDB(id, unique))
        qWarning().nospace().noquote() << "ID:" << id << " soleNewName:" << unique;
    return true;
}

// Names belong to ids by index; surplus names are ignored, too few refuse the whole batch before
// anything changes.
bool MaterialManager::modBatchMaterialName(const QVector<int32_t>& ids, const QVector<QByteArray>& newNames)
{
    if (ids.isEmpty() || newNames.size() < ids.size())
        return false;
    QVector<int32_t> changedIds;
    QVector<QByteArray> uniqueNames;
    for (int i = 0; i < ids.size(); ++i) {
        Material* material = getMaterial(ids[i]);
        if (!material)
            continue;
        // Each name is registered before the next is chosen, so two library pictures both given an
        // unused "a.jpg" end as "a.jpg" and "a (2).jpg".
        const QByteArray unique = getSoleNewName(newNames[i]);
        const QByteArray former = material->getName();
        material->setName(unique);
        if (names.contains(former)) {
            removeName(former, ids[i]);
            addName(unique, ids[i]);
        }
        // Unknown ids were skipped, so the row update gets its own pair of lists, in which each id
        // still lines up with its name.
        changedIds.append(ids[i]);
        uniqueNames.append(unique);
    }
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateBatchMaterialNameToDB(changedIds, uniqueNames))
        qWarning("upDateBatchMaterialNameToDB failed.");
    return true;
}

// Paths ----------------------------------------------------------------------

bool MaterialManager::modBatchMaterialDir(const QVector<int32_t>& ids, const QVector<QByteArray>& paths)
{
    if (ids.isEmpty() || paths.size() < ids.size())
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        if (Material* material = getMaterial(ids[i]))
            material->setFilePath(paths[i]);
    }
    FileMgmtDatabase* db = database();
    // Unlike the renames, the answer here is the database's. The pictures keep their new paths in
    // memory even when it is false.
    const bool stored = db && db->upDateBatchMaterialDirToDB(ids, paths);
    if (!stored)
        qWarning().nospace() << "size" << ids.size();
    return stored;
}

// Flags, removal and files -------------------------------------------------------

bool MaterialManager::modBatchMaterialFlag(const QVector<int32_t>& ids, int32_t materialFlag)
{
    // Works in memory only; modBatchMaterialFlagToDB writes the rows. Unknown ids are skipped and
    // do not change the answer.
    if (ids.isEmpty())
        return false;
    for (int32_t id : ids) {
        Material* material = getMaterial(id);
        if (!material)
            continue;
        switch (materialFlag) {
        // Leaving the name table frees the name for another picture. An id already in the trash
        // list is not inserted twice, as insertIdOrdered finds it there.
        case MaterialInTrash:
            material->setMaterialFlag(materialFlag);
            removeIdOrdered(libraryIds, id);
            removeName(material->getName(), id);
            insertIdOrdered(trashIds, id, 0);
            break;
        case MaterialInLibrary:
            material->setMaterialFlag(materialFlag);
            // If another picture took the name meanwhile, addName leaves that entry alone, and
            // this picture is back in the library without one.
            addName(material->getName(), id);
            removeIdOrdered(trashIds, id);
            insertIdOrdered(libraryIds, id, 0);
            break;
        // Gone from both lists and the name table, but getMaterial still finds the picture until
        // removeBatchMaterial drops it.
        case TOBEDELETED:
            material->setMaterialFlag(materialFlag);
            removeIdOrdered(libraryIds, id);
            removeName(material->getName(), id);
            removeIdOrdered(trashIds, id);
            break;
        default:
            material->setMaterialFlag(materialFlag);
            break;
        }
    }
    return true;
}

bool MaterialManager::modBatchMaterialFlagToDB(const QVector<int32_t>& ids, int32_t materialFlag)
{
    FileMgmtDatabase* db = database();
    return db && db->upDateBatchMaterialFlagToDB(ids, materialFlag);
}

bool MaterialManager::removeBatchMaterial(const QVector<int32_t>& ids)
{
    for (int32_t id : ids) {
        // The lists must be cleared while the picture is still in the table: the binary search
        // needs its shoot time and stops at an id it cannot look up, so a leftover id could block
        // later searches.
        removeIdOrdered(libraryIds, id);
        removeIdOrdered(trashIds, id);
        Material* material = getMaterial(id);
        if (!material)
            continue;
        removeName(material->getName(), id);
        disconnect(material, nullptr, this, nullptr);
        // The object is destroyed only once control is back in the event loop, so callers further
        // up may still hold the pointer; getMaterial stops returning it with the next line.
        material->deleteLater();
        materials.remove(id);
    }
    FileMgmtDatabase* db = database();
    return db && db->deleteBatchMaterialsFromDB(ids);
}

QStringList MaterialManager::materialFilePaths(const QVector<int32_t>& ids) const
{
    QStringList paths;
    for (int32_t id : ids) {
        Material* material = getMaterial(id);
        if (!material)
            continue;
        // A picture used where it lies is the user's file, never the library's.
        if (material->isReference())
            qWarning().nospace().noquote() << "kept file not owned by the library: " << material->getFilePath();
        else
            paths << QString::fromUtf8(material->getFilePath());
    }
    return paths;
}

bool MaterialManager::deleteBatchMaterialFile(const QVector<int32_t>& ids)
{
    if (ids.isEmpty())
        return false;
    // True means that at least one id was known, not that a file was deleted: a batch of reference
    // pictures alone gives true and deletes nothing.
    bool collected = false;
    for (int32_t id : ids)
        collected = collected || getMaterial(id);
    deleteBatchMaterialFile(materialFilePaths(ids));
    return collected;
}

bool MaterialManager::deleteBatchMaterialFile(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString folder = libraryFolder();
    for (const QString& path : paths) {
        // Only the library's own copies go; one whose copy never reached the
        // library folder is the user's file.
        if (!isInsideFolder(path, folder))
            qWarning().nospace().noquote() << "kept file not owned by the library: " << path;
        else if (QFile::exists(path) && !QFile::remove(path))
            qWarning().nospace().noquote() << "file not deleted: " << path;
    }
    return true;
}

// Colour tag, annotation flag and the refresh after saving -------------------------

bool MaterialManager::modBatchMaterialColorTag(const QVector<int32_t>& ids, ColorTag colorTag)
{
    if (ids.isEmpty())
        return false;
    // The database first: a tag it refused would show on the cards until
    // the next start, which has the old one.
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateBatchMterialColorTagToDB(ids, colorTag)) {
        qWarning("upDateBatchMterialColorTagToDB");
        return false;
    }
    // Reached only once the rows hold the tag; ids without a picture are passed over.
    for (int32_t id : ids) {
        if (Material* material = getMaterial(id))
            material->setColorTag(colorTag);
    }
    return true;
}

bool MaterialManager::modMaterialAnnotationFlag(int32_t id, AnnotationFlag annotationFlag)
{
    Material* material = getMaterial(id);
    if (!material)
        return false;
    material->setAnnotationFlag(annotationFlag);
    // Here the picture changes first and a failed write is only logged, the reverse of the colour
    // tag's order.
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialAnnotationFlagToDB(id, annotationFlag))
        qWarning().nospace() << "id:" << id << "anotationFlag:" << int(annotationFlag);
    return true;
}

void MaterialManager::refreshSavedMaterial(const QByteArray& fileName, const OfflinePicData& model)
{
    // Either kind of remark is enough to count the picture as annotated.
    const bool hasRemark = model.voiceLength != 0 || model.textLength != 0;
    refreshSavedMaterial(fileName, model.thermalJpeg, hasRemark);
}

void MaterialManager::refreshSavedMaterial(const QByteArray& fileName, const QByteArray& thermalJpeg, bool hasRemark)
{
    MaterialManager* manager = find();
    // Found through the name table, so a picture without an entry there, such as a trashed one, is
    // not refreshed.
    Material* material = manager ? manager->getMaterialByName(fileName) : nullptr;
    if (!material)
        return;
    // A copy, edited below and handed back whole at the end.
    MaterialInfo info = material->getMaterialInfo();
    QImage image;
    // If the bytes do not decode as an image, the earlier image and size stay, while the flag is
    // still brought up to date.
    if (image.loadFromData(thermalJpeg)) {
        info.image = image;
        info.pixelWidth = image.width();
        info.pixelHeight = image.height();
    }
    const AnnotationFlag flag = hasRemark ? Annotated : NotAnnotated;
    // The database is written only when the flag really changes. The copy in info predates that
    // call, so it needs the new flag too, or the old one would be handed back below.
    if (flag != info.annotationFlag) {
        manager->modMaterialAnnotationFlag(material->getId(), flag);
        info.annotationFlag = flag;
    }
    material->updateRemanentInfo(info);
}

} // namespace Zentho
