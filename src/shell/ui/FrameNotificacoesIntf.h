#pragma once

#include <functional>

class QAction;

// What the main window needs of the notifications panel (TFrameNotificacoes, registered in the
// service registry's class list under that name): the bell action for the menu bar, the bell's
// click, and closing the panel. The window creates the registered class in its hidden
// "Notificações" group; without one there is no panel and no bell.
class IFrameNotificacoes
{
public:
    virtual ~IFrameNotificacoes() = default;

    // "Notificações", its image telling whether unseen notifications exist; owned by the frame.
    virtual QAction* ActionNotificacoes() const = 0;
    // Run when the bell is clicked (the window's toggle of the panel).
    virtual void SetOnBarButtonClick(std::function<void()> Evento) = 0;
    virtual void MarcarTodasComoVisualizadas() = 0;
    // Closes the desktop alerts still open.
    virtual void OcultarNotificacoesDesktop() = 0;
};
