#pragma once

#include "reports/DetalhamentoRetencaoFatura.h"
#include "reports/ImpressaoPersonalizada.h"
#include "reports/RetencaoFaturaProdutos.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

class IFaturaClienteRelatorio;
class TDataSet;
class TParamManager;

// What a cost centre's products add up to.
struct TTotaisFatura
{
    Currency Produtos;
    Currency LinhaReembolso;
    Currency Faturado;
    // The sale products already counted in Produtos.
    QStringList ProdutosID;

    static TTotaisFatura Instanciar() { return {}; }
};

// The totals by cost-centre text.
class TTotaisFaturaCentroCusto : public QHash<QString, TTotaisFatura>
{
public:
    // A zero record for a cost centre without products.
    TTotaisFatura CentroCusto(const QString& CentroCustoID) const { return value(CentroCustoID); }
};

// The texts of the custom client invoice for the current product: the fields the user chose in the
// print dialog, and the money they did not choose folded into "Total Produtos" or "Total Taxas",
// fees net of their retention unless the retentions print, so that the cells add up to the invoice.
class TFaturaPersonalizadaData : public TImpressaoPersonalizada
{
public:
    static constexpr const char* ParamFaturaClienteSelecionada = "FaturaClienteSelecionada";
    static constexpr const char* ParamCamposFaturaPersonalizada = "CamposFaturaPersonalizada";
    static void RegistrarParametros(TParamManager& Params);

    // Financeiro: the invoice's finance entry (VALOR, VALOR_FINAL); neither is owned.
    TFaturaPersonalizadaData(IFaturaClienteRelatorio& Fatura, TDataSet& Financeiro);
    ~TFaturaPersonalizadaData() override;

    // Built on first read, the products' position kept.
    const TTotaisFaturaCentroCusto& TotaisFatura();
    const TTotalRetencaoFaturaProdutos& TotalRetencao();

    void CarregarSelecionados();
    bool CampoSelecionado(const QString& Campo);
    QString TextoDetalhesFatura();
    QString TextoRodapeDetalhesFatura();
    bool PossuiRetencao();
    QString DescricaoValoresTotais();
    QString ValoresTotais();

    // The amounts of the current product row.
    Currency ValorTaxaDU();
    Currency ValorTaxaRAV();
    Currency ValorTaxaServico();
    Currency ValorTotalTaxas();
    Currency TotalRetencoesProduto();
    Currency TotalProdutosImpresso();

protected:
    // The ids of the setting "CamposFaturaPersonalizada".
    virtual QString TextoCamposSelecionados();

private:
    void RegistrarCampos();
    void RegistrarCamposTotais();
    // The retentions and the cost-centre totals.
    void Somar();
    void MontarCamposDetalhe();
    void MontarValores();
    void MontarRodape();
    void MontarPassageiros();
    void MontarTrechos();
    QString FormatarCelulaValor(const QString& Rotulo, Currency Valor) const;
    bool Reembolso() const;
    bool DescontarRetencao(Currency Valor);
    Currency ValorCampo(const QString& ID) const;
    Currency Valor(const char* Campo) const;

    IFaturaClienteRelatorio& FFatura;
    TDataSet& FFinanceiro;
    TDataSet& FProdutos;
    std::unique_ptr<TTotaisFaturaCentroCusto> FTotaisFatura;
    std::optional<TTotalRetencaoFaturaProdutos> FTotalRetencao;
};
