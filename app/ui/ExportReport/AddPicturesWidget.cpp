// The add button of the report picture lists.
#include "AddPicturesWidget.h"

#include "CPushButton.h"
#include "ClientAddWidget.h"
#include "FileDialogs.h"

#include <QCoreApplication>
#include <QIcon>
#include <QVBoxLayout>

namespace Zentho
{

// Builds the one button and ties its click to onAddPicture(), which works with the source and id
// lists as they stand at that click.
AddPicturesWidget::AddPicturesWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AddPicturesWidget"));
    setWindowTitle(QCoreApplication::translate("AddPicturesWidget", "AddPicturesWidget"));
    resize(150, 70);
    setMinimumHeight(70);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pAddPicturesBtn = new Velkit::CPushButton(this);
    m_pAddPicturesBtn->setObjectName(QStringLiteral("m_pAddPicturesBtn"));
    m_pAddPicturesBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_pAddPicturesBtn->setMinimumHeight(32);
    m_pAddPicturesBtn->setIconSize(QSize(24, 24));
    layout->addWidget(m_pAddPicturesBtn);

    m_pAddPicturesBtn->setLayoutExpand(true);
    QIcon icon;
    icon.addFile(QStringLiteral(":/Editor/Button/Images/Button/common_add.svg"), QSize(24, 24));
    m_pAddPicturesBtn->setIcon(icon);
    m_pAddPicturesBtn->setText(tr("Add"));
    connect(m_pAddPicturesBtn, &QPushButton::clicked, this, &AddPicturesWidget::onAddPicture);
}

// The source decides which overload of the signal is sent: ids or file paths. A source that is
// neither of the two enumerators does nothing.
void AddPicturesWidget::onAddPicture()
{
    if (m_pictureSource == WorkingSetSource) {
        ClientAddWidget dialog(this);
        // The cells must exist before they can be ticked, because setPicturesChecked() walks the
        // table that this call fills.
        dialog.setPictureIds(m_offeredIds);
        dialog.setPicturesChecked(m_checkedIds, true);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Kept so that the next opening starts with the same ticks; a cancelled dialog leaves the
        // old list and sends nothing.
        m_checkedIds = dialog.checkedPictureIds();
        // Sent even when the list is empty, so unticking everything reaches the receiver, unlike a
        // file dialog that returns no paths.
        emit hasCheckedPictures(m_checkedIds);
    } else if (m_pictureSource == FileSource) {
        const QStringList paths = Velkit::FileDialogs::chooseOpenFiles(
            this, tr("ChooseFile"), QString(), tr("ImagesFilterJpgPngBmpQzRw"));
        if (!paths.isEmpty())
            emit hasCheckedPictures(paths);
    }
}

} // namespace Zentho
