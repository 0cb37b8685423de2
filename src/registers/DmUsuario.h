#pragma once

#include "data/CustomDataModule.h"

#include <memory>

class TDmPessoaClient;

// The logged-in user's own person record (name, e-mail, id) for the whole run: DmUsuario()
// creates it on first use.
class TDmUsuario : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmUsuario(QObject* owner = nullptr);
    ~TDmUsuario() override;

    // The settings manager's user id as text.
    QString GetUsuarioID() const;
    QString GetUsuarioNome();
    QString GetUsuarioEmail();
    // Reads the person again.
    void Atualizar();

    TDmPessoaClient* Pessoa() const { return FPessoa.get(); }

private:
    void abrir();

    std::unique_ptr<TDmPessoaClient> FPessoa;
    QString FAberto;
};

TDmUsuario& DmUsuario();
// Freed at program end, and when another user logs in (tests).
void LiberarDmUsuario();
