#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TDmRepresentanteClient;
class TField;

// The supplies of a product (provider "dspFornecedor"): each pair of product and supplier, with an
// optional description, and the agency's commission terms with that supplier. A detail of the
// products (TDmProduto), linked by PRODUTO_ID; its representations are a detail of it.
class TDmFornecedorClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFornecedorClient(QObject* owner = nullptr);

    // A new supply of the person with that description, not posted; returns its id.
    QString Adicionar(const QString& PessoaID, const QString& Descricao);
    // The person becomes a representative of every supply of the product that lacks it; the
    // representations are saved in one apply.
    void AdicionarRepresentante(const QString& PessoaID);
    bool LocalizarPessoa(const QString& ProdutoID, const QString& PessoaID);
    bool LocalizarPessoa(const QString& PessoaID);
    // Empty when the dataset is closed or the person supplies nothing here.
    QString FornecimentoIDPorPessoa(const QString& PessoaID);
    // The first supply of that airline code (blanks and letter case ignored); false for a blank
    // code, and then the position is kept.
    bool LocalizarPorCodigoCiaAerea(const QString& CodigoCiaAerea);
    // Refuses when a billing rule binds the current supplier and product.
    void ValidaRegraFaturamentoExistente();
    // Hides, by client filter, the supply of that supplier and description.
    void RemoverFornecedorASerExcluido(const QString& FornecedorID, const QString& Descricao);
    bool IsTipoComissaoPercentual() const;
    bool IsTipoComissaoValor() const;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    void SetOnValidarEdicaoProduto(std::function<void()> Proc);

    TDmRepresentanteClient* Representante() const { return FRepresentante; }

    TQueryDataSet* cdsFornecedor = nullptr;
    TField *FORNECIMENTO_ID, *PRODUTO_ID, *FORNECEDOR_ID, *NOME, *DESCRICAO, *PERCENTUAL_COMISSAO, *VALOR_COMISSAO,
        *PERCENTUAL_OVER, *OVER_SOBRE, *TIPO_COMISSAO, *PERCENTUAL_TAXA_CC_DU, *CODIGO_CIA_AEREA,
        *PERCENTUAL_TAXA_CC_RAV, *RESTITUI_LEI_KANDIR;

private:
    TDmRepresentanteClient* FRepresentante = nullptr;
    std::function<void()> FOnValidarEdicaoProduto;
};
