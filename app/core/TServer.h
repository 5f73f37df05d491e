// The program's single QApplication: one instance per data root, the
// long-lived services, start-up and shut-down in a fixed order, the event
// filter of the whole process and the slots that bring work to the GUI thread.
#pragma once

#include "SingleInstanceLock.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QActionGroup;

namespace Zentho
{

struct TServerPrivate;

// One installable language: its name as the language menu shows it and its
// QLocale::Language number.
struct LanguageEntry {
    QString nativeName;
    int language = 0;
};

class TServer : public QApplication
{
    Q_OBJECT
public:
    // `heldLock`, when given, is the single-instance lock the program took
    // before anything else (instanceLock), which initialize() then holds.
    TServer(int& argc, char** argv, const QString& organisationName, const QString& applicationName,
        std::unique_ptr<OstrelPlatform::SingleInstanceLock> heldLock = {});
    ~TServer() override;

    // The lock that keeps the program to one instance per data root, not yet taken.
    static std::unique_ptr<OstrelPlatform::SingleInstanceLock> instanceLock(
        const QString& organisationName, const QString& applicationName);

    // Null until initialize() has passed the single-instance check.
    static TServer* instance();

    // Creates the long-lived managers as direct children of the application
    // object. The program's entry hands it over before initialize(), which
    // runs it once the translators are installed and before the style loads;
    // the application core itself knows none of the managers.
    using ManagerStart = std::function<void(TServer& server)>;
    static void setManagerStart(ManagerStart start);
    // Installed beside the start: release() runs it before it waits for the
    // background work, so the managers can stop what need not finish.
    using ManagerStop = void (*)();
    static void setManagerStop(ManagerStop stop);

    bool initialize();
    void release();

    bool notify(QObject* receiver, QEvent* event) override;

    QString appName() const;
    // A neutral edition carries no maker's logo; this build is one. The
    // setter is for tests that reach the built-in logo.
    static bool isNeutralEdition();
    static void setNeutralEditionForTesting(bool neutral);
    QActionGroup* languageActionGroup() const;

    // Languages, style and locale, run once by initialize().
    // Fills the language tables and makes one checkable action per
    // installed translation, the saved language checked.
    void buildLanguageMenu();
    // Installs the translations of the saved language and hands the control
    // library its dialog texts.
    void installTranslators();
    // The style plug-in, the control library's resources and the style sheet.
    void LoadStyle();
    // Hands the text codec and the default locale to the control library.
    void applyGuiLocale();
    // The tables buildLanguageMenu() fills: every translation-file suffix
    // ("en.qm") with its language, and each language's suffix.
    const std::map<QString, LanguageEntry>& languageBySuffix() const;
    const std::map<int, QString>& suffixByLanguage() const;

    bool subscribe(int eventType, QObject* subscriber);
    bool publish(QEvent* event);

    // The task waiting under one key on the GUI thread, for execLatestByKey;
    // only the GUI thread calls these. Queueing replaces a waiting task and
    // answers whether none was waiting, that is whether the caller must
    // arrange the serving.
    bool queueKeyedTask(const QByteArray& key, std::function<void()> task);
    // Takes the key's waiting task away and hands it back (empty if none).
    std::function<void()> takeNewestKeyedTask(const QByteArray& key);

public slots:
    void onSubscribeInner(int iEventType, QObject* pSubscriber);
    void onPublish(QEvent* pEvent);
    void onExecOnMain(std::function<void()> func);

private:
    // Ends the task pool and the service thread once their work is done,
    // serving the GUI thread's queue meanwhile.
    void drainBackgroundWork();

    std::unique_ptr<TServerPrivate> m_private;
};

} // namespace Zentho
