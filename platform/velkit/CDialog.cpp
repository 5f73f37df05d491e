// Root dialog of the control library.
#include "CDialog.h"

#include "TestResponder.h"

namespace Velkit
{

CDialog::CDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

int CDialog::exec()
{
    if (TestResponder::isInstalled())
        return TestResponder::answer(this);
    return QDialog::exec();
}

} // namespace Velkit
