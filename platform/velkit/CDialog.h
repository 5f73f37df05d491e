// The root of the library's dialogs: a QDialog whose modal run can be
// answered by the test responder instead of a modal loop.
#pragma once

#include "CWidgetSizeFactory.h"

#include <QDialog>

namespace Velkit
{

class CDialog : public QDialog, public CWidgetSizeFactory
{
    Q_OBJECT

public:
    explicit CDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    // Runs the dialog modally; with the test responder installed the dialog
    // is shown and answered without a modal loop. Non-zero when accepted.
    int exec() override;
};

} // namespace Velkit
