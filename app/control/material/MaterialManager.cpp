// The manager's own tables: construction, look-ups, the unique names, the
// ordered id lists, and the rules for paths and copy targets in the library folder.
#include "MaterialManager.h"

#include "DurableFile.h"
#include "FileMgmtDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace Zentho
{

MaterialManager::MaterialManager(QObject* parent)
    : QObject(parent)
{
    setParent(QCoreApplication::instance());
    setObjectName(QStringLiteral("MaterialManager"));
    registerMaterialMetaTypes();
}

// The pictures are children of the manager and go with it.
MaterialManager::~MaterialManager() = default;

MaterialManager* MaterialManager::find()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<MaterialManager*>(QStringLiteral("MaterialManager"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

FileMgmtDatabase* MaterialManager::database()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Ordered id lists -------------------------------------------------------------

bool MaterialManager::precedes(int32_t a, int32_t b)
{
    MaterialManager* manager = find();
    Material* first = manager ? manager->getMaterial(a) : nullptr;
    if (!first)
        return false;
    Material* second = manager->getMaterial(b);
    if (!second)
        return true;
    const int64_t timeA = first->getShootTime();
    const int64_t timeB = second->getShootTime();
    return timeA > timeB || (timeA == timeB && a > b);
}

bool MaterialManager::findMaterialPos(const QVector<int32_t>& list, int32_t id, int from, int* pos)
{
    return findMaterialPos(list.constData(), list.size(), id, from, pos);
}

bool MaterialManager::findMaterialPos(const int32_t* ids, int count, int32_t id, int from, int* pos)
{
    MaterialManager* manager = find();
    Material* wanted = manager ? manager->getMaterial(id) : nullptr;
    if (!wanted) {
        if (pos)
            *pos = -1;
        return false;
    }
    const int64_t time = wanted->getShootTime();
    int lo = from;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t item = ids[mid];
        if (item == id) {
            if (pos)
                *pos = mid;
            return true;
        }
        Material* material = manager->getMaterial(item);
        if (!material) {
            qWarning("id not found.");
            return false;
        }
        const int64_t itemTime = material->getShootTime();
        if (itemTime > time || (itemTime == time && item > id))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (pos)
        *pos = lo;
    return false;
}

bool MaterialManager::insertIdOrdered(QVector<int32_t>& list, int32_t id, int from, int* pos)
{
    int position = -1;
    if (findMaterialPos(list, id, from, &position)) {
        if (pos)
            *pos = position;
        return false;
    }
    // Without a place (no such picture, or a list holding unknown ids) nothing is inserted.
    if (position < 0 || position > list.size())
        return false;
    list.insert(position, id);
    if (pos)
        *pos = position;
    return true;
}

bool MaterialManager::removeIdOrdered(QVector<int32_t>& list, int32_t id)
{
    int position = -1;
    if (!findMaterialPos(list, id, 0, &position))
        return false;
    list.remove(position);
    return true;
}

int MaterialManager::sortIds(QVector<int32_t>& list)
{
    // Each id's picture is looked up once, not at every comparison: an
    // ordered list of 50,000 ids, the usual case, costs 50,000 look-ups.
    struct Key {
        int32_t id = 0;
        bool known = false;
        int64_t time = 0;
    };
    // As precedes: an unknown id goes after every known one.
    const auto keyPrecedes = [](const Key& a, const Key& b) {
        if (!a.known)
            return false;
        if (!b.known)
            return true;
        return a.time > b.time || (a.time == b.time && a.id > b.id);
    };
    MaterialManager* manager = find();
    std::vector<Key> keys;
    keys.reserve(size_t(list.size()));
    for (int32_t id : qAsConst(list)) {
        const Material* material = manager ? manager->getMaterial(id) : nullptr;
        keys.push_back({ id, material != nullptr, material ? material->getShootTime() : 0 });
    }
    int moves = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key item = keys[i];
        size_t j = i;
        while (j > 0 && !keyPrecedes(keys[j - 1], item)) {
            keys[j] = keys[j - 1];
            --j;
            ++moves;
        }
        keys[j] = item;
    }
    if (moves > 0) {
        for (size_t i = 0; i < keys.size(); ++i)
            list[int(i)] = keys[i].id;
    }
    return moves;
}

void MaterialManager::onMaterialShootTimeChanged(qint64 newTime, qint64 oldTime)
{
    Q_UNUSED(newTime);
    Q_UNUSED(oldTime);
    sortIds(libraryIds);
    sortIds(trashIds);
}

// Look-ups -------------------------------------------------------------------

Material* MaterialManager::getMaterial(int32_t id) const
{
    return materials.value(id);
}

bool MaterialManager::hasMaterial(int32_t id) const
{
    return getMaterial(id) != nullptr;
}

Material* MaterialManager::getMaterialByName(const QByteArray& name) const
{
    const auto found = names.constFind(name);
    return found == names.constEnd() ? nullptr : getMaterial(found.value());
}

bool MaterialManager::isNameExist(const QByteArray& name) const
{
    return names.contains(name);
}

void MaterialManager::addName(const QByteArray& name, int32_t id)
{
    addFirstName(names, name, id);
}

void MaterialManager::addFirstName(QHash<QByteArray, int32_t>& names, const QByteArray& name, int32_t id)
{
    // One look-up, as the start adds every picture's name: an absent name's
    // entry is made, then given the id; a present one keeps its own.
    const int before = names.size();
    int32_t& entry = names[name];
    if (names.size() != before)
        entry = id;
}

void MaterialManager::removeName(const QByteArray& name, int32_t id)
{
    // Another picture registered under the same name keeps its entry.
    const auto found = names.find(name);
    if (found != names.end() && found.value() == id)
        names.erase(found);
}

QByteArray MaterialManager::getSoleNewName(const QByteArray& name) const
{
    if (!names.contains(name))
        return name;
    const int dot = name.indexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot);
    for (int n = 2;; ++n) {
        const QByteArray candidate = base + " (" + QByteArray::number(n) + ")" + extension;
        if (!names.contains(candidate))
            return candidate;
    }
}

Material* MaterialManager::createMaterial(int32_t id, const QByteArray& path, bool isReference)
{
    if (Material* present = getMaterial(id))
        return present;
    auto* material = new Material(id, this);
    material->setFilePath(path);
    material->setReference(isReference);
    material->setManager(this);
    materials.insert(id, material);
    return material;
}

QVector<int32_t> MaterialManager::nonReferenceIds() const
{
    QVector<int32_t> ids;
    materials.forEach([&ids](int32_t id, const Material* material) {
        if (!material->isReference())
            ids.append(id);
    });
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Paths and copy targets -------------------------------------------------------

QByteArray MaterialManager::fileNameOfPath(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QByteArray MaterialManager::timeStampedName(const QByteArray& text)
{
    if (text.isEmpty())
        return text;
    // Only the file name's own dot starts the extension, never one in a folder name.
    const int slash = text.lastIndexOf('/');
    const int dot = text.lastIndexOf('.');
    const int cut = dot > slash ? dot : text.size();
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
    return text.left(cut) + stamp + text.mid(cut);
}

QString MaterialManager::pathInFolder(const QString& folder, const QByteArray& name)
{
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

namespace
{

// The path with its file name's part before the extension cut, at a whole
// letter, so that `added` more bytes still fit the 255 a file name may take.
QString withRoomInName(const QString& path, int added)
{
    constexpr int kNameBytesAtMost = 255;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.toUtf8().size() + added <= kNameBytesAtMost)
        return path;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString base = name.left(name.size() - extension.size());
    while (!base.isEmpty() && base.toUtf8().size() + extension.toUtf8().size() + added > kNameBytesAtMost) {
        base.chop(1);
        if (!base.isEmpty() && base.at(base.size() - 1).isHighSurrogate())
            base.chop(1);
    }
    return info.path() + QLatin1Char('/') + base + extension;
}

} // namespace

QString freeCopyTarget(const QString& source, const QString& wanted, bool* reused, const QSet<QString>* taken)
{
    auto isTaken = [taken](const QString& path) { return QFileInfo::exists(path) || (taken && taken->contains(path)); };
    if (reused)
        *reused = false;
    if (!isTaken(wanted))
        return wanted;
    if (reused && sameFileContent(source, wanted)) {
        *reused = true;
        return wanted;
    }
    // Room for the time stamp and a count after it, even in the longest name.
    const QByteArray stamped = MaterialManager::timeStampedName(withRoomInName(wanted, 24).toUtf8());
    if (!isTaken(QString::fromUtf8(stamped)))
        return QString::fromUtf8(stamped);
    // Two files of one name within one second: number the later ones.
    const int slash = stamped.lastIndexOf('/');
    const int dot = stamped.lastIndexOf('.');
    const int cut = dot > slash ? dot : stamped.size();
    for (int n = 2;; ++n) {
        const QByteArray candidate = stamped.left(cut) + " (" + QByteArray::number(n) + ")" + stamped.mid(cut);
        if (!isTaken(QString::fromUtf8(candidate)))
            return QString::fromUtf8(candidate);
    }
}

bool isInsideFolder(const QString& file, const QString& folder)
{
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFile.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace Zentho
