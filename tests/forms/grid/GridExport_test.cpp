/*
 * Exports a grid to xlsx, HTML, XML and tab-separated text, then reads the files back and compares
 * them with what the data controller holds. The fixture puts a server dataset in a grid and
 * answers the file request with a callback that records it and returns escolhido, so a test sets
 * that path first and then calls ExportarGrid. Beyond the contents, the tests cover the request
 * itself, grouped grids, targets that can't be written and the replacing of older files. The memo
 * test needs no server and hands its path directly to GravarExportacaoGrid.
 */
#include "GridLayoutSupport.h"
#include "LeitorExportacao.h"

#include "data/ValidationError.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTabelaExportacao.h"
#include "platform/Currency.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The customers of the local server in a grid, a column per field, as a list form shows them.
class GridExport : public TGridServidorTeste
{
protected:
    void SetUp() override
    {
        TGridServidorTeste::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // rest of the setup would still run.
        if (IsSkipped())
            return;
        ds = std::make_unique<TDataSetServidor>(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
        ds->abrir();
        grid = std::make_unique<TGrid>();
        grid->resize(900, 400);
        view = grid->CreateView<TGridTableView>();
        view->setObjectName(u"GridView"_s);
        grid->CreateLevel()->SetGridView(view);
        view->DataController()->SetDataSet(ds.get());
        view->DataController()->SetKeyFieldNames(u"CLIENTE_ID"_s);
        CriarColunas(view);
        EscolhaArquivoExportacao() = [this](const TPedidoArquivoExportacao& p) {
            pedidos.push_back(p);
            return escolhido;
        };
    }
    // The callback is held outside the fixture and captures this. Left in place, it would refer to
    // a destroyed fixture once the test ends.
    void TearDown() override { EscolhaArquivoExportacao() = nullptr; }

    QString arquivo(const QString& nome) const { return pasta.filePath(nome); }

    std::unique_ptr<TDataSetServidor> ds;
    std::unique_ptr<TGrid> grid;
    TGridTableView* view = nullptr;
    QTemporaryDir pasta;
    QString escolhido;
    std::vector<TPedidoArquivoExportacao> pedidos;
};

TEST_F(GridExport, DialogAsksWithTheKindsFilterAndCancelWritesNothing)
{
    const char* filtros[] = {"Planilhas (*.xlsx)|*.xlsx", "Páginas de Internet (*.html;*.htm)|*.html;*.htm",
                             "Arquivos XML (*.xml)|*.xml", "Arquivos texto (*.txt)|*.txt"};
    const char* extensoes[] = {".xlsx", ".html", ".xml", ".txt"};
    const char* formatos[] = {"Excel", "HTML", "XML", "Texto"};
    for (int tipo = 0; tipo < 4; ++tipo) {
        // Requests pile up across calls, so without this the size check below would fail from the
        // second format on.
        pedidos.clear();
        escolhido.clear();
        EXPECT_FALSE(ExportarGrid(grid.get(), tipo, false));
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].Titulo, u"Exportar"_s);
        EXPECT_EQ(pedidos[0].Filtro, QString::fromUtf8(filtros[tipo]));
        EXPECT_EQ(pedidos[0].Extensao, QString::fromLatin1(extensoes[tipo]));
        EXPECT_TRUE(pedidos[0].ConfirmarSubstituicao);
        EXPECT_EQ(NomeFormatoExportacao(tipo), QString::fromLatin1(formatos[tipo]));
    }
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    // The dialog filter puts a label before the bar and the patterns after it. The Qt form is a
    // single text, with the patterns in the brackets separated by spaces instead of semicolons.
    EXPECT_EQ(FiltroDialogoQt(FiltroExportacao(1)), u"Páginas de Internet (*.html *.htm)"_s);
}

TEST_F(GridExport, SpreadsheetHoldsTypedCellsOfEveryRow)
{
    escolhido = arquivo(u"clientes.xlsx"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teExcel, false));
    const auto celulas = lerPlanilha(escolhido);
    const auto colunas = view->VisibleColumns();
    TGridDataController* dc = view->DataController();
    for (size_t c = 0; c < colunas.size(); ++c)
        EXPECT_EQ(celulas.at({0, int(c)}).texto, colunas[c]->Caption());
    ASSERT_EQ(dc->RowCount(), 12);
    for (int r = 0; r < dc->RowCount(); ++r) {
        const int registro = dc->Row(r).RecordIndex;
        for (size_t c = 0; c < colunas.size(); ++c) {
            const QVariant v = dc->Value(registro, colunas[c]);
            // Row 0 of the sheet holds the captions, so grid row r is sheet row r + 1. The cells
            // form a sparse map: a null value must have no entry at all, and any other value must
            // have one before the iterator is used.
            const auto it = celulas.find({r + 1, int(c)});
            const QString onde = colunas[c]->FieldName() + u' ' + QString::number(r);
            if (isNullValue(v)) {
                EXPECT_TRUE(it == celulas.end()) << onde.toStdString();
                continue;
            }
            ASSERT_TRUE(it != celulas.end()) << onde.toStdString();
            const TCelulaPlanilha& cel = it->second;
            switch (v.metaType().id()) {
            case QMetaType::Int: case QMetaType::LongLong:
                EXPECT_EQ(cel.tipo, u"n"_s);
                EXPECT_EQ(cel.numero, double(v.toLongLong())) << onde.toStdString();
                break;
            case QMetaType::QDate:
                EXPECT_EQ(cel.numero, serialExcel(QDateTime(v.toDate(), QTime(0, 0)))) << onde.toStdString();
                break;
            case QMetaType::QDateTime:
                // The time of day is a fraction of the serial number, so rounding has to be
                // allowed for: 1e-9 of a day is about 0.09 milliseconds.
                EXPECT_NEAR(cel.numero, serialExcel(v.toDateTime()), 1e-9) << onde.toStdString();
                break;
            case QMetaType::Bool:
                EXPECT_EQ(cel.tipo, u"b"_s);
                EXPECT_EQ(cel.texto, v.toBool() ? u"1"_s : u"0"_s);
                break;
            default:
                // The id of a custom type such as Currency is only known at run time, so it can't
                // be a case label and is picked out here. Whatever is left is compared by its
                // display text.
                if (v.metaType() == QMetaType::fromType<Currency>()) {
                    EXPECT_EQ(cel.tipo, u"n"_s);
                    EXPECT_DOUBLE_EQ(cel.numero, v.value<Currency>().toDouble()) << onde.toStdString();
                } else {
                    EXPECT_EQ(cel.texto, dc->DisplayText(registro, colunas[c])) << onde.toStdString();
                }
            }
        }
    }
}

TEST_F(GridExport, WebPageXmlAndTextHoldTheTextsOfEveryRow)
{
    TGridDataController* dc = view->DataController();
    const auto colunas = view->VisibleColumns();
    // Builds the expected texts of a row. DisplayText wants a record index, so the row shown at r
    // is first translated into its record.
    auto textos = [&](int r) {
        QStringList l;
        for (TGridColumn* c : colunas)
            l << dc->DisplayText(dc->Row(r).RecordIndex, c);
        return l;
    };
    QStringList titulos;
    for (TGridColumn* c : colunas)
        titulos << c->Caption();

    escolhido = arquivo(u"clientes.html"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teHtml, false));
    const auto html = lerTabelaHtml(escolhido);
    // The captions take one line and each record another. This is an assertion because the loop
    // below indexes html by grid row.
    ASSERT_EQ(html.size(), size_t(dc->RowCount() + 1));
    EXPECT_EQ(html[0], titulos);
    for (int r = 0; r < dc->RowCount(); ++r)
        EXPECT_EQ(html[size_t(r) + 1], textos(r)) << r;

    escolhido = arquivo(u"clientes.txt"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teTexto, false));
    const QStringList linhas = lerLinhasTexto(escolhido);
    ASSERT_EQ(linhas.size(), dc->RowCount() + 1);
    EXPECT_EQ(linhas[0], titulos.join(u'\t'));
    for (int r = 0; r < dc->RowCount(); ++r)
        EXPECT_EQ(linhas[r + 1], textos(r).join(u'\t')) << r;

    escolhido = arquivo(u"clientes.xml"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teXml, false));
    xmlDoc* doc = xmlReadFile(QFile::encodeName(escolhido).constData(), nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    // Counts rows as Linha elements are met: it starts at -1 so that the first makes it 0, and it
    // must end at RowCount() - 1. This relies on a Linha being visited before its own cells and
    // after those of the previous one.
    int linha = -1;
    int coluna = 0;
    paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNode* n) {
        if (nomeNo(n, "Linha")) {
            ++linha;
            coluna = 0;
            EXPECT_EQ(atributo(n, "Tipo"), u"Dados"_s);
        } else if (nomeNo(n, "Celula")) {
            const int registro = dc->Row(linha).RecordIndex;
            const QVariant v = dc->Value(registro, colunas[size_t(coluna)]);
            const QString valor = atributo(n, "Valor");
            // A cell carries its value twice: Valor in a form that parses back to the typed value,
            // and the element text as the grid displays it. The type of the value decides how
            // Valor is read.
            if (v.metaType() == QMetaType::fromType<Currency>()) {
                EXPECT_EQ(Currency::parse(valor), v.value<Currency>());
            } else if (v.metaType().id() == QMetaType::QDate) {
                EXPECT_EQ(QDate::fromString(valor, Qt::ISODate), v.toDate());
            } else if (v.metaType().id() == QMetaType::QDateTime) {
                EXPECT_EQ(QDateTime::fromString(valor, Qt::ISODate), v.toDateTime());
            } else if (v.metaType().id() == QMetaType::Int) {
                EXPECT_EQ(valor.toInt(), v.toInt());
            }
            EXPECT_EQ(textoNo(n), textos(linha)[coluna]);
            ++coluna;
        }
    });
    xmlFreeDoc(doc);
    EXPECT_EQ(linha, dc->RowCount() - 1);
}

TEST_F(GridExport, ExpandedExportOpensEveryGroupAndLeavesTheGridAsItWas)
{
    view->GetColumnByFieldName(u"ATIVO"_s)->SetGroupIndex(0);
    view->OptionsView.Footer = true;
    view->DataController()->Summary().AddFooterSummaryItem(view->GetColumnByFieldName(u"VALOR"_s), skSum);
    TGridDataController* dc = view->DataController();
    ASSERT_EQ(dc->RowCount(), 2); // two collapsed groups

    escolhido = arquivo(u"fechado.txt"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teTexto, false));
    EXPECT_EQ(lerLinhasTexto(escolhido).size(), 1 + 2 + 1); // captions, two groups, footer

    escolhido = arquivo(u"aberto.txt"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teTexto, true));
    const QStringList linhas = lerLinhasTexto(escolhido);
    ASSERT_EQ(linhas.size(), 1 + 2 + 12 + 1);
    const QString ativo = view->GetColumnByFieldName(u"ATIVO"_s)->Caption();
    EXPECT_TRUE(linhas[1].startsWith(ativo + u": Não"_s)) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[3].startsWith(ativo + u": Sim"_s)) << linhas[3].toStdString();
    EXPECT_TRUE(linhas.last().contains(dc->Summary().FooterSummaryText(0))) << linhas.last().toStdString();
    EXPECT_EQ(dc->RowCount(), 2);
    EXPECT_FALSE(dc->Expanded(0));
}

TEST_F(GridExport, FileThatCannotBeWrittenIsRefusedWithTheReasonOnTheNextLine)
{
    for (int tipo = 0; tipo < 4; ++tipo) {
        escolhido = arquivo(u"nao/existe/lista"_s + ExtensaoExportacao(tipo));
        try {
            ExportarGrid(grid.get(), tipo, false);
            ADD_FAILURE() << "exportou " << tipo;
        } catch (const EValidationError& e) {
            const QStringList partes = e.message().split(u'\n');
            // The message must be exactly two lines, a fixed text and then a reason that names the
            // file. The assertion also protects the access to partes[1].
            ASSERT_EQ(partes.size(), 2) << e.message().toStdString();
            EXPECT_EQ(partes[0], u"Não foi possível salvar o arquivo!"_s);
            EXPECT_TRUE(partes[1].contains(u"lista"_s)) << partes[1].toStdString();
        }
    }
    // The target is a folder: it stays and nothing is left beside it.
    for (int tipo = 0; tipo < 4; ++tipo) {
        const QString nome = u"pasta"_s + ExtensaoExportacao(tipo);
        escolhido = arquivo(nome);
        QDir(pasta.path()).mkdir(nome);
        EXPECT_THROW(ExportarGrid(grid.get(), tipo, false), EValidationError) << tipo;
        EXPECT_TRUE(QFileInfo(escolhido).isDir());
    }
    // A file here would be left over from a failed write, such as a temporary one. The four
    // folders don't count because only files are listed.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 0);
}

// A memo longer than a spreadsheet cell takes is cut to the cell's 32 767 characters (never
// between the halves of a surrogate pair) instead of failing the whole export.
TEST(GridExportMemo, LongMemoIsCutToWhatACellHolds)
{
    QTemporaryDir pasta;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x80"); // two UTF-16 units
    // The second case puts the emoji on units 32767 and 32768. Cutting at 32767 would keep half of
    // it, so the text must stop at 32766; the third case fits exactly and stays whole.
    const struct { QString memo; qsizetype esperado; } casos[] = {
        {QString(40000, u'a'), 32767},
        {QString(32766, u'b') + emoji + QString(10, u'c'), 32766},
        {QString(32767, u'd'), 32767},
    };
    for (const auto& caso : casos) {
        TVendasTeste vendas;
        TGrid grid;
        auto* view = grid.CreateView<TGridTableView>();
        grid.CreateLevel()->SetGridView(view);
        criarColunas(*view, vendas.ds);
        vendas.ds.First();
        vendas.ds.Edit();
        vendas.ds.FieldByName(u"MEMO"_s).setAsString(caso.memo);
        vendas.ds.Post();
        // All three cases use the same file name, so each pass after the first also writes over
        // the previous sheet.
        const QString arquivo = pasta.filePath(u"memo.xlsx"_s);
        ASSERT_NO_THROW(GravarExportacaoGrid(&grid, teExcel, false, arquivo));
        const auto celulas = lerPlanilha(arquivo);
        int colunaMemo = -1;
        for (const auto& [pos, cel] : celulas)
            if (pos.first == 0 && cel.texto == u"MEMO"_s)
                colunaMemo = pos.second;
        ASSERT_GE(colunaMemo, 0);
        ASSERT_EQ(view->DataController()->Row(0).RecordIndex, 0); // unsorted: the first record on top
        const QString texto = celulas.at({1, colunaMemo}).texto;
        EXPECT_EQ(texto.size(), caso.esperado);
        EXPECT_TRUE(caso.memo.startsWith(texto));
        // The memo of the next record has to arrive untouched: the cut applies to the long cell
        // alone.
        EXPECT_EQ(celulas.at({2, colunaMemo}).texto, u"nota 2"_s);
    }
}

TEST_F(GridExport, ExportReplacesAnOlderFileWhole)
{
    escolhido = arquivo(u"lista.txt"_s);
    {
        // The inner block closes the file, so the 100000 bytes are on disk before the export
        // starts. An export that wrote over the beginning without truncating would leave a tail of
        // x behind.
        QFile f(escolhido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(ExportarGrid(grid.get(), teTexto, false));
    EXPECT_FALSE(lerLinhasTexto(escolhido).join(QString()).contains(u"xxx"_s));
    escolhido = arquivo(u"lista.xlsx"_s);
    ASSERT_TRUE(ExportarGrid(grid.get(), teExcel, false));
    // This second export meets a sheet written by the first. Afterwards the folder must list just
    // the two targets, with no temporary file beside them.
    ASSERT_TRUE(ExportarGrid(grid.get(), teExcel, false));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), (QStringList{u"lista.txt"_s, u"lista.xlsx"_s}));
}

} // namespace
