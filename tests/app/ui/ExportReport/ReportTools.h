// The outside tools the report end-to-end tests read reports with (poppler's
// tools, LibreOffice through tools/check-doc-report.sh).
#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace Zentho::Test
{

struct Tool {
    // Stays -1 when the tool could not be started, ran out of time or crashed, so 0 means a normal
    // end with success.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the tool ends: up to 10 seconds for the start, then timeoutMs for the run. After a
// timeout any output is dropped and err says so.
inline Tool runTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    Tool result;
    if (!process.waitForStarted(10000)) {
        result.err = QStringLiteral("%1 could not be started").arg(program);
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The killed process is waited for too, so that it has ended before its QProcess is
        // destroyed.
        process.waitForFinished();
        result.err = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Collapses the blanks the tools write, U+00A0 counted as one.
inline QString simplifiedText(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
}

inline QString reportPicture(const char* name)
{
    return QStringLiteral(OSTREL_REPORT_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// What a PDF page shows, as poppler places it, in points from the page's
// top left corner.
struct PlacedPage {
    QSizeF size;
    QList<QRectF> images;
    QList<QPair<QRectF, QString>> texts;
};

// Reads the layout from the XML that pdftohtml writes to placed.xml in workFolder, where a later
// call writes as well. An empty list can mean that the tool failed or its file could not be
// opened.
inline QList<PlacedPage> placedPages(const QString& pdf, const QString& workFolder)
{
    const QString base = workFolder + QStringLiteral("/placed");
    const Tool tool = runTool(QStringLiteral("pdftohtml"),
        { QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-zoom"), QStringLiteral("1"), pdf, base });
    QList<PlacedPage> pages;
    QFile file(base + QStringLiteral(".xml"));
    if (tool.exitCode != 0 || !file.open(QIODevice::ReadOnly))
        return pages;
    QXmlStreamReader xml(&file);
    auto box = [&xml]() {
        const QXmlStreamAttributes a = xml.attributes();
        return QRectF(a.value(QLatin1String("left")).toDouble(), a.value(QLatin1String("top")).toDouble(),
            a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble());
    };
    while (!xml.atEnd()) {
        // False at an end tag too, so the loop goes on from there; only atEnd(), also true after a
        // parse error, stops it.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            PlacedPage page;
            page.size = box().size();
            pages.append(page);
        } else if (xml.name() == QLatin1String("image") && !pages.isEmpty()) {
            pages.last().images.append(box());
        } else if (xml.name() == QLatin1String("text") && !pages.isEmpty()) {
            // The box is taken first: reading the text moves the reader to the end tag, where the
            // attributes are gone.
            const QRectF at = box();
            pages.last().texts.append({ at, xml.readElementText(QXmlStreamReader::IncludeChildElements) });
        }
    }
    return pages;
}

// One entry per palette strip of the page (a picture narrower than 40
// points): empty when its thermal picture stands to its left and a
// temperature label, whole on one line, right above and right below it;
// else what is missing.
inline QStringList stripFaults(const PlacedPage& page)
{
    // One decimal digit and a unit are required: "21.5 °C", "<-10,0°C" and "300.0K" match, while
    // "21 °C", "21.55°C" and "21.5" do not.
    static const QRegularExpression label(QStringLiteral("^[<>]?-?\\d+[.,]\\d\\s*°?[A-Za-z]+$"));
    QStringList faults;
    for (const QRectF& strip : page.images) {
        if (strip.width() > 40)
            continue;
        bool picture = false;
        // The picture may reach 4 points into the strip and must share some height with it. For a
        // strip with left 300, top 100 and bottom 250, its right edge is at most 304, its top
        // under 250 and its bottom over 100.
        for (const QRectF& image : page.images)
            picture = picture || (image.width() > 40 && image.right() <= strip.left() + 4
                                     && image.top() < strip.bottom() && image.bottom() > strip.top());
        bool above = false;
        bool below = false;
        for (const auto& text : page.texts) {
            const QRectF& at = text.first;
            if (!label.match(text.second.trimmed()).hasMatch())
                continue;
            const bool overColumn = at.left() < strip.right() + 40 && at.right() > strip.left() - 40;
            // With the strip's top at 100, a label above ends past 60 and at most at 102; with its
            // bottom at 250, a label below starts from 248 to just under 290.
            above = above || (overColumn && at.bottom() <= strip.top() + 2 && at.bottom() > strip.top() - 40);
            below = below || (overColumn && at.top() >= strip.bottom() - 2 && at.top() < strip.bottom() + 40);
        }
        // A good strip adds an empty string, so the list is as long as the number of strips. An
        // empty list means a page without strips, not one without faults.
        faults.append(picture && above && below ? QString()
                                                : QStringLiteral("strip at %1 with picture %2, label above %3, below %4")
                                                      .arg(strip.top())
                                                      .arg(picture)
                                                      .arg(above)
                                                      .arg(below));
    }
    return faults;
}

} // namespace Zentho::Test
