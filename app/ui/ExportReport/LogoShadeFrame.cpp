// The logo's shade: two buttons centred one above the other.
#include "LogoShadeFrame.h"

#include "LogoWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace Zentho
{

// Builds a translucent panel with a delete button above an upload button and turns their clicks
// into its own signals. It changes no logo state itself: the tile that owns it listens to both
// signals, and also shows, sizes and hides it. The parent passed in deletes it, as usual for Qt
// children.
LogoShadeFrame::LogoShadeFrame(LogoWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QCoreApplication::translate("LogoShadeFrame", "LogoShadeFrame"));
    resize(364, 106);
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QGridLayout;
    inner->setObjectName(QStringLiteral("gridLayout"));
    inner->setSpacing(0);

    m_pDeleteBtn = new QPushButton(this);
    // The tile's style sheet picks this button by object name, so renaming it here alone would
    // lose its look.
    m_pDeleteBtn->setObjectName(QStringLiteral("m_pDeleteBtn"));
    m_pDeleteBtn->setFixedSize(64, 20);
    m_pDeleteBtn->setText(QCoreApplication::translate("LogoShadeFrame", "Delete9MAFC19R"));
    m_pUploadBtn = new QPushButton(this);
    m_pUploadBtn->setObjectName(QStringLiteral("m_pUploadBtn"));
    m_pUploadBtn->setFixedSize(64, 20);
    m_pUploadBtn->setText(QCoreApplication::translate("LogoShadeFrame", "ReUpload"));
    inner->addWidget(m_pDeleteBtn, 0, 0);
    // Button, gap and button make a column of 20 + 24 + 20 = 64 pixels, as high as it is wide.
    inner->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    inner->addWidget(m_pUploadBtn, 2, 0);

    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    // Equal expanding spacers on both sides keep the column centred; they can shrink when the
    // width is below 116 + 64 + 116 = 296.
    outer->addItem(new QSpacerItem(116, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    outer->addLayout(inner, 1, 1);
    outer->addItem(new QSpacerItem(116, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);

    setObjectName(QStringLiteral("m_pLogoShadeFrame"));
    setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.50)"));
    // Paint the half-transparent background the sheet gives.
    setAttribute(Qt::WA_StyledBackground);
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &LogoShadeFrame::signalDelete);
    connect(m_pUploadBtn, &QPushButton::clicked, this, &LogoShadeFrame::signalUpload);
}

} // namespace Zentho
