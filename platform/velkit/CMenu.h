// The library's menus. CMenu can open a sub-menu as soon as the pointer
// rests on its entry (hover handling); CCheckMenu holds checkable actions
// whose indicator the sheet draws.
#pragma once

#include <QMenu>

namespace Velkit
{

class CMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CMenu(QWidget* parent = nullptr);
    explicit CMenu(const QString& title, QWidget* parent = nullptr);

    // On: hovering an entry with a sub-menu opens it at once.
    void setHoverOpenSubMenu(bool on);
    bool hoverOpenSubMenu() const { return m_hoverOpen; }

private slots:
    void onHovered(QAction* action);

private:
    bool m_hoverOpen = false;
};

class CCheckMenu : public CMenu
{
    Q_OBJECT

public:
    using CMenu::CMenu;
};

} // namespace Velkit
