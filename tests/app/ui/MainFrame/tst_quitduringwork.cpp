// Quitting the program (Ctrl+Q, closing its window or, while a report is
// written, closing the report wizard or the window under it through the
// window manager) while an import, a library move or a
// report export runs, at an early, a middle and a late moment of the work.
// The program runs in child processes of this test under the sanitizers with
// leak checks; the moments are the program's own crash points (a report: the
// steps of its writer). The program must end within a few seconds, never
// crash, and the next start must find every picture in the library folder
// and no stray file.
#include "BlockedCloseFilter.h"
#include "CPathFrame.h"
#include "CNoticeStack.h"
#include "CNomalMessage.h"
#include "CModalTipDialog.h"
#include "CrashChild.h"
#include "CoverPage.h"
#include "CrashPoint.h"
#include "EditorMainFrame.h"
#include "ExportPdfReportThread.h"
#include "ExportReportDialog.h"
#include "Folders.h"
#include "FileContents.h"
#include "LibraryServices.h"
#include "LibraryWork.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "MaterialsMgmt.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "RawLibraryDatabase.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ui_ExportReportDialog.h"

#include <QAbstractEventDispatcher>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

constexpr int kImported = 300;
constexpr int kMoved = 200;
// Enough for the sanitizers; a hang shows as the child's timeout.
constexpr int kQuitWithinMs = 15000;
// How long a whole job may take in the child under the sanitizers.
constexpr int kJobWithinMs = 180000;
// The child's stand-ins for the display's close-request atoms.
constexpr OstrelPlatform::BlockedCloseFilter::Atoms kCloseAtoms { 0x7101, 0x7102 };

QString incomingFolder()
{
    return dataPath(QStringLiteral("incoming"));
}

QString reportFolder()
{
    return dataPath(QStringLiteral("reports/"));
}

QByteArray pictureBytes(int i)
{
    return filledJpeg(QSize(40, 30), qRgb(i % 256, (7 * i) % 256, (i / 256) * 60));
}

// The template library without pictures, its folder the old one.
bool freshLibrary()
{
    for (const QString& folder : { oldFolder(), newFolder(), incomingFolder(), reportFolder() })
        QDir(folder).removeRecursively();
    const QString db = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QFile::remove(db);
    if (!QDir().mkpath(QFileInfo(db).absolutePath()) || !QDir().mkpath(oldFolder())
        || !QFile::copy(appFolder() + QStringLiteral("CollectionDatabase.db"), db)
        || !QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner) || !rawLibraryExec("DELETE FROM materials"))
        return false;
    LocationsSetting().setManagePath(oldFolder());
    return true;
}

bool prepareImport()
{
    if (!freshLibrary() || !QDir().mkpath(incomingFolder()))
        return false;
    for (int i = 0; i < kImported; ++i) {
        if (!writeFile(incomingFolder() + QStringLiteral("/in%1.jpg").arg(i, 3, 10, QLatin1Char('0')), pictureBytes(i)))
            return false;
    }
    return true;
}

bool prepareMove()
{
    if (!freshLibrary())
        return false;
    for (int i = 0; i < kMoved; ++i) {
        const QString name = QStringLiteral("m%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        const QString path = oldFolder() + QLatin1Char('/') + name;
        if (!writeFile(path, pictureBytes(i))
            || !rawLibraryExec("INSERT INTO materials (file_name, file_dir, type, material_flag, is_reference, "
                               "shoot_time) VALUES (?, ?, 4, 1, 0, '2024-01-02 03:04:05')",
                { name.toStdString(), path.toStdString() }))
            return false;
    }
    return true;
}

bool prepareReport()
{
    return freshLibrary() && QDir().mkpath(reportFolder());
}

// Pictures of the library whose file lies in the library folder.
int picturesInLibraryFolder()
{
    MaterialManager* manager = MaterialManager::find();
    if (!manager)
        return -1;
    const QString prefix = QDir::cleanPath(libraryFolder()) + QLatin1Char('/');
    int inside = 0;
    for (int32_t id : manager->getLibraryIds()) {
        const Material* material = manager->getMaterial(id);
        inside += material && QString::fromUtf8(material->getFilePath()).startsWith(prefix) ? 1 : 0;
    }
    return inside;
}

// --- The child: the program, the job, and the quit at the chosen point. ---

std::atomic<qint64> g_quitAskedAt { -1 };
QElapsedTimer g_clock;

// Asks the program to quit the way the role says, from the GUI thread. A
// job whose quit is deferred (the library move) waits at its point until the
// window has taken the quit (or, reached on the window's thread, takes it
// there): on a busy machine the move could otherwise finish before the GUI
// thread comes to it, and the quit would not meet the move.
void askToQuit(const QString& how, bool waitForWindow = false)
{
    // On the window's own thread the quit is asked right there, while the
    // move still runs: queued, a busy machine could let the move end first.
    const bool here = waitForWindow && QThread::currentThread() == qApp->thread();
    const bool wait = waitForWindow && !here;
    QMetaObject::invokeMethod(
        qApp,
        [how]() {
            EditorMainFrame* frame = EditorMainFrame::instance();
            if (!frame || g_quitAskedAt >= 0)
                return;
            g_quitAskedAt = g_clock.elapsed();
            if (how == QLatin1String("close")) {
                frame->close();
            } else if (how == QLatin1String("dialog")) {
                // The window manager's close of the report wizard.
                QWidget* dialog = QApplication::activeModalWidget();
                (dialog ? dialog : frame)->close();
            } else if (how == QLatin1String("wm")) {
                // The window manager's close of the window under the wizard,
                // as the display hands it to the program.
                QByteArray request = OstrelPlatform::BlockedCloseFilter::closeRequestFor(frame->winId(), kCloseAtoms);
                long result = 0;
                QAbstractEventDispatcher::instance()->filterNativeEvent(
                    QByteArrayLiteral("xcb_generic_event_t"), request.data(), &result);
            } else {
                // The key goes where the user's focus is: a modal dialog or the window.
                QWidget* target = QApplication::activeModalWidget();
                QTest::keyClick(target ? target : frame, Qt::Key_Q, Qt::ControlModifier);
            }
            auto report = []() {
                EditorMainFrame* window = EditorMainFrame::instance();
                std::printf("deferred=%d\n", window && window->quitDeferred() ? 1 : 0);
                std::fflush(stdout);
            };
            // A quit key in a dialog reaches the window queued: asked after it.
            if (QApplication::activeModalWidget())
                QMetaObject::invokeMethod(qApp, report, Qt::QueuedConnection);
            else
                report();
        },
        here ? Qt::DirectConnection : wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void startImport()
{
    QStringList paths;
    for (const QString& name : filesIn(incomingFolder()))
        paths << incomingFolder() + QLatin1Char('/') + name;
    MaterialsMgmt* window = EditorMainFrame::instance()->findChild<MaterialsMgmt*>();
    window->importMaterials(paths, false);
}

bool importDone()
{
    return picturesInLibraryFolder() == kImported && libraryIdle();
}

void startMove()
{
    PreferencesDialog* dialog = EditorMainFrame::instance()->preferencesDialog();
    dialog->pathFrame()->GetPathSelEdit()->setText(newFolder());
    QDir().mkpath(newFolder());
    dialog->onConfirmBtnClicked();
}

bool moveDone()
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    return !frame->coverPage()->jobRunning()
        && QDir::cleanPath(LocationsSetting().managePath()) == QDir::cleanPath(newFolder());
}

// The report's steps, for the report's quit moments: 1 the writer holds at
// its start, 2 it writes, 3 it has written and its dialog has not heard yet.
void startReport(int quitAt, const QString& how)
{
    MaterialTakedManager* taked = MaterialTakedManager::find();
    taked->addMaterialTakedByPaths({ (appFolder() + QStringLiteral("ExamplePic/RadiometricExample.jpg")).toUtf8() });
    if (qEnvironmentVariable("OSTREL_QUIT_ANSWER") == QLatin1String("no")) {
        // Reported on: the picture counts as changed, so the quit asks.
        for (int id = 1; id < 100; ++id) {
            if (MaterialTaked* picture = taked->openedPicture(id))
                picture->setModified(true);
        }
    }
    QTimer::singleShot(0, qApp, [quitAt, how]() {
        auto* dialog = qobject_cast<ExportReportDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        Ui::ExportReportDialog* ui = dialog->form();
        ui->m_pNextBtn->click();
        ui->m_pReportNameEdit->setText(QStringLiteral("Roof"));
        ui->themeEdit->setText(QStringLiteral("Roof survey"));
        ui->authorEdit->setText(QStringLiteral("Ada"));
        ui->savedPathEdit->setText(reportFolder());
        ui->m_pFormatComBox->setCurrentIndex(ui->m_pFormatComBox->findData(QStringLiteral(".pdf")));
        auto gate = std::make_shared<QSemaphore>();
        if (quitAt == 1) {
            dialog->writer()->setRunGate([gate]() { gate->acquire(); });
            QObject::connect(dialog->writer(), &QThread::started, qApp, [how, gate]() {
                askToQuit(how);
                // Let the writer go once the quit was asked.
                QMetaObject::invokeMethod(qApp, [gate]() { gate->release(); }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        } else if (quitAt == 2) {
            dialog->writer()->setRunGate([how]() {
                askToQuit(how);
                // The writer goes on once the quit (and what it queued) was served.
                for (int round = 0; round < 2; ++round)
                    QMetaObject::invokeMethod(qApp, []() {}, Qt::BlockingQueuedConnection);
            });
        } else if (quitAt == 3) {
            // Right after the dialog heard that the report is written.
            QObject::connect(dialog->writer(), &ExportPdfReportThread::signalExportReportFinished, qApp,
                [how]() { askToQuit(how); }, Qt::QueuedConnection);
        } else if (quitAt == 4) {
            // The wizard idle on its parameters step: nothing is written.
            askToQuit(how);
            return;
        }
        ui->m_pNextBtn->click();
        std::printf("exporting=%d\n", dialog->isExporting() ? 1 : 0);
        std::fflush(stdout);
        if (quitAt == 0) {
            if (!QTest::qWaitFor([dialog]() { return !dialog->isExporting(); }, kJobWithinMs))
                std::printf("unfinished=1\n");
            std::printf("points=3\n");
            dialog->reject();
        }
    });
    int id = -1;
    for (int candidate = 1; candidate < 100 && id < 0; ++candidate) {
        if (taked->getMaterialTakedType(candidate) == MaterialTakedManager::RadiometricTaked)
            id = candidate;
    }
    ExportReportDialog wizard(EditorMainFrame::instance());
    wizard.setWorkingSetIds({ id });
    wizard.setSelectedPictures({ id });
    wizard.exec();
}

int quitChild()
{
    const QString job = qEnvironmentVariable("OSTREL_QUIT_JOB");
    const QString how = qEnvironmentVariable("OSTREL_QUIT_HOW");
    const int quitAt = qEnvironmentVariableIntValue("OSTREL_QUIT_AT");
    g_clock.start();
    OstrelPlatform::BlockedCloseFilter::injectAtoms(kCloseAtoms);
    // "no": the unsaved-changes question is answered No once, so the quit
    // the report postponed ends with the program open.
    static bool answerNo = qEnvironmentVariable("OSTREL_QUIT_ANSWER") == QLatin1String("no");
    Velkit::TestResponder::install([](QDialog* dialog) {
        if (answerNo && qobject_cast<Velkit::CModalTipDialog*>(dialog)) {
            answerNo = false;
            QTimer::singleShot(0, qApp, []() {
                // Once the quit has given up: the notice that promised it must be gone.
                EditorMainFrame* frame = EditorMainFrame::instance();
                int promising = 0;
                for (Velkit::CNomalMessage* notice : Velkit::CNoticeStack::of(frame)->notices())
                    promising += notice->msgText().contains(QStringLiteral("report is being written")) ? 1 : 0;
                std::printf("stayedopen=%d\npromising=%d\n", frame->isVisible() ? 1 : 0, promising);
                std::fflush(stdout);
                if (QWidget* wizard = QApplication::activeModalWidget())
                    static_cast<QDialog*>(wizard)->reject();
                frame->close();
            });
            return Velkit::TestResponder::Answer::Cancel;
        }
        return Velkit::TestResponder::Answer::Confirm;
    });
    const int exitCode = runProgram([&]() {
        EditorMainFrame* frame = EditorMainFrame::instance();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame))
            std::printf("inactive=1\n");
        if (job != QLatin1String("report") && quitAt > 0)
            setCrashPointAction(crashPointsPassed() + quitAt,
                [how, job]() { askToQuit(how, job == QLatin1String("move")); });
        const int before = crashPointsPassed();
        if (job == QLatin1String("move") && quitAt == 0) {
            // The points the move itself passes, counted when its job ends.
            QObject::connect(&frame->coverPage()->watcher(), &QFutureWatcher<void>::finished, frame,
                [before]() {
                    std::printf("movepoints=%d\n", crashPointsPassed() - before);
                    std::fflush(stdout);
                });
        }
        if (job == QLatin1String("import")) {
            startImport();
            if (quitAt == 0 && !QTest::qWaitFor(importDone, kJobWithinMs))
                std::printf("unfinished=1\n");
        } else if (job == QLatin1String("move")) {
            startMove();
            if (quitAt == 0 && !QTest::qWaitFor(moveDone, kJobWithinMs))
                std::printf("unfinished=1\n");
            if (quitAt == 0 && how == QLatin1String("button")) {
                // Right after the move, while its finished ring still shows:
                // the window's close button quits as the quit key does.
                std::printf("points=%d\n", crashPointsPassed() - before);
                std::fflush(stdout);
                g_quitAskedAt = g_clock.elapsed();
                QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
                std::printf("deferred=%d\n", frame->quitDeferred() ? 1 : 0);
                std::fflush(stdout);
                return;
            }
        } else if (job == QLatin1String("report")) {
            startReport(quitAt, how);
        }
        if (quitAt == 0) {
            if (job != QLatin1String("report"))
                std::printf("points=%d\n", crashPointsPassed() - before);
            std::fflush(stdout);
            frame->close();
        }
    });
    if (g_quitAskedAt >= 0)
        std::printf("quitms=%lld\n", static_cast<long long>(g_clock.elapsed() - g_quitAskedAt));

    QStringList notices;
    for (const Velkit::TestResponder::NoticeRecord& notice : Velkit::TestResponder::notices())
        notices << notice.text;
    std::printf("notices=%s\n", qPrintable(notices.join(QLatin1Char('|'))));
    QStringList states;
    for (const Velkit::TestResponder::NoticeRecord& notice : Velkit::TestResponder::notices())
        states << QString::number(notice.state);
    std::printf("noticestates=%s\n", qPrintable(states.join(QLatin1Char(','))));
    std::fflush(stdout);
    return exitCode;
}

// A start after the quit: the library's own work (retried copies, analysis)
// done, then the program ends.
int startChild()
{
    const int exitCode = runProgram([]() {
        const bool settled = QTest::qWaitFor([]() {
            MaterialManager* manager = MaterialManager::find();
            return manager && libraryIdle() && picturesInLibraryFolder() == manager->getLibraryIds().size();
        }, 60000);
        std::printf("settled=%d\n", settled ? 1 : 0);
        std::fflush(stdout);
        EditorMainFrame::instance()->close();
    });
    return exitCode;
}

} // namespace

class TestQuitDuringWork : public QObject
{
    Q_OBJECT
private slots:
    void quitDuringWork_data();
    void quitDuringWork();

private:
    void checkLibraryAfterNextStart(const QString& job, const QString& what, int reports);
    QMap<QString, int> m_points;
};

void TestQuitDuringWork::quitDuringWork_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<QString>("answer");
    // An import stops between pictures; a move and a report must not be
    // torn: the quit waits for them and then completes. A report's late
    // moment is just after it was written: nothing runs any more.
    for (const char* job : { "import", "move", "report" }) {
        for (const char* how : { "ctrl+q", "close", "wizard close", "window manager close" }) {
            // Closing the report wizard is a quit only while the wizard
            // writes: afterwards it closes the wizard alone. Closing the
            // window under the wizard does what the wizard's quit key does.
            const bool wizard = QLatin1String(how) == QLatin1String("wizard close")
                || QLatin1String(how) == QLatin1String("window manager close");
            if (wizard && QLatin1String(job) != QLatin1String("report"))
                continue;
            for (int percent : { 10, 50, 90 }) {
                if (QLatin1String(how) == QLatin1String("wizard close") && percent == 90)
                    continue;
                const QString name = QStringLiteral("%1, %2, at %3%").arg(job, how).arg(percent);
                const QLatin1String kind(job);
                const bool deferred = kind == QLatin1String("move") || (kind == QLatin1String("report") && percent < 90);
                QTest::newRow(qPrintable(name)) << QString(kind) << QString::fromLatin1(how) << percent << deferred
                                                << QString();
            }
        }
    }
    // The wizard open on its parameters step, nothing written: the window
    // manager's close quits as the wizard's quit key does.
    QTest::newRow("report, window manager close, wizard idle")
        << "report" << "window manager close" << -1 << false << QString();
    // Right after a move, while its finished ring still covers the window:
    // the window's own close button quits as the quit key does.
    QTest::newRow("move, close button, right after") << "move" << "close button" << 100 << false << QString();
    // A quit the report postponed meets the unsaved-changes question and
    // is answered No: the program stays, and so does no promise to close.
    QTest::newRow("report, ctrl+q, at 50%, answered no") << "report" << "ctrl+q" << 50 << true << "no";
}

void TestQuitDuringWork::quitDuringWork()
{
    QFETCH(QString, job);
    QFETCH(QString, how);
    QFETCH(int, percent);
    QFETCH(bool, deferred);
    QFETCH(QString, answer);
    auto prepare = [&job]() {
        return job == QLatin1String("import") ? prepareImport()
            : job == QLatin1String("move")    ? prepareMove()
                                              : prepareReport();
    };
    const QString howCode = how == QLatin1String("close") ? QStringLiteral("close")
        : how == QLatin1String("wizard close")            ? QStringLiteral("dialog")
        : how == QLatin1String("window manager close")    ? QStringLiteral("wm")
        : how == QLatin1String("close button")            ? QStringLiteral("button")
                                                          : QStringLiteral("key");
    QMap<QString, QString> environment { { QStringLiteral("OSTREL_QUIT_JOB"), job },
        { QStringLiteral("OSTREL_QUIT_HOW"), howCode == QLatin1String("button") ? QStringLiteral("key") : howCode } };

    if (!m_points.contains(job)) {
        // A whole run tells how many points the work passes.
        QVERIFY(prepare());
        environment.insert(QStringLiteral("OSTREL_QUIT_AT"), QStringLiteral("0"));
        const ChildRun whole = runCrashChild(QStringLiteral("quit"), environment, LeakCheck::Off, -1, 240000);
        QVERIFY2(whole.exitedCleanly() && whole.value("unfinished") < 0 && whole.value("exporting") != 0,
            qPrintable(whole.describe()));
        // A move's share is of the points its own job passes.
        m_points.insert(job, job == QLatin1String("move") ? whole.value("movepoints") : whole.value("points"));
    }
    const int points = m_points.value(job);
    QVERIFY2(points > 2, qPrintable(QStringLiteral("%1 points in the whole %2").arg(points).arg(job)));
    // The report's three steps (4: the wizard idle), the share of the work's
    // points, or none: the whole work, then the close.
    const int at = percent == 100     ? 0
        : job == QLatin1String("report") ? (percent < 0 ? 4 : percent == 10 ? 1 : percent == 50 ? 2 : 3)
                                         : qMax(1, points * percent / 100);

    QVERIFY(prepare());
    environment.insert(QStringLiteral("OSTREL_QUIT_AT"), QString::number(at));
    environment.insert(QStringLiteral("OSTREL_QUIT_HOW"), howCode);
    if (!answer.isEmpty())
        environment.insert(QStringLiteral("OSTREL_QUIT_ANSWER"), answer);
    const ChildRun run = runCrashChild(QStringLiteral("quit"), environment, LeakCheck::On, -1, 120000);
    QVERIFY2(run.exitedCleanly(), qPrintable(run.describe()));
    // A quit key reaches only the active window.
    QVERIFY2(run.value("inactive") < 0, qPrintable(run.describe()));
    QVERIFY2(run.value("quitms") >= 0, qPrintable("the quit was never asked: " + run.describe()));
    QVERIFY2(run.value("quitms") < kQuitWithinMs, qPrintable(run.describe()));
    QCOMPARE(run.value("deferred"), deferred ? 1 : 0);
    if (deferred) {
        // The notice says what the quit waits for.
        QVERIFY2(run.text("notices").contains(job == QLatin1String("move") ? QStringLiteral("library is being moved")
                                                                          : QStringLiteral("report is being written")),
            qPrintable(run.text("notices")));
        // Nothing failed: an information, with the information icon.
        QVERIFY2(run.text("noticestates").contains(QLatin1Char('3')) && !run.text("noticestates").contains(QLatin1Char('2')),
            qPrintable(run.text("noticestates")));
    }
    if (answer == QLatin1String("no")) {
        QCOMPARE(run.value("stayedopen"), 1);
        QCOMPARE(run.value("promising"), 0);
    }
    checkLibraryAfterNextStart(job, QStringLiteral("%1 %2 at %3").arg(job, how).arg(at), at == 4 ? 0 : 1);
}

void TestQuitDuringWork::checkLibraryAfterNextStart(const QString& job, const QString& what, int reports)
{
    const ChildRun start = runCrashChild(QStringLiteral("start"), {}, LeakCheck::Off, -1, 120000);
    QVERIFY2(start.exitedCleanly() && start.value("settled") == 1, qPrintable(what + ": " + start.describe()));
    const QString folder = QDir::cleanPath(LocationsSetting().managePath());
    const int expected = job == QLatin1String("import") ? kImported : job == QLatin1String("move") ? kMoved : 0;
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM materials"), qint64(expected));
    QSet<QString> named;
    Tabrix::SqlDatabase raw;
    QVERIFY(raw.open(libraryDatabasePath(), false, std::string()));
    Tabrix::SelectQuery query = raw.selectQuery("SELECT file_dir FROM materials");
    while (query.next()) {
        const QString path = QDir::cleanPath(QString::fromStdString(query.getString(0)));
        QVERIFY2(QFileInfo(path).absolutePath() == folder, qPrintable(what + ": outside the library: " + path));
        QVERIFY2(QFileInfo::exists(path), qPrintable(what + ": no file: " + path));
        named.insert(path);
    }
    raw.close();
    for (const QString& dir : { oldFolder(), newFolder() }) {
        for (const QString& name : filesIn(dir)) {
            QVERIFY2(named.contains(QDir::cleanPath(dir + QLatin1Char('/') + name)),
                qPrintable(what + ": stray file " + name + " in " + dir));
        }
    }
    if (job == QLatin1String("move"))
        QCOMPARE(folder, QDir::cleanPath(newFolder()));
    if (job == QLatin1String("import"))
        QCOMPARE(filesIn(incomingFolder()).size(), kImported);
    if (job == QLatin1String("report")) {
        // The report was finished before the program went, and is whole.
        QStringList pdfs;
        QDirIterator it(reportFolder(), { QStringLiteral("*.pdf") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pdfs << it.next();
        QCOMPARE(pdfs.size(), reports);
        if (reports > 0) {
            QFile file(pdfs.first());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pdfs.first()));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.startsWith("%PDF"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        }
    }
    QCOMPARE(rawLibraryText("PRAGMA integrity_check"), std::string("ok"));
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM pending_renames"), qint64(0));
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM library_move"), qint64(0));
}

int main(int argc, char** argv)
{
    const QString role = crashChildRole();
    if (role == QLatin1String("quit"))
        return quitChild();
    if (role == QLatin1String("start"))
        return startChild();
    ScopedTestEnvironment environment;
    QApplication app(argc, argv);
    // The settings this test writes are the program's own.
    QCoreApplication::setOrganizationName(QStringLiteral("OstrelReport"));
    QCoreApplication::setApplicationName(QStringLiteral("OstrelReport"));
    TestQuitDuringWork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitduringwork.moc"
