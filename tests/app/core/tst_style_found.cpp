// With the program's own folder: the style plug-in loads and becomes the
// application style, and the style sheet is the control library's sheet
// followed by the main frame's.
#include "Folders.h"
#include "TServer.h"
#include "TestMain.h"
#include "Velkit.h"

#include <QApplication>
#include <QFile>
#include <QProxyStyle>
#include <QStyle>
#include <QtTest>

using namespace Zentho;

namespace
{

QString sourceText(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool s_missingLogged = false;

void watchForMissingStyle(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("COrvoStyle does not exist")))
        s_missingLogged = true;
}

bool isCorvoStyle(const QObject* style)
{
    return style && style->objectName().compare(QLatin1String("COrvoStyle"), Qt::CaseInsensitive) == 0;
}

} // namespace

class TestStyleFound : public QObject
{
    Q_OBJECT

private slots:
    void pluginBecomesTheApplicationStyle()
    {
        auto* server = static_cast<TServer*>(QCoreApplication::instance());
        QVERIFY(QFile::exists(pluginsFolder() + "styles"));
        server->addLibraryPath(pluginsFolder());

        s_missingLogged = false;
        const QtMessageHandler previous = qInstallMessageHandler(watchForMissingStyle);
        server->LoadStyle();
        qInstallMessageHandler(previous);
        QVERIFY(!s_missingLogged);

        // A style sheet wraps the application style, which stays its child.
        const QStyle* style = QApplication::style();
        const bool found = isCorvoStyle(style) || isCorvoStyle(style->findChild<QProxyStyle*>());
        QVERIFY2(found, qPrintable(style->metaObject()->className()));

        const QString controlSheet = sourceText(OSTREL_VELKIT_SHEET);
        const QString mainFrameSheet = sourceText(OSTREL_MAINFRAME_SHEET);
        QVERIFY(!controlSheet.isEmpty());
        QVERIFY(!mainFrameSheet.isEmpty());
        QCOMPARE(server->styleSheet(), controlSheet + mainFrameSheet);
    }
};

OSTREL_TEST_MAIN(TestStyleFound)
#include "tst_style_found.moc"
