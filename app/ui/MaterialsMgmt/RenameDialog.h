// The content of the batch rename dialog: a name prefix, a start number and
// a fixed example, hosted by a dialog that brings the buttons.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui
{
class RenameDialog;
}

namespace Zentho
{

class RenameDialog : public QWidget
{
    Q_OBJECT
public:
    explicit RenameDialog(QWidget* parent = nullptr);
    ~RenameDialog() override;

    // The prefix and the start number as typed.
    void getValues(QString values[2]) const;

private:
    std::unique_ptr<Ui::RenameDialog> ui;
};

} // namespace Zentho
