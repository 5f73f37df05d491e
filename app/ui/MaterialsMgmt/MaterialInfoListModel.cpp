/*
 * Presents a Collection's members as a flat, checkable list, keeping one cached Row per member for
 * grouping and filtering, while names, thumbnails and states are read live through MaterialManager
 * in data(). setCollection() fills the rows and then connects the signals. From there the
 * collection's "about to" and "end" signals must arrive in pairs, since they open and close Qt's
 * row changes around each edit of m_rows. The manager's change signal refreshes single rows. The
 * year, month and day counts and m_checkedCount are derived from m_rows and have to move with it
 * in every path.
 */
#include "MaterialInfoListModel.h"

#include "Collection.h"
#include "Material.h"
#include "MaterialManager.h"
#include "OrderedIds.h"

#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <unordered_map>

namespace Zentho
{
namespace
{

// The keys are plain numbers whose order is date order: 15 March 2024 gives year 2024, month
// 202403 and day 20240315.
struct DayKeys {
    int year = 0;
    int month = 0;
    int day = 0;
};

DayKeys keysOf(const QDate& date)
{
    return { date.year(), date.year() * 100 + date.month(), date.year() * 10000 + date.month() * 100 + date.day() };
}

// Turning seconds into a local date costs a time-zone look-up. Members come
// in runs of one day, so a reload keeps the span of the last day it met.
class LocalDays
{
public:
    // The kept span is half-open and starts out as 0 to 0, so it is empty and the first call
    // always converts. A later time inside the span returns the kept keys without any conversion.
    DayKeys of(qint64 shootTime)
    {
        // The same cut to the low 32 bits as in shootDateTime(), so the span test and the
        // conversion speak of the same moment.
        const qint64 seconds = static_cast<quint32>(shootTime);
        if (seconds >= m_begin && seconds < m_end)
            return m_keys;
        const QDate date = MaterialInfoListModel::shootDateTime(shootTime).date();
        m_keys = keysOf(date);
        // Both ends are taken from local midnights instead of adding 86400 seconds, because a day
        // on which the clocks change is shorter or longer than that.
        m_begin = QDateTime(date, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        m_end = QDateTime(date.addDays(1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        // A day whose midnight the zone skips is not kept.
        if (seconds < m_begin || seconds >= m_end)
            m_end = m_begin;
        return m_keys;
    }

private:
    qint64 m_begin = 0;
    qint64 m_end = 0;
    DayKeys m_keys;
};

// A key not yet in the map starts at 0 and becomes 1, which is how a new date group comes into
// being.
void addCount(std::map<int, int>& counts, int key)
{
    ++counts[key];
}

// A key that was never counted is ignored. A key that falls to 0 is erased, so a date without
// members drops out of the key lists.
void takeCount(std::map<int, int>& counts, int key)
{
    const auto found = counts.find(key);
    if (found == counts.end())
        return;
    if (--found->second <= 0)
        counts.erase(found);
}

// The map iterates in ascending key order, so the dates come out oldest first.
QVector<int> keysOf(const std::map<int, int>& counts)
{
    QVector<int> keys;
    keys.reserve(static_cast<int>(counts.size()));
    for (const auto& [key, count] : counts) {
        if (count > 0)
            keys.append(key);
    }
    return keys;
}

QString nameOf(const Material* material)
{
    return QString::fromUtf8(material->getName());
}

} // namespace

QDateTime MaterialInfoListModel::shootDateTime(qint64 shootTime)
{
    // The detour through quint32 drops the high half and the sign: a stored -1 is read as
    // 4294967295 seconds, not as a moment before 1970.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(static_cast<quint32>(shootTime)), Qt::LocalTime);
}

int MaterialInfoListModel::toYearKey(const QDateTime& time)
{
    return keysOf(time.date()).year;
}

int MaterialInfoListModel::toMonthKey(const QDateTime& time)
{
    return keysOf(time.date()).month;
}

int MaterialInfoListModel::toDayKey(const QDateTime& time)
{
    return keysOf(time.date()).day;
}

int MaterialInfoListModel::groupKeyOf(const QDateTime& time, int mode)
{
    switch (mode) {
    case ByYear:
        return toYearKey(time);
    case ByMonth:
        return toMonthKey(time);
    case ByDay:
        return toDayKey(time);
    default:
        return 0;
    }
}

// A trailer picture keeps a double extension when the part before the last one is exactly "thm",
// in lower case: "a.thm.jpg" keeps "thm.jpg". The other two known types keep only "jpg" of the
// same name, and an unknown type keeps nothing.
QString MaterialInfoListModel::keptExtension(const QString& name, int pictureType)
{
    // A name without a "." has no extension to keep, whatever its type.
    if (!name.contains(QLatin1Char('.')))
        return QString();
    switch (pictureType) {
    case TrailerMaterial:
        if (name.section(QLatin1Char('.'), -2, -2) == QLatin1String("thm"))
            return name.section(QLatin1Char('.'), -2, -1);
        return name.section(QLatin1Char('.'), -1, -1);
    case RadiometricMaterial:
    case PlainMaterial:
        return name.section(QLatin1Char('.'), -1, -1);
    default:
        return QString();
    }
}

QString MaterialInfoListModel::baseName(const QString& name, int pictureType)
{
    const QString extension = keptExtension(name, pictureType);
    if (extension.isEmpty())
        return name;
    // The extra 1 is the dot, which the extension does not include: "a.thm.jpg" has 9 characters
    // and its extension 7, which leaves the 1 character "a".
    return name.left(name.size() - extension.size() - 1);
}

MaterialInfoListModel::MaterialInfoListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

MaterialInfoListModel::~MaterialInfoListModel() = default;

bool MaterialInfoListModel::setCollection(Collection* collection)
{
    if (m_collection) {
        // Binding the collection that is already bound keeps the rows and their checks, and false
        // tells the caller that nothing was reloaded.
        if (m_collection == collection)
            return false;
        disconnect(m_collection, nullptr, this, nullptr);
    }
    if (!collection)
        return false;
    m_collection = collection;
    // The rows are read before the signals are connected, so the slots below start from a list
    // that matches the collection.
    reloadCollection();
    connect(collection, &Collection::signalMaterialAboutToBeInserted, this,
        &MaterialInfoListModel::onMaterialAboutToBeAdded);
    connect(collection, &Collection::signalEndMaterialInserted, this, &MaterialInfoListModel::onEndMaterialAdded);
    connect(collection, &Collection::signalMaterialAboutToBeRemoved, this,
        &MaterialInfoListModel::onMaterialAboutToBeRemoved);
    connect(collection, &Collection::signalEndMaterialRemoved, this, &MaterialInfoListModel::onEndMaterialRemoved);
    connect(collection, &Collection::signalMaterialOrderChanged, this, &MaterialInfoListModel::onMaterialOrderChanged);
    listenToManager();
    return true;
}

int MaterialInfoListModel::getCollectionType() const
{
    return m_collection ? m_collection->getType() : 0;
}

std::vector<int> MaterialInfoListModel::getCheckedMaterials() const
{
    std::vector<int> checked;
    checked.reserve(static_cast<size_t>(m_checkedCount));
    for (const Row& row : m_rows) {
        if (row.checkState != 0)
            checked.push_back(row.id);
    }
    // The rows stand in the collection's order, which need not be the order of the ids.
    std::sort(checked.begin(), checked.end());
    return checked;
}

QVector<int> MaterialInfoListModel::getYearKeys() const
{
    return keysOf(m_yearCounts);
}

QVector<int> MaterialInfoListModel::getMonthKeys() const
{
    return keysOf(m_monthCounts);
}

QVector<int> MaterialInfoListModel::getDayKeys() const
{
    return keysOf(m_dayCounts);
}

// An unknown row or mode gives 0, the same key that a row holds while its picture is not known.
int MaterialInfoListModel::groupKeyAt(int row, int mode) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    const Row& cached = m_rows[static_cast<size_t>(row)];
    switch (mode) {
    case ByYear:
        return cached.yearKey;
    case ByMonth:
        return cached.monthKey;
    case ByDay:
        return cached.dayKey;
    default:
        return 0;
    }
}

int MaterialInfoListModel::colorTagAt(int row) const
{
    return row < 0 || row >= static_cast<int>(m_rows.size()) ? 0 : m_rows[static_cast<size_t>(row)].colorTag;
}

int MaterialInfoListModel::annotationAt(int row) const
{
    return row < 0 || row >= static_cast<int>(m_rows.size()) ? 0 : m_rows[static_cast<size_t>(row)].annotation;
}

// Cut to unsigned 32 bits like shootDateTime(), so sorting by this number agrees with the times
// shown.
quint32 MaterialInfoListModel::shootSecondsAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    return static_cast<quint32>(m_rows[static_cast<size_t>(row)].shootTime);
}

int MaterialInfoListModel::materialIdAt(int row) const
{
    return row < 0 || row >= static_cast<int>(m_rows.size()) ? 0 : m_rows[static_cast<size_t>(row)].id;
}

int MaterialInfoListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children below its rows.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_rows.size());
}

// Only the check state comes from the cached row; the other picture values are asked of the
// Material on each call. When the manager or the picture is gone, every role answers with an empty
// QVariant, even the id and the check state.
QVariant MaterialInfoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return QVariant();
    const Row& cached = m_rows[static_cast<size_t>(index.row())];
    const int32_t id = cached.id;
    MaterialManager* manager = MaterialManager::find();
    Material* material = manager ? manager->getMaterial(id) : nullptr;
    if (!material)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return nameOf(material);
    case Qt::DecorationRole:
        return material->getThumbnail();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::CheckStateRole:
        return cached.checkState == Qt::Checked ? int(Qt::Checked) : int(Qt::Unchecked);
    case Qt::SizeHintRole:
        return QSize(80, 100);
    case ShootTimeRole:
        return shootDateTime(material->getShootTime());
    case ColorTagRole:
        return int(material->getColorTag());
    case MaterialIdRole:
        return id;
    case AnnotationRole:
        return int(material->getAnnotationFlag());
    case InTrashRole:
        return material->getMaterialFlag() == MaterialInTrash;
    case MaterialTypeRole:
        return int(material->getType());
    case FileStateRole:
        return material->checkFileState();
    case ReferenceRole:
        return material->isReference();
    case AwaitsLibraryCopyRole:
        return material->awaitsLibraryCopy();
    case ThumbnailSettledRole:
        return material->thumbnailSettled();
    default:
        return QVariant();
    }
}

// Besides edits this takes commands: a caller holding only an index writes to a command role to
// open, delete or check a single picture. The command roles for opening and deleting change
// nothing here and only emit a signal. A role not listed is accepted with true and has no effect.
bool MaterialInfoListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return false;
    // A local, non-const copy, because signalDeleteClicked passes the id by reference; a receiver
    // that writes to it leaves the row untouched.
    int id = m_rows[static_cast<size_t>(index.row())].id;
    switch (role) {
    case Qt::EditRole:
        return rename(index, value);
    case Qt::CheckStateRole:
        // Exactly Qt::Checked checks the row; any other value, Qt::PartiallyChecked included,
        // unchecks it.
        setCheckState(index.row(), value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
        return true;
    case OpenCommandRole:
        emit signalDBClicked(id);
        return true;
    case DeleteCommandRole:
        emit signalDeleteClicked(id);
        return true;
    case CheckOnlyCommandRole:
        // Rows that are already unchecked are skipped, since each setCheckState() call sends its
        // own set of signals. The chosen row is set even if it was checked before.
        for (int row = 0; row < rowCount(); ++row) {
            if (row == index.row())
                setCheckState(row, Qt::Checked);
            else if (isChecked(row))
                setCheckState(row, Qt::Unchecked);
        }
        return true;
    default:
        return true;
    }
}

bool MaterialInfoListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The base class removes nothing and returns false. Rows leave only through the collection's
    // removal signals, which keeps the list in step with its collection.
    return QAbstractListModel::removeRows(row, count, parent);
}

Qt::ItemFlags MaterialInfoListModel::flags(const QModelIndex& index) const
{
    // The root of a list is no item.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable
        | Qt::ItemIsEnabled;
}

// The row is not range-checked here, so callers pass one that exists.
bool MaterialInfoListModel::isChecked(int row) const
{
    return m_rows[static_cast<size_t>(row)].checkState == Qt::Checked;
}

void MaterialInfoListModel::setCheckState(int row, int state)
{
    int& stored = m_rows[static_cast<size_t>(row)].checkState;
    // The count moves by the difference between the new and the old state: going from 0 to 2 adds
    // 1, from 2 to 2 adds 0, and from 2 to 0 takes 1 away. This keeps it right when a state is set
    // twice.
    m_checkedCount += (state != 0 ? 1 : 0) - (stored != 0 ? 1 : 0);
    stored = state;
    emit signalCheckChanged();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
    announceCheckState();
}

void MaterialInfoListModel::uncheckAll()
{
    // A count above 0 also means that there is at least one row, so the last index in the
    // dataChanged range below is valid.
    if (m_checkedCount == 0)
        return;
    for (Row& row : m_rows)
        row.checkState = 0;
    m_checkedCount = 0;
    emit signalCheckChanged();
    emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), { Qt::CheckStateRole });
    announceCheckState();
}

// Reports the state of the whole list, not of the row that changed: unchecking one of two checked
// rows still emits signalChecked.
void MaterialInfoListModel::announceCheckState()
{
    if (m_checkedCount > 0)
        emit signalChecked();
    else
        emit signalUnChecked();
}

// False means that the typed text was no new name. A rename the manager refuses still returns true
// and is reported through signalRenameFailed instead.
bool MaterialInfoListModel::rename(const QModelIndex& index, const QVariant& value)
{
    const QString oldName = data(index, Qt::DisplayRole).toString();
    const QString typed = value.toString();
    QString newName = typed.trimmed();
    if (newName == oldName)
        return false;
    // Refuses an empty text as well as one made only of spaces: with nothing typed, both sides are
    // 0.
    if (typed.count(QLatin1Char(' ')) == typed.size())
        return false;
    // An editor may show the name without its extension, so typing "a" for "a.jpg" counts as
    // unchanged.
    if (newName == oldName.section(QLatin1Char('.'), 0, 0))
        return false;
    // The type decides which ending is put back, so typing "b" for a trailer picture "a.thm.jpg"
    // asks for "b.thm.jpg".
    const QString extension = keptExtension(oldName, data(index, MaterialTypeRole).toInt());
    if (!extension.isEmpty())
        newName += QLatin1Char('.') + extension;
    MaterialManager* manager = MaterialManager::find();
    if (!manager)
        return true;
    if (!manager->renameMaterial(oldName.toUtf8(), newName.toUtf8())) {
        // The signal takes non-const references, so it needs named strings to bind to.
        std::string oldText = oldName.toStdString();
        std::string newText = newName.toStdString();
        emit signalRenameFailed(oldText, newText);
    }
    // Sent after a refused rename too: data() reads the name from the picture, so views drop the
    // typed text and show the name that holds.
    emit dataChanged(index, index, { Qt::DisplayRole });
    return true;
}

// Without a picture the row carries its id alone and stays not known. The check state starts at 0
// in either case.
MaterialInfoListModel::Row MaterialInfoListModel::readRow(int32_t id, const Material* material)
{
    Row row;
    row.id = id;
    if (!material)
        return row;
    row.known = true;
    row.shootTime = material->getShootTime();
    const DayKeys keys = keysOf(shootDateTime(row.shootTime).date());
    row.yearKey = keys.year;
    row.monthKey = keys.month;
    row.dayKey = keys.day;
    row.colorTag = material->getColorTag();
    row.annotation = material->getAnnotationFlag();
    return row;
}

// Builds every row anew, so all checks are lost; a caller that wants to keep them has to save them
// first and put them back, as onMaterialOrderChanged() does.
void MaterialInfoListModel::reloadCollection()
{
    m_checkedCount = 0;
    beginResetModel();
    const std::vector<int32_t>& ids = m_collection->getMaterials();
    m_rows.clear();
    m_rows.reserve(ids.size());
    MaterialManager* manager = MaterialManager::find();
    // Lives for this one reload, so a later change of the time zone cannot meet an old span.
    LocalDays days;
    for (int32_t id : ids) {
        Row row;
        row.id = id;
        const Material* material = manager ? manager->getMaterial(id) : nullptr;
        if (material) {
            row.known = true;
            row.shootTime = material->getShootTime();
            const DayKeys keys = days.of(row.shootTime);
            row.yearKey = keys.year;
            row.monthKey = keys.month;
            row.dayKey = keys.day;
            row.colorTag = material->getColorTag();
            row.annotation = material->getAnnotationFlag();
        }
        // A member without a picture still gets a row, because row i has to stay the collection's
        // i-th id.
        m_rows.push_back(row);
    }
    emit signalUnChecked();
    // The counts are ready before endResetModel(), when views and proxies start asking for the new
    // state.
    recountDateGroups();
    endResetModel();
}

void MaterialInfoListModel::recountDateGroups()
{
    m_yearCounts.clear();
    m_monthCounts.clear();
    m_dayCounts.clear();
    for (const Row& row : m_rows) {
        // A row that is not known holds the keys 0, and counting it would create a date group 0.
        if (row.known)
            addDateCounts(row);
    }
}

void MaterialInfoListModel::addDateCounts(const Row& row)
{
    addCount(m_yearCounts, row.yearKey);
    addCount(m_monthCounts, row.monthKey);
    addCount(m_dayCounts, row.dayKey);
}

// Works from the keys stored in the row, so it has to run before they are overwritten; otherwise
// the wrong dates would lose a member.
void MaterialInfoListModel::takeDateCounts(const Row& row)
{
    takeCount(m_yearCounts, row.yearKey);
    takeCount(m_monthCounts, row.monthKey);
    takeCount(m_dayCounts, row.dayKey);
}

void MaterialInfoListModel::listenToManager()
{
    if (MaterialManager* manager = MaterialManager::find())
        connect(manager, &MaterialManager::signalMaterialChanged, this, &MaterialInfoListModel::onMaterialChanged,
            Qt::UniqueConnection);
}

// Opens the insertion that onEndMaterialAdded() closes; Qt requires the two calls to come as a
// pair.
void MaterialInfoListModel::onMaterialAboutToBeAdded(int startPos, int lastPos)
{
    beginInsertRows(QModelIndex(), startPos, lastPos);
}

void MaterialInfoListModel::onEndMaterialAdded(int startPos, int lastPos)
{
    // By now the collection holds the new members, so their ids are read from the very positions
    // the signal names.
    const std::vector<int32_t>& ids = m_collection->getMaterials();
    MaterialManager* manager = MaterialManager::find();
    std::vector<Row> added;
    for (int pos = startPos; pos <= lastPos && pos < static_cast<int>(ids.size()); ++pos) {
        const int32_t id = ids[static_cast<size_t>(pos)];
        Material* material = manager ? manager->getMaterial(id) : nullptr;
        const Row row = readRow(id, material);
        if (material)
            addDateCounts(row);
        added.push_back(row);
    }
    // Held within the list: a negative start inserts at the front, and one past the end appends.
    const size_t at = std::min(static_cast<size_t>(std::max(startPos, 0)), m_rows.size());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    endInsertRows();
    emit signalMaterialAdded(startPos, lastPos);
}

// Opens a removal only for an id that the collection still lists. The row is remembered in
// m_removedRow, and onEndMaterialRemoved() relies on it, as its signal carries no id.
void MaterialInfoListModel::onMaterialAboutToBeRemoved(int startID)
{
    int pos = -1;
    if (!OrderedIds::findMaterialPos(m_collection->getMaterials(), startID, 0, &pos) || pos < 0
        || pos >= static_cast<int>(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), pos, pos);
    m_removedRow = pos;
    Row& leaving = m_rows[static_cast<size_t>(pos)];
    if (leaving.checkState != 0)
        --m_checkedCount;
    // The row stays in m_rows until the removal ends. Clearing its check now keeps
    // getCheckedMaterials() from returning it to a receiver of the signal below.
    leaving.checkState = 0;
    MaterialManager* manager = MaterialManager::find();
    if (manager && manager->getMaterial(startID)) {
        takeDateCounts(m_rows[static_cast<size_t>(pos)]);
        emit signalMaterialAboutToRemove(startID);
    }
}

void MaterialInfoListModel::onEndMaterialRemoved()
{
    // The end of a removal that was never begun (its id was not listed).
    if (m_removedRow < 0)
        return;
    // The row is erased before endRemoveRows(), because views ask for the new row count during
    // that call.
    m_rows.erase(m_rows.begin() + m_removedRow);
    m_removedRow = -1;
    endRemoveRows();
    // The other cards keep their checks: the count and the controls that
    // follow it are told what is left, not that nothing is checked.
    announceCheckState();
}

void MaterialInfoListModel::onMaterialOrderChanged()
{
    // Maps each id to its new row, which serves the membership test, the persistent indexes and
    // the reordering below.
    const std::vector<int32_t>& ids = m_collection->getMaterials();
    std::unordered_map<int32_t, int> newRows;
    newRows.reserve(ids.size());
    for (size_t row = 0; row < ids.size(); ++row)
        newRows.emplace(ids[row], static_cast<int>(row));

    // A collection that was emptied in place reports only its new order:
    // the members are read again from scratch.
    bool sameMembers = ids.size() == m_rows.size();
    for (size_t row = 0; sameMembers && row < m_rows.size(); ++row)
        sameMembers = newRows.count(m_rows[row].id) > 0;
    if (!sameMembers) {
        // reloadCollection() sets every check to 0 and emits signalUnChecked. The states are saved
        // by id beforehand and restored after it, the count is built up again, and the final
        // announcement corrects what was signalled in between. Members that are new start
        // unchecked.
        std::unordered_map<int32_t, int> kept;
        for (const Row& row : m_rows)
            kept.emplace(row.id, row.checkState);
        reloadCollection();
        for (Row& row : m_rows) {
            const auto found = kept.find(row.id);
            row.checkState = found != kept.end() ? found->second : 0;
            m_checkedCount += row.checkState != 0 ? 1 : 0;
        }
        announceCheckState();
        return;
    }

    // Has to come before the persistent indexes are listed, since proxies may create some of their
    // own in answer to this signal.
    emit layoutAboutToBeChanged();
    // Open editors and the proxies hold persistent indexes: each follows its
    // picture to the picture's new row.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        // Uses the old m_rows to learn which picture an index meant, so it must run before the
        // rows are reordered. If the ids 7, 8, 9 become 9, 7, 8, an index on row 0 meant id 7 and
        // moves to row 1.
        const auto found = old.row() < static_cast<int>(m_rows.size())
            ? newRows.find(m_rows[static_cast<size_t>(old.row())].id)
            : newRows.end();
        after.append(found != newRows.end() ? index(found->second, old.column()) : QModelIndex());
    }
    std::vector<Row> reordered(m_rows.size());
    for (const Row& row : m_rows)
        reordered[static_cast<size_t>(newRows[row.id])] = row;
    m_rows = std::move(reordered);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// A position found in the collection counts only if the cached row there holds the same id, since
// the collection and m_rows can differ for a moment. The walk over all rows costs time in
// proportion to their number, so it is left to the caller to ask for it.
int MaterialInfoListModel::rowOfId(int32_t id, bool orWalk) const
{
    if (!m_collection)
        return -1;
    int pos = -1;
    if (OrderedIds::findMaterialPos(m_collection->getMaterials(), id, 0, &pos) && pos >= 0
        && pos < static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(pos)].id == id)
        return pos;
    if (!orWalk)
        return -1;
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const Row& cached) { return cached.id == id; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

void MaterialInfoListModel::reportRowChanged(int row, const QVector<int>& roles)
{
    // Takes the -1 of rowOfId() as it is, so a picture that is not a member passes without a
    // signal.
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, roles);
}

// The manager reports changes of pictures from any collection, so an id without a row here is
// normal and is ignored further down.
void MaterialInfoListModel::onMaterialChanged(int id, int change, qint64 newValue, qint64 oldValue)
{
    switch (change) {
    case MaterialManager::ThumbnailScaled:
        // Thumbnails arrive for every row scrolled past: only the ordered
        // search, never a walk over all rows for a picture of another collection.
        reportRowChanged(rowOfId(id, false), { Qt::DecorationRole });
        break;
    case MaterialManager::ColorTagChanged:
        onRowValueChanged(id, &Row::colorTag, static_cast<int>(newValue), ColorTagRole);
        break;
    case MaterialManager::AnnotationChanged:
        onRowValueChanged(id, &Row::annotation, static_cast<int>(newValue), AnnotationRole);
        break;
    case MaterialManager::ShootTimeChanged:
        onShootTimeChanged(id, newValue, oldValue);
        break;
    case MaterialManager::InfoRefreshed:
        onInfoRefreshed(id);
        break;
    default:
        break;
    }
}

// The pointer to member lets the color tag and the annotation share this path. The cached value is
// written before the signal, because the proxies filter by the cache and not by the picture.
void MaterialInfoListModel::onRowValueChanged(int32_t id, int Row::*field, int value, int role)
{
    const int row = rowOfId(id, true);
    if (row < 0)
        return;
    m_rows[static_cast<size_t>(row)].*field = value;
    reportRowChanged(row, { role });
}

void MaterialInfoListModel::onShootTimeChanged(int32_t id, qint64 newTime, qint64 oldTime)
{
    const int row = rowOfId(id, true);
    if (row < 0)
        return;
    Row& cached = m_rows[static_cast<size_t>(row)];
    // The old keys are taken out before the new ones are stored and counted. Moving a picture from
    // 15 March to 1 April 2024 lowers 20240315 and 202403, raises 20240401 and 202404, and leaves
    // 2024 as it was.
    takeDateCounts(cached);
    cached.shootTime = newTime;
    const DayKeys keys = keysOf(shootDateTime(newTime).date());
    cached.yearKey = keys.year;
    cached.monthKey = keys.month;
    cached.dayKey = keys.day;
    addDateCounts(cached);
    // The row keeps its place here; a new order arrives separately through
    // onMaterialOrderChanged().
    emit signalMaterialTimeChanged(id, oldTime, newTime);
    reportRowChanged(row, { ShootTimeRole });
}

// Re-reads only the color tag and the annotation; the shoot time and its date counts change
// through onShootTimeChanged().
void MaterialInfoListModel::onInfoRefreshed(int32_t id)
{
    const int row = rowOfId(id, true);
    MaterialManager* manager = MaterialManager::find();
    const Material* material = manager ? manager->getMaterial(id) : nullptr;
    if (row < 0 || !material)
        return;
    m_rows[static_cast<size_t>(row)].colorTag = material->getColorTag();
    m_rows[static_cast<size_t>(row)].annotation = material->getAnnotationFlag();
    // An empty role list tells Qt that any role may have changed, so the name, the thumbnail and
    // the file state are read again as well.
    reportRowChanged(row, {});
}

} // namespace Zentho
