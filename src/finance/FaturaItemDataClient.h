#pragma once

#include "data/CustomDataModule.h"
#include "finance/CamposFinanceiroItem.h"
#include "finance/FinanceiroConsts.h"
#include "finance/IDValor.h"
#include "platform/Currency.h"

#include <QList>
#include <functional>

class TParamManager;

// The items of one client, supplier or card invoice as the entry editor shows them (provider
// "dspFaturaItem"): ticks for a selection, conference marks, totals by kind and sign, and the
// search for items of the person's other open invoices. Fields the server joins from the sale
// and the entry serve conditions only, or are read only; neither is ever sent back.
class TDmFaturaItemClient : public TCustomDM, public TCamposFinanceiroItem
{
    Q_OBJECT

public:
    static constexpr const char* ParametroTituloNumeroExterno = "TituloNumeroExterno";
    static constexpr double ValorMaximo = 999999999999.0;

    Q_INVOKABLE explicit TDmFaturaItemClient(QObject* owner = nullptr);
    ~TDmFaturaItemClient() override;

    // The caption of NUMERO_EXTERNO (global, on the server, empty: hidden), once its store is set.
    static void Registrar(TParamManager& Params);

    void CriarViewPadraoCliente();
    void CriarViewPadraoFornecedor();
    // The items of the person's other open invoices of that kind (client invoice; supplier or
    // ad-hoc supplier invoice) in the same company and currency as the current item of Fatura.
    void AbrirPesquisa(const QString& PessoaID, TFinanceiroTipo TipoFatura, TDmFaturaItemClient& Fatura);

    bool Selecionado() const;
    bool IsConferido() const;
    bool IsReembolso() const;
    bool TipoFaturar() const;

    // The ticked items in dataset order; with none ticked, the current item.
    QList<TIDValor> Selecionados();
    bool PossuiItemConferidoSelecionado();
    Currency ValorTotalItensSelecionados();
    Currency ValorTotalItensConferidos();
    void LimparSelecao();
    bool SomenteItensZerados();
    // "FAT" / "RMB" items that belong to an entry, positive or negative.
    Currency TotalItensTipoFaturaPositivo();
    Currency TotalItensTipoFaturaNegativo();
    Currency TotalItensTipoFaturaReembolsoPositivo();
    Currency TotalItensTipoFaturaReembolsoNegativo();

    int TotalItensSelecionados() const { return FTotalItensSelecionados; }

    std::function<void()> OnValorChange;
    std::function<void()> OnConferidoChange;
    std::function<void()> OnCentroCustoChange;

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_NUMERO, *FINANCEIRO_VENCIMENTO, *TAXA_DU, *TAXA_RAV, *TAXA_CC_DU, *TAXA_CC_RAV, *VALOR_COMISSAO,
        *VALOR_OVER, *DESCONTO, *CONFERIDO, *FORNECEDOR_ID, *NUMERO_EXTERNO, *REPRESENTANTE, *APROVADOR, *SOLICITANTE,
        *PRODUTO_CANCELADO, *VENDA_SITUACAO, *FATURA_FECHADA, *OPERACAO_PROPRIA, *CAMBIO_OPERADORA, *MOEDA_ORIGEM,
        *SELECIONADO;

private:
    void selecionadoAlterado();
    Currency somarTipo(const char* Tipo, int Sinal);

    int FTotalItensSelecionados = 0;
};
