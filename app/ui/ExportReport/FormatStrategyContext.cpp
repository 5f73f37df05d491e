// Forwarding to the current format strategy with the held job.
#include "FormatStrategy.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <atomic>

namespace Zentho
{

namespace
{
std::atomic<ByteWriter> g_reportWriter { nullptr };
std::atomic<ByteWriter> g_pictureWriter { nullptr };
} // namespace

bool replaceReportFile(const QString& path, const QByteArray& bytes)
{
    const QString temp = temporaryPathFor(path);
    if (!writeDurably(temp, bytes, g_reportWriter.load()))
        return false;
    if (!renameDurably(temp, path)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

void setReportFileWriter(ByteWriter writer)
{
    g_reportWriter.store(writer);
}

bool writeReportPicture(const QImage& image, const QString& path, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding to memory first means a failed encode returns before the file at the path is opened
    // and truncated.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", quality))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const ByteWriter writer = g_pictureWriter.load();
    // Comparing the count with the full size catches a short write as well as an error result.
    bool written = (writer ? writer(file, bytes) : file.write(bytes)) == bytes.size() && file.flush();
    // A full disk may refuse the bytes only when they leave the buffers.
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written)
        file.remove();
    return written;
}

void setReportPictureWriter(ByteWriter writer)
{
    g_pictureWriter.store(writer);
}

QString reportFilePath(const FormatStrategy& strategy, const ReportExportInfo& job)
{
    // No dot is added here, so the suffix must bring its own: folder /r/A, name A and suffix .pdf
    // give /r/A/A.pdf.
    return strategy.reportDir(job) + QLatin1Char('/') + job.fileName + job.suffix;
}

void FormatStrategyContext::setStrategy(FormatStrategy* strategy, const ReportExportInfo& job)
{
    // The strategy is held by bare pointer and must outlive its use here; the job is copied.
    m_strategy = strategy;
    m_job = job;
}

QString FormatStrategyContext::resourcePrefix() const
{
    return m_strategy ? m_strategy->resourcePrefix(m_job) : QString();
}

QString FormatStrategyContext::reportDir() const
{
    return m_strategy ? m_strategy->reportDir(m_job) : QString();
}

bool FormatStrategyContext::exportHtml(const QString& html)
{
    return m_strategy ? m_strategy->exportHtml(m_job, html) : false;
}

QString FormatStrategyContext::filePath() const
{
    return m_strategy ? m_strategy->filePath() : QString();
}

QString FormatStrategyContext::reportFilePath() const
{
    // The qualified name is needed because this member hides the free function of the same name.
    return m_strategy ? Zentho::reportFilePath(*m_strategy, m_job) : QString();
}

} // namespace Zentho
