// A program folder without the style plug-in and the control library's
// resources: the exact debug line, the default style, and only the main
// frame's sheet. A process of its own, since the style factory keeps what
// its loader found once.
#include "Folders.h"
#include "TServer.h"
#include "TestMain.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

using namespace Zentho;

class TestStyleMissing : public QObject
{
    Q_OBJECT

private slots:
    void defaultStyleStays()
    {
        auto* server = static_cast<TServer*>(QCoreApplication::instance());
        QTemporaryDir programFolder;
        QVERIFY(programFolder.isValid());
        setAppFolderOverride(programFolder.path());
        // Only the empty program folder and Qt's own plug-ins.
        server->setLibraryPaths({ pluginsFolder(), QLibraryInfo::location(QLibraryInfo::PluginsPath) });

        const QString before = QApplication::style()->objectName();
        QTest::ignoreMessage(QtDebugMsg, "[COrvoApplication::LoadStyle]The COrvoStyle does not exist.");
        server->LoadStyle();

        const QStyle* style = QApplication::style();
        const QObject* base = style->findChild<QStyle*>();
        const QString after = style->objectName().isEmpty() && base ? base->objectName() : style->objectName();
        QCOMPARE(after, before);

        QFile mainFrame(QString::fromUtf8(OSTREL_MAINFRAME_SHEET));
        QVERIFY(mainFrame.open(QIODevice::ReadOnly));
        QCOMPARE(server->styleSheet(), QString::fromUtf8(mainFrame.readAll()));
        setAppFolderOverride(QString());
    }
};

OSTREL_TEST_MAIN(TestStyleMissing)
#include "tst_style_missing.moc"
