// The control library's start-up services.
#include "Velkit.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QStringList>
#include <QTextCodec>

namespace Velkit
{

namespace
{

const QString kSheetResource = QStringLiteral(":/Velkit/guiresourceDark.qss");

// Set once at start-up on the GUI thread and read by widgets afterwards;
// guarded all the same, since nothing stops a widget on another thread.
QMutex s_mutex;
QTextCodec* s_codec = nullptr;
QLocale s_locale;
QList<QString> s_constStrings;
QStringList s_registeredFiles;

void unregisterResources()
{
    QMutexLocker lock(&s_mutex);
    for (const QString& file : qAsConst(s_registeredFiles))
        QResource::unregisterResource(file);
    s_registeredFiles.clear();
}

// Registers a resource file once for the life of the application; the
// registration is undone when the application object goes.
bool registerOnce(const QString& resourceFile)
{
    QMutexLocker lock(&s_mutex);
    if (s_registeredFiles.contains(resourceFile))
        return true;
    if (!QFile::exists(resourceFile) || !QResource::registerResource(resourceFile))
        return false;
    if (s_registeredFiles.isEmpty())
        qAddPostRoutine(unregisterResources);
    s_registeredFiles.append(resourceFile);
    return true;
}

} // namespace

bool InitResource(const QString& resourceFile, QString& styleSheet, bool replaceSheet)
{
    if (!registerOnce(resourceFile))
        return false;
    QFile sheet(kSheetResource);
    if (!sheet.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(sheet.readAll());
    if (replaceSheet)
        styleSheet = text;
    else
        styleSheet += text;
    return true;
}

void InitGuiTextCodec(QTextCodec* codec)
{
    QMutexLocker lock(&s_mutex);
    s_codec = codec;
}

QTextCodec* guiTextCodec()
{
    QMutexLocker lock(&s_mutex);
    return s_codec;
}

void InitGuiLocale(const QLocale& locale)
{
    QMutexLocker lock(&s_mutex);
    s_locale = locale;
}

QLocale guiLocale()
{
    QMutexLocker lock(&s_mutex);
    return s_locale;
}

void CModalTipDialog::setConstStrings(const QList<QString>& strings)
{
    QMutexLocker lock(&s_mutex);
    s_constStrings = strings;
}

QList<QString> CModalTipDialog::constStrings()
{
    QMutexLocker lock(&s_mutex);
    return s_constStrings;
}

} // namespace Velkit
