// Data folders, copyFile, the image cache and the wheel filter.
#include "CopyFile.h"
#include "FileContents.h"
#include "Folders.h"
#include "ImageCache.h"
#include "TestMain.h"
#include "WheelEventFilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace Zentho;
using Zentho::Test::readFile;
using Zentho::Test::writeFile;

namespace
{

// Makes an image whose grey level serves as its identity: reading red at any pixel gives the value
// back exactly, since RGB32 stores 8 bits per channel. The value has to lie within 0 to 255.
QImage filled(int value)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(value, value, value));
    return image;
}

// Records which events get as far as the widget. Qt runs event filters before event(), so an event
// consumed by a filter never appears in the list.
class Counter : public QWidget
{
public:
    QList<QEvent::Type> seen;

protected:
    // Only three types are recorded, which keeps paint, focus and release events out of the
    // comparison. Handling is left to QWidget unchanged.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress
            || event->type() == QEvent::MouseButtonPress)
            seen << event->type();
        return QWidget::event(event);
    }
};

} // namespace

// The slots are independent of each other: copy tests work in their own temporary folder, and the
// cache and filter tests build their objects locally. Only the folder test depends on the data
// root that the process was started with.
class TestFolders : public QObject
{
    Q_OBJECT
private slots:
    void foldersComposeUnderDataRootAndCreateNothing();
    void copyFile_data();
    void copyFile();
    void imageCacheDropsLeastRecentlyUsed();
    void imageCacheReplaceAndInsert();
    void wheelFilterConsumesOnlyWheelEvents();
};

void TestFolders::foldersComposeUnderDataRootAndCreateNothing()
{
    const QString root = qEnvironmentVariable("OSTREL_DATA_ROOT");
    // The folder functions append names directly to the root, so without the final slash "db/"
    // would run into the last folder name.
    QVERIFY(root.endsWith('/'));
    QCOMPARE(dataRoot(), root);
    QCOMPARE(dbFilePath("CollectionDatabase.db"), root + "db/CollectionDatabase.db");
    QCOMPARE(logFilePath("OstrelReport.log"), root + "log/OstrelReport.log");
    // Has no trailing slash, unlike the temp, plugins and translations folders, so a caller has to
    // add one before appending a name.
    QCOMPARE(defaultManagePath(), root + "mgmtPath");
    QCOMPARE(tempFolder(), root + "temp/");
    QCOMPARE(appFolder(), QCoreApplication::applicationDirPath() + "/");
    QCOMPARE(pluginsFolder(), appFolder() + "plugins/");
    QCOMPARE(translationsFolder(), appFolder() + "translations/");
    QVERIFY(publicFolder().endsWith("/Public/"));
    QVERIFY(publicFolder().startsWith(usersFolder()));
    // The application object's user record is the one file it writes there
    // as it is constructed.
    QStringList created = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    created.removeOne(QStringLiteral("UserRecord.ini"));
    QVERIFY2(created.isEmpty(), "folder functions must not create anything");
}

// Covers three groups: a plain copy, a target that already exists, and a target that is the source
// under another spelling. In the last group targetExists is false although the file is there,
// because writing "old" to it would destroy the source.
void TestFolders::copyFile_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QByteArray>("targetContent");
    QTest::addColumn<QByteArray>("sourceContent");

    QTest::newRow("new target") << "a.jpg"
                                << "b.jpg" << false << false << true << QByteArray("source") << QByteArray("source");
    QTest::newRow("existing target, no overwrite")
        << "a.jpg"
        << "b.jpg" << true << false << false << QByteArray("old") << QByteArray("source");
    QTest::newRow("existing target, overwrite")
        << "a.jpg"
        << "b.jpg" << true << true << true << QByteArray("source") << QByteArray("source");
    // The failure has to be noticed before the old target is removed, even with overwriting
    // allowed. "<missing>" is what readFile() gives here for a file that does not exist.
    QTest::newRow("missing source keeps target")
        << "missing.jpg"
        << "b.jpg" << true << true << false << QByteArray("old") << QByteArray("<missing>");
    // Overwriting usually begins by removing the target, which would lose the only copy when both
    // names lead to one file. The expected result is success with the content untouched.
    QTest::newRow("same file, backslashes")
        << "a.jpg"
        << "\\a.jpg" << false << true << true << QByteArray("source") << QByteArray("source");
    QTest::newRow("same file through ./")
        << "a.jpg"
        << "./a.jpg" << false << true << true << QByteArray("source") << QByteArray("source");
    // Resolves only because the test creates the folder "sub" first.
    QTest::newRow("same file through a/../")
        << "a.jpg"
        << "sub/../a.jpg" << false << true << true << QByteArray("source") << QByteArray("source");
    // Comparing cleaned path text is not enough here, as the two names differ until the link is
    // followed.
    QTest::newRow("same file through a link")
        << "a.jpg"
        << "link.jpg" << false << true << true << QByteArray("source") << QByteArray("source");
}

void TestFolders::copyFile()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, targetName);
    QFETCH(bool, targetExists);
    QFETCH(bool, overwrite);
    QFETCH(bool, expected);
    QFETCH(QByteArray, targetContent);
    QFETCH(QByteArray, sourceContent);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.path();
    QVERIFY(QDir(base).mkdir("sub"));
    QVERIFY(writeFile(base + "/a.jpg", "source"));
    QVERIFY(QFile::link(base + "/a.jpg", base + "/link.jpg"));
    if (targetExists)
        QVERIFY(writeFile(base + "/" + targetName, "old"));

    const QString source = base + "/" + sourceName;
    // A name starting with a backslash turns the whole path to backslashes: base "/tmp/x" and
    // "\\a.jpg" give "\\tmp\\x\\a.jpg" as written in a C++ literal. Other names are joined with a
    // slash.
    const QString target
        = targetName.startsWith('\\') ? QString(base).replace('/', '\\') + targetName : base + "/" + targetName;
    // The namespace has to be written out, since inside this class the plain name means the test
    // method.
    QCOMPARE(Zentho::copyFile(source, target, overwrite), expected);
    QString normalisedTarget = target;
    // The file is read back through slashes because a backslash is an ordinary character in file
    // names on Linux.
    normalisedTarget.replace('\\', '/');
    QCOMPARE(readFile(normalisedTarget), targetContent);
    QCOMPARE(readFile(source), sourceContent);
}

void TestFolders::imageCacheDropsLeastRecentlyUsed()
{
    ImageCache cache;
    // Fills the cache to the brim with ids 1 to 64, oldest first. Each image's grey level equals
    // its id.
    for (int id = 1; id <= ImageCache::kCapacity; ++id)
        QVERIFY(cache.insert(id, filled(id)));
    QCOMPARE(cache.count(), 64);

    // Using id 1 saves it; id 2 is now the least recently used.
    QImage found;
    QVERIFY(cache.find(1, &found));
    QCOMPARE(found.pixelColor(0, 0).red(), 1);
    // The 65th image exceeds the capacity by one, so exactly one entry has to leave. Without the
    // find() above it would have been id 1.
    QVERIFY(cache.insert(65, filled(65)));
    QCOMPARE(cache.count(), 64);
    QVERIFY(cache.contains(1));
    QVERIFY(!cache.contains(2));
    QVERIFY(cache.contains(65));
    // A null output pointer is accepted when the id is not in the cache.
    QVERIFY(!cache.find(2, nullptr));
    QVERIFY(cache.remove(65));
    QVERIFY(!cache.remove(65));
}

// Shows the difference between the two calls: replace() refuses an unknown id and adds nothing,
// while insert() accepts a known id and overwrites its image without raising the count.
void TestFolders::imageCacheReplaceAndInsert()
{
    ImageCache cache;
    QVERIFY(!cache.replace(7, filled(7)));
    QCOMPARE(cache.count(), 0);

    QVERIFY(cache.insert(7, filled(7)));
    QVERIFY(cache.insert(7, filled(70)));
    QCOMPARE(cache.count(), 1);
    QImage found;
    QVERIFY(cache.find(7, &found));
    QCOMPARE(found.pixelColor(0, 0).red(), 70);

    QVERIFY(cache.replace(7, filled(100)));
    QVERIFY(cache.find(7, &found));
    QCOMPARE(found.pixelColor(0, 0).red(), 100);

    // The cache keeps its own copy.
    QImage source = filled(5);
    QVERIFY(cache.insert(8, source));
    // QImage shares pixels between copies until one of them is written to. Painting the source
    // white must leave the cached grey of 5 as it was.
    source.fill(Qt::white);
    QVERIFY(cache.find(8, &found));
    QCOMPARE(found.pixelColor(0, 0).red(), 5);
}

void TestFolders::wheelFilterConsumesOnlyWheelEvents()
{
    Counter widget;
    WheelEventFilter filter;
    // The filter is declared after the widget and so destroyed first. Qt drops a destroyed filter
    // from the objects it was installed on.
    widget.installEventFilter(&filter);

    // An angle of 120 is one ordinary notch of a mouse wheel.
    QWheelEvent wheel(
        QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(QApplication::sendEvent(&widget, &wheel));
    QTest::keyClick(&widget, Qt::Key_A);
    QTest::mousePress(&widget, Qt::LeftButton);
    // The wheel event was sent first, yet the list begins with the key press, so the filter
    // consumed it. The other two show that the filter lets everything else it was given pass.
    QCOMPARE(widget.seen, QList<QEvent::Type>({ QEvent::KeyPress, QEvent::MouseButtonPress }));
}

OSTREL_TEST_MAIN(TestFolders)

#include "tst_folders.moc"
