// The report writer: turns one report job into a PDF or ".doc" report file
// with its pictures as PNG files, on a thread of its own.
#pragma once

#include "DocStrtegy.h"
#include "FormatStrategy.h"
#include "PdfStrategy.h"
#include "ReportExportInfo.h"
#include "ReportHtmlBuilder.h"
#include "ReportLayout.h"
#include "WriteFailure.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QThread>

#include <functional>

namespace Zentho
{

class MaterialTaked;
class MaterialTakedManager;
class ReportPictureValues;
struct ReportPictureData;

class ExportPdfReportThread : public QThread
{
    Q_OBJECT
public:
    explicit ExportPdfReportThread(QObject* parent = nullptr);
    ~ExportPdfReportThread() override;

    // Called while the thread is not running, right before start().
    void setJob(const QString& outputPath, const ReportExportInfo& job);

    // Places a copy of the item at the 1-based position.
    void setCell(const ReportPicItem& item, int page, int table, int row, int cell);
    // Writes the picture's palette strip into the report and answers its
    // source; empty when the picture is not open.
    QString savePaletteStrip(int materialId);
    // The report's date in the user's language.
    static QString formatReportDate(const QDateTime& date);

    QString buildSectionedReport();
    QString buildFixedReport();
    QString buildTitlePage(const ReportExportInfo& job);
    void placeLogo(int page);
    void placePlainPictures();
    void placePictureSections(int pagesBefore);

    const ReportLayout& layout() const { return m_layout; }

    // After a run that failed because one of its pictures could not be
    // written: that picture's path and why it failed; an empty path when
    // every picture was written.
    QString failedPicture() const { return m_failedPicture; }
    WriteFailure failedPictureCause() const { return m_failedPictureCause; }

    // Tests: another template file for a template id (1 or 2), and a step
    // every run passes right after it started, to hold a run.
    void setTemplateFile(int templateId, const QString& path);
    void setRunGate(std::function<void()> gate) { m_runGate = std::move(gate); }

signals:
    void signalExportReportFinished(QString filePath, bool bSucceed);

protected:
    void run() override;

private:
    // The template's text with the body inserted; empty when the template
    // cannot be read or is no HTML document.
    QString buildDocument(const QString& templatePath, const std::function<void()>& placeCells);
    void placeFixedPictures();
    // One opened picture as the report shows it.
    ReportPictureData readPicture(
        const MaterialTakedManager& manager, int id, const MaterialTaked& picture, bool measured) const;
    void placeSectionedCells(int page, int k, int materialId, const ReportPictureData& data,
        const ReportPictureValues& values);
    void placeFixedCells(int k, int materialId, const ReportPictureData& data, const ReportPictureValues& values);
    // The measurement cells of a picture with temperatures.
    void placeRuleResults(int page, const ReportPictureValues& values);
    void placeFixedMeasurements(int table, const ReportPictureValues& values);
    // The thermal picture cell with its range and palette strip, drawn as
    // large as fits the box; the layouts differ only in file name and box. A
    // photo's cell is the picture alone.
    ReportPicItem thermalImageItem(int k, int materialId, const ReportPictureData& data,
        const ReportPictureValues& values, const QString& fileName, const QSize& box);
    // Writes IR<k>.png and DR<k>.png from the picture's images or its file,
    // and keeps their sizes for the cells.
    void savePictureFiles(int k, const ReportPictureData& data);
    QString resFile(const QString& name) const;
    // Writes a picture into the report's "res" folder; the first that
    // cannot be written fails the report. A picture that could not be read
    // is null and left out.
    void savePicture(const QImage& image, const QString& name);
    const QImage& logo();

    QString m_outputPath;
    ReportExportInfo m_job;
    ReportLayout m_layout;
    ReportHtmlBuilder m_htmlBuilder;
    FormatStrategyContext m_context;
    DocStrtegy m_docStrategy;
    PdfStrategy m_pdfStrategy;

    QString m_templateFiles[2];
    std::function<void()> m_runGate;
    // Per run: the logo and the strips already loaded.
    bool m_logoLoaded = false;
    QImage m_logo;
    QHash<QString, QImage> m_strips;
    // The sizes of the thermal and visible picture last written; empty when
    // it could not be read.
    QSize m_thermalSize;
    QSize m_visibleSize;
    int m_tempUnit = 0;
    int m_lengthUnit = 0;
    QString m_failedPicture;
    WriteFailure m_failedPictureCause = WriteFailure::Unknown;
};

} // namespace Zentho
