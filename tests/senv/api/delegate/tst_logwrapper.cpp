// The log: line format, levels, the service-thread path, the direct path,
// non-ASCII text, the size limit and lines logged while shutting down.
#include "SystemCalls.h"
#include "TestMain.h"
#include "logwrapper.h"

#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <easylogging++.h>

using namespace Zentho;

namespace
{

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blocks the given thread's event loop until open() is called.
class ThreadGate
{
public:
    explicit ThreadGate(QThread* thread)
    {
        // The queued call runs in the thread its receiver belongs to, so the object is moved there
        // first.
        m_object.moveToThread(thread);
        QMetaObject::invokeMethod(
            &m_object,
            [this]() {
                m_entered.release();
                m_open.acquire();
            },
            Qt::QueuedConnection);
        // Returns only once the thread is inside the lambda, so nothing posted to it later can run
        // before open(). The thread must be started by then, or this waits forever.
        m_entered.acquire();
    }
    void open() { m_open.release(); }

private:
    QObject m_object;
    QSemaphore m_entered;
    QSemaphore m_open;
};

} // namespace

class TestLogWrapper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void warningIsWrittenByServiceThreadInExactFormat();
    void typesMapToNamesAndLevels_data();
    void typesMapToNamesAndLevels();
    void lineBeforeReceiverExistsIsWrittenDirectly();
    void nonAsciiTextLandsAsUtf8();
    void fileIsEmptiedAtSizeLimitAndWritingGoesOn();
    void linesQueuedOrLoggedAfterQuitAreWritten();

private:
    QString m_logPath;
    std::unique_ptr<QThread> m_thread;
};

void TestLogWrapper::init()
{
    static int counter = 0;
    // The counter gives each run its own file, data rows included: test1.log, test2.log and so on.
    // The folder is joined without a separator, so the variable's value has to end in one.
    m_logPath = qEnvironmentVariable("OSTREL_DATA_ROOT") + QStringLiteral("log/test%1.log").arg(++counter);
    setUpLogging(m_logPath.toUtf8().constData());
    qInstallMessageHandler(qtMessageHandler);
}

void TestLogWrapper::cleanup()
{
    // Runs after a failed check as well. Destroying a running QThread aborts the program, hence
    // quit and wait before the reset; on a thread that has already ended both return at once.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
    }
    qInstallMessageHandler(nullptr);
}

void TestLogWrapper::warningIsWrittenByServiceThreadInExactFormat()
{
    m_thread = std::make_unique<QThread>();
    startLogThread(m_thread.get());
    m_thread->start();
    {
        ThreadGate gate(m_thread.get());
        qWarning("openDatabase.");
        // With the thread held in the gate, a line already in the file could only come from the
        // calling thread.
        QVERIFY2(!readAll(m_logPath).contains("openDatabase."), "the logging thread must not write the file");
        gate.open();
    }
    m_thread->quit();
    m_thread->wait();

    const QString content = QString::fromUtf8(readAll(m_logPath));
    // The id expected is that of the test thread, which logged the line, not of the thread that
    // wrote it. Multiline matching lets the anchors fit one line among others.
    const QRegularExpression line(
        QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} "
                       "\\d{2}:\\d{2}:\\d{2},\\d{3}\\]\\[QtWarning\\]\\[\\]\\[%1\\]\\[:0\\]\\[\\]>>openDatabase\\.$")
            .arg(OstrelPlatform::currentThreadId()),
        QRegularExpression::MultilineOption);
    QVERIFY2(line.match(content).hasMatch(), qPrintable(content));
}

void TestLogWrapper::typesMapToNamesAndLevels_data()
{
    // Plain numbers let the table hold 5, which QtMsgType lacks. An empty level marks a type whose
    // text must stay out of the file.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level");
    QTest::newRow("debug") << 0 << "QtDebug"
                           << "DEBUG";
    QTest::newRow("warning") << 1 << "QtWarning"
                             << "WARNING";
    QTest::newRow("critical") << 2 << "QtCritical"
                              << "ERROR";
    QTest::newRow("fatal") << 3 << "QtFatal"
                           << "ERROR";
    QTest::newRow("info") << 4 << "QtInfoMsg"
                          << "INFO";
    QTest::newRow("unknown type") << 5 << ""
                                  << "";
}

void TestLogWrapper::typesMapToNamesAndLevels()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, level);
    QCOMPARE(logTypeName(type), name);

    // Show the level in the file for this check only.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Format, "%level|%msg");
    const QString text = QStringLiteral("type %1 message").arg(type);
    // Called directly, since qFatal() would abort the test program. For type 3 the file should
    // then hold ERROR|type 3 message.
    EasyLog::logOnLogThreadExit(type, text);
    // Restored before the checks, because a failing one returns at once and would leave the
    // changed format to later tests.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Format, "%msg");
    const QString content = QString::fromUtf8(readAll(m_logPath));
    if (level.isEmpty())
        QVERIFY2(!content.contains(text), "types above 4 are not written to the file");
    else
        QVERIFY2(content.contains(level + "|" + text), qPrintable(content));
}

void TestLogWrapper::lineBeforeReceiverExistsIsWrittenDirectly()
{
    // No thread was set up, so the line has to be in the file when qInfo() returns.
    qInfo("before the receiver");
    const QString content = QString::fromUtf8(readAll(m_logPath));
    const QStringList lines = content.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("log thread already exist!"));
    QVERIFY(lines[1].endsWith(
        "][QtInfoMsg][][" + QString::number(OstrelPlatform::currentThreadId()) + "][:0][]>>before the receiver"));
}

void TestLogWrapper::nonAsciiTextLandsAsUtf8()
{
    const QString path = QStringLiteral("D:/红外图片/热像 001.jpg é");
    qWarning("%s", path.toUtf8().constData());
    // Compares raw bytes, so a log in another encoding fails even if it shows the same characters.
    QVERIFY(readAll(m_logPath).contains(path.toUtf8()));
}

void TestLogWrapper::fileIsEmptiedAtSizeLimitAndWritingGoesOn()
{
    // Ten lines of 1,048,576 bytes plus newlines make 10,485,770 bytes. Only the short line may
    // remain, so the emptying has to fall between the tenth long line and the short one.
    const QString longLine(1024 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 10; ++i)
        EasyLog::logOnLogThreadExit(QtInfoMsg, longLine);
    EasyLog::logOnLogThreadExit(QtInfoMsg, QStringLiteral("after the limit"));
    QFile file(m_logPath);
    QVERIFY2(file.size() < kMaxLogFileSize,
        qPrintable(QString("log holds %1 bytes, limit %2").arg(file.size()).arg(kMaxLogFileSize)));
    QCOMPARE(readAll(m_logPath), QByteArray("after the limit\n"));
}

void TestLogWrapper::linesQueuedOrLoggedAfterQuitAreWritten()
{
    m_thread = std::make_unique<QThread>();
    startLogThread(m_thread.get());
    m_thread->start();
    {
        ThreadGate gate(m_thread.get());
        qInfo("queued before quit");
        // The loop is told to end while the thread is still held, so the first line is unhandled
        // and the second comes after the request; both must still reach the file.
        m_thread->quit();
        qInfo("queued after quit");
        gate.open();
    }
    m_thread->wait();
    qInfo("after the thread ended");
    const QByteArray content = readAll(m_logPath);
    for (const char* text : { ">>queued before quit", ">>queued after quit", ">>after the thread ended" })
        QVERIFY2(content.contains(text), text);
}

OSTREL_TEST_MAIN(TestLogWrapper)

#include "tst_logwrapper.moc"
