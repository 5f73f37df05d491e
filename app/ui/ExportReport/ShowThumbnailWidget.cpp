// The report picture preview.
#include "ShowThumbnailWidget.h"

#include "CLabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace Zentho
{

ShowThumbnailWidget::ShowThumbnailWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ShowTumbnailWidget"));
    setWindowTitle(QCoreApplication::translate("ShowTumbnailWidget", "ShowTumbnailWidget"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(16, 16, 16, 24);
    m_pPicNameLabel = new Velkit::CLabel(frame);
    m_pPicNameLabel->setObjectName(QStringLiteral("m_pPicNameLabel"));
    m_pPcitureLabel = new Velkit::CLabel(frame);
    m_pPcitureLabel->setObjectName(QStringLiteral("m_pPcitureLabel"));
    // This is the same 280 by 182 box that setPicture() scales into; change both together with the
    // fixed size below.
    m_pPcitureLabel->setMinimumSize(280, 182);
    m_pPcitureLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_pPicNameLabel);
    column->addWidget(m_pPcitureLabel);
    grid->addWidget(frame, 0, 0);

    // The width is 16 + 280 + 16 = 312. In height the margins and picture take 16 + 182 + 24 =
    // 222, which leaves 28 for the name.
    setFixedSize(312, 250);
    setMouseTracking(true);
}

// Shows the part of the path after its last slash as the name and fits the picture into the box
// with its proportions kept. A 1000 by 500 picture becomes 280 by 140, and one smaller than the
// box is enlarged.
void ShowThumbnailWidget::setPicture(const QString& path)
{
    m_pPicNameLabel->SetText(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    const QPixmap picture(path);
    // An unreadable file keeps the picture shown before.
    if (!picture.isNull())
        m_pPcitureLabel->setPixmap(picture.scaled(280, 182, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The preview is a window of its own, so the list's leave handler does not run when the pointer
// leaves the preview; it has to hide itself.
void ShowThumbnailWidget::leaveEvent(QEvent* event)
{
    hide();
    QWidget::leaveEvent(event);
}

} // namespace Zentho
