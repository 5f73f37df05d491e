// The program's single QApplication: one instance per data root, the
// long-lived services, start-up and shut-down in a fixed order, the event
// filter of the whole process and the slots that bring work to the GUI thread.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>

class QActionGroup;

namespace Zentho
{

struct TServerPrivate;

class TServer : public QApplication
{
    Q_OBJECT
public:
    TServer(int& argc, char** argv, const QString& organisationName, const QString& applicationName);
    ~TServer() override;

    // Null until initialize() has passed the single-instance check.
    static TServer* instance();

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

    bool subscribe(int eventType, QObject* subscriber);
    bool publish(QEvent* event);

    TServerPrivate* privateData() const { return m_private.get(); }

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
