// Tool tips through Qt's tip window, styled by the sheet.
#include "CToolTip.h"

#include "TestResponder.h"

#include <QToolTip>

namespace Velkit
{

void CToolTip::showText(const QPoint& global, const QString& text, QWidget* widget)
{
    if (TestResponder::isInstalled())
        TestResponder::recordToolTip(widget, text, global);
    QToolTip::showText(global, text, widget);
}

} // namespace Velkit
