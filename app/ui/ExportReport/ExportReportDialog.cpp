// The wizard's picture lists.
#include "ExportReportDialog.h"

#include "CLabel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace Zentho
{

namespace
{

QString idList(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

} // namespace

ExportReportDialog::ExportReportDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    QWidget* form = GetSetUpUiWidget();
    form->setObjectName(QStringLiteral("ExportReportDialog"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 12, 24, 12);
    m_pPicturesLabel = new Velkit::CLabel(form);
    m_pPicturesLabel->setObjectName(QStringLiteral("picturesLabel"));
    m_pPicturesLabel->setWordWrap(true);
    column->addWidget(m_pPicturesLabel);
    column->addStretch();
    resize(480, 240);
    SetTitle(tr("ExportReport"));
    SetCloseBtnVisible(true);
    SetConfirmBtnText(tr("Confirm"));
    SetCancelBtnText(tr("UndoMerge"));
    showIds();
}

ExportReportDialog::~ExportReportDialog() = default;

void ExportReportDialog::setWorkingSetIds(const QList<int>& ids)
{
    m_workingSetIds = ids;
    showIds();
}

void ExportReportDialog::setSelectedPictures(const QList<int>& ids)
{
    m_selectedPictures = ids;
    showIds();
}

void ExportReportDialog::showIds()
{
    m_pPicturesLabel->setText(tr("OpenedPictures") + QStringLiteral(": ") + idList(m_workingSetIds)
        + QStringLiteral("\n") + tr("SelectedPictures") + QStringLiteral(": ") + idList(m_selectedPictures));
}

} // namespace Zentho
