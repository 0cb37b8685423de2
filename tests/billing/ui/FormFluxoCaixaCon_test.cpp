// The cash-flow screen on the local server: the one-year limit of the period, the default filter,
// the four tabs after a search (the per-account chart replaced each time), and a detail row
// opening its entry, else its sale.
#include "FinanceServerTest.h"
#include "ModuloAberturasTeste.h"
#include "TextoPdf.h"

#include "billing/FluxoCaixaDataClient.h"
#include "billing/ui/FormFluxoCaixaCon.h"
#include "billing/ui/GridChartView.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PrintControlWrapper.h"
#include "platform/Field.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "data/ValidationError.h"
#include "support/AutorizacaoFalsa.h"

#include <QApplication>
#include <QChart>
#include <QPrinter>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FormFluxoCaixaServidor : public TFinanceServerTest
{
protected:
    std::unique_ptr<TFormFluxoCaixaCon> tela()
    {
        auto f = std::make_unique<TFormFluxoCaixaCon>();
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        return f;
    }
    // Returns an empty string when the search is accepted. controle is written only on a refusal,
    // so callers set it to null first; exceptions of other types pass through and fail the test.
    static QString recusa(TFormFluxoCaixaCon& f, QObject** controle = nullptr)
    {
        try {
            f.ActionPesquisarExecute();
        } catch (const EValidationError& e) {
            if (controle)
                *controle = e.component();
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST_F(FormFluxoCaixaServidor, FiltroPadraoEAbas)
{
    auto f = tela();
    EXPECT_EQ(f->windowTitle(), u"Fluxo de Caixa"_s);
    EXPECT_EQ(f->Periodo->DataInicio(), QDate::currentDate());
    // Both ends count, so the default period of today plus seven covers eight days.
    EXPECT_EQ(f->Periodo->DataFim(), QDate::currentDate().addDays(7));
    EXPECT_TRUE(f->RadioPrevisto->isChecked());
    EXPECT_EQ(f->RadioPrevisto->toolTip(), u"Todos os lançamentos, incluindo não liquidados"_s);
    EXPECT_EQ(f->RadioRealizado->toolTip(), u"Apenas lançamentos liquidados"_s);
    QStringList abas;
    for (int i = 0; i < f->Abas->count(); ++i)
        abas << f->Abas->tabText(i);
    // Two tabs share the title "Gráfico", so tabs are picked by position: 0 is the total table and
    // 2 the table by account.
    EXPECT_EQ(abas, (QStringList{u"Total"_s, u"Gráfico"_s, u"Por Conta"_s, u"Gráfico"_s}));
}

TEST_F(FormFluxoCaixaServidor, UmAnoNoMaximo)
{
    auto f = tela();
    const QDate inicio = QDate::currentDate().addDays(-200);
    // The limit is on the difference between the dates: 365 is accepted and 366 refused. A
    // difference of 0 is a valid one-day period.
    const struct { int dias; bool aceito; } casos[] = {{0, true}, {365, true}, {366, false}, {800, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dias);
        f->Periodo->SetDataInicio(inicio);
        f->Periodo->SetDataFim(inicio.addDays(c.dias));
        QObject* controle = nullptr;
        const QString mensagem = recusa(*f, &controle);
        if (c.aceito) {
            EXPECT_EQ(mensagem, QString());
            // One row for each day with both ends included, whether or not it had movement: 0
            // gives 1 row and 365 gives 366.
            EXPECT_EQ(f->FluxoCaixa()->cdsFluxoCaixa->RecordCount(), c.dias + 1);
        } else {
            EXPECT_EQ(mensagem, u"Não é possível consultar um período superior a 1 ano."_s);
            // The refusal points to the end date, the field that the user is sent back to.
            EXPECT_EQ(controle, f->Periodo->EditFim);
        }
    }
}

TEST_F(FormFluxoCaixaServidor, GraficoPorContaRefeitoACadaPesquisa)
{
    auto f = tela();
    f->Periodo->SetDataInicio(QDate::currentDate().addDays(-30));
    f->ActionPesquisarExecute();
    TDmFluxoCaixa& dm = *f->FluxoCaixa();
    EXPECT_TRUE(dm.cdsFluxoPorConta->Active());
    EXPECT_TRUE(dm.cdsDetalhe->Active());
    TGridChartView* primeiro = f->GraficoPorConta();
    ASSERT_NE(primeiro, nullptr);
    // A set, because an account appears in many rows but gets one line in the chart. Rows without
    // a description are left out.
    QSet<QString> contas;
    TDataSetHelper::ForEach(*dm.cdsFluxoPorConta, [&] {
        if (!dm.cdsFluxoPorContaDESCRICAO->AsString().isEmpty())
            contas.insert(dm.cdsFluxoPorContaDESCRICAO->AsString());
    });
    // Without this, an empty data set would pass the next check by comparing zero with zero.
    ASSERT_FALSE(contas.isEmpty());
    EXPECT_EQ(primeiro->SeriesCount(), contas.size()) << "one line an account, none for the rows without one";
    EXPECT_EQ(primeiro->Diagrama(), TGridChartView::TDiagrama::Linha);
    EXPECT_EQ(primeiro->LarguraLinha(), 2);
    EXPECT_EQ(f->GraficoSaldo->SeriesCount(), 1);
    EXPECT_EQ(f->GraficoSaldo->Series(0).DisplayText, u"Saldo"_s);
    EXPECT_EQ(f->GraficoSaldo->CategoryCount(), dm.cdsFluxoCaixa->RecordCount());

    // A QPointer turns null when its object is destroyed, so freeing can be checked without
    // touching the old chart. The plain pointer primeiro must not be used after the second search.
    QPointer<TGridChartView> antigo(primeiro);
    f->RadioRealizado->setChecked(true);
    f->ActionPesquisarExecute();
    EXPECT_TRUE(antigo.isNull()) << "the previous chart is freed";
    ASSERT_NE(f->GraficoPorConta(), nullptr);
    EXPECT_EQ(dm.cdsDetalhe->Params().ParamByName(u"LIQUIDADO"_s).Value.toString(), u"1"_s);
}

TEST_F(FormFluxoCaixaServidor, DetalheAbreLancamentoSenaoVenda)
{
    TModuloAberturasTeste::RegistrarVendasEFinanceiro();
    auto f = tela();
    // From -300 to +60 is 360 days, wide enough to find the different kinds of row and still under
    // the one-year limit.
    f->Periodo->SetDataInicio(QDate::currentDate().addDays(-300));
    f->Periodo->SetDataFim(QDate::currentDate().addDays(60));
    f->ActionPesquisarExecute();
    TDmFluxoCaixa& dm = *f->FluxoCaixa();
    TQueryDataSet& d = *dm.cdsDetalhe;
    // Gives the position of the first row that meets the condition, or -1 if there is none. RecNo
    // counts from 1 and the grid's records from 0, hence the subtraction.
    const auto indice = [&](const std::function<bool()>& criterio) {
        int achado = -1;
        TDataSetHelper::ForEach(d, [&] {
            if (achado < 0 && criterio())
                achado = d.RecNo() - 1;
        });
        return achado;
    };
    const int venda = indice([&] { return dm.cdsDetalheFINANCEIRO_ID->AsString().isEmpty() && !dm.cdsDetalheVENDA_ID->AsString().isEmpty(); });
    const int lancamento = indice([&] { return !dm.cdsDetalheFINANCEIRO_ID->AsString().isEmpty() && !dm.cdsDetalheVENDA_ID->AsString().isEmpty(); });
    const int nenhum = indice([&] { return dm.cdsDetalheFINANCEIRO_ID->AsString().isEmpty() && dm.cdsDetalheVENDA_ID->AsString().isEmpty(); });
    ASSERT_GE(venda, 0) << "a sale item not yet billed";
    ASSERT_GE(lancamento, 0);
    const auto valor = [&](int r, TField* c) { return f->GridViewDetalhe->DataController()->Value(r, c).toString(); };

    // The second row has both an entry and a sale, so expecting the entry proves which one comes
    // first. The third has neither.
    const struct { const char* caso; int registro; QStringList abertos; } casos[] = {
        {"a sale payment without entry opens the sale", venda,
         {u"Vendas:"_s + valor(venda, dm.cdsDetalheVENDA_ID)}},
        {"an entry of a sale opens the entry", lancamento,
         {u"Contas a Pagar/Receber:"_s + valor(lancamento, dm.cdsDetalheFINANCEIRO_ID)}},
        {"a transfer opens nothing", nenhum, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Only the row without entry or sale may be missing from the data, since the other two are
        // asserted above; its case is then passed over.
        if (c.registro < 0)
            continue;
        TModuloAberturasTeste::Abertos.clear();
        TGridRowInfo linha;
        // Index is 0 in every case, so only RecordIndex tells the rows apart.
        linha.Index = 0;
        linha.RecordIndex = c.registro;
        bool tratado = false;
        f->GridViewDetalheCellDblClick(f->GridViewDetalhe, linha, nullptr, tratado);
        EXPECT_EQ(TModuloAberturasTeste::Abertos, c.abertos);
    }
}

TEST_F(FormFluxoCaixaServidor, ImprimeATabelaDaAbaEmVista)
{
    auto f = tela();
    f->Periodo->SetDataInicio(QDate::currentDate().addDays(-30));
    f->ActionPesquisarExecute();
    TDmFluxoCaixa& dm = *f->FluxoCaixa();
    // Leaves the cursor on the first row that has an account, and the next line takes the name
    // from that row.
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*dm.cdsFluxoPorConta, [&] { return !dm.cdsFluxoPorContaDESCRICAO->AsString().isEmpty(); }));
    const QString conta = dm.cdsFluxoPorContaDESCRICAO->AsString();
    QTemporaryDir pasta;
    // The text "Conta: " with an account's name marks the per-account table: it must be missing
    // from the first tab's print and present in the other. An empty ausente means there is nothing
    // to rule out.
    const struct { int aba; QStringList esperadas; QString ausente; } casos[] = {
        {0, {u"Fluxo de Caixa"_s, u"Data Saldo Débito Crédito"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s)}, u"Conta: "_s + conta},
        {2, {u"Fluxo de Caixa"_s, u"Conta: "_s + conta}, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aba);
        // The tab is chosen before asking for the print control, because the control returned
        // depends on the tab in view.
        f->Abas->setCurrentIndex(c.aba);
        TPrintControlWrapper* impressao = f->ObterControleImpressao();
        ASSERT_NE(impressao, nullptr);
        const QString arquivo = pasta.filePath(u"fluxo-%1.pdf"_s.arg(c.aba));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(arquivo);
        EXPECT_GE(impressao->Imprimir(printer, u"Fluxo de Caixa"_s), 1);
        const QString texto = pdfParaTexto(arquivo);
        esperarEmOrdem(texto, c.esperadas);
        if (!c.ausente.isEmpty()) {
            EXPECT_FALSE(texto.contains(c.ausente));
        }
    }
}

TEST_F(FormFluxoCaixaServidor, SemMenuNoRodapeDaTabelaPorConta)
{
    auto f = tela();
    f->Periodo->SetDataInicio(QDate::currentDate().addDays(-30));
    f->ActionPesquisarExecute();
    f->Abas->setCurrentIndex(2);
    // The points below come from real positions, so the window needs a size, has to be shown and
    // must have its events handled before the grid is measured.
    f->resize(1000, 600);
    f->show();
    QApplication::processEvents();
    TGridSite* site = f->GridPorConta->Site();
    const QRect linhas = site->viewport()->geometry();
    ASSERT_GT(site->FooterHeight(), 0);
    // The first point is half a row below the top of the rows area, inside the first row. QRect's
    // bottom() is the last line still inside, so the footer starts one pixel lower, and half its
    // height more lands in its middle.
    const struct { const char* onde; QPoint ponto; bool menu; } casos[] = {
        {"a row", linhas.topLeft() + QPoint(20, site->RowHeight() / 2), true},
        {"the footer", QPoint(linhas.left() + 20, linhas.bottom() + site->FooterHeight() / 2 + 1), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(f->cxGridPopupMenuPopup(c.ponto), c.menu) << c.onde;
}
