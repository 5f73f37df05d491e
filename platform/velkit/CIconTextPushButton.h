// A push button with an icon beside its text: one icon while enabled,
// another while disabled, and optionally one while checked.
#pragma once

#include "CPushButton.h"

namespace Velkit
{

class CIconTextPushButton : public CPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString m_normalIcon READ normalIcon WRITE setNormalIcon)
    Q_PROPERTY(QString m_disabledIcon READ disabledIcon WRITE setDisabledIcon)
    Q_PROPERTY(QString m_checkedIcon READ checkedIcon WRITE setCheckedIcon)

public:
    explicit CIconTextPushButton(QWidget* parent = nullptr);
    explicit CIconTextPushButton(const QString& text, QWidget* parent = nullptr);

    void setIcons(const QString& normal, const QString& disabled);
    QString normalIcon() const { return m_normal; }
    QString disabledIcon() const { return m_disabled; }
    QString checkedIcon() const { return m_checked; }
    void setNormalIcon(const QString& path);
    void setDisabledIcon(const QString& path);
    void setCheckedIcon(const QString& path);

private:
    void rebuildIcon();

    QString m_normal;
    QString m_disabled;
    QString m_checked;
};

} // namespace Velkit
