// The library when its database can only be read: it is shown with its
// pictures but closed for changes, with the reason beside them, and every
// change is refused with that reason. A change the database refuses later
// leaves the cards as the database is and says so.
#include "CollectionFixture.h"
#include "LibraryWindow.h"
#include "TestMain.h"
#include "TestResponder.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

QString databasePath()
{
    return QDir::toNativeSeparators(dbFilePath(QStringLiteral("CollectionDatabase.db"))).toHtmlEscaped();
}

// Picture 1 red, 2 and 3 without a tag; 3's file has gone since the last start.
QVector<Picture> threePictures()
{
    QVector<Picture> rows { { 1, 1000 }, { 2, 2000 }, { 3, 3000 } };
    rows[0].colorTag = RedTag;
    rows[2].path = dataRoot() + QStringLiteral("gone.jpg");
    return rows;
}

enum class Change { TagButton, ClearTag, ImportButton, NewCollection, Delete };

} // namespace

class TestReadOnlyLibrary : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readOnlyLibraryIsShownClosedForChanges();
    void changeIsRefusedWithTheReason_data();
    void changeIsRefusedWithTheReason();
    void refusedTagLeavesTheCardsAsStored();
};

void TestReadOnlyLibrary::init()
{
    // A question left unanswered would be a change that went ahead.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
    TestResponder::setFileChoice({});
}

void TestReadOnlyLibrary::cleanup()
{
    TestResponder::uninstall();
}

// The start reads everything and writes nothing: the missing file is marked
// on screen only, and the library says why it cannot be changed.
void TestReadOnlyLibrary::readOnlyLibraryIsShownClosedForChanges()
{
    CollectionFixture fixture(threePictures());
    QVERIFY(fixture.ok);
    // As the last start that could write left it, before the file went.
    QVERIFY(fixture.exec("UPDATE materials SET material_flag = 1 WHERE id = 3"));
    QVERIFY(fixture.start(true));
    QVERIFY(fixture.database->isOpen());
    QVERIFY(fixture.database->isReadOnly());
    QCOMPARE(fixture.database->closure(), FileMgmtDatabase::Closure::WriteRefused);
    QCOMPARE(fixture.libraryIds().size(), size_t(3));
    QCOMPARE(fixture.memoryFlag(3), int(MaterialFileMissing));
    QCOMPARE(fixture.storedFlag(3), int(MaterialInLibrary));

    LibraryWindow window;
    const QString reason = window.page->libraryChangeRefusal();
    QVERIFY2(reason.contains(databasePath()), qPrintable(reason));
    QVERIFY(window.page->libraryClosedReason().isEmpty());
    auto* label = window.child<QLabel>("libraryReadOnlyLabel");
    QVERIFY(label);
    QCOMPARE(label->text(), reason);
    QCOMPARE(window.page->listModel()->rowCount(), 3);
}

void TestReadOnlyLibrary::changeIsRefusedWithTheReason_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("tag button") << int(Change::TagButton);
    QTest::newRow("clear the tag") << int(Change::ClearTag);
    QTest::newRow("import button") << int(Change::ImportButton);
    QTest::newRow("new collection") << int(Change::NewCollection);
    QTest::newRow("delete") << int(Change::Delete);
}

void TestReadOnlyLibrary::changeIsRefusedWithTheReason()
{
    QFETCH(int, change);
    CollectionFixture fixture(threePictures());
    QVERIFY(fixture.ok);
    QVERIFY(fixture.start(true));
    LibraryWindow window;
    window.frame->resize(1280, 800);
    window.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    window.check({ 1, 2 });
    const int collections = window.page->collectionModel()->rowCount();
    TestResponder::clearRecords();
    switch (static_cast<Change>(change)) {
    case Change::TagButton:
        QTest::mouseClick(window.child<QPushButton>("Y_Button"), Qt::LeftButton);
        break;
    case Change::ClearTag:
        window.page->onClearColorTag();
        break;
    case Change::ImportButton:
        window.child<QPushButton>("LeadButton")->click();
        break;
    case Change::NewCollection:
        window.child<QPushButton>("AddButton")->click();
        break;
    case Change::Delete:
        window.child<QPushButton>("DeleteButton")->click();
        break;
    }
    QCOMPARE(TestResponder::dialogs().size(), 0);
    QCOMPARE(TestResponder::fileRequests().size(), 0);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().first().state, int(Velkit::CNomalMessage::Failure));
    QCOMPARE(TestResponder::notices().first().text, window.page->libraryChangeRefusal());
    QCOMPARE(fixture.materials->getMaterial(1)->getColorTag(), RedTag);
    QCOMPARE(fixture.materials->getMaterial(2)->getColorTag(), NoColorTag);
    QCOMPARE(fixture.libraryIds().size(), size_t(3));
    QCOMPARE(window.page->collectionModel()->rowCount(), collections);
}

// A library that could be written until the database refused a tag: the
// cards keep the tags the database keeps, and the user is told.
void TestReadOnlyLibrary::refusedTagLeavesTheCardsAsStored()
{
    CollectionFixture fixture(threePictures());
    QVERIFY(fixture.ok);
    QVERIFY(fixture.failOn("materials", "UPDATE"));
    LibraryWindow window;
    window.frame->resize(1280, 800);
    window.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    window.check({ 1, 2 });
    TestResponder::clearRecords();
    QTest::mouseClick(window.child<QPushButton>("G_Button"), Qt::LeftButton);

    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().first().state, int(Velkit::CNomalMessage::Failure));
    QCOMPARE(TestResponder::notices().first().text,
        QCoreApplication::translate("Zentho::MaterialsMgmt", "ColorTagNotChangedWqTpLe"));
    QCOMPARE(fixture.materials->getMaterial(1)->getColorTag(), RedTag);
    QCOMPARE(fixture.materials->getMaterial(2)->getColorTag(), NoColorTag);
    QCOMPARE(fixture.number("SELECT color FROM materials WHERE id = 2"), qint64(NoColorTag));
}

OSTREL_TEST_MAIN_INITIALIZED(TestReadOnlyLibrary)
#include "tst_readonlylibrary.moc"
