// The program's frameless top-level window.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QToolButton;

namespace Zentho
{

class EditorMainFrame : public QWidget
{
    Q_OBJECT
public:
    // Touches no manager, setting or data folder: it is built before the
    // services start.
    explicit EditorMainFrame(QWidget* parent = nullptr);
    ~EditorMainFrame() override;

    // The process-wide main window, or null.
    static EditorMainFrame* instance();

    // Builds the window's content; called once the services run.
    void init();

    QToolButton* closeButton() const { return m_pCloseBtn; }

private:
    std::vector<std::function<bool()>> m_quitChecks;
    QToolButton* m_pCloseBtn = nullptr;
};

} // namespace Zentho
