#pragma once

#include "data/CustomDataModule.h"

#include <memory>

class TDmPessoaClient;
class TField;

// The shared list of the system users (id, login, name, e-mail, active), refreshed when persons
// or users change; also the person client of the logged-in user.
class TDmUsuarioLookupDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmUsuarioLookupDataClient(QObject* owner = nullptr);
    ~TDmUsuarioLookupDataClient() override;

    void OpenLookups() override;
    // Client filter ATIVO = "1", replacing any other.
    void FiltrarUsuariosAtivos();
    // Among the rows shown, without regard to letter case.
    bool LoginCadastrado(const QString& Login);
    // Empty for an unknown id.
    QString Nome(const QString& UsuarioID);
    QString Email(const QString& UsuarioID);
    // The current row's EMAIL list holds exactly this address.
    bool ContemEmail(const QString& Email) const;
    // The person client on the logged-in user, with the user row fetched.
    TDmPessoaClient* UsuarioAtual();

    TQueryDataSet* cds = nullptr;
    TField *USUARIO_ID, *LOGIN, *NOME, *EMAIL, *ATIVO;

private:
    QString valorDe(const QString& UsuarioID, const QString& Campo);
    void carregarUsuarioAtual();

    std::unique_ptr<TDmPessoaClient> FPessoa;
};
