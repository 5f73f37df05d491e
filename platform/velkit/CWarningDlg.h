// The warning dialog: an icon, a title and a rich-text message above the
// confirm button and, when asked for, the cancel button. While open it is a
// child of its parent, so a caller can find it and relabel its buttons.
#pragma once

#include "CBaseDialogWithBottom.h"

class QLabel;

namespace Velkit
{

class CWarningDlg : public CBaseDialogWithBottom
{
    Q_OBJECT

public:
    explicit CWarningDlg(QWidget* parent = nullptr, bool withCancel = false);

    void SetIcon(const QString& path);
    QString icon() const { return m_iconPath; }
    void SetText(const QString& text);
    QString text() const;

    // A message with only the confirm button; answers what exec answers.
    static int ShowMessageInfo(const QString& title, const QString& text, QWidget* parent = nullptr);
    // A question with confirm and cancel; 0 when declined.
    static int CheckMessageInfo(const QString& title, const QString& text, QWidget* parent = nullptr);

private:
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    QString m_iconPath;
};

} // namespace Velkit
