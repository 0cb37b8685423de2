#pragma once

#include "forms/ui/Pergunta.h"

#include <QString>
#include <memory>

// The question after the server could not be reached: "Tentar novamente" (the default) or
// "Fechar o sistema", with the error icon and the failure as expandable details. Esc and the
// window's close button try again: only the button closes the system.
class TFormErroConexao : public TPergunta
{
public:
    static inline const QString BotaoTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString BotaoFecharSistema = QStringLiteral("Fechar o sistema");

    // True for "Tentar novamente".
    static bool TentarNovamente(const QString& Mensagem, const QString& Erro);
    static std::unique_ptr<TDialogoMensagem> CriarDialogo(const QString& Mensagem, const QString& Erro,
                                                          QWidget* parent = nullptr);
};
