// Pictures of "Demonstrativo por Categorias" (types, groups and categories over the companies and
// the months) and of "Demonstrativo de Resultado", over rows filled in memory.
#include "ContasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/DemonstrativosDataClient.h"
#include "billing/ui/FormDemonstrativos.h"
#include "data/QueryDataSet.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QDate>
#include <QTabWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A statement of the pictures in a tab; Depois runs once it shows.
template <class TTela>
std::unique_ptr<QWidget> mostrarDemonstrativoTela(TTela* Form, const std::function<void()>& Preencher)
{
    // The tabs are the widget handed back to the caller, and Form is passed in as a raw pointer
    // and placed in one of them, so Form is never deleted here.
    auto abas = std::make_unique<QTabWidget>();
    // Both switches are set before the form goes into a tab, so they already hold by the time it
    // first shows and its rows come from Preencher.
    Form->SetPesquisarOnShow(false);
    Form->SetStoreGrid(false);
    TFormTabSheet::Criar(Form, abas.get());
    abas->resize(1280, 560);
    // This runs after the function has returned, so the lambda keeps copies of the pointer and of
    // Preencher. Capturing Preencher by reference would leave it pointing at a finished call's
    // argument.
    DepoisDeExibir(abas.get(), [Form, Preencher] {
        const QDate hoje = QDate::currentDate();
        Form->Periodo->SetDataInicio(QDate(hoje.year(), 1, 1));
        Form->Periodo->SetDataFim(hoje);
        // The whole fill sits between BeginUpdate and EndUpdate, and AposPesquisar follows once
        // the rows are complete, in the order a real search would have.
        Form->PivotGrid->BeginUpdate();
        Preencher();
        Form->PivotGrid->EndUpdate();
        Form->AposPesquisar();
    });
    return abas;
}

} // namespace

ZINVO_SCREENSHOT(DemonstrativoPorCategorias, "demonstrativo-por-categorias")
{
    prepararTelasFinanceiroTela();
    auto* form = new TFormDemonstrativoPorCategorias;
    return mostrarDemonstrativoTela(form, [form] {
        TDmDemostrativoPorCategorias& d = *form->Demonstrativo();
        d.cds->OpenEmpty();
        const QDate hoje = QDate::currentDate();
        // The initialisers are positional, so a new member has to be added to every row in the
        // same place. A zero in movido or rateio means that the field is left null, not that zero
        // is stored.
        const struct { const char16_t *empresa, *grupo, *categoria, *tipo, *pessoa; double valor, movido, rateio; int mes; } linhas[] = {
            {u"Agência Central", u"Despesas administrativas", u"Aluguel", u"D", u"Imobiliária Central", 4200, 4200, 75, 1},
            {u"Filial Praia", u"Despesas administrativas", u"Aluguel", u"D", u"Imobiliária Central", 4200, 4200, 25, 1},
            {u"Agência Central", u"Despesas administrativas", u"Energia", u"D", u"Companhia de Energia", 387.9, 0, 0, 2},
            {u"Agência Central", u"Despesas com pessoal", u"Salários", u"D", u"Folha de pagamento", 9800, 9800, 0, 2},
            {u"Agência Central", u"Receitas de vendas", u"Pacotes", u"R", u"Marina Albuquerque", 3500, 3500, 0, 1},
            {u"Filial Praia", u"Receitas de vendas", u"Pacotes", u"R", u"Família Albuquerque", 2450, 2000, 0, 2},
            {u"Agência Central", u"Receitas de vendas", u"Comissões", u"R", u"Operadora Sol", 1275.4, 1275.4, 0, 3},
            {u"Filial Praia", u"Receitas de vendas", u"Comissões", u"R", u"Operadora Mar", 830, 830, 0, 3},
        };
        int n = 0;
        for (const auto& x : linhas) {
            d.cds->Append();
            // The counter is raised here and padded to twelve digits, so the first row's key ends
            // in 000000000001 and each row gets a distinct one. EMPRESA_ID below reads the raised
            // value.
            d.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-96a0-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            d.EMPRESA_ID->setAsString(QString::number(n % 2));
            d.EMPRESA_NOME->setAsString(QString::fromUtf16(x.empresa));
            d.PESSOA_NOME->setAsString(QString::fromUtf16(x.pessoa));
            d.GRUPO_DESCRICAO->setAsString(QString::fromUtf16(x.grupo));
            d.CATEGORIA_DESCRICAO->setAsString(QString::fromUtf16(x.categoria));
            d.TIPO->setAsString(QString::fromUtf16(x.tipo));
            // The month is capped at the current one, so no row lands in a later month than the
            // period covers. In February the rows of month 3 move to February, and in January all
            // of them fall on 10 January.
            d.DATA->setAsDate(QDate(hoje.year(), qMin(x.mes, hoje.month()), 10));
            d.VALOR_CATEGORIA->setAsFloat(x.valor);
            d.VALOR_FINAL->setAsFloat(x.valor);
            // A settled row gets its settlement date two days after DATA, and an open one keeps
            // both fields null. The amount may be partial: 2450 with 2000 moved still counts as
            // settled in RESUMO below.
            if (x.movido != 0) {
                d.LIQUIDACAO->setAsDate(QDate(hoje.year(), qMin(x.mes, hoje.month()), 12));
                d.VALOR_MOVIMENTACAO->setAsFloat(x.movido);
            }
            // Only the two rent rows carry a share, 75 for one company and 25 for the other, which
            // together make 100.
            if (x.rateio != 0)
                d.RATEIO->setAsFloat(x.rateio);
            d.RESUMO->setAsString(x.movido != 0 ? u"Liquidado"_s : u"Em Aberto"_s);
            d.cds->Post();
        }
        // Merging turns the posted inserts into plain base rows with no pending changes. The
        // calculation waits for this point because every row must be in place first.
        d.cds->MergeChangeLog();
        d.CalcularValores();
        d.cds->First();
    });
}

ZINVO_SCREENSHOT(DemonstrativoResultado, "demonstrativo-resultado")
{
    prepararTelasFinanceiroTela();
    auto* form = new TFormDemonstrativoResultado;
    return mostrarDemonstrativoTela(form, [form] {
        TDmDemonstrativoResultado& d = *form->Demonstrativo();
        d.cdsDemonstrativoResultado->OpenEmpty();
        const QDate hoje = QDate::currentDate();
        // Amounts are whole cents and carry their sign, so 1845000 is 18,450.00 of income and
        // -420000 is an expense of 4,200.00. One expense is zero, which puts an empty amount among
        // the rows.
        const struct { const char16_t *tipo, *grupo, *descricao; qint64 centavos; int mes; } linhas[] = {
            {u"R", u"Vendas", u"Comissão", 1845000, 1}, {u"R", u"Vendas", u"Over", 312000, 1},
            {u"R", u"Vendas", u"Taxa de serviço", 96000, 2}, {u"R", u"Vendas", u"Fee", 150000, 2},
            {u"D", u"Despesas administrativas", u"Aluguel", -420000, 1},
            {u"D", u"Despesas administrativas", u"Energia", -38790, 2},
            {u"D", u"Despesas com pessoal", u"Salários", -980000, 2},
            {u"D", u"Despesas com pessoal", u"Vale-transporte", 0, 1},
        };
        for (const auto& x : linhas) {
            d.cdsDemonstrativoResultado->Append();
            d.TIPO->setAsString(QString::fromUtf16(x.tipo));
            d.EMPRESA_ID->setAsString(u"1"_s);
            d.EMPRESA->setAsString(u"Agência Central"_s);
            // The same cap on the month as in the other statement, here on day 5: a row of month 2
            // is dated 5 January while the current month is January.
            d.DATA_VENDA->setAsDate(QDate(hoje.year(), qMin(x.mes, hoje.month()), 5));
            d.GRUPO->setAsString(QString::fromUtf16(x.grupo));
            d.DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
            d.VALOR->setAsCurrency(Currency::fromCents(x.centavos));
            d.cdsDemonstrativoResultado->Post();
        }
        d.cdsDemonstrativoResultado->MergeChangeLog();
        d.cdsDemonstrativoResultado->First();
    });
}
