// User records in the data root's "UserRecord.ini": header, defaults, and
// values that survive new objects and reach another process.
#include "BaseRecord.h"
#include "Folders.h"
#include "OperationRecord.h"
#include "UIRecord.h"
#include "UserDataRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using namespace Zentho;

namespace
{

// The explicit length keeps the bytes after the first zero, where a plain C string would end. The
// 5 escaped bytes and 12 characters make 17, so 18 takes in the literal's closing zero as well.
const QByteArray kDockState("\x00\x01\xfe\xff\x00 dock layout", 18);

// The names belong to the whole process, and the record header stores them. init() sets them again
// for each test, because headerCarriesTheNamesOfTheMoment changes them.
void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("OstrelReport"));
    QCoreApplication::setApplicationName(QStringLiteral("OstrelReport"));
}

// The other process of the sharing test: "read" prints what it finds,
// "write" leaves a report title of its own.
int runPeer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setNames();
    const QByteArray mode = argv[2];
    if (mode == "read") {
        UIRecord ui;
        UserDataRecord data;
        // One line in the order title, type, collection name, dock state. The dock state goes out
        // as hex because its raw bytes include zeros; the first process builds the same line to
        // compare.
        QTextStream(stdout) << data.reportTitle() << '|' << ui.collectionType() << '|' << ui.customCollectionName()
                            << '|' << ui.dockState().toHex() << Qt::endl;
        return 0;
    }
    if (mode == "write") {
        UserDataRecord().setReportTitle(QStringLiteral("Written by the second process"));
        return 0;
    }
    // An unknown mode must not look like success: the caller checks for exit code 0.
    return 2;
}

} // namespace

// Checks the record classes against one INI file in a temporary data root that init() makes and
// cleanup() removes. Values go in through the record setters and come back in three ways: through
// new record objects, through a bare QSettings on the same file, and through a second run of this
// program started with "--peer". The environment variable set in init() leads them all to the same
// file, so it has to be set before a record is made.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshDataRootGetsTheHeader();
    void headerCarriesTheNamesOfTheMoment();
    void defaults();
    void valuesReadBackThroughNewObjects();
    void secondProcessSharesTheFile();
    void emptyLockLeftBehindDoesNotHoldUpTheRecords();

private:
    QString recordFile() const { return m_dir->filePath("data/UserRecord.ini"); }
    // Opens the file by its path, past the record classes, so a key or group spelled differently
    // there shows up as a missing value.
    QVariant stored(const QString& key) const { return QSettings(recordFile(), QSettings::IniFormat).value(key); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecords::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The "data" folder is named but not created, so a test starts with neither folder nor file.
    // Child processes inherit the variable and so find the same records.
    qputenv("OSTREL_DATA_ROOT", m_dir->filePath("data").toUtf8());
    setNames();
}

void TestRecords::cleanup()
{
    qunsetenv("OSTREL_DATA_ROOT");
    m_dir.reset();
}

void TestRecords::freshDataRootGetsTheHeader()
{
    QVERIFY(!QFile::exists(recordFile()));
    QCOMPARE(BaseRecord::recordFilePath(), recordFile());
    {
        // Only getters are called here, so the file found after this block comes from the record's
        // own lifetime and not from a stored value.
        UIRecord record;
        QCOMPARE(record.customCollectionName(), QStringLiteral("defaultCollection"));
        QCOMPARE(record.collectionType(), 5);
    }
    QVERIFY(QFile::exists(recordFile()));
    QCOMPARE(stored("BaseRecord/RecordVersion").toString(), QStringLiteral("V1.0.0"));
    QCOMPARE(stored("BaseRecord/Organization").toString(), QStringLiteral("OstrelReport"));
    QCOMPARE(stored("BaseRecord/Application").toString(), QStringLiteral("OstrelReport"));

    // Reads the raw text, since a lookup through QSettings would not show how the section heading
    // is written.
    QFile file(recordFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[BaseRecord]"));
}

void TestRecords::headerCarriesTheNamesOfTheMoment()
{
    // The application object opens its record before it sets the names.
    QCoreApplication::setOrganizationName(QStringLiteral("EarlyOrganisation"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_records"));
    {
        // The folder name is passed in because the application name is still a different one. The
        // header must nevertheless land in the file that recordFile() names.
        BaseRecord early(BaseRecord::recordFilePath(QStringLiteral("OstrelReport")));
    }
    QCOMPARE(stored("BaseRecord/Organization").toString(), QStringLiteral("EarlyOrganisation"));
    QCOMPARE(stored("BaseRecord/Application").toString(), QStringLiteral("tst_records"));

    // Every later record rewrites the header.
    setNames();
    {
        OperationRecord later;
        QVERIFY(later.resetToDefault());
    }
    QCOMPARE(stored("BaseRecord/Organization").toString(), QStringLiteral("OstrelReport"));
    QCOMPARE(stored("BaseRecord/Application").toString(), QStringLiteral("OstrelReport"));
    QCOMPARE(stored("BaseRecord/RecordVersion").toString(), QStringLiteral("V1.0.0"));
}

void TestRecords::defaults()
{
    UIRecord ui;
    QCOMPARE(ui.dockState(), QByteArray());
    QCOMPARE(ui.collectionType(), 5);
    QCOMPARE(ui.customCollectionName(), QStringLiteral("defaultCollection"));
    QCOMPARE(ui.annotationFilter(), 0);
    QCOMPARE(ui.tagShow(), 0);
    QCOMPARE(ui.sortTime(), 2);
    QCOMPARE(ui.sortRule(), 1);
    // Resetting has to succeed even when no value was ever set.
    QVERIFY(ui.resetToDefault());

    UserDataRecord data;
    QCOMPARE(data.reportName(), QString());
    QCOMPARE(data.exportReportPath(), QString());
    QCOMPARE(data.reportTitle(), QString());
    QCOMPARE(data.reporterName(), QString());
    QCOMPARE(data.logoPath(), QString());
    QCOMPARE(data.reportFormat(), 0);
}

void TestRecords::valuesReadBackThroughNewObjects()
{
    {
        UIRecord ui;
        // Type and name are set in one call but stored under two keys. Every value in this block
        // differs from its default, for example 6 against 5, so a setter that did nothing would be
        // noticed.
        ui.setCollection(6, QStringLiteral("AllCollection"));
        ui.setDockState(kDockState);
        ui.setAnnotationFilter(1);
        ui.setTagShow(3);
        ui.setSortTime(0);
        ui.setSortRule(0);
        UserDataRecord data;
        // The umlaut here and the Chinese name below check that text beyond ASCII survives the INI
        // encoding.
        data.setReportName(QStringLiteral("Bericht Übersicht"));
        data.setExportReportPath(QStringLiteral("/reports/2024"));
        data.setReportTitle(QStringLiteral("Roof survey"));
        data.setReporterName(QStringLiteral("测试员"));
        data.setLogoPath(QStringLiteral("/logos/logo.png"));
        data.setReportFormat(1);
    }
    // The writing objects ended with the block above, so these values cannot come from their
    // members.
    UIRecord ui;
    QCOMPARE(ui.collectionType(), 6);
    QCOMPARE(ui.customCollectionName(), QStringLiteral("AllCollection"));
    QCOMPARE(ui.dockState(), kDockState);
    QCOMPARE(ui.annotationFilter(), 1);
    QCOMPARE(ui.tagShow(), 3);
    QCOMPARE(ui.sortTime(), 0);
    QCOMPARE(ui.sortRule(), 0);
    UserDataRecord data;
    QCOMPARE(data.reportName(), QStringLiteral("Bericht Übersicht"));
    QCOMPARE(data.exportReportPath(), QStringLiteral("/reports/2024"));
    QCOMPARE(data.reportTitle(), QStringLiteral("Roof survey"));
    QCOMPARE(data.reporterName(), QStringLiteral("测试员"));
    QCOMPARE(data.logoPath(), QStringLiteral("/logos/logo.png"));
    QCOMPARE(data.reportFormat(), 1);

    // Keys as other versions of the program read them.
    QCOMPARE(stored("UILayout/UICollectionType").toInt(), 6);
    QCOMPARE(stored("UILayout/UICusCollectionName").toString(), QStringLiteral("AllCollection"));
    QCOMPARE(stored("UILayout/UIDockState").toByteArray(), kDockState);
    QCOMPARE(stored("UILayout/UIAnnotation").toInt(), 1);
    QCOMPARE(stored("UILayout/UITagShow").toInt(), 3);
    QCOMPARE(stored("UILayout/UISortTime").toInt(), 0);
    QCOMPARE(stored("UILayout/UISortRule").toInt(), 0);
    QCOMPARE(stored("UserDataRecord/ReportTitle").toString(), QStringLiteral("Roof survey"));
    QCOMPARE(stored("UserDataRecord/ReportFormat").toInt(), 1);
    QCOMPARE(stored("UserDataRecord/LogoPath").toString(), QStringLiteral("/logos/logo.png"));
}

void TestRecords::secondProcessSharesTheFile()
{
    {
        UIRecord ui;
        ui.setCollection(6, QStringLiteral("AllCollection"));
        ui.setDockState(kDockState);
        UserDataRecord().setReportTitle(QStringLiteral("Title from the first"));
    }

    QProcess reader;
    // Starts this same executable; main() sees "--peer" and runs runPeer() instead of the tests.
    reader.start(QCoreApplication::applicationFilePath(), { "--peer", "read" });
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
        QStringLiteral("Title from the first|6|AllCollection|") + QString::fromLatin1(kDockState.toHex()));

    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), { "--peer", "write" });
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitCode(), 0);
    // A new record in this process must see the other process's title, not the "Title from the
    // first" set earlier.
    QCOMPARE(UserDataRecord().reportTitle(), QStringLiteral("Written by the second process"));
}

void TestRecords::emptyLockLeftBehindDoesNotHoldUpTheRecords()
{
    // A process that died between creating the records' lock and writing
    // its id left it empty a moment ago; the settings' own lock would wait
    // until it is half a minute old.
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    QFile lock(recordFile() + ".lock");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    std::atomic<bool> written { false };
    // The write runs in a thread of its own so that the test can watch the time it takes.
    // QTRY_VERIFY gives up after 5 seconds by default, well short of the half minute.
    std::thread writer([&written]() {
        UserDataRecord().setReportTitle(QStringLiteral("Past the empty lock"));
        written = true;
    });
    QTRY_VERIFY(written);
    writer.join();
    QCOMPARE(stored("UserDataRecord/ReportTitle").toString(), QStringLiteral("Past the empty lock"));
    // The leftover lock must be gone too, not just passed by.
    QVERIFY(!QFile::exists(recordFile() + ".lock"));
}

int main(int argc, char** argv)
{
    // Decided before any application object exists, since runPeer() makes its own. The count of 3
    // guarantees that argv[2], the mode, is there.
    if (argc >= 3 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    QCoreApplication app(argc, argv);
    TestRecords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records.moc"
