// What the library benchmarks share: the program's application offscreen
// over a data root of its own, a library database made from the program's
// template and filled with generated rows, the managers loaded over it as a
// start loads them, and a few real picture files for the rows to point at.
// The including target defines OSTREL_PROGRAM_FOLDER, the folder of the
// template database.
#pragma once

#include "CollectionManager.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "BenchApplication.h"
#include "TServer.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Zentho::Bench
{

inline const QString kLibraryFile = QStringLiteral("CollectionDatabase.db");

// One picture of the library database; its file name is "IR_<id>.jpg".
struct PictureRow {
    std::string path;
    int type = 1;
    int flag = MaterialInLibrary;
    int64_t shootTime = 0; // seconds since the epoch
};

// Deletes the named objects that the application object holds, and what
// they left for deletion later.
inline void dropManagers(
    std::initializer_list<const char*> names = { "CollectionManager", "MaterialManager", "FileMgmtDatabase" })
{
    QCoreApplication* app = QCoreApplication::instance();
    for (const char* name : names)
        delete app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The library database made afresh from the template, holding the pictures
// 1..count, each described by rowOf(id). Drop the managers first.
template <typename RowOf> bool writeLibrary(int count, RowOf rowOf)
{
    QFile::remove(dbFilePath(kLibraryFile));
    {
        FileMgmtDatabase creator;
        if (!creator.openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kLibraryFile))
            return false;
    }
    Tabrix::SqlDatabase raw;
    if (!raw.open(dbFilePath(kLibraryFile).toStdString(), false, std::string()))
        return false;
    std::vector<Tabrix::SqlParams> values;
    values.reserve(size_t(count));
    for (int id = 1; id <= count; ++id) {
        const PictureRow row = rowOf(id);
        values.push_back({ id, "IR_" + std::to_string(id) + ".jpg", row.path, row.type, row.flag, row.shootTime });
    }
    const bool written = raw.exec("DELETE FROM materials") && raw.begin()
        && raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, shoot_time) "
                        "VALUES (?, ?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
            values)
        && raw.commit();
    raw.close();
    return written;
}

// The database and picture managers of the application object over the
// library, and with `withCollections` the collection manager, loaded as a
// start loads them.
inline bool loadManagers(bool withCollections)
{
    auto* db = new FileMgmtDatabase();
    if (!db->openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kLibraryFile) || !(new MaterialManager())->init())
        return false;
    return !withCollections || (new CollectionManager())->init();
}

// `count` 640 x 480 JPEG pictures "IR_0.jpg"... in `folder`, each of its own
// colour with a white patch in its own place; answers the folder.
inline QString writeSamplePictures(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int file = 0; file < count; ++file) {
        QImage picture(640, 480, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor::fromHsv(file * 40, 200, 200));
        painter.fillRect(QRect(100 + file * 30, 120, 200, 160), Qt::white);
        painter.end();
        picture.save(folder + QStringLiteral("/IR_%1.jpg").arg(file), "JPEG", 90);
    }
    return folder;
}

} // namespace Zentho::Bench
