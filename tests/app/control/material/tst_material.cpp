// The library picture: thumbnails through the pool and the caches, state of
// its file, and the order of its change signals.
#include "ImageCache.h"
#include "LibraryFixture.h"
#include "Material.h"
#include "MaterialManager.h"
#include "TestMain.h"

#include <QPixmapCache>
#include <QSignalSpy>
#include <QThread>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Drives Material objects, mostly through a MaterialManager on a fixture library, and checks their
// pixmaps, records and signals. getThumbnail answers at once, with a default picture while a load
// is pending; the scaled picture arrives later with signalImageScaled, and the full one goes to
// ImageCache under the material's id. That cache is shared, so the tests use separate ids, and
// they wait for the signal or drain the library tasks before judging a load. Pictures are compared
// as ARGB32 images, so a different pixel format alone does not make them unequal.
QImage pixels(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestMaterial : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void freshMaterialHoldsRecordDefaults();
    void notAPictureShowsErrorPictureAndStartsNoTask();
    void thumbnailIsScaledOffTheGuiThreadAndCached();
    void undecodableFileKeepsDefaultPicture();
    void cachedImageIsRescaledWithoutTheFile();
    void materialFlagMovesPixmapIntoImageCache();
    void checkFileState_data();
    void checkFileState();
    void remanentInfoSignalsInOrderAndOnlyWhenChanged();
    void removedMaterialWithPendingTaskIsDropped();
    void thumbnailLoadsOnceWhileRepainted_data();
    void thumbnailLoadsOnceWhileRepainted();
};

void TestMaterial::cleanup()
{
    // Draining comes before the clear, so a task still running cannot deliver its result after the
    // pixmap cache has been emptied for the next test.
    drainLibraryTasks();
    QPixmapCache::clear();
}

void TestMaterial::freshMaterialHoldsRecordDefaults()
{
    Material material(7);
    const MaterialInfo info = material.getMaterialInfo();
    QCOMPARE(info.id, 7);
    QCOMPARE(info.type, UnknownMaterial);
    QCOMPARE(info.annotationFlag, NotAnnotated);
    QCOMPARE(info.colorTag, NoColorTag);
    QCOMPARE(info.materialFlag, 0);
    QCOMPARE(info.isReference, true);
    QCOMPARE(info.shootTime, MaterialInfo::MissingTime);
    QCOMPARE(info.createTime, MaterialInfo::MissingTime);
    QCOMPARE(info.modifyTime, MaterialInfo::MissingTime);
    QVERIFY(info.image.isNull());
    // The lookup is by name at run time and gives UnknownType for a name nobody registered. Queued
    // signals that carry such a type need the registration to be delivered.
    QVERIFY2(QMetaType::type("MaterialInfo") != QMetaType::UnknownType, "MaterialInfo is not a registered meta type");
    QVERIFY2(QMetaType::type("ColorTag") != QMetaType::UnknownType, "ColorTag is not a registered meta type");

    material.setName("");
    material.setFilePath("");
    QCOMPARE(material.getName(), QByteArray());
    material.setName("a.jpg");
    material.setFilePath("/p/a.jpg");
    // An empty name does not overwrite one already set, so a.jpg must survive this call.
    material.setName("");
    QCOMPARE(material.getName(), QByteArray("a.jpg"));
    QCOMPARE(material.getFilePath(), QByteArray("/p/a.jpg"));
}

void TestMaterial::notAPictureShowsErrorPictureAndStartsNoTask()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    const QString path = fixture.outside + "/real.png";
    // The file is a real, readable picture, so only the record's type can be what keeps it from
    // being loaded.
    QVERIFY(writePicture(path, 40, 30, qRgb(10, 200, 10)));
    Material* material = manager->createMaterial(1, path.toUtf8(), true);
    MaterialInfo info = material->getMaterialInfo();
    info.type = NotPictureMaterial;
    material->updateRemanentInfo(info);

    QSignalSpy scaled(material, &Material::signalImageScaled);
    const QPixmap shown = material->getThumbnail();
    QVERIFY(!shown.isNull());
    QCOMPARE(pixels(shown), pixels(QPixmap(Material::defaultPicturePath(NotPictureMaterial))));
    drainLibraryTasks();
    // Counted after the drain, so zero means that no load was started, not that one was still on
    // its way.
    QCOMPARE(scaled.count(), 0);
    QVERIFY(!ImageCache::instance()->contains(1));
}

void TestMaterial::thumbnailIsScaledOffTheGuiThreadAndCached()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    const QString path = fixture.outside + "/wide.png";
    QVERIFY(writePicture(path, 400, 100, qRgb(200, 30, 30)));
    Material* material = manager->createMaterial(2, path.toUtf8(), true);
    MaterialInfo info = material->getMaterialInfo();
    info.type = RadiometricMaterial;
    material->updateRemanentInfo(info);

    QThread* emittedOn = nullptr;
    // With a direct connection the lambda runs in whichever thread emits, so it records the
    // emitter. An automatic connection would run it in the thread of this test object and hide an
    // emission from a worker.
    connect(
        material, &Material::signalImageUpdate, this, [&]() { emittedOn = QThread::currentThread(); },
        Qt::DirectConnection);
    // The spy has to exist before getThumbnail starts the load, or the signal could be missed. The
    // first answer is still the default picture for the type.
    QSignalSpy scaled(material, &Material::signalImageScaled);
    const QPixmap first = material->getThumbnail();
    QCOMPARE(pixels(first), pixels(QPixmap(Material::defaultPicturePath(RadiometricMaterial))));
    QVERIFY(scaled.wait(5000));
    QCOMPARE(emittedOn, QThread::currentThread());

    const QPixmap thumbnail = material->getThumbnail();
    // The source is 400 by 100, which would be 180 by 45 with its proportions kept, yet the
    // thumbnail measures the full 180 by 136. The colour is therefore probed at the centre, (90,
    // 68), which the picture covers in either case.
    QCOMPARE(thumbnail.size(), QSize(180, 136));
    QCOMPARE(thumbnail.toImage().pixelColor(90, 68), QColor(200, 30, 30));
    // The full picture reaches the image cache after the service thread's queue.
    QTRY_VERIFY(ImageCache::instance()->contains(2));
    QImage cached;
    QVERIFY(ImageCache::instance()->find(2, &cached));
    // The cache holds the picture at its own size, not the thumbnail, so later thumbnails can be
    // scaled from it.
    QCOMPARE(cached.size(), QSize(400, 100));
}

void TestMaterial::undecodableFileKeepsDefaultPicture()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    const QString path = fixture.outside + "/broken.jpg";
    // The name promises a JPEG but the content is mostly plain text, so the file opens and reads
    // normally and only the decoding fails.
    QVERIFY(writeFile(path, QByteArray("\xFF\xD8 not really a picture", 24)));
    Material* material = manager->createMaterial(3, path.toUtf8(), true);
    QSignalSpy scaled(material, &Material::signalImageScaled);
    const QPixmap fallback = material->getThumbnail();
    drainLibraryTasks();
    QCOMPARE(scaled.count(), 0);
    QCOMPARE(pixels(material->getThumbnail()), pixels(fallback));
    QCOMPARE(pixels(fallback), pixels(QPixmap(Material::defaultPicturePath(UnknownMaterial))));
    QVERIFY(!ImageCache::instance()->contains(3));
}

void TestMaterial::cachedImageIsRescaledWithoutTheFile()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    // No file exists at this path, so a scaled picture can only come from the cache entry inserted
    // below.
    Material* material = manager->createMaterial(4, "/no/such/file.png", true);
    // Exactly half of 180 by 136 on both sides: doubled, it fills the whole thumbnail, so even the
    // pixel at (1, 1) shows its colour and not a border.
    QImage image(90, 68, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 250));
    QVERIFY(ImageCache::instance()->insert(4, image));
    QSignalSpy scaled(material, &Material::signalImageScaled);
    material->getThumbnail();
    QVERIFY(scaled.wait(5000));
    const QPixmap thumbnail = material->getThumbnail();
    QCOMPARE(thumbnail.size(), QSize(180, 136));
    QCOMPARE(thumbnail.toImage().pixelColor(1, 1), QColor(0, 0, 250));
}

void TestMaterial::materialFlagMovesPixmapIntoImageCache()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    Material* material = manager->createMaterial(5, "/no/file", true);
    QImage scaled(180, 136, QImage::Format_RGB32);
    scaled.fill(qRgb(1, 2, 3));
    // Hands the material its scaled picture directly, so it holds a pixmap without any load having
    // run.
    material->onUpDateImage(scaled);
    // The cache keeps an entry it already has up to date; the pixmap goes.
    QVERIFY(ImageCache::instance()->insert(5, QImage(2, 2, QImage::Format_RGB32)));
    // Changing the flag makes the material give up its pixmap, which replaces the 2 by 2 image in
    // the cache. The colour (1, 2, 3) found there below was only ever given to the pixmap.
    material->setMaterialFlag(MaterialInTrash);
    QCOMPARE(material->getMaterialInfo().materialFlag, int(MaterialInTrash));
    QImage cached;
    QVERIFY(ImageCache::instance()->find(5, &cached));
    QCOMPARE(cached.pixelColor(0, 0), QColor(1, 2, 3));
    QSignalSpy rebuilt(material, &Material::signalImageScaled);
    // The pixmap is gone and the path leads nowhere, so this thumbnail has to be rebuilt from the
    // cached image, which takes a task and a signal again.
    material->getThumbnail();
    QVERIFY(rebuilt.wait(5000));
    QCOMPARE(material->getThumbnail().toImage().pixelColor(5, 5), QColor(1, 2, 3));

    // A null image is ignored; destruction empties the image cache entry.
    QSignalSpy refreshed(material, &Material::signalImageScaled);
    material->onUpDateImage(QImage());
    QCOMPARE(refreshed.count(), 0);
    manager->removeBatchMaterial({ 5 });
    // Objects released with deleteLater are destroyed only when their deferred delete event is
    // handled. Sending those events here makes the destruction happen before the cache is checked;
    // the material pointer must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ImageCache::instance()->contains(5));
}

void TestMaterial::checkFileState_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("state");
    QTest::newRow("not a picture") << int(NotPictureMaterial) << int(MaterialInLibrary) << true
                                   << int(Material::FileNotPicture);
    // The type outranks the flag: a record that is not a picture gets that answer even when it is
    // also marked missing.
    QTest::newRow("not a picture, missing")
        << int(NotPictureMaterial) << int(MaterialFileMissing) << false << int(Material::FileNotPicture);
    QTest::newRow("missing and still gone")
        << int(PlainMaterial) << int(MaterialFileMissing) << false << int(Material::FileStillMissing);
    QTest::newRow("missing, file is back")
        << int(PlainMaterial) << int(MaterialFileMissing) << true << int(Material::FileUsable);
    // A record not marked missing counts as usable although its file is gone. Whether the file
    // exists changes the answer only in the rows marked missing.
    QTest::newRow("in library, file gone")
        << int(PlainMaterial) << int(MaterialInLibrary) << false << int(Material::FileUsable);
    QTest::newRow("in library") << int(RadiometricMaterial) << int(MaterialInLibrary) << true
                                << int(Material::FileUsable);
}

void TestMaterial::checkFileState()
{
    QFETCH(int, type);
    QFETCH(int, flag);
    QFETCH(bool, fileThere);
    QFETCH(int, state);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    if (fileThere)
        QVERIFY(writePicture(path, 4, 4, qRgb(0, 0, 0)));
    Material material(9);
    MaterialInfo info;
    info.type = static_cast<MaterialType>(type);
    info.materialFlag = flag;
    info.filePath = path.toUtf8();
    material.updateRemanentInfo(info);
    QCOMPARE(int(material.checkFileState()), state);
}

void TestMaterial::remanentInfoSignalsInOrderAndOnlyWhenChanged()
{
    Material material(11);
    QStringList seen;
    connect(&material, &Material::signalShootTimeChanged, this,
        [&](qint64 now, qint64 before) { seen << QString("time %1 %2").arg(now).arg(before); });
    connect(&material, &Material::signalColorTagChanged, this,
        [&](ColorTag now, ColorTag before) { seen << QString("tag %1 %2").arg(now).arg(before); });
    connect(&material, &Material::signalAnnotationChanged, this,
        [&](AnnotationFlag now, AnnotationFlag before) { seen << QString("note %1 %2").arg(now).arg(before); });
    connect(&material, &Material::signalRemanentInfoRefreshed, this, [&]() { seen << "refreshed"; });

    MaterialInfo info;
    // A foreign id in the incoming record must not take effect: the material keeps 11.
    info.id = 99;
    info.shootTime = 1000;
    info.colorTag = RedTag;
    info.annotationFlag = Annotated;
    info.fileName = "x.jpg";
    info.materialFlag = MaterialInLibrary;
    info.image = QImage(8, 8, QImage::Format_RGB32);
    info.image.fill(qRgb(9, 9, 9));
    // An entry for this id is put in place first, so that the update has something to replace: 2
    // by 2 before, 8 by 8 after.
    QVERIFY(ImageCache::instance()->insert(11, QImage(2, 2, QImage::Format_RGB32)));
    material.updateRemanentInfo(info);
    // Each text gives the new value, then the old. The tag goes from NoColorTag (1) to RedTag (2),
    // the note from NotAnnotated (2) to Annotated (1), and the refresh comes last, when the single
    // changes have been announced.
    QCOMPARE(seen,
        QStringList({ QString("time 1000 %1").arg(MaterialInfo::MissingTime), "tag 2 1", "note 1 2", "refreshed" }));
    QCOMPARE(material.getMaterialInfo().id, 11);
    QCOMPARE(material.getName(), QByteArray("x.jpg"));
    // The record does not keep the image it was handed; the picture is found in the cache instead.
    QVERIFY(material.getMaterialInfo().image.isNull());
    QImage cached;
    QVERIFY(ImageCache::instance()->find(11, &cached));
    QCOMPARE(cached.size(), QSize(8, 8));

    seen.clear();
    // The same record again changes no value, so only the refresh is signalled.
    material.updateRemanentInfo(info);
    QCOMPARE(seen, QStringList { "refreshed" });
}

void TestMaterial::removedMaterialWithPendingTaskIsDropped()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    int emissions = 0;
    for (int id = 20; id < 28; ++id) {
        const QString path = fixture.outside + QString("/p%1.png").arg(id);
        QVERIFY(writePicture(path, 600, 400, qRgb(id, 0, 0)));
        Material* material = manager->createMaterial(id, path.toUtf8(), true);
        connect(material, &Material::signalImageScaled, this, [&]() { ++emissions; });
        connect(material, &Material::signalImageUpdate, this, [&]() { ++emissions; });
        // Starts a load for each of the eight materials. The test runs no event loop before
        // removing them, so results that need one are still undelivered at the removal.
        material->getThumbnail();
    }
    QVector<int32_t> ids;
    for (int id = 20; id < 28; ++id)
        ids << id;
    manager->removeBatchMaterial(ids);
    drainLibraryTasks();
    // Neither signal may come from a removed material, whether its task had finished, was running
    // or had not begun.
    QCOMPARE(emissions, 0);
    for (int id : ids)
        QVERIFY(!manager->hasMaterial(id));
}

void TestMaterial::thumbnailLoadsOnceWhileRepainted_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("picture") << true;
    QTest::newRow("unreadable file") << false;
}

// A card asks for its thumbnail at every paint: a load already running, or
// a file already found unreadable, must not be read again for each one.
void TestMaterial::thumbnailLoadsOnceWhileRepainted()
{
    QFETCH(bool, readable);
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    const QString path = fixture.outside + "/card.png";
    QVERIFY(readable ? writePicture(path, 300, 200, qRgb(40, 90, 160)) : writeFile(path, "no picture here"));
    Material* material = manager->createMaterial(30, path.toUtf8(), true);
    // This signal marks the end of a load whether or not it succeeded, so it counts the reads of
    // the file. The scaled signal comes only for a readable one: the unreadable row ends its first
    // round with 1 load and 0 scaled.
    QSignalSpy loads(material, &Material::signalImageUpdate);
    QSignalSpy scaled(material, &Material::signalImageScaled);

    // Five requests arrive while the first load is still pending, and they must share it.
    for (int paint = 0; paint < 5; ++paint)
        material->getThumbnail();
    drainLibraryTasks();
    QCOMPARE(loads.count(), 1);
    QCOMPARE(scaled.count(), readable ? 1 : 0);

    // Now the load is over, so these five must be answered from its result, be that a pixmap or a
    // remembered failure.
    for (int paint = 0; paint < 5; ++paint)
        material->getThumbnail();
    drainLibraryTasks();
    QCOMPARE(loads.count(), 1);
    if (readable) {
        QCOMPARE(material->getThumbnail().toImage().pixelColor(90, 68), QColor(40, 90, 160));
        return;
    }

    // Only a changed record makes an unreadable file worth another try.
    QVERIFY(writePicture(path, 300, 200, qRgb(40, 90, 160)));
    // The file is readable by now, but the earlier failure still stands, so the count stays at 1.
    material->getThumbnail();
    drainLibraryTasks();
    QCOMPARE(loads.count(), 1);
    MaterialInfo info = material->getMaterialInfo();
    // This is the path the material was created with. Handing the record in again is enough to
    // lift the remembered failure, even though the path is the same.
    info.filePath = path.toUtf8();
    material->updateRemanentInfo(info);
    material->getThumbnail();
    drainLibraryTasks();
    // The second load is the first to succeed, so loads go from 1 to 2 and scaled pictures from 0
    // to 1.
    QCOMPARE(loads.count(), 2);
    QCOMPARE(scaled.count(), 1);
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterial)
#include "tst_material.moc"
