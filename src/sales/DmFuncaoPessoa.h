#pragma once

#include "data/CustomDataModule.h"

class TField;

// The roles commissioned on sales: the persons or companies each is paid on, the people in it
// with their commission plans, and their monthly goals per year. The salesperson and the
// intermediary are roles of the system, which no one changes or deletes.
class TDmFuncaoPessoa : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFuncaoPessoa = "{749E0685-1D44-437E-B465-AAC8F8D748C2}";
    static constexpr const char* FuncaoVendedorID = "f453b283-750d-4c5d-a493-a6bf8064090e";
    static constexpr const char* FuncaoIntermediarioID = "32c878b4-291d-4b4a-9854-47212d172761";

    Q_INVOKABLE explicit TDmFuncaoPessoa(QObject* owner = nullptr);

    // The roles with every detail of all of them in one fetch each, the details then shown per
    // role in memory; and the years that have goals.
    void OpenLookups() override;
    // A change of the people in roles reopens everything.
    bool RefreshPersonalizado(const QString& ProviderName) override;

    TQueryDataSet *cdsFuncaoPessoa = nullptr, *cdsFuncaoPessoaSobre = nullptr, *cdsFuncaoPessoaPessoa = nullptr,
                  *cdsMetas = nullptr, *cdsAnos = nullptr, *cdsConsultaMetas = nullptr;
    TField *FUNCAO_PESSOA_ID = nullptr, *DESCRICAO = nullptr, *VENDEDOR = nullptr, *INTERMEDIARIO = nullptr,
           *SISTEMA = nullptr;
    TField *SOBRE_FUNCAO_PESSOA_SOBRE_ID = nullptr, *SOBRE_FUNCAO_PESSOA_ID = nullptr, *SOBRE_PESSOA_ID = nullptr,
           *SOBRE_PESSOA_NOME = nullptr, *SOBRE_EMPRESA = nullptr;
    TField *FPP_FUNCAO_PESSOA_PESSOA_ID = nullptr, *FPP_FUNCAO_PESSOA_ID = nullptr, *FPP_PLANO_COMISSAO_ID = nullptr,
           *FPP_PESSOA_ID = nullptr, *FPP_NOME = nullptr, *FPP_PLANO = nullptr, *FPP_DATA_INICIO = nullptr,
           *FPP_NAO_COMISSIONADO = nullptr;
    TField *META_ID = nullptr, *META_ANO = nullptr, *META_FUNCAO_PESSOA_PESSOA_ID = nullptr;
    TField* META_MES[12] = {};

private:
    void criarFuncoes();
    void criarSobre();
    void criarPessoas();
    void criarMetas();
    void criarConsultas();
    void abrir();
    void validarFuncao();
    void validarMeta();
    void janeiroAlterado();
};
