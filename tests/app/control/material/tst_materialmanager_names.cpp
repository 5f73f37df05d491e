// The material manager's names: a free name for a new picture, time-stamped
// names, renames, tags and flags reaching the database, and the remark flag
// a saved picture sets.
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

// Drives a MaterialManager on top of a LibraryFixture database and compares what the manager holds
// in memory with what plain SQL reads back. A test either creates pictures by hand or adds rows
// first and then calls init, which loads them; rows added after init would not take part. Changes
// go through the manager's rename, tag, flag and save calls, and the checks follow them into the
// materials table. Rows point at files under /gone that do not exist and carry the missing-file
// flag from the start, so no picture has to be read from disk.
class TestMaterialManagerNames : public MaterialManagerTest
{
    Q_OBJECT
private slots:
    void soleNewName_data();
    void soleNewName();
    void timeStampedNames();
    void namesTagsAndFlagsReachDatabase();
    void refreshAfterSaveSetsAnnotationFromRemarks();
};

void TestMaterialManagerNames::soleNewName_data()
{
    QTest::addColumn<QByteArrayList>("taken");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("free") << QByteArrayList { "a.jpg" } << QByteArray("b.jpg") << QByteArray("b.jpg");
    // The number goes in front of the extension and counts up from 2 until a name is free: with
    // "IR_0001.jpg" and "IR_0001 (2).jpg" both taken, the answer is "IR_0001 (3).jpg".
    QTest::newRow("numbers taken") << QByteArrayList { "IR_0001.jpg", "IR_0001 (2).jpg" } << QByteArray("IR_0001.jpg")
                                   << QByteArray("IR_0001 (3).jpg");
    // The split is at the first dot, not the last, so "a.b.jpg" becomes "a (2).b.jpg" and not "a.b
    // (2).jpg".
    QTest::newRow("first dot") << QByteArrayList { "a.b.jpg" } << QByteArray("a.b.jpg") << QByteArray("a (2).b.jpg");
    QTest::newRow("no dot") << QByteArrayList { "notes" } << QByteArray("notes") << QByteArray("notes (2)");
}

// No database rows are needed here: the taken names are put straight into the manager's memory,
// and getSoleNewName is then asked about a name that may or may not be among them.
void TestMaterialManagerNames::soleNewName()
{
    QFETCH(QByteArrayList, taken);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    int32_t id = 1;
    for (const QByteArray& used : taken) {
        // The picture is created without a file name. The name arrives through
        // updateAnalyzedMaterial, the path by which an analysis result enters the manager, and
        // must count as taken from then on.
        manager->createMaterial(id, "/p", true);
        MaterialInfo info;
        info.fileName = used;
        QVERIFY(manager->updateAnalyzedMaterial(id, info));
        QCOMPARE(manager->getMaterial(id)->getName(), used);
        ++id;
    }
    QCOMPARE(manager->getSoleNewName(name), expected);
    // An analysis result for an id without a picture is refused, not turned into a new picture.
    QVERIFY(!manager->updateAnalyzedMaterial(999, MaterialInfo()));
}

void TestMaterialManagerNames::timeStampedNames()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The folder has a dot of its own, so a search for the extension over the whole path would put
    // the stamp in the wrong place. The result must keep "/lib.d" whole and carry the stamp in the
    // file name.
    const QByteArray stamped = MaterialManager::timeStampedName("/lib.d/a.jpg");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QRegularExpressionMatch match = kStampedJpg.match(QString::fromUtf8(stamped));
    QVERIFY2(match.hasMatch(), stamped.constData());
    QCOMPARE(match.captured(1), QString("/lib.d"));
    const QDateTime when = QDateTime::fromString(match.captured(2), "yyyyMMddhhmmss");
    // The stamp holds whole seconds only and so can lie up to 999 ms before the moment it was
    // taken. The lower bound is cut back to its full second for that reason, on top of the second
    // of slack at either end.
    QVERIFY2(when >= before.addMSecs(-before.time().msec()) && when <= after,
        qPrintable(QString("%1 outside %2 .. %3")
                       .arg(when.toString(Qt::ISODate), before.toString(Qt::ISODate), after.toString(Qt::ISODate))));

    // Without an extension the 14 digits go at the very end, and the dot in the folder name must
    // still not be taken for one.
    QVERIFY(QRegularExpression("^/lib\\.d/notes\\d{14}$")
                .match(MaterialManager::timeStampedName("/lib.d/notes"))
                .hasMatch());
    // An empty path stays empty: a bare stamp would otherwise be a usable file name that belongs
    // to nothing.
    QCOMPARE(MaterialManager::timeStampedName(""), QByteArray());
    QCOMPARE(MaterialManager::fileNameOfPath("/a/b/c.jpg"), QByteArray("c.jpg"));
    QCOMPARE(MaterialManager::fileNameOfPath("c.jpg"), QByteArray("c.jpg"));
    // A backslash is an ordinary file-name character here.
    QCOMPARE(MaterialManager::fileNameOfPath("/a/x\\y.jpg"), QByteArray("x\\y.jpg"));
    QCOMPARE(MaterialManager::fileNameOfPath(""), QByteArray());
}

void TestMaterialManagerNames::namesTagsAndFlagsReachDatabase()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 3; ++id)
        QVERIFY(fixture.addRow(id, "/gone/p" + QString::number(id) + ".jpg", MaterialFileMissing, 1000 * id));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    // The apostrophe would end a quoted SQL string early, so this name reaches the table intact
    // only if it is bound or escaped. The semicolon in "x;y.jpg" below tests the same for a
    // statement separator.
    QVERIFY(manager->renameMaterial("p1.jpg", "it's.jpg"));
    // A plain rename never picks another name: it fails if the name belongs to a different
    // picture, and also if it is the picture's own present name.
    QVERIFY(!manager->renameMaterial("p2.jpg", "it's.jpg"));
    QVERIFY(!manager->renameMaterial("p2.jpg", "p2.jpg"));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 1"), std::string("it's.jpg"));
    // The batch call resolves clashes instead of failing. Picture 1 already holds "it's.jpg", so
    // picture 2 gets "it's (2).jpg", while "x;y.jpg" is free and picture 3 gets it unchanged.
    QVERIFY(manager->modBatchMaterialName({ 2, 3 }, { "it's.jpg", "x;y.jpg" }));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 2"), std::string("it's (2).jpg"));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 3"), std::string("x;y.jpg"));
    // Picture 3 already has this name, and its own name counts as taken too, so it moves on to
    // "x;y (2).jpg". The old name must then be free again, which the two isNameExist checks
    // confirm.
    QVERIFY(manager->modMaterialSoleName(3, "x;y.jpg"));
    QCOMPARE(manager->getMaterial(3)->getName(), QByteArray("x;y (2).jpg"));
    QVERIFY(manager->isNameExist("x;y (2).jpg"));
    QVERIFY(!manager->isNameExist("x;y.jpg"));

    QVERIFY(manager->modBatchMaterialColorTag({ 1, 3 }, YellowTag));
    QCOMPARE(fixture.number("SELECT count(*) FROM materials WHERE color = 3"), 2);
    QVERIFY(manager->modMaterialAnnotationFlag(2, Annotated));
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 2"), 1);
    // No picture has id 77, so the call reports failure.
    QVERIFY(!manager->modMaterialAnnotationFlag(77, Annotated));

    // A tag the database refused is logged and not taken: memory stays as
    // the database is. A name keeps its change in memory.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON materials BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // QTest fails the test if an announced message does not appear, so these lines also assert
    // that the refusal is logged. They must stand before the call that logs.
    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QTest::ignoreMessage(QtWarningMsg, "upDateBatchMterialColorTagToDB");
    QVERIFY(!manager->modBatchMaterialColorTag({ 1 }, GreenTag));
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().colorTag, YellowTag);
    QTest::ignoreMessage(QtWarningMsg, "ID:2 soleNewName:z.jpg");
    // The call returns true although the trigger refused the update; the warning announced above
    // is the only sign that the database kept the old name.
    QVERIFY(manager->modMaterialSoleName(2, "z.jpg"));
}

void TestMaterialManagerNames::refreshAfterSaveSetsAnnotationFromRemarks()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fixture.addRow(1, "/gone/saved.jpg", MaterialFileMissing, 1000));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QImage rendering(32, 24, QImage::Format_RGB32);
    rendering.fill(qRgb(255, 128, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The JPEG is made in memory, because refreshSavedMaterial takes the bytes of the picture and
    // not a path. Its 32 by 24 pixels can be told apart, so swapped width and height would show.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && rendering.save(&buffer, "JPEG"));

    MaterialManager::refreshSavedMaterial("saved.jpg", jpeg, true);
    MaterialInfo info = manager->getMaterial(1)->getMaterialInfo();
    QCOMPARE(info.annotationFlag, Annotated);
    QCOMPARE(info.pixelWidth, 32);
    QCOMPARE(info.pixelHeight, 24);
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 1"), 1);

    // Empty JPEG bytes are accepted, and the flag is still taken over. Cleared is stored as 2, not
    // 0, whereas set is stored as 1.
    MaterialManager::refreshSavedMaterial("saved.jpg", QByteArray(), false);
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, NotAnnotated);
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 1"), 2);
    // No picture has this name. Nothing is compared afterwards; the call only has to return
    // without harm.
    MaterialManager::refreshSavedMaterial("unknown.jpg", jpeg, true);

    // The saved picture's model: a voice remark alone counts as a remark.
    OfflinePicData model;
    model.thermalJpeg = jpeg;
    model.voiceLength = 12;
    MaterialManager::refreshSavedMaterial("saved.jpg", model);
    // A voice length of 12 sets the flag with no other remark in the model, and setting it back to
    // 0 must clear the flag again, so the flag follows the model at each save and does not stick.
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, Annotated);
    model.voiceLength = 0;
    MaterialManager::refreshSavedMaterial("saved.jpg", model);
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, NotAnnotated);
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManagerNames)
#include "tst_materialmanager_names.moc"
