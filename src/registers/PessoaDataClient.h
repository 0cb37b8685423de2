#pragma once

#include "data/CustomDataModule.h"
#include "registers/TipoPessoa.h"

class TDmEmpresaClient;
class TDmPessoaUsuario;
class TDmVendedor;
class TField;

// The person register (provider "dspPessoa") with the person's picture and roles as details:
// system user, salesperson, company of the system. One apply saves a person with every role.
class TDmPessoaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDPessoa = "{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}";

    Q_INVOKABLE explicit TDmPessoaClient(QObject* owner = nullptr);
    ~TDmPessoaClient() override;

    // Opens the dataset empty when closed and inserts a person of that kind (tpFisica, tpJuridica).
    void Novo(TTipoPessoa Tipo);
    bool IsPessoaFisica() const;
    bool IsPessoaJuridica() const;
    // The main phone: TELEFONE of a company; of a natural person TELEFONE, else the mobile, else
    // the business one.
    QString Telefone() const;
    // First and last name with initial capital.
    QString PrimeiroNome() const;
    QString UltimoNome() const;
    // "Masculino" / "Feminino"; empty for companies.
    QString Sexo() const;

    TQueryDataSet* cdsPessoa = nullptr;
    TQueryDataSet* cdsImagem = nullptr;
    TField *PESSOA_ID, *NOME, *RAZAO_SOCIAL, *ENDERECO, *NUMERO, *COMPLEMENTO, *BAIRRO, *CEP, *EMAIL, *OBSERVACOES,
        *CADASTRADO_EM, *CADASTRADO_POR, *CIDADE_ID, *CPF, *RG, *SEXO, *TELEFONE, *TELEFONE_CELULAR,
        *TELEFONE_COMERCIAL, *DATA_NASCIMENTO, *CNPJ, *IE, *WEBSITE, *TIPO, *CADASTRADO_POR_NOME, *EMPRESA_ID,
        *USUARIO_ID, *VENDEDOR_ID;
    TField *IMAGEM_PESSOA_ID, *IMAGEM;

    TDmPessoaUsuario* FUsuario = nullptr;
    TDmVendedor* FVendedor = nullptr;
    TDmEmpresaClient* FEmpresa = nullptr;
};
