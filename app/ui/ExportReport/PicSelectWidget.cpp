// A thumbnail cell of the picture choice.
#include "PicSelectWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace Zentho
{

namespace
{
// Shows a picture scaled into a fixed square cell with a check box on top. The constructor builds
// the child widgets, and setPicture() then fills the label and remembers path and id. A change of
// the check box goes through onSelectPic() and out as selectOnePic(), whether the user or the code
// caused it.
const int kCellSize = 60;
}

PicSelectWidget::PicSelectWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PicSelectWidget"));
    setWindowTitle(QCoreApplication::translate("PicSelectWidget", "ThumbnailWidget"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pWidget = new QWidget(this);
    m_pWidget->setObjectName(QStringLiteral("widget"));
    auto* inner = new QGridLayout(m_pWidget);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    inner->setSpacing(0);
    // Of the 60 x 60 cell these margins leave 28 x 20 at the upper right, room for the 16 x 16
    // check box.
    inner->setContentsMargins(32, 0, 0, 40);
    m_pCheckBox = new QCheckBox(m_pWidget);
    m_pCheckBox->setObjectName(QStringLiteral("checkBox"));
    m_pCheckBox->setFixedSize(16, 16);
    inner->addWidget(m_pCheckBox, 0, 0);
    grid->addWidget(m_pWidget, 0, 0);

    setFixedSize(kCellSize, kCellSize);
    m_pWidget->setFixedSize(kCellSize, kCellSize);
    // Beneath the check box, over the whole cell.
    m_pPicture = new QLabel(m_pWidget);
    m_pPicture->setObjectName(QStringLiteral("pictureLabel"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    // The label is in no layout, so it needs its geometry set by hand.
    m_pPicture->setGeometry(0, 0, kCellSize, kCellSize);
    // Created after the check box, the label would otherwise be stacked above it and cover it.
    m_pPicture->lower();
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &PicSelectWidget::onSelectPic);
}

void PicSelectWidget::setPicture(const QString& path, int id)
{
    // The picture as large as fits the cell, centred, in its own
    // proportions; a label draws it whatever the style sheet gives the cell.
    QPixmap picture(path);
    // A picture that fails to load is null and clears the label, while path and id are still
    // stored. One of 640 x 480 becomes 60 x 45.
    if (!picture.isNull())
        picture = picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pPicture->setPixmap(picture);
    m_pWidget->show();
    m_picturePath = path;
    m_pictureId = id;
}

bool PicSelectWidget::isChecked() const
{
    return m_pCheckBox->isChecked();
}

void PicSelectWidget::setChecked(bool checked)
{
    m_pCheckBox->setChecked(checked);
}

void PicSelectWidget::onSelectPic(int state)
{
    emit selectOnePic(state);
}

// A partially checked state matches neither branch, so a mixed overall choice leaves this cell as
// it is.
void PicSelectWidget::onSelectAll(int state)
{
    if (state == Qt::Checked)
        m_pCheckBox->setChecked(true);
    else if (state == Qt::Unchecked)
        m_pCheckBox->setChecked(false);
}

} // namespace Zentho
