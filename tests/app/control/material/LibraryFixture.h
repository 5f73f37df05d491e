// A fresh library per test: its own database file and library folder, with
// the application object's database and manager replaced by new ones.
#pragma once

#include "DelayedProcesser.h"
#include "FileContents.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "LibraryWork.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "RawLibraryDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace Zentho::Test
{

// Waits until the pool has no task left and the GUI and service threads
// have served what the tasks queued.
inline void drainLibraryTasks()
{
    // Tasks hand work on to the service thread and the GUI thread, which may
    // post further tasks: three rounds of an empty pool and a marker that
    // each thread serves after everything queued before it.
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(libraryIdle(), 20000);
        bool served = false;
        execDelayed([&served]() { served = true; });
        QTRY_VERIFY_WITH_TIMEOUT(served, 20000);
    }
}

inline void setLibraryFolder(const QString& folder)
{
    LocationsSetting().setManagePath(folder);
}

inline bool writePicture(const QString& path, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

class LibraryFixture
{
public:
    // keepExamples false removes the template's example rows.
    explicit LibraryFixture(bool keepExamples = false)
    {
        drainLibraryTasks();
        QCoreApplication* app = QCoreApplication::instance();
        delete app->findChild<MaterialManager*>(QStringLiteral("MaterialManager"), Qt::FindDirectChildrenOnly);
        delete app->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(dbFilePath(QStringLiteral("CollectionDatabase.db")));
        library = dataRoot() + QStringLiteral("library-") + QString::number(++s_count);
        QDir(library).removeRecursively();
        QDir().mkpath(library);
        outside = dataRoot() + QStringLiteral("outside-") + QString::number(s_count);
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        setLibraryFolder(library);
        db = new FileMgmtDatabase();
        opened = db->openDatabase(appFolder(), QStringLiteral("CollectionDatabase.db"));
        if (opened && !keepExamples) {
            // A second start on the emptied file: not the template's first run.
            opened = exec("DELETE FROM materials");
            delete db;
            db = new FileMgmtDatabase();
            opened = opened && db->openDatabase(appFolder(), QStringLiteral("CollectionDatabase.db"));
        }
    }

    ~LibraryFixture() { drainLibraryTasks(); }

    MaterialManager* createManager() { return manager = new MaterialManager(); }

    // Runs one statement on a second connection to the library file.
    bool exec(const char* sql, const Tabrix::SqlParams& params = {}) { return Test::rawLibraryExec(sql, params); }

    int64_t number(const char* sql, const Tabrix::SqlParams& params = {})
    {
        return Test::rawLibraryNumber(sql, params);
    }

    std::string text(const char* sql, const Tabrix::SqlParams& params = {})
    {
        return Test::rawLibraryText(sql, params);
    }

    // A row placed by hand, as an earlier run would have left it.
    bool addRow(int id, const QString& path, int flag, int64_t shootTime, bool isReference = true,
        const QByteArray& name = QByteArray(), int type = 4)
    {
        return exec("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                    "shoot_time) VALUES (?, ?, ?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
            { id, name.isEmpty() ? QFileInfo(path).fileName().toStdString() : name.toStdString(), path.toStdString(),
                type, flag, isReference ? 1 : 0, shootTime });
    }

    FileMgmtDatabase* db = nullptr;
    MaterialManager* manager = nullptr;
    QString library;
    QString outside;
    bool opened = false;

private:
    static inline int s_count = 0;
};

} // namespace Zentho::Test
