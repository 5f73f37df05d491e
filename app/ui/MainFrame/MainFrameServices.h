// What the pages ask of the program's main window: a page with its menus,
// switching to a page, the preferences dialog, checks before quitting and
// long jobs under the progress overlay. The main window provides it; the
// pages, which the window builds, see only this.
#pragma once

#include "CNomalMessage.h"
#include "LibraryMoveFailure.h"

#include <QFuture>

#include <functional>

class QString;
class QWidget;

namespace Zentho
{

class CoverPage;
class PreferencesDialog;
class TabWindow;

class MainFrameServices
{
public:
    // The process-wide main window, or null.
    static MainFrameServices* instance();

    // The page of that object name ("MATERIAL_MGMT", "FILE_ANALYSIS"), or null.
    virtual TabWindow* tabWindow(const QString& name) const = 0;
    // Makes the named page current and lays it out; an unknown name does nothing.
    virtual void switchToTab(const QString& name) = 0;
    // Asked in order before the program quits; the first false keeps it open.
    virtual void registerQuitCheck(std::function<bool()> check) = 0;
    // Made on first use, with the main window as parent.
    virtual PreferencesDialog* preferencesDialog() = 0;
    // The progress overlay, or null before the window is built.
    virtual CoverPage* coverPage() const = 0;
    // A notice over the window that the user closes; staysOpen: it stays
    // until then.
    virtual void showFrameNotice(Velkit::CNomalMessage::State state, const QString& text, bool staysOpen) = 0;
    // Why nothing in the library can be changed (it is closed, or can only
    // be read), in the words of the library page; empty while it can.
    virtual QString libraryChangeRefusal() const = 0;
    // Moves the library's own pictures into the folder and records them
    // there; answers whether the library now lives there, and why not in
    // failure, with the picture that could not be copied and why in
    // copyFailure. Runs off the GUI thread; progress is called with whole
    // percent.
    virtual bool moveLibrary(const QString& folder, const std::function<void(int)>& progress, int total,
        LibraryMoveFailure* failure, LibraryCopyFailure* copyFailure)
        = 0;
    // A notice with a close button on top of the window's notice stack,
    // centred below its tool rows; staysOpen: it stays until the user
    // closes it, as a failure always does. The notice frees itself when
    // closed: a holder keeps a QPointer.
    static Velkit::CNomalMessage* showNoticeOver(
        QWidget* window, Velkit::CNomalMessage::State state, const QString& text, bool staysOpen);

    // Runs the task on the task pool under the progress overlay; while a job
    // runs a further task is dropped and a finished, cancelled future returned.
    QFuture<void> runWithCover(std::function<void()> task);
    // The overlay's progress, from any thread: add whole percent (held at
    // 100), or set it (over 100 finishes the job).
    static void addCoverProgress(int step);
    static void setCoverProgress(int value);

protected:
    MainFrameServices();
    virtual ~MainFrameServices();

private:
    MainFrameServices(const MainFrameServices&) = delete;
    MainFrameServices& operator=(const MainFrameServices&) = delete;
};

} // namespace Zentho
