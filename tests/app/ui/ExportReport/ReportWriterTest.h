// The fixture of the report writer's tests: the writer on its own thread
// with the real opened-picture manager, which holds the two fixture
// radiometric pictures, the example trailer picture and the example photo,
// and three plain pictures for the scene photos. Each case checks that no
// image made on the writer thread was a pixmap. No translator is loaded
// unless a case says so: texts are ids. A test class derives from it.
#pragma once

#include "ExportPdfReportThread.h"
#include "MaterialTakedManager.h"
#include "ReportExportInfo.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

namespace Zentho::Test
{

// What a run of the writer reported: the report file and whether it was
// written.
struct RunResult {
    QString path;
    bool succeeded = false;
};

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Both images hold the same pixels, and the first is not null.
bool sameImage(const QImage& a, const QImage& b);

class ReportWriterTest : public QObject
{
    Q_OBJECT

protected:
    QString folder(const QString& name) const;
    // A job for the pictures `ids`, in `inFolder` of the test's folder,
    // with a topic and an author.
    ReportExportInfo job(const QString& name, const QString& suffix, int templateId, const QList<int>& ids,
        const QString& inFolder = QStringLiteral("reports")) const;
    // The writer joins the folder text, which ends with "/", with another.
    static QString reportDir(const ReportExportInfo& job);
    // The job folder and its "res" folder as the wizard prepares them.
    static void prepare(const ReportExportInfo& job, const QImage& logo = QImage());
    static RunResult run(ExportPdfReportThread& writer, const ReportExportInfo& job);
    static QImage logo400x200();
    QImage thermalOf(int id) const;

    MaterialTakedManager* m_manager = nullptr;
    QTemporaryDir m_dir;
    int m_radiometric = 0;
    int m_radiometric2 = 0;
    int m_trailer = 0;
    int m_photo = 0;
    QStringList m_plainPictures;

private slots:
    void initTestCase();
    void cleanup();
};

} // namespace Zentho::Test
