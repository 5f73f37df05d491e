#include "CoverPage.h"

#include "BackgroundWorkGroup.h"
#include "CRoundProgressBar.h"
#include "CoverJob.h"
#include "RunningWork.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSpacerItem>
#include <QTimer>

namespace Zentho
{

namespace
{

// How long the full ring stays after a job before the sheet goes.
constexpr int kHideDelayMs = 500;

// Whether the key is one of the program's quit keys, typed on the keypad or
// in another keyboard group or not.
bool isQuitKey(const QKeyEvent& key)
{
    const int typed = (int(key.modifiers()) | key.key()) & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return quitKeySequences().contains(QKeySequence(typed));
}

} // namespace

CoverPage::CoverPage(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Ui_CoverPageClass"));
    resize(592, 601);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addItem(new QSpacerItem(20, 155, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(150, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_progressBar = new Velkit::CRoundProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedSize(256, 256);
    grid->addWidget(m_progressBar, 1, 1);
    grid->addItem(new QSpacerItem(150, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 154, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    connect(&m_watcher, &QFutureWatcher<void>::started, m_progressBar, [this]() { m_progressBar->setPercentage(0); });
    connect(&m_watcher, &QFutureWatcher<void>::progressValueChanged, m_progressBar,
        [this](int value) { m_progressBar->setPercentage(value); });
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, [this]() {
        m_progressBar->setPercentage(100);
        QTimer::singleShot(kHideDelayMs, this, [this]() {
            // A job started meanwhile keeps the sheet.
            if (!jobRunning())
                hide();
        });
    });

    setAutoFillBackground(true);
    QPalette sheet = palette();
    sheet.setBrush(QPalette::All, QPalette::Window, QColor(0, 0, 0, 180));
    setPalette(sheet);
    hide();
}

void CoverPage::showEvent(QShowEvent* event)
{
    // A child widget cannot be modal by itself: while the sheet shows, an
    // application-wide filter keeps the window's keys, clicks and shortcuts
    // from acting.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void CoverPage::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool CoverPage::isCoveredTarget(QObject* watched, bool sheetToo) const
{
    QWidget* covered = window();
    if (!covered || covered == this)
        return false;
    if (watched->isWindowType())
        return watched == covered->windowHandle();
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != covered)
        return false;
    return sheetToo || (widget != this && !isAncestorOf(widget));
}

bool CoverPage::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Whoever has the focus, the sheet included: no shortcut of the
        // window may fire.
        if (!isVisible() || !isCoveredTarget(watched, true))
            return false;
        if (isQuitKey(*static_cast<QKeyEvent*>(event)))
            emit signalQuitRequested();
        // Taken by the sheet: the shortcut map leaves it alone.
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!isVisible() || !isCoveredTarget(watched, false))
            return false;
        // The sheet covers the title bar too: its close is a quit, never lost.
        if (watched == m_quitButton && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && m_quitButton->rect().contains(static_cast<QMouseEvent*>(event)->pos()))
            emit signalQuitRequested();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return isVisible() && isCoveredTarget(watched, false);
    default:
        return false;
    }
}

void CoverPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The sheet's translucent colour comes from the style sheet, which a
    // plain widget subclass only paints when asked to.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

CoverPage::~CoverPage()
{
    m_watcher.disconnect(this);
}

std::shared_ptr<CoverJob> CoverPage::currentJob() const
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_job;
}

bool CoverPage::jobRunning() const
{
    const std::shared_ptr<CoverJob> job = currentJob();
    return job && !job->isFinished();
}

QFuture<void> CoverPage::run(std::function<void()> job)
{
    if (jobRunning())
        return CoverJob::cancelledFuture();
    auto fresh = std::make_shared<CoverJob>();
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_job = fresh;
    }
    // Watched before it is posted, so no report of the job is missed.
    m_watcher.setFuture(fresh->future());
    if (Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance())
        pool->post(std::move(job));
    if (QWidget* owner = parentWidget()) {
        move(0, 0);
        setFixedSize(owner->size());
    }
    show();
    raise();
    return fresh->future();
}

void CoverPage::reportStarted()
{
    if (const std::shared_ptr<CoverJob> job = currentJob())
        job->reportStarted();
}

void CoverPage::reportFinished()
{
    if (const std::shared_ptr<CoverJob> job = currentJob())
        job->reportFinished();
}

void CoverPage::setProgress(unsigned int value)
{
    const std::shared_ptr<CoverJob> job = currentJob();
    if (!job)
        return;
    if (value > 100)
        job->reportFinished();
    else
        job->setProgress(static_cast<int>(value));
    showLatestProgress();
}

void CoverPage::addProgress(unsigned int step)
{
    const std::shared_ptr<CoverJob> job = currentJob();
    if (!job || job->isFinished())
        return;
    const unsigned int sum = static_cast<unsigned int>(job->progress()) + step;
    job->setProgress(static_cast<int>(qMin(sum, 100u)));
    showLatestProgress();
}

void CoverPage::showLatestProgress()
{
    // The future passes on at most 25 progress values a second and drops the
    // rest, the last one included; the ring must end where the job is.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            const std::shared_ptr<CoverJob> job = currentJob();
            if (job && !job->isFinished() && job->progress() > m_progressBar->percentage())
                m_progressBar->setPercentage(job->progress());
        },
        Qt::QueuedConnection);
}

} // namespace Zentho
