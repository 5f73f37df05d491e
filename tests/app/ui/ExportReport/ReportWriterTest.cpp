// The fixture of the report writer's tests.
#include "ReportWriterTest.h"

#include "OfflinePicMaterialTaked.h"
#include "ReportJob.h"
#include "ReportTools.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

namespace Zentho::Test
{

namespace
{

// Guards the list of warnings, as the handler runs on whichever thread logs, the writer's
// included. The previous handler is set once, before a writer starts, and is read without the
// lock.
QMutex g_warningsLock;
QStringList g_pixmapWarnings;
QtMessageHandler g_previousHandler = nullptr;

// Images made on the writer thread must never be pixmaps.
void recordPixmapWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("pixmap"), Qt::CaseInsensitive)) {
        QMutexLocker lock(&g_warningsLock);
        g_pixmapWarnings.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QString examplePicture(const char* name)
{
    return QStringLiteral(OSTREL_EXAMPLE_DIR "/") + QLatin1String(name);
}

} // namespace

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sameImage(const QImage& a, const QImage& b)
{
    // RGB32 for both leaves alpha and the stored format out of the comparison. A null b never
    // equals an a that holds pixels.
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

QString ReportWriterTest::folder(const QString& name) const
{
    return m_dir.filePath(name) + QLatin1Char('/');
}

ReportExportInfo ReportWriterTest::job(
    const QString& name, const QString& suffix, int templateId, const QList<int>& ids, const QString& inFolder) const
{
    return reportJob(name, folder(inFolder), suffix, templateId, ids, QStringLiteral("Roof survey"),
        QStringLiteral("A. Inspector"));
}

QString ReportWriterTest::reportDir(const ReportExportInfo& job)
{
    // The folder "/t/reports/", the name "a" and the suffix ".pdf" give "/t/reports//a.pdf", with
    // the doubled slash kept.
    return job.folder + QLatin1Char('/') + job.fileName + job.suffix;
}

void ReportWriterTest::prepare(const ReportExportInfo& job, const QImage& logo)
{
    // The folders come first, since QImage::save does not make them. A null logo adds no logo.png.
    QDir().mkpath(reportJobPath(job) + QStringLiteral("/res"));
    if (!logo.isNull())
        logo.save(reportJobPath(job) + QStringLiteral("/res/logo.png"), "PNG", 100);
}

RunResult ReportWriterTest::run(ExportPdfReportThread& writer, const ReportExportInfo& job)
{
    // The spy is connected before the start and records directly on the emitting thread, so no
    // event loop is needed; after wait() its list can be read. Any number of signals but one
    // leaves an empty path and false.
    QSignalSpy finished(&writer, &ExportPdfReportThread::signalExportReportFinished);
    writer.setJob(reportJobPath(job), job);
    writer.start();
    writer.wait();
    RunResult result;
    if (finished.count() == 1) {
        result.path = finished.at(0).at(0).toString();
        result.succeeded = finished.at(0).at(1).toBool();
    }
    return result;
}

QImage ReportWriterTest::logo400x200()
{
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(Qt::darkCyan);
    return logo;
}

QImage ReportWriterTest::thermalOf(int id) const
{
    const OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(id);
    return picture ? QImage::fromData(picture->getThermalImage()) : QImage();
}

void ReportWriterTest::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(recordPixmapWarnings);
    QVERIFY(m_dir.isValid());
    // A fixed default locale keeps the machine's own from changing how numbers are written.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_manager = new MaterialTakedManager(qApp);
    QCOMPARE(MaterialTakedManager::find(), m_manager);
    QVERIFY(m_manager->addMaterialTakedByPaths({ reportPicture("report_radiometric").toUtf8(),
        reportPicture("report_radiometric2").toUtf8(), examplePicture("TrailerExample.jpg").toUtf8(),
        examplePicture("PhotoExample.jpg").toUtf8() }));
    // The ids rely on the manager counting from 1 in the order of the paths above, so a path put
    // in between shifts them. The checks below confirm the kinds of 1, 3 and 4.
    m_radiometric = 1;
    m_radiometric2 = 2;
    m_trailer = 3;
    m_photo = 4;
    QCOMPARE(m_manager->getMaterialTakedType(m_radiometric), int(MaterialTakedManager::RadiometricTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_trailer), int(MaterialTakedManager::TrailerTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_photo), int(MaterialTakedManager::PlainTaked));

    // The pictures are 60, 61 and 62 pixels wide with hues 0, 100 and 200, so both size and colour
    // tell them apart.
    for (int i = 0; i < 3; ++i) {
        QImage plain(60 + i, 40, QImage::Format_RGB32);
        plain.fill(QColor::fromHsv(i * 100, 200, 200));
        const QString path = m_dir.filePath(QStringLiteral("plain%1.png").arg(i));
        QVERIFY(plain.save(path));
        m_plainPictures.append(path);
    }
}

void ReportWriterTest::cleanup()
{
    // The list is not cleared between cases, so a warning fails this case and those after it; the
    // first failure is the one to look at.
    QMutexLocker lock(&g_warningsLock);
    QVERIFY2(g_pixmapWarnings.isEmpty(), qPrintable(g_pixmapWarnings.join(QLatin1Char('\n'))));
}

} // namespace Zentho::Test
