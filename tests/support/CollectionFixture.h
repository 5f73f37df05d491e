// A library of chosen pictures per test: its own database file with picture
// rows of given shoot times and flags, the application object's database and
// material manager loaded from it, and a collection manager on top. Also a
// list model that follows a collection's signals the way the library's list
// models do, so that QAbstractItemModelTester sees every announced change.
#pragma once

#include "Collection.h"
#include "CollectionManager.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "RawLibraryDatabase.h"
#include "TServer.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace Zentho::Test
{

constexpr int64_t kNoShootTime = 4291722061LL;

struct Picture {
    int32_t id;
    int64_t shootTime;
    int flag = 1;
    // Empty: "p" and the id.
    QByteArray name = QByteArray();
    int type = 4;
    int colorTag = 1;
    int annotation = 2;
    // Empty: the fixture's one small file.
    QString path = QString();
};

struct StoredCollection {
    int32_t id;
    QByteArray name;
    QVector<int32_t> members;
    int type = 5;
};

// Runs the flushes and other tasks queued to the GUI thread.
inline void runQueuedTasks()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Seconds of a UTC date and time, for the pictures' shoot times.
inline int64_t at(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC).toSecsSinceEpoch();
}

inline std::vector<int32_t> ids(std::initializer_list<int32_t> list)
{
    return std::vector<int32_t>(list);
}

// Ids 1..8 shot at id * 1000 s; 1..6 in the library, 7 and 8 in the trash.
inline QVector<Picture> libraryWithTrash()
{
    QVector<Picture> pictures;
    for (int32_t id = 1; id <= 8; ++id)
        pictures.append({ id, id * 1000, id <= 6 ? 1 : 4 });
    return pictures;
}

class CollectionFixture
{
public:
    CollectionFixture(const QVector<Picture>& pictures, const QVector<StoredCollection>& stored = {})
    {
        dropManagers();
        const QString dbPath = dbFilePath(QStringLiteral("CollectionDatabase.db"));
        QFile::remove(dbPath);
        QDir().mkpath(QFileInfo(dbPath).absolutePath());
        // A copied file that is already in place is not "created from the
        // template", so the rows below are taken as they stand.
        ok = QFile::copy(appFolder() + QStringLiteral("CollectionDatabase.db"), dbPath)
            && QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        m_picturePath = dataRoot() + QStringLiteral("picture.jpg");
        QFile picture(m_picturePath);
        ok = ok && picture.open(QIODevice::WriteOnly) && picture.write("x", 1) == 1;
        picture.close();
        // One connection and one transaction: a statement per row would sync the file each time.
        Tabrix::SqlDatabase raw;
        ok = ok && raw.open(dbPath.toStdString(), false, std::string()) && raw.exec("BEGIN")
            && raw.exec("DELETE FROM materials") && raw.exec("DELETE FROM collections")
            && raw.exec("DELETE FROM collection_materials");
        for (const Picture& row : pictures)
            ok = ok && addPicture(raw, row);
        for (const StoredCollection& collection : stored) {
            ok = ok
                && raw.exec("INSERT INTO collections (id, name, type) VALUES (?, ?, ?)",
                    { collection.id, collection.name.toStdString(), collection.type });
            for (int32_t member : collection.members)
                ok = ok && raw.exec("INSERT INTO collection_materials VALUES (?, ?)", { collection.id, member });
        }
        ok = ok && raw.exec("COMMIT");
        raw.close();
        ok = ok && start();
    }

    ~CollectionFixture() { runQueuedTasks(); }

    // Loads the managers from the database file as a new start would;
    // readOnly: the file is opened as a read-only disk would let it be.
    bool start(bool readOnly = false)
    {
        dropManagers();
        database = new FileMgmtDatabase();
        database->setReadOnlyOpeningForTesting(readOnly);
        materials = new MaterialManager();
        collections = new CollectionManager();
        return database->openDatabase(appFolder(), QStringLiteral("CollectionDatabase.db")) && materials->init()
            && collections->init();
    }

    bool addPicture(Tabrix::SqlDatabase& raw, const Picture& row)
    {
        const std::string name = row.name.isEmpty() ? "p" + std::to_string(row.id) : row.name.toStdString();
        const std::string path = (row.path.isEmpty() ? m_picturePath : row.path).toStdString();
        if (row.shootTime == kNoShootTime) {
            return raw.exec("INSERT INTO materials (id, file_name, file_dir, type, material_flag, color, "
                            "annotation_flag) VALUES (?, ?, ?, ?, ?, ?, ?)",
                { row.id, name, path, row.type, row.flag, row.colorTag, row.annotation });
        }
        return raw.exec("INSERT INTO materials (id, file_name, file_dir, type, material_flag, color, annotation_flag, "
                        "shoot_time) VALUES (?, ?, ?, ?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
            { row.id, name, path, row.type, row.flag, row.colorTag, row.annotation, row.shootTime });
    }

    // Runs one statement on a second connection to the library file.
    bool exec(const char* sql, const Tabrix::SqlParams& params = {}) { return Test::rawLibraryExec(sql, params); }

    int64_t number(const char* sql, const Tabrix::SqlParams& params = {})
    {
        return Test::rawLibraryNumber(sql, params);
    }

    int storedFlag(int32_t id)
    {
        return static_cast<int>(number("SELECT material_flag FROM materials WHERE id = ?", { id }));
    }
    int memoryFlag(int32_t id)
    {
        Material* material = materials->getMaterial(id);
        return material ? material->getMaterialInfo().materialFlag : -1;
    }
    std::vector<int32_t> libraryIds() const
    {
        return std::vector<int32_t>(materials->getLibraryIds().begin(), materials->getLibraryIds().end());
    }
    std::vector<int32_t> trashIds() const
    {
        return std::vector<int32_t>(materials->getTrashIds().begin(), materials->getTrashIds().end());
    }
    // Makes every statement of the kind fail from now on.
    bool failOn(const char* table, const char* operation)
    {
        const std::string sql = std::string("CREATE TRIGGER fail_") + table + "_" + operation + " BEFORE " + operation
            + " ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        return exec(sql.c_str());
    }

    FileMgmtDatabase* database = nullptr;
    MaterialManager* materials = nullptr;
    CollectionManager* collections = nullptr;
    bool ok = false;

private:
    static void dropManagers()
    {
        runQueuedTasks();
        QCoreApplication* app = QCoreApplication::instance();
        for (const char* name : { "MaterialTakedManager", "CollectionManager", "MaterialManager", "FileMgmtDatabase" })
            delete app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString m_picturePath;
};

// Brings pictures back from the trash into the All collection.
inline bool restore(CollectionFixture& fixture, const std::vector<int32_t>& ids)
{
    const bool restored = fixture.collections->getTrashCollection()->removeMaterials(ids)
        && fixture.collections->getAllCollection()->addMaterials(ids);
    runQueuedTasks();
    return restored;
}

// Follows a collection's signals as the library's list models do, keeping its
// own copy of the ids it has been told about.
class FollowingModel : public QAbstractListModel
{
public:
    explicit FollowingModel(Collection* collection)
        : m_collection(collection)
        , m_rows(collection->getMaterials())
    {
        connect(collection, &Collection::signalMaterialAboutToBeInserted, this, [this](int first, int last) {
            beginInsertRows(QModelIndex(), first, last);
            m_insertion = { first, last };
        });
        connect(collection, &Collection::signalEndMaterialInserted, this, [this](int first, int last) {
            expect(m_insertion.first == first && m_insertion.second == last, "end of insertion differs from its start");
            const std::vector<int32_t>& listed = m_collection->getMaterials();
            for (int row = first; row <= last; ++row) {
                expect(row < static_cast<int>(listed.size()), "announced row past the end of the list");
                m_rows.insert(m_rows.begin() + row, row < static_cast<int>(listed.size()) ? listed[row] : -1);
            }
            endInsertRows();
            events << QStringLiteral("ins %1 %2").arg(first).arg(last);
        });
        connect(collection, &Collection::signalMaterialAboutToBeRemoved, this, [this](int id) {
            const std::vector<int32_t>& listed = m_collection->getMaterials();
            const auto found = std::find(listed.begin(), listed.end(), id);
            expect(found != listed.end(), "removal announced for an id not listed");
            m_removedRow = static_cast<int>(found - listed.begin());
            beginRemoveRows(QModelIndex(), m_removedRow, m_removedRow);
            events << QStringLiteral("rem %1").arg(id);
        });
        connect(collection, &Collection::signalEndMaterialRemoved, this, [this]() {
            m_rows.erase(m_rows.begin() + m_removedRow);
            endRemoveRows();
        });
        connect(collection, &Collection::signalMaterialOrderChanged, this, [this]() {
            beginResetModel();
            m_rows = m_collection->getMaterials();
            endResetModel();
            events << QStringLiteral("reset");
        });
        m_tester
            = std::make_unique<QAbstractItemModelTester>(this, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
            return QVariant();
        return m_rows[static_cast<size_t>(index.row())];
    }
    // The ids the model was told about, in its row order.
    const std::vector<int32_t>& rows() const { return m_rows; }

    QStringList events;
    // Set when a signal broke the contract (a run read from positions that never came).
    QStringList violations;

private:
    void expect(bool holds, const char* what)
    {
        if (!holds)
            violations << QString::fromLatin1(what);
    }

    Collection* m_collection;
    std::vector<int32_t> m_rows;
    std::pair<int, int> m_insertion { -1, -1 };
    int m_removedRow = -1;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace Zentho::Test
