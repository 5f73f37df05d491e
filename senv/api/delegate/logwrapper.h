// The program's log: a Qt message handler that formats every line on the
// calling thread and hands it to a receiver on the service thread, which
// writes the log file and the debugger output.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

class QThread;

namespace Zentho
{

class LogObject : public QObject
{
    Q_OBJECT
public:
    LogObject();
    ~LogObject() override;

signals:
    void signalLoginfo(int type, QString qstrLogInfo);

public slots:
    void onLoginfo(const int type, const QString& qstrLogInfo);
};

namespace EasyLog
{
// Writes one finished line at once on the calling thread.
void logOnLogThreadExit(int type, const QString& line);
} // namespace EasyLog

// The text of one log line, without a trailing newline.
QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Name of a message type in the line ("QtWarning", ...); empty for unknown types.
QString logTypeName(int type);

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Creates the receiver, registers it as the current one and moves it to
// the given thread, where it is deleted when that thread finishes. Lines
// still queued to it at that moment are written before it goes.
void startLogThread(QThread* thread);

// Points the log file at the given path (UTF-8) for every logger.
void setUpLogging(const char* logFilePath);

// The size at which the log file is started anew.
constexpr qint64 kMaxLogFileSize = 10240000;

} // namespace Zentho
