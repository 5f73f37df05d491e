// Language tables, language actions and translators chosen from the
// installed translation files and the saved language.
#include "Common.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "TServer.h"
#include "TestMain.h"
#include "Velkit.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace Zentho;

namespace
{

// The cast is unchecked and relies on the application object of this test program being a TServer.
TServer* server()
{
    return static_cast<TServer*>(QCoreApplication::instance());
}

// Each fixture translation answers its own base name for the message
// "which" in the context "Fixture".
QString fixture(const QString& name)
{
    return QStringLiteral(OSTREL_LANGUAGE_FIXTURES "/") + name;
}

// Uses the real program folder, which setAppFolderOverride() does not change. An empty name gives
// the folder itself with its trailing slash, ready to serve as a prefix for makeProgramFolder().
QString realTranslation(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations/") + name;
}

} // namespace

// The application object lives through all tests and keeps its actions and translators, so init()
// and cleanup() set up and undo that state around each one. A translator test first fills the
// program folder, then saves a language, then calls buildLanguageMenu() and installTranslators()
// in that order. Results are read back from the settings, the action group and the server's child
// objects.
class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void languageTable_data();
    void languageTable();
    void laterSuffixWinsALanguage();
    void countryTable_data();
    void countryTable();

    void actionsAndTranslators_data();
    void actionsAndTranslators();

    void dialogTextsAndUnitNamesAreTranslated();
    void untranslatedDialogTextsAreTheIds();
    void englishCoversEveryId_data();
    void englishCoversEveryId();

private:
    // A program folder whose translations folder holds the given files
    // (none at all for a null list).
    void makeProgramFolder(const QStringList* files, const QString& source = QString());
    QStringList actionRows() const;
    QStringList installedTranslators() const;

    std::unique_ptr<QTemporaryDir> m_programFolder;
};

// Each test starts with no saved language and an empty program folder. There is not even a
// translations folder until makeProgramFolder() creates one.
void TestLanguages::init()
{
    QSettings().clear();
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
    setAppFolderOverride(m_programFolder->path());
}

// Removes what the test left on the shared server; otherwise the next test would find old actions
// in the group and old translators answering.
void TestLanguages::cleanup()
{
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // group, does not disturb the loop.
    for (QAction* action : server()->languageActionGroup()->actions())
        delete action;
    for (QTranslator* translator : server()->findChildren<QTranslator*>()) {
        // Uninstalled before it is deleted, so that the application does not go on asking it for
        // texts.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // Cleared before the temporary folder is deleted, so the override does not name a folder that
    // is gone.
    setAppFolderOverride(QString());
    m_programFolder.reset();
}

// A null list and an empty list differ: null leaves the translations folder missing, while an
// empty list creates it without files. The source is used as a plain prefix and has to end in a
// slash; when empty, the fixtures are used.
void TestLanguages::makeProgramFolder(const QStringList* files, const QString& source)
{
    if (!files)
        return;
    QVERIFY(QDir(m_programFolder->path()).mkpath("translations"));
    for (const QString& file : *files) {
        const QString from = source.isEmpty() ? fixture(file) : source + file;
        // translationsFolder() follows the override set in init(), so the copies land in the
        // temporary folder.
        QVERIFY2(QFile::copy(from, translationsFolder() + file), qPrintable(from));
    }
}

// Turns each action into one comparable string of text, language number and state, such as
// "English|31|checked", in the order of the group. That way a single comparison covers content,
// order and selection.
QStringList TestLanguages::actionRows() const
{
    QStringList rows;
    for (const QAction* action : server()->languageActionGroup()->actions()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(action->text())
                    .arg(action->data().toInt())
                    .arg(action->isChecked()        ? "checked"
                            : action->isCheckable() ? "-"
                                                    : "not checkable");
    }
    return rows;
}

// Lists the translators owned by the server, whether or not they are installed in the application.
// Sorting makes the result independent of the order in which they were created.
QStringList TestLanguages::installedTranslators() const
{
    QStringList names;
    for (const QTranslator* translator : server()->findChildren<QTranslator*>())
        names << QFileInfo(translator->filePath()).fileName();
    names.sort();
    return names;
}

void TestLanguages::languageTable_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("nativeName");
    QTest::addColumn<int>("language");
    // The names are kept as UTF-8 bytes and decoded when the rows are added. The suffix is plain
    // ASCII and unique, so it also names the row.
    const struct {
        const char* name;
        const char* suffix;
        int language;
    } rows[] = {
        { "English", "en.qm", 31 },
        { "简体中文", "zh.qm", 25 },
        { "Български", "bu.qm", 20 },
        { "Hrvatski", "cr.qm", 27 },
        { "Czech", "cz.qm", 28 },
        { "Dansk", "da.qm", 29 },
        { "Nederland", "du.qm", 30 },
        { "Suomi", "fi.qm", 36 },
        { "Français", "fr.qm", 37 },
        { "Deutsch", "gm.qm", 42 },
        { "Ελληνικά", "gr.qm", 43 },
        { "עברית", "hb.qm", 48 },
        { "Magyarország", "hg.qm", 50 },
        { "Italiano", "it.qm", 58 },
        { "日本語", "ja.qm", 59 },
        { "한국어", "ko.qm", 66 },
        { "Lietuvių", "lt.qm", 73 },
        { "Malaysia", "ml.qm", 76 },
        { "Norsk", "nw.qm", 85 },
        { "Polski", "po.qm", 90 },
        { "PortugueseBrazil", "pb.qm", 91 },
        { "Português", "pt.qm", 91 },
        { "Română", "ro.qm", 95 },
        { "Русский", "ru.qm", 96 },
        { "Svenska", "se.qm", 114 },
        { "Slovenčina", "sl.qm", 108 },
        { "Español", "sp.qm", 111 },
        { "Srpski", "sr.qm", 100 },
        { "Slovenščina", "sv.qm", 109 },
        { "ภาษาไทย", "th.qm", 120 },
        { "Türkçe", "tu.qm", 125 },
        { "Tiếng Việt", "vn.qm", 132 },
        { "繁體中文", "TW.qm", 25 },
        { "العربية", "ar.qm", 8 },
        { "Українська", "uk.qm", 129 },
        { "Indonesia", "id.qm", 52 },
    };
    for (const auto& row : rows)
        QTest::newRow(row.suffix) << QString::fromLatin1(row.suffix) << QString::fromUtf8(row.name) << row.language;
}

void TestLanguages::languageTable()
{
    QFETCH(QString, suffix);
    QFETCH(QString, nativeName);
    QFETCH(int, language);
    // The table is expected in full although no translation file is present, so it does not depend
    // on what is installed.
    server()->buildLanguageMenu();
    const auto& languageBySuffix = server()->languageBySuffix();
    // An exact count also catches an additional suffix, which the lookups by row would not notice.
    QCOMPARE(int(languageBySuffix.size()), 36);
    const auto found = languageBySuffix.find(suffix);
    QVERIFY2(found != languageBySuffix.end(), qPrintable(QString("no language for %1").arg(suffix)));
    QCOMPARE(found->second.nativeName, nativeName);
    QCOMPARE(found->second.language, language);
}

// Two suffixes can share one language, and the one that sorts later is kept. Capitals sort before
// small letters, so "TW.qm" comes before "zh.qm" and language 25 keeps "zh.qm"; in the same way
// "pt.qm" wins over "pb.qm" for 91.
void TestLanguages::laterSuffixWinsALanguage()
{
    server()->buildLanguageMenu();
    const auto& suffixByLanguage = server()->suffixByLanguage();
    QCOMPARE(suffixByLanguage.at(25), QStringLiteral("zh.qm"));
    QCOMPARE(suffixByLanguage.at(91), QStringLiteral("pt.qm"));
    QCOMPARE(suffixByLanguage.at(31), QStringLiteral("en.qm"));
    QCOMPARE(suffixByLanguage.at(42), QStringLiteral("gm.qm"));
    // 36 suffixes with two shared languages, 25 and 91, leave 34 entries.
    QCOMPARE(int(suffixByLanguage.size()), 34);
    QCOMPARE(int(suffixByLanguage.count(QLocale::Esperanto)), 0);
}

void TestLanguages::countryTable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("country");
    // Pairs of language and country. 0 is Qt's value for any country and is the answer for a
    // language without an entry.
    const int rows[][2] = { { 25, 44 }, { 28, 57 }, { 29, 58 }, { 31, 225 }, { 36, 73 }, { 37, 74 }, { 42, 82 },
        { 50, 98 }, { 58, 106 }, { 59, 108 }, { 66, 114 }, { 85, 161 }, { 90, 172 }, { 91, 173 }, { 95, 177 },
        { 96, 178 }, { 108, 191 }, { 111, 197 }, { 114, 205 }, { 125, 217 },
        // Outside the table: Bulgarian, Dutch, Thai, Indonesian.
        { 20, 0 }, { 30, 0 }, { 120, 0 }, { 52, 0 } };
    for (const auto& row : rows)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TestLanguages::countryTable()
{
    QFETCH(int, language);
    QFETCH(int, country);
    QCOMPARE(int(InternationalSetting::countryForLanguage(language)), country);
}

// The saved columns go into the settings before the run, and the stored columns are what should be
// there afterwards. They differ only where the wanted language has no file and a fallback is
// written back.
void TestLanguages::actionsAndTranslators_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("savedLanguage");
    QTest::addColumn<int>("savedScript");
    QTest::addColumn<int>("storedLanguage");
    QTest::addColumn<int>("storedScript");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("translators");
    QTest::addColumn<QString>("locale");

    const QStringList chinese { "Editor_zh.qm", "Editor_TW.qm", "Plugin_zh.qm", "Plugin_TW.qm" };
    // Both Chinese files carry language 25, so the script decides: 5 selects the "zh" files and 6
    // the "TW" files. The actions follow the order of the file names, and the choice applies to
    // Editor and Plugin files alike.
    QTest::newRow("simplified Chinese") << true << chinese << 25 << 5 << 25 << 5
                                        << QStringList { "繁體中文|25|-", "简体中文|25|checked" }
                                        << QStringList { "Editor_zh.qm", "Plugin_zh.qm" } << "zh_CN";
    QTest::newRow("traditional Chinese") << true << chinese << 25 << 6 << 25 << 6
                                         << QStringList { "繁體中文|25|checked", "简体中文|25|-" }
                                         << QStringList { "Editor_TW.qm", "Plugin_TW.qm" }
                                         // Qt has no traditional-script locale for China and picks Taiwan's.
                                         << "zh_TW";
    // The action is found through the file's own suffix, but the translator through the language.
    // Language 91 leads to "pt.qm", which is not present, so the entry is checked and nothing is
    // installed.
    QTest::newRow("Portuguese with only the Brazilian file")
        << true << QStringList { "Editor_pb.qm" } << 91 << 0 << 91 << 0 << QStringList { "PortugueseBrazil|91|checked" }
        << QStringList {} << "pt_PT";
    // No file serves language 42, so English is chosen although the French file is also there. The
    // stored script becomes 0.
    QTest::newRow("German falls back to English")
        << true << QStringList { "Editor_fr.qm", "Editor_en.qm" } << 42 << 7 << 31 << 0
        << QStringList { "English|31|checked", "Français|37|-" } << QStringList { "Editor_en.qm" } << "en_US";
    // Without an English file either, the first file found decides, and its language 37 is stored.
    QTest::newRow("German falls back to the first file")
        << true << QStringList { "Editor_fr.qm" } << 42 << 7 << 37 << 0 << QStringList { "Français|37|checked" }
        << QStringList { "Editor_fr.qm" } << "fr_FR";
    // The translator and the locale are separate matters: Dutch texts are installed, but language
    // 30 has no entry in the country table and the expected locale is en_US.
    QTest::newRow("Dutch") << true << QStringList { "Editor_en.qm", "Editor_du.qm" } << 30 << 0 << 30 << 0
                           << QStringList { "Nederland|30|checked", "English|31|-" } << QStringList { "Editor_du.qm" }
                           << "en_US";
    // A suffix outside the table still gets an action, with empty text and language 0. It does not
    // disturb the selection of English.
    QTest::newRow("unlisted suffix") << true << QStringList { "Editor_xx.qm", "Editor_en.qm" } << 31 << 7 << 31 << 7
                                     << QStringList { "English|31|checked", "|0|-" } << QStringList { "Editor_en.qm" }
                                     << "en_US";
    // With nothing to fall back to, the saved language stays as it is and still determines the
    // locale.
    QTest::newRow("no translations folder")
        << false << QStringList {} << 42 << 7 << 42 << 7 << QStringList {} << QStringList {} << "de_DE";
    // Only Editor files produce actions. The Plugin translator is installed all the same, and the
    // saved language is kept.
    QTest::newRow("no Editor translation") << true << QStringList { "Plugin_zh.qm" } << 25 << 5 << 25 << 5
                                           << QStringList {} << QStringList { "Plugin_zh.qm" } << "zh_CN";
}

void TestLanguages::actionsAndTranslators()
{
    QFETCH(bool, withFolder);
    QFETCH(QStringList, files);
    QFETCH(int, savedLanguage);
    QFETCH(int, savedScript);
    QFETCH(int, storedLanguage);
    QFETCH(int, storedScript);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, translators);
    QFETCH(QString, locale);

    // The null pointer, and not the empty list, is what leaves the translations folder out.
    makeProgramFolder(withFolder ? &files : nullptr);
    // Has to be stored before installTranslators(), which works from the saved language.
    InternationalSetting().setLanguage(savedLanguage, savedScript);

    server()->buildLanguageMenu();
    server()->installTranslators();

    // Created after the calls above, so it reads what they stored, including a fallback.
    InternationalSetting international;
    QCOMPARE(international.language(), storedLanguage);
    QCOMPARE(international.script(), storedScript);
    QCOMPARE(actionRows(), actions);
    // With no actions at all, the group's exclusive setting is not checked.
    QVERIFY(server()->languageActionGroup()->isExclusive() || actions.isEmpty());
    QCOMPARE(installedTranslators(), translators);
    if (!translators.isEmpty()) {
        // Installed, not only created: the last installed one answers.
        const QString answer = QCoreApplication::translate("Fixture", "which");
        // Each fixture answers its own base name: with "Editor_zh.qm" and "Plugin_zh.qm" installed
        // the answer is one of the two names, and adding ".qm" has to give a listed file.
        QVERIFY2(translators.contains(answer + ".qm"), qPrintable(answer));
    }

    InternationalSetting::applyLocale(international.language(), international.script());
    // A QLocale built without arguments is the program's default, so this reads back what
    // applyLocale() set.
    QCOMPARE(QLocale().name(), locale);
}

// Uses the real English file instead of a fixture. Some source texts are ids and not readable
// words, so "Cancel" can only come from the file, where it belongs to the id "UndoMerge".
void TestLanguages::dialogTextsAndUnitNamesAreTranslated()
{
    const QStringList files { "Editor_en.qm" };
    makeProgramFolder(&files, realTranslation(QString()));
    InternationalSetting().setLanguage(QLocale::English, QLocale::LatinScript);

    server()->buildLanguageMenu();
    server()->installTranslators();

    QCOMPARE(Velkit::CModalTipDialog::constStrings(),
        (QList<QString> { "Confirm", "Cancel", "Close", "Succeeded", "Error", "Caution", "Information" }));
    QCOMPARE(temperatureUnitName(0), QString::fromUtf8("°C"));
    QCOMPARE(temperatureUnitName(1), QStringLiteral("K"));
    QCOMPARE(temperatureUnitName(2), QString::fromUtf8("°F"));
    // An index outside the known units falls back to the name of unit 0.
    QCOMPARE(temperatureUnitName(9), QString::fromUtf8("°C"));
    QCOMPARE(lengthUnitName(0), QStringLiteral("m"));
    QCOMPARE(lengthUnitName(1), QStringLiteral("ft"));
}

// The counterpart of the test above: Qt returns the source text when no translator answers, so the
// bare ids come through. Unit 1 reads "xYyCxaTr" here and "K" there.
void TestLanguages::untranslatedDialogTextsAreTheIds()
{
    makeProgramFolder(nullptr);
    server()->buildLanguageMenu();
    server()->installTranslators();
    QCOMPARE(Velkit::CModalTipDialog::constStrings(),
        (QList<QString> { "Confirm", "UndoMerge", "Close", "Succeeded", "ErrorAWHJRPNI", "Caution", "Information" }));
    QCOMPARE(temperatureUnitName(1), QStringLiteral("xYyCxaTr"));
}

void TestLanguages::englishCoversEveryId_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("id");
    // A translation is found only under the context it was stored in: the dialog texts belong to
    // the server class and the unit names to QObject.
    for (const char* id : { "Confirm", "UndoMerge", "Close", "Succeeded", "ErrorAWHJRPNI", "Caution", "Information" })
        QTest::addRow("TServer %s", id) << QByteArray("Zentho::TServer") << QByteArray(id);
    for (const char* id : { "xYyCxaTr", "DegreeF", "DegreeC", "Feet", "M" })
        QTest::addRow("QObject %s", id) << QByteArray("QObject") << QByteArray(id);
}

void TestLanguages::englishCoversEveryId()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, id);
    // Asked directly and never installed. QTranslator gives an empty string for an unknown id,
    // whereas QCoreApplication::translate() would return the id itself and hide the gap.
    QTranslator english;
    QVERIFY(english.load(realTranslation("Editor_en.qm")));
    const QString text = english.translate(context.constData(), id.constData());
    QVERIFY2(!text.isEmpty(), id.constData());
}

OSTREL_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
