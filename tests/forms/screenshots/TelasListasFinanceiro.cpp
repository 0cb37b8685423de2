// Pictures of "Extrato Cartão de Crédito" grouped by card invoice and of "Movimentações" with a
// transfer and a movement of zero, and of the postings by cost centre, by category and by
// apportionment, over datasets filled in memory.
#include "ContasTela.h"
#include "FinanceiroTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ExtratoCartaoCreditoDataClient.h"
#include "billing/LancamentosCategoriaDataClient.h"
#include "billing/LancamentosCentroCustoDataClient.h"
#include "billing/LancamentosRateioDataClient.h"
#include "billing/MovimentacoesDataClient.h"
#include "billing/ui/FormExtratoCartaoCreditoCon.h"
#include "billing/ui/FormLancamentosCategoriaRateio.h"
#include "billing/ui/FormLancamentosCentroCusto.h"
#include "billing/ui/FormMovimentacoesCon.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A finance list of the pictures in a tab, searching nothing by itself.
template <class TLista> std::pair<std::unique_ptr<QTabWidget>, TLista*> novaListaTela()
{
    // The shared preparation runs before the form is constructed, so whatever the form reads while
    // being built is already in place.
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    // A raw pointer, because mostrarListaTela later hands the form to the tab sheet. Callers fill
    // the form's datasets between the two calls.
    auto* form = new TLista;
    // Without this, showing the form could start a search over the rows that the screenshot has
    // put in memory.
    form->SetPesquisarOnShow(false);
    form->SetStoreGrid(false);
    return {std::move(abas), form};
}

// The list in its tab, at that height; Depois runs once it shows.
std::unique_ptr<QWidget> mostrarListaTela(std::unique_ptr<QTabWidget> abas, TFormBaseConsultaGrid* form, int altura,
                                          std::function<void()> depois)
{
    // The form goes into its tab before the size is set and the callback is registered, so Depois
    // works on a form already in its final place.
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, altura);
    DepoisDeExibir(abas.get(), std::move(depois));
    return abas;
}

// The list of the last 30 days in its tab, as after its search.
template <class TLista> std::unique_ptr<QWidget> mostrarUltimoMesTela(std::unique_ptr<QTabWidget> abas, TLista* form)
{
    // The date is read once and captured, so both ends of the period come from the same day even
    // if midnight passes before the callback runs.
    const QDate hoje = QDate::currentDate();
    return mostrarListaTela(std::move(abas), form, 480, [form, hoje] {
        form->Periodo->SetDataInicio(hoje.addDays(-30));
        form->Periodo->SetDataFim(hoje);
        // No search is run, so the step that normally follows one is called by hand, after the
        // period has been set.
        form->AposPesquisar();
    });
}

} // namespace

ZINVO_SCREENSHOT(ExtratoCartaoCredito, "extrato-cartao-credito")
{
    auto [abas, form] = novaListaTela<TFormExtratoCartaoCreditoCon>();
    // The combo gets a fixed list whose single key, cartao, is the value selected once the window
    // shows.
    TConfiguradorLookupComboBox::Executar(form->ComboCartao, contasTela(form, {{u"cartao", u"Cartão Corporativo"}}),
                                          ocComboListaFixa);
    TDmExtratoCartaoCreditoClient& e = *form->Extrato();
    e.cds->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    // fatura says which invoice a row belongs to, dias is an offset from today and centavos is
    // signed. Invoice 1 adds up to -185000 - 64000 + 9000 = -240000 cents, or -2,400.00, and
    // invoice 2 to -92060 cents, or -920.60.
    const struct { int fatura; int dias; const char16_t *numero, *venda, *pessoa, *descricao; qint64 centavos; } linhas[] = {
        {1, -40, u"1301-5", u"2210", u"Companhia Aérea", u"Bilhetes São Paulo - Recife", -185000, },
        {1, -35, u"1302-3", nullptr, u"Hotel Atlântico", u"Diárias de fornecedor", -64000},
        {1, -33, u"1310-4", nullptr, u"Companhia Aérea", u"Estorno de taxa", 9000},
        {2, -12, u"1322-8", u"2231, 2232", u"Locadora Rápida", u"Locação de veículo", -42090},
        {2, -8, u"1325-2", u"2240", u"Seguradora Viagem", u"Seguro viagem - grupo", -31020},
        {2, -3, u"1330-9", nullptr, u"Posto Estrada", u"Combustível - visita técnica", -18950},
    };
    int n = 0;
    for (const auto& l : linhas) {
        e.cds->Append();
        // Pads the row number with zeros to twelve digits, so the first id ends in 000000000001.
        // The counter is raised here and reused for FINANCEIRO_ID, so these two lines must keep
        // their order.
        e.CONTA_MOVIMENTO_ID->setAsString(u"00000000-0000-4000-9650-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        e.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9651-%1"_s.arg(n, 12, 10, QChar(u'0')));
        // Built from the invoice number, not the row number: the three rows of an invoice share
        // one id and can be grouped by it.
        e.FATURA_CARTAO_ID->setAsString(u"00000000-0000-4000-9652-%1"_s.arg(l.fatura, 12, 10, QChar(u'0')));
        e.CONTA->setAsString(u"Cartão Corporativo"_s);
        e.DATA->setAsDate(hoje.addDays(l.dias));
        e.NUMERO->setAsString(QString::fromUtf16(l.numero));
        // Invoice 1 fell due 25 days ago and is settled on that same day; invoice 2 falls due in 6
        // days and keeps its settlement date unset, so the list shows one paid and one open
        // invoice.
        e.VENCIMENTO->setAsDate(l.fatura == 1 ? hoje.addDays(-25) : hoje.addDays(6));
        if (l.fatura == 1)
            e.LIQUIDACAO->setAsDate(hoje.addDays(-25));
        // Rows with no sale leave the field unset instead of storing an empty text.
        if (l.venda)
            e.VENDA_NUMERO->setAsString(QString::fromUtf16(l.venda));
        e.PESSOA->setAsString(QString::fromUtf16(l.pessoa));
        e.DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        e.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        e.cds->Post();
    }
    e.cds->MergeChangeLog();
    e.cds->First();
    return mostrarListaTela(std::move(abas), form, 520, [form] {
        form->ComboCartao->setValue(u"cartao"_s);
        // Unchecked to agree with the rows, which include the settled invoice 1.
        form->CheckSomenteAbertas->setChecked(false);
        form->AposPesquisar();
    });
}

ZINVO_SCREENSHOT(Movimentacoes, "movimentacoes")
{
    // The payment-method combo clones the shared list: it must exist before the form.
    PrepararFinanceiroTela();
    auto [abas, form] = novaListaTela<TFormMovimentacoesCon>();
    // Only the labels match the account names written in the rows below; the keys bb and caixa
    // belong to the combo.
    TConfiguradorLookupComboBox::Executar(
        form->ComboConta, contasTela(form, {{u"bb", u"Banco do Brasil - Matriz"}, {u"caixa", u"Caixa da loja"}}),
        ocComboListaFixa);
    TDmMovimentacoesClient& m = *form->Movimentacoes();
    m.cdsMovimentacoes->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    // The transfer is a pair of rows on the same day, 30000 cents into the shop's cash and -30000
    // out of the bank, which cancel each other. The row with 0 cents is there to show how a
    // movement without value looks.
    const struct { int dias; const char16_t *conta, *numero, *pessoa, *documento, *descricao; qint64 centavos; bool transferencia; } linhas[] = {
        {-6, u"Banco do Brasil - Matriz", u"1204", u"Marina Albuquerque", u"12345678909", u"Pacote Nordeste - entrada", 150000, false},
        {-5, u"Banco do Brasil - Matriz", u"1207", u"Imobiliária Central", u"11222333000181", u"Aluguel da loja", -420000, false},
        {-4, u"Caixa da loja", nullptr, nullptr, nullptr, u"Suprimento do caixa", 30000, true},
        {-4, u"Banco do Brasil - Matriz", nullptr, nullptr, nullptr, u"Suprimento do caixa", -30000, true},
        {-2, u"Caixa da loja", u"1215", u"Otávio Prates", u"98765432100", u"Ajuste de arredondamento", 0, false},
        {-1, u"Caixa da loja", u"1216", u"Família Albuquerque", u"12345678909", u"Hotel Gramado - saldo", 245000, false},
    };
    int n = 0;
    for (const auto& l : linhas) {
        m.cdsMovimentacoes->Append();
        m.CONTA_MOVIMENTO_ID->setAsString(u"00000000-0000-4000-9660-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        // Transfer rows get no financial id. The counter still advances for them, so the row after
        // the pair ends in 5, not 3.
        if (!l.transferencia)
            m.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9661-%1"_s.arg(n, 12, 10, QChar(u'0')));
        m.DATA->setAsDate(hoje.addDays(l.dias));
        m.CONTA->setAsString(QString::fromUtf16(l.conta));
        m.EMPRESA_NOME->setAsString(u"Agência Central"_s);
        // The transfer rows have null number, person and document; each test leaves its field
        // unset for them.
        if (l.numero)
            m.NUMERO->setAsString(QString::fromUtf16(l.numero));
        if (l.pessoa)
            m.PESSOA_NOME->setAsString(QString::fromUtf16(l.pessoa));
        if (l.documento)
            m.PESSOA_DOCUMENTO->setAsString(QString::fromUtf16(l.documento));
        m.DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        m.MOEDA->setAsString(u"BRL"_s);
        m.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        m.cdsMovimentacoes->Post();
    }
    m.cdsMovimentacoes->MergeChangeLog();
    m.cdsMovimentacoes->First();
    return mostrarListaTela(std::move(abas), form, 480, [form, hoje] {
        // Seven days back takes in every row, since the oldest is dated six days ago and the
        // newest yesterday.
        form->Periodo->SetDataInicio(hoje.addDays(-7));
        form->Periodo->SetDataFim(hoje);
        // The lookup may give null, hence the test before the column is made visible.
        if (TGridColumn* c = form->GridView->GetColumnByFieldName(u"MOVIMENTO"_s))
            c->SetVisible(true);
    });
}

ZINVO_SCREENSHOT(LancamentosCategoria, "lancamentos-categoria")
{
    auto [abas, form] = novaListaTela<TFormLancamentosCategoria>();
    TDmLancamentosCategoria& l = *form->Lancamentos();
    l.cds->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    // Here valor is a double in whole currency units, so 387.9 means 387.90, unlike the cents used
    // in the other lists. Amounts are positive and the D or R in tipo tells expense from income.
    const struct { const char16_t *grupo, *categoria, *tipo, *pessoa, *descricao; double valor; bool liquidado; } linhas[] = {
        {u"Despesas administrativas", u"Aluguel", u"D", u"Imobiliária Central", u"Aluguel da loja", 4200, true},
        {u"Despesas administrativas", u"Energia", u"D", u"Companhia de Energia", u"Energia elétrica", 387.9, false},
        {u"Receitas de vendas", u"Pacotes", u"R", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 3500, true},
        {u"Receitas de vendas", u"Pacotes", u"R", u"Família Albuquerque", u"Hotel Gramado - saldo", 2450, false},
    };
    int n = 0;
    for (const auto& x : linhas) {
        l.cds->Append();
        l.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9680-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        l.NUMERO->setAsString(u"%1"_s.arg(1300 + n));
        // Twenty days back lies within the 30-day period that mostrarUltimoMesTela sets.
        l.EMISSAO->setAsDate(hoje.addDays(-20));
        // Due dates follow the row number: the first row falls due 5 days ago and the fourth 2
        // days ago. Settled rows are paid one day after their due date, so row 1 is paid 4 days
        // ago.
        l.VENCIMENTO->setAsDate(hoje.addDays(-6 + n));
        if (x.liquidado)
            l.LIQUIDACAO->setAsDate(hoje.addDays(-5 + n));
        l.PESSOA->setAsString(QString::fromUtf16(x.pessoa));
        l.DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
        l.GRUPO_CATEGORIA->setAsString(QString::fromUtf16(x.grupo));
        l.CATEGORIA->setAsString(QString::fromUtf16(x.categoria));
        l.TIPO->setAsString(QString::fromUtf16(x.tipo));
        // The category amount equals the final amount because each posting belongs wholly to one
        // category.
        l.VALOR_CATEGORIA->setAsFloat(x.valor);
        l.VALOR_FINAL->setAsFloat(x.valor);
        l.cds->Post();
    }
    // Runs after the loop so that all the rows are already posted; First follows, so the list
    // starts on the top row whatever position the calculation leaves.
    l.CalcularValores();
    l.cds->First();
    return mostrarUltimoMesTela(std::move(abas), form);
}

ZINVO_SCREENSHOT(LancamentosRateio, "lancamentos-rateio")
{
    auto [abas, form] = novaListaTela<TFormLancamentosRateio>();
    TDmLancamentosRateio& l = *form->Lancamentos();
    l.cdsLancamentosRateio->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    // Each posting takes two rows, one per company, and both carry its full amount; only the
    // percentage differs. The rent of 420000 cents at 75 and 25 percent means 3,150.00 and
    // 1,050.00, and the income of 350000 at 60 and 40 means 2,100.00 and 1,400.00. Keep each pair
    // adding up to 100.
    const struct { const char16_t *empresa, *movimento, *pessoa, *descricao; qint64 valor; double percentual; } linhas[] = {
        {u"Agência Central", u"D", u"Imobiliária Central", u"Aluguel da loja", 420000, 75},
        {u"Filial Praia", u"D", u"Imobiliária Central", u"Aluguel da loja", 420000, 25},
        {u"Agência Central", u"C", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 350000, 60},
        {u"Filial Praia", u"C", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 350000, 40},
    };
    int n = 0;
    for (const auto& x : linhas) {
        l.cdsLancamentosRateio->Append();
        l.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9690-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        l.MOVIMENTO->setAsString(QString::fromUtf16(x.movimento));
        l.EMISSAO->setAsDate(hoje.addDays(-20));
        l.VENCIMENTO->setAsDate(hoje.addDays(-10));
        // Every row is settled one day after its due date, so this list has no open postings.
        l.LIQUIDACAO->setAsDate(hoje.addDays(-9));
        l.PESSOA->setAsString(QString::fromUtf16(x.pessoa));
        l.DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
        l.CONTA->setAsString(u"Banco do Brasil - Matriz"_s);
        l.EMPRESA->setAsString(QString::fromUtf16(x.empresa));
        l.VALOR_FINAL->setAsCurrency(Currency::fromCents(x.valor));
        l.PERCENTUAL_RATEIO->setAsFloat(x.percentual);
        l.cdsLancamentosRateio->Post();
    }
    // Needs the amounts and percentages of all the rows in place, so it comes after the last Post.
    l.CalcularValores();
    l.cdsLancamentosRateio->First();
    return mostrarUltimoMesTela(std::move(abas), form);
}

ZINVO_SCREENSHOT(LancamentosCentroCusto, "lancamentos-centro-custo")
{
    // The cost-centre combo lists the shared centres: they must exist before the form.
    PrepararFinanceiroTela();
    auto [abas, form] = novaListaTela<TFormLancamentosCentroCusto>();
    TDmLancamentosCentroDeCustoClient& l = *form->Lancamentos();
    l.cds->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    // The rent is split between two centres, 70 and 30 percent of 420000 cents, or 2,940.00 and
    // 1,260.00, while the other two postings go whole to one centre. Vendas appears with both a
    // debit and a credit, and the energy bill is the one row left open.
    const struct { const char16_t *centro, *movimento, *pessoa, *descricao; qint64 valor; double percentual; bool liquidado; } linhas[] = {
        {u"Administração", u"D", u"Imobiliária Central", u"Aluguel da loja", 420000, 70, true},
        {u"Vendas", u"D", u"Imobiliária Central", u"Aluguel da loja", 420000, 30, true},
        {u"Operações", u"D", u"Companhia de Energia", u"Energia elétrica", 38790, 100, false},
        {u"Vendas", u"C", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 350000, 100, true},
    };
    int n = 0;
    for (const auto& x : linhas) {
        l.cds->Append();
        l.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-96b0-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        l.EMPRESA->setAsString(u"Agência Central"_s);
        l.FINANCEIRO_EMISSAO->setAsDate(hoje.addDays(-20));
        // The due date moves with the row, from 7 days ago for the first to 4 days ago for the
        // last; settled rows are paid the day after, so row 1 is paid 6 days ago.
        l.FINANCEIRO_VENCIMENTO->setAsDate(hoje.addDays(-8 + n));
        if (x.liquidado)
            l.FINANCEIRO_LIQUIDACAO->setAsDate(hoje.addDays(-7 + n));
        l.PESSOA_NOME->setAsString(QString::fromUtf16(x.pessoa));
        l.FINANCEIRO_DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
        l.CENTRO_CUSTO_ID->setAsString(u"centro-%1"_s.arg(n));
        l.CENTRO_CUSTO_DESCRICAO->setAsString(QString::fromUtf16(x.centro));
        // Holds the whole posting, not the centre's part: both rent rows store 4,200.00, and the
        // share is expressed by the percentage alone.
        l.FINANCEIRO_VALOR->setAsCurrency(Currency::fromCents(x.valor));
        l.PERCENTUAL_CENTRO_CUSTO->setAsFloat(x.percentual);
        l.MOVIMENTO->setAsString(QString::fromUtf16(x.movimento));
        l.CONTA->setAsString(u"Banco do Brasil - Matriz"_s);
        l.cds->Post();
    }
    l.CalcularValores();
    l.cds->First();
    return mostrarUltimoMesTela(std::move(abas), form);
}
