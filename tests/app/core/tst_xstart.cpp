// The real binary started on an X server of its own, as a user starts it:
// what it maps into memory by the time its first screen is drawn.
#include "ProgramRunner.h"
#include "TestMain.h"

#include <QFile>
#include <QStandardPaths>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

bool firstScreenDrawn()
{
    return programLogged("MaterialsMgmt first screen drawn");
}

// The files of an OpenGL stack: the GL integration of Qt's X platform and
// what it loads, the vendor library and a driver (on a machine without a
// graphics card the software renderer and its compiler). The dispatch
// libraries Qt's GUI library links are always there and small.
const char* const kOpenGlFiles[] = { "xcbglintegrations", "libGLX_mesa", "_dri.so", "libgallium", "libLLVM" };

QStringList openGlFilesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // A file of /proc has no size: read to its end, not to an end it says.
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    QStringList found;
    for (const char* file : kOpenGlFiles) {
        if (mapped.contains(file))
            found << QLatin1String(file);
    }
    return found;
}

} // namespace

class TestXStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void openGlStackOnlyWhenAsked_data();
    void openGlStackOnlyWhenAsked();

private:
    std::unique_ptr<QProcess> m_server;
    QString m_display;
};

void TestXStart::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (scripts/install-deps.sh test installs it)");
    // The server picks a free display and writes its number: tests running
    // side by side never meet on one.
    m_server = std::make_unique<QProcess>();
    m_server->setProgram(xvfb);
    m_server->setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24") });
    m_server->setReadChannel(QProcess::StandardOutput);
    m_server->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->canReadLine() || m_server->state() == QProcess::NotRunning, 60000);
    const QByteArray number = m_server->readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
}

void TestXStart::cleanupTestCase()
{
    if (m_server) {
        m_server->terminate();
        m_server->waitForFinished(10000);
    }
}

void TestXStart::openGlStackOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("integration");
    QTest::addColumn<bool>("openGl");
    QTest::newRow("no setting") << QString() << false;
    QTest::newRow("the user's own setting") << QStringLiteral("xcb_glx") << true;
}

void TestXStart::openGlStackOnlyWhenAsked()
{
    QFETCH(QString, integration);
    QFETCH(bool, openGl);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    if (!integration.isEmpty())
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), integration);
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // The X keyboard library hands strndup a name that ends at its length,
    // not at a zero: the sanitizer's strict string checks would stop the
    // program there, before it has a window.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    QFile::remove(programLogPath());

    auto program = startProgram(environment);
    QTRY_VERIFY_WITH_TIMEOUT(firstScreenDrawn() || program->state() == QProcess::NotRunning, 120000);
    QVERIFY2(firstScreenDrawn(), "the program never drew its first screen");
    const QStringList mapped = openGlFilesMapped(program->processId());
    program->kill();
    program->waitForFinished(10000);
    if (openGl)
        QVERIFY2(
            mapped.contains(QLatin1String("xcbglintegrations")), "the user's choice of integration was overridden");
    else
        QVERIFY2(mapped.isEmpty(), qPrintable(QStringLiteral("OpenGL mapped: ") + mapped.join(QStringLiteral(", "))));
}

OSTREL_TEST_MAIN(TestXStart)

#include "tst_xstart.moc"
