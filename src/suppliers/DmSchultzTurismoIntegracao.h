#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "platform/Currency.h"
#include "suppliers/SchultzPedidosAgencia.h"

#include <memory>

// The import of Schultz Turismo's orders: one SOAP call per query brings the agency's orders of
// the day; the confirmed ones are listed and the chosen order becomes one product per plan, with
// its travellers, dates, currency and exchange rate, the agency's commission on the plan of the
// highest traveller value and, for a card brand, a supplier card payment after the last plan.
class TDmSchultzTurismoIntegracao : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmSchultzTurismoIntegracao(QObject* owner = nullptr);
    ~TDmSchultzTurismoIntegracao() override;

    // The orders of the last query; null before one.
    const TNFERespostaXML* Documento() const { return FDocumento.get(); }

    // The product type of a plan by its kind code, compared exactly.
    static QString TipoProduto(const QString& TpoProduto);
    // The plan whose traveller has the highest value in reais above 0 (the earlier on ties), else 0.
    static int PlanoMaiorValor(const Schultz::TXMLPedidoType& Pedido);
    // 1 in reais; else reais over the currency total in four places, 1 without a total above 0.
    static Currency Cambio(const QString& SiglaMoeda, Currency ValorReais, Currency ValorMoedaOrigem);

protected:
    QString ObterProdutoID() override;
    void DefinirComissao() override;
    void DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim) override;
    void DoImportar() override;
    void CarregarProdutos() override;
    bool FimProdutos() override;

    // The order document of the period, as the service answers it.
    std::unique_ptr<TNFERespostaXML> ConsultarWebService(const QDateTime& DataInicio, const QDateTime& DataFim);

private:
    Schultz::TXMLPlanoType PlanoAtual() const { return FPedido.Plano().Items(FPlanoAtual); }
    static QString NomeViajantes(const Schultz::TXMLPlanoType& Plano);
    void ImportarViajantes(const Schultz::TXMLPlanoType& Plano);
    void PagamentoCartao();

    std::unique_ptr<TNFERespostaXML> FDocumento;
    Schultz::TXMLPedidosAgenciaType FPedidos;
    Schultz::TXMLPedidoType FPedido;
    int FVoucher = 0;
    Currency FValorReais, FValorMoedaOrigem;
    int FPlanoAtual = 0;
    int FPlanoMaiorValor = 0;
};
