// The program's frameless top-level window: a 40-pixel title bar with the
// current page's menus above the tab widget holding the library and the
// analysis pages. It runs the quit checks, keeps the analysis page's dock
// layout, changes the language, and offers long jobs a progress overlay.
#pragma once

#include "MainFrameServices.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QCloseEvent;
class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QTabWidget;

class FramelessHelper;

namespace Zentho
{

class CoverPage;
class MateTakedAnlyzWidgetMag;
class MaterialsMgmt;
class MgmtStatusBar;
class PreferencesDialog;
class TabWindow;
struct EditorMainFramePrivate;

class EditorMainFrame : public QWidget, public MainFrameServices
{
    Q_OBJECT
public:
    // Touches no manager, setting or data folder: it is built before the
    // services start.
    explicit EditorMainFrame(QWidget* parent = nullptr);
    ~EditorMainFrame() override;

    // The process-wide main window, or null.
    static EditorMainFrame* instance();

    // Builds the window's content; called once the services run, before show.
    void init();

    TabWindow* tabWindow(const QString& name) const override;
    void switchToTab(const QString& name) override;
    void registerQuitCheck(std::function<bool()> check) override;
    PreferencesDialog* preferencesDialog() override;

    // The title bar's close button.
    QAbstractButton* closeButton() const;
    QPushButton* titleButton(const QString& objectName) const;
    QTabWidget* mainTab() const;
    QFrame* titleBar() const;
    CoverPage* coverPage() const override;
    FramelessHelper* framelessHelper() const;
    // Shows a notice over the window that the user closes.
    void showFrameNotice(Velkit::CNomalMessage::State state, const QString& text, bool staysOpen) override;
    QString libraryChangeRefusal() const override;
    bool moveLibrary(const QString& folder, const std::function<void(int)>& progress, int total,
        LibraryMoveFailure* failure, LibraryCopyFailure* copyFailure) override;
    // Whether a quit waits for a running job to end.
    bool quitDeferred() const;
    MateTakedAnlyzWidgetMag* analysisAssembler() const { return m_analysisAssembler; }

public slots:
    void onWillQuitClient();
    void onCurrentTabChanged(int tabIndex);
    void onLanguageActionTriggered(QAction* action);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void initTabWindows();
    void initSystemMenus();
    void addTabWindow(TabWindow* page, const QIcon& icon, const QString& name);
    void switchTab(int tabIndex);
    bool applyTabLayout(TabWindow* page);
    void execPreferencesDialog();
    void execAboutDialog();
    void openUserManual();
    void showUserManualFailure();
    void checkCurrentLanguageAction();
    // Asks the quit checks in order; false at the first refusal.
    bool quitChecksPass();
    // A library move or a report export must not be torn: while one runs, a
    // quit waits for its end (told in a notice) and then goes on.
    bool deferQuitWhileWorkRuns();
    // What a quit waits for, as its notice says; empty when nothing runs.
    QString runningWorkNotice() const;
    void resumeDeferredQuit();
    void closeOpenDialogs();
    // The script a language action stands for: its native name tells the two
    // Chinese scripts apart, every other language has none.
    static int scriptForLanguageAction(const QAction* action);
    static bool isCurrentLanguage(int language, int script);

    bool m_firstAnalysisShow = true;
    MaterialsMgmt* m_materialsMgmt = nullptr;
    MgmtStatusBar* m_mgmtStatusBar = nullptr;
    MateTakedAnlyzWidgetMag* m_analysisAssembler = nullptr;
    PreferencesDialog* m_preferencesDialog = nullptr;
    std::unique_ptr<EditorMainFramePrivate> d;
};

} // namespace Zentho
