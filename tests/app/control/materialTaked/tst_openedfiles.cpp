// The opened-picture manager and the files behind its pictures: a picture is
// open at most once, so two copies never save over each other, and saving
// into a picture's file never writes over what another program put there.
#include "FileContents.h"
#include "LibraryFixture.h"
#include "MaterialTakedManager.h"
#include "TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

QString fixture(const char* name)
{
    return QStringLiteral(OSTREL_PICTURES_DIR "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

constexpr int32_t kLibraryId = 21;

class OpenedFixture
{
public:
    OpenedFixture()
        : manager(new MaterialTakedManager(&holder))
    {
        manager->setAddedCallback([this](std::vector<int> indices) { added.append(indices); });
    }

    // A copy of the named picture outside the library folder, listed as
    // library picture `id`; the library manager is made afresh.
    QString addToLibrary(int32_t id, const char* name)
    {
        const QString path = library.outside + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".jpg");
        QFile::remove(path);
        if (!QFile::copy(fixture(name), path)
            || !library.addRow(id, path, MaterialInLibrary, 1700000000, true, QByteArray(), RadiometricMaterial)
            || !library.createManager()->init())
            return QString();
        return path;
    }

    // A change of the picture that saving is to write.
    void edit(int32_t index)
    {
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(index);
        Rule* rule = picture->getRule(1);
        RuleParam param = rule->getRuleParam();
        param.fRuleEmissivity = 0.5f;
        rule->setRuleParam(param);
        picture->setModified(true);
    }

    LibraryFixture library;
    QObject holder;
    MaterialTakedManager* manager;
    QVector<std::vector<int>> added;
};

enum class OpenAgain { SameIdInOneList, SameIdAlone, LibraryFileByPath, PathSpelledOtherwise };

enum class OutsideChange { None, OverwrittenInPlace, ReplacedByRename, Shortened, Deleted, TouchedOnly };

} // namespace

class TestOpenedFiles : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void openPictureIsOpenedOnce_data();
    void openPictureIsOpenedOnce();
    void saveAfterOutsideChange_data();
    void saveAfterOutsideChange();
    void ownSavesFollowOneAnother();
};

void TestOpenedFiles::cleanup()
{
    drainLibraryTasks();
}

void TestOpenedFiles::openPictureIsOpenedOnce_data()
{
    QTest::addColumn<int>("again");
    QTest::newRow("same id twice in one list") << int(OpenAgain::SameIdInOneList);
    QTest::newRow("same id added again with another") << int(OpenAgain::SameIdAlone);
    QTest::newRow("library picture's file by path") << int(OpenAgain::LibraryFileByPath);
    QTest::newRow("file by another spelling of its path") << int(OpenAgain::PathSpelledOtherwise);
}

// Opened twice, each copy's save would drop what the other saved: adding an
// open picture again leaves it as it is and opens only the others.
void TestOpenedFiles::openPictureIsOpenedOnce()
{
    QFETCH(int, again);
    OpenedFixture f;
    const QString path = f.addToLibrary(kLibraryId, "two_points_polygon");
    QVERIFY(!path.isEmpty());
    const QString other = f.library.outside + QStringLiteral("/other.jpg");
    QVERIFY(QFile::copy(fixture("corrected"), other));

    switch (static_cast<OpenAgain>(again)) {
    case OpenAgain::SameIdInOneList:
        QVERIFY(f.manager->addMaterialTaked(std::vector<int32_t> { kLibraryId, kLibraryId }));
        QCOMPARE(f.added, (QVector<std::vector<int>> { { 1 } }));
        break;
    case OpenAgain::SameIdAlone:
        QVERIFY(f.manager->addMaterialTaked(std::vector<int32_t> { kLibraryId }));
        QVERIFY(f.manager->addMaterialTaked(kLibraryId));
        QVERIFY(f.manager->addMaterialTaked(std::vector<int32_t> { kLibraryId }));
        QCOMPARE(f.added, (QVector<std::vector<int>> { { 1 }, {} }));
        break;
    case OpenAgain::LibraryFileByPath:
        QVERIFY(f.manager->addMaterialTaked(kLibraryId));
        QVERIFY(f.manager->addMaterialTakedByPaths({ path.toUtf8(), other.toUtf8() }));
        QCOMPARE(f.added, (QVector<std::vector<int>> { { 2 } }));
        break;
    case OpenAgain::PathSpelledOtherwise: {
        QVERIFY(f.manager->addMaterialTaked(path.toUtf8()));
        const QString spelled = f.library.outside + QStringLiteral("/./../") + QFileInfo(f.library.outside).fileName()
            + QStringLiteral("/two_points_polygon.jpg");
        QVERIFY(f.manager->addMaterialTaked(spelled.toUtf8()));
        QCOMPARE(f.manager->openedPicture(1)->getSourceInfo().path, path.toUtf8());
        break;
    }
    }
    const int expected = again == int(OpenAgain::LibraryFileByPath) ? 2 : 1;
    QCOMPARE(f.manager->getMaterialTakedCount(), expected);
    QVERIFY(f.manager->getOfflinePicMaterialTaked(1));
    if (again != int(OpenAgain::PathSpelledOtherwise))
        QVERIFY(f.manager->isMaterialOpen(kLibraryId));
    QVERIFY(!f.manager->isMaterialOpen(kLibraryId + 1));

    // The one copy is the picture: what it saves stays saved.
    f.edit(1);
    QCOMPARE(f.manager->saveInPlace(1), MaterialTakedManager::SaveOutcome::Saved);
    QVERIFY(!f.manager->getOfflinePicMaterialTaked(1)->isModified());
}

void TestOpenedFiles::saveAfterOutsideChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("fromLibrary");
    QTest::addColumn<int>("outcome");
    using Outcome = MaterialTakedManager::SaveOutcome;
    QTest::newRow("unchanged") << int(OutsideChange::None) << true << int(Outcome::Saved);
    QTest::newRow("another picture copied over it")
        << int(OutsideChange::OverwrittenInPlace) << true << int(Outcome::FileChanged);
    QTest::newRow("another picture renamed into its place")
        << int(OutsideChange::ReplacedByRename) << true << int(Outcome::FileChanged);
    QTest::newRow("shortened") << int(OutsideChange::Shortened) << true << int(Outcome::FileChanged);
    QTest::newRow("deleted") << int(OutsideChange::Deleted) << true << int(Outcome::FileDeleted);
    QTest::newRow("touched only") << int(OutsideChange::TouchedOnly) << true << int(Outcome::FileChanged);
    QTest::newRow("opened by path, copied over")
        << int(OutsideChange::OverwrittenInPlace) << false << int(Outcome::FileChanged);
    QTest::newRow("opened by path, deleted") << int(OutsideChange::Deleted) << false << int(Outcome::FileDeleted);
}

// Before it writes, a save checks that the file is still the one that was
// opened; when it is not, nothing is written and the picture stays changed.
// A deleted file is written again only when the caller says so.
void TestOpenedFiles::saveAfterOutsideChange()
{
    QFETCH(int, change);
    QFETCH(bool, fromLibrary);
    QFETCH(int, outcome);
    using Outcome = MaterialTakedManager::SaveOutcome;
    OpenedFixture f;
    const QString path = f.addToLibrary(kLibraryId, "two_points_polygon");
    QVERIFY(!path.isEmpty());
    QVERIFY(fromLibrary ? f.manager->addMaterialTaked(kLibraryId) : f.manager->addMaterialTaked(path.toUtf8()));
    f.edit(1);
    const QByteArray opened = readFile(path);
    const QByteArray another = readFile(fixture("corrected"));
    QVERIFY(another != opened);

    QByteArray outside = opened;
    switch (static_cast<OutsideChange>(change)) {
    case OutsideChange::None:
        break;
    case OutsideChange::OverwrittenInPlace:
        outside = another;
        QVERIFY(writeFile(path, outside));
        break;
    case OutsideChange::ReplacedByRename:
        outside = another;
        QVERIFY(writeFile(path + QStringLiteral(".new"), outside));
        QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                    QFile::encodeName(path).constData())
            == 0);
        break;
    case OutsideChange::Shortened:
        outside = opened.left(opened.size() / 2);
        QVERIFY(QFile::resize(path, outside.size()));
        break;
    case OutsideChange::Deleted:
        outside = "<missing>";
        QVERIFY(QFile::remove(path));
        break;
    case OutsideChange::TouchedOnly: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        break;
    }
    }

    QCOMPARE(int(f.manager->saveInPlace(1)), outcome);
    QCOMPARE(f.manager->saveMaterialTaked(1, QByteArray()), outcome == int(Outcome::Saved));
    if (outcome == int(Outcome::Saved)) {
        QVERIFY(readFile(path) != opened);
        return;
    }
    QCOMPARE(readFile(path), outside);
    QVERIFY(f.manager->getOfflinePicMaterialTaked(1)->isModified());
    if (outcome == int(Outcome::FileChanged)) {
        // Asking to write a deleted file again does not write over a changed one.
        QCOMPARE(f.manager->saveInPlace(1, true), Outcome::FileChanged);
        QCOMPARE(readFile(path), outside);
        return;
    }
    // The user agreed: the picture is written where it was, and readable.
    QCOMPARE(f.manager->saveInPlace(1, true), Outcome::Saved);
    QVERIFY(!f.manager->getOfflinePicMaterialTaked(1)->isModified());
    QVERIFY(f.manager->removeMaterialTaked(1));
    QVERIFY(f.manager->addMaterialTaked(path.toUtf8()));
    QCOMPARE(f.manager->getOfflinePicMaterialTaked(1)->getRule(1)->getRuleParam().fRuleEmissivity, 0.5f);
}

// The file a save writes is the picture's file from then on: saving again,
// in place or after a save under another name, is no outside change.
void TestOpenedFiles::ownSavesFollowOneAnother()
{
    using Outcome = MaterialTakedManager::SaveOutcome;
    OpenedFixture f;
    const QString path = f.addToLibrary(kLibraryId, "two_points_polygon");
    QVERIFY(!path.isEmpty());
    QVERIFY(f.manager->addMaterialTaked(kLibraryId));
    for (int round = 0; round < 2; ++round) {
        f.edit(1);
        QCOMPARE(f.manager->saveInPlace(1), Outcome::Saved);
    }
    const QString target = f.library.outside + QStringLiteral("/saved-as.jpg");
    QVERIFY(f.manager->saveMaterialTaked(1, target.toUtf8()));
    f.edit(1);
    QCOMPARE(f.manager->saveInPlace(1), Outcome::Saved);
    QVERIFY(QFile::remove(target));
    QCOMPARE(f.manager->saveInPlace(1), Outcome::FileDeleted);
}

OSTREL_TEST_MAIN_INITIALIZED(TestOpenedFiles)
#include "tst_openedfiles.moc"
