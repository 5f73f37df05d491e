// The control library's start-up services: its resource sheet and the
// values it keeps for its widgets.
#include "Velkit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Checks the two start-up services against plain expectations: InitResource must append the sheet
// to the caller's text, replace that text, or leave it untouched on failure, and the codec, locale
// and dialog strings must read back equal to what was given. The kept values belong to the library
// and not to an object, so they outlast the test that sets them.
class TestVelkit : public QObject
{
    Q_OBJECT

private slots:
    void resourceSheetIsAddedToTheText();
    void missingResourceLeavesTheText();
    void keptValues();

private:
    static QString rccFile() { return QCoreApplication::applicationDirPath() + "/rcc/guiresourceDark.rcc"; }
    static QString sheet()
    {
        // The expected sheet comes from the path compiled in through the macro, not from the
        // resource file under test.
        QFile file(QStringLiteral(OSTREL_VELKIT_SHEET));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

void TestVelkit::resourceSheetIsAddedToTheText()
{
    // An unreadable sheet file gives an empty string, which would make the comparisons below
    // expect nothing to be added.
    QVERIFY(!sheet().isEmpty());
    QString text = QStringLiteral("/* before */");
    QVERIFY(Velkit::InitResource(rccFile(), text, false));
    QCOMPARE(text, "/* before */" + sheet());

    // Asking again registers nothing twice and adds the sheet again.
    QVERIFY(Velkit::InitResource(rccFile(), text, false));
    QCOMPARE(text, "/* before */" + sheet() + sheet());

    // With true the text is replaced: the leading comment and two sheets shrink to one sheet.
    QVERIFY(Velkit::InitResource(rccFile(), text, true));
    QCOMPARE(text, sheet());
}

void TestVelkit::missingResourceLeavesTheText()
{
    QTemporaryDir dir;
    QString text = QStringLiteral("kept");
    QVERIFY(!Velkit::InitResource(dir.filePath("rcc/guiresourceDark.rcc"), text, false));
    // The replacing mode must not clear the text before it knows that the file can be registered.
    QVERIFY(!Velkit::InitResource(dir.filePath("rcc/guiresourceDark.rcc"), text, true));
    QCOMPARE(text, QStringLiteral("kept"));

    // A file that is not a resource file is refused as well.
    QFile notResource(dir.filePath("broken.rcc"));
    QVERIFY(notResource.open(QIODevice::WriteOnly));
    notResource.write("not a resource file");
    notResource.close();
    QVERIFY(!Velkit::InitResource(notResource.fileName(), text, false));
    QCOMPARE(text, QStringLiteral("kept"));
}

void TestVelkit::keptValues()
{
    QTextCodec* latin = QTextCodec::codecForName("ISO-8859-1");
    Velkit::InitGuiTextCodec(latin);
    QCOMPARE(Velkit::guiTextCodec(), latin);

    const QLocale german(QLocale::German, QLocale::Germany);
    Velkit::InitGuiLocale(german);
    QCOMPARE(Velkit::guiLocale(), german);

    const QList<QString> texts { "Confirm", "Cancel", "Close", "Succeeded", "Error", "Caution", "Information" };
    Velkit::CModalTipDialog::setConstStrings(texts);
    QCOMPARE(Velkit::CModalTipDialog::constStrings(), texts);
}

QTEST_GUILESS_MAIN(TestVelkit)
#include "tst_velkit.moc"
