// The pivot list over the sales lines of the local server (server/schema/13-grid.sql):
// salespeople in the rows, products in the columns, the value summed.
#include "forms/FormsTestSupport.h"
#include "forms/grid/GridServidor.h"

#include "data/ValidationError.h"
#include "forms/IVisualModule.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "shell/ui/BaseConsultaPivot.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both permission ids are plain public strings so that a test can set them between two calls on
// the same form. They start empty, which the export and print tests below expect to mean that no
// right is asked for.
class TModuloPivotTeste : public IVisualModule
{
public:
    QString ModuleID() const override { return u"5f0c6a52-2d6e-4a38-9f0e-7a3c1d9b2e41"_s; }
    QString ModuleCaption() const override { return u"Análise de Vendas"_s; }
    QString ExportarPermissionID() const override { return exportar; }
    QString PrintPermissionID() const override { return imprimir; }
    QString VisualizarLogPermissionID() const override { return QString(); }
    QString exportar;
    QString imprimir;
};

// A pivot list as the analysis screens build one, counting what the base asks of it.
class TFormPivotTeste : public TFormBaseConsultaPivot
{
public:
    // ds stays the property of the fixture: the form gets the raw pointer, so the dataset has to
    // outlive it. The three fields are laid out before the dataset is attached, one per area,
    // which gives the rows, columns and values that the tests count on.
    explicit TFormPivotTeste(TQueryDataSet* ds)
    {
        setWindowTitle(u"Análise de Vendas"_s);
        SetStoreGrid(false);
        vendedor = campo(u"VENDEDOR"_s, u"Vendedor"_s, faRow);
        produto = campo(u"PRODUTO"_s, u"Produto"_s, faColumn);
        valor = campo(u"VALOR"_s, u"Valor"_s, faData);
        SetDataSet(ds);
        SetModule(&modulo);
        // The fake is kept here as well as in the form, so a test can change direitos or read
        // verificacoes after the form has used it.
        autorizacao = std::make_shared<TAutorizacaoFalsa>();
        SetAutorizacao(autorizacao);
    }
    // Counting instead of restoring lets the first test see that the base's action reaches this
    // override.
    void RestaurarConfiguracaoPadrao() override { ++restauracoes; }
    // Kept as a list and not a counter, so that the export test can compare both the kind and the
    // number of the tracked exports.
    void RastrearExportacao(int Tipo) override { exportacoes << Tipo; }

    // Creates the field inside the form's PivotGrid and returns it for the members below. The
    // constructor calls it once per area.
    TPivotGridField* campo(const QString& nome, const QString& legenda, TPivotGridFieldArea area)
    {
        TPivotGridField* f = PivotGrid->CreateField();
        f->SetFieldName(nome);
        f->SetCaption(legenda);
        f->SetArea(area);
        return f;
    }

    TModuloPivotTeste modulo;
    std::shared_ptr<TAutorizacaoFalsa> autorizacao;
    TPivotGridField *vendedor, *produto, *valor;
    int restauracoes = 0;
    QList<int> exportacoes;
};

class BaseConsultaPivot : public TGridServidorTeste
{
protected:
    void SetUp() override
    {
        TGridServidorTeste::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // about here. Without this return the code below would go on without its server; ds and
        // form then stay null, which TearDown's resets accept.
        if (IsSkipped())
            return;
        ds = std::make_unique<TDataSetServidor>(u"dspGridVenda"_s, u"VENDA_ID"_s);
        ds->abrir();
        form = std::make_unique<TFormPivotTeste>(ds.get());
        form->resize(1000, 600);
        ASSERT_TRUE(dir.isValid());
        // The hook outlives the test while the lambda holds this, so TearDown must put the default
        // back. An empty answer stands for a cancelled dialog; otherwise the name is "pivot" plus
        // the requested extension, inside the temporary folder.
        EscolhaArquivoExportacao() = [this](const TPedidoArquivoExportacao& p) {
            ++pedidosArquivo;
            return responderArquivo ? dir.filePath(u"pivot"_s + p.Extensao) : QString();
        };
    }
    // The form goes before ds because it was built on the raw pointer to it.
    void TearDown() override
    {
        EscolhaArquivoExportacao() = EscolherArquivoExportacaoPadrao;
        form.reset();
        ds.reset();
    }
    // Adds VALOR over the whole dataset by moving its cursor, which is left at the end. The sum is
    // a Currency, the type the pivot cell is read as, so the two can be compared exactly.
    Currency somaValores()
    {
        Currency s;
        for (ds->First(); !ds->Eof(); ds->Next())
            s += ds->f(u"VALOR"_s).AsCurrency();
        return s;
    }

    std::unique_ptr<TDataSetServidor> ds;
    std::unique_ptr<TFormPivotTeste> form;
    QTemporaryDir dir;
    int pedidosArquivo = 0;
    bool responderArquivo = true;
};

TEST_F(BaseConsultaPivot, ShowsTheDatasetAsATreeWithTheDefaultViewAndTheHiddenRestoreAction)
{
    TFormPivotTeste& f = *form;
    EXPECT_EQ(f.PivotGrid->DataSet(), ds.get());
    EXPECT_TRUE(f.PivotGrid->OptionsView.RowTotalsTree);
    EXPECT_TRUE(f.PivotGrid->OptionsView.TotalsForSingleValues);
    // At least two rows are needed for the last one to be a total over something else; a pivot
    // with no data stops the test here.
    ASSERT_GT(f.PivotGrid->Data().Linhas().size(), 1u);
    // The last row is the grand total, over every line the server sent.
    const int ultima = int(f.PivotGrid->Data().Linhas().size()) - 1;
    EXPECT_EQ(f.PivotGrid->CellValue(ultima, f.PivotGrid->DataColumnCount() - 1).value<Currency>(), somaValores());

    EXPECT_EQ(f.ActionAvancado->text(), u"Avançado"_s);
    EXPECT_EQ(f.ActionRestaurarConfiguracaoPadraoGrid->text(), u"Visualização"_s);
    EXPECT_FALSE(f.ActionRestaurarConfiguracaoPadraoGrid->isVisible());
    ASSERT_EQ(f.MenuVisualizacao->actions().size(), 1);
    EXPECT_EQ(f.MenuVisualizacao->actions()[0]->text(), u"Padrão"_s);
    EXPECT_TRUE(f.MenuVisualizacao->actions()[0]->isChecked());

    // The action is hidden yet must still work when triggered by code, and once only.
    f.ActionRestaurarConfiguracaoPadraoGrid->trigger();
    EXPECT_EQ(f.restauracoes, 1);
    EXPECT_EQ(dynamic_cast<IModuleForm*>(&f)->Module(), &f.modulo);
}

TEST_F(BaseConsultaPivot, AdvancedTogglesEveryFieldAreaTogether)
{
    // Held by reference, so each comparison after a trigger reads the current options and not a
    // copy. The first expected value is false because the form starts with the areas shown.
    TPivotGrid::TOptionsView& o = form->PivotGrid->OptionsView;
    for (bool esperado : {false, true, false}) {
        form->ActionAvancado->trigger();
        EXPECT_EQ(QList<bool>({o.ColumnFields, o.FilterFields, o.FilterSeparator, o.DataFields, o.RowFields}),
                  QList<bool>(5, esperado));
        EXPECT_EQ(form->ActionAvancado->isChecked(), esperado);
    }
    // An area the list switched off alone is put in line with the column area.
    o.RowFields = true;
    // After the loop all five options are false and RowFields alone was set to true. The toggle
    // follows ColumnFields, false to true, and gives that value to the others; flipping each
    // option by itself would have switched RowFields off.
    form->ActionAvancado->trigger();
    EXPECT_TRUE(o.ColumnFields && o.RowFields && o.DataFields && o.FilterFields && o.FilterSeparator);
}

TEST_F(BaseConsultaPivot, ExportsCheckTheModulePermissionOnlyWhenItHasOne)
{
    TFormPivotTeste& f = *form;
    // One export attempt: permissao is the module's id, direito whether the user holds it, gravar
    // whether the file dialog returns a name. The last three fields are the outcome: rights asked
    // for, refusal, and kinds tracked.
    struct TCaso
    {
        const char* nome;
        QString permissao;
        bool direito;
        bool gravar;
        int tipo;
        QStringList verificacoes;
        bool recusada;
        QList<int> rastreadas;
    };
    const std::vector<TCaso> casos = {
        {"no export id: no check", QString(), false, true, teExcel, {}, false, {teExcel}},
        {"id held", u"exportar-analise"_s, true, true, teTexto, {u"exportar-analise|"_s}, false, {teTexto}},
        {"id not held", u"exportar-analise"_s, false, true, teExcel, {u"exportar-analise|"_s}, true, {}},
        {"file dialog cancelled", QString(), false, false, teExcel, {}, false, {}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        f.modulo.exportar = c.permissao;
        // The fake matches rights in the same text form in which it records checks, the id
        // followed by a bar, as in "exportar-analise|".
        f.autorizacao->direitos = c.direito ? QSet<QString>{c.permissao + u"|"_s} : QSet<QString>{};
        f.autorizacao->verificacoes.clear();
        f.exportacoes.clear();
        responderArquivo = c.gravar;
        const int pedidosAntes = pedidosArquivo;
        const QString arquivo = dir.filePath(u"pivot"_s + ExtensaoExportacao(c.tipo));
        // Three of the four cases export to Excel under the same name. Without this removal the
        // file of the first case would still be there when the refused and the cancelled ones
        // check that nothing was written.
        QFile::remove(arquivo);
        bool recusada = false;
        try {
            c.tipo == teExcel ? f.ActionExportarExcelExecute() : f.ActionExportarTxtExecute();
        } catch (const EValidationError&) {
            recusada = true;
        }
        EXPECT_EQ(recusada, c.recusada);
        EXPECT_EQ(f.autorizacao->verificacoes, c.verificacoes);
        EXPECT_EQ(f.exportacoes, c.rastreadas);
        // A refused export never asks for a file.
        EXPECT_EQ(pedidosArquivo - pedidosAntes, c.recusada ? 0 : 1);
        // A file is expected only when the export was allowed and the dialog gave a name. The
        // cancelled case is not refused, but its gravar is false, so no file may exist.
        EXPECT_EQ(QFile::exists(arquivo), !c.recusada && c.gravar);
    }
    // The text file holds the pivot as shown: its grand-total row with the sum of the lines.
    QFile texto(dir.filePath(u"pivot.txt"_s));
    // The text file comes from the second case. The later ones remove and write under the Excel
    // extension, so it is still in the folder.
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(texto.readAll()).contains(u"Total Geral"_s));
}

TEST_F(BaseConsultaPivot, PrintsThePivotInLandscapeCheckingThePrintPermissionOnlyWhenSet)
{
    TFormPivotTeste& f = *form;
    // With an empty id the check must pass without asking the authorization at all; once the id is
    // set, no right has been granted and the same call throws.
    f.VerificarPermissaoImpressao();
    EXPECT_TRUE(f.autorizacao->verificacoes.isEmpty());
    f.modulo.imprimir = u"imprimir-analise"_s;
    EXPECT_THROW(f.VerificarPermissaoImpressao(), EValidationError);
    EXPECT_EQ(f.autorizacao->verificacoes, QStringList{u"imprimir-analise|"_s});

    TPrintControlWrapper* impressao = f.ObterControleImpressao();
    ASSERT_NE(impressao, nullptr);
    // Asking again must give the same control, not a second one.
    EXPECT_EQ(f.ObterControleImpressao(), impressao);
    EXPECT_EQ(impressao->Orientation(), QPageLayout::Landscape);

    const TPivotGrid* p = f.PivotGrid;
    const QStringList titulos = impressao->Titulos();
    // The printed page has one column more than the pivot has data columns: the row captions come
    // first. Cell c of the pivot is therefore printed cell c + 1.
    ASSERT_EQ(titulos.size(), p->DataColumnCount() + 1);
    EXPECT_EQ(titulos.first(), u"Vendedor"_s);
    EXPECT_EQ(titulos.last(), u"Total Geral"_s);
    const auto linhas = impressao->Linhas();
    ASSERT_EQ(linhas.size(), p->Data().Linhas().size());
    for (size_t i = 0; i < linhas.size(); ++i) {
        ASSERT_EQ(linhas[i].Celulas.size(), titulos.size());
        for (int c = 0; c < p->DataColumnCount(); ++c)
            EXPECT_EQ(linhas[i].Celulas[c + 1], p->CellText(int(i), c)) << i << "," << c;
    }
    // The grand total closes the page as a total line.
    EXPECT_EQ(linhas.back().Tipo, TPrintControlWrapper::TLinhaImpressa::lpRodape);
    EXPECT_EQ(linhas.back().Celulas.first(), u"Total Geral"_s);

    // PDF output needs no installed printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"pivot.pdf"_s));
    EXPECT_GE(impressao->Imprimir(printer, u"Análise de Vendas"_s), 1);
    // This test never sets the orientation on the printer, so landscape can only have arrived
    // there through Imprimir.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(dir.filePath(u"pivot.pdf"_s)).size(), 0);
}

TEST_F(BaseConsultaPivot, TheDrillDownHoldsTheRecordsOfTheFocusedCell)
{
    TFormPivotTeste& f = *form;
    // With no cell focused yet there is nothing to drill into, and the answer is null instead of
    // an empty dataset.
    EXPECT_EQ(f.DrillDownDataSet(), nullptr);
    const int ultima = int(f.PivotGrid->Data().Linhas().size()) - 1;
    f.PivotGrid->SetFocusedCell(0, 0);
    TClientDataSet* primeira = f.DrillDownDataSet();
    ASSERT_NE(primeira, nullptr);
    EXPECT_GT(primeira->RecordCount(), 0);
    // The first cell must stand for a part of the lines, while the grand-total cell focused next
    // must return as many records as the whole dataset holds.
    EXPECT_LT(primeira->RecordCount(), ds->RecordCount());
    f.PivotGrid->SetFocusedCell(ultima, f.PivotGrid->DataColumnCount() - 1);
    TClientDataSet* total = f.DrillDownDataSet();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->RecordCount(), ds->RecordCount());
}

} // namespace
