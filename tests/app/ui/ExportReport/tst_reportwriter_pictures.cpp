// The pictures of a report: every kind of picture gets its files, the
// analysis tab's rendering is the thermal picture, each kind is drawn in its
// proportions with the strip of its palette, picture blocks never cross a
// page, and the strip shows the range that coloured the picture.
#include "Common.h"
#include "OfflinePicMaterialTaked.h"
#include "ReportJob.h"
#include "ReportTools.h"
#include "ReportWriterTest.h"
#include "TestMain.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace Zentho;
using namespace Zentho::Test;

Q_DECLARE_METATYPE(Zentho::OfflineImageParam)

class TestReportWriterPictures : public ReportWriterTest
{
    Q_OBJECT

private slots:
    void everyKindOfPictureGetsItsFiles();
    void analysedRenderingIsTheThermalPicture_data();
    void analysedRenderingIsTheThermalPicture();
    void picturesOfEachKind_data();
    void picturesOfEachKind();
    void pictureBlocksNeverCrossAPage();
    void stripShowsTheRangeThatColouredThePicture_data();
    void stripShowsTheRangeThatColouredThePicture();
};

void TestReportWriterPictures::everyKindOfPictureGetsItsFiles()
{
    ExportPdfReportThread writer;
    const ReportExportInfo kinds = job(QStringLiteral("Kinds"), QStringLiteral(".doc"), 2, { m_trailer, m_photo });
    prepare(kinds);
    QVERIFY(run(writer, kinds).succeeded);
    const QString res = reportJobPath(kinds) + QStringLiteral("/res/");
    // A plain picture holds its picture as the thermal image, and is written
    // once: a second copy as its visible picture would show it twice.
    const QImage held = QImage::fromData(m_manager->getPicMaterialTaked(m_photo)->getThermalImage());
    QVERIFY(sameImage(QImage(res + QStringLiteral("IR1.png")), held));
    QVERIFY(!QFile::exists(res + QStringLiteral("DR1.png")));
    QVERIFY(QFile::exists(res + QStringLiteral("IR0.png")));
}

void TestReportWriterPictures::analysedRenderingIsTheThermalPicture_data()
{
    QTest::addColumn<int>("templateId");
    QTest::newRow("fixed") << 1;
    QTest::newRow("sectioned") << 2;
}

// The job hands over what the analysis tab shows of a picture: the report's
// thermal picture is that rendering, not the picture's own thermal image.
void TestReportWriterPictures::analysedRenderingIsTheThermalPicture()
{
    QFETCH(int, templateId);
    QImage shown(160, 120, QImage::Format_RGB32);
    shown.fill(QColor(20, 40, 220));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(shown.save(&buffer, "JPEG", 100));
    ExportPdfReportThread writer;
    ReportExportInfo report
        = job(QStringLiteral("Rendered %1").arg(templateId), QStringLiteral(".doc"), templateId, { m_radiometric });
    report.thermalRenderings.insert(m_radiometric, jpeg);
    prepare(report);
    QVERIFY(run(writer, report).succeeded);
    const QImage written(reportJobPath(report) + QStringLiteral("/res/IR0.png"));
    QCOMPARE(written.size(), shown.size());
    const QColor middle = written.pixelColor(80, 60);
    QVERIFY2(qAbs(middle.blue() - 220) < 6 && qAbs(middle.red() - 20) < 6, qPrintable(middle.name()));
}

void TestReportWriterPictures::picturesOfEachKind_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("kind");
    for (int templateId : { 1, 2 }) {
        for (const char* kind : { "radiometric", "trailer", "plain" })
            QTest::addRow("%s, %s", kind, templateId == 1 ? "fixed" : "sectioned") << templateId << QString(kind);
    }
}

// A thermogram is judged by its shape and its colours: it is never
// squeezed, its strip shows the palette it was coloured with, and a photo
// claims no temperatures it does not have.
void TestReportWriterPictures::picturesOfEachKind()
{
    QFETCH(int, templateId);
    QFETCH(QString, kind);
    const int id = kind == QLatin1String("radiometric") ? m_radiometric
        : kind == QLatin1String("trailer")              ? m_trailer
                                                        : m_photo;
    ExportPdfReportThread writer;
    const ReportExportInfo report
        = job(QStringLiteral("Kind %1 %2").arg(kind).arg(templateId), QStringLiteral(".doc"), templateId, { id });
    prepare(report);
    const RunResult result = run(writer, report);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    const QString res = reportJobPath(report) + QStringLiteral("/res/");

    // As large as the box allows, in the proportions of the written file.
    const QSize box = templateId == 1 ? QSize(238, 216) : QSize(248, 240);
    QStringList drawn { QStringLiteral("IR0.png") };
    if (templateId == 1 && kind != QLatin1String("plain"))
        drawn << QStringLiteral("DR0.png");
    for (const QString& name : drawn) {
        const QSize source = QImage(res + name).size();
        QVERIFY2(!source.isEmpty(), qPrintable(name));
        const QRegularExpressionMatch image
            = QRegularExpression(QStringLiteral("<img src=\"[^\"]*/%1\" width=\"(\\d+)\" height=\"(\\d+)\"")
                                     .arg(QRegularExpression::escape(name)))
                  .match(html);
        QVERIFY2(image.hasMatch(), qPrintable(name + QLatin1Char('\n') + html));
        const int width = image.captured(1).toInt();
        const int height = image.captured(2).toInt();
        const QString shown = QStringLiteral("%1: %2 x %3 drawn, %4 x %5 written")
                                  .arg(name)
                                  .arg(width)
                                  .arg(height)
                                  .arg(source.width())
                                  .arg(source.height());
        QVERIFY2(width <= box.width() && height <= box.height(), qPrintable(shown));
        QVERIFY2(width == box.width() || height == box.height(), qPrintable(shown));
        QVERIFY2(qAbs(height - double(width) * source.height() / source.width()) <= 1.0, qPrintable(shown));
    }

    // The strip files are named by palette and id; pictures and logo aside.
    QStringList strips = QDir(res).entryList({ QStringLiteral("*.png") }, QDir::Files);
    strips = strips.filter(QRegularExpression(QStringLiteral("^[a-z]+[0-9]+\\.png$")));
    if (kind == QLatin1String("plain")) {
        QCOMPARE(strips, QStringList());
        // The photo appears once, in its own cell.
        QCOMPARE(html.count(QStringLiteral("<img ")), 1);
        QVERIFY(!QFile::exists(res + QStringLiteral("DR0.png")));
        QVERIFY2(!html.contains(QStringLiteral("width=\"20\"")), qPrintable(html));
        for (const char* thermal : { "ThermalImagingParameWNKijJsh", "Emittance", "Emissivity", "Humidity",
                 "AmbientTemperature", "TheEnvironmentTemperature", "HighTemperaturePoint", "0.0" })
            QVERIFY2(!html.contains(QLatin1String(thermal)), qPrintable(thermal + QStringLiteral(" in:\n") + html));
        return;
    }
    QCOMPARE(strips.size(), 1);
    QVERIFY2(html.contains(strips[0] + QStringLiteral("\" width=\"20\"")), qPrintable(html));
    const QImage strip(res + strips[0]);
    int coloured = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x)
            coloured += strip.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
    }
    QVERIFY2(coloured > strip.width() * strip.height() / 2, qPrintable(strips[0]));
    QVERIFY(html.contains(QStringLiteral("ThermalImagingParameWNKijJsh")));
}

// Eight pictures run over several pages: each picture with its strip and
// the strip's caption stays on one page, and no frame is left behind at a
// page end while its picture starts on the next.
void TestReportWriterPictures::pictureBlocksNeverCrossAPage()
{
    ExportPdfReportThread writer;
    QList<int> ids;
    for (int i = 0; i < 8; ++i)
        ids.append(i % 2 == 0 ? m_radiometric : m_radiometric2);
    const ReportExportInfo report = job(QStringLiteral("Eight"), QStringLiteral(".pdf"), 1, ids);
    prepare(report);
    const RunResult result = run(writer, report);
    QVERIFY(result.succeeded);

    QTemporaryDir work;
    const QList<Test::PlacedPage> pages = Test::placedPages(result.path, work.path());
    QVERIFY2(pages.size() > 2, qPrintable(QString::number(pages.size())));
    QCOMPARE(Test::runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), result.path,
                     work.filePath(QStringLiteral("page")) })
                 .exitCode,
        0);
    int strips = 0;
    for (int n = 0; n < pages.size(); ++n) {
        const Test::PlacedPage& page = pages[n];
        const QString where = QStringLiteral("page %1").arg(n + 1);
        for (const QString& fault : Test::stripFaults(page)) {
            ++strips;
            QVERIFY2(fault.isEmpty(), qPrintable(where + QStringLiteral(": ") + fault));
        }

        // Below the last picture or text the page stays blank down to its
        // number: an empty frame there is a block cut by the page end.
        qreal bottom = 0;
        for (const QRectF& image : page.images)
            bottom = qMax(bottom, image.bottom());
        const qreal footer = page.size.height() - 60;
        for (const auto& text : page.texts) {
            if (text.first.top() < footer)
                bottom = qMax(bottom, text.first.bottom());
        }
        const int digits = pages.size() > 9 ? 2 : 1;
        const QString png = work.filePath(QStringLiteral("page-%1.png").arg(n + 1, digits, 10, QLatin1Char('0')));
        const QImage shot(png);
        QVERIFY2(!shot.isNull(), qPrintable(png));
        for (int y = int(bottom) + 10; y < int(footer) && y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                QVERIFY2(qGray(shot.pixel(x, y)) > 128,
                    qPrintable(QStringLiteral("%1: drawn at %2, %3 below the last content at %4")
                                   .arg(where)
                                   .arg(x)
                                   .arg(y)
                                   .arg(bottom)));
        }
    }
    QCOMPARE(strips, 8);
}

void TestReportWriterPictures::stripShowsTheRangeThatColouredThePicture_data()
{
    QTest::addColumn<OfflineImageParam>("gain");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");

    OfflineImageParam manual;
    manual.agcMode = AgcManual;
    manual.manualLow = -7.6f;
    manual.manualHigh = 77.2f;
    // Automatic ends the pipeline read back are there too: the manual range wins.
    manual.autoLow = 20.0f;
    manual.autoHigh = 30.0f;
    QTest::newRow("manual range, PDF") << manual << ".pdf"
                                       << " 77.2"
                                       << " -7.6";
    QTest::newRow("manual range, doc") << manual << ".doc"
                                       << " 77.2"
                                       << " -7.6";

    OfflineImageParam automatic;
    automatic.agcMode = AgcAutomatic;
    automatic.autoLow = 12.5f;
    automatic.autoHigh = 30.4f;
    automatic.autoHighState = 3;
    QTest::newRow("automatic range narrower than the picture") << automatic << ".doc"
                                                               << "&gt;30.4"
                                                               << " 12.5";

    OfflineImageParam nearZero = manual;
    nearZero.manualLow = -0.04f;
    nearZero.manualHigh = 20.0f;
    QTest::newRow("manual end just below zero") << nearZero << ".doc"
                                                << " 20.0"
                                                << " 0.0";
}

// The palette strip beside the thermal picture stands for the temperatures
// its colours were spread over: a reader judges the picture by it.
void TestReportWriterPictures::stripShowsTheRangeThatColouredThePicture()
{
    QFETCH(OfflineImageParam, gain);
    QFETCH(QString, suffix);
    QFETCH(QString, top);
    QFETCH(QString, bottom);

    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric);
    QVERIFY(picture);
    const OfflineImageParam saved = picture->getImageParam();
    OfflineImageParam param = saved;
    param.agcMode = gain.agcMode;
    param.manualLow = gain.manualLow;
    param.manualHigh = gain.manualHigh;
    param.autoLow = gain.autoLow;
    param.autoHigh = gain.autoHigh;
    param.autoLowState = gain.autoLowState;
    param.autoHighState = gain.autoHighState;
    picture->setImageParam(param);

    ExportPdfReportThread writer;
    static int runs = 0;
    const ReportExportInfo sectioned = job(QStringLiteral("Strip%1").arg(++runs), suffix, 2, { m_radiometric });
    prepare(sectioned);
    const RunResult result = run(writer, sectioned);
    picture->setImageParam(saved);
    QVERIFY(result.succeeded);

    const ReportPicItem& image = writer.layout().pages[0].tables[2].rows[0].cells[0];
    QCOMPARE(image.builderId, int(ThermalImage));
    QCOMPARE(image.pictureValues.value(QStringLiteral("Max")), top);
    QCOMPARE(image.pictureValues.value(QStringLiteral("Min")), bottom);

    if (suffix == QLatin1String(".pdf")) {
        const Test::Tool text = Test::runTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), result.path, QStringLiteral("-") });
        QCOMPARE(text.exitCode, 0);
        const QString words = Test::simplifiedText(text.out);
        QVERIFY2(words.contains(top.trimmed()), qPrintable(words));
        QVERIFY2(words.contains(bottom.trimmed()), qPrintable(words));
    } else {
        const QString html = QString::fromUtf8(readFile(result.path));
        QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1%2</p>").arg(top, image.temperatureUnit)),
            qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1%2</p>").arg(bottom, image.temperatureUnit)),
            qPrintable(html));
    }
}

OSTREL_TEST_MAIN(TestReportWriterPictures)

#include "tst_reportwriter_pictures.moc"
