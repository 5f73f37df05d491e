// The application object's languages, translators, style and locale.
#include "TServer.h"

#include "Folders.h"
#include "InternationalSetting.h"
#include "TServerPrivate.h"
#include "Velkit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTranslator>

// The main frame's style sheet is compiled into this static library; its
// registration must be asked for by name, or the linker drops it.
static void initMainFrameStyleResource()
{
    Q_INIT_RESOURCE(MainFrameStyle);
}

namespace Zentho
{

namespace
{

struct LanguageRow {
    const char* nativeName;
    const char* suffix;
    QLocale::Language language;
};

// Every language the program can be translated into, with the suffix of its
// translation files.
const LanguageRow kLanguages[] = {
    { "English", "en.qm", QLocale::English },
    { "简体中文", "zh.qm", QLocale::Chinese },
    { "Български", "bu.qm", QLocale::Bulgarian },
    { "Hrvatski", "cr.qm", QLocale::Croatian },
    { "Czech", "cz.qm", QLocale::Czech },
    { "Dansk", "da.qm", QLocale::Danish },
    { "Nederland", "du.qm", QLocale::Dutch },
    { "Suomi", "fi.qm", QLocale::Finnish },
    { "Français", "fr.qm", QLocale::French },
    { "Deutsch", "gm.qm", QLocale::German },
    { "Ελληνικά", "gr.qm", QLocale::Greek },
    { "עברית", "hb.qm", QLocale::Hebrew },
    { "Magyarország", "hg.qm", QLocale::Hungarian },
    { "Italiano", "it.qm", QLocale::Italian },
    { "日本語", "ja.qm", QLocale::Japanese },
    { "한국어", "ko.qm", QLocale::Korean },
    { "Lietuvių", "lt.qm", QLocale::Lithuanian },
    { "Malaysia", "ml.qm", QLocale::Malay },
    { "Norsk", "nw.qm", QLocale::NorwegianBokmal },
    { "Polski", "po.qm", QLocale::Polish },
    { "PortugueseBrazil", "pb.qm", QLocale::Portuguese },
    { "Português", "pt.qm", QLocale::Portuguese },
    { "Română", "ro.qm", QLocale::Romanian },
    { "Русский", "ru.qm", QLocale::Russian },
    { "Svenska", "se.qm", QLocale::Swedish },
    { "Slovenčina", "sl.qm", QLocale::Slovak },
    { "Español", "sp.qm", QLocale::Spanish },
    { "Srpski", "sr.qm", QLocale::Serbian },
    { "Slovenščina", "sv.qm", QLocale::Slovenian },
    { "ภาษาไทย", "th.qm", QLocale::Thai },
    { "Türkçe", "tu.qm", QLocale::Turkish },
    { "Tiếng Việt", "vn.qm", QLocale::Vietnamese },
    { "繁體中文", "TW.qm", QLocale::Chinese },
    { "العربية", "ar.qm", QLocale::Arabic },
    { "Українська", "uk.qm", QLocale::Ukrainian },
    { "Indonesia", "id.qm", QLocale::Indonesian },
};

// The dialog texts of the control library, translated in this object's
// context.
const char* const kDialogTexts[]
    = { QT_TRANSLATE_NOOP("Zentho::TServer", "Confirm"), QT_TRANSLATE_NOOP("Zentho::TServer", "UndoMerge"),
          QT_TRANSLATE_NOOP("Zentho::TServer", "Close"), QT_TRANSLATE_NOOP("Zentho::TServer", "Succeeded"),
          QT_TRANSLATE_NOOP("Zentho::TServer", "ErrorAWHJRPNI"), QT_TRANSLATE_NOOP("Zentho::TServer", "Caution"),
          QT_TRANSLATE_NOOP("Zentho::TServer", "Information") };

const QString kChineseSimplifiedSuffix = QStringLiteral("zh.qm");
const QString kChineseTraditionalSuffix = QStringLiteral("TW.qm");

// The part of a translation file's name between its first and second "_".
QString suffixOfFile(const QString& fileName)
{
    return fileName.section(QLatin1Char('_'), 1, 1);
}

} // namespace

namespace
{

// The ending that every translation file of a language carries; Chinese is
// told apart by its script.
QString suffixPattern(const TServerPrivate& d, int language, int script)
{
    if (language == QLocale::Chinese) {
        return QLatin1Char('_')
            + (script == QLocale::SimplifiedHanScript ? kChineseSimplifiedSuffix : kChineseTraditionalSuffix);
    }
    const auto found = d.suffixByLanguage.find(language);
    return QLatin1Char('_') + (found == d.suffixByLanguage.end() ? QString() : found->second);
}

} // namespace

const std::map<QString, LanguageEntry>& TServer::languageBySuffix() const
{
    return m_private->languageBySuffix;
}

const std::map<int, QString>& TServer::suffixByLanguage() const
{
    return m_private->suffixByLanguage;
}

void TServer::buildLanguageMenu()
{
    TServerPrivate& d = *m_private;
    d.languageBySuffix.clear();
    d.suffixByLanguage.clear();
    for (const LanguageRow& row : kLanguages) {
        d.languageBySuffix[QString::fromLatin1(row.suffix)]
            = LanguageEntry { QString::fromUtf8(row.nativeName), static_cast<int>(row.language) };
    }
    // Walked in suffix order, so where two rows share a language the later
    // suffix wins ("zh.qm" over "TW.qm", "pt.qm" over "pb.qm").
    for (const auto& [suffix, entry] : d.languageBySuffix)
        d.suffixByLanguage[entry.language] = suffix;

    const QDir folder(translationsFolder());
    if (!folder.exists())
        return;
    const QStringList files
        = folder.entryList({ QStringLiteral("Editor*.qm") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty())
        return;

    InternationalSetting international;
    int language = international.language();
    const int script = international.script();

    const QString pattern = suffixPattern(d, language, script);
    if (folder.entryList({ QLatin1Char('*') + pattern }, QDir::Files).isEmpty()) {
        // The saved language is not installed: English when it is,
        // otherwise the first installed language.
        if (files.contains(QStringLiteral("Editor_en.qm"))) {
            language = QLocale::English;
        } else {
            const auto found = d.languageBySuffix.find(suffixOfFile(files.first()));
            language = found == d.languageBySuffix.end() ? 0 : found->second.language;
        }
        international.setLanguage(language, QLocale::AnyScript);
    }

    d.languageGroup->setExclusive(true);
    for (const QString& file : files) {
        const QString suffix = suffixOfFile(file);
        const auto found = d.languageBySuffix.find(suffix);
        const LanguageEntry entry = found == d.languageBySuffix.end() ? LanguageEntry {} : found->second;

        auto* action = new QAction(entry.nativeName, this);
        action->setCheckable(true);
        d.languageGroup->addAction(action);
        bool checked = entry.language == language;
        if (checked && language == QLocale::Chinese) {
            checked = (suffix == kChineseSimplifiedSuffix && script == QLocale::SimplifiedHanScript)
                || (suffix == kChineseTraditionalSuffix && script == QLocale::TraditionalHanScript);
        }
        action->setChecked(checked);
        action->setData(entry.language);
    }
}

void TServer::installTranslators()
{
    InternationalSetting international;
    const QString pattern = suffixPattern(*m_private, international.language(), international.script());

    const QString folder = translationsFolder();
    const QStringList files = QDir(folder).entryList({ QLatin1Char('*') + pattern }, QDir::Files);
    for (const QString& file : files) {
        // Parented to the application object: it lives to the end of the
        // process and is freed with it. A file that does not load leaves an
        // empty translator.
        auto* translator = new QTranslator(this);
        translator->load(file, folder);
        installTranslator(translator);
    }

    QList<QString> texts;
    for (const char* text : kDialogTexts)
        texts.append(QCoreApplication::translate("Zentho::TServer", text));
    Velkit::CModalTipDialog::setConstStrings(texts);
}

void TServer::LoadStyle()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("COrvoStyle")))
        setStyle(style);
    else
        qDebug("[COrvoApplication::LoadStyle]The COrvoStyle does not exist.");

    QString styleSheet;
    Velkit::InitResource(appFolder() + QStringLiteral("rcc/guiresourceDark.rcc"), styleSheet, false);

    initMainFrameStyleResource();
    QFile mainFrameSheet(QStringLiteral(":/RedIron/Qss/Editor/MainFrame.qss"));
    if (mainFrameSheet.open(QIODevice::ReadOnly))
        styleSheet += QString::fromUtf8(mainFrameSheet.readAll());

    setStyleSheet(styleSheet);
}

void TServer::applyGuiLocale()
{
    Velkit::InitGuiTextCodec(QTextCodec::codecForLocale());
    Velkit::InitGuiLocale(QLocale());
}

} // namespace Zentho
