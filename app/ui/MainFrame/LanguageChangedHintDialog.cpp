/*
 * Builds the prompt for a language change, worded in the language being switched to. Two tables
 * hold the native names and the hint texts; the rows become maps by language number, and textsFor
 * picks one entry and packs it with the name into Texts. The constructor puts those on the title,
 * the message and the two buttons. The dialog itself stores no setting and quits nothing: the main
 * window connects the buttons and acts on the result.
 */
#include "LanguageChangedHintDialog.h"

#include <QLocale>
#include <QPushButton>

namespace
{

// Keys of the inner text maps. textsOfRow writes under them and textsFromMap reads them back, so
// the five must stay distinct or one text would replace another.
const QString kTitle = QStringLiteral("PromptU8IQO549");
const QString kRestartNotice = QStringLiteral("AfterTheLanguageSwitNfgFtPIU");
const QString kChangeNotice = QStringLiteral("VroZldQcNpWHBdbsZG");
const QString kExitNow = QStringLiteral("ImmediatelyShutDownQgabpAfmR");
const QString kExitLater = QStringLiteral("LaterShutDownNghmOfyXyKIvORxQ");

// The number is a QLocale::Language value, since textsFor casts it to that type and compares it
// with QLocale's names. It must match the enumerators of the Qt used for the build.
struct NativeName {
    int language;
    const char* name;
};

// The strings are decoded with fromUtf8, so the file must be saved and compiled as UTF-8. Order is
// free, as the entries go into a map.
const NativeName kNativeNames[] = {
    { 31, "English" },
    { 25, "简体中文" },
    { 20, "Български" },
    { 27, "Hrvatski" },
    { 28, "Czech" },
    { 29, "Dansk" },
    { 30, "Nederland" },
    { 36, "Suomi" },
    { 37, "Français" },
    { 42, "Deutsch" },
    { 43, "Ελληνικά" },
    { 48, "עברית" },
    { 50, "Magyarország" },
    { 58, "Italiano" },
    { 59, "日本語" },
    { 66, "한국어" },
    { 73, "Lietuvių" },
    { 76, "Malaysia" },
    { 85, "Norsk" },
    { 90, "Polski" },
    { 91, "Português" },
    { 95, "Română" },
    { 96, "Русский" },
    { 114, "Svenska" },
    { 108, "Slovenčina" },
    { 111, "Español" },
    { 100, "Srpski" },
    { 109, "Slovenščina" },
    { 120, "ภาษาไทย" },
    { 125, "Türkçe" },
    { 132, "Tiếng Việt" },
    { 8, "العربية" },
    { 129, "Українська" },
    { 52, "Indonesia" },
};

// The texts are filled by position and share one type, so the compiler does not notice two that
// are swapped. The change notice carries %1, where message puts the language name.
struct HintRow {
    int language;
    const char* title;
    const char* restartNotice;
    const char* changeNotice;
    const char* exitNow;
    const char* exitLater;
};

// The Polish notices hold no-break spaces (U+00A0) after "po" and "na".
const HintRow kHintRows[] = {
    { 25, "提示", "语言切换后，需手动重启客户端。", "客户端语言将被切换为%1", "立即关闭", "稍后关闭" },
    { 31, "Note", "The new settings will take effect after restart.", "Language will be changed to %1.", "Exit Now",
        "Exit Later" },
    { 96, "Примечание", "Новые настройки вступят в силу после перезагрузки.", "Будет выбран язык: %1.",
        "Выйти сейчас", "Выйти позже" },
    { 58, "Nota", "Le nuove impostazioni avranno effetto dopo il riavvio.", "La lingua verrà cambiata in %1.",
        "Esci ora", "Esci più tardi" },
    { 28, "Pozn.", "Nová nastavení se projeví po restartu.", "Jazyk bude změněn na %1.", "Ukončit nyní",
        "Ukončit později" },
    { 108, "Poznámka", "Nové nastavenia sa prejavia po reštartovaní.", "Jazyk sa zmení na %1.", "Skončiť hneď",
        "Skončiť neskôr" },
    { 37, "Remarque", "Les nouveaux paramètres prendront effet après redémarrage.", "La langue deviendra %1.",
        "Quitter maintenant", "Quitter plus tard" },
    { 91, "Nota", "As novas definições terão efeito após a reinicialização.", "O idioma será alterado para %1.",
        "Sair agora", "Sair mais tarde" },
    { 111, "Nota", "La nueva configuración surtirá efecto tras el reinicio.", "El idioma se cambiará a %1.",
        "Salir ahora", "Salir más tarde" },
    { 90, "Nota", "Nowe ustawienia będą obowiązywać po\u00A0ponownym uruchomieniu.",
        "Język zostanie zmieniony na\u00A0%1.", "Zakończ teraz", "Zakończ później" },
    { 50, "Megjegyzés", "Az új beállítások csak újraindítás után lépnek érvénybe.",
        "A nyelv a következőre módosul: %1.", "Kilépés most", "Kilépés később" },
    { 42, "Hinweis", "Die neuen Einstellungen werden nach dem Neustart wirksam.", "Sprache wird auf %1 umgestellt.",
        "Jetzt beendeny", "Später beenden" },
    { 36, "Huomautus", "Uudet asetukset otetaan käyttöön uudelleenkäynnistyksen jälkeen.", "Kieleksi vaihdetaan %1.",
        "Poistu nyt", "Poistu myöhemmin" },
    { 114, "Obs", "De nya inställningarna kommer att tillämpas efter omstart.", "Språket kommer att ändras till %1.",
        "Avsluta nu", "Avsluta senare" },
    { 85, "Obs!", "De nya inställningarna kommer att tillämpas efter omstart.", "Språket vil endres til %1.",
        "Avslutt Nå!", "Avslutt Senere?" },
    { 66, "참고", "새로운 설정은 재시작 후에 적용됩니다.", "언어가 %1(으)로 변경됩니다.", "지금 종료", "나중에 종료" },
    { 59, "ヒント", "新しい設定は再起動後に有効になります。", "言語が%1に変更されます。", "今すぐ終了する",
        "後で終了する" },
    { 125, "Not", "Yeni ayarlar, yeniden başlattıktan sonra geçerli olacaktır.", "Dil, %1 olarak değiştirilecek.",
        "Şimdi Çık", "Daha Sonra Çık" },
    { 29, "Bemærkning", "De nye indstillinger træder i kraft efter genstart.", "Sproget ændres til %1.", "Afslut nu",
        "Afslut senere" },
    { 95, "Notă", "The new settings will take effect after restart.", "Limba va fi schimbată în %1.", "Ieşiţi acum",
        "Ieşiţi mai târziu" },
};

// Traditional Chinese has its own texts and name.
const HintRow kTraditionalChinese
    = { 25, "提示", "語言切換後，需手動重新啟動用戶端。", "用戶端語言將切換為 %1", "立即關閉", "稍後關閉" };
// Kept out of the tables because both Chinese scripts share language 25, and a map holds one entry
// for each language.
const char* const kTraditionalChineseName = "繁體中文";

QMap<QString, QString> textsOfRow(const HintRow& row)
{
    return { { kTitle, QString::fromUtf8(row.title) }, { kRestartNotice, QString::fromUtf8(row.restartNotice) },
        { kChangeNotice, QString::fromUtf8(row.changeNotice) }, { kExitNow, QString::fromUtf8(row.exitNow) },
        { kExitLater, QString::fromUtf8(row.exitLater) } };
}

// The braces fill Texts by position, so their order must follow its members. A key missing from
// the map gives an empty text.
LanguageChangedHintDialog::Texts textsFromMap(const QMap<QString, QString>& texts, const QString& nativeName)
{
    return { texts.value(kTitle), texts.value(kRestartNotice), texts.value(kChangeNotice), texts.value(kExitNow),
        texts.value(kExitLater), nativeName };
}

} // namespace

// Should a language be listed twice, the later entry wins, because insert replaces.
QMap<int, QString> LanguageChangedHintDialog::nativeNames()
{
    QMap<int, QString> names;
    for (const NativeName& entry : kNativeNames)
        names.insert(entry.language, QString::fromUtf8(entry.name));
    return names;
}

QMap<int, QMap<QString, QString>> LanguageChangedHintDialog::hintTexts()
{
    QMap<int, QMap<QString, QString>> texts;
    for (const HintRow& row : kHintRows)
        texts.insert(row.language, textsOfRow(row));
    return texts;
}

// Chinese with a script other than simplified Han gets the Traditional texts, an unspecified
// script included, so a caller must pass SimplifiedHanScript to reach the table's row. Name and
// texts fall back separately: language 20 has a name but no hint row, so its notice reads
// "Language will be changed to Български."
LanguageChangedHintDialog::Texts LanguageChangedHintDialog::textsFor(int language, int script)
{
    if (language == QLocale::Chinese && script != QLocale::SimplifiedHanScript)
        return textsFromMap(textsOfRow(kTraditionalChinese), QString::fromUtf8(kTraditionalChineseName));
    const QMap<int, QString> names = nativeNames();
    const QMap<int, QMap<QString, QString>> texts = hintTexts();
    // A language without a native name of its own shows Qt's name for it.
    QString name = names.value(language);
    if (name.isEmpty())
        name = QLocale(static_cast<QLocale::Language>(language)).nativeLanguageName();
    // Qt may know no native name either; the last resort is the enumerator's English name.
    if (name.isEmpty())
        name = QLocale::languageToString(static_cast<QLocale::Language>(language));
    // Without texts of its own the dialog speaks English rather than nothing.
    return textsFromMap(texts.value(language, texts.value(QLocale::English)), name);
}

// Gives two bold white passages, first the change and then the restart notice. Each opens and
// closes its own tags, so either can be edited alone. The visible line break comes from the br
// tag, as HTML treats the joining newlines as spaces. The change notice is copied first because
// replace works in place.
QString LanguageChangedHintDialog::message(const Texts& texts)
{
    const QString open = QStringLiteral("<b><font color=\"#FFFFFF\">");
    const QString change = QString(texts.changeNotice).replace(QLatin1String("%1"), texts.nativeName);
    return QStringList { open + change + QStringLiteral("</font></b><br />"), open, texts.restartNotice,
        QStringLiteral("</font></b>") }
        .join(QLatin1Char('\n'));
}

// Takes the language and script to switch to, not the current ones. The texts are set once here,
// so another choice needs a new dialog.
LanguageChangedHintDialog::LanguageChangedHintDialog(int language, int script, QWidget* parent)
    : Velkit::CWarningDlg(parent, true)
    , m_nativeNames(nativeNames())
    , m_hintTexts(hintTexts())
    , m_language(language)
    , m_script(script)
{
    SetIcon(QStringLiteral(":/Editor/Dialog/Images/Dialog/picQuestion.svg"));
    // Both buttons may grow sideways, which leaves room for labels longer than the English ones,
    // such as "Quitter maintenant".
    GetConfirmBtn()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    GetCancelBtn()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Texts texts = textsFor(language, script);
    SetTitle(texts.title);
    SetText(message(texts));
    // The close button is the way to drop the change: the main window then leaves the stored
    // language alone.
    SetCloseBtnVisible(true);
    GetConfirmBtn()->setText(texts.exitNow);
    // Cancel does not mean refusal here. The main window stores the new language on this button
    // too and only leaves out the quit.
    GetCancelBtn()->setText(texts.exitLater);
}

LanguageChangedHintDialog::~LanguageChangedHintDialog() = default;
