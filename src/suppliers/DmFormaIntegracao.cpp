/*
 * Lists a passenger's trips from the web service and turns the chosen one into product, passenger
 * and card payment data of a sale. ConsultarWebService keeps the parsed answer, and
 * PreencherVendas offers its trips as sales and indexes them by trip id. DoImportar finds the trip
 * again by the sale's document number and remembers its check-in, which the payment query needs
 * later. People are looked up and registered through FPessoa, which makes its own service calls
 * and so needs the credentials copied to it first.
 */
#include "suppliers/DmFormaIntegracao.h"

#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "imports/DmPessoaIntegracaoDataClient.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"
#include "suppliers/FormaPaxServices.h"

using namespace Qt::StringLiterals;
using namespace Forma;

TDmFormaIntegracao::TDmFormaIntegracao(QObject* owner) : TDmBaseIntegracaoAereo(owner)
{
    FPessoa = new TDmFormaIntegracaoPessoa(this);
    FVinculos = new TDmPessoaIntegracaoDataClient(this);
}

TDmFormaIntegracao::~TDmFormaIntegracao() = default;

QString TDmFormaIntegracao::ObterJsonPagamentos()
{
    // FCheckin is 0 until DoImportar has taken it from the chosen trip, so payments are asked for
    // after that step.
    return GetPaxServicesSoap(false, URL, TWebServiceUtils::ObterHTTPRIO())->GetPaymentData(FCheckin, Usuario, Senha);
}

QString TDmFormaIntegracao::ObterJsonViagens()
{
    return GetPaxServicesSoap(false, URL, TWebServiceUtils::ObterHTTPRIO())->GetTravelData(PaxId(FormaTurismoPessoaID), Usuario, Senha);
}

// The three methods below return what FPessoa makes of the service's answer; the first two give a
// null value when that answer has no CPF.
QVariant TDmFormaIntegracao::ObterPagante() { return FPessoa->CadastrarPagante(FormaTurismoPessoaID); }
QVariant TDmFormaIntegracao::ObterPassageiro() { return FPessoa->CadastrarPessoa(FormaTurismoPessoaID); }
QString TDmFormaIntegracao::ObterNomePassageiro() { return FPessoa->ObterNomePax(FormaTurismoPessoaID); }

QString TDmFormaIntegracao::ObterProdutoID() { return QString::fromLatin1(ProdutoConsts::Pacote); }

// --- listing ------------------------------------------------------------------------------------

void TDmFormaIntegracao::DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    // The passenger's trips are all listed: the period picked the passenger, not the trips.
    TDmBaseIntegracaoAereo::DoConsultarVendas(DataInicio, DataFim);
    ConsultarWebService();
    PreencherVendas();
}

void TDmFormaIntegracao::ConsultarWebService()
{
    // The old answer is dropped before the call, so a query that brings nothing back cannot list
    // the trips of an earlier one.
    FResultViagem.reset();
    TDmFormaIntegracaoPessoa::ProtegerChamadaWS([&] { FResultViagem = TLeitorForma::LerViagem(ObterJsonViagens()); });
}

void TDmFormaIntegracao::PreencherVendas()
{
    if (!FResultViagem)
        return;
    for (int i = 0; i < FResultViagem->results.size(); ++i) {
        const TViagem& v = FResultViagem->results[i];
        AdicionarVenda(i, v.IdViagem, TLeitorForma::LerDataHora(v.Inscricao), QString());
        // A repeated id is listed once and imports the later trip.
        FViagens.insert(v.IdViagem, v);
    }
}

// --- import -------------------------------------------------------------------------------------

void TDmFormaIntegracao::CarregarProdutos()
{
    TDmBaseIntegracaoAereo::CarregarProdutos();
    // FPessoa calls the service with its own copies of these three, so they are set before
    // ObterPagante makes its first request.
    FPessoa->Usuario = Usuario;
    FPessoa->Senha = Senha;
    FPessoa->URL = URL;
    const QVariant pagante = ObterPagante();
    // Only a browsing sale is put into edit; one already being inserted or edited goes on in its
    // state.
    if (Venda->cdsVendas->State() == TDataSetState::dsBrowse)
        Venda->cdsVendas->Edit();
    // A payer without a CPF comes back null, and the sale's payer is then cleared rather than left
    // from before.
    if (pagante.isNull())
        Venda->PAGANTE_ID->Clear();
    else
        Venda->PAGANTE_ID->setAsString(pagante.toString());
}

void TDmFormaIntegracao::DoImportar()
{
    // The document number is the trip id under which PreencherVendas stored the trip. An id that
    // is not in the hash would give a default-constructed trip, not an error.
    const QString documento = VendasDocumento->AsString();
    const TViagem viagem = FViagens.value(documento);
    FCheckin = viagem.IdCheckin;
    PreencherPassageiro(viagem);
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    CampoProduto("FORNECEDOR_ID").setAsString(PessoaID);
    CampoProduto("DOCUMENTO").setAsString(documento);
    // A sale without a date leaves the product's issue date untouched.
    if (!VendasData->IsNull())
        CampoProduto("DATA_EMISSAO").setAsDate(VendasData->AsDate());
    // Each moment is split over a date and a time field: a trip starting on 10 March at 08:30
    // gives DATA_INICIO 10 March and HORA_INICIO 08:30.
    const QDateTime de = TLeitorForma::LerDataHora(viagem.De), ate = TLeitorForma::LerDataHora(viagem.Ate);
    CampoProduto("DATA_INICIO").setAsDate(de.date());
    CampoProduto("HORA_INICIO").setAsTime(de.time());
    CampoProduto("DATA_FIM").setAsDate(ate.date());
    CampoProduto("HORA_FIM").setAsTime(ate.time());
}

void TDmFormaIntegracao::PreencherPassageiro(const TViagem& Viagem)
{
    const TValoresViagem valores = ValoresViagem(Viagem);
    TQueryDataSet& passageiros = *Passageiro()->cds;
    passageiros.Append();
    DefinirPassageiroIntegracao(FormaTurismoPessoaID);
    // The passenger's id is added before the links are opened, and only then is the linked person
    // asked for; an empty answer means there is no link.
    FVinculos->Adicionar(FormaTurismoPessoaID);
    FVinculos->Abrir(IntegracaoID);
    // A linked passenger gets the linked person from the base; only an unknown one is registered.
    if (FVinculos->ObterPessoaID(FormaTurismoPessoaID).isEmpty()) {
        // A null person, from an answer without a CPF, leaves PESSOA_ID unset, so
        // DoVincularPassageiros still turns to the base for this passenger.
        const QVariant pessoa = ObterPassageiro();
        if (!pessoa.isNull())
            passageiros.FieldByName(u"PESSOA_ID"_s).setAsString(pessoa.toString());
    }
    // The name comes from a query of its own, so it is filled for linked passengers and for those
    // without a CPF too.
    passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(ObterNomePassageiro());
    passageiros.FieldByName(u"DOCUMENTO"_s).setAsString(FormaTurismoPessoaID);
    const QString nomeViagem = Viagem.Viagem.isEmpty() ? QString() : TStringUtils::PrimeiraLetraMaiuscula(Viagem.Viagem);
    passageiros.FieldByName(u"CENTRO_CUSTO"_s).setAsString(nomeViagem);
    passageiros.FieldByName(u"VALOR"_s).setAsCurrency(valores.Valor);
    passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(valores.Taxa1);
    passageiros.FieldByName(u"TAXA2"_s).setAsCurrency(valores.Taxa2);
    passageiros.FieldByName(u"FEE_AGENCIA"_s).setAsCurrency(valores.Fee);
    passageiros.Post();
}

void TDmFormaIntegracao::DoVincularPassageiros()
{
    // A person registered by PreencherPassageiro is kept: the base links passengers only while
    // PESSOA_ID is null.
    if (Passageiro()->cds->FieldByName(u"PESSOA_ID"_s).IsNull())
        TDmBaseIntegracaoAereo::DoVincularPassageiros();
}

void TDmFormaIntegracao::ImportarPagamentos()
{
    TDmBaseIntegracaoAereo::ImportarPagamentos();
    // Payments of the sale imported before must not be added to this one when the call brings no
    // answer.
    FResultPagamento.reset();
    TDmFormaIntegracaoPessoa::ProtegerChamadaWS([&] { FResultPagamento = TLeitorForma::LerPagamento(ObterJsonPagamentos()); });
    if (!FResultPagamento)
        return;
    // Payments that PagamentoCartao does not accept are skipped. The instalment count is at least
    // 1: a PaymentParc of 0 is passed as 1, while 3 stays 3.
    for (const TPagamento& p : FResultPagamento->results)
        if (PagamentoCartao(p))
            AdicionarPagamentoCartaoFornecedor(p.CardNumber, p.AuthNumber, TLeitorForma::LerValor(p.Valor), qMax(1, p.PaymentParc),
                                               TPagamentoReferente::prValorProduto);
}
