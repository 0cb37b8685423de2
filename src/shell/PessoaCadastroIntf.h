#pragma once

#include <QString>

class TCustomDM;
class TQueryDataSet;

// A person of the register with its picture, system user and salesperson rows, as the invitations
// and the setup assistant edit it. The registers library supplies it over its person data client
// (TServicosConvite::CriarPessoa); the shell binds its editors to the datasets by field name.
class IPessoaCadastro
{
public:
    virtual ~IPessoaCadastro() = default;

    virtual TCustomDM& DataModule() = 0;
    // "dspPessoa": PESSOA_ID, TIPO ("F"/"J"), NOME, RAZAO_SOCIAL, EMAIL, CPF, RG, CNPJ, SEXO,
    // DATA_NASCIMENTO, ESTRANGEIRO, ENDERECO, NUMERO, BAIRRO, CIDADE_ID, CEP, TELEFONE ...
    virtual TQueryDataSet& Pessoa() = 0;
    // The picture (IMAGEM), a detail of the person.
    virtual TQueryDataSet& Imagem() = 0;
    // The system user (USUARIO_ID, LOGIN, SENHA, ATIVO), a detail of the person.
    virtual TQueryDataSet& Usuario() = 0;

    // Reads the person with its picture, user and salesperson rows; raises when it is unknown.
    virtual void Carregar(const QString& PessoaID) = 0;
    // A new natural person of that name and e-mail, posted (not saved); its id.
    virtual QString NovaPessoaFisica(const QString& Nome, const QString& Email) = 0;
    // The person's user row (added when it has none) with that login and password, active, posted.
    virtual void TornarUsuario(const QString& Login, const QString& Senha) = 0;
    // The person's salesperson row added when it has none, active.
    virtual void CadastrarComoVendedor() = 0;
    virtual bool PessoaJuridica() const = 0;
    // Saves the person with every detail; the server's error count (0: saved).
    virtual int Aplicar() = 0;
};
