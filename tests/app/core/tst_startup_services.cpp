// What start-up and shut-down do with the core services: the user record
// from construction on, the language written back and installed, font,
// style and locale applied, and the task pool stopped first at release.
#include "AppearanceSetting.h"
#include "BackgroundWorkGroup.h"
#include "BaseRecord.h"
#include "Folders.h"
#include "TServer.h"
#include "TestMain.h"
#include "Velkit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QProxyStyle>
#include <QSettings>
#include <QStyle>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Zentho;

class TestStartupServices : public QObject
{
    Q_OBJECT

private slots:
    void initializeAndRelease();
};

void TestStartupServices::initializeAndRelease()
{
    auto* server = static_cast<TServer*>(QCoreApplication::instance());

    // Made with the application object: the record header and the pool.
    const QString recordFile = BaseRecord::recordFilePath(QStringLiteral("OstrelReport"));
    QVERIFY(QFile::exists(recordFile));
    QCOMPARE(QSettings(recordFile, QSettings::IniFormat).value("BaseRecord/RecordVersion").toString(),
        QStringLiteral("V1.0.0"));
    Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance();
    QVERIFY(pool);
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    QCOMPARE(pool->threadCount(), Plexo::BackgroundWorkGroup::workerCount(hardware - 2, hardware));

    // The test runs under a German locale, and only English is installed.
    QVERIFY(QFile::exists(translationsFolder() + "Editor_en.qm"));
    QVERIFY(server->initialize());

    QSettings settings;
    QCOMPARE(settings.value("international/lang").toInt(), int(QLocale::English));
    QCOMPARE(settings.value("international/script").toInt(), int(QLocale::AnyScript));
    QStringList checked;
    for (const QAction* action : server->languageActionGroup()->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    QCOMPARE(checked, QStringList { "English" });
    QCOMPARE(Velkit::CModalTipDialog::constStrings().value(1), QStringLiteral("Cancel"));

    QCOMPARE(QApplication::font().family(), AppearanceSetting().font().family());
    QCOMPARE(QApplication::font().pointSize(), 9);
    const QStyle* style = QApplication::style();
    const QObject* base = style->findChild<QProxyStyle*>();
    QVERIFY2((base ? base : style)->objectName().compare("COrvoStyle", Qt::CaseInsensitive) == 0,
        qPrintable(style->metaObject()->className()));
    QVERIFY(!server->styleSheet().isEmpty());

    QCOMPARE(QLocale().language(), QLocale::English);
    QCOMPARE(QLocale().country(), QLocale::UnitedStates);
    QCOMPARE(Velkit::guiLocale(), QLocale());
    QCOMPARE(Velkit::guiTextCodec(), QTextCodec::codecForLocale());

    std::atomic<bool> ran { false };
    pool->post([&ran] { ran = true; });
    QTRY_VERIFY(ran.load());

    server->release();
    QCOMPARE(pool->threadCount(), 0);
    ran = false;
    pool->post([&ran] { ran = true; });
    QCOMPARE(pool->pendingCount(), 0);
    QVERIFY(!ran.load());
}

OSTREL_TEST_MAIN(TestStartupServices)
#include "tst_startup_services.moc"
