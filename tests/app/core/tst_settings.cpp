// Preference classes over the native settings store: keys, defaults, the
// defaults that follow the locale and the screen, and the build text.
#include "AccessibilitySetting.h"
#include "AppVersion.h"
#include "AppearanceSetting.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "LocationsSetting.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Zentho;

// Checks the preference classes by writing through one object and reading back through another, or
// through stored(), which opens the settings by name and bypasses the classes. Before each test or
// data row, init() points the native settings at an empty temporary folder and sets the default
// locale to US English, since several defaults follow that locale. Tests of fallback values write
// odd or missing entries straight into the store. The rest compare static functions and build
// texts with tables of expected results.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accessibilityDefaultsAndKeys();
    void appearanceDefaultsAndKeys();
    void internationalDefaultsAndKeys();
    void locationsDefaultsAndKeys();

    void chineseScriptDefault_data();
    void chineseScriptDefault();
    void fontFollowsTheSavedLanguage();
    void storedValueOfTheWrongKind();
    void defaultMainWindowRect_data();
    void defaultMainWindowRect();
    void mainWindowRectOnTheOffscreenScreen();
    void managePathWithBackslashes();
    void internationalResetUsesTheSystemLocale();
    void applyLocale_data();
    void applyLocale();

    void buildTextFromDate_data();
    void buildTextFromDate();
    void versionTexts();

private:
    // The raw value under group/key, read past the classes.
    QVariant stored(const QString& group, const QString& key) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::initTestCase()
{
    // These names select the settings store. stored() and the raw QSettings objects below spell
    // them out again, so the two must stay the same.
    QCoreApplication::setOrganizationName(QStringLiteral("OstrelReport"));
    QCoreApplication::setApplicationName(QStringLiteral("OstrelReport"));
}

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // setPath() affects only settings objects made afterwards, so it has to run before a test
    // creates its first one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath("settings"));
    qputenv("OSTREL_DATA_ROOT", m_dir->filePath("data").toUtf8());
    // Tests such as applyLocale() change the default locale for the whole process. Without this
    // line the defaults checked in one test would depend on which test ran before it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSettings::cleanup()
{
    qunsetenv("OSTREL_DATA_ROOT");
    m_dir.reset();
}

QVariant TestSettings::stored(const QString& group, const QString& key) const
{
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    return settings.value(group + QLatin1Char('/') + key);
}

void TestSettings::accessibilityDefaultsAndKeys()
{
    {
        AccessibilitySetting setting;
        QCOMPARE(setting.ruleDisplayOption(), 5);
        QCOMPARE(setting.ruleShowPosition(), 0);
        setting.setRuleDisplayOption(3);
        setting.setRuleShowPosition(2);
    }
    // The keys are shorter than the method names. They are compared as literal text because
    // settings already saved by users are found only under these spellings.
    QCOMPARE(stored("accessibility", "ruleDispOpt").toInt(), 3);
    QCOMPARE(stored("accessibility", "ruleShowPos").toInt(), 2);
    QCOMPARE(AccessibilitySetting().ruleDisplayOption(), 3);

    QVERIFY(AccessibilitySetting().resetToDefault());
    // A missing key would read as 0 here, so the 5 shows that the reset writes the defaults out
    // instead of removing the keys.
    QCOMPARE(stored("accessibility", "ruleDispOpt").toInt(), 5);
    QCOMPARE(stored("accessibility", "ruleShowPos").toInt(), 0);
}

void TestSettings::appearanceDefaultsAndKeys()
{
    {
        AppearanceSetting setting;
        QCOMPARE(setting.skin(), QStringLiteral("OrvoGUIToolKitBlackRedSkin"));
        QCOMPARE(setting.dockState(), QByteArray());
        QCOMPARE(setting.appOpened(), true);
        for (const QRect& dock :
            { setting.analysisResultDockRect(), setting.paramSettingDockRect(), setting.pictureInfoDockRect() }) {
            QCOMPARE(dock.topLeft(), QPoint(0, 0));
            // A size of 0 x 0 counts as valid in Qt; only a negative side makes it invalid. A dock
            // that was never saved can therefore be told from one saved with no extent.
            QVERIFY(!dock.size().isValid());
        }
        QVERIFY(setting.resetToDefault());
    }
    // Resetting the appearance writes nothing.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "OstrelReport", "OstrelReport");
    // Neither the getters nor the reset above may leave a key behind.
    QVERIFY(raw.allKeys().isEmpty());

    // 3 escaped bytes and 7 characters give the length of 10, which keeps the data from ending at
    // its leading zero.
    const QByteArray state("\x00\x01\xff layout", 10);
    {
        AppearanceSetting setting;
        setting.setDockState(state);
        setting.setAppOpened(false);
        setting.setMainWindowRect(QRect(10, 20, 300, 200));
        setting.setAnalysisResultDockRect(QRect(1, 2, 30, 40));
        setting.setParamSettingDockRect(QRect(3, 4, 50, 60));
        setting.setPictureInfoDockRect(QRect(5, 6, 70, 80));
    }
    QCOMPARE(stored("appearance", "dockState").toByteArray(), state);
    QCOMPARE(stored("appearance", "appOpened").toBool(), false);
    // One rectangle is stored as two keys: QRect(10, 20, 300, 200) becomes the size 300 x 200 and
    // the position 10, 20.
    QCOMPARE(stored("appearance", "mainWinSize").toSize(), QSize(300, 200));
    QCOMPARE(stored("appearance", "mainWinPos").toPoint(), QPoint(10, 20));
    QCOMPARE(stored("appearance", "analyResDockSize").toSize(), QSize(30, 40));
    QCOMPARE(stored("appearance", "paramSetDockPos").toPoint(), QPoint(3, 4));
    QCOMPARE(stored("appearance", "picInfoDockSize").toSize(), QSize(70, 80));

    AppearanceSetting again;
    QCOMPARE(again.dockState(), state);
    QCOMPARE(again.appOpened(), false);
    // The getter has to join size and position again into the rectangle that was set.
    QCOMPARE(again.mainWindowRect(), QRect(10, 20, 300, 200));
    QCOMPARE(again.analysisResultDockRect(), QRect(1, 2, 30, 40));
    QCOMPARE(again.paramSettingDockRect(), QRect(3, 4, 50, 60));
    QCOMPARE(again.pictureInfoDockRect(), QRect(5, 6, 70, 80));
}

void TestSettings::internationalDefaultsAndKeys()
{
    {
        InternationalSetting setting;
        QCOMPARE(setting.language(), int(QLocale::English));
        QCOMPARE(setting.script(), int(QLocale::LatinScript));
        QCOMPARE(setting.tempUnit(), 0);
        QCOMPARE(setting.lengthUnit(), 0);
        QCOMPARE(setting.tempRangeRelevance(), 1);
        // With nothing stored, the setting hands out the default locale that init() has set.
        QCOMPARE(setting.locale(), QLocale());

        // 42 is German, as in the applyLocale() table, and 0 leaves the script open.
        QVERIFY(setting.setLanguage(42, 0));
        QVERIFY(setting.setTempUnit(2));
        QVERIFY(setting.setLengthUnit(1));
        QVERIFY(setting.setTempRangeRelevance(0));
    }
    QCOMPARE(stored("international", "lang").toInt(), 42);
    QCOMPARE(stored("international", "script").toInt(), 0);
    QCOMPARE(stored("international", "tempUnit").toInt(), 2);
    // This key starts with a capital letter, unlike its neighbours. Changing it would lose the
    // value wherever keys are case-sensitive.
    QCOMPARE(stored("international", "LengthUnit").toInt(), 1);
    QCOMPARE(stored("international", "tempRangeRelev").toInt(), 0);

    InternationalSetting again;
    QCOMPARE(again.language(), 42);
    QCOMPARE(again.tempUnit(), 2);
    QCOMPARE(again.lengthUnit(), 1);
    QCOMPARE(again.tempRangeRelevance(), 0);
}

void TestSettings::locationsDefaultsAndKeys()
{
    LocationsSetting setting;
    // The root ends in a slash, as the next line shows, so names are appended to it directly.
    QCOMPARE(setting.managePath(), dataRoot() + QStringLiteral("mgmtPath"));
    QCOMPARE(setting.managePath(), m_dir->filePath("data/mgmtPath"));
    QCOMPARE(setting.leadPath(), picturesFolder());
    QCOMPARE(setting.exportedPicsFolder(), m_dir->filePath("data/ExportedPics/"));
    QCOMPARE(setting.exportedReportFolder(), m_dir->filePath("data/ExportedReport/"));
    QCOMPARE(setting.saveAsFolder(), m_dir->filePath("data/SaveAs/"));
    // Composing a folder creates nothing.
    QVERIFY(!QDir(m_dir->filePath("data/SaveAs")).exists());

    QVERIFY(setting.setLeadPath(QStringLiteral("/imports/last")));
    QVERIFY(setting.setManagePath(m_dir->filePath("library")));
    QCOMPARE(stored("locations", "leadPath").toString(), QStringLiteral("/imports/last"));
    QCOMPARE(stored("locations", "managePath").toString(), m_dir->filePath("library"));
}

void TestSettings::chineseScriptDefault_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("script");
    // The region decides the script of Chinese: Taiwan and Hong Kong give traditional, China and
    // Singapore simplified. The German row covers a language outside that choice.
    QTest::newRow("Taiwan") << "zh_TW" << int(QLocale::TraditionalHanScript);
    QTest::newRow("Hong Kong") << "zh_HK" << int(QLocale::TraditionalHanScript);
    QTest::newRow("China") << "zh_CN" << int(QLocale::SimplifiedHanScript);
    QTest::newRow("Singapore") << "zh_SG" << int(QLocale::SimplifiedHanScript);
    QTest::newRow("German") << "de_DE" << int(QLocale::LatinScript);
}

void TestSettings::chineseScriptDefault()
{
    QFETCH(QString, locale);
    QFETCH(int, script);
    QLocale::setDefault(QLocale(locale));
    // Nothing is stored, so the object must arrive at the same script as the static function does
    // for the same locale.
    QCOMPARE(InternationalSetting().script(), script);
    QCOMPARE(InternationalSetting::defaultScript(QLocale(locale)), script);
}

void TestSettings::fontFollowsTheSavedLanguage()
{
    InternationalSetting().setLanguage(QLocale::Chinese, QLocale::SimplifiedHanScript);
    // The font comes from a different class than the one that saved the language. The two objects
    // share only the settings store.
    QFont font = AppearanceSetting().font();
    QCOMPARE(font.family(), QStringLiteral("YaHei"));
    QCOMPARE(font.pointSize(), 9);
    QCOMPARE(font.styleHint(), QFont::SansSerif);
    QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);

    InternationalSetting().setLanguage(QLocale::German, QLocale::AnyScript);
    font = AppearanceSetting().font();
    QCOMPARE(font.family(), QStringLiteral("Segoe UI"));
    QCOMPARE(font.pointSize(), 9);

    // The default locale counts while no language is stored.
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "OstrelReport", "OstrelReport");
        // Removing the group drops the language and everything else under it. The block then ends
        // the object, which writes the change out before the next read.
        raw.remove("international");
    }
    QLocale::setDefault(QLocale("zh_CN"));
    QCOMPARE(AppearanceSetting().font().family(), QStringLiteral("YaHei"));

    // A stored font wins over the default.
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "OstrelReport", "OstrelReport");
        // The default locale is still Chinese here, so without the stored font the result would be
        // YaHei at 9 points.
        raw.setValue("appearance/font", QFont("Stored Family", 13));
    }
    font = AppearanceSetting().font();
    QCOMPARE(font.family(), QStringLiteral("Stored Family"));
    QCOMPARE(font.pointSize(), 13);
}

void TestSettings::storedValueOfTheWrongKind()
{
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "OstrelReport", "OstrelReport");
        raw.setValue("appearance/font", 42);
        raw.setValue("accessibility/ruleDispOpt", "not a number");
        raw.setValue("international/tempUnit", "x");
    }
    // A number cannot become a font, so the result is a plain QFont and not the font chosen by
    // language.
    QCOMPARE(AppearanceSetting().font(), QFont());
    // The default of 5 applies only when the key is missing. Text that is no number is present,
    // and converts to 0.
    QCOMPARE(AccessibilitySetting().ruleDisplayOption(), 0);
    QCOMPARE(InternationalSetting().tempUnit(), 0);
}

void TestSettings::defaultMainWindowRect_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1024x768") << QList<QRect> { QRect(0, 0, 1024, 768) } << QRect(0, 0, 1024, 768);
    // The window is at most 1280 x 800 and centred: (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 =
    // 140. A smaller screen, as in the row above, limits it to the screen's own size.
    QTest::newRow("1920x1080") << QList<QRect> { QRect(0, 0, 1920, 1080) } << QRect(320, 140, 1280, 800);
    // The first screen's own offset is added: 1920 + 320 = 2240. The second screen plays no part.
    QTest::newRow("first of two") << QList<QRect> { QRect(1920, 0, 1920, 1080), QRect(0, 0, 800, 600) }
                                  << QRect(2240, 140, 1280, 800);
    // Width and height are limited separately. The width shrinks to 1000, the height stays 800,
    // and the top edge is (1200 - 800) / 2 = 200.
    QTest::newRow("narrow only") << QList<QRect> { QRect(0, 0, 1000, 1200) } << QRect(0, 200, 1000, 800);
    QTest::newRow("no screen") << QList<QRect> {} << QRect(0, 0, 0, 0);
}

void TestSettings::defaultMainWindowRect()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QCOMPARE(AppearanceSetting::defaultMainWindowRect(screens), expected);
}

void TestSettings::mainWindowRectOnTheOffscreenScreen()
{
    // first() must not be called on an empty list.
    QVERIFY(!QGuiApplication::screens().isEmpty());
    const QRect screen = QGuiApplication::screens().first()->geometry();
    // No rectangle is stored in this test, so the getter has to fall back to the calculated one
    // for the real first screen.
    QCOMPARE(AppearanceSetting().mainWindowRect(), AppearanceSetting::defaultMainWindowRect({ screen }));
}

void TestSettings::managePathWithBackslashes()
{
    // A backslash is a character of a name here: "lib\\a" is one folder, not "lib/a".
    const QString chosen = m_dir->filePath("lib\\a");
    LocationsSetting().setManagePath(chosen);

    QCOMPARE(LocationsSetting().materialManagePath(), chosen);
    // The folder itself must exist by now, unlike the composed folders in
    // locationsDefaultsAndKeys().
    QVERIFY(QDir(chosen).exists());
    QVERIFY(!QDir(m_dir->filePath("lib/a")).exists());
    // Splitting the name at the backslash would have left this parent folder behind.
    QVERIFY(!QDir(m_dir->filePath("lib")).exists());
    QCOMPARE(LocationsSetting().managePath(), chosen);
}

void TestSettings::internationalResetUsesTheSystemLocale()
{
    // The test runs with LANG and LC_ALL set to en_US.
    const QLocale system = QLocale::system();
    QCOMPARE(system.language(), QLocale::English);
    QCOMPARE(system.country(), QLocale::UnitedStates);

    // The default locale is made to differ from the system's, so that a reset to the wrong one of
    // the two would be noticed.
    QLocale::setDefault(QLocale("de_DE"));
    {
        InternationalSetting setting;
        setting.setLanguage(QLocale::Chinese, QLocale::TraditionalHanScript);
        setting.setTempUnit(2);
        setting.setLengthUnit(1);
        setting.setTempRangeRelevance(0);
        QVERIFY(setting.resetToDefault());
    }
    // Besides storing values, the reset changes the default locale of the process: from German
    // back to the system's.
    QCOMPARE(QLocale(), system);
    // 31 is the stored number for English, the system language confirmed above.
    QCOMPARE(stored("international", "lang").toInt(), 31);
    QCOMPARE(stored("international", "script").toInt(), int(system.script()));
    QCOMPARE(stored("international", "LengthUnit").toInt(), 0);
    QCOMPARE(stored("international", "tempUnit").toInt(), 0);
    QCOMPARE(stored("international", "tempRangeRelev").toInt(), 1);
}

void TestSettings::applyLocale_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("simplified Chinese") << 25 << 5 << "zh_CN";
    // The traditional script keeps China as the country; it does not switch to Taiwan.
    QTest::newRow("traditional Chinese") << 25 << 6 << "zh_Hant_CN";
    QTest::newRow("German") << 42 << 0 << "de_DE";
    QTest::newRow("Portuguese") << 91 << 0 << "pt_PT";
    QTest::newRow("Norwegian") << 85 << 0 << "nb_NO";
    QTest::newRow("Korean") << 66 << 0 << "ko_KR";
    // A language the table lacks ends up as US English, not as its own locale or the one set
    // before.
    QTest::newRow("Dutch is outside the table") << 30 << 0 << "en_US";
    QTest::newRow("Arabic is outside the table") << 8 << 0 << "en_US";
}

void TestSettings::applyLocale()
{
    QFETCH(int, language);
    QFETCH(int, script);
    QFETCH(QString, expected);
    // The function returns nothing to check. Its effect is the new default locale, which QLocale()
    // then hands out.
    InternationalSetting::applyLocale(language, script);
    // The short name leaves out parts that are implied, so language, country and script are
    // compared one by one as well.
    QCOMPARE(QLocale().bcp47Name().replace('-', '_'), QLocale(expected).bcp47Name().replace('-', '_'));
    QCOMPARE(QLocale().language(), QLocale(expected).language());
    QCOMPARE(QLocale().country(), QLocale(expected).country());
    QCOMPARE(QLocale().script(), QLocale(expected).script());
}

void TestSettings::buildTextFromDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    // The input has the form of the compiler's __DATE__. The result is "build", the last two
    // digits of the year, then month and day: "Jan 17 2021" gives 21, 01, 17.
    QTest::newRow("Jan") << "Jan 17 2021"
                         << "build210117";
    QTest::newRow("Feb") << "Feb 28 2024"
                         << "build240228";
    QTest::newRow("Mar") << "Mar 31 2022"
                         << "build220331";
    QTest::newRow("Apr") << "Apr 30 2023"
                         << "build230430";
    QTest::newRow("May") << "May 15 2021"
                         << "build210515";
    QTest::newRow("Jun") << "Jun 10 2021"
                         << "build210610";
    QTest::newRow("Jul") << "Jul 17 2021"
                         << "build210717";
    QTest::newRow("Aug") << "Aug 20 2021"
                         << "build210820";
    QTest::newRow("Sep") << "Sep 11 2021"
                         << "build210911";
    QTest::newRow("Oct") << "Oct 31 2021"
                         << "build211031";
    QTest::newRow("Nov") << "Nov 30 2021"
                         << "build211130";
    QTest::newRow("Dec") << "Dec 25 2099"
                         << "build991225";
    // __DATE__ fills a day below 10 with a space, which has to become a zero: "Jul  7 2021" gives
    // 210707.
    QTest::newRow("padded day") << "Jul  7 2021"
                                << "build210707";
    QTest::newRow("padded day in June") << "Jun  1 2030"
                                        << "build300601";
    // Text too short to hold a full date gives an empty string and not a partial number.
    QTest::newRow("too short") << "Jul 7"
                               << "";
}

void TestSettings::buildTextFromDate()
{
    QFETCH(QString, date);
    QFETCH(QString, expected);
    // The namespace is needed because this test method has the same name and would hide the
    // function.
    QCOMPARE(Zentho::buildTextFromDate(date), expected);
}

void TestSettings::versionTexts()
{
    QCOMPARE(appVersionText(), QStringLiteral("v1.0.1.6"));
    QVERIFY(QRegularExpression("^build\\d{6}$").match(appBuildText()).hasMatch());
    // The program and this test may be compiled on different days (a build
    // across midnight, a cached object), so the build text is checked for a
    // real day that has come, not for this file's own compile date.
    const QDate built = QDate::fromString(appBuildText().mid(5), QStringLiteral("yyMMdd")).addYears(100);
    QVERIFY2(built.isValid() && built <= QDate::currentDate(), qPrintable(appBuildText()));
}

// The screen and font tests need a GUI application object, which this macro creates when the test
// is built with Qt's GUI module.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
