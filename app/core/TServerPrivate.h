// Private data of the application object, in construction order.
#pragma once

#include "AppInfo.h"
#include "DelayedProcesser.h"
#include "ImageCache.h"
#include "SingleInstanceLock.h"

#include <QActionGroup>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <deque>
#include <map>
#include <memory>

namespace Zentho
{

class TServer;

struct TServerPrivate {
    TServerPrivate(TServer* server, const QString& organisationName, const QString& applicationName);
    ~TServerPrivate();

    QString usersFolder;
    AppInfo appInfo;
    ImageCache imageCache;
    // baseRecord (the user-record file) joins here with the records.
    std::map<int, QList<QPointer<QObject>>> subscribers;
    // languageBySuffix and suffixByLanguage join here with the languages.
    QActionGroup* languageGroup;
    std::unique_ptr<QThread> serviceThread;
    // taskPool joins here with the task pool.
    std::map<QByteArray, std::deque<DelayedProcesser::DelayedTask>> keyedTasks;
    OstrelPlatform::SingleInstanceLock singleInstance;
};

} // namespace Zentho
