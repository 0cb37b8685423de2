#pragma once

#include <QWidget>

class QHBoxLayout;
class QMenuBar;
class QToolBar;

// What the menu factory builds for a window: the main menu bar on the first row, the module tool
// bar and the right-hand bar on the second (the right-hand bar kept at the right edge). Deleting
// it removes them all (the menus are built again after a company change).
class TBarManager : public QWidget
{
    Q_OBJECT

public:
    explicit TBarManager(QWidget* parent);

    QMenuBar* MainMenu() const { return FMainMenu; }
    // Null when no module is on the tool bar.
    QToolBar* ModuleToolBar() const { return FModuleToolBar; }
    QToolBar* RightBar() const { return FRightBar; }

    // A new tool bar on the second row: the module bar takes the room left of the right-hand bar.
    QToolBar* CriarModuleToolBar();
    QToolBar* CriarRightBar();

private:
    QMenuBar* FMainMenu = nullptr;
    QToolBar* FModuleToolBar = nullptr;
    QToolBar* FRightBar = nullptr;
    QHBoxLayout* FSegundaLinha = nullptr;
};
