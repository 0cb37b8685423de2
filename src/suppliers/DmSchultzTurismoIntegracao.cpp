/*
 * Imports the orders of an operator's SOAP service as sales. A query fetches one document for the
 * period, keeps it in FDocumento and lists the orders whose status is "Pedido". CarregarProdutos
 * then puts the chosen order in FPedido, and FPlanoAtual walks through its plans: ObterProdutoID,
 * DoImportar and DefinirComissao work on the plan it points to, and FimProdutos moves it on. The
 * commission and the card payment belong to the whole order, so each is tied to a single plan.
 */
#include "suppliers/DmSchultzTurismoIntegracao.h"

#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Field.h"
#include "platform/LogMask.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "suppliers/SchultzWS.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace Schultz;

TDmSchultzTurismoIntegracao::TDmSchultzTurismoIntegracao(QObject* owner) : TDmBaseIntegracaoAereo(owner) {}

TDmSchultzTurismoIntegracao::~TDmSchultzTurismoIntegracao() = default;

QString TDmSchultzTurismoIntegracao::TipoProduto(const QString& TpoProduto)
{
    if (TpoProduto == u"HTL"_s)
        return QString::fromLatin1(ProdutoConsts::Hotel);
    if (TpoProduto == u"VEI"_s)
        return QString::fromLatin1(ProdutoConsts::LocacaoVeiculo);
    if (TpoProduto == u"SRV"_s)
        return QString::fromLatin1(ProdutoConsts::Outros);
    // Any other code, an empty one or "htl" in lower case included, counts as a package, and
    // DoImportar then fills NOME_PACOTE instead of DESCRICAO.
    return QString::fromLatin1(ProdutoConsts::Pacote);
}

// Compares single travellers, not plan sums: with travellers of 100 and 300 in plan 0 and 250 and
// 250 in plan 1, plan 0 wins by its 300 although plan 1 adds up to 500. The strict comparison
// keeps the earlier plan on a tie.
int TDmSchultzTurismoIntegracao::PlanoMaiorValor(const TXMLPedidoType& Pedido)
{
    const TXMLPlanoTypeList planos = Pedido.Plano();
    int melhor = 0;
    Currency maior;
    for (int p = 0; p < planos.Count(); ++p) {
        const TXMLViajanteTypeList viajantes = planos.Items(p).Viajante();
        for (int v = 0; v < viajantes.Count(); ++v) {
            const Currency valor = Schultz::LerValor(viajantes.Items(v).ValorReais());
            if (valor > maior) {
                maior = valor;
                melhor = p;
            }
        }
    }
    return melhor;
}

Currency TDmSchultzTurismoIntegracao::Cambio(const QString& SiglaMoeda, Currency ValorReais, Currency ValorMoedaOrigem)
{
    // This test also guards the division below against a zero total. Otherwise 5,321.00 reais over
    // 1,000.00 in the currency gives 5.3210.
    if (SiglaMoeda == u"BRL"_s || ValorMoedaOrigem <= Currency())
        return Currency::fromUnits(1);
    return (ValorReais / ValorMoedaOrigem).roundTo(4);
}

// --- query --------------------------------------------------------------------------------------

std::unique_ptr<TNFERespostaXML> TDmSchultzTurismoIntegracao::ConsultarWebService(const QDateTime& DataInicio,
                                                                                           const QDateTime& DataFim)
{
    const QString agencia = TStringHelperEx::JSONValue(DadosAdicionais, u"agency_id"_s);
    if (agencia.isEmpty())
        throw EValidationError(
            u"ID da agência não definido. Por favor, informe o ID da agência nas configurações da integração %1."_s.arg(NomeIntegracao));
    // Declared outside the lambda, which captures by reference, so that the parsed document
    // outlives the protected call.
    std::unique_ptr<TNFERespostaXML> documento;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
        // The agency's id is its only credential at the operator: the request is logged without it.
        rio->OnBeforeExecute = [](const QByteArray& Requisicao) {
            // The value group stops at the next opening bracket, so just the text inside the
            // element is masked and both tags stay in the log.
            static const QRegularExpression idWS(u"(<idWS>)[^<]*(</idWS>)"_s);
            TWebServiceUtils::Registrar(u"Request"_s, QString::fromUtf8(Requisicao).replace(idWS, u"\\1"_s + TLogMask::Mask() + u"\\2"_s));
        };
        const std::unique_ptr<WSSoap> ws = GetWSSoap(false, URL, std::move(rio));
        const TXMLData dados = ws->ConsultaPedidosPeriodo(4, agencia, DataInicio.date().toString(u"dd/MM/yyyy"_s),
                                                          DataFim.date().toString(u"dd/MM/yyyy"_s));
        // Must come before the next steps, which dereference the answer.
        if (!dados)
            throw Exception(u"O web service não retornou a lista de pedidos."_s);
        // Recorded before parsing, so an answer that does not parse is still kept for diagnosis.
        RegistrarRetornoWebService(QString::fromUtf8(*dados));
        try {
            documento = CarregarPedidosAgencia(*dados);
        } catch (const EValidationError& e) {
            // A document that does not parse is a failure of the call, not of the user's input.
            throw Exception(e.message());
        }
    });
    return documento;
}

void TDmSchultzTurismoIntegracao::DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    TDmBaseIntegracaoAereo::DoConsultarVendas(DataInicio, DataFim);
    // The previous result is dropped before the call: if the service fails, the list stays empty
    // and Documento() is null, instead of showing the orders of an older query.
    FPedidos = TXMLPedidosAgenciaType();
    FPedido = TXMLPedidoType();
    FDocumento.reset();
    FDocumento = ConsultarWebService(DataInicio, DataFim);
    FPedidos = GetPedidosAgencia(*FDocumento);
    for (int i = 0; i < FPedidos.Count(); ++i) {
        const TXMLPedidoType pedido = FPedidos.Items(i);
        // A skipped order still uses up its index. If the first of three orders has another
        // status, the rows get 1 and 2, the positions by which CarregarProdutos finds them in
        // FPedidos.
        if (pedido.Status() != u"Pedido"_s)
            continue;
        const TXMLPlanoTypeList planos = pedido.Plano();
        // The listing takes its date and names from the first plan, so an order without plans ends
        // the query with an error.
        if (planos.Count() == 0)
            throw EValidationError(u"O pedido %1 não possui planos."_s.arg(pedido.Voucher()));
        const TXMLPlanoType primeiro = planos.Items(0);
        const QDate data = Schultz::LerData(primeiro.DataEmissao());
        AdicionarVenda(i, QString::number(pedido.Voucher()), QDateTime(data, QTime(0, 0)), NomeViajantes(primeiro));
    }
}

// Gives a short label for the list: three travellers show as the first name followed by " +2", one
// as the bare name, none as an empty text.
QString TDmSchultzTurismoIntegracao::NomeViajantes(const TXMLPlanoType& Plano)
{
    const TXMLViajanteTypeList viajantes = Plano.Viajante();
    const int n = viajantes.Count();
    if (n == 0)
        return {};
    QString r = viajantes.Items(0).Viajante();
    if (n > 1)
        r += u" +"_s + QString::number(n - 1);
    return r;
}

// --- import -------------------------------------------------------------------------------------

void TDmSchultzTurismoIntegracao::CarregarProdutos()
{
    TDmBaseIntegracaoAereo::CarregarProdutos();
    // The index is the one AdicionarVenda received, so it is valid just for the FPedidos of the
    // same query. Both plan positions are set anew here because they refer to this order.
    FPedido = FPedidos.Items(VendasXmlIndex->AsInteger());
    FPlanoAtual = 0;
    FPlanoMaiorValor = PlanoMaiorValor(FPedido);
}

QString TDmSchultzTurismoIntegracao::ObterProdutoID() { return TipoProduto(PlanoAtual().TpoProduto()); }

void TDmSchultzTurismoIntegracao::DoImportar()
{
    const TXMLPlanoType plano = PlanoAtual();
    FVoucher = FPedido.Voucher();
    // The order's totals are kept in members because PagamentoCartao needs the value in reais
    // after the last plan.
    FValorReais = Schultz::LerValor(FPedido.ValorReaisTotal());
    FValorMoedaOrigem = Currency::fromUnits(FPedido.ValorMoedaTotal());

    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    // A row already being inserted or edited is left in that state; only a row at rest has to be
    // opened before its fields are written.
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    CampoProduto("FORNECEDOR_ID").setAsString(PessoaID);
    CampoProduto("DOCUMENTO").setAsString(QString::number(FVoucher));
    CampoProduto("TAXA_SERVICO").setAsCurrency(Currency::fromUnits(FPedido.ValorFee()));
    CampoProduto("DATA_EMISSAO").setAsDate(Schultz::LerData(plano.DataEmissao()));
    CampoProduto("DATA_INICIO").setAsDate(Schultz::LerData(plano.DataInicial()));
    // The end date is optional in a plan; when it is empty the field is not touched.
    if (!plano.DataFinal().isEmpty())
        CampoProduto("DATA_FIM").setAsDate(Schultz::LerData(plano.DataFinal()));
    if (CampoProduto("PRODUTO_ID").AsString() == QLatin1String(ProdutoConsts::Pacote))
        CampoProduto("NOME_PACOTE").setAsString(plano.Produto());
    else
        CampoProduto("DESCRICAO").setAsString(plano.Produto());

    const Currency cambio = Cambio(FPedido.SiglaMoeda(), FValorReais, FValorMoedaOrigem);
    // The service's code for the dollar is replaced in FPedido itself, so the later plans of this
    // order read "USD" as well. Cambio treats both codes alike, as neither is "BRL".
    if (FPedido.SiglaMoeda() == u"USS"_s)
        FPedido.setSiglaMoeda(u"USD"_s);
    // The rate is zero when a foreign currency order has no value in reais, or one so small that
    // it rounds away at four places. Currency and rate are then both left out.
    if (cambio != Currency()) {
        CampoProduto("MOEDA_ORIGEM").setAsString(FPedido.SiglaMoeda());
        CampoProduto("CAMBIO_OPERADORA").setAsCurrency(cambio);
    }
    ImportarViajantes(plano);
}

void TDmSchultzTurismoIntegracao::ImportarViajantes(const TXMLPlanoType& Plano)
{
    const TXMLViajanteTypeList viajantes = Plano.Viajante();
    // Decides which value field a traveller gets: VALOR in reais, or VALOR_MOEDA_ORIGEM in the
    // order's currency.
    const bool reais = FPedido.SiglaMoeda() == u"BRL"_s;
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (int i = 0; i < viajantes.Count(); ++i) {
        const TXMLViajanteType v = viajantes.Items(i);
        passageiros.Append();
        DefinirPassageiroIntegracao(QString::number(v.IdViajante()));
        passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(v.Viajante());
        // Voucher and position form the document number: voucher 1234 with two travellers gives
        // "1234/0" and "1234/1".
        passageiros.FieldByName(u"DOCUMENTO"_s).setAsString(QString::number(FVoucher) + u'/' + QString::number(i));
        passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(Schultz::LerValor(v.ValorTaxas()));
        if (reais)
            passageiros.FieldByName(u"VALOR"_s).setAsCurrency(Schultz::LerValor(v.ValorReais()));
        else
            passageiros.FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsCurrency(Schultz::LerValor(v.ValorMoeda()));
        const QString pessoa = ObterPessoaIDPorCPF(v.Cpf());
        // A traveller whose CPF finds no person is still imported, with the name alone.
        if (!pessoa.isEmpty())
            passageiros.FieldByName(u"PESSOA_ID"_s).setAsString(pessoa);
        passageiros.Post();
    }
}

void TDmSchultzTurismoIntegracao::DefinirComissao()
{
    TDmBaseIntegracaoAereo::DefinirComissao();
    // The order has one commission for all plans. Writing it on each would multiply it: 90 over
    // three plans would become 270. The other plans keep what the base method set.
    if (FPlanoAtual != FPlanoMaiorValor)
        return;
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    CampoProduto("VALOR_COMISSAO").setAsCurrency(Schultz::LerValor(FPedido.VlrComissaoAgencia()));
}

// Has side effects, so it must be called once after each plan. With two plans the first call moves
// FPlanoAtual from 0 to 1 and returns false; the second finds 1 >= 1, adds the payment and returns
// true. Another call would add the payment again.
bool TDmSchultzTurismoIntegracao::FimProdutos()
{
    if (FPlanoAtual >= FPedido.Plano().Count() - 1) {
        PagamentoCartao();
        return true;
    }
    ++FPlanoAtual;
    return false;
}

void TDmSchultzTurismoIntegracao::PagamentoCartao()
{
    // Charges the total of the order, not of the last plan, which is why it runs once at the end.
    // FValorReais must already have been set by DoImportar.
    if (CartaoCredito(FPedido.FormaPagamento()))
        AdicionarPagamentoCartaoFornecedor(QString(), QString(), FValorReais, 1, TPagamentoReferente::prValorProduto);
}
