// Preferences of the program's look and window layout.
#include "AppearanceSetting.h"

#include "InternationalSetting.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QVariant>

namespace Zentho
{

namespace
{

// The system's Chinese user-interface family. Where it is not installed Qt
// falls back to a family that covers the text when drawing.
const QString kChineseFontFamily = QStringLiteral("YaHei");
const QString kFontFamily = QStringLiteral("Segoe UI");
constexpr int kFontPointSize = 9;
const QSize kMainWindowSize(1280, 800);

} // namespace

// Opens the group that the destructor closes. The methods below pass bare key names and rely on it
// being open.
AppearanceSetting::AppearanceSetting()
{
    m_settings.beginGroup(QStringLiteral("appearance"));
}

AppearanceSetting::~AppearanceSetting()
{
    m_settings.endGroup();
}

// Compares with QLocale::Chinese alone; any other number takes the general family. The style hint
// matters when the family is not installed: Qt then looks for a sans-serif replacement.
QFont AppearanceSetting::defaultFont(int language)
{
    QFont font(language == QLocale::Chinese ? kChineseFontFamily : kFontFamily, kFontPointSize);
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    return font;
}

// The fallback depends on the saved language, so a second settings object is opened briefly to
// read it, even when a font is stored.
QFont AppearanceSetting::font() const
{
    const QFont fallback = defaultFont(InternationalSetting().language());
    QVariant stored = m_settings.value(QStringLiteral("font"), fallback);
    // canConvert looks only at the types; convert changes the value in place and reports whether
    // it really worked, so both are needed before the value is taken.
    if (stored.canConvert<QFont>() && stored.convert(qMetaTypeId<QFont>()))
        return stored.value<QFont>();
    // Reached when the stored value is no font: the result is Qt's application font, not the
    // language fallback.
    return QFont();
}

QString AppearanceSetting::skin() const
{
    return m_settings.value(QStringLiteral("skin"), QStringLiteral("OrvoGUIToolKitBlackRedSkin")).toString();
}

// On a 1366 by 768 screen at 0,0 the size is bounded to 1280 by 768. The centre is 682,383 in
// whole pixels, which puts the top left corner at 43,0.
QRect AppearanceSetting::defaultMainWindowRect(const QList<QRect>& screenGeometries)
{
    // first() must not be called on an empty list.
    if (screenGeometries.isEmpty())
        return QRect(QPoint(0, 0), QSize(0, 0));
    const QRect screen = screenGeometries.first();
    QRect rect(QPoint(0, 0), kMainWindowSize.boundedTo(screen.size()));
    rect.moveCenter(screen.center());
    return rect;
}

// Size and position are looked up separately, so when only one of them is stored the other still
// comes from defaultRect.
QRect AppearanceSetting::rect(const QString& sizeKey, const QString& posKey, const QRect& defaultRect) const
{
    const QSize size = m_settings.value(sizeKey, defaultRect.size()).toSize();
    const QPoint pos = m_settings.value(posKey, defaultRect.topLeft()).toPoint();
    return QRect(pos, size);
}

void AppearanceSetting::setRect(const QString& sizeKey, const QString& posKey, const QRect& rect)
{
    m_settings.setValue(sizeKey, rect.size());
    m_settings.setValue(posKey, rect.topLeft());
}

// Needs the application object, since the screens come from it. Their geometries serve only the
// default, which is worked out on each call.
QRect AppearanceSetting::mainWindowRect() const
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return rect(QStringLiteral("mainWinSize"), QStringLiteral("mainWinPos"), defaultMainWindowRect(screens));
}

void AppearanceSetting::setMainWindowRect(const QRect& rect)
{
    setRect(QStringLiteral("mainWinSize"), QStringLiteral("mainWinPos"), rect);
}

QByteArray AppearanceSetting::dockState() const
{
    return m_settings.value(QStringLiteral("dockState"), QByteArray()).toByteArray();
}

void AppearanceSetting::setDockState(const QByteArray& state)
{
    m_settings.setValue(QStringLiteral("dockState"), state);
}

// True until setAppOpened has stored something.
bool AppearanceSetting::appOpened() const
{
    return m_settings.value(QStringLiteral("appOpened"), true).toBool();
}

void AppearanceSetting::setAppOpened(bool opened)
{
    m_settings.setValue(QStringLiteral("appOpened"), opened);
}

namespace
{
// Docks have no default place: an invalid size at 0,0.
const QRect kNoDockRect(QPoint(0, 0), QSize());
} // namespace

// Until a size is stored the result has width and height -1, so isValid() on it is false. The
// other two dock getters work alike.
QRect AppearanceSetting::analysisResultDockRect() const
{
    return rect(QStringLiteral("analyResDockSize"), QStringLiteral("analyResDockPos"), kNoDockRect);
}

void AppearanceSetting::setAnalysisResultDockRect(const QRect& rect)
{
    setRect(QStringLiteral("analyResDockSize"), QStringLiteral("analyResDockPos"), rect);
}

QRect AppearanceSetting::paramSettingDockRect() const
{
    return rect(QStringLiteral("paramSetDockSize"), QStringLiteral("paramSetDockPos"), kNoDockRect);
}

void AppearanceSetting::setParamSettingDockRect(const QRect& rect)
{
    setRect(QStringLiteral("paramSetDockSize"), QStringLiteral("paramSetDockPos"), rect);
}

QRect AppearanceSetting::pictureInfoDockRect() const
{
    return rect(QStringLiteral("picInfoDockSize"), QStringLiteral("picInfoDockPos"), kNoDockRect);
}

void AppearanceSetting::setPictureInfoDockRect(const QRect& rect)
{
    setRect(QStringLiteral("picInfoDockSize"), QStringLiteral("picInfoDockPos"), rect);
}

} // namespace Zentho
