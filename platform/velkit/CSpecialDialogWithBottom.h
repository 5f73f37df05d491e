// The host dialog for a content widget built elsewhere (SetContentWnd), with
// the same title row and bottom buttons as CBaseDialogWithBottom.
#pragma once

#include "CBaseDialogWithBottom.h"

namespace Velkit
{

class CSpecialDialogWithBottom : public CBaseDialogWithBottom
{
    Q_OBJECT

public:
    explicit CSpecialDialogWithBottom(QWidget* parent = nullptr);
};

} // namespace Velkit
