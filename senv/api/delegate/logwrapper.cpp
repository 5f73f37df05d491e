#include "logwrapper.h"

#include "SystemCalls.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <easylogging++.h>

#include <mutex>
#include <string>

namespace Zentho
{
namespace
{

// The current receiver and the guard under which it is read (with the emit)
// and cleared, so no line is ever posted to a receiver being destroyed.
std::mutex g_receiverGuard;
LogObject* g_receiver = nullptr;

const char* const kDefaultLogger = "default";

void writeToLogger(int type, const std::string& utf8)
{
    el::Logger* logger = el::Loggers::getLogger(kDefaultLogger);
    if (!logger)
        return;
    switch (type) {
    case QtDebugMsg:
        logger->debug("%v", utf8);
        break;
    case QtWarningMsg:
        logger->warn("%v", utf8);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        logger->error("%v", utf8);
        break;
    case QtInfoMsg:
        logger->info("%v", utf8);
        break;
    default:
        break;
    }
}

void writeLine(int type, const QString& line)
{
    if (type >= 0 && type <= 4)
        writeToLogger(type, line.toUtf8().toStdString());
    OstrelPlatform::debuggerOutput(line + QLatin1Char('\n'));
}

} // namespace

LogObject::LogObject()
{
    std::lock_guard<std::mutex> lock(g_receiverGuard);
    g_receiver = this;
}

LogObject::~LogObject()
{
    std::lock_guard<std::mutex> lock(g_receiverGuard);
    if (g_receiver == this)
        g_receiver = nullptr;
}

void LogObject::onLoginfo(const int type, const QString& qstrLogInfo)
{
    writeLine(type, qstrLogInfo);
}

void EasyLog::logOnLogThreadExit(int type, const QString& line)
{
    writeLine(type, line);
}

QString logTypeName(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("QtDebug");
    case 1:
        return QStringLiteral("QtWarning");
    case 2:
        return QStringLiteral("QtCritical");
    case 3:
        return QStringLiteral("QtFatal");
    case 4:
        return QStringLiteral("QtInfoMsg");
    default:
        return QString();
    }
}

namespace
{

// Local-time text of the current moment. Converting to local time is the
// costly part of a line, so each thread keeps the text of its last second.
QString currentTimeText()
{
    thread_local qint64 cachedSecond = -1;
    thread_local QString cachedText;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != cachedSecond) {
        cachedSecond = second;
        cachedText = QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    const int millis = static_cast<int>(now % 1000);
    return cachedText + QLatin1Char(',') + QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0'));
}

QString threadIdText()
{
    thread_local const QString text = QString::number(OstrelPlatform::currentThreadId());
    return text;
}

} // namespace

QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Plain concatenation: one allocation, no repeated scans for placeholders.
    return QLatin1Char('[') + currentTimeText() + QLatin1String("][") + logTypeName(static_cast<int>(type))
        + QLatin1String("][][") + threadIdText() + QLatin1String("][")
        + QString::fromUtf8(context.file ? context.file : "") + QLatin1Char(':') + QString::number(context.line)
        + QLatin1String("][") + QString::fromUtf8(context.function ? context.function : "") + QLatin1String("]>>")
        + message;
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString line = formatLogLine(type, context, message);
    {
        std::lock_guard<std::mutex> lock(g_receiverGuard);
        if (g_receiver) {
            emit g_receiver->signalLoginfo(static_cast<int>(type), line);
            return;
        }
    }
    const QString notice = QStringLiteral("log thread already exist!");
    writeToLogger(QtCriticalMsg, notice.toStdString());
    OstrelPlatform::debuggerOutput(notice + QLatin1Char('\n'));
    EasyLog::logOnLogThreadExit(static_cast<int>(type), line);
}

void startLogThread(QThread* thread)
{
    auto* receiver = new LogObject;
    QObject::connect(receiver, &LogObject::signalLoginfo, receiver, &LogObject::onLoginfo);
    receiver->moveToThread(thread);
    // Runs on the service thread as it finishes, after its event loop ended:
    // from now on lines take the direct path, and lines already queued to the
    // receiver are written before the receiver is deleted.
    QObject::connect(
        thread, &QThread::finished, receiver,
        [receiver]() {
            {
                std::lock_guard<std::mutex> lock(g_receiverGuard);
                if (g_receiver == receiver)
                    g_receiver = nullptr;
            }
            QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
        },
        Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, receiver, &QObject::deleteLater);
}

void setUpLogging(const char* logFilePath)
{
    el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier(
        "%process", [](const el::LogMessage*) { return std::to_string(QCoreApplication::applicationPid()); }));
    el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier(
        "%mythread", [](const el::LogMessage*) { return std::to_string(OstrelPlatform::currentThreadId()); }));

    const QString path = QString::fromUtf8(logFilePath);
    QDir().mkpath(QFileInfo(path).absolutePath());

    el::Configurations config;
    config.setToDefault();
    config.setGlobally(el::ConfigurationType::Format, "%msg");
    config.setGlobally(el::ConfigurationType::Filename, std::string(logFilePath));
    config.setGlobally(el::ConfigurationType::ToFile, "true");
    config.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    config.setGlobally(el::ConfigurationType::MaxLogFileSize, std::to_string(kMaxLogFileSize));
    el::Loggers::addFlag(el::LoggingFlag::StrictLogFileSizeCheck);
    // Every line reaches the file at once: nothing is lost when the process dies.
    el::Loggers::addFlag(el::LoggingFlag::ImmediateFlush);
    try {
        el::Loggers::reconfigureAllLoggers(config);
        el::Loggers::setDefaultConfigurations(config, true);
    } catch (const std::ios_base::failure&) {
        // Logging goes on with whatever the library kept.
    }
}

} // namespace Zentho
