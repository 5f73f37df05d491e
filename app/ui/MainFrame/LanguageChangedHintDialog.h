// Tells the user, in the language just chosen, that it applies after a
// restart, and offers to exit now or later. Its texts are built in, one set
// per language, not translated.
#pragma once

#include "CWarningDlg.h"

#include <QMap>
#include <QString>

class LanguageChangedHintDialog : public Velkit::CWarningDlg
{
    Q_OBJECT
public:
    // script: 5 simplified Han, 6 traditional Han, 0 for the others.
    LanguageChangedHintDialog(int language, int script, QWidget* parent);
    ~LanguageChangedHintDialog() override;

    // The five texts shown for a language and script, by text id, and the
    // name put into the change notice. A language without texts of its own
    // gets the English ones with its own name.
    struct Texts {
        QString title;
        QString restartNotice;
        QString changeNotice;
        QString exitNow;
        QString exitLater;
        QString nativeName;
    };
    static Texts textsFor(int language, int script);
    // The message: the completed change notice and the restart notice, both
    // bold white.
    static QString message(const Texts& texts);

    static QMap<int, QString> nativeNames();
    static QMap<int, QMap<QString, QString>> hintTexts();

private:
    QMap<int, QString> m_nativeNames;
    QMap<int, QMap<QString, QString>> m_hintTexts;
    int m_language;
    int m_script;
};
