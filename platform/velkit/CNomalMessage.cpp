// Self-freeing notice window.
#include "CNomalMessage.h"

#include "CBaseDialog.h"
#include "CIconPushButton.h"
#include "IconPixmap.h"
#include "TestResponder.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>
#include <QtMath>

namespace Velkit
{

namespace
{
const int kShadowMargin = 12;
const QSize kIconSize(24, 24);
const int kMinimumWidth = CNomalMessage::kMinimumNoticeWidth;
const int kMaximumTextWidth = 480;
// Beside the text: margins 16 and 10, the icon, two gaps of 10, the close button.
const int kFrameChrome = 16 + 10 + 24 + 10 + 10 + 20 + 2;

QString iconForState(int state)
{
    switch (state) {
    case CNomalMessage::Success:
        return QStringLiteral(":/Velkit/Images/notice_success.svg");
    case CNomalMessage::ItemFailure:
        return QStringLiteral(":/Velkit/Images/notice_item_failure.svg");
    case CNomalMessage::Failure:
        return QStringLiteral(":/Velkit/Images/notice_failure.svg");
    default:
        return QStringLiteral(":/Velkit/Images/notice_info.svg");
    }
}
} // namespace

CNomalMessage::CNomalMessage(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Opaque: without a compositing window manager a translucent window
    // shows a black box around its frame. Not on top of every window: the
    // window manager keeps it over its own window, and a dialog over that
    // window stays over the notice too.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("velkitNotice"));

    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("velkitNoticeFrame"));
    m_pFrame->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_pFrame);
    row->setContentsMargins(16, 10, 10, 10);
    row->setSpacing(10);
    m_pIconLabel = new QLabel(m_pFrame);
    m_pIconLabel->setObjectName(QStringLiteral("velkitNoticeIcon"));
    m_pIconLabel->setFixedSize(kIconSize);
    row->addWidget(m_pIconLabel, 0, Qt::AlignVCenter);
    m_pTextLabel = new QLabel(m_pFrame);
    m_pTextLabel->setObjectName(QStringLiteral("velkitNoticeText"));
    m_pTextLabel->setTextFormat(Qt::RichText);
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setMaximumWidth(kMaximumTextWidth);
    m_pTextLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(
        m_pTextLabel, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    row->addWidget(m_pTextLabel, 1);
    m_pCloseBtn = new CIconPushButton(m_pFrame);
    m_pCloseBtn->setObjectName(QStringLiteral("velkitNoticeCloseBtn"));
    m_pCloseBtn->setFixedSize(20, 20);
    CBaseDialog::setCloseIcons(m_pCloseBtn);
    m_pCloseBtn->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pCloseBtn, 0, Qt::AlignTop);
    connect(m_pCloseBtn, &QAbstractButton::clicked, this, &QWidget::close);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pFrame);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    setState(Notice);
}

void CNomalMessage::setShadowIsShow(bool show)
{
    m_shadow = show;
    if (show) {
        auto* shadow = new QGraphicsDropShadowEffect(m_pFrame);
        shadow->setBlurRadius(kShadowMargin);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 160));
        m_pFrame->setGraphicsEffect(shadow);
        layout()->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    } else {
        m_pFrame->setGraphicsEffect(nullptr);
        layout()->setContentsMargins(0, 0, 0, 0);
    }
    fitSize();
}

void CNomalMessage::setState(int state)
{
    m_state = (state >= Success && state <= Notice) ? state : Notice;
    m_pIconLabel->setPixmap(iconPixmap(iconForState(m_state), kIconSize, devicePixelRatioF()));
    // The sheet colours the frame's edge by state.
    m_pFrame->setProperty("state", m_state);
    m_pFrame->style()->unpolish(m_pFrame);
    m_pFrame->style()->polish(m_pFrame);
    if (staysOpen()) {
        m_timer.stop();
        m_pCloseBtn->setVisible(true);
        fitSize();
    }
}

void CNomalMessage::setMsgText(const QString& text)
{
    m_pTextLabel->setText(text);
    fitSize();
}

QString CNomalMessage::msgText() const
{
    return m_pTextLabel->text();
}

void CNomalMessage::setCloseEable(bool enable)
{
    m_pCloseBtn->setVisible(enable || staysOpen());
    fitSize();
}

void CNomalMessage::customMove(int x, int y)
{
    move(x, y);
}

void CNomalMessage::show()
{
    QWidget::show();
}

void CNomalMessage::setStaysOpen(bool staysOpen)
{
    m_staysOpen = staysOpen;
    if (this->staysOpen()) {
        m_timer.stop();
        setCloseEable(true);
    }
}

void CNomalMessage::setMaximumNoticeWidth(int width)
{
    // The frame's margins, icon and close button take the rest.
    const int text = qBound(kMinimumWidth / 2, width - kFrameChrome, kMaximumTextWidth);
    if (text == m_maximumTextWidth)
        return;
    m_maximumTextWidth = text;
    fitSize();
}

void CNomalMessage::fitSize()
{
    // Callers centre the notice with width() before showing it, so the
    // text's width is worked out here: its natural width up to a maximum,
    // beyond which it wraps.
    ensurePolished();
    QTextDocument document;
    document.setDefaultFont(m_pTextLabel->font());
    document.setHtml(m_pTextLabel->text());
    document.setTextWidth(m_maximumTextWidth);
    const int textWidth = qMin(m_maximumTextWidth, qCeil(document.idealWidth()) + 2);
    m_pTextLabel->setMaximumWidth(m_maximumTextWidth);
    m_pTextLabel->setMinimumWidth(textWidth);
    // Room for the text and everything beside it: a frame only as wide as
    // the text's hint laid the text under the close button.
    m_pFrame->setMinimumWidth(qMax(kMinimumWidth, textWidth + kFrameChrome));
    // The new hints reach this window's layout only with the next layout
    // request; the size is wanted now.
    m_pFrame->layout()->invalidate();
    m_pFrame->updateGeometry();
    // Not adjustSize(): on a screen narrower than one and a half notices it
    // caps a window at two thirds of the screen's width, and the text would
    // run under the close button. A notice is never wider than its text allows.
    resize(sizeHint());
}

void CNomalMessage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (TestResponder::isInstalled())
        TestResponder::recordNotice(m_state, msgText());
    if (!underMouse() && !staysOpen())
        m_timer.start(m_timeoutMs);
}

void CNomalMessage::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    if (!m_closing) {
        m_closing = true;
        emit nomalMessageClose();
        deleteLater();
    }
    event->accept();
}

void CNomalMessage::enterEvent(QEvent* event)
{
    m_timer.stop();
    QWidget::enterEvent(event);
}

void CNomalMessage::leaveEvent(QEvent* event)
{
    if (isVisible() && !m_closing && !staysOpen())
        m_timer.start(m_timeoutMs);
    QWidget::leaveEvent(event);
}

} // namespace Velkit
