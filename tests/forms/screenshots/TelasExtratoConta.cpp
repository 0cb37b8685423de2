// Pictures of "Extrato de Conta" with a closed day, "Transferência entre contas", the finance
// settings page and the two dashboard widgets, over datasets filled in memory.
#include "ContasTela.h"
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/ExtratoContaDataClient.h"
#include "finance/ResumoFinanceiroDataClient.h"
#include "finance/SaldoContasDataClient.h"
#include "finance/ui/FormExtratoConta.h"
#include "finance/ui/FormTransferencia.h"
#include "finance/ui/FrameConfigFinanceiro.h"
#include "finance/ui/ResumoFinanceiroFrame.h"
#include "finance/ui/SaldoContasFrame.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds five finance screens whose accounts, rows and parameters are made up in memory, and
// returns each as a widget owned by the caller. Each picture runs this preparation first, then
// creates its form or frame. The three with rows open the client's dataset empty, append and post
// row by row, merge the change log and go back to the first row. Account ids such as "bb" and
// "caixa" come from one picker list, so a value set on an account combo has to be in it. Row dates
// are counted from today and move with the day of the run.
void prepararTelasExtrato() { prepararTelasFinanceiroTela(); }

// Three accounts of the agency, for the account pickers.
TQueryDataSet* contasTela(QObject* dono)
{
    // The leading :: reaches the two-argument helper of the same name outside this unnamed
    // namespace.
    return ::contasTela(dono, {{u"bb", u"Banco do Brasil - Matriz"}, {u"caixa", u"Caixa da loja"}, {u"itau", u"Itaú - Filial Praia"}});
}

// One statement row. A null fechado makes it a movement, which gets its own id; "0" or "1" makes
// it a day's balance and goes to FECHADO. Null texts and zero numbers leave their fields unset.
struct TLinhaExtratoTela
{
    // Days from today, negative for the past.
    int dias;
    const char* fechado; // balance rows only
    const char* numero;
    const char* pessoa;
    const char* documento;
    const char* descricao;
    // Signed cents: -38790 is -387.90.
    qint64 centavos;
    // Zero means no cheque; banco is read only when this is set.
    int cheque;
    const char* banco;
    // Null means no card; cartaoFinal is read only when this is set.
    const char* cartao;
    const char* cartaoFinal;
    int boleto;
};

} // namespace

ZINVO_SCREENSHOT(ExtratoConta, "extrato-conta")
{
    prepararTelasExtrato();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormExtratoConta;
    // The rows come from the loop below, so no search may run when the form is shown.
    form->SetPesquisarOnShow(false);
    form->SetStoreGrid(false);
    TConfiguradorLookupComboBox::Executar(form->ComboConta, contasTela(form), ocComboListaFixa);
    TDmExtratoConta& e = *form->Extrato();
    TQueryDataSet& ds = *e.cdsExtratoConta;
    ds.OpenEmpty();
    // The balances are typed in, not calculated: each one is the previous balance plus the
    // movements between them. 12300.00 + 833.33 - 2000.00 gives 11133.33, and less 387.90 gives
    // 10745.43. Changing an amount means changing each balance after it. The first two days are
    // closed, the last two are not.
    const TLinhaExtratoTela linhas[] = {
        {-4, nullptr, "1204", "Marina Albuquerque", "12345678909", "Pacote Nordeste - entrada", 150000, 4512, "001", nullptr, nullptr, 0},
        {-4, nullptr, "1207", "Imobiliária Central", "11222333000181", "Aluguel da loja", -420000, 0, nullptr, nullptr, nullptr, 877},
        {-4, "1", nullptr, nullptr, nullptr, "Saldo", 1230000, 0, nullptr, nullptr, nullptr, 0},
        {-3, nullptr, "1205-1", "Otávio Prates", "98765432100", "Cruzeiro Caribe - parcela 1/3", 83333, 0, nullptr, "Visa", "4455", 0},
        {-3, nullptr, nullptr, nullptr, nullptr, "Transferência para o caixa da loja", -200000, 0, nullptr, nullptr, nullptr, 0},
        {-3, "1", nullptr, nullptr, nullptr, "Saldo", 1113333, 0, nullptr, nullptr, nullptr, 0},
        {-2, nullptr, "1211", "Companhia de Energia", "33000167000101", "Energia elétrica", -38790, 0, nullptr, nullptr, nullptr, 0},
        {-2, "0", nullptr, nullptr, nullptr, "Saldo", 1074543, 0, nullptr, nullptr, nullptr, 0},
        {-1, nullptr, "1212", "Família Albuquerque", "12345678909", "Hotel Gramado - saldo", 245000, 0, nullptr, nullptr, nullptr, 0},
        {-1, nullptr, "1210", "Operadora Sol e Mar", "44555666000199", "Fatura fornecedor - novembro", -1150000, 0, nullptr, nullptr, nullptr, 0},
        {-1, "0", nullptr, nullptr, nullptr, "Saldo", 169543, 0, nullptr, nullptr, nullptr, 0},
    };
    int n = 0;
    // Read once and copied into the later callback, so the rows and the period filter agree even
    // when the run crosses midnight.
    const QDate hoje = QDate::currentDate();
    for (const TLinhaExtratoTela& l : linhas) {
        ds.Append();
        e.DATA->setAsDate(hoje.addDays(l.dias));
        if (l.fechado) {
            e.FECHADO->setAsString(QString::fromLatin1(l.fechado));
        } else {
            // Only movements advance n, which is padded to twelve digits: the first ends in
            // 000000000001. The transfer row is the fourth movement and has no numero, so it gets
            // no FINANCEIRO_ID.
            e.CONTA_MOVIMENTO_ID->setAsString(u"00000000-0000-4000-9400-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            if (l.numero)
                e.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9401-%1"_s.arg(n, 12, 10, QChar(u'0')));
        }
        if (l.numero)
            e.NUMERO->setAsString(QString::fromLatin1(l.numero));
        // Names and descriptions hold accents and need fromUtf8; fromLatin1 would turn each
        // accented letter into two characters. The plain ASCII columns can use either.
        if (l.pessoa)
            e.PESSOA_NOME->setAsString(QString::fromUtf8(l.pessoa));
        if (l.documento)
            e.PESSOA_DOCUMENTO->setAsString(QString::fromLatin1(l.documento));
        e.DESCRICAO->setAsString(QString::fromUtf8(l.descricao));
        e.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        if (l.cheque) {
            e.CHEQUE->setAsInteger(l.cheque);
            e.BANCO->setAsString(QString::fromLatin1(l.banco));
        }
        if (l.cartao) {
            e.CARTAO_OPERADORA->setAsString(QString::fromLatin1(l.cartao));
            e.CARTAO_FINAL->setAsString(QString::fromLatin1(l.cartaoFinal));
        }
        if (l.boleto)
            e.BOLETO_NUMERO->setAsInteger(l.boleto);
        ds.Post();
    }
    // Makes the appended rows part of the loaded data, so they do not count as pending inserts.
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 560);
    // This runs after the function has returned, so the form pointer and the date are captured by
    // copy.
    DepoisDeExibir(abas.get(), [f = form, hoje] {
        f->ComboConta->setValue(u"bb"_s);
        // The period spans exactly the days of the rows, from four days ago to yesterday.
        f->Periodo->SetDataInicio(hoje.addDays(-4));
        f->Periodo->SetDataFim(hoje.addDays(-1));
        // A column that is not found is skipped and the picture goes on without that width.
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"DESCRICAO"_s))
            c->SetWidth(280);
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"INFORMACOES"_s))
            c->SetWidth(240);
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"PESSOA_NOME"_s))
            c->SetWidth(200);
        TGridDataController* dc = f->GridView->DataController();
        // Clearing first leaves just the two records chosen next as the selection.
        dc->ClearSelection();
        dc->ChangeRecordSelection(0, true);
        dc->ChangeRecordSelection(1, true);
        // Comes last, so the actions are updated with the selection already in place.
        f->ActionListUpdate();
    });
    return abas;
}

ZINVO_SCREENSHOT(TransferenciaContas, "transferencia-contas")
{
    prepararTelasExtrato();
    auto t = std::make_unique<TFormTransferencia>();
    // One dataset serves both combos; the form is passed as its owner.
    TQueryDataSet* contas = contasTela(t.get());
    TConfiguradorLookupComboBox::Executar(t->ComboContaOrigem, contas, ocComboListaFixa);
    TConfiguradorLookupComboBox::Executar(t->ComboContaDestino, contas, ocComboListaFixa);
    // Set only after both combos have their list, and with different accounts at each end.
    t->ComboContaOrigem->setValue(u"bb"_s);
    t->ComboContaDestino->setValue(u"caixa"_s);
    t->EditDescricao->setText(u"Troco do caixa da loja"_s);
    t->EditCheque->setText(u"4513"_s);
    // Whole units here, not cents: 2000 is 2000.00, the same as fromCents(200000).
    t->EditValor->setValue(Currency::fromUnits(2000));
    return t;
}

ZINVO_SCREENSHOT(ConfigFinanceiro, "config-financeiro")
{
    prepararTelasExtrato();
    TParamManager& p = GetParamManager();
    // Registers a parameter only when the name is still free, so a value that is already there
    // stays and this picture shows it instead of the one given here.
    const auto registrar = [&p](const char* nome, const QVariant& valor) {
        if (!p.HasParam(QString::fromLatin1(nome)))
            p.RegisterParam(QString::fromLatin1(nome), valor, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    };
    // These hold ids of categories and of an account; an empty text leaves them without a choice.
    for (const char* n : {"CategoriaPadraoAcrescimo", "CategoriaPadraoDesconto", "CategoriaAcrescimoPago",
                          "CategoriaDescontoRecebido", "CategoriaPadraoTaxaCobranca", "CategoriaPadraoTaxaBanco",
                          "CategoriaPadraoTaxaCartao", "ContaPrevisaoPadrao"})
        registrar(n, QString());
    registrar("PadraoImpressaoCheque", u"icBematechDP20"_s);
    registrar("PortaImpressoraCheque", u"COM2"_s);
    registrar("BloquearAcrescimoDesconto", true);
    // Currency is not a type QVariant takes directly, so it is wrapped with fromValue.
    registrar("BloquearAcrescimoDescontoValor", QVariant::fromValue(Currency::fromUnits(50)));
    registrar("BloquearDiasMovimentacao", true);
    registrar("BloquearDiasMovimentacaoValor", 5);
    // Unlike the two locks above, this one is off, so both states of the check box are in the
    // picture.
    registrar("BloquearDiasVencimento", false);
    registrar("BloquearDiasVencimentoValor", 0);
    auto tela = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(tela.get());
    auto* frame = new TFrameConfigFinanceiro(tela.get());
    // The locks are shown to users who may configure them.
    frame->GroupBloqueios->setVisible(true);
    TConfiguradorLookupComboBox::Executar(frame->ComboContaPrevisao, contasTela(frame), ocComboListaFixa);
    layout->addWidget(frame);
    // Reads the parameters registered above, so it has to follow them. ContaPrevisaoPadrao was
    // registered empty, which is why the account is chosen after this call and not before.
    frame->LerParametros();
    frame->ComboContaPrevisao->setValue(u"bb"_s);
    tela->resize(820, 760);
    return tela;
}

ZINVO_SCREENSHOT(ResumoFinanceiro, "resumo-financeiro")
{
    prepararTelasExtrato();
    auto tela = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(tela.get());
    auto* frame = new TResumoFinanceiroFrame(tela.get());
    TDmResumoFinanceiroClient& r = *frame->Resumo();
    r.cdsResumoFinanceiro->OpenEmpty();
    // Signed cents: the two payable lines are below zero and the receivable ones above, so -980050
    // is -9800.50.
    const struct { int codigo; const char* descricao; qint64 centavos; } linhas[] = {
        {1, "Contas a pagar em atraso", -980050}, {2, "Contas a pagar do dia", -420000},
        {3, "Contas a receber em atraso", 150000}, {4, "Contas a receber do dia", 245000}};
    for (const auto& l : linhas) {
        r.cdsResumoFinanceiro->Append();
        r.CODIGO->setAsInteger(l.codigo);
        r.DESCRICAO->setAsString(QString::fromUtf8(l.descricao));
        r.MOEDA->setAsString(u"BRL"_s);
        r.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        r.cdsResumoFinanceiro->Post();
    }
    r.cdsResumoFinanceiro->MergeChangeLog();
    r.cdsResumoFinanceiro->First();
    layout->addWidget(frame);
    tela->resize(360, 150);
    return tela;
}

ZINVO_SCREENSHOT(SaldoContas, "saldo-contas")
{
    prepararTelasExtrato();
    auto tela = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(tela.get());
    auto* frame = new TSaldoContasFrame(tela.get());
    TDMSaldoContasClient& s = *frame->Saldos();
    s.cdsSaldoConta->OpenEmpty();
    // diasFechamento counts from today, so each account closed on a different day. The first
    // balance, 1695.43, equals the last one of the statement picture, and the third is negative to
    // show an overdrawn account.
    const struct { const char* id; const char* conta; int diasFechamento; qint64 centavos; } linhas[] = {
        {"bb", "Banco do Brasil - Matriz", -3, 169543}, {"caixa", "Caixa da loja", -1, 320000},
        {"itau", "Itaú - Filial Praia", -10, -125075}};
    for (const auto& l : linhas) {
        s.cdsSaldoConta->Append();
        s.CONTA_ID->setAsString(QString::fromLatin1(l.id));
        s.DESCRICAO->setAsString(QString::fromUtf8(l.conta));
        s.FECHAMENTO_CAIXA->setAsDate(QDate::currentDate().addDays(l.diasFechamento));
        s.MOEDA->setAsString(u"BRL"_s);
        s.SALDO_CONTA->setAsCurrency(Currency::fromCents(l.centavos));
        s.cdsSaldoConta->Post();
    }
    s.cdsSaldoConta->MergeChangeLog();
    s.cdsSaldoConta->First();
    layout->addWidget(frame);
    tela->resize(420, 150);
    return tela;
}
