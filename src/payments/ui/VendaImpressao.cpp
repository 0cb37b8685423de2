/*
 * Gathers the documents chosen for one sale into a single report and shows it once.
 * ImprimirDocumentos takes the chosen entries, preparar sends each to the routine for its kind,
 * and the routine hands its prepared report to AdicionarRelatorio, which joins the pages in
 * FRelatorios. The report modules are local to their routine, while the bundle and the mail export
 * last as long as the TVendaImpressao. An exception from a routine leaves before the preview
 * opens. FPossuiPaginas records that the bundle has its first document, and the document name
 * depends on it.
 */
#include "payments/ui/VendaImpressao.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "payments/BaseNotaDebito.h"
#include "payments/NotaDebitoPersonalizadaReportData.h"
#include "payments/VendaReportData.h"
#include "payments/ui/AutorizacaoDebitoImpressaoCVC.h"
#include "payments/ui/BaseAutorizacaoDebitoImpressao.h"
#include "payments/ui/NotaDebitoReportSelecao.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/MailExport.h"
#include "reports/SaidaRelatorio.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {
constexpr const char* PermissaoImprimirVenda = "{CCA86E68-98EC-4577-B4A1-622C0D22ED01}";

// The module is owned by the caller's unique_ptr, so it is freed when the caller leaves, also
// through an exception.
template <class T> std::unique_ptr<T> criar() { return std::unique_ptr<T>(TCustomDM::Criar<T>()); }
} // namespace

TVendaImpressao::TVendaImpressao(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao)
    : FVenda(Venda), FTiposImpressao(TipoImpressao), FRelatorios(std::make_unique<TDmVendaImpressaoRelatorios>()),
      FMailExport(std::make_unique<TfrxMailExport>())
{
    // The bundle holds pages only: the mail sends them as they are.
    FMailExport->PrepareReport = false;
    // Both callbacks capture this. The objects that hold them are members and the class cannot be
    // copied, so the captured pointer remains that of their owner.
    FMailExport->OnConfigurarEmail = [this](TFormEnviarEmail& Form) { ConfigurarEmail(Form); };
    FRelatorios->OnAjustarEmail = [this](TDadosEmailRelatorio& Dados) {
        // Read when the mail is adjusted, not when the callback is set: a recipient changed
        // through the setters in between is the one used.
        Dados.EnderecoDestinatario = EmailDestinatarioEndereco();
        Dados.NomeDestinatario = EmailDestinatarioNome();
        Dados.Origem = u"Impressão"_s;
        Dados.Descricao = u"Múltipla"_s;
        Dados.Assunto = NomeDocumento();
    };
    // A sale dataset without the payer columns gives an empty address and name instead of an
    // error.
    TDataSet& venda = *FVenda.cdsVendas;
    TField* email = venda.FindField(u"PAGANTE_EMAIL"_s);
    TField* nome = venda.FindField(u"PAGANTE_NOME"_s);
    setEmailDestinatarioEndereco(email ? email->AsString() : QString());
    setEmailDestinatarioNome(nome ? nome->AsString() : QString());
}

TVendaImpressao::~TVendaImpressao() = default;

void TVendaImpressao::Imprimir(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao)
{
    TVendaImpressao impressao(Venda, TipoImpressao);
    impressao.ImprimirDocumentos();
}

QString TVendaImpressao::EmailDestinatarioEndereco() const { return FMailExport->Address; }
void TVendaImpressao::setEmailDestinatarioEndereco(const QString& Valor) { FMailExport->Address = Valor; }
QString TVendaImpressao::EmailDestinatarioNome() const { return FMailExport->Name; }
void TVendaImpressao::setEmailDestinatarioNome(const QString& Valor) { FMailExport->Name = Valor; }

void TVendaImpressao::ImprimirDocumentos()
{
    // Cancelling the dialog gives an empty list: the loop does nothing and no preview opens.
    const std::vector<TImpressao> itens = TFormVendaImpresssoMultipla::CarregarImpressoes(FVenda, FTiposImpressao);
    for (const TImpressao& item : itens)
        preparar(item);
    TRelatorio& r = FRelatorios->Report();
    // Set after the loop, because for a single kind NomeDocumento answers with the bundle's name
    // only once a document has added pages; earlier it would be empty.
    r.Nome = NomeDocumento();
    // A chosen document may add nothing, such as a declined debit note selection or boletos
    // without ids, so the pages are counted rather than the entries.
    if (r.Preparado().Count() > 0)
        TSaidaRelatorio::Atual().Visualizar(*FRelatorios);
}

void TVendaImpressao::preparar(const TImpressao& Item)
{
    switch (Item.Tipo) {
    case TTipoImpressao::tiAutorizacaoDebito: PrepararAutorizacaoDebito(Item.PagamentoID); return;
    case TTipoImpressao::tiAutorizacaoDebitoCVC: PrepararAutorizacaoDebitoCVC(Item.PagamentoID); return;
    case TTipoImpressao::tiBoleto: PrepararBoletoCarne(TTipoImpressaoCobranca::ticBoleto); return;
    case TTipoImpressao::tiCarne: PrepararBoletoCarne(TTipoImpressaoCobranca::ticCarne); return;
    case TTipoImpressao::tiNotaDebito: PrepararNotaDebito(); return;
    case TTipoImpressao::tiRecibo: {
        // PrepararRecibo takes a plain pointer, so the module has to live in this block until its
        // pages have been added.
        auto r = criar<TDmReciboVendaReport>();
        PrepararRecibo(r.get(), Item.PaganteID);
        return;
    }
    case TTipoImpressao::tiReciboComContrato: {
        auto r = criar<TDmReciboComContratoVendaReport>();
        PrepararRecibo(r.get(), Item.PaganteID);
        return;
    }
    case TTipoImpressao::tiVenda: PrepararVenda(); return;
    case TTipoImpressao::tiVendaDetalhada: PrepararVendaDetalhada(); return;
    case TTipoImpressao::tiVoucher: PrepararVoucher(); return;
    // tiTodas asks for the whole list and is no document itself: as an entry it ends in the
    // exception below.
    case TTipoImpressao::tiTodas: break;
    }
    throw EValidationError(u"Tipo de impressão inválido"_s);
}

void TVendaImpressao::AdicionarRelatorio(TRelatorio* Relatorio)
{
    // An empty report must not count as the first one, or it would give the bundle its name
    // without adding a page.
    if (!Relatorio || Relatorio->Preparado().Count() == 0)
        return;
    TRelatorio& composto = FRelatorios->Report();
    // The first document with pages clears the bundle and names it; the later ones only append. A
    // receipt followed by a voucher therefore keeps the receipt's name.
    if (!FPossuiPaginas) {
        composto.Preparado().Limpar();
        composto.Nome = Relatorio->Nome;
        FPossuiPaginas = true;
    }
    composto.Preparado().Adicionar(Relatorio->Preparado());
}

QString TVendaImpressao::NomeDocumento() const
{
    // The whole list is named after the sale, so sale 1234 gives "Documentos - Venda Nº 1234"; one
    // kind keeps the name of its first document.
    if (FTiposImpressao == TTipoImpressao::tiTodas)
        return u"Documentos - Venda Nº %1"_s.arg(FVenda.NUMERO->AsInteger());
    return FPossuiPaginas ? FRelatorios->Report().Nome : QString();
}

void TVendaImpressao::ConfigurarEmail(TFormEnviarEmail& Form)
{
    Form.SetOrigem(u"Impressão"_s);
    Form.SetDescricao(u"Múltipla"_s);
    Form.SetAssunto(NomeDocumento());
}

void TVendaImpressao::EnviarEmail()
{
    // The name is set here too, because this call does not pass through ImprimirDocumentos.
    FRelatorios->Report().Nome = NomeDocumento();
    FMailExport->Start(FRelatorios->Report());
}

void TVendaImpressao::adicionarModulo(TCustomDmReport& Modulo) { AdicionarRelatorio(&Modulo.Preparar()); }

void TVendaImpressao::PrepararAutorizacaoDebito(const QString& PagamentoID)
{
    // impressao stays alive until the returned report has been appended; AdicionarRelatorio
    // accepts a null result.
    TBaseAutorizacaoDebitoImpressao impressao(FVenda);
    AdicionarRelatorio(impressao.Preparar(PagamentoID));
}

void TVendaImpressao::PrepararAutorizacaoDebitoCVC(const QString& PagamentoID)
{
    TAutorizacaoDebitoImpressaoCVC impressao(FVenda);
    AdicionarRelatorio(impressao.Preparar(PagamentoID));
}

void TVendaImpressao::PrepararBoletoCarne(TTipoImpressaoCobranca Tipo)
{
    // Without boletos nothing is added and the run goes on, unlike the voucher, which raises when
    // it is not available.
    const QStringList ids = FVenda.PagamentosCliente()->BoletoIDs();
    if (ids.isEmpty())
        return;
    auto financeiro = criar<TDmFinanceiro>();
    // Declared after financeiro and so destroyed before it: whatever dono owns goes while the data
    // module given to Configurar still exists.
    QObject dono;
    auto* cobranca = CriarDocumentoCobranca<ICobrancaBoletoFinanceiro>(&dono);
    TQueryDataSet& cds = *financeiro->cdsFinanceiro;
    // The condition is added before Open, so the query is limited to this sale's boletos.
    cds.AddCondition(&cds.FieldByName(u"FINANCEIRO_ID"_s), ids);
    cds.Open();
    cobranca->Configurar(*financeiro, Tipo);
    cobranca->GerarBoletos(ids);
    cobranca->Preparar([this](TRelatorio* r) { AdicionarRelatorio(r); });
}

void TVendaImpressao::PrepararNotaDebito()
{
    if (!TFormNotaDebitoReportSelecao::Executar())
        return;
    // The report is bound to the sale passed to the callback, not to FVenda, and is prepared and
    // appended before the callback returns.
    TBaseNotaDebito::Imprimir(FVenda.ID->AsString(), [this](TDmBaseVendaClient& Copia) {
        auto r = criar<TDmNotaDebitoPersonalizadaReport>();
        r->setVenda(&Copia);
        adicionarModulo(*r);
    });
}

void TVendaImpressao::PrepararRecibo(TDmBaseVendaPagamentoReport* Relatorio, const QString& PaganteID)
{
    // Validation comes before the mark, so a receipt refused by an exception is not marked as
    // printed.
    FVenda.ValidarImpressaoRecibo();
    // The mark stays even when the preview closes without printing.
    FVenda.MarcarReciboImpresso();
    Relatorio->setVenda(&FVenda);
    Relatorio->setPaganteID(PaganteID);
    adicionarModulo(*Relatorio);
}

void TVendaImpressao::verificarPermissaoImprimirVenda()
{
    FVenda.Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoImprimirVenda), FVenda.EMPRESA_ID->AsString());
}

void TVendaImpressao::PrepararVenda()
{
    verificarPermissaoImprimirVenda();
    auto r = criar<TDmVendaReport>();
    r->setVenda(&FVenda);
    adicionarModulo(*r);
}

void TVendaImpressao::PrepararVendaDetalhada()
{
    verificarPermissaoImprimirVenda();
    auto r = criar<TDmVendaDetalhadaReport>();
    r->setVenda(&FVenda);
    adicionarModulo(*r);
}

void TVendaImpressao::PrepararVoucher()
{
    // The callback reads the current row of this dataset while PercorrerProdutosDaVenda walks it.
    // One product of a listed type, with a status other than 1 and 2, is enough: a "DH" in status
    // 1 and an "LV" in status 0 still give a voucher. Once it is found, the flag makes the
    // remaining calls return at once.
    TQueryDataSet& produtos = *FVenda.cdsVendasProdutos;
    bool disponivel = false;
    TDmCustomVendaReportData::PercorrerProdutosDaVenda(FVenda, [&] {
        const int status = produtos.FieldByName(u"STATUS"_s).AsInteger();
        if (disponivel || status == 1 || status == 2)
            return;
        const QString tipo = produtos.FieldByName(u"TIPO"_s).AsString();
        disponivel = tipo == u"DH"_s || tipo == u"LV"_s || tipo == u"PT"_s || tipo == u"OU"_s;
    });
    if (!disponivel)
        throw EValidationError(u"Voucher não disponível para estes produtos."_s);
    auto r = criar<TDmVoucherReport>();
    r->setVenda(&FVenda);
    adicionarModulo(*r);
}
