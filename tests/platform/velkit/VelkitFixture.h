// What the control library's widget tests share: the dark sheet registered
// the way the program registers it, and a watchdog that ends the process
// when something blocks in a modal loop.
#pragma once

#include "Velkit.h"

#include <QApplication>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace VelkitTest
{

inline QString rccFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/guiresourceDark.rcc");
}

// Registers bin/rcc/guiresourceDark.rcc and makes its sheet the
// application's; false when the file is missing.
inline bool applyDarkSheet()
{
    QString sheet;
    if (!Velkit::InitResource(rccFile(), sheet, true))
        return false;
    qApp->setStyleSheet(sheet);
    return true;
}

// Ends the process with a message when it is still alive after the time,
// so a modal loop that nobody answers fails the test instead of hanging it.
class Watchdog
{
public:
    Watchdog(int seconds, const char* what)
        : m_thread([this, seconds, what]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this]() { return m_finished; })) {
                std::fprintf(stderr, "FAIL! watchdog: %s blocked for %d s\n", what, seconds);
                std::fflush(stderr);
                std::_Exit(3);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace VelkitTest
