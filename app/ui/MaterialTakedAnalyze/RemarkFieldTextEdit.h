// The pop-up editor of a picture's text remark: it reports its text and
// closes when its window loses the user's attention or a click lands
// outside it.
#pragma once

#include "CFieldTextEdit.h"

class RemarkFieldTextEdit : public Velkit::CFieldTextEdit
{
    Q_OBJECT
public:
    explicit RemarkFieldTextEdit(QWidget* parent = nullptr);
    ~RemarkFieldTextEdit() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
