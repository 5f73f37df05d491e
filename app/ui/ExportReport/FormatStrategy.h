// How a report reaches its file: where its pictures are referred to from,
// where it lives, and how the HTML is written. One strategy per format.
#pragma once

#include "DurableFile.h"
#include "ReportExportInfo.h"

#include <QByteArray>
#include <QString>

class QImage;

namespace Zentho
{

class FormatStrategy
{
public:
    // The text every picture source in the HTML begins with.
    virtual QString resourcePrefix(const ReportExportInfo& job) const = 0;
    // The folder of the report file and its "res" folder.
    virtual QString reportDir(const ReportExportInfo& job) const = 0;
    // Writes the report file and remembers its path; true when it was written.
    virtual bool exportHtml(const ReportExportInfo& job, const QString& html) = 0;
    // The path the last export wrote to; empty before the first.
    virtual QString filePath() const = 0;

protected:
    // Strategies are owned and deleted through their own types.
    ~FormatStrategy() = default;
};

// The report file inside the report folder, named like the folder.
QString reportFilePath(const FormatStrategy& strategy, const ReportExportInfo& job);

// Writes the bytes under a temporary name beside the report file and renames
// them over it only once they are whole on the disk: a failed write leaves an
// earlier report of the same name as it was.
bool replaceReportFile(const QString& path, const QByteArray& bytes);
// Test seam: the writer of the report bytes (null: write them as they are).
void setReportFileWriter(ByteWriter writer);

// Writes one of the report's pictures as PNG (the quality as QImage takes
// it); false when the file could not be written whole, which then is gone.
bool writeReportPicture(const QImage& image, const QString& path, int quality = -1);
// Test seam: the writer of the pictures' bytes (null: write them as they are).
void setReportPictureWriter(ByteWriter writer);

class FormatStrategyContext
{
public:
    void setStrategy(FormatStrategy* strategy, const ReportExportInfo& job);

    QString resourcePrefix() const;
    QString reportDir() const;
    bool exportHtml(const QString& html);
    QString filePath() const;
    // The file the current strategy writes for the held job.
    QString reportFilePath() const;

private:
    FormatStrategy* m_strategy = nullptr;
    ReportExportInfo m_job;
};

} // namespace Zentho
