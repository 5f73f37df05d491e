// Opening, looking up, closing and saving the pictures of the analysis tab.
#include "MaterialTakedManager.h"

#include "Common.h"
#include "CrashPoint.h"
#include "DurableFile.h"
#include "ExifAnalysis.h"
#include "FileMgmtDatabase.h"
#include "HotPicData.h"
#include "LastError.h"
#include "Material.h"
#include "MaterialManager.h"
#include "MaterialTakedFilling.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace Zentho
{

namespace
{

constexpr int32_t kErrorCategory = 3;
constexpr int32_t kMaterialNotFound = 0xE10109;
constexpr int32_t kRadiometricUnreadable = 0xE10113;
constexpr int32_t kTrailerUnreadable = 0xE1011D;
constexpr int32_t kImageUndecodable = 0xE10127;
constexpr int32_t kBadRequest = 0xE10131;

void setError(int32_t code)
{
    Plexo::setLastError(Plexo::Category(kErrorCategory), Plexo::Code(code));
}

FileMgmtDatabase* libraryDatabase()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// The file name of a path. Paths use "/" only: on this system "\" is an
// ordinary character of a file name.
int nameStart(const QByteArray& path)
{
    return path.lastIndexOf('/') + 1;
}

// The EXIF capture time of a file; the missing-time value when the EXIF
// data name none, 0 when they cannot be read.
int64_t exifShootTime(const QByteArray& path)
{
    ExifAnalysis exif;
    // As the library import does: a file without a readable capture time has
    // the missing time, which every reader shows as unknown, not as 1970.
    if (!exif.readShootTime(QString::fromUtf8(path)))
        return kMissingTime;
    return parseDateTime(insertDateDashes(QString::fromLatin1(exif.shootTime())));
}

// A path as the file system resolves it, so that two spellings of one file
// compare equal; the path itself when it names nothing.
QString resolvedPath(const QByteArray& path)
{
    const QString text = QString::fromUtf8(path);
    const QString canonical = QFileInfo(text).canonicalFilePath();
    return canonical.isEmpty() ? text : canonical;
}

template <typename Picture> Picture* findIn(const std::map<int32_t, std::unique_ptr<Picture>>& map, int32_t index)
{
    auto it = map.find(index);
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace

MaterialTakedManager::MaterialTakedManager(QObject* parent)
    : QObject(parent ? parent : QCoreApplication::instance())
{
    setObjectName(materialTakedManagerName());
}

MaterialTakedManager::~MaterialTakedManager() = default;

MaterialTakedManager* MaterialTakedManager::find()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<MaterialTakedManager*>(materialTakedManagerName(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

bool MaterialTakedManager::init()
{
    return true;
}

int32_t MaterialTakedManager::nextIndex() const
{
    return m_allNames.empty() ? 1 : m_allNames.rbegin()->first + 1;
}

// Opening --------------------------------------------------------------------

bool MaterialTakedManager::addMaterialTaked(const std::vector<int32_t>& ids)
{
    if (ids.empty()) {
        qCritical() << "[FAIL]"
                    << "idList is empty!\n";
        setError(kBadRequest);
        return false;
    }
    bool allOpened = true;
    std::vector<int> added;
    for (int32_t id : ids) {
        const Opening opening = openLibraryPicture(id);
        if (opening == Opening::Opened)
            added.push_back(nextIndex() - 1);
        if (opening != Opening::Failed)
            continue;
        qCritical() << "[FAIL]"
                    << "addMaterialTaked failed\uFF1Avar = " << id << ".\n";
        // The list reports what failed last, without that picture's message.
        Plexo::setLastError(Plexo::getLastError());
        allOpened = false;
    }
    if (m_addedCallback)
        m_addedCallback(added);
    return allOpened;
}

bool MaterialTakedManager::addMaterialTakedByPaths(const QList<QByteArray>& paths)
{
    if (paths.isEmpty()) {
        qCritical() << "[FAIL]"
                    << "pathNameList is empty!\n";
        setError(kBadRequest);
        return false;
    }
    bool allOpened = true;
    std::vector<int> added;
    for (const QByteArray& path : paths) {
        const Opening opening = openFile(path);
        if (opening == Opening::Opened)
            added.push_back(nextIndex() - 1);
        if (opening != Opening::Failed)
            continue;
        qCritical() << "[FAIL]"
                    << "addMaterialTaked failed.";
        Plexo::setLastError(Plexo::getLastError());
        allOpened = false;
    }
    if (m_addedCallback)
        m_addedCallback(added);
    return allOpened;
}

bool MaterialTakedManager::addMaterialTaked(int32_t id)
{
    return openLibraryPicture(id) != Opening::Failed;
}

bool MaterialTakedManager::addMaterialTaked(const QByteArray& path)
{
    return openFile(path) != Opening::Failed;
}

bool MaterialTakedManager::isMaterialOpen(int32_t id) const
{
    MaterialSourceInfo source;
    source.materialId = id;
    return id != 0 && openIndexOf(source) != 0;
}

int32_t MaterialTakedManager::openIndexOf(const MaterialSourceInfo& source) const
{
    const QString file = source.path.isEmpty() ? QString() : resolvedPath(source.path);
    for (const auto& entry : m_allNames) {
        const MaterialTaked* picture = openedPicture(entry.first);
        if (!picture)
            continue;
        const MaterialSourceInfo open = picture->getSourceInfo();
        if (source.materialId != 0 && open.materialId == source.materialId)
            return entry.first;
        if (!file.isEmpty() && resolvedPath(open.path) == file)
            return entry.first;
    }
    return 0;
}

MaterialTakedManager::Opening MaterialTakedManager::openLibraryPicture(int32_t id)
{
    MaterialManager* library = MaterialManager::find();
    Material* material = library ? library->getMaterial(id) : nullptr;
    if (!material) {
        setError(kMaterialNotFound);
        return Opening::Failed;
    }
    const MaterialInfo record = material->getMaterialInfo();
    Source source;
    source.info.materialId = id;
    source.info.name = material->getName();
    source.info.path = material->getFilePath();
    source.info.type = record.type;
    source.info.shootTime = record.shootTime;
    source.info.modifyTime = record.modifyTime;
    source.info.origin = OriginLibrary;
    source.colorTag = record.colorTag;
    source.fromLibrary = true;
    if (openIndexOf(source.info) != 0)
        return Opening::AlreadyOpen;
    const int pictureClass = record.type == RadiometricMaterial
        ? PicFileAdapter::RadiometricPicture
        : (record.type == TrailerMaterial ? PicFileAdapter::TrailerPicture : PicFileAdapter::PlainPicture);
    return openPicture(pictureClass, source) ? Opening::Opened : Opening::Failed;
}

MaterialTakedManager::Opening MaterialTakedManager::openFile(const QByteArray& path)
{
    if (path.isEmpty()) {
        qCritical() << "[FAIL]"
                    << "pathName is empty!\n";
        setError(kBadRequest);
        return Opening::Failed;
    }
    if (nameStart(path) == 0) {
        qCritical() << "[FAIL]"
                    << "pathName is ERROR!\n";
        setError(kBadRequest);
        return Opening::Failed;
    }
    MaterialSourceInfo file;
    file.path = path;
    if (openIndexOf(file) != 0)
        return Opening::AlreadyOpen;
    PicFileAdapter adapter;
    const int pictureClass = adapter.classifyFile(path);
    if (pictureClass == PicFileAdapter::NotPicture)
        return Opening::Failed;

    Source source;
    source.info.name = path.mid(nameStart(path));
    source.info.path = path;
    source.info.origin = OriginPath;
    if (pictureClass == PicFileAdapter::RadiometricPicture) {
        source.info.type = RadiometricMaterial;
        source.info.shootTime = exifShootTime(path);
    } else if (pictureClass == PicFileAdapter::TrailerPicture) {
        source.info.type = TrailerMaterial;
    } else {
        source.info.type = PlainMaterial;
        source.info.shootTime = exifShootTime(path);
    }
    return openPicture(pictureClass, source) ? Opening::Opened : Opening::Failed;
}

bool MaterialTakedManager::openPicture(int pictureClass, Source source)
{
    const int32_t index = nextIndex();
    // Taken before the read: a change while it reads is a change since the opening.
    const OstrelPlatform::FileIdentity file = OstrelPlatform::FileIdentity::of(QString::fromUtf8(source.info.path));
    bool opened = false;
    if (pictureClass == PicFileAdapter::RadiometricPicture)
        opened = openRadiometric(index, source);
    else if (pictureClass == PicFileAdapter::TrailerPicture)
        opened = openTrailer(index, source);
    else
        opened = openPlain(index, source);
    if (opened) {
        m_allNames[index] = source.info.name;
        m_files[index] = file;
    }
    return opened;
}

bool MaterialTakedManager::openRadiometric(int32_t index, Source& source)
{
    OfflinePicData model;
    {
        PicFileAdapter adapter;
        if (!adapter.readOfflinePicFile(model, source.info.path)) {
            setError(kRadiometricUnreadable);
            return false;
        }
    }
    auto picture = std::make_unique<OfflinePicMaterialTaked>(takedPicInfoFromModel(model));
    if (!fillFromModel(picture.get(), model)) {
        setError(kBadRequest);
        return false;
    }
    // The library's record or, for a file opened by path, the file's own
    // EXIF capture time; left at 0 it would read as 1970-01-01.
    picture->setShootTime32(static_cast<uint32_t>(source.info.shootTime & 0xFFFFFFFF));
    source.info.fileSize = static_cast<uint32_t>(model.fileSize);
    picture->setSourceInfo(source.info);
    picture->setColorTag(source.colorTag);
    picture->setModified(false);
    if (source.fromLibrary)
        applySavedRules(*picture, source.info.materialId);
    m_offlinePics[index] = std::move(picture);
    return true;
}

bool MaterialTakedManager::openTrailer(int32_t index, Source& source)
{
    std::unique_ptr<HotPicMaterialTaked> picture;
    {
        HotPicData record;
        PicFileAdapter adapter;
        if (!adapter.readHotPicFile(record, source.info.path)) {
            setError(kTrailerUnreadable);
            return false;
        }
        picture = std::make_unique<HotPicMaterialTaked>(takedPicInfoFromTrailer(record));
        if (!fillFromTrailer(picture.get(), record)) {
            setError(kBadRequest);
            return false;
        }
        if (!source.fromLibrary) {
            const char* info = reinterpret_cast<const char*>(record.info);
            source.info.shootTime = parseCompactDateTime(QString::fromLatin1(info + 6, 14));
        }
    }
    source.info.fileSize = 0;
    picture->setSourceInfo(source.info);
    picture->setColorTag(source.colorTag);
    picture->setModified(false);
    m_hotPics[index] = std::move(picture);
    return true;
}

bool MaterialTakedManager::openPlain(int32_t index, Source& source)
{
    auto picture = std::make_unique<MaterialTaked>(TakedPicInfo());
    source.info.fileSize = 0;
    picture->setSourceInfo(source.info);
    picture->setColorTag(source.colorTag);
    QImage image;
    if (!image.load(QString::fromUtf8(source.info.path))) {
        setError(kImageUndecodable);
        return false;
    }
    picture->setThermalImage(encodeJpeg(image));
    picture->setModified(false);
    m_plainPics[index] = std::move(picture);
    return true;
}

void MaterialTakedManager::applySavedRules(OfflinePicMaterialTaked& picture, int32_t materialId) const
{
    FileMgmtDatabase* database = libraryDatabase();
    QVector<MaterialExtendRecord> records;
    if (!database || !database->queryMaterialExtendData(records, materialId))
        return;
    const QMap<int32_t, Rule*> rules = picture.getRules();
    for (Rule* rule : rules) {
        RuleParam param = rule->getRuleParam();
        for (const MaterialExtendRecord& record : qAsConst(records)) {
            if (record.ruleName != param.name)
                continue;
            param.color = static_cast<uint32_t>(record.ruleColor);
            param.alarmType = record.alarmType;
            param.alarmThreshold = thresholdFromHundredths(record.alarmUpperThreshold);
            rule->setRuleParam(param);
            break;
        }
    }
}

// Closing --------------------------------------------------------------------

bool MaterialTakedManager::removeMaterialTaked(int32_t index)
{
    if (m_allNames.erase(index) == 0)
        return false;
    m_files.erase(index);
    m_offlinePics.erase(index);
    m_hotPics.erase(index);
    m_plainPics.erase(index);
    return true;
}

bool MaterialTakedManager::clearAllMaterialTaked()
{
    m_offlinePics.clear();
    m_hotPics.clear();
    m_plainPics.clear();
    m_allNames.clear();
    m_files.clear();
    if (m_clearedCallback)
        m_clearedCallback();
    return true;
}

// Lookups --------------------------------------------------------------------

int32_t MaterialTakedManager::getMaterialTakedType(int32_t index) const
{
    if (m_offlinePics.count(index))
        return RadiometricTaked;
    if (m_hotPics.count(index))
        return TrailerTaked;
    if (m_plainPics.count(index))
        return PlainTaked;
    return NotOpen;
}

OfflinePicMaterialTaked* MaterialTakedManager::getOfflinePicMaterialTaked(int32_t index) const
{
    return findIn(m_offlinePics, index);
}

HotPicMaterialTaked* MaterialTakedManager::getHotPicMaterialTaked(int32_t index) const
{
    return findIn(m_hotPics, index);
}

MaterialTaked* MaterialTakedManager::getPicMaterialTaked(int32_t index) const
{
    return findIn(m_plainPics, index);
}

MaterialTaked* MaterialTakedManager::analysedPicture(int32_t index) const
{
    MaterialTaked* found = nullptr;
    visitAnalysedPicture(index, [&found](MaterialTaked* picture) { found = picture; });
    return found;
}

MaterialTaked* MaterialTakedManager::openedPicture(int32_t index) const
{
    if (getMaterialTakedType(index) == PlainTaked)
        return getPicMaterialTaked(index);
    return analysedPicture(index);
}

int32_t MaterialTakedManager::getMaterialTakedCount() const
{
    return static_cast<int32_t>(m_allNames.size());
}

bool MaterialTakedManager::isMaterialTakedExist(int32_t index) const
{
    return m_allNames.count(index) != 0;
}

bool MaterialTakedManager::isMaterialNameExist(const QByteArray& name) const
{
    for (const auto& entry : m_allNames) {
        if (entry.second == name)
            return true;
    }
    return false;
}

bool MaterialTakedManager::isAnyMaterialTakedModified() const
{
    for (const auto& entry : m_offlinePics) {
        if (entry.second->isModified())
            return true;
    }
    return false;
}

void MaterialTakedManager::setAddedCallback(MaterialsAddedCallback callback)
{
    m_addedCallback = std::move(callback);
}

void MaterialTakedManager::setClearedCallback(MaterialsClearedCallback callback)
{
    m_clearedCallback = std::move(callback);
}

// Saving ---------------------------------------------------------------------

bool MaterialTakedManager::saveMaterialTaked(int32_t index, const QByteArray& path)
{
    if (path.isEmpty())
        return saveInPlace(index) == SaveOutcome::Saved;
    OfflinePicMaterialTaked* picture = getOfflinePicMaterialTaked(index);
    return picture && writePicture(index, *picture, path);
}

MaterialTakedManager::SaveOutcome MaterialTakedManager::saveInPlace(int32_t index, bool recreateDeleted)
{
    OfflinePicMaterialTaked* picture = getOfflinePicMaterialTaked(index);
    if (!picture)
        return SaveOutcome::Failed;
    // The picture in memory holds what was read then: written over another
    // program's file it would put back a picture that is no longer there.
    const auto opened = m_files.find(index);
    const auto now = OstrelPlatform::FileIdentity::of(QString::fromUtf8(picture->getSourceInfo().path));
    if (opened != m_files.end() && now != opened->second) {
        if (now.exists())
            return SaveOutcome::FileChanged;
        if (!recreateDeleted)
            return SaveOutcome::FileDeleted;
    }
    return writePicture(index, *picture, QByteArray()) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool MaterialTakedManager::writePicture(int32_t index, OfflinePicMaterialTaked& picture, const QByteArray& path)
{
    const OfflinePicMaterialTaked::StoredChoices written = savedChoices(picture);
    OfflinePicData model;
    modelFromPicture(model, picture);
    const MaterialSourceInfo source = picture.getSourceInfo();
    const bool saveAs = !path.isEmpty();
    const QByteArray target = saveAs ? path : source.path;
    if (!saveAs && source.origin == OriginLibrary) {
        if (!saveLibraryPictureInPlace(picture, model, target))
            return false;
    } else {
        PicFileAdapter adapter;
        if (!adapter.writeOfflinePicFile(model, target))
            return false;
    }
    m_files[index] = OstrelPlatform::FileIdentity::of(QString::fromUtf8(target));
    picture.setModified(false);
    picture.setStoredChoices(written);

    if (saveAs) {
        MaterialSourceInfo saved = source;
        saved.materialId = 0;
        saved.name = target.mid(nameStart(target));
        if (saved.name.isEmpty())
            saved.name = " ";
        saved.path = target;
        saved.modifyTime = QDateTime::currentSecsSinceEpoch();
        saved.origin = OriginPath;
        picture.setSourceInfo(saved);
        // The name list answers isMaterialNameExist; it follows the file.
        m_allNames[index] = saved.name;
    }
    return true;
}

// The file and the library's rows change together. The new file is written
// under a temporary name and its writeback started; the rule rows, the record
// refresh and a journal entry for the rename are committed in one transaction
// while the disk writes the file; the file is synced and only then renamed
// into place. A crash before the commit leaves the old file and rows (the
// next start drops the temporary file), one after it the new rows, whose
// rename the next start finishes.
//
// The syncs that remain, each for a power loss (a killed process loses
// nothing the system already holds): the commit's own, so the rows are there
// before the file they describe; the temporary file's, so the rename cannot
// put an empty file in place; the folder's after the rename, so the rename
// itself stays. The journal entry of the finished rename is dropped by the
// next transaction rather than by a synced one of its own.
bool MaterialTakedManager::saveLibraryPictureInPlace(
    const OfflinePicMaterialTaked& picture, const OfflinePicData& model, const QByteArray& target) const
{
    QByteArray bytes;
    if (!PicFileAdapter().encodeOfflinePicFile(model, bytes))
        return false;
    const QString finalPath = QString::fromUtf8(target);
    const QString temp = temporaryPathFor(finalPath);
    StagedFile file;
    if (!PicFileAdapter::writeFileBytes(file, bytes, temp))
        return false;

    FileMgmtDatabase* database = libraryDatabase();
    if (database && !database->beginChange())
        return false;
    MaterialManager::refreshSavedMaterial(picture.getSourceInfo().name, model);
    crashPoint();
    // Temporary files of an earlier save whose rename failed: the new entry
    // replaces theirs.
    QVector<QByteArray> superseded;
    if (database) {
        const bool recorded = saveRulesToLibrary(picture) && database->takePendingRenamesTo(target, superseded)
            && database->addPendingRenames({ PendingRename { temp.toUtf8(), target, QByteArray() } });
        crashPoint();
        if (!recorded) {
            database->rollbackChange();
            return false;
        }
        if (!database->commitChange())
            return false;
    }
    for (const QByteArray& path : qAsConst(superseded))
        QFile::remove(QString::fromUtf8(path));
    crashPoint();
    // Should the sync or the rename fail now, the journal entry stays and the
    // next start finishes it: the rows already describe the new file.
    if (!file.sync() || !renameDurably(temp, finalPath))
        return false;
    if (database)
        database->finishPendingRenames({ temp.toUtf8() });
    return true;
}

bool MaterialTakedManager::saveRulesToLibrary(const OfflinePicMaterialTaked& picture) const
{
    FileMgmtDatabase* database = libraryDatabase();
    if (!database)
        return true;
    QVector<MaterialExtendRecord> records;
    const QMap<int32_t, Rule*> rules = picture.getRules();
    for (const Rule* rule : rules) {
        const RuleParam param = rule->getRuleParam();
        MaterialExtendRecord record;
        record.ruleName = param.name;
        record.ruleColor = static_cast<int32_t>(param.color);
        record.alarmType = param.alarmType;
        record.alarmUpperThreshold = thresholdToHundredths(param.alarmThreshold);
        record.alarmLowerThreshold = 0;
        records.append(record);
    }
    // One transaction (or a part of the caller's): a failed insert must not
    // leave the picture without the colours and alarms saved before.
    return database->replaceMaterialExtendData(picture.getSourceInfo().materialId, records);
}

} // namespace Zentho
