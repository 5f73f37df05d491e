/*
 * Keeps one process-wide pointer to the main window's services and offers helpers on top of it: a
 * job under the cover, its progress, and stacked notices. The constructor sets the pointer and the
 * destructor clears it. The static progress functions look the cover up through it at each call,
 * so they do nothing while there is no window or cover.
 */
#include "MainFrameServices.h"

#include "CNoticeStack.h"
#include "CoverPage.h"

#include <QWidget>

#include <thread>

namespace Zentho
{
namespace
{

MainFrameServices* g_instance = nullptr;

} // namespace

MainFrameServices::MainFrameServices()
{
    g_instance = this;
}

MainFrameServices::~MainFrameServices()
{
    // An instance made later has taken the pointer over; destroying the earlier one must not clear
    // it.
    if (g_instance == this)
        g_instance = nullptr;
}

MainFrameServices* MainFrameServices::instance()
{
    return g_instance;
}

QFuture<void> MainFrameServices::runWithCover(std::function<void()> task)
{
    CoverPage* cover = coverPage();
    if (!cover)
        return QFuture<void>();
    return cover->run([cover, task]() {
        cover->reportStarted();
        if (task)
            task();
        std::this_thread::yield();
        cover->reportFinished();
    });
}

Velkit::CNomalMessage* MainFrameServices::showNoticeOver(
    QWidget* window, Velkit::CNomalMessage::State state, const QString& text, bool staysOpen)
{
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(window);
    if (!stack)
        return nullptr;
    // Owned by the window, so the window manager keeps it above the window
    // even when it shows before the window is mapped.
    auto* notice = new Velkit::CNomalMessage(window);
    notice->setCloseEable(true);
    notice->setStaysOpen(staysOpen);
    notice->setMsgText(text);
    // Each setter sized the notice to its text already.
    notice->setState(state);
    stack->push(notice);
    return notice;
}

void MainFrameServices::addCoverProgress(int step)
{
    MainFrameServices* frame = instance();
    CoverPage* cover = frame ? frame->coverPage() : nullptr;
    // Tested before the cast, which would turn -1 into the largest unsigned value.
    if (cover && step > 0)
        cover->addProgress(static_cast<unsigned int>(step));
}

void MainFrameServices::setCoverProgress(int value)
{
    MainFrameServices* frame = instance();
    CoverPage* cover = frame ? frame->coverPage() : nullptr;
    // Zero passes here, unlike in addCoverProgress, so progress can be set back to the start.
    if (cover && value >= 0)
        cover->setProgress(static_cast<unsigned int>(value));
}

} // namespace Zentho
