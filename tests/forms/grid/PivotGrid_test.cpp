/*
 * Checks the pivot grid against sums made by hand over the same rows. The fixture opens the sales
 * dataset, gives the pivot its fields and copies each row into a list; tests then move fields
 * between areas, filter, collapse, drag, store or export, and compare the figures with that list.
 * Two numberings run through the tests: node numbers, where 0 is the grand total, for the computed
 * data, and display positions, where the grand total comes last, for what is shown. Changes to
 * several fields are wrapped in BeginUpdate and EndUpdate before results are read.
 */
#include "GridLayoutSupport.h"
#include "LeitorExportacao.h"

#include "forms/ui/GridHelper.h"
#include "forms/ui/PivotGrid.h"
#include "platform/Currency.h"
#include "support/QtPrinters.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The sales lines of the local server (server/schema/13-grid.sql) in a pivot grid: salespeople
// in the rows, products in the columns, value and quantity summed.
class PivotGrid : public TGridServidorTeste
{
protected:
    // The fields are created before the dataset is attached. Quantity and year wait in the filter
    // area, where they do not split the figures until a test moves or filters them.
    void SetUp() override
    {
        TGridServidorTeste::SetUp();
        // A skip in the base class ends just the base method, so without this return the set-up
        // would go on to open the dataset.
        if (IsSkipped())
            return;
        ds = std::make_unique<TDataSetServidor>(u"dspGridVenda"_s, u"VENDA_ID"_s);
        ds->abrir();
        pivot = std::make_unique<TPivotGrid>();
        pivot->setObjectName(u"PivotGrid"_s);
        pivot->resize(900, 500);
        vendedor = campo(u"PivotGridFieldVendedor"_s, u"VENDEDOR"_s, u"Vendedor"_s, faRow);
        produto = campo(u"PivotGridFieldProduto"_s, u"PRODUTO"_s, u"Produto"_s, faColumn);
        valor = campo(u"PivotGridFieldValor"_s, u"VALOR"_s, u"Valor"_s, faData);
        quantidade = campo(u"PivotGridFieldQuantidade"_s, u"QUANTIDADE"_s, u"Quantidade"_s, faFilter);
        ano = campo(u"PivotGridFieldAno"_s, u"DATA_VENDA"_s, u"Ano"_s, faFilter);
        // The field holds full dates; the interval groups them by year, so its values are integers
        // such as 2024.
        ano->SetGroupInterval(giDateYear);
        pivot->SetDataSet(ds.get());
        // The rows are copied while the cursor passes over them, so the expected sums come from
        // the fetched data and not from the pivot's own computation.
        for (ds->First(); !ds->Eof(); ds->Next())
            linhas.push_back({ds->f(u"VENDEDOR"_s).AsString(), ds->f(u"PRODUTO"_s).Value(), ds->f(u"DATA_VENDA"_s).AsDate(),
                              ds->f(u"VALOR"_s).AsCurrency(), ds->f(u"QUANTIDADE"_s).AsInteger()});
    }

    TPivotGridField* campo(const QString& nome, const QString& fieldName, const QString& caption, TPivotGridFieldArea area)
    {
        TPivotGridField* f = pivot->CreateField();
        f->setObjectName(nome);
        f->SetFieldName(fieldName);
        f->SetCaption(caption);
        f->SetArea(area);
        return f;
    }

    const TPivotGridData& d() const { return pivot->Data(); }
    // Finds the node for a value below a parent node, 0 being the root of the axis. The result is
    // negative when the value does not occur there.
    int no(TPivotGridData::TEixo eixo, const QVariant& valor, int pai = 0) const { return d().Filho(eixo, pai, valor); }
    // Gives the display position of the first row with this text, or -1. It is valid until the
    // layout changes, so tests ask again after each change.
    int linhaDe(const QString& texto) const
    {
        for (int i = 0; i < int(d().Linhas().size()); ++i)
            if (d().TextoItem(TPivotGridData::eLinhas, d().Linhas()[size_t(i)]) == texto)
                return i;
        return -1;
    }

    struct TLinhaVenda
    {
        QString vendedor;
        // Kept as a variant because a sale may have no product, and null has to stay distinct from
        // an empty text.
        QVariant produto;
        QDate data;
        Currency valor;
        int quantidade;
    };
    // The hand-made sum over the fetched lines that pass the test.
    template <class F> Currency soma(F&& passa) const
    {
        Currency s;
        for (const TLinhaVenda& l : linhas)
            if (passa(l))
                s += l.valor;
        return s;
    }

    // Declared before the pivot grid so that it is destroyed after it; the pivot holds a plain
    // pointer to this dataset.
    std::unique_ptr<TDataSetServidor> ds;
    std::unique_ptr<TPivotGrid> pivot;
    TPivotGridField *vendedor, *produto, *valor, *quantidade, *ano;
    std::vector<TLinhaVenda> linhas;
};

const QStringList vendedores{u"Ana Souza"_s, u"Bruno Lima"_s, u"Carla Dias"_s};
// The null comes first because sales without a product form a column of their own.
const QVariantList produtos{QVariant(), u"Aéreo"_s, u"Hospedagem"_s, u"Pacote"_s};

// Each cell is checked, then the total of each row and column, then the grand total, all by node
// number. The last part looks at the same figures by display position.
TEST_F(PivotGrid, CellsAndTotalsEqualTheSumsOfTheFetchedRows)
{
    // A wrong number of rows stops the test here, because the later comparisons would agree even
    // on an empty dataset.
    ASSERT_EQ(linhas.size(), 48u);
    auto valorCelula = [&](int l, int c) { return d().Valor(l, c, 0).value<Currency>(); };
    for (const QString& v : vendedores) {
        const int nl = no(TPivotGridData::eLinhas, v);
        // Greater than 0, not just found: 0 is the grand total and would give a plausible but
        // wrong row.
        ASSERT_GT(nl, 0) << v.toStdString();
        for (const QVariant& p : produtos) {
            const int nc = no(TPivotGridData::eColunas, p);
            const Currency esperado = soma([&](const TLinhaVenda& l) {
                // Null and empty text both convert to an empty string, so the null state is
                // compared as well as the text.
                return l.vendedor == v && l.produto.isNull() == p.isNull() && l.produto.toString() == p.toString();
            });
            // A product without a node has no column; then there must be no sales for it either.
            if (nc < 0) {
                EXPECT_TRUE(esperado.isZero());
                continue;
            }
            EXPECT_EQ(valorCelula(nl, nc), esperado) << v.toStdString() << " " << p.toString().toStdString();
        }
        // Column node 0 is the row's total over all products.
        EXPECT_EQ(valorCelula(nl, 0), soma([&](const TLinhaVenda& l) { return l.vendedor == v; }));
    }
    for (const QVariant& p : produtos) {
        const int nc = no(TPivotGridData::eColunas, p);
        if (nc > 0) {
            EXPECT_EQ(valorCelula(0, nc), soma([&](const TLinhaVenda& l) {
                          return l.produto.isNull() == p.isNull() && l.produto.toString() == p.toString();
                      }));
        }
    }
    EXPECT_EQ(valorCelula(0, 0), soma([](const TLinhaVenda&) { return true; }));

    // What the grid shows: a row per salesperson and the grand total; a column per product
    // (null first) and the grand total.
    ASSERT_EQ(d().Linhas().size(), 4u);
    EXPECT_EQ(d().TextoItem(TPivotGridData::eLinhas, d().Linhas().back()), u"Total Geral"_s);
    // Four product columns, the null one included, and the grand total.
    ASSERT_EQ(pivot->DataColumnCount(), 5);
    // Position (3, 4) is the last row and column on screen, and must hold the same figure as node
    // pair (0, 0).
    EXPECT_EQ(pivot->CellValue(3, 4).value<Currency>(), valorCelula(0, 0));
    EXPECT_EQ(pivot->CellText(linhaDe(u"Carla Dias"_s), 4),
              TEditItem::TextoPadrao(QVariant::fromValue(soma([](const TLinhaVenda& l) { return l.vendedor == u"Carla Dias"; }))));
}

// Salesperson and product both go to the rows and years to the columns. The three parts show where
// a group's total appears as the two view options change.
TEST_F(PivotGrid, RowTotalsAsATreeAndTotalsForSingleValues)
{
    pivot->BeginUpdate();
    produto->SetArea(faRow);
    ano->SetArea(faColumn);
    pivot->EndUpdate();
    // Carla sells one product only: her group row holds her total, her product row under it.
    const int carla = linhaDe(u"Carla Dias"_s);
    ASSERT_GE(carla, 0);
    EXPECT_EQ(d().TextoItem(TPivotGridData::eLinhas, d().Linhas()[size_t(carla) + 1]), u"Pacote"_s);
    // The last column is the grand total, so it is left out of the walk over the years.
    const int anos = pivot->DataColumnCount() - 1;
    ASSERT_EQ(anos, 3); // 2023, 2024, 2025
    for (int c = 0; c < anos; ++c) {
        // The display position gives the node, and the node gives the year it stands for, which
        // the hand-made sum then filters by.
        const int ano = d().ValorNo(TPivotGridData::eColunas, d().Colunas()[size_t(c)].No).toInt();
        const Currency doAno = soma([&](const TLinhaVenda& l) { return l.vendedor == u"Carla Dias" && l.data.year() == ano; });
        EXPECT_EQ(pivot->CellValue(carla, c).value<Currency>(), doAno);
        // With one product the group's total and the product's own row must be equal in each year.
        EXPECT_EQ(pivot->CellValue(carla + 1, c).value<Currency>(), doAno);
    }

    // Off the tree a group's total follows its values; a group of one value still gets it.
    pivot->OptionsView.RowTotalsTree = false;
    // The view options are plain members, so the layout has to be rebuilt before the rows are read
    // again.
    pivot->LayoutChanged();
    EXPECT_GE(linhaDe(u"Total Carla Dias"_s), 0);
    // The group's first row is now a heading, as the total has moved to a row of its own.
    EXPECT_TRUE(d().Linhas()[size_t(linhaDe(u"Carla Dias"_s))].Cabecalho);
    pivot->OptionsView.TotalsForSingleValues = false;
    pivot->LayoutChanged();
    // Carla has a single product, so her total row disappears, while Ana's group has several and
    // keeps its total.
    EXPECT_EQ(linhaDe(u"Total Carla Dias"_s), -1);
    EXPECT_GE(linhaDe(u"Total Ana Souza"_s), 0);
}

// Works with products nested under salespeople. Row counts show collapsing and expanding; sums
// show the drill-down and the filters.
TEST_F(PivotGrid, CollapseExpandFilterAndDrillDown)
{
    pivot->BeginUpdate();
    produto->SetArea(faRow);
    pivot->EndUpdate();
    const size_t todas = d().Linhas().size();
    const int ana = no(TPivotGridData::eLinhas, u"Ana Souza"_s);
    // Collapsing takes a node number, not a display position, so it does not depend on which rows
    // are visible.
    pivot->Data().Expandir(TPivotGridData::eLinhas, ana, false);
    const size_t recolhidas = d().Linhas().size();
    EXPECT_LT(recolhidas, todas);
    // A new computation keeps the collapsed value.
    pivot->LayoutChanged();
    EXPECT_EQ(d().Linhas().size(), recolhidas);
    pivot->FullExpand();
    EXPECT_EQ(d().Linhas().size(), todas);

    // The drill-down of Bruno's Aéreo cell holds exactly its lines.
    const int bruno = linhaDe(u"Bruno Lima"_s);
    // Product rows follow their salesperson's row, so the search starts one below and stops at the
    // first Aéreo, which is Bruno's.
    int aereo = bruno + 1;
    while (d().TextoItem(TPivotGridData::eLinhas, d().Linhas()[size_t(aereo)]) != u"Aéreo")
        ++aereo;
    // The last column is the total one, so the drill-down is limited by the row's salesperson and
    // product alone.
    const auto detalhe = pivot->CreateDrillDownDataSource(aereo, pivot->DataColumnCount() - 1);
    Currency somaDetalhe;
    int n = 0;
    for (detalhe->First(); !detalhe->Eof(); detalhe->Next(), ++n) {
        EXPECT_EQ(detalhe->FieldByName(u"VENDEDOR"_s).AsString(), u"Bruno Lima"_s);
        EXPECT_EQ(detalhe->FieldByName(u"PRODUTO"_s).AsString(), u"Aéreo"_s);
        somaDetalhe += detalhe->FieldByName(u"VALOR"_s).AsCurrency();
    }
    const auto dele = [](const TLinhaVenda& l) { return l.vendedor == u"Bruno Lima" && l.produto.toString() == u"Aéreo"; };
    EXPECT_EQ(somaDetalhe, soma(dele));
    // The count is compared as well as the sum, since a missing and an extra line could cancel out
    // in the amount.
    EXPECT_EQ(n, std::count_if(linhas.begin(), linhas.end(), dele));

    // A filtered value leaves the figures; clearing the filter brings it back.
    pivot->BeginUpdate();
    vendedor->FilterExclude(u"Bruno Lima"_s);
    pivot->EndUpdate();
    // The grand total is recomputed without the excluded salesperson, not merely hidden from the
    // rows.
    EXPECT_EQ(d().Valor(0, 0, 0).value<Currency>(), soma([](const TLinhaVenda& l) { return l.vendedor != u"Bruno Lima"; }));
    EXPECT_EQ(linhaDe(u"Bruno Lima"_s), -1);
    // So does a filter on a field of the filter area (a year).
    pivot->BeginUpdate();
    // Clearing the old filter and setting the new one happen in one update, so the total below
    // reflects the year filter alone.
    vendedor->FilterClear();
    ano->FilterExclude(2024);
    pivot->EndUpdate();
    EXPECT_EQ(d().Valor(0, 0, 0).value<Currency>(), soma([](const TLinhaVenda& l) { return l.data.year() != 2024; }));
}

// The data fields are numbered in the order they enter the area: 0 value, 1 quantity, 2 average, 3
// count, 4 value per unit. The third argument of Valor below is that number.
TEST_F(PivotGrid, SummariesOtherThanSumAndACustomOne)
{
    pivot->BeginUpdate();
    quantidade->SetArea(faData);
    TPivotGridField* media = campo(u"PivotGridFieldMedia"_s, u"VALOR"_s, u"Média"_s, faData);
    media->SetSummaryType(stAverage);
    TPivotGridField* contagem = campo(u"PivotGridFieldContagem"_s, u"VENDA_ID"_s, u"Vendas"_s, faData);
    contagem->SetSummaryType(stCount);
    TPivotGridField* porUnidade = campo(u"PivotGridFieldPorUnidade"_s, QString(), u"Por unidade"_s, faData);
    porUnidade->SetFieldName(u"VALOR"_s);
    porUnidade->SetSummaryType(stCustom);
    porUnidade->SetDisplayFormat(u"0.00"_s);
    // Called for a cell with access to sums over that cell's own rows, so the ratio is of two
    // totals and not an average of ratios.
    porUnidade->OnCalculateCustomSummary = [](TPivotGridField*, TPivotGridCustomSummary& s) {
        const qlonglong unidades = s.Sum(u"QUANTIDADE"_s).toLongLong();
        // Without units the value is left unset, which also avoids a division by zero.
        if (unidades != 0)
            s.Value = QVariant::fromValue((s.Sum(u"VALOR"_s).value<Currency>() / unidades).roundToCents());
    };
    pivot->EndUpdate();
    const int ana = no(TPivotGridData::eLinhas, u"Ana Souza"_s);
    int quantidadeAna = 0, vendasAna = 0;
    for (const TLinhaVenda& l : linhas)
        if (l.vendedor == u"Ana Souza") {
            quantidadeAna += l.quantidade;
            ++vendasAna;
        }
    const Currency somaAna = soma([](const TLinhaVenda& l) { return l.vendedor == u"Ana Souza"; });
    EXPECT_EQ(d().Valor(ana, 0, 1).toLongLong(), quantidadeAna);
    // The average keeps the full precision of Currency, whereas the custom summary two lines below
    // is rounded to cents by its own handler.
    EXPECT_EQ(d().Valor(ana, 0, 2).value<Currency>(), somaAna / vendasAna);
    EXPECT_EQ(d().Valor(ana, 0, 3).toLongLong(), vendasAna);
    EXPECT_EQ(d().Valor(ana, 0, 4).value<Currency>(), (somaAna / quantidadeAna).roundToCents());
    // Several data fields: a caption level under the column values.
    EXPECT_EQ(pivot->ColumnHeaderLevels(), 2);
    // Each of the five columns, four products and the grand total, is repeated for the five data
    // fields.
    EXPECT_EQ(pivot->DataColumnCount(), 5 * 5);
}

// The layout is changed in one pivot grid, stored, and loaded into a second one that has the same
// object name and field names.
TEST_F(PivotGrid, FieldMenuMovesAFieldAndLayoutComesBack)
{
    TAppDataTemporario appData;
    std::unique_ptr<QMenu> menu(pivot->CriarMenuCampo(produto));
    // The action is found by its caption, so a changed text makes the assertion below fail before
    // the pointer is used.
    QAction* paraLinhas = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"Mover para linhas")
            paraLinhas = a;
    ASSERT_TRUE(paraLinhas);
    paraLinhas->trigger();
    EXPECT_EQ(produto->Area(), faRow);
    // The field is appended behind the salesperson, who keeps place 0.
    EXPECT_EQ(produto->AreaIndex(), 1);
    vendedor->SetSortOrder(soDescending);
    valor->SetWidth(140);
    StoreToIniFile(pivot.get());

    TPivotGrid outro;
    outro.setObjectName(u"PivotGrid"_s);
    auto copia = [&](TPivotGridField* f) {
        TPivotGridField* c = outro.CreateField();
        c->setObjectName(f->objectName());
        c->SetFieldName(f->FieldName());
        // The product starts in its original column area, not in the rows where it was moved, so
        // the restored area can come from the stored layout alone.
        c->SetArea(f == produto ? faColumn : f->Area());
        return c;
    };
    for (TPivotGridField* f : {vendedor, produto, valor, quantidade, ano})
        copia(f);
    outro.SetDataSet(ds.get());
    // A filter is set on purpose before the helper runs, so that its removal can be seen.
    outro.FieldByName(u"PivotGridFieldVendedor"_s)->FilterExclude(u"Ana Souza"_s);
    // The constructor itself restores the layout; the results are read straight after it.
    TGridHelper helper(static_cast<QObject*>(&outro), false, true);
    EXPECT_EQ(outro.FieldByName(u"PivotGridFieldProduto"_s)->Area(), faRow);
    EXPECT_EQ(outro.FieldByName(u"PivotGridFieldVendedor"_s)->SortOrder(), soDescending);
    EXPECT_EQ(outro.FieldByName(u"PivotGridFieldValor"_s)->Width(), 140);
    // The helper clears the filters of a restored pivot grid.
    EXPECT_FALSE(outro.FieldByName(u"PivotGridFieldVendedor"_s)->FilterActive());
    // The restored descending order also reaches the computed data, so Carla comes before Bruno
    // and Ana.
    EXPECT_EQ(outro.Data().TextoItem(TPivotGridData::eLinhas, outro.Data().Linhas().front()), u"Carla Dias"_s);
}

// The places to press and drop are found by hit testing, not by fixed coordinates, so the test
// does not depend on fonts or header sizes.
TEST_F(PivotGrid, DraggingAFieldHeaderMovesItToTheAreaAndPlaceWhereItIsDropped)
{
    pivot->LayoutChanged();
    // A point on a field's header, and one in an area left of its headers.
    auto ponto = [&](auto&& aceita) -> std::optional<QPoint> {
        // Scans from the top left in steps of 2 pixels and returns the first match. For the row
        // area that is a point before the first header, which means a drop at place 0.
        for (int y = 0; y < pivot->HeaderHeight() + 60; y += 2)
            for (int x = 0; x < pivot->viewport()->width(); x += 2)
                if (aceita(pivot->HitTest(QPoint(x, y))))
                    return QPoint(x, y);
        return std::nullopt;
    };
    const auto naProduto = ponto([&](const TPivotGrid::THitInfo& h) { return h.Area == TPivotGrid::haCampo && h.Campo == produto; });
    const auto inicioLinhas = ponto([](const TPivotGrid::THitInfo& h) {
        return h.Area == TPivotGrid::haAreaCampos && h.AreaCampos == faRow;
    });
    ASSERT_TRUE(naProduto && inicioLinhas);

    QWidget* vp = pivot->viewport();
    // The pointer passes through the midpoint, so the widget sees movement with the button down
    // before it reaches the drop point.
    auto arrastar = [&](QPoint de, QPoint para) {
        QTest::mousePress(vp, Qt::LeftButton, {}, de);
        QTest::mouseMove(vp, (de + para) / 2);
        QTest::mouseMove(vp, para);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, para);
    };
    arrastar(*naProduto, *inicioLinhas);
    EXPECT_EQ(produto->Area(), faRow);
    // Dropped before the salesperson's header, the product takes place 0 and pushes the
    // salesperson to 1.
    EXPECT_EQ(produto->AreaIndex(), 0);
    EXPECT_EQ(vendedor->AreaIndex(), 1);
    ASSERT_FALSE(d().Linhas().empty());
    EXPECT_EQ(d().Campos(TPivotGridData::eLinhas).front(), produto);
    EXPECT_TRUE(d().Campos(TPivotGridData::eColunas).empty());

    // A click on a header moves nothing; a field goes nowhere it is not allowed.
    const auto naVendedor = ponto([&](const TPivotGrid::THitInfo& h) { return h.Area == TPivotGrid::haCampo && h.Campo == vendedor; });
    // The header is searched again because the drag has moved it.
    ASSERT_TRUE(naVendedor);
    QTest::mouseClick(vp, Qt::LeftButton, {}, *naVendedor);
    EXPECT_EQ(vendedor->Area(), faRow);
    vendedor->SetAllowedAreas({faRow, faColumn});
    // A refused move returns false and leaves the field where it was.
    EXPECT_FALSE(pivot->MoverCampo(vendedor, faData, 0));
    EXPECT_EQ(vendedor->Area(), faRow);
    // Place 5 lies past the end of the empty column area, so the field ends up at 0.
    EXPECT_TRUE(pivot->MoverCampo(vendedor, faColumn, 5));
    EXPECT_EQ(vendedor->Area(), faColumn);
    EXPECT_EQ(vendedor->AreaIndex(), 0);
}

// Exports to a spreadsheet and to text, reads both back and compares them with the cells on
// screen, then checks the view without field areas and a target folder that does not exist.
TEST_F(PivotGrid, ExportsWhatTheGridShows)
{
    QTemporaryDir pasta;
    QString escolhido = pasta.filePath(u"pivot.xlsx"_s);
    // Replaces the choice of a file. It returns the variable captured by reference, so assigning a
    // new name later redirects the next export.
    EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao&) { return escolhido; };
    ASSERT_TRUE(ExportarPivotGrid(pivot.get(), teExcel));
    const auto celulas = lerPlanilha(escolhido);
    // Captions, then a row per salesperson and the grand total, the grand total last.
    EXPECT_EQ(celulas.at({0, 5}).texto, u"Total Geral"_s);
    // Row 0 and column 0 hold captions, so the four grid rows and five grid columns sit one
    // further: the grand total is at (4, 5).
    EXPECT_EQ(celulas.at({4, 0}).texto, u"Total Geral"_s);
    EXPECT_DOUBLE_EQ(celulas.at({4, 5}).numero, d().Valor(0, 0, 0).value<Currency>().toDouble());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            const QVariant v = pivot->CellValue(r, c);
            // Grid cell (r, c) is sheet cell (r + 1, c + 1). A null figure must have no cell at
            // all, not a zero.
            const auto it = celulas.find({r + 1, c + 1});
            if (isNullValue(v))
                EXPECT_TRUE(it == celulas.end());
            else
                EXPECT_DOUBLE_EQ(it->second.numero, v.value<Currency>().toDouble()) << r << " " << c;
        }

    escolhido = pasta.filePath(u"pivot.txt"_s);
    ASSERT_TRUE(ExportarPivotGrid(pivot.get(), teTexto));
    const QStringList texto = lerLinhasTexto(escolhido);
    // One caption line and four rows.
    ASSERT_EQ(texto.size(), 1 + 4);
    // The two tabs in a row enclose the empty caption of the column for sales without a product.
    EXPECT_EQ(texto[0], u"Vendedor\t\tAéreo\tHospedagem\tPacote\tTotal Geral"_s);
    EXPECT_TRUE(texto[4].startsWith(u"Total Geral\t"_s));

    // The advanced view off: no field headers, the same figures.
    const int comAreas = pivot->HeaderHeight();
    // With the areas visible this point lies on a field header, and once they are hidden it must
    // not.
    EXPECT_EQ(pivot->HitTest(QPoint(10, 10)).Area, TPivotGrid::haCampo);
    pivot->SetAreasVisiveis(false);
    EXPECT_FALSE(pivot->AreasVisiveis());
    EXPECT_LT(pivot->HeaderHeight(), comAreas);
    EXPECT_NE(pivot->HitTest(QPoint(10, 10)).Area, TPivotGrid::haCampo);
    pivot->SetAreasVisiveis(true);

    // The folders in this path are not created, so the export must fail with a validation error.
    escolhido = pasta.filePath(u"nao/ha/pivot.txt"_s);
    EXPECT_THROW(ExportarPivotGrid(pivot.get(), teTexto), EValidationError);
    // Reset before the test ends, because the function refers to a local variable of this test.
    EscolhaArquivoExportacao() = nullptr;
}

} // namespace
