/*
 * Shows a caption beside a count of selected items; the constructor sets the caption and a zero
 * count, and each call to onUpdateSelectedNum stores the new number and redraws it, so field and
 * label stay equal.
 */
#include "MgmtStatusBar.h"

#include "ui_MgmtStatusBar.h"

namespace Zentho
{

MgmtStatusBar::MgmtStatusBar(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MgmtStatusBar>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->selectName->SetText(tr("NumberOfMaterialChecoRrsoNP"));
    ui->selectNum->setText(QString::number(m_selectedNum));
}

MgmtStatusBar::~MgmtStatusBar() = default;

QString MgmtStatusBar::shownText() const
{
    return ui->selectName->fullText() + ui->selectNum->text();
}

void MgmtStatusBar::onUpdateSelectedNum(int newNum)
{
    m_selectedNum = newNum;
    ui->selectNum->setText(QString::number(newNum));
}

} // namespace Zentho
