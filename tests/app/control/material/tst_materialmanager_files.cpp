// The material manager's own files: import copies under free names of any
// length with one database write, and deleting only the files the library
// owns.
#include "DurableFile.h"
#include "FilesPresent.h"
#include "Material.h"
#include "MaterialManager.h"
#include "MaterialManagerTest.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"
#include "TestMain.h"
#include "WriteFailure.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <thread>
#include <type_traits>

using namespace Zentho;
using namespace Zentho::Test;

// Runs a MaterialManager over a LibraryFixture, which supplies a library folder, a folder outside
// it and a materials table, so each check can compare the manager's answer with the file on disk
// or the stored row. The import tests register outside pictures with addBatchNewMaterial, ask for
// copies with copyBatchMaterialToLibrary, and call drainLibraryTasks before they look at any
// result. The deletion tests share OwnedFiles and reach the same end state by two routes, a list
// of paths and a list of ids.
class TestMaterialManagerFiles : public MaterialManagerTest
{
    Q_OBJECT
private slots:
    void importCopiesGetFreeNamesAndOneDatabaseWrite();
    void importCopiesNamesOfAnyLength_data();
    void importCopiesNamesOfAnyLength();
    void deletingFilesSparesFilesNotOwned();
    void deletingFilesByIdSparesFilesNotOwned();
};

void TestMaterialManagerFiles::importCopiesGetFreeNamesAndOneDatabaseWrite()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "already in the library"));
    QDir().mkpath(fixture.outside + "/one");
    QDir().mkpath(fixture.outside + "/two");
    QVERIFY(writeFile(fixture.outside + "/one/a.jpg", "first"));
    QVERIFY(writeFile(fixture.outside + "/two/a.jpg", "second"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    // Both sources are named a.jpg and the library already holds an a.jpg, so neither copy can
    // keep its name and both must take a stamped one.
    const QVector<QByteArray> paths { (fixture.outside + "/one/a.jpg").toUtf8(),
        (fixture.outside + "/two/a.jpg").toUtf8() };
    QVector<int32_t> ids;
    QVERIFY(manager->addBatchNewMaterial(ids, paths, false));
    QCOMPARE(ids.size(), 2);
    QCOMPARE(manager->getMaterial(ids[0])->getFilePath(), paths[0]);
    // Adding only registers a picture at its source path; it doesn't count as a library picture
    // until it has been copied.
    QVERIFY(manager->getLibraryIds().isEmpty());

    // Two import batches before the drain runs: both copies, one write.
    QVERIFY(manager->copyBatchMaterialToLibrary({ ids[0] }, { paths[0] }));
    QVERIFY(manager->copyBatchMaterialToLibrary({ ids[1] }, { paths[1] }));
    // The checks below read the settled state, so the queued copies and their database write have
    // to run first.
    drainLibraryTasks();
    QCOMPARE(readFile(fixture.library + "/a.jpg"), QByteArray("already in the library"));
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        const QByteArray path = manager->getMaterial(ids[i])->getFilePath();
        QVERIFY2(kStampedJpg.match(QString::fromUtf8(path)).hasMatch(), path.constData());
        QCOMPARE(readFile(QString::fromUtf8(path)), i == 0 ? QByteArray("first") : QByteArray("second"));
        // The row must carry the same path as the material in memory, or the picture would point
        // elsewhere after the next load.
        QCOMPARE(QByteArray::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { ids[i] })),
            path);
        seen << QString::fromUtf8(path);
    }
    // Copies made in quick succession could arrive at the same stamp, so a stamped name must also
    // be tested for being free.
    QVERIFY2(seen[0] != seen[1], qPrintable(QString("both copies became %1").arg(seen[0])));
    QCOMPARE(readFile(fixture.outside + "/one/a.jpg"), QByteArray("first"));
}

void TestMaterialManagerFiles::importCopiesNamesOfAnyLength_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nameTaken");
    // The extension adds four bytes: 237 + 4 = 241, and likewise 250 and 255, the longest name
    // many file systems accept.
    QTest::newRow("241 bytes") << QByteArray(237, 'i') + ".jpg" << false;
    QTest::newRow("250 bytes") << QByteArray(246, 'i') + ".jpg" << false;
    QTest::newRow("255 bytes") << QByteArray(251, 'i') + ".jpg" << false;
    // Two bytes a letter: a cut must not split one.
    QTest::newRow("254 bytes of two-byte letters") << QString(125, QChar(0x00FC)).toUtf8() + ".jpg" << false;
    // The copy takes a time-stamped name of its own, cut to fit.
    QTest::newRow("255 bytes, name taken") << QByteArray(251, 'i') + ".jpg" << true;
    // U+00FC takes two bytes in UTF-8, so 125 letters and ".jpg" make 125 * 2 + 4 = 254 bytes, and
    // making room for a stamp means cutting between letters.
    QTest::newRow("254 bytes of two-byte letters, name taken") << QString(125, QChar(0x00FC)).toUtf8() + ".jpg" << true;
}

void TestMaterialManagerFiles::importCopiesNamesOfAnyLength()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, nameTaken);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString source = fixture.outside + "/" + QString::fromUtf8(name);
    QVERIFY(writeFile(source, "long"));
    const QString taken = fixture.library + "/" + QString::fromUtf8(name);
    if (nameTaken)
        QVERIFY(writeFile(taken, "another"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QVector<int32_t> ids;
    QVERIFY(manager->addBatchNewMaterial(ids, { source.toUtf8() }, false));
    QCOMPARE(ids.size(), 1);

    QVERIFY(manager->copyBatchMaterialToLibrary(ids, { source.toUtf8() }));
    drainLibraryTasks();
    const QString copy = QString::fromUtf8(manager->getMaterial(ids[0])->getFilePath());
    QCOMPARE(QFileInfo(copy).path(), fixture.library);
    QCOMPARE(readFile(copy), QByteArray("long"));
    // A stamped name can't be predicted, so the list starts from the name the copy really got.
    QStringList expected { QFileInfo(copy).fileName() };
    if (nameTaken) {
        QVERIFY(copy != taken);
        QCOMPARE(readFile(taken), QByteArray("another"));
        // The limit counts bytes, not characters: the two-byte name has 129 characters but 254
        // bytes.
        QVERIFY(QFileInfo(copy).fileName().toUtf8().size() <= 255);
        expected << QString::fromUtf8(name);
    } else {
        // A free name is kept unchanged, even at the full 255 bytes.
        QCOMPARE(copy, taken);
    }
    // QDir lists entries by name, so the expected names need the same order. Hidden files are
    // listed too, which exposes a temporary file left behind by the copy.
    expected.sort();
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files | QDir::Hidden), expected);
}

namespace
{

// A library copy, a reference picture inside the library folder and a
// picture whose copy never reached it: ids 1, 2 and 3.
struct OwnedFiles {
    explicit OwnedFiles(LibraryFixture& fixture)
        : owned(fixture.library + "/owned.jpg")
        , reference(fixture.library + "/reference.jpg")
        , stranded(fixture.outside + "/copy-failed.jpg")
    {
        // The rows go in before the manager exists, because init loads them. The last argument is
        // true only for row 2, which marks it as a reference.
        ok = writeFile(owned, "o") && writeFile(reference, "r") && writeFile(stranded, "s")
            && fixture.addRow(1, owned, 1, 1000, false) && fixture.addRow(2, reference, 1, 2000, true)
            && fixture.addRow(3, stranded, 1, 3000, false);
        manager = fixture.createManager();
        ok = ok && manager->init();
    }
    // Only the library's own copy has gone.
    bool onlyOwnedGone() const { return !QFile::exists(owned) && QFile::exists(reference) && QFile::exists(stranded); }

    QString owned;
    QString reference;
    QString stranded;
    // Comes from the fixture's createManager; this struct doesn't delete it.
    MaterialManager* manager = nullptr;
    // Stays false if a file, a row or init failed, so a test checks it before using the rest.
    bool ok = false;
};

} // namespace

void TestMaterialManagerFiles::deletingFilesSparesFilesNotOwned()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    OwnedFiles files(fixture);
    QVERIFY(files.ok);
    // The files can be listed first and deleted once the pictures are gone.
    const QStringList listed = files.manager->materialFilePaths({ 1, 2, 3, 99 });
    // The reference and the unknown id 99 are left out, but the stranded picture is listed
    // although it lies outside the library.
    QCOMPARE(listed, (QStringList { files.owned, files.stranded }));
    // Removing the pictures leaves their files alone, so the paths listed before are still needed
    // to delete them.
    QVERIFY(files.manager->removeBatchMaterial({ 1, 2, 3 }));
    QVERIFY(QFile::exists(files.owned));
    // The answer is true even though the stranded file is in the list and gets spared, so true
    // doesn't mean that every listed file has gone.
    QVERIFY(MaterialManager::deleteBatchMaterialFile(listed));
    QVERIFY(files.onlyOwnedGone());
    QVERIFY(!MaterialManager::deleteBatchMaterialFile(QStringList()));
}

void TestMaterialManagerFiles::deletingFilesByIdSparesFilesNotOwned()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    OwnedFiles files(fixture);
    QVERIFY(files.ok);
    // The spelled-out type selects the overload that takes ids. No ids, or only unknown ones,
    // answer false.
    QVERIFY(!files.manager->deleteBatchMaterialFile(QVector<int32_t>()));
    QVERIFY(!files.manager->deleteBatchMaterialFile(QVector<int32_t> { 99 }));
    // The pictures are still registered here, since the manager has to find the paths from the
    // ids.
    QVERIFY(files.manager->deleteBatchMaterialFile(QVector<int32_t> { 1, 2, 3 }));
    QVERIFY(files.onlyOwnedGone());
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManagerFiles)
#include "tst_materialmanager_files.moc"
