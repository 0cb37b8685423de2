#pragma once

#include "shell/SessaoInvalidaHandlerIntf.h"

#include <memory>

class TDialogoMensagem;
class QWidget;

// The user's password was changed elsewhere and the kept one is refused: the user is told, on
// the main thread, and the program ends (TEncerrarSistema).
class TSessaoInvalidaHandler : public ISessaoInvalidaHandler
{
public:
    void Notificar() override;

    static std::unique_ptr<TDialogoMensagem> CriarDialogo(QWidget* parent = nullptr);
};
