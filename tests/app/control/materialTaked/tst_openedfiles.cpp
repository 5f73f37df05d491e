// The opened-picture manager and the files behind its pictures: a picture is
// open at most once, so two copies never save over each other.
#include "FileContents.h"
#include "LibraryFixture.h"
#include "MaterialTakedManager.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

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

} // namespace

class TestOpenedFiles : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void openPictureIsOpenedOnce_data();
    void openPictureIsOpenedOnce();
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
    QVERIFY(f.manager->saveMaterialTaked(1, QByteArray()));
    QVERIFY(!f.manager->getOfflinePicMaterialTaked(1)->isModified());
}

OSTREL_TEST_MAIN_INITIALIZED(TestOpenedFiles)
#include "tst_openedfiles.moc"
