// A modal question with an icon, a message and one check box below it, for
// an answer that may hold for the following items too, or an extra choice.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <memory>

namespace Ui
{
class CheckBoxDialogWithButton;
}

namespace Zentho
{

class CheckBoxDialogWithButton : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    enum IconKind { SuccessIcon = 0, ErrorIcon, NoticeIcon, QuestionIcon, InfoIcon };

    explicit CheckBoxDialogWithButton(QWidget* parent = nullptr);
    ~CheckBoxDialogWithButton() override;

    // 0 success, 1 error, 2 notice, 3 question, 4 information; any other
    // kind shows the question picture.
    void setIconType(int kind);
    void setMessageText(const QString& text);
    void setCheckBoxText(const QString& text);
    void setChecked(bool checked);
    bool isChecked() const;

    static QString iconPath(int kind);

private:
    std::unique_ptr<Ui::CheckBoxDialogWithButton> ui;
};

} // namespace Zentho
