// Preferences of the program's look and window layout, group "appearance".
#pragma once

#include "BaseSetting.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

namespace Zentho
{

class AppearanceSetting : public BaseSetting
{
public:
    AppearanceSetting();
    ~AppearanceSetting() override;

    // The saved font; by default one that suits the saved language.
    QFont font() const;
    QString skin() const;

    QRect mainWindowRect() const;
    void setMainWindowRect(const QRect& rect);
    QByteArray dockState() const;
    void setDockState(const QByteArray& state);
    bool appOpened() const;
    void setAppOpened(bool opened);

    QRect analysisResultDockRect() const;
    void setAnalysisResultDockRect(const QRect& rect);
    QRect paramSettingDockRect() const;
    void setParamSettingDockRect(const QRect& rect);
    QRect pictureInfoDockRect() const;
    void setPictureInfoDockRect(const QRect& rect);

    // The default font for a QLocale::Language number.
    static QFont defaultFont(int language);
    // 1280 by 800 bounded by the first screen and centred on it; an empty
    // rectangle at 0,0 without a screen.
    static QRect defaultMainWindowRect(const QList<QRect>& screenGeometries);

private:
    QRect rect(const QString& sizeKey, const QString& posKey, const QRect& defaultRect) const;
    void setRect(const QString& sizeKey, const QString& posKey, const QRect& rect);
};

} // namespace Zentho
