/*
 * Sets up a form whose captions, placeholders and example text are fixed at construction, and
 * hands back its two line edits unchecked, so an untouched field comes back empty rather than as
 * its placeholder such as 001.
 */
#include "RenameDialog.h"

#include "ui_RenameDialog.h"

namespace Zentho
{

RenameDialog::RenameDialog(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::RenameDialog>())
{
    ui->setupUi(this);
    ui->PrefixLabel->SetText(tr("NamePrefixtPTXGFVfzW"));
    ui->FactoryLineEdit->setPlaceholderText(tr("TheFactoryhQBDlWiwkD"));
    ui->SuffixLabel->SetText(tr("NameStartSuffixBDztRnyqET"));
    ui->NumLineEdit->setPlaceholderText(QStringLiteral("001"));
    ui->ExampleLabel->SetText(tr("ExampleFactoryPpragkoEEG"));
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::getValues(QString values[2]) const
{
    values[0] = ui->FactoryLineEdit->text();
    values[1] = ui->NumLineEdit->text();
}

} // namespace Zentho
