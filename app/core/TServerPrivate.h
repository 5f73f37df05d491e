// Private data of the application object, in construction order.
#pragma once

#include "AppInfo.h"
#include "BackgroundWorkGroup.h"
#include "BaseRecord.h"
#include "ImageCache.h"
#include "SingleInstanceLock.h"

#include <QActionGroup>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <map>
#include <memory>

namespace Zentho
{

class TServer;

struct TServerPrivate {
    TServerPrivate(TServer* server, const QString& organisationName, const QString& applicationName,
        std::unique_ptr<OstrelPlatform::SingleInstanceLock> heldLock);
    ~TServerPrivate();

    QString usersFolder;
    AppInfo appInfo;
    ImageCache imageCache;
    // The user-record file, open for the whole run; opening it writes the
    // record header.
    BaseRecord baseRecord;
    std::map<int, QList<QPointer<QObject>>> subscribers;
    // Translation-file suffix ("en.qm") to its language, and back.
    std::map<QString, LanguageEntry> languageBySuffix;
    std::map<int, QString> suffixByLanguage;
    QActionGroup* languageGroup;
    std::unique_ptr<QThread> serviceThread;
    std::unique_ptr<Plexo::BackgroundWorkGroup> taskPool;
    // The newest task waiting under each key.
    std::map<QByteArray, std::function<void()>> keyedTasks;
    std::unique_ptr<OstrelPlatform::SingleInstanceLock> singleInstance;
};

} // namespace Zentho
