// Frameless dialog with a title row.
#include "CBaseDialog.h"

#include "CIconPushButton.h"
#include "CLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Velkit
{

namespace
{
// Builds a frameless dialog from a title row above a replaceable content widget. The constructor
// lays out both, and an event filter on the title row lets the user drag the window, which has no
// native frame to do it. SetContentWnd later swaps the content in the same layout slot.
const int kDefaultTitleHeight = 40;
const QSize kCloseButtonSize(24, 24);
} // namespace

CBaseDialog::CBaseDialog(QWidget* parent)
    : CDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_btnSize(88, 32)
{
    setAttribute(Qt::WA_StyledBackground);

    m_pTitleBar = new QWidget(this);
    m_pTitleBar->setObjectName(QStringLiteral("velkitTitleBar"));
    m_pTitleBar->setAttribute(Qt::WA_StyledBackground);
    m_pTitleBar->setFixedHeight(kDefaultTitleHeight);
    m_pTitleBar->installEventFilter(this);
    auto* titleLayout = new QHBoxLayout(m_pTitleBar);
    titleLayout->setContentsMargins(16, 0, 8, 0);
    titleLayout->setSpacing(8);

    m_pTitleLabel = new CLabel(m_pTitleBar);
    m_pTitleLabel->setObjectName(QStringLiteral("velkitTitleLabel"));
    m_pTitleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pTitleLabel->setShowTooltip(true);
    // Presses on the title text drag the dialog like the rest of the row.
    m_pTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLayout->addWidget(m_pTitleLabel);

    m_pCloseBtn = new CIconPushButton(m_pTitleBar);
    m_pCloseBtn->setObjectName(QStringLiteral("velkitCloseBtn"));
    m_pCloseBtn->setFixedSize(kCloseButtonSize);
    setCloseIcons(m_pCloseBtn);
    // Keeps the button out of the tab order, and a click on it from taking the focus away from the
    // content.
    m_pCloseBtn->setFocusPolicy(Qt::NoFocus);
    titleLayout->addWidget(m_pCloseBtn);
    connect(m_pCloseBtn, &QAbstractButton::clicked, this, &QDialog::reject);

    m_pContent = new QWidget(this);
    m_pContent->setObjectName(QStringLiteral("velkitContent"));

    m_pFrameLayout = new QVBoxLayout(this);
    // Leaves one pixel of the dialog itself visible around its children, where a border can show.
    m_pFrameLayout->setContentsMargins(1, 1, 1, 1);
    m_pFrameLayout->setSpacing(0);
    m_pFrameLayout->addWidget(m_pTitleBar);
    m_pFrameLayout->addWidget(m_pContent, 1);
}

void CBaseDialog::setCloseIcons(CIconPushButton* button)
{
    button->setNormalIcon(QStringLiteral(":/Velkit/Images/close.svg"));
    button->setHoverIcon(QStringLiteral(":/Velkit/Images/close_hover.svg"));
}

void CBaseDialog::SetTitle(const QString& title)
{
    // The label shows the title in the row; the window title is set too because the window system
    // uses it, for example in a task switcher.
    m_pTitleLabel->SetText(title);
    setWindowTitle(title);
}

QString CBaseDialog::title() const
{
    return m_pTitleLabel->fullText();
}

void CBaseDialog::setTitleHeight(int height)
{
    m_pTitleBar->setFixedHeight(height);
}

void CBaseDialog::SetCloseBtnVisible(bool visible)
{
    m_pCloseBtn->setVisible(visible);
}

void CBaseDialog::setBtnSize(const QSize& size)
{
    m_btnSize = size;
    applyBtnSize(size);
}

void CBaseDialog::applyBtnSize(const QSize&) { }

// Takes ownership of the new content and deletes the old one with the children still in it, so
// pointers to those end here. Null or the current content changes nothing.
void CBaseDialog::SetContentWnd(QWidget* content)
{
    if (!content || content == m_pContent)
        return;
    // Must be read before the removal; afterwards indexOf would answer -1.
    const int index = m_pFrameLayout->indexOf(m_pContent);
    // The new content may have been built on the widget it replaces: take it
    // out before that widget goes.
    content->setParent(this);
    m_pFrameLayout->removeWidget(m_pContent);
    delete m_pContent;
    m_pContent = content;
    m_pFrameLayout->insertWidget(index, content, 1);
    // setParent hides a widget, so it has to be shown again explicitly.
    content->show();
}

bool CBaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTitleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // Where the pointer holds the window: a press at (500, 300) with the frame at
                // (400, 280) gives (100, 20), and a move to (530, 310) then puts the window at
                // (430, 290).
                m_dragOffset = mouse->globalPos() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A move event has its held buttons in buttons(), not button(). Testing them also
            // stops the drag if the release never arrived.
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                move(mouse->globalPos() - m_dragOffset);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return CDialog::eventFilter(watched, event);
}

} // namespace Velkit
