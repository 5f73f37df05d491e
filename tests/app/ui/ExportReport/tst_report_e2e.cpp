// The report writer inside the running program, checked as a user would
// check the result: the PDF with poppler's tools, the ".doc" by opening it
// in LibreOffice (tools/check-doc-report.sh). The program opens the two
// fixture radiometric pictures and writes reports with a logo and one plain
// picture. Pages of the PDF are
// shown side by side for a person to look at (snapshot "report-pages").
#include "Common.h"
#include "ExportPdfReportThread.h"
#include "InternationalSetting.h"
#include "MaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"
#include "ProgramRunner.h"
#include "ReportJob.h"
#include "ReportTools.h"
#include "Snapshot.h"
#include "TestEnvironment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// "width height" of each image pdfimages lists.
QStringList imageSizes(const QString& listing)
{
    QStringList sizes;
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() > 4)
            sizes.append(f[3] + QLatin1Char(' ') + f[4]);
    }
    return sizes;
}

} // namespace

class TestReportE2E : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    MaterialTakedManager* m_manager = nullptr;
    QList<int> m_ids;
    // The example radiometric, trailer and plain pictures, in this order.
    QList<int> m_examples;
    // Pictures of every kind, the fixture pictures with remarks among them.
    QList<int> m_mixed;
    QString m_plainPicture;
    QImage m_logo;
    // The ".doc" reports written, with the number of pictures each refers to.
    QList<QPair<QString, int>> m_docReports;

    ReportExportInfo job(const QString& name, const QString& suffix, int templateId) const
    {
        ReportExportInfo report = reportJob(name, m_dir.path() + QStringLiteral("/reports/"), suffix,
            templateId, m_ids, QStringLiteral("Roof survey"), QStringLiteral("Ada Inspector"));
        report.hasLogo = true;
        report.plainPicturePaths = { m_plainPicture };
        return report;
    }

    // Prepares the job folder as the wizard does and runs the writer.
    QString write(const ReportExportInfo& report)
    {
        const QString jobPath = reportJobPath(report);
        QDir().mkpath(jobPath + QStringLiteral("/res"));
        m_logo.save(jobPath + QStringLiteral("/res/logo.png"), "PNG", 100);
        ExportPdfReportThread writer;
        QSignalSpy finished(&writer, &ExportPdfReportThread::signalExportReportFinished);
        writer.setJob(jobPath, report);
        writer.start();
        if (!finished.wait(120000) || !finished.at(0).at(1).toBool())
            return QString();
        writer.wait();
        return finished.at(0).at(0).toString();
    }

    // What the user sees for a point's value: its maximum, by key order.
    QStringList pointTexts(int id) const
    {
        QMap<QString, QString> byKey;
        const QLocale locale;
        const int unit = InternationalSetting().tempUnit();
        for (const Rule* rule : m_manager->getOfflinePicMaterialTaked(id)->getRules()) {
            if (rule->getType() != PointRule)
                continue;
            const RuleResult r = rule->getRuleResult();
            byKey.insert(QString::fromUtf8(rule->getRuleParam().name) + QStringLiteral("Max"),
                comparisonSymbol(r.maxRangeState)
                    + locale.toString(convertTemperature(double(r.maxTemp), 0, unit), 'f', 1)
                    + temperatureUnitName(unit));
        }
        return byKey.values();
    }

private slots:
    void initTestCase();
    void sectionedPdfAsAUserSeesIt();
    void fixedLayoutAndDocSources();
    void docReportsOpenInTheWordProcessor();
    void thermalTrailerAndPlainPicturesOnAPage();
    void continuedTablesHideNoRow();
    void everyPageShowsWholePicturesAndContent_data();
    void everyPageShowsWholePicturesAndContent();
    void docStripLabelsStayOnOneLine_data();
    void docStripLabelsStayOnOneLine();
};

void TestReportE2E::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    const int before = m_manager->getMaterialTakedCount();
    QVERIFY(m_manager->addMaterialTakedByPaths(
        { reportPicture("report_radiometric").toUtf8(), reportPicture("report_radiometric2").toUtf8() }));
    QCOMPARE(m_manager->getMaterialTakedCount(), before + 2);
    for (int id = 1; m_ids.size() < 2 && id < 100; ++id) {
        if (m_manager->getMaterialTakedType(id) == MaterialTakedManager::RadiometricTaked)
            m_ids.append(id);
    }
    QCOMPARE(m_ids.size(), 2);

    const QString examples = QStringLiteral(OSTREL_EXAMPLE_DIR "/");
    QVERIFY(m_manager->addMaterialTakedByPaths({ (examples + QStringLiteral("RadiometricExample.jpg")).toUtf8(),
        (examples + QStringLiteral("TrailerExample.jpg")).toUtf8(),
        (examples + QStringLiteral("PhotoExample.jpg")).toUtf8() }));
    QCOMPARE(m_manager->getMaterialTakedCount(), before + 5);
    for (int type : { MaterialTakedManager::RadiometricTaked, MaterialTakedManager::TrailerTaked,
             MaterialTakedManager::PlainTaked }) {
        for (int id = 100; id > 0; --id) {
            if (m_manager->getMaterialTakedType(id) == type && !m_ids.contains(id)) {
                m_examples.append(id);
                break;
            }
        }
    }
    QCOMPARE(m_examples.size(), 3);
    m_mixed = { m_examples[0], m_ids[0], m_examples[1], m_ids[1], m_examples[2] };

    m_logo = QImage(300, 120, QImage::Format_ARGB32);
    m_logo.fill(QColor(20, 120, 160));
    QImage plain(320, 240, QImage::Format_RGB32);
    plain.fill(QColor(200, 180, 60));
    m_plainPicture = m_dir.filePath(QStringLiteral("plain site photo.png"));
    QVERIFY(plain.save(m_plainPicture));
}

void TestReportE2E::sectionedPdfAsAUserSeesIt()
{
    const ReportExportInfo report = job(QStringLiteral("Roof"), QStringLiteral(".pdf"), 2);
    const QString pdf = write(report);
    QVERIFY(!pdf.isEmpty());

    const Tool info = runTool(QStringLiteral("pdfinfo"), { pdf });
    QCOMPARE(info.exitCode, 0);
    // The PDF engine writes whole points: 595 x 842 for 595.28 x 841.89.
    QVERIFY2(info.out.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
        qPrintable(info.out));
    // Title, plain pictures and one page per picture.
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
    QVERIFY2(pages >= 4, qPrintable(info.out));

    const Tool text = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QCOMPARE(text.exitCode, 0);
    const QString words = simplifiedText(text.out);
    QVERIFY2(words.contains(QStringLiteral("Roof survey")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("Ada Inspector")), qPrintable(words));
    QVERIFY2(words.contains(ExportPdfReportThread::formatReportDate(report.reportTime).trimmed()), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("OR-T160")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("<b>50%2 & co</b>")), qPrintable(words));
    const QStringList points = pointTexts(m_ids[0]);
    QCOMPARE(points.size(), 3);
    for (int i = 0; i < points.size(); ++i) {
        const QString row = simplifiedText(QStringLiteral("Pt%1 %2").arg(i + 1).arg(points[i]));
        QVERIFY2(words.contains(row), qPrintable(row + QStringLiteral(" not in:\n") + words));
    }

    const Tool images = runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
    QCOMPARE(images.exitCode, 0);
    const QStringList sizes = imageSizes(images.out);
    QVERIFY2(sizes.contains(QStringLiteral("300 120")), qPrintable(images.out));
    QVERIFY2(sizes.contains(QStringLiteral("160 120")), qPrintable(images.out));
    QVERIFY2(sizes.contains(QStringLiteral("24 418")), qPrintable(images.out));
    QVERIFY2(sizes.contains(QStringLiteral("320 240")), qPrintable(images.out));
    // Title logo, three logo cells, the plain picture, two thermal images and two strips.
    QCOMPARE(sizes.size(), 9);

    // The first picture's page, rendered: its thermal image is no flat area.
    const QString pngBase = m_dir.filePath(QStringLiteral("page"));
    QCOMPARE(runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("3"),
                     QStringLiteral("-l"), QStringLiteral("3"), QStringLiteral("-png"), pdf, pngBase })
                 .exitCode,
        0);
    const QImage page(pngBase + QStringLiteral("-3.png"));
    QVERIFY(!page.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width() / 2; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.hsvSaturation() > 80 && c.value() > 40)
                colours.insert(c.rgb());
        }
    }
    QVERIFY2(colours.size() > 100, qPrintable(QString::number(colours.size())));

    // Title page and first picture page side by side, for a person to look at.
    QCOMPARE(runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, pngBase })
                 .exitCode,
        0);
    QWidget pages2;
    auto* layout = new QHBoxLayout(&pages2);
    for (int n : { 1, 3 }) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap(pngBase + QStringLiteral("-%1.png").arg(n)));
        layout->addWidget(label);
    }
    pages2.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages2));
    Test::snapshot(&pages2, QStringLiteral("report-pages"));
}

void TestReportE2E::fixedLayoutAndDocSources()
{
    const ReportExportInfo fixedPdf = job(QStringLiteral("Fixed"), QStringLiteral(".pdf"), 1);
    const QString pdf = write(fixedPdf);
    QVERIFY(!pdf.isEmpty());
    const QStringList pdfSizes = imageSizes(runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }).out);
    // Title logo, and per picture its thermal image, strip and visible picture.
    QCOMPARE(pdfSizes.size(), 7);
    QVERIFY(pdfSizes.contains(QStringLiteral("320 240")));

    // In Fahrenheit, whose labels ("185.0°F") are the widest beside a strip.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    for (int templateId : { 1, 2 }) {
        const ReportExportInfo report
            = job(QStringLiteral("Word%1").arg(templateId), QStringLiteral(".doc"), templateId);
        const QString doc = write(report);
        QVERIFY(!doc.isEmpty());
        const QString jobFolder = QFileInfo(doc).absolutePath();
        QFile file(doc);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator sources
            = QRegularExpression(QStringLiteral("src=\"([^\"]*)\"")).globalMatch(html);
        // Every picture, the scene photos included, relative to the report's
        // folder: the folder can be moved or mailed whole.
        int all = 0;
        while (sources.hasNext()) {
            const QString source = sources.next().captured(1);
            ++all;
            QVERIFY2(!QFileInfo(source).isAbsolute(), qPrintable(source));
            QVERIFY2(QFile::exists(jobFolder + QLatin1Char('/') + source), qPrintable(source));
        }
        QVERIFY(all >= 5);
        m_docReports.append({ doc, all });

        const QString shots = qEnvironmentVariable("OSTREL_SNAPSHOT_DIR");
        if (!shots.isEmpty()) {
            const QString kept = shots + QLatin1Char('/') + report.fileName + report.suffix;
            QDir(kept).removeRecursively();
            QDir().mkpath(kept + QStringLiteral("/res"));
            for (const QString& name : QDir(jobFolder).entryList(QDir::Files))
                QFile::copy(jobFolder + QLatin1Char('/') + name, kept + QLatin1Char('/') + name);
            for (const QString& name : QDir(jobFolder + QStringLiteral("/res")).entryList(QDir::Files))
                QFile::copy(jobFolder + QStringLiteral("/res/") + name, kept + QStringLiteral("/res/") + name);
        }
    }
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
}

// Each ".doc" opened as a user's word processor would open it: the text holds
// topic, author and remark, and every picture the report refers to shows.
void TestReportE2E::docReportsOpenInTheWordProcessor()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("soffice not found: scripts/install-deps.sh test installs libreoffice-writer-nogui");
    QVERIFY(!m_docReports.isEmpty());
    for (const auto& report : qAsConst(m_docReports)) {
        // Opened where it was copied to, the way a mailed report is: the
        // folder it was written in is gone.
        const QString written = QFileInfo(report.first).absolutePath();
        const QString copied = m_dir.filePath(QStringLiteral("mailed/") + QFileInfo(written).fileName());
        QVERIFY(QDir().mkpath(copied + QStringLiteral("/res")));
        for (const QString& name : QDir(written).entryList(QDir::Files))
            QVERIFY(QFile::copy(written + QLatin1Char('/') + name, copied + QLatin1Char('/') + name));
        for (const QString& name : QDir(written + QStringLiteral("/res")).entryList(QDir::Files))
            QVERIFY(QFile::copy(written + QStringLiteral("/res/") + name, copied + QStringLiteral("/res/") + name));
        QVERIFY(QDir(written).removeRecursively());
        const QString doc = copied + QLatin1Char('/') + QFileInfo(report.first).fileName();
        const Tool check = runTool(QStringLiteral("bash"),
            { QStringLiteral(OSTREL_SOURCE_DIR "/tools/check-doc-report.sh"), doc }, 300000);
        QVERIFY2(check.exitCode == 0, qPrintable(report.first + QLatin1Char('\n') + check.err + check.out));
        const int images = check.out.indexOf(QStringLiteral("== images"));
        QVERIFY2(images > 0, qPrintable(check.out));
        // The strip's labels stay whole: no unit or degree sign wrapped onto
        // a line of its own.
        for (const QString& line : check.out.left(images).split(QLatin1Char('\n'))) {
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("(^\\s*°?[CFK]\\s*$)|(\\d°\\s*$)"))),
                qPrintable(QStringLiteral("a wrapped label: \"%1\" in\n%2").arg(line, check.out.left(images))));
        }
        const QString words = simplifiedText(check.out.left(images));
        for (const QString& expected :
            { QStringLiteral("Roof survey"), QStringLiteral("Ada Inspector"), QStringLiteral("<b>50%2 & co</b>") })
            QVERIFY2(words.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + words));
        // Every source, "res//logo.png" included, is one picture placed in
        // the converted pages (soft masks are listed as entries of their own).
        const QStringList listing = check.out.mid(images).split(QLatin1Char('\n'));
        int placed = 0;
        for (const QString& line : listing) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() > 2 && fields[2] == QLatin1String("image"))
                ++placed;
        }
        QVERIFY2(placed == report.second,
            qPrintable(QStringLiteral("%1 pictures shown, %2 referred to:\n%3")
                           .arg(placed)
                           .arg(report.second)
                           .arg(check.out.mid(images))));
    }
}

// The three kinds of picture in one fixed-layout report, as a user opens the
// example pictures: the first page that shows them is kept for a person to
// look at (snapshot "report-page-pictures").
void TestReportE2E::thermalTrailerAndPlainPicturesOnAPage()
{
    ReportExportInfo report = job(QStringLiteral("Kinds"), QStringLiteral(".pdf"), 1);
    report.materialIds = m_examples;
    const QString pdf = write(report);
    QVERIFY(!pdf.isEmpty());

    // Pictures of 4:3 each drawn 4:3, and two strips, one per thermal picture.
    const QString base = m_dir.filePath(QStringLiteral("kinds"));
    QCOMPARE(runTool(QStringLiteral("pdftohtml"),
                 { QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-zoom"), QStringLiteral("1"), pdf,
                     base })
                 .exitCode,
        0);
    QFile placed(base + QStringLiteral(".xml"));
    QVERIFY(placed.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(placed.readAll());
    QRegularExpressionMatchIterator images
        = QRegularExpression(QStringLiteral("<image top=\"\\d+\" left=\"\\d+\" width=\"(\\d+)\" height=\"(\\d+)\""))
              .globalMatch(xml);
    int pictures = 0;
    int strips = 0;
    while (images.hasNext()) {
        const QRegularExpressionMatch image = images.next();
        const int width = image.captured(1).toInt();
        const int height = image.captured(2).toInt();
        if (width < 40) {
            ++strips;
        } else if (height < 100) {
            continue; // the title page's logo
        } else {
            ++pictures;
            QVERIFY2(qAbs(width * 3 - height * 4) <= 8, qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
        }
    }
    QCOMPARE(strips, 2);
    // The thermal and visible picture of each thermal picture; the photo once.
    QCOMPARE(pictures, 5);

    const QString pngBase = m_dir.filePath(QStringLiteral("kinds-page"));
    QCOMPARE(runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"), QStringLiteral("2"),
                     QStringLiteral("-png"), pdf, pngBase })
                 .exitCode,
        0);
    QWidget pages;
    auto* layout = new QHBoxLayout(&pages);
    for (const QString& name : QDir(m_dir.path()).entryList({ QStringLiteral("kinds-page-*.png") }, QDir::Files)) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap(m_dir.filePath(name)));
        layout->addWidget(label);
    }
    QVERIFY(layout->count() >= 1);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    Test::snapshot(&pages, QStringLiteral("report-page-pictures"));
}

// Sixteen pictures in the fixed layout run over many pages, and their
// tables of measurements break across pages: every row still reads once, no
// header of another table is drawn over it (snapshot "report-continued-table").
void TestReportE2E::continuedTablesHideNoRow()
{
    ReportExportInfo report = job(QStringLiteral("Sixteen"), QStringLiteral(".pdf"), 1);
    report.materialIds.clear();
    for (int i = 0; i < 16; ++i)
        report.materialIds.append(m_ids[i % 2]);
    const QString pdf = write(report);
    QVERIFY(!pdf.isEmpty());
    const int pages
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), { pdf }).out)
              .captured(1)
              .toInt();
    QVERIFY(pages > 10);

    // The rows each picture's tables hold, from its rules.
    int points = 0;
    int shapes = 0;
    int rules = 0;
    for (int id : qAsConst(report.materialIds)) {
        for (const Rule* rule : m_manager->getOfflinePicMaterialTaked(id)->getRules()) {
            if (rule->getType() == WholePictureRule)
                continue;
            ++rules;
            ++(rule->getType() == PointRule ? points : shapes);
        }
    }
    QStringList lines;
    QStringList pageStarts;
    const QStringList headings { QStringLiteral("Basic information"), QStringLiteral("Temperature measurement"),
        QStringLiteral("Whole picture"), QStringLiteral("Measuring points"), QStringLiteral("Line and area rules"),
        QStringLiteral("Thermal imaging parameters"), QStringLiteral("Text annotation") };
    for (int page = 2; page <= pages; ++page) {
        const QString number = QString::number(page);
        const Tool text = runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
                QStringLiteral("-") });
        QCOMPARE(text.exitCode, 0);
        QStringList onPage;
        for (const QString& line : text.out.split(QLatin1Char('\n'))) {
            const QString simple = simplifiedText(line);
            if (!simple.isEmpty() && simple != number)
                onPage.append(simple);
        }
        QVERIFY2(!onPage.isEmpty(), qPrintable(number));
        // A heading never ends a page: what it heads follows it.
        QVERIFY2(!headings.contains(onPage.last()), qPrintable(QStringLiteral("page %1 ends with \"%2\"").arg(page).arg(onPage.last())));
        pageStarts.append(onPage.first());
        lines += onPage;
    }
    // Every row reads whole, once: a header drawn over a row would garble
    // or hide it.
    auto count = [&lines](const QString& pattern) {
        return lines.filter(QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"))).size();
    };
    const QString temperature = QStringLiteral("-?\\d+\\.\\d°C");
    for (const char* whole : { "Highest temperature", "Centre temperature", "Lowest temperature" })
        QCOMPARE(count(QLatin1String(whole) + QLatin1Char(' ') + temperature), 16);
    // Point rows of the points table, shape rows with their three values,
    // and every rule's parameters.
    QCOMPARE(count(QStringLiteral("\\S+ ") + temperature), points);
    QCOMPARE(count(QStringLiteral("\\S+ %1 %1 %1").arg(temperature)), shapes);
    QCOMPARE(count(QStringLiteral("\\S+ 0\\.93 24\\.5°C 3\\.5m")), rules);

    // A page that continues a table starts with its header again: shown
    // with the page before it.
    int continued = -1;
    for (int i = 1; i < pageStarts.size() && continued < 0; ++i) {
        if (pageStarts[i].startsWith(QStringLiteral("Temperature measurement ")))
            continued = i + 2;
    }
    QVERIFY2(continued > 0, qPrintable(pageStarts.join(QLatin1Char('\n'))));
    const QString pngBase = m_dir.filePath(QStringLiteral("continued"));
    QCOMPARE(runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"), QString::number(continued - 1),
                     QStringLiteral("-l"), QString::number(continued), QStringLiteral("-png"), pdf, pngBase })
                 .exitCode,
        0);
    QWidget shown;
    auto* layout = new QHBoxLayout(&shown);
    for (const QString& name : QDir(m_dir.path()).entryList({ QStringLiteral("continued-*.png") }, QDir::Files, QDir::Name)) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap(m_dir.filePath(name)));
        layout->addWidget(label);
    }
    QCOMPARE(layout->count(), 2);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    Test::snapshot(&shown, QStringLiteral("report-continued-table"));
}

void TestReportE2E::everyPageShowsWholePicturesAndContent_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("remarks");
    for (int templateId : { 1, 2 }) {
        for (int pictures : { 1, 5, 16 }) {
            for (bool remarks : { true, false }) {
                QTest::addRow("%s, %d, %s", templateId == 1 ? "fixed" : "sectioned", pictures,
                    remarks ? "remarks" : "no remarks")
                    << templateId << pictures << remarks;
            }
        }
    }
}

// Pictures of every kind, with and without remarks, over many pages: each
// thermal picture stands on one page with its strip and both its labels, no
// page holds only headings, and no heading is left at the foot of a page.
void TestReportE2E::everyPageShowsWholePicturesAndContent()
{
    QFETCH(int, templateId);
    QFETCH(int, pictures);
    QFETCH(bool, remarks);
    ReportExportInfo report
        = job(QStringLiteral("Pages%1-%2-%3").arg(templateId).arg(pictures).arg(int(remarks)), QStringLiteral(".pdf"),
            templateId);
    report.showTextRemark = remarks;
    report.materialIds.clear();
    int thermal = 0;
    for (int i = 0; i < pictures; ++i) {
        const int id = m_mixed[i % m_mixed.size()];
        report.materialIds.append(id);
        if (m_manager->getMaterialTakedType(id) != MaterialTakedManager::PlainTaked)
            ++thermal;
    }
    const QString pdf = write(report);
    QVERIFY(!pdf.isEmpty());

    QTemporaryDir work;
    const QList<PlacedPage> pages = placedPages(pdf, work.path());
    QVERIFY(pages.size() > 1);
    const Tool text = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QCOMPARE(text.exitCode, 0);
    const QStringList pageTexts = text.out.split(QLatin1Char('\f'));
    QVERIFY(pageTexts.size() >= pages.size());
    const QStringList headings { QStringLiteral("Test report"), QStringLiteral("Basic information"),
        QStringLiteral("Temperature measurement"), QStringLiteral("Whole picture"), QStringLiteral("Measuring points"),
        QStringLiteral("Line and area rules"), QStringLiteral("Thermal imaging parameters"),
        QStringLiteral("Text annotation") };
    int strips = 0;
    int deviceRows = 0;
    // The title page aside.
    for (int n = 1; n < pages.size(); ++n) {
        const QString number = QString::number(n + 1);
        QStringList lines;
        for (const QString& line : pageTexts[n].split(QLatin1Char('\n'))) {
            const QString simple = simplifiedText(line);
            if (!simple.isEmpty() && simple != number)
                lines.append(simple);
        }
        const QString shown = QStringLiteral("page %1 of %2:\n%3").arg(number).arg(pages.size()).arg(lines.join('\n'));
        QVERIFY2(!pages[n].images.isEmpty() || !lines.isEmpty(), qPrintable(shown));
        const bool onlyHeadings = std::all_of(
            lines.begin(), lines.end(), [&headings](const QString& line) { return headings.contains(line); });
        QVERIFY2(!pages[n].images.isEmpty() || !onlyHeadings, qPrintable(shown));
        QVERIFY2(lines.isEmpty() || !headings.contains(lines.last()), qPrintable(shown));
        // Where the pictures follow one another, a page before the last
        // holds a picture or more than a short table: a few lines alone
        // there would have had room on the page before.
        QVERIFY2(templateId != 1 || n == pages.size() - 1 || !pages[n].images.isEmpty() || lines.size() > 5,
            qPrintable(shown));
        deviceRows += lines.filter(QStringLiteral("Device model")).size();
        for (const QString& fault : stripFaults(pages[n])) {
            ++strips;
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QLatin1Char('\n') + shown));
        }
    }
    QCOMPARE(strips, thermal);
    // Every picture's texts are drawn, once.
    QCOMPARE(deviceRows, pictures);

    if (templateId != 1 || pictures != 16 || !remarks)
        return;
    // For a person to look at: the page of the 13th picture, a thermal one
    // (snapshot "report-16-page-with-strip"), and every page at a glance
    // (snapshot "report-no-blank-page").
    int strip = 0;
    for (int i = 0; i < 12; ++i)
        strip += m_manager->getMaterialTakedType(report.materialIds[i]) != MaterialTakedManager::PlainTaked ? 1 : 0;
    QVERIFY(m_manager->getMaterialTakedType(report.materialIds[12]) != MaterialTakedManager::PlainTaked);
    int stripPage = 0;
    for (int n = 0, seen = 0; n < pages.size() && stripPage == 0; ++n) {
        seen += stripFaults(pages[n]).size();
        if (seen > strip)
            stripPage = n + 1;
    }
    QVERIFY(stripPage > 0);
    const QString one = work.filePath(QStringLiteral("strip"));
    QCOMPARE(runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"), QString::number(stripPage),
                     QStringLiteral("-l"), QString::number(stripPage), QStringLiteral("-singlefile"),
                     QStringLiteral("-png"), pdf, one })
                 .exitCode,
        0);
    QLabel page;
    const QPixmap shown(one + QStringLiteral(".png"));
    page.setPixmap(shown);
    page.setFixedSize(shown.size());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Test::snapshot(&page, QStringLiteral("report-16-page-with-strip"));

    const QString all = work.filePath(QStringLiteral("all"));
    QCOMPARE(runTool(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf, all })
                 .exitCode,
        0);
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    const QStringList shots = QDir(work.path()).entryList({ QStringLiteral("all-*.png") }, QDir::Files, QDir::Name);
    QCOMPARE(shots.size(), pages.size());
    for (int n = 0; n < shots.size(); ++n) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap(work.filePath(shots[n])));
        grid->addWidget(label, n / 7, n % 7);
    }
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    Test::snapshot(&sheet, QStringLiteral("report-no-blank-page"));
}

void TestReportE2E::docStripLabelsStayOnOneLine_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("labels");
    // Ranges beyond what the camera measures, with their signs, and in the
    // English locale grouped by thousands: the widest labels a strip carries.
    QTest::newRow("fixed, Celsius") << 1 << int(InternationalSetting::Celsius)
                                    << QStringList { ">577.5°C", "<-40.0°C", ">1,999.9°C", "12.5°C", "30.4°C",
                                           "<-128.4°C" };
    QTest::newRow("sectioned, Fahrenheit") << 2 << int(InternationalSetting::Fahrenheit)
                                           << QStringList { ">1,071.5°F", "<-40.0°F", ">3,631.8°F", "54.5°F",
                                                  "86.7°F", "<-199.1°F" };
}

// A ".doc" opened in the word processor: every strip label, its sign and
// unit included, stays on one line beside its strip.
void TestReportE2E::docStripLabelsStayOnOneLine()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("soffice not found: scripts/install-deps.sh test installs libreoffice-writer-nogui");
    QFETCH(int, templateId);
    QFETCH(int, unit);
    QFETCH(QStringList, labels);
    struct Range {
        float high;
        int highState;
        float low;
        int lowState;
    };
    const QList<Range> ranges { { 577.5f, 3, -40.0f, 2 }, { 1999.9f, 3, 12.5f, 0 }, { 30.4f, 0, -128.4f, 2 } };
    const QList<int> ids { m_ids[0], m_ids[1], m_examples[0] };
    QList<OfflineImageParam> saved;
    for (int i = 0; i < ids.size(); ++i) {
        OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids[i]);
        QVERIFY(picture);
        saved.append(picture->getImageParam());
        OfflineImageParam param = saved.last();
        param.agcMode = AgcAutomatic;
        param.autoHigh = ranges[i].high;
        param.autoHighState = ranges[i].highState;
        param.autoLow = ranges[i].low;
        param.autoLowState = ranges[i].lowState;
        picture->setImageParam(param);
    }
    InternationalSetting().setTempUnit(unit);
    const auto restore = qScopeGuard([&]() {
        for (int i = 0; i < saved.size(); ++i)
            m_manager->getOfflinePicMaterialTaked(ids[i])->setImageParam(saved[i]);
        InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    });

    ReportExportInfo report = job(QStringLiteral("Labels%1").arg(templateId), QStringLiteral(".doc"), templateId);
    report.materialIds = ids;
    const QString doc = write(report);
    QVERIFY(!doc.isEmpty());
    const Tool check = runTool(
        QStringLiteral("bash"), { QStringLiteral(OSTREL_SOURCE_DIR "/tools/check-doc-report.sh"), doc }, 300000);
    QVERIFY2(check.exitCode == 0, qPrintable(check.err + check.out));
    const QString text = check.out.left(check.out.indexOf(QStringLiteral("== images")));
    QSet<QString> words;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& word : simplifiedText(line).split(QLatin1Char(' ')))
            words.insert(word);
    }
    for (const QString& label : qAsConst(labels))
        QVERIFY2(words.contains(label), qPrintable(QStringLiteral("\"%1\" not on one line in:\n%2").arg(label, text)));
}

int main(int argc, char** argv)
{
    Zentho::Test::ScopedTestEnvironment environment;
    int result = 1;
    Zentho::Test::runProgram([&]() {
        TestReportE2E test;
        result = QTest::qExec(&test, argc, argv);
        QCoreApplication::exit(result);
    });
    return result;
}

#include "tst_report_e2e.moc"
