// The outside tools the report end-to-end tests read reports with (poppler's
// tools, LibreOffice through tools/check-doc-report.sh).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Zentho::Test
{

struct Tool {
    int exitCode = -1;
    QString out;
    QString err;
};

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

} // namespace Zentho::Test
