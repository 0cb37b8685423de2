/*
 * Takes one card payment of a sale from the user's answers to the finished debit authorisation.
 * Preparar and Visualizar follow the same path: hook the two dialogs into the authorisation
 * object, let it configure itself, then hand its data to the report. The authorisation object and
 * the report are created on first use through virtual factories and reused by later calls, so a
 * descendant changes the document by overriding a factory.
 */
#include "payments/ui/BaseAutorizacaoDebitoImpressao.h"

#include "data/StringHelperEx.h"
#include "payments/AutorizacaoDebito.h"
#include "payments/AutorizacaoDebitoReport.h"
#include "payments/DmAutorizacaoDebito.h"
#include "payments/ui/FormAutorizacaoDebitoParcelamento.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using namespace Qt::StringLiterals;

TBaseAutorizacaoDebitoImpressao::TBaseAutorizacaoDebitoImpressao(TDmBaseVendaClient& Venda) : FVenda(Venda) {}

TBaseAutorizacaoDebitoImpressao::~TBaseAutorizacaoDebitoImpressao() = default;

void TBaseAutorizacaoDebitoImpressao::Imprimir(TDmBaseVendaClient& Venda)
{
    imprimir<TBaseAutorizacaoDebitoImpressao>(Venda);
}

TDmBaseAutorizacaoDebitoReport* TBaseAutorizacaoDebitoImpressao::CriarRelatorio() const
{
    return TCustomDM::Criar<TDmAutorizacaoDebitoReport>();
}

std::unique_ptr<TAutorizacaoDebito> TBaseAutorizacaoDebitoImpressao::CriarAutorizacaoDebito() const
{
    return std::make_unique<TAutorizacaoDebito>(FVenda);
}

TDmBaseAutorizacaoDebitoReport& TBaseAutorizacaoDebitoImpressao::Relatorio()
{
    // The raw pointer is owned here from now on, so an override of CriarRelatorio must return a
    // new object that nothing else frees.
    if (!FRelatorio)
        FRelatorio.reset(CriarRelatorio());
    return *FRelatorio;
}

TAutorizacaoDebito& TBaseAutorizacaoDebitoImpressao::AutorizacaoDebito()
{
    if (!FAutorizacaoDebito)
        FAutorizacaoDebito = CriarAutorizacaoDebito();
    return *FAutorizacaoDebito;
}

void TBaseAutorizacaoDebitoImpressao::configurarPassos()
{
    // The callbacks capture this object, which also owns the authorisation object holding them, so
    // they cannot outlive it. Setting them again on a later print just replaces them with equal
    // ones.
    TAutorizacaoDebito& a = AutorizacaoDebito();
    a.FOnConfigurarImpressao = [this](const TConfigAutorizacaoDebito& c, TDadosAutorizacaoDebito& d) {
        configurarImpressao(c, d);
    };
    a.FOnSolicitarDadosCartao = [this](TDmCartaoCredito& c) { solicitarDadosCartao(c); };
}

TRelatorio* TBaseAutorizacaoDebitoImpressao::Preparar(const QString& PagamentoID)
{
    configurarPassos();
    // Configuring must come before the report call, because the instalment dialog writes its
    // answers into the authorisation data.
    AutorizacaoDebito().ConfigurarPagamento(PagamentoID);
    return Relatorio().Imprimir(AutorizacaoDebito().Dados(), TDmBaseAutorizacaoDebitoReport::acPreparar);
}

void TBaseAutorizacaoDebitoImpressao::Visualizar()
{
    configurarPassos();
    AutorizacaoDebito().Configurar();
    Relatorio().Imprimir(AutorizacaoDebito().Dados(), TDmBaseAutorizacaoDebitoReport::acVisualizar);
}

void TBaseAutorizacaoDebitoImpressao::configurarImpressao(const TConfigAutorizacaoDebito& Config,
                                                          TDadosAutorizacaoDebito& Dados)
{
    // PermitirValorParcelas is virtual: the CVC print passes false here, the base print true.
    if (!TFormAutorizacaoDebitoParcelamento::Executar(Config, PermitirValorParcelas(), Dados))
        throw EAbort(QString());
}

void TBaseAutorizacaoDebitoImpressao::PrepararFormCartao(TFormCartaoCreditoMan& Form, const QString& Informacoes,
                                                         Currency Valor)
{
    // Typed for this print only: the form says so under the card.
    auto* nota = new QWidget(&Form);
    nota->setObjectName(u"NotaDadosNaoArmazenados"_s);
    auto* linha = new QHBoxLayout(nota);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* icone = new QLabel(nota);
    icone->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    auto* texto = new QLabel(u"Os dados informados acima não serão armazenados. Serão utilizados nesta impressão e "
                             "descartados em seguida."_s,
                             nota);
    texto->setWordWrap(true);
    linha->addWidget(icone, 0, Qt::AlignTop);
    linha->addWidget(texto, 1);
    // The note takes a whole row of the form's layout. The form is its parent and frees it with
    // its labels.
    Form.LayoutDetalhes()->addRow(nota);
    // Makes room for the added row, scaled like the rest of the form.
    Form.resize(Form.width(), Form.height() + Form.Escalar(36));
    Form.setWindowTitle(TStringHelperEx::Format(u"Cartão de Crédito: %s - %m"_s, Informacoes, Valor));
}

void TBaseAutorizacaoDebitoImpressao::solicitarDadosCartao(TDmCartaoCredito& Cartao)
{
    // The smart pointer frees the form on the EAbort path as well.
    const std::unique_ptr<TFormCartaoCreditoMan> form(TFormCartaoCreditoMan::Criar<TFormCartaoCreditoMan>());
    // The caption is read from the current payment row, so the dataset must already stand on the
    // payment being printed when this runs.
    const TDmVendaFinanceiroCliente& fc = *FVenda.PagamentosCliente();
    PrepararFormCartao(*form, fc.informacoes->AsString(), fc.valor->AsCurrency());
    if (!form->NovoRegistro(&Cartao, false, false))
        throw EAbort(QString());
}
