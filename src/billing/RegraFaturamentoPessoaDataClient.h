#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TDmRegraFaturamento;
class TField;

// The person-rule records of the billing rules (provider "dspRegraFaturamentoPessoa"): a client,
// supplier or representative, or every person of a kind (no person), each with its rules (the
// rule module, a detail). Also the shared lookup with every rule in memory, through which the
// registers ask whether a supplier has a rule for a product. After the rules are saved the due
// dates of the record's open invoices may be recomputed by the server.
class TDmRegraFaturamentoPessoa : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDRegraFaturamento = "{97BBE810-EB8F-4952-AFF5-D1D212826C80}";
    static constexpr const char* PermissaoEditar = "{60294350-7F10-4311-A8F2-B29642DBC947}";

    Q_INVOKABLE explicit TDmRegraFaturamentoPessoa(QObject* owner = nullptr);
    ~TDmRegraFaturamentoPessoa() override;

    TDmRegraFaturamento* RegraFaturamento() const { return FRegraFaturamento; }

    // The rules of the current record.
    void AbrirDetalhes();
    void OpenLookups() override;
    bool RefreshPersonalizado(const QString& ProviderName) override;

    bool RegraCliente() const;
    bool RegraFornecedor() const;
    bool RegraRepresentante() const;
    bool IsPessoaTipoCliente() const { return RegraCliente(); }
    bool IsPessoaTipoRepresentante() const { return RegraRepresentante(); }
    // "fornecedor", "representante" or "cliente".
    QString DescricaoTipoDeRegra() const;
    bool RegraFaturamentoPessoaAlterada() const;
    // A rule of the current record names the product (rules without a product do not count).
    bool PossuiRegraProduto(const QString& ProdutoID);
    // The edit right, then, when the question says so, the server recomputes the due dates of the
    // record's open invoices.
    void RecalcularVencimentos();

    // Installed by the person-rule editor; none: nothing is recomputed.
    std::function<bool()> OnPerguntarRecalcularVencimentos;
    // The web API's call (the invoice API unless replaced).
    std::function<void(const QString& RegraFaturamentoPessoaID)> RecalcularNoServidor;

    TQueryDataSet* cds = nullptr;
    TField *REGRA_FATURAMENTO_PESSOA_ID, *PESSOA_ID, *PESSOA_NOME, *PESSOA_TIPO;

private:
    TDmRegraFaturamento* FRegraFaturamento = nullptr;
    bool FTodosDetalhes = false; // every record's rules read (the shared lookup)
};
