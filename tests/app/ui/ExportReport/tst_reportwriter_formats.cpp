// The report's two formats: chosen by the suffix, the ".doc" as UTF-8 with
// CRLF line ends, texts from the pictures and the user escaped, and a PDF
// that finds its pictures in a folder whose name holds markup characters.
#include "ReportJob.h"
#include "ReportWriterTest.h"
#include "TestMain.h"

#include <QProcess>

using namespace Zentho;
using namespace Zentho::Test;

// Each test runs a real writer on a small job and judges the file it leaves on disk, read back
// from the path that run() returns. The ".doc" checks look at bytes or escaped text, and the PDF
// check counts the embedded pictures with an external tool.
class TestReportWriterFormats : public ReportWriterTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first and then runs formatBySuffix() once per row, so the column
    // names here must match the names in its QFETCH lines.
    void formatBySuffix_data();
    void formatBySuffix();
    void docIsUtf8WithCrLf();
    void textsFromPicturesAndUsersAreEscaped();
    void pdfFindsPicturesInFoldersWithMarkupCharacters();
};

void TestReportWriterFormats::formatBySuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow(".doc") << ".doc" << QByteArray("<!DOCTYPE html>\r\n");
    // The suffix is compared with its case: only the exact ".doc" gives HTML, while ".DOC" ends up
    // as a PDF just like ".pdf".
    QTest::newRow(".DOC") << ".DOC" << QByteArray("%PDF-");
    QTest::newRow(".pdf") << ".pdf" << QByteArray("%PDF-");
}

void TestReportWriterFormats::formatBySuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, start);
    ExportPdfReportThread writer;
    const ReportExportInfo format = job(QStringLiteral("Format"), suffix, 2, { m_radiometric });
    prepare(format);
    const RunResult result = run(writer, format);
    QVERIFY(result.succeeded);
    // The suffix appears twice because the job folder carries it too: with ".doc" the report is
    // "Format.doc/Format.doc" below the job's target folder.
    QCOMPARE(result.path, format.folder + QStringLiteral("/Format") + suffix + QStringLiteral("/Format") + suffix);
    QVERIFY(readFile(result.path).startsWith(start));
}

void TestReportWriterFormats::docIsUtf8WithCrLf()
{
    ExportPdfReportThread writer;
    ReportExportInfo doc = job(QStringLiteral("Bytes"), QStringLiteral(".doc"), 1, { m_radiometric });
    doc.topic = QStringLiteral("Dach\u00fcberpr\u00fcfung");
    prepare(doc);
    const RunResult result = run(writer, doc);
    QVERIFY(result.succeeded);
    const QByteArray bytes = readFile(result.path);
    // The file must start with the markup itself, without a byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.startsWith("<html "));
    // The literal is cut after each \xBC because a hex escape takes in every hex digit that
    // follows: the "b" of "berpr" and the "f" of "fung" would otherwise become part of it.
    QVERIFY(bytes.contains("Dach\xC3\xBC" "berpr\xC3\xBC" "fung"));
    int lineEnds = 0;
    // Walks over all bytes, so that one line with a different ending is caught wherever it came
    // from. The test for i > 0 keeps a line feed at the very start from reading index -1.
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lineEnds;
            QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QStringLiteral("bare line feed at %1").arg(i)));
        }
    }
    // A lower bound on the count, so that the loop above cannot pass on a file with hardly any
    // lines.
    QVERIFY(lineEnds > 100);
    // The last "</html>" is the anchor for the check below: "</body>" has 7 bytes and CRLF has 2,
    // so the 9 bytes before it must be exactly that line.
    const int end = bytes.lastIndexOf("</html>");
    QVERIFY(bytes.indexOf("<body>\r\n") > 0);
    QVERIFY(bytes.indexOf("<body>\r\n") < end);
    // The body goes in front of the line end before "</html>".
    QCOMPARE(bytes.mid(end - 9, 9), QByteArray("</body>\r\n"));
    QVERIFY(bytes.endsWith("</html>\r\n"));
}

void TestReportWriterFormats::textsFromPicturesAndUsersAreEscaped()
{
    ExportPdfReportThread writer;
    // Both user texts hold a markup character and a placeholder. A "%1" or "%2" that went through
    // a later QString::arg() call would be replaced, so finding it unchanged shows that texts are
    // not used as patterns.
    const ReportExportInfo escaped = reportJob(QStringLiteral("Escaped"), folder(QStringLiteral("reports")),
        QStringLiteral(".doc"), 2, { m_radiometric }, QStringLiteral("50%2 <i>"), QStringLiteral("A & B %1"));
    prepare(escaped);
    const RunResult result = run(writer, escaped);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    // User texts also get their spaces turned into "&nbsp;", whereas the picture's text checked
    // below keeps plain spaces and has only its markup escaped.
    QVERIFY(html.contains(QStringLiteral(">50%2&nbsp;&lt;i&gt;</span>")));
    QVERIFY(html.contains(QStringLiteral(">A&nbsp;&amp;&nbsp;B&nbsp;%1</span>")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;50%2 &amp; co&lt;/b&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    // Rule names are printed as keys: escaped, a placeholder kept.
    QVERIFY(html.contains(QStringLiteral(">E&lt;1&gt;&amp;Max</p>")));
    QVERIFY(html.contains(QStringLiteral(">P%1Max</p>")));
    QVERIFY(!html.contains(QStringLiteral("<i>")));

    // The same job in the fixed layout, since that takes another path to the HTML. The new file
    // name gives it a job folder of its own.
    ReportExportInfo fixed = escaped;
    fixed.templateId = 1;
    fixed.fileName = QStringLiteral("EscapedFixed");
    prepare(fixed);
    const RunResult fixedResult = run(writer, fixed);
    QVERIFY(fixedResult.succeeded);
    const QString fixedHtml = QString::fromUtf8(readFile(fixedResult.path));
    QVERIFY(fixedHtml.contains(QStringLiteral("<p class=\"TitleHead4\">&lt;b&gt;50%2 &amp; co&lt;/b&gt;</p>")));
    QVERIFY(fixedHtml.contains(QStringLiteral("<p class=\"TitleHead4\">E&lt;1&gt;&amp;</p>")));
    QVERIFY(!fixedHtml.contains(QStringLiteral("<b>")));
}

void TestReportWriterFormats::pdfFindsPicturesInFoldersWithMarkupCharacters()
{
    ExportPdfReportThread writer;
    // Returns the number of images in a PDF, or -1 if pdfimages is absent, fails or takes over a
    // minute. QVERIFY cannot be used here because it returns without a value; -1 fails the
    // comparison with 6 instead.
    auto imageCount = [](const QString& pdf) {
        QProcess list;
        list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return -1;
        // Two heading lines, then one line per image.
        return list.readAllStandardOutput().trimmed().split('\n').size() - 2;
    };

    int counts[2] = { 0, 0 };
    // The plain folder sets the expected count. The second name has a placeholder, an ampersand
    // and a tag, each of which could spoil a picture path that is pasted into HTML unescaped.
    const QString folders[2] = { QStringLiteral("plain folder"), QStringLiteral("a%3 & <b>") };
    for (int i = 0; i < 2; ++i) {
        ReportExportInfo pdf = job(QStringLiteral("Pictures"), QStringLiteral(".pdf"), 2, { m_radiometric },
            folders[i]);
        pdf.hasLogo = true;
        // One plain picture is enough to add the first page of scene photos, which is why two logo
        // cells are counted below: one there and one on the thermal picture's page.
        pdf.plainPicturePaths = m_plainPictures.mid(0, 1);
        prepare(pdf, logo400x200());
        const RunResult result = run(writer, pdf);
        QVERIFY(result.succeeded);
        counts[i] = imageCount(result.path);
    }
    // Title logo, two logo cells, the plain picture, the thermal image and its strip.
    QCOMPARE(counts[0], 6);
    // Compared with the plain folder's count, so a difference can only come from the folder name.
    QCOMPARE(counts[1], counts[0]);
}

OSTREL_TEST_MAIN(TestReportWriterFormats)

#include "tst_reportwriter_formats.moc"
