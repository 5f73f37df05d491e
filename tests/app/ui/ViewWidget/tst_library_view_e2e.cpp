// The thumbnail view inside the running program: a library of three months
// and one picture without a shoot time, loaded by the real start-up, shown
// by month with real thumbnails, a red tag and a hovered card; the red
// filter, checking, and drops.
#include "CIconPushButton.h"
#include "CLabel.h"
#include "Collection.h"
#include "CollectionManager.h"
#include "LibraryView.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialManager.h"
#include "ProgramRunner.h"
#include "RawLibraryDatabase.h"
#include "ScrollAreaItemWgt.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "ViewWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace Zentho;
using Test::shownGroups;
using Test::thumbnailsArrived;

namespace
{

// Ends in a slash, because paths are built by plain joining. main() sets it before
// prepareLibrary() reads the database template and the example pictures from there.
QString g_programFolder;
// Set by prepareLibrary(), also with a closing slash; drops() later takes a picture from it and
// writes a PNG into it.
QString g_pictures;

// One record of the materials table and the example file copied for it. The defaults at the end
// let a row leave out the last two values.
struct Row {
    int id;
    const char* name;
    const char* example;
    int type;
    const char* shootTime; // UTC, or null for none
    int annotation = 2;
    int isReference = 0;
};

// Three months of 2024 and one picture whose camera gave no time.
const Row kRows[] = {
    { 1, "Boiler_Room.jpg", "RadiometricExample.jpg", 3, "2024-03-14 10:20:30", 1, 0 },
    { 2, "Roof_East.jpg", "RadiometricExample.jpg", 3, "2024-03-09 15:02:11" },
    { 3, "Pump_Housing.thm.jpeg", "TrailerExample.jpg", 2, "2024-02-20 08:45:00" },
    { 4, "Switchboard.jpg", "RadiometricExample.jpg", 3, "2024-02-11 13:30:00" },
    { 5, "Site_Entrance.jpg", "PhotoExample.jpg", 4, "2024-01-25 09:10:00", 1, 1 },
    { 6, "Unlabelled_Panel.jpg", "TrailerExample.jpg", 2, nullptr },
};

// The library database in the data root, so that the start-up loads it as a
// library from an earlier run; each row points at a copy of an example.
bool prepareLibrary(const Test::ScopedTestEnvironment& environment)
{
    const QString dbFolder = environment.dataRoot() + QStringLiteral("db/");
    g_pictures = environment.dataRoot() + QStringLiteral("pictures/");
    if (!QDir().mkpath(dbFolder) || !QDir().mkpath(g_pictures))
        return false;
    const QString db = dbFolder + QStringLiteral("CollectionDatabase.db");
    // QFile::copy carries over the permissions of its source, so a read-only template would give a
    // database that refuses the DELETE and INSERT below.
    if (!QFile::copy(g_programFolder + QStringLiteral("CollectionDatabase.db"), db)
        || !QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    Tabrix::SqlDatabase raw;
    // The template's own rows go first; initTestCase() counts exactly the six of kRows. From here
    // ok gathers each result, and after a failure the loop still runs but copies and inserts
    // nothing more.
    bool ok = raw.open(db.toStdString(), false, std::string()) && raw.exec("DELETE FROM materials");
    for (const Row& row : kRows) {
        const QString copy = g_pictures + QString::fromLatin1(row.name);
        ok = ok
            && QFile::copy(g_programFolder + QStringLiteral("ExamplePic/") + QString::fromLatin1(row.example), copy);
        // The order must match the question marks of both INSERT statements; the shoot time, when
        // there is one, is pushed behind these six as the seventh value.
        Tabrix::SqlParams values { row.id, std::string(row.name), copy.toStdString(), row.type, row.annotation,
            row.isReference };
        // SQLite turns the UTC text into local time of this process. With TZ set to UTC by main(),
        // "2024-03-14 10:20:30" is stored unchanged and the month headings can't shift.
        if (row.shootTime) {
            values.push_back(std::string(row.shootTime));
            ok = ok
                && raw.exec("INSERT INTO materials (rowid, file_name, file_dir, type, annotation_flag, is_reference, "
                            "material_flag, shoot_time) VALUES (?, ?, ?, ?, ?, ?, 1, datetime(?, 'localtime'))",
                    values);
        } else {
            // shoot_time is left out altogether, so the row keeps the column's default; this
            // picture ends up under the heading "Unknown".
            ok = ok
                && raw.exec("INSERT INTO materials (rowid, file_name, file_dir, type, annotation_flag, is_reference, "
                            "material_flag) VALUES (?, ?, ?, ?, ?, ?, 1)",
                    values);
        }
    }
    raw.close();
    return ok;
}

QStringList headings(ViewWidget* view)
{
    QStringList texts;
    for (ScrollAreaItemWgt* group : shownGroups(view))
        texts << group->dateLabel()->text();
    return texts;
}

// Plays a drag of one file onto the view and returns whether the enter event was accepted. A
// refused enter sends no drop. When the drop emits no signal, the result is still true and
// *dropped stays as it was.
bool drop(ViewWidget* view, const QString& path, QStringList* dropped)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    // The spy starts before the drop and is read right after it, so the signal has to be emitted
    // while the drop event is handled.
    QSignalSpy spy(view, &ViewWidget::signalDragMaterials);
    QDropEvent event(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
    if (!spy.isEmpty())
        *dropped = spy.at(0).at(0).toStringList();
    return true;
}

} // namespace

// The test functions share one view and one model and depend on their order:
// monthGroupsWithUnknown() sets the month grouping, redTagAndHoveredCard() tags picture 2, and
// redFilterAndChecks() filters by that tag.
class TestLibraryViewE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void monthGroupsWithUnknown();
    void redTagAndHoveredCard();
    void redFilterAndChecks();
    void drops();

private:
    MaterialInfoListModel* m_model = nullptr;
    ViewWidget* m_view = nullptr;
};

void TestLibraryViewE2E::initTestCase()
{
    // Finds the manager that the start-up created, by object name among the application's direct
    // children, so the test looks at the library the program itself loaded.
    auto* collections = QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
    QVERIFY(collections);
    Collection* all = collections->getAllCollection();
    QCOMPARE(all->getMaterialCount(), 6);
    m_model = new MaterialInfoListModel(this);
    QVERIFY(m_model->setCollection(all));
    m_view = new ViewWidget();
    m_view->setWindowTitle(QStringLiteral("Library view"));
    m_view->resize(1400, 900);
    m_view->setModel(m_model);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // groups() counts 100 widgets here although six pictures can't fill as many months; the tests
    // therefore go through shownGroups().
    QCOMPARE(m_view->groups().size(), 100);
}

void TestLibraryViewE2E::cleanupTestCase()
{
    // The view has no parent and is deleted by hand, ahead of the model, which goes with the test
    // object. If initTestCase() stopped early, the pointer is null and the delete does nothing.
    delete m_view;
}

void TestLibraryViewE2E::monthGroupsWithUnknown()
{
    m_view->setTimeGrouping(1);
    // Pictures 1 and 2 share March, 3 and 4 February, 5 has January and 6 no time: four headings,
    // the unknown one before the newest month.
    QCOMPARE(headings(m_view), (QStringList { "Unknown", "2024/03", "2024/02", "2024/01" }));
    for (ScrollAreaItemWgt* group : shownGroups(m_view)) {
        QVERIFY(group->checkBox()->isVisible());
        QVERIFY(group->foldButton()->isVisible());
    }
}

void TestLibraryViewE2E::redTagAndHoveredCard()
{
    MaterialManager* manager = MaterialManager::find();
    QVERIFY(manager);
    QVERIFY(manager->modBatchMaterialColorTag({ 2 }, RedTag));
    // Thumbnails arrive while the event loop runs, so this polls for up to 20 seconds instead of
    // checking once.
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailsArrived(*m_model), 20000);

    // Rest the mouse on the first card of March (Boiler_Room).
    ScrollAreaItemWgt* march = shownGroups(m_view).at(1);
    // Index 1 is March, as "Unknown" stands at index 0.
    MaterialListView* list = march->listView();
    const QRect card = list->visualRect(list->model()->index(0, 0));
    const QPoint inside = card.topLeft() + QPoint(90, 60);
    QTest::mouseMove(list->viewport(), inside);
    // The hover event goes straight to the viewport, so the hovered card doesn't depend on what
    // the platform makes of the simulated mouse move.
    QHoverEvent hover(QEvent::HoverMove, inside, inside - QPoint(1, 1));
    QApplication::sendEvent(list->viewport(), &hover);
    // Without this attribute Qt sends a widget no hover events for real mouse moves; the event
    // sent by hand above would hide that.
    QVERIFY(list->viewport()->testAttribute(Qt::WA_Hover));
    // The red tag reaches March's card of picture 2 queued.
    const auto redTagShown = [list]() {
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // Looks for the picture by id, not by row, and answers false when the group doesn't
            // hold it.
            if (index.data(MaterialInfoListModel::MaterialIdRole).toInt() == 2)
                return index.data(MaterialInfoListModel::ColorTagRole).toInt() == RedTag;
        }
        return false;
    };
    QTRY_VERIFY(redTagShown());
    Test::snapshot(m_view, QStringLiteral("library-view"));
}

void TestLibraryViewE2E::redFilterAndChecks()
{
    m_view->setColorTagFilter(RedTag);
    const QVector<ScrollAreaItemWgt*> groups = shownGroups(m_view);
    // Picture 2 alone carries the red tag, so the other three groups disappear and March shrinks
    // from two cards to one.
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.at(0)->dateLabel()->text(), QString("2024/03"));
    MaterialListView* list = groups.at(0)->listView();
    QCOMPARE(list->model()->rowCount(), 1);

    const QRect card = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, card.topLeft() + QPoint(90, 70));
    QCOMPARE(m_model->getCheckedMaterials(), std::vector<int> { 2 });
    // The heading's box follows the shown cards: it is fully checked although picture 1, also of
    // March, is hidden by the filter and unchecked.
    QCOMPARE(groups.at(0)->checkBox()->checkState(), Qt::Checked);
    QTest::mouseClick(groups.at(0)->checkBox(), Qt::LeftButton);
    QVERIFY(m_model->getCheckedMaterials().empty());
    // Checking through the heading again reaches picture 2 and not the hidden picture 1.
    QTest::mouseClick(groups.at(0)->checkBox(), Qt::LeftButton);
    QCOMPARE(m_model->getCheckedMaterials(), std::vector<int> { 2 });
    m_view->setColorTagFilter(0);
    QCOMPARE(shownGroups(m_view).size(), 4);
}

void TestLibraryViewE2E::drops()
{
    const QString jpg = g_pictures + QStringLiteral("Boiler_Room.jpg");
    const QString png = g_pictures + QStringLiteral("plan.png");
    // A real PNG on disk, so that the refusal below can't come from a missing file.
    QVERIFY(QImage(QSize(8, 8), QImage::Format_RGB32).save(png, "PNG"));
    QStringList dropped;
    QVERIFY(drop(m_view, jpg, &dropped));
    QCOMPARE(dropped, QStringList { jpg });
    dropped.clear();
    QVERIFY(!drop(m_view, png, &dropped));
    QVERIFY(dropped.isEmpty());
}

int main(int argc, char** argv)
{
    // Month headings of the rows' UTC times.
    qputenv("TZ", "UTC");
    // Taken from argv[0], since no application object exists yet that could name its folder.
    g_programFolder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QLatin1Char('/');
    // Lives in main() and so outlasts the whole program run, which uses the data root prepared
    // here.
    Test::ScopedTestEnvironment environment;
    if (!prepareLibrary(environment)) {
        qCritical("library not prepared");
        return 1;
    }
    return Test::runProgram([argc, argv]() {
        TestLibraryViewE2E test;
        // qExec returns the number of failed tests; passing it to exit() ends the event loop with
        // that code.
        QCoreApplication::exit(QTest::qExec(&test, argc, argv));
    });
}

#include "tst_library_view_e2e.moc"
