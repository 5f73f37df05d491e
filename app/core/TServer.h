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
    QActionGroup* languageActionGroup() const;

    bool subscribe(int eventType, QObject* subscriber);
    bool publish(QEvent* event);

    TServerPrivate* privateData() const { return m_private.get(); }

    // The key of the single-instance lock: application name ":" organisation name.
    QString instanceKey() const;

public slots:
    void onSubscribeInner(int iEventType, QObject* pSubscriber);
    void onPublish(QEvent* pEvent);
    void onExecOnMain(std::function<void()> func);

private:
    std::unique_ptr<TServerPrivate> m_private;
};

} // namespace Zentho
