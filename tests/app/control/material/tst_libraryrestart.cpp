// A process that starts the application object again after releasing it:
// the library is open again, so an import's copy reaches the library folder.
#include "LibraryFixture.h"
#include "LibraryServices.h"
#include "Material.h"
#include "MaterialManager.h"
#include "TestMain.h"

using namespace Zentho;
using namespace Zentho::Test;

// Registers a picture lying outside the library, copies it in, then reads the record back to see
// where its file now is. The library tasks are drained between the copy and the checks, because
// the path and bytes are only settled once no task is left.
class TestLibraryRestart : public QObject
{
    Q_OBJECT
private slots:
    void importCopyLandsAfterEarlierRelease();
};

void TestLibraryRestart::importCopyLandsAfterEarlierRelease()
{
    QVERIFY(!libraryClosing());
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.outside + "/a.jpg", "imported"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    const QVector<QByteArray> paths { (fixture.outside + "/a.jpg").toUtf8() };
    QVector<int32_t> ids;
    QVERIFY(manager->addBatchNewMaterial(ids, paths, false));
    QCOMPARE(ids.size(), 1);
    QVERIFY(manager->copyBatchMaterialToLibrary(ids, paths));
    drainLibraryTasks();

    // The path is asked of the record again, since the one it was created with still names the
    // outside folder.
    const QString copied = QString::fromUtf8(manager->getMaterial(ids[0])->getFilePath());
    QCOMPARE(QFileInfo(copied).absolutePath(), QFileInfo(fixture.library).absoluteFilePath());
    QCOMPARE(readFile(copied), QByteArray("imported"));
}

OSTREL_TEST_MAIN_RESTARTED(TestLibraryRestart)
#include "tst_libraryrestart.moc"
