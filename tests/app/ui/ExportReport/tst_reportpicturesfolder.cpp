// A report written again under the same name: the earlier report's pictures
// wait aside while it is written and come back when the writing fails, so a
// failed replace leaves the earlier report with every picture it links.
// Files the report does not write (hidden, the user's own) are never moved.
#include "FileContents.h"
#include "ReportPicturesFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestReportPicturesFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writingEnds_data();
    void writingEnds();
    void interruptedWritingGivesBackTheEarlierPictures();
    void firstReportStartsAnEmptyFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_report;
    QString m_pictures;
};

void TestReportPicturesFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_report = m_dir->filePath(QStringLiteral("Roof.doc"));
    m_pictures = ReportPicturesFolder::picturesFolder(m_report);
    // The earlier report: two pictures, beside a folder, a hidden file and a
    // file of the user's own.
    QVERIFY(QDir().mkpath(m_pictures + QStringLiteral("/notes")));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/.sync-state"), "sync state"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/readme.txt"), "readme"));
    // A picture of the user's own: a PNG, but no name the report writes.
    QVERIFY(writeFile(m_pictures + QStringLiteral("/photo.png"), "user's photo"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/IR0.png"), "earlier IR0"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/tiehong112.png"), "earlier strip"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/logo.png"), "earlier logo"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/notes/n.txt"), "note"));
}

void TestReportPicturesFolder::writingEnds_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("ir0");
    QTest::newRow("written: the new pictures stay")
        << true << QStringList { "DR1.png", "IR0.png", "photo.png", "readme.txt" } << QByteArray("new IR0");
    QTest::newRow("failed: the earlier pictures come back")
        << false << QStringList { "IR0.png", "logo.png", "photo.png", "readme.txt", "tiehong112.png" }
        << QByteArray("earlier IR0");
}

void TestReportPicturesFolder::writingEnds()
{
    QFETCH(bool, written);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, ir0);

    QVERIFY(ReportPicturesFolder::setAside(m_report));
    QCOMPARE(filesIn(m_pictures), (QStringList { "photo.png", "readme.txt" }));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/IR0.png"), "new IR0"));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/DR1.png"), "new DR1"));
    if (written)
        ReportPicturesFolder::keepNew(m_report);
    else
        ReportPicturesFolder::restoreEarlier(m_report);

    QCOMPARE(filesIn(m_pictures), files);
    QCOMPARE(readFile(m_pictures + QStringLiteral("/IR0.png")), ir0);
    QCOMPARE(readFile(m_pictures + QStringLiteral("/notes/n.txt")), QByteArray("note"));
    QCOMPARE(readFile(m_pictures + QStringLiteral("/.sync-state")), QByteArray("sync state"));
    QCOMPARE(readFile(m_pictures + QStringLiteral("/readme.txt")), QByteArray("readme"));
    QCOMPARE(readFile(m_pictures + QStringLiteral("/photo.png")), QByteArray("user's photo"));
    QVERIFY(!QFileInfo::exists(ReportPicturesFolder::setAsideFolder(m_report)));
}

// The program ended while a report was being written: the next writing
// first gives the earlier report its pictures back, then sets them aside
// again, so a second failure still finds them.
void TestReportPicturesFolder::interruptedWritingGivesBackTheEarlierPictures()
{
    QVERIFY(ReportPicturesFolder::setAside(m_report));
    QVERIFY(writeFile(m_pictures + QStringLiteral("/IR0.png"), "half-written IR0"));

    QVERIFY(ReportPicturesFolder::setAside(m_report));
    QCOMPARE(filesIn(m_pictures), (QStringList { "photo.png", "readme.txt" }));
    ReportPicturesFolder::restoreEarlier(m_report);
    QCOMPARE(filesIn(m_pictures), (QStringList { "IR0.png", "logo.png", "photo.png", "readme.txt", "tiehong112.png" }));
    QCOMPARE(readFile(m_pictures + QStringLiteral("/.sync-state")), QByteArray("sync state"));
    QCOMPARE(readFile(m_pictures + QStringLiteral("/IR0.png")), QByteArray("earlier IR0"));
}

void TestReportPicturesFolder::firstReportStartsAnEmptyFolder()
{
    const QString report = m_dir->filePath(QStringLiteral("New.pdf"));
    QVERIFY(ReportPicturesFolder::setAside(report));
    QVERIFY(QFileInfo(ReportPicturesFolder::picturesFolder(report)).isDir());
    ReportPicturesFolder::restoreEarlier(report);
    QCOMPARE(filesIn(ReportPicturesFolder::picturesFolder(report)), QStringList());
    QVERIFY(!QFileInfo::exists(ReportPicturesFolder::setAsideFolder(report)));
}

QTEST_GUILESS_MAIN(TestReportPicturesFolder)
#include "tst_reportpicturesfolder.moc"
