// The start leaves the process's allocator as glibc has it: after the rows
// of a large library were read ahead and handed over, a large block freed
// goes back to the system at once, with no trim asked for. Built without
// the sanitizers, which bring an allocator of their own.
#include "LibraryPrefetch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <malloc.h>

using namespace Zentho;

namespace
{

const int kRows = 50000;

// What the heaps hold of the system's memory, mapped blocks included.
size_t heldBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.arena + info.hblkhd;
}

// A 4 MiB block, written, freed: how much more the heaps hold after it.
// Asked once per process: freeing a mapped block raises glibc's limit for
// mapping the next one to its size, so the next such block would stay.
size_t keptOfLargeBlock()
{
    constexpr size_t kBlock = size_t(4) << 20;
    const size_t before = heldBytes();
    auto* block = static_cast<char*>(std::malloc(kBlock));
    if (!block)
        return kBlock;
    std::memset(block, 1, kBlock);
    std::free(block);
    const size_t after = heldBytes();
    return after > before ? after - before : 0;
}

bool makeLibrary(const QString& path, const QString& folder)
{
    QFile script(QStringLiteral(OSTREL_TEMPLATE_SQL));
    if (!script.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QByteArray rows = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, shoot_time) "
        "SELECT i, 'IR_' || i || '.jpg', '%2/IR_' || i || '.jpg', 3, 1, "
        "datetime(1700000000 + i * 60, 'unixepoch') FROM n")
                                .arg(kRows)
                                .arg(folder)
                                .toUtf8();
    const bool made = sqlite3_exec(db, script.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "DELETE FROM materials", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, rows.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

} // namespace

class TestStartAllocator : public QObject
{
    Q_OBJECT
private slots:
    void largeBlockGoesBackAfterLargeStart();
};

void TestStartAllocator::largeBlockGoesBackAfterLargeStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("CollectionDatabase.db"));
    const QString folder = dir.filePath(QStringLiteral("library"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeLibrary(database, folder));

    std::optional<LibraryPrefetch::Result> rows;
    {
        LibraryPrefetch prefetch(database, folder);
        QVERIFY(prefetch.foundSound(database));
        rows = prefetch.take(database, folder);
    }
    QVERIFY(rows);
    QCOMPARE(int(rows->rows.size()), kRows);
    // The texts stay with the library's pictures; the start lets the rest go.
    QVector<QByteArray> paths;
    for (const MaterialInfo& row : rows->rows)
        paths.append(row.filePath);
    rows.reset();
    QVERIFY2(keptOfLargeBlock() < (size_t(1) << 20), "a freed 4 MiB block stays in the heap after the start");
}

QTEST_GUILESS_MAIN(TestStartAllocator)
#include "tst_startallocator.moc"
