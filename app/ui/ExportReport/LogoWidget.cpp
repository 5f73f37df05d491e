// The report logo tile.
#include "LogoWidget.h"

#include "LogoShadeFrame.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyleOption>

namespace Zentho
{

namespace
{
// Shows a square tile that is either a placeholder with an upload button or a scaled logo. A null
// m_logo means the placeholder state, and hovering and painting both test for it. Setting a logo
// hides the placeholder and repaints; hovering then lays the shade over the tile. Upload clicks
// from the tile or the shade leave as one signal, and a new logo comes in through setLogo.
const int kTileSize = 95;
}

LogoWidget::LogoWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LogoWidget"));
    setWindowTitle(QCoreApplication::translate("LogoWidget", "LogoWidget"));
    setMinimumSize(120, 94);
    setMaximumSize(120, 120);
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QGridLayout;
    body->setObjectName(QStringLiteral("gridLayout_2"));
    body->setSpacing(0);
    auto* top = new QGridLayout;
    top->setObjectName(QStringLiteral("gridLayout"));
    top->setSpacing(0);

    m_pLogoLabel = new QLabel(this);
    m_pLogoLabel->setObjectName(QStringLiteral("m_pLogoLabel"));
    m_pLogoLabel->setFixedSize(64, 54);
    m_pLabel = new QLabel(this);
    // The style sheet below selects this text by the object name, as QLabel#label.
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setMinimumSize(36, 16);
    m_pLabel->setMaximumSize(80, 16);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pLabel->setText(QCoreApplication::translate("LogoWidget", "LOGO"));
    top->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    top->addWidget(m_pLogoLabel, 1, 0, Qt::AlignHCenter);
    top->addWidget(m_pLabel, 2, 0, Qt::AlignHCenter);

    m_pUploadBtn = new QPushButton(this);
    m_pUploadBtn->setObjectName(QStringLiteral("m_pUploadBtn"));
    m_pUploadBtn->setFixedSize(64, 20);
    body->addLayout(top, 0, 1);
    body->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    body->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    body->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 0);
    body->addWidget(m_pUploadBtn, 3, 1);
    body->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2);
    body->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 1);
    outer->addLayout(body, 0, 0);

    // The shade is in no layout, so onMouseEnter has to place and size it by hand.
    m_pShade = new LogoShadeFrame(this);
    m_pShade->hide();
    m_pUploadBtn->setText(tr("UploadPicture"));
    m_pUploadBtn->setToolTip(tr("Upload Picture"));
    // Replaces the minimum and maximum set at the top: from here on the tile is 95 by 95.
    setFixedSize(kTileSize, kTileSize);
    // The 64-pixel buttons have no room for the dark sheet's wide button
    // padding: without the padding reset their text is cut.
    setStyleSheet(QStringLiteral(
        "QWidget{background:#2E3136;}QLabel#label{font-size: 12px;color: #6d6f72;text-align: "
        "right;font-weight:bold;}QPushButton#m_pUploadBtn{border-radius: 10px;padding: 0px;font-size: 12px;color: "
        "#E6E6E6;background:#202225;}QPushButton#m_pDeleteBtn{border-radius: 10px;padding: 0px;font-size: 12px;color: "
        "#E6E6E6;background:#202225;}QPushButton#m_pUploadBtn:hover{border-radius: 10px;font-size: "
        "12px;color: #E6E6E6;background:#3E3E40;}"));

    connect(m_pUploadBtn, &QPushButton::clicked, this, &LogoWidget::signalUpload);
    // Deletion passes through onDelete so that the tile is reset before its own signal goes out.
    connect(m_pShade, &LogoShadeFrame::signalDelete, this, &LogoWidget::onDelete);
    connect(m_pShade, &LogoShadeFrame::signalUpload, this, &LogoWidget::onUpload);
}

void LogoWidget::setLogo(const QPixmap& logo)
{
    m_logo = logo;
    if (m_logo.isNull())
        return;
    // One side of the result fills the tile and the other is at most as long, which paintEvent
    // relies on: 100x20 becomes 95x19 and 20x100 becomes 19x95.
    m_logo = logo.scaled(width(), height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPlaceholderVisible(false);
    update();
    setFixedSize(width(), height());
}

void LogoWidget::setLogoPath(const QString& path)
{
    m_logoPath = path;
    // A path that cannot be loaded gives a null pixmap, for which setLogo returns early.
    setLogo(QPixmap(path));
}

void LogoWidget::setPlaceholderVisible(bool visible)
{
    m_pLogoLabel->setVisible(visible);
    m_pLabel->setVisible(visible);
    m_pUploadBtn->setVisible(visible);
}

void LogoWidget::onMouseEnter()
{
    // With no logo there is nothing to delete or replace, so the shade stays hidden and the tile's
    // own upload button remains reachable.
    if (m_logo.isNull())
        return;
    m_pShade->move(0, 0);
    m_pShade->show();
    // Matches the tile's current size, replacing the larger size the shade gave itself when built.
    m_pShade->setFixedSize(size());
}

void LogoWidget::onMouseLeave()
{
    m_pShade->hide();
}

void LogoWidget::onDelete()
{
    m_pShade->hide();
    // Cleared before signalDelete is emitted, so a directly connected slot already finds the tile
    // without a logo.
    m_logo = QPixmap();
    setPlaceholderVisible(true);
    setFixedSize(kTileSize, kTileSize);
    update();
    emit signalDelete();
}

void LogoWidget::onUpload()
{
    // The current logo stays in place; only a later setLogo call changes it.
    emit signalUpload();
}

void LogoWidget::enterEvent(QEvent* event)
{
    onMouseEnter();
    QWidget::enterEvent(event);
}

void LogoWidget::leaveEvent(QEvent* event)
{
    onMouseLeave();
    QWidget::leaveEvent(event);
}

void LogoWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass must draw this primitive itself for a style sheet background to
    // appear. It comes before the logo, which would otherwise be covered.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_logo.isNull())
        return;
    // Sizes in device-independent pixels: a scaled pixmap keeps ratio 1.
    const int logoWidth = m_logo.width();
    const int logoHeight = m_logo.height();
    // A logo as wide as the tile is centred vertically: 95x19 is drawn at y = (95 - 19) / 2 = 38.
    // Otherwise it fills the height and is centred horizontally, so 19x95 is drawn at x = 38. A
    // square logo takes the first branch with offset 0.
    if (logoWidth == width())
        painter.drawPixmap(0, (height() - logoHeight) / 2, m_logo);
    else
        painter.drawPixmap((width() - logoWidth) / 2, 0, m_logo);
}

} // namespace Zentho
