#pragma once

#include "registers/TarefaEnviarEmailIntf.h"

#include <QString>

class TDmUsuarioLookupDataClient;

// The task e-mail through the web API: from "[Zinvo] <user>" with the user's address, to the
// responsible and then the creator, each address once, separated by ";".
class TTarefaEnviarEmail : public ITarefaEnviarEmail
{
public:
    // Sender name and address of the logged-in user (read at the first sending).
    TTarefaEnviarEmail();
    TTarefaEnviarEmail(const QString& NomeUsuario, const QString& EmailUsuario);

    void Enviar(const TDadosTarefaEnviarEmail& Dados) override;
    std::function<void()>& OnEnviar() override { return FOnEnviar; }
    const TDadosEmail& Email() const override { return FEmail; }

private:
    void adicionarUsuario(bool Notificar, const QString& UsuarioID, QStringList& Enderecos);
    void remetente(const QString& NomeUsuario, const QString& EmailUsuario);
    TDmUsuarioLookupDataClient& usuarios();

    bool FRemetenteDoUsuario = false;
    TDmUsuarioLookupDataClient* FUsuarioLookup = nullptr;
    TDadosEmail FEmail;
    std::function<void()> FOnEnviar;
};
