// The mixin every dialog of the control library carries beside QDialog, so
// callers can treat the library's dialogs as one family. It holds no state.
#pragma once

namespace Velkit
{

class CWidgetSizeFactory
{
protected:
    CWidgetSizeFactory() = default;
    ~CWidgetSizeFactory() = default;
};

} // namespace Velkit
