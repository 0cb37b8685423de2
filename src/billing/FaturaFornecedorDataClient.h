#pragma once

#include "billing/BaseFaturaDataClient.h"

class TDmFaturaFornecedorPassageiros;
class TParamManager;

// Supplier invoices: the open supplier-side finance items (provider "dspFaturaFornecedor": what
// the agency owes a supplier or representative, or is owed by one) with their sale data, gathered
// into entries of kind "fatura_fornecedor".
class TDmFaturaFornecedorClient : public TDmBaseFaturaClient
{
    Q_OBJECT

public:
    // The "Gerar Fatura" permission of the supplier-invoice module.
    static constexpr const char* PermissaoGerarFatura = "{D42049F6-415C-47E3-8AA3-34AB9C59B46C}";

    Q_INVOKABLE explicit TDmFaturaFornecedorClient(QObject* owner = nullptr);
    ~TDmFaturaFornecedorClient() override;

    static TCategoriasConfig Configuracao();
    TCategoriasConfig ConfiguracaoCategorias() const override { return Configuracao(); }
    // Start-up: the supplier-invoice category settings, unless already registered.
    static void Registrar(TParamManager& Params);

    // The current row is an item to invoice ("FAT").
    bool IsFaturar() const;

    // The passengers of the listed products, read with the items when shown.
    TDmFaturaFornecedorPassageiros* Passageiros() const { return FPassageiros; }
    bool MostrarPassageiros() const { return FMostrarPassageiros; }
    void setMostrarPassageiros(bool v) { FMostrarPassageiros = v; }

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ITEM_ID, *FINANCEIRO_ID, *TIPO, *VENDA_ID, *GERAR, *VENDA_NUMERO, *DATA_VENDA, *DATA_INICIO,
        *DATA_FIM, *TIPO_DESCRICAO, *PRODUTO, *DESCRICAO, *NOME_NAVIO, *FORNECEDOR, *REPRESENTANTE, *INTERMEDIARIO,
        *CONTRATANTE, *DOCUMENTO, *PESSOA_ID, *PESSOA, *MOEDA_CLIENTE, *VALOR_TOTAL, *VALOR_CLIENTE,
        *VALOR_LIQUIDADO_CLIENTE, *SALDO_CLIENTE, *MOEDA, *VALOR, *VALOR_GERAR, *VENDAS_PRODUTOS_ID, *TAXA_DU,
        *TAXA_RAV, *TAXA_CC_DU, *TAXA_CC_RAV, *VALOR_OVER, *TOTAL_PRODUTOS, *TOTAL_TAXAS, *VALOR_COMISSAO, *DESTINO,
        *ADICIONAL2, *ADICIONAL1, *VENCIMENTO, *EMPRESA_ID, *EMPRESA, *CVC_EXTRATO_ID, *TOTAL_FORNECEDOR,
        *VALOR_LIQUIDADO_FORNECEDOR, *VENDA_SITUACAO, *FINANCEIRO_ORIGEM_ID;

protected:
    void AposAbrir() override;
    void AposRefresh() override;
    void CalcularCampos() override;
    const QMetaObject& ClasseFinanceiroItem() const override;
    QString PermissaoGerar() const override { return QString::fromLatin1(PermissaoGerarFatura); }
    TFinanceiroTipo TipoFatura() const override { return ftFaturaFornecedor; }
    TField* CampoID() const override { return FINANCEIRO_ITEM_ID; }
    TField* CampoGerar() const override { return GERAR; }
    TField* CampoPessoaID() const override { return PESSOA_ID; }
    TField* CampoMoeda() const override { return MOEDA; }
    TField* CampoPessoaNome() const override { return PESSOA; }
    TField* CampoFinanceiroID() const override { return FINANCEIRO_ID; }
    TField* CampoDataVenda() const override { return DATA_VENDA; }
    TField* CampoVencimento() const override { return VENCIMENTO; }
    TField* CampoVendaID() const override { return VENDA_ID; }
    TField* CampoValor() const override { return VALOR; }
    TField* CampoValorGerar() const override { return VALOR_GERAR; }
    TField* CampoEmpresaID() const override { return EMPRESA_ID; }
    TField* CampoVendaProdutoID() const override { return VENDAS_PRODUTOS_ID; }
    TField* CampoTipo() const override { return TIPO; }
    TField* CampoDescricaoTipo() const override { return TIPO_DESCRICAO; }
    TField* CampoCVCExtratoID() const override { return CVC_EXTRATO_ID; }
    TField* CampoSituacaoVenda() const override { return VENDA_SITUACAO; }

private:
    TDmFaturaFornecedorPassageiros* FPassageiros = nullptr;
    bool FMostrarPassageiros = false;
};
