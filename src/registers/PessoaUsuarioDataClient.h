#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TDmLogClient;
class TDmUsuarioIntegracao;
class TField;

// The system user of one person (provider "dspUsuario"), a detail of the person: login, password
// and active flag. The server keeps only a hash of the password and never hands it out, so SENHA
// reads empty and holds a new password only while one is being set.
class TDmPessoaUsuario : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPessoaUsuario(QObject* owner = nullptr);
    ~TDmPessoaUsuario() override;

    void Ativar();
    // No row: nothing; a row never saved is removed; else ATIVO = "0" (no post).
    void Desativar();
    // The e-mail text of a person who is a user: required, valid, and no address of another user.
    void ValidarEmail(const QString& Email);
    void ValidarEmailUtilizadoPorOutroUsuario(const QString& Email);

    // The person dataset of the owner: a new user row sets its USUARIO_ID.
    void SetPessoa(TQueryDataSet* Pessoa, TField* PessoaUsuarioID);

    // Ends the user's web sessions; tests put a stand-in.
    static inline std::function<void(const QString& UsuarioID)> InvalidarSessoes;
    // Logs the running session in again; tests put a stand-in.
    static inline std::function<void(const QString& Login, const QString& Senha)> Relogar;

    bool TrocouSenha() const { return FTrocouSenha; }

    TDmUsuarioIntegracao* FUsuarioIntegracao = nullptr;
    TQueryDataSet* cdsUsuario = nullptr;
    TField *USUARIO_ID, *LOGIN, *SENHA, *ATIVO, *CADASTRADO_EM;

private:
    void aposGravar();
    void esquecerSenha();

    TDmLogClient* FLog = nullptr;
    TQueryDataSet* FPessoa = nullptr;
    TField* FPessoaUsuarioID = nullptr;
    bool FTrocouSenha = false;
    bool FTrocouLogin = false;
    // The password typed in the last post, only until the session has logged in with it.
    QString FSenhaSemEncriptacao;
};
