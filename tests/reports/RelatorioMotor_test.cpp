/*
 * Runs whole reports and inspects the pages they produce, without a printer or a window. A JSON
 * layout is loaded into a TRelatorio, data sets are registered where it uses them, and Preparar
 * turns bands and rows into a TRelatorioPreparado: pages holding drawing operations with boxes in
 * millimetres. The tests read the texts in print order or find one operation with acharTexto and
 * compare its box with sums of margins and band heights. The last tests take prepared pages
 * further, through saving, loading, joining and PDF export.
 */
#include "DadosVendasMemoria.h"
#include "VendasPorVendedorReport.h"

#include "platform/Relatorio.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioLayout.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioPreparado.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The name teste takes the place of a file name in messages. A refused layout throws out of here
// and fails the calling test.
void carregar(TRelatorio& r, const char* json)
{
    TRelatorioLayout::CarregarDeTexto(r, QByteArray(json), u"teste"_s);
}

// The first text operation of the page whose lines, joined, contain the text.
const TRelatorioOperacao* acharTexto(const TRelatorioPaginaPreparada& p, const QString& texto)
{
    // Lines are joined with a line break, so a phrase wrapped by the engine is found only by a
    // part that stayed on one line. Rich text operations are passed over. The result points into
    // the page and lasts only as long as its list of operations is left alone; null means no
    // match, so callers assert before reading it.
    for (const TRelatorioOperacao& op : p.Operacoes)
        if (op.tipo == TRelatorioOperacao::Tipo::Texto && op.Linhas.join(u'\n').contains(texto))
            return &op;
    return nullptr;
}

// The report keeps bare pointers to the two data sets, so dados must outlive it. The caller
// declares dados first, and locals are destroyed in reverse order.
std::unique_ptr<TDmVendasPorVendedorReport> amostra(TDadosVendasMemoria& dados)
{
    std::unique_ptr<TDmVendasPorVendedorReport> r(TCustomDM::Criar<TDmVendasPorVendedorReport>());
    r->Vendas = &dados.Vendas;
    r->Itens = &dados.Itens;
    return r;
}

// The totals can be followed by hand: Ana has 1.850,00 + 420,50 = 2.270,50, Bruno 3.200,00 +
// 980,00 = 4.180,00 and Carla one sale of 12.500,75, together 18.951,25 in 5 sales. The list order
// also matters: group header, each sale followed by its items, group total, and the page footer
// last, even though the columns stand side by side.
TEST(RelatorioMotor, GroupsDetailsTotalsAndColumnsOfTheSample)
{
    TDadosVendasMemoria dados;
    auto r = amostra(dados);
    r->Preparar();
    const TRelatorioPreparado& p = r->Report().Preparado();
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Pagina(0).Textos(),
              (QStringList{u"Vendas por vendedor"_s, u"Período: Março de 2026"_s, u"Vendedor: Ana Lima"_s,
                           u"Venda 1001 - Marta Rocha"_s, u"1.850,00"_s, u"Aéreo GRU-SSA"_s, u"1.200,00"_s,
                           u"Hotel 3 diárias"_s, u"650,00"_s, u"Venda 1004 - Otávio Nunes"_s, u"420,50"_s,
                           u"Seguro viagem"_s, u"420,50"_s, u"Total de Ana Lima: 2.270,50"_s, u"Vendedor: Bruno Costa"_s,
                           u"Venda 1002 - Pedro Alves"_s, u"3.200,00"_s, u"Pacote Gramado"_s, u"3.200,00"_s,
                           u"Venda 1005 - Júlia Pires"_s, u"980,00"_s, u"Aéreo CGH-SDU"_s, u"980,00"_s,
                           u"Total de Bruno Costa: 4.180,00"_s, u"Página 1 de 2"_s}));
    EXPECT_EQ(p.Pagina(1).Textos(),
              (QStringList{u"Vendas por vendedor"_s, u"Período: Março de 2026"_s, u"Vendedor: Carla Dias"_s,
                           u"Venda 1003 - Renato Souza"_s, u"12.500,75"_s, u"Cruzeiro 7 noites"_s, u"9.800,75"_s,
                           u"Traslado"_s, u"2.700,00"_s, u"Total de Carla Dias: 12.500,75"_s,
                           u"Total geral: 18.951,25 em 5 vendas"_s, u"Página 2 de 2"_s}));
    // The first seller stays in the first column under the page header; the next starts the
    // second column at the top; the third, with both columns used, a new page.
    const auto* ana = acharTexto(p.Pagina(0), u"Vendedor: Ana Lima"_s);
    const auto* bruno = acharTexto(p.Pagina(0), u"Vendedor: Bruno Costa"_s);
    const auto* carla = acharTexto(p.Pagina(1), u"Vendedor: Carla Dias"_s);
    // Stops the test here when one is not found, since the lines below read through all three
    // pointers.
    ASSERT_TRUE(ana && bruno && carla);
    EXPECT_DOUBLE_EQ(ana->Retangulo.left(), 12);
    // The left margin of 12 plus the second column's offset of 96 puts this text at 108 mm.
    EXPECT_DOUBLE_EQ(bruno->Retangulo.left(), 12 + 96);
    EXPECT_DOUBLE_EQ(ana->Retangulo.top(), bruno->Retangulo.top());
    EXPECT_DOUBLE_EQ(carla->Retangulo.left(), 12);
    EXPECT_DOUBLE_EQ(carla->Retangulo.top(), 12 + 18 + 1.5);
    // The page footer sits at the bottom margin, across the page.
    const auto* rodape = acharTexto(p.Pagina(0), u"Página 1 de 2"_s);
    ASSERT_TRUE(rodape);
    EXPECT_DOUBLE_EQ(rodape->Retangulo.top(), 297 - 12 - 8 + 2);
    // A page 210 mm wide less two margins of 12 leaves 186, so the footer ignores the column
    // width.
    EXPECT_DOUBLE_EQ(rodape->Retangulo.width(), 186);
}

// The data band names no data set: linhas makes it print three rows, and Line# tells them apart.
// With aoImprimir set to StartNewColumn, a column change is asked for at every row.
const char* layoutNovaColuna = R"J({"paginas": [{"colunas": 2, "margens": 10, "bandas": [
    {"tipo": "cabecalhoPagina", "altura": 10, "objetos": [{"tipo": "texto", "largura": 190, "altura": 5, "texto": "Cabeçalho"}]},
    {"tipo": "dados", "nome": "Linhas", "linhas": 3, "altura": 6, "aoImprimir": "StartNewColumn", "objetos": [
        {"tipo": "texto", "nome": "MemoLinha", "largura": 90, "altura": 5, "texto": "Linha [Line#]"}]}
]}]})J";

// The three rows show the three outcomes. Row 1 finds its column empty below the page header and
// stays. Row 2 finds row 1 there and moves to the second column at the same height. Row 3 has no
// column left, so it opens page 2, where it is again the first row and stays on the left.
TEST(RelatorioMotor, StartNewColumnMovesOnlyWhenTheColumnHasContent)
{
    std::unique_ptr<TCustomDmReport> r(TCustomDM::Criar<TCustomDmReport>());
    carregar(r->Report(), layoutNovaColuna);
    r->Preparar();
    const TRelatorioPreparado& p = r->Report().Preparado();
    ASSERT_EQ(p.Count(), 2);
    const auto* l1 = acharTexto(p.Pagina(0), u"Linha 1"_s);
    const auto* l2 = acharTexto(p.Pagina(0), u"Linha 2"_s);
    const auto* l3 = acharTexto(p.Pagina(1), u"Linha 3"_s);
    ASSERT_TRUE(l1 && l2 && l3);
    // Right after the page header nothing was printed: the first row stays in column 0.
    EXPECT_DOUBLE_EQ(l1->Retangulo.left(), 10);
    // The page has 210 - 2 * 10 = 190 mm between margins, so each of the two columns is 95 wide
    // and the second starts at 105.
    EXPECT_DOUBLE_EQ(l2->Retangulo.left(), 10 + 95);
    EXPECT_DOUBLE_EQ(l2->Retangulo.top(), l1->Retangulo.top());
    EXPECT_DOUBLE_EQ(l3->Retangulo.left(), 10);
}

// A total standing alone could be filled in once the pages are known, but TotalPages# - Page#
// needs the number while the text is being evaluated. Each row opens its own page, so three rows
// make three pages and the first must already say 3 - 1 = 2. The pages of the trial pass must not
// remain: the count is 3, not 6.
TEST(RelatorioMotor, PageTotalInsideAnExpressionTakesTwoPasses)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"bandas": [
        {"tipo": "dados", "linhas": 3, "novaPagina": true, "altura": 6, "objetos": [
            {"tipo": "texto", "largura": 90, "altura": 5, "texto": "Faltam [TotalPages# - Page#]"}]},
        {"tipo": "rodapePagina", "altura": 6, "objetos": [
            {"tipo": "texto", "largura": 190, "altura": 5, "alinhamento": "direita", "texto": "Página [Page#] de [TotalPages#]"}]}
    ]}]})J");
    ASSERT_TRUE(r.Preparar());
    ASSERT_EQ(r.Preparado().Count(), 3);
    EXPECT_EQ(r.Preparado().Pagina(0).Textos(), (QStringList{u"Faltam 2"_s, u"Página 1 de 3"_s}));
    EXPECT_EQ(r.Preparado().Pagina(2).Textos(), (QStringList{u"Faltam 0"_s, u"Página 3 de 3"_s}));
    // The right-aligned footer was measured with the real total.
    const auto* rodape = acharTexto(r.Preparado().Pagina(2), u"Página 3 de 3"_s);
    ASSERT_TRUE(rodape);
    EXPECT_GT(rodape->Larguras.at(0), 10);
}

// A4 less two margins of 10 leaves 277 mm. Page 1 gives 20 to the title, 10 to the header and 7 to
// the footer, so 240 mm hold 24 rows of 10. Page 2 has no title and holds 26 in 260 mm. The last
// 10 of the 60 rows go to page 3.
TEST(RelatorioMotor, BandsThatDoNotFitGoToTheNextPage)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "titulo", "altura": 20, "objetos": [{"tipo": "texto", "largura": 190, "altura": 5, "texto": "Título"}]},
        {"tipo": "cabecalhoPagina", "altura": 10, "objetos": [{"tipo": "texto", "largura": 190, "altura": 5, "texto": "Cabeçalho [Page#]"}]},
        {"tipo": "dados", "linhas": 60, "altura": 10, "objetos": [
            {"tipo": "texto", "largura": 90, "altura": 5, "texto": "Linha [Line#]"}]},
        {"tipo": "rodapePagina", "altura": 7, "objetos": [{"tipo": "texto", "largura": 190, "altura": 5, "texto": "[Page#]/[TotalPages#]"}]}
    ]}]})J");
    r.Preparar();
    // 277 mm: the first page holds 24 rows below title and header, the next ones 26.
    ASSERT_EQ(r.Preparado().Count(), 3);
    const QStringList p1 = r.Preparado().Pagina(0).Textos();
    EXPECT_EQ(p1.first(), u"Título"_s);
    EXPECT_EQ(p1.at(1), u"Cabeçalho 1"_s);
    // The footer is the last text of the page, so the last row printed is the one before it.
    EXPECT_EQ(p1.at(p1.size() - 2), u"Linha 24"_s);
    EXPECT_EQ(p1.last(), u"1/3"_s);
    const QStringList p3 = r.Preparado().Pagina(2).Textos();
    EXPECT_EQ(p3.first(), u"Cabeçalho 3"_s);
    EXPECT_EQ(p3.at(p3.size() - 2), u"Linha 60"_s);
    // Page 2 is the full one. Its operations have to end at or above 287 mm, the bottom margin,
    // with a little room for floating point error.
    for (const auto& op : r.Preparado().Pagina(1).Operacoes)
        EXPECT_LE(op.Retangulo.bottom(), 297 - 10 + 0.001);
}

// MemoLongo starts 5 mm high and grows with its wrapped lines. MemoAbaixo overlaps it horizontally
// and lies under it, so it is pushed down; MemoAoLado has the same y but starts at x 40, clear of
// the 30 mm wide text, so it stays.
TEST(RelatorioMotor, StretchedTextGrowsTheBandAndPushesWhatIsBelow)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "dados", "linhas": 2, "altura": 12, "esticar": true, "objetos": [
            {"tipo": "texto", "nome": "MemoLongo", "y": 0, "largura": 30, "altura": 5, "esticar": true,
             "texto": "Um texto longo que não cabe numa linha de trinta milímetros e quebra"},
            {"tipo": "texto", "nome": "MemoAbaixo", "y": 6, "largura": 30, "altura": 5, "texto": "abaixo"},
            {"tipo": "texto", "nome": "MemoAoLado", "x": 40, "y": 6, "largura": 30, "altura": 5, "texto": "ao lado"}
        ]}
    ]}]})J");
    r.Preparar();
    const auto& pg = r.Preparado().Pagina(0);
    const auto* longo = acharTexto(pg, u"Um texto"_s);
    const auto* abaixo = acharTexto(pg, u"abaixo"_s);
    const auto* lado = acharTexto(pg, u"ao lado"_s);
    ASSERT_TRUE(longo && abaixo && lado);
    ASSERT_GT(longo->Linhas.size(), 2);
    EXPECT_GT(longo->Retangulo.height(), 5);
    // Wrapped lines must fit the box of 30 mm less 1 mm kept free inside it; the extra 0.01 allows
    // for rounding in text measurement.
    for (double w : longo->Larguras)
        EXPECT_LE(w, 30 - 1 + 0.01);
    // Below it: moved down by the growth; beside it: in place.
    EXPECT_NEAR(abaixo->Retangulo.top(), 10 + 6 + longo->Retangulo.height() - 5, 1e-9);
    EXPECT_DOUBLE_EQ(lado->Retangulo.top(), 10 + 6);
    // The second row starts below the grown band.
    const auto& ops = pg.Operacoes;
    // The first row gives three operations, one for each text, so the search skips those and finds
    // the long text of the second row.
    const auto segundo = std::find_if(ops.begin() + 3, ops.end(), [](const TRelatorioOperacao& o) {
        return o.Linhas.join(u' ').startsWith(u"Um texto"_s);
    });
    ASSERT_NE(segundo, ops.end());
    // The stretched band ends where its lowest object ends; the growth is not added to the
    // declared height of 12. With a growth of 15, MemoAbaixo ends at 10 + 6 + 15 + 5 = 36 and the
    // second row starts there, not at 37.
    EXPECT_NEAR(segundo->Retangulo.top(), abaixo->Retangulo.bottom(), 1e-9);
}

TEST(RelatorioMotor, AModuleChangesObjectsFoundByNameBeforeTheBandPrints)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "dados", "nome": "Banda", "linhas": 2, "altura": 20, "objetos": [
            {"tipo": "texto", "nome": "MemoRetencao", "y": 0, "largura": 50, "altura": 5, "texto": "Retenção [Line#]"},
            {"tipo": "texto", "nome": "MemoInstrucoes", "y": 10, "largura": 50, "altura": 5, "texto": "Instruções [Line#]"},
            {"tipo": "texto", "nome": "MemoCondicional", "y": 15, "largura": 50, "altura": 5, "texto": "Par", "condicao": "<Line#> mod 2 = 0"}
        ], "filha": {"nome": "Filha", "altura": 5, "objetos": [{"tipo": "texto", "largura": 50, "altura": 5, "texto": "Filha [Line#]"}]}}
    ]}]})J");
    // Names are found without regard to case, a child band is found like any other, and an unknown
    // name gives null instead of an error.
    ASSERT_TRUE(r.FindObject(u"memoretencao"_s));
    ASSERT_TRUE(r.FindBanda(u"Filha"_s));
    EXPECT_EQ(r.FindObject(u"NaoExiste"_s), nullptr);
    // The hook is called for more than this band, and may come without one, so it filters by name
    // first. Its changes must be in place before the band is laid out. It writes both properties
    // whether hiding or not, so a row gets the right setup whatever state the objects were left
    // in. MemoCondicional needs no hook: its own condition lets it print on even rows only.
    r.OnBeforePrint = [&](TRelatorioBanda* banda, TRelatorioObjeto*) {
        if (!banda || banda->Nome != u"Banda"_s)
            return;
        // The layout's script: on the second row the retention block goes and the instructions move up.
        const bool ocultar = r.LinhaAtual() == 2;
        r.FindObject(u"MemoRetencao"_s)->Visivel = !ocultar;
        r.FindObject(u"MemoInstrucoes"_s)->Topo = ocultar ? 0 : 10;
    };
    r.Preparar();
    const auto textos = r.Preparado().Pagina(0).Textos();
    EXPECT_EQ(textos, (QStringList{u"Retenção 1"_s, u"Instruções 1"_s, u"Filha 1"_s, u"Instruções 2"_s, u"Par"_s,
                                   u"Filha 2"_s}));
    const auto* instr2 = acharTexto(r.Preparado().Pagina(0), u"Instruções 2"_s);
    // The second row starts after the margin of 10, the first band of 20 and its child of 5. With
    // Topo at 0 the instructions print right there, at 35, not 10 mm lower.
    EXPECT_DOUBLE_EQ(instr2->Retangulo.top(), 10 + 20 + 5);
}

// The page marked as subRelatorio prints only inside the band that refers to it, so the result has
// one page. For each sale it runs through that sale's items alone, which is why 1001 shows two and
// 1004 one.
TEST(RelatorioMotor, SubReportPrintsAnotherPageInsideItsBand)
{
    TDadosVendasMemoria dados;
    // Declared before the report that refers to them, so they are still alive when it is
    // destroyed.
    TRelatorioDataSet venda(u"Venda"_s), item(u"Item"_s);
    venda.setDataSet(&dados.Vendas);
    item.setDataSet(&dados.Itens);
    TRelatorio r;
    r.AdicionarDataSet(&venda);
    r.AdicionarDataSet(&item);
    carregar(r, R"J({"paginas": [
      {"nome": "Principal", "margens": 10, "bandas": [
        {"tipo": "dados", "dados": "Venda", "altura": 6, "esticar": true, "objetos": [
            {"tipo": "texto", "largura": 60, "altura": 5, "texto": "Venda [Venda.NUMERO]"},
            {"tipo": "subRelatorio", "nome": "SubItens", "x": 20, "y": 5, "largura": 100, "altura": 1, "pagina": "Itens"}
        ]}]},
      {"nome": "Itens", "subRelatorio": true, "bandas": [
        {"tipo": "dados", "dados": "Item", "altura": 4, "objetos": [
            {"tipo": "texto", "largura": 60, "altura": 4, "texto": "- [Item.\"PRODUTO\"]"}]}]}
    ]})J");
    ASSERT_TRUE(r.Preparar());
    ASSERT_EQ(r.Preparado().Count(), 1);
    const auto& pg = r.Preparado().Pagina(0);
    EXPECT_EQ(pg.Textos().mid(0, 5), (QStringList{u"Venda 1001"_s, u"- Aéreo GRU-SSA"_s, u"- Hotel 3 diárias"_s,
                                                  u"Venda 1004"_s, u"- Seguro viagem"_s}));
    const auto* sub = acharTexto(pg, u"- Hotel"_s);
    // The left edge is the outer margin of 10 plus the x of the sub-report object, 20. The inner
    // page's margins add nothing.
    EXPECT_DOUBLE_EQ(sub->Retangulo.left(), 10 + 20);
    // The sub-report starts at y 5 in the band, and Hotel is its second row of 4 mm: 10 + 5 + 4 =
    // 19.
    EXPECT_DOUBLE_EQ(sub->Retangulo.top(), 10 + 5 + 4);
    // The two items take 8 mm, although the object is declared 1 mm high and the band 6. The band
    // stretches to 5 + 8 = 13, so the next sale starts at 23.
    EXPECT_DOUBLE_EQ(acharTexto(pg, u"Venda 1004"_s)->Retangulo.top(), 10 + 5 + 8);
}

TEST(RelatorioMotor, CurrentRowRangeAndAppendedPreparedPages)
{
    TDadosVendasMemoria dados;
    TRelatorioDataSet venda(u"Venda"_s);
    venda.setDataSet(&dados.Vendas);
    // With both ends of the range on the current row, the band prints that one record instead of
    // going through the set.
    venda.RangeInicio = TRelatorioDataSet::Inicio::Atual;
    venda.RangeFim = TRelatorioDataSet::Fim::Atual;
    // An alias replaces the name the layout uses for a field; giving an empty one for VENDA_ID
    // hides that field.
    venda.DefinirAlias(u"CLIENTE"_s, u"Cliente"_s);
    venda.DefinirAlias(u"VENDA_ID"_s, QString());
    TRelatorio r;
    r.AdicionarDataSet(&venda);
    carregar(r, R"J({"paginas": [{"bandas": [
        {"tipo": "dados", "dados": "Venda", "altura": 6, "objetos": [
            {"tipo": "texto", "largura": 90, "altura": 5, "texto": "[Venda.\"Cliente\"]"}]}]}]})J");
    dados.Vendas.setRecNo(3);
    ASSERT_TRUE(r.Preparar());
    EXPECT_EQ(r.Preparado().Pagina(0).Textos(), QStringList{u"Pedro Alves"_s});
    // Preparing must put the caller's cursor back where it was.
    EXPECT_EQ(dados.Vendas.RecNo(), 3);
    // A second preparation appended after the first, and another report's pages added.
    dados.Vendas.setRecNo(5);
    // With false the pages already prepared are kept, so this run adds its page after the first
    // one.
    ASSERT_TRUE(r.Preparar(false));
    ASSERT_EQ(r.Preparado().Count(), 2);
    EXPECT_EQ(r.Preparado().Pagina(1).Textos(), QStringList{u"Renato Souza"_s});
    TRelatorioPreparado composto;
    composto.Adicionar(r.Preparado());
    // Adding the same document twice is allowed and copies its pages again: 2 + 2 = 4.
    composto.Adicionar(r.Preparado());
    EXPECT_EQ(composto.Count(), 4);
    // A hidden field is not there for the layout.
    EXPECT_EQ(venda.Campo(u"VENDA_ID"_s), nullptr);
    // The alias Cliente is found in any case, and Campo gives null only for the hidden field.
    EXPECT_TRUE(venda.Campo(u"cliente"_s));
    EXPECT_FALSE(venda.NomesCampos().contains(u"VENDA_ID"_s));
}

// Preparing keeps all four texts in the page; the choice is made when an operation is asked
// whether it shows on a destination. Without saida a text goes everywhere, tela limits it to the
// screen, impressao leaves out the screen but still goes to a file, and naoExportar leaves out the
// file alone.
TEST(RelatorioMotor, ScreenOnlyAndPrintOnlyObjects)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"bandas": [
        {"tipo": "titulo", "altura": 20, "objetos": [
            {"tipo": "texto", "largura": 90, "altura": 5, "texto": "Sempre"},
            {"tipo": "texto", "y": 5, "largura": 90, "altura": 5, "texto": "Formulário", "saida": "tela"},
            {"tipo": "texto", "y": 10, "largura": 90, "altura": 5, "texto": "Só papel", "saida": "impressao"},
            {"tipo": "texto", "y": 15, "largura": 90, "altura": 5, "texto": "123", "saida": "naoExportar"}]}]}]})J");
    r.Preparar();
    QStringList tela, papel, arquivo;
    for (const auto& op : r.Preparado().Pagina(0).Operacoes) {
        if (op.Visivel(TRelatorioDestino::Tela))
            tela << op.Linhas;
        if (op.Visivel(TRelatorioDestino::Papel))
            papel << op.Linhas;
        if (op.Visivel(TRelatorioDestino::Arquivo))
            arquivo << op.Linhas;
    }
    EXPECT_EQ(tela, (QStringList{u"Sempre"_s, u"Formulário"_s, u"123"_s}));
    EXPECT_EQ(papel, (QStringList{u"Sempre"_s, u"Só papel"_s, u"123"_s}));
    // Typed for one print: never in a file.
    EXPECT_EQ(arquivo, (QStringList{u"Sempre"_s, u"Só papel"_s}));
}

TEST(RelatorioMotor, PictureFromABlobFieldKeepsItsProportions)
{
    TClientDataSet logo;
    logo.FieldDefs().Add(u"IMAGEM"_s, TFieldType::ftBlob);
    logo.CreateDataSet();
    // A picture twice as wide as it is high, for a square box, so that stretching and fitting give
    // different results.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    logo.Append();
    logo.FieldByName(u"IMAGEM"_s).setAsBytes(png);
    // The row must be posted before preparing, as the picture is read from the field of the
    // current record.
    logo.Post();
    TRelatorioDataSet d(u"Logotipo"_s);
    d.setDataSet(&logo);
    TRelatorio r;
    r.AdicionarDataSet(&d);
    carregar(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "titulo", "altura": 40, "objetos": [
            {"tipo": "imagem", "x": 0, "y": 0, "largura": 40, "altura": 40, "campo": "Logotipo.\"IMAGEM\""}]}]}]})J");
    r.Preparar();
    const auto& ops = r.Preparado().Pagina(0).Operacoes;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].tipo, TRelatorioOperacao::Tipo::Imagem);
    // The 200 by 100 picture fits the 40 mm box at 40 by 20. The 20 mm left over are split evenly,
    // so it starts 10 mm below the top of the box, which itself lies at the margin of 10.
    EXPECT_EQ(ops[0].Retangulo, QRectF(10, 10 + 10, 40, 20));
}

// These layouts are well formed, so loading them stands outside the try block and the error has to
// come from Preparar. The message collects its context on the way out, object, then band, then
// report, and the report is named only in the case whose layout gives it a name. The comparison is
// by prefix, which lets the last case check just the start.
TEST(RelatorioMotor, ErrorsNameWhatIsMissing)
{
    TDadosVendasMemoria dados;
    TRelatorioDataSet venda(u"Venda"_s);
    venda.setDataSet(&dados.Vendas);
    const struct
    {
        const char* json;
        const char16_t* mensagem;
    } casos[] = {
        {R"J({"relatorio": "R", "paginas": [{"bandas": [{"tipo": "dados", "nome": "M", "dados": "Venda", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "MemoX", "largura": 9, "altura": 5, "texto": "[Venda.\"XPTO\"]"}]}]}]})J",
         u"Campo \"XPTO\" não encontrado no conjunto de dados \"Venda\" (objeto \"MemoX\", banda \"M\", relatório \"R\")."},
        {R"J({"paginas": [{"bandas": [{"tipo": "dados", "nome": "M", "dados": "Vendas", "altura": 5}]}]})J",
         u"Conjunto de dados \"Vendas\" não encontrado (banda \"M\")."},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "nome": "T", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "MemoV", "largura": 9, "altura": 5, "texto": "[Desconhecida]"}]}]}]})J",
         u"Variável \"Desconhecida\" desconhecida (objeto \"MemoV\", banda \"T\")."},
        {R"J({"paginas": [{"bandas": [{"tipo": "sumario", "nome": "S", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "MemoS", "largura": 9, "altura": 5, "texto": "[SUM(1, Nenhuma)]"}]}]}]})J",
         u"Banda de dados \"Nenhuma\" do total não encontrada"},
    };
    for (const auto& c : casos) {
        // A fresh report for each case, since an interrupted preparation could leave pages or
        // state behind. The data set is shared and outlives them all.
        TRelatorio r;
        r.AdicionarDataSet(&venda);
        carregar(r, c.json);
        try {
            r.Preparar();
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ERelatorioErro& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(c.mensagem))) << e.message().toStdString();
        }
    }
}

// The hook is asked first for each name, in the order of the text. Where it leaves valor
// untouched, the layout's own definition is used, and a text there is an expression: 'Fatura ' +
// IntToStr(12) becomes Fatura 12. VALOR_FINAL exists in the hook alone; 1050 cents without a mask
// print as 10,5. The list of requests also shows that each name is asked for once.
TEST(RelatorioMotor, VariablesFromTheHookThenFromTheLayout)
{
    TRelatorio r;
    carregar(r, R"J({"variaveis": {"Titulo": "'Fatura ' + IntToStr(12)", "Copias": 2, "Vazia": ""},
        "paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [
            {"tipo": "texto", "largura": 190, "altura": 5, "texto": "[Titulo] x[Copias] [VALOR_FINAL] [Vazia]."}]}]}]})J");
    QStringList pedidas;
    r.OnGetValue = [&](const QString& nome, QVariant& valor) {
        pedidas << nome;
        if (nome == u"VALOR_FINAL"_s)
            valor = QVariant::fromValue(Currency::fromCents(1050));
    };
    r.Preparar();
    EXPECT_EQ(r.Preparado().Pagina(0).Textos(), QStringList{u"Fatura 12 x2 10,5 ."_s});
    EXPECT_EQ(pedidas, (QStringList{u"Titulo"_s, u"Copias"_s, u"VALOR_FINAL"_s, u"Vazia"_s}));
}

} // namespace

// Prepared pages written to a file come back as they were (texts, boxes, styles, pictures, rich
// text, what prints where), can be joined to other pages, and a file that is not one is refused.
TEST(RelatorioMotor, PreparedPagesSavedLoadedAndAppended)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    TRelatorioPreparado preparado;
    // This reference is last used before the second page is added, so nothing here relies on it
    // surviving that call.
    auto& p1 = preparado.NovaPagina(210, 297);
    auto estilo = std::make_shared<TRelatorioEstiloTexto>();
    estilo->Fonte = QFont(u"DejaVu Sans"_s, 11, QFont::Bold);
    estilo->Cor = Qt::blue;
    estilo->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    estilo->AlturaLinha = 4.5;
    TRelatorioOperacao texto;
    texto.Retangulo = QRectF(10, 20, 80, 9);
    texto.Linhas = {u"Venda Nº 98001"_s, u"Valor: 7.350,00"_s};
    // One width for each line, in the same order; the two lists have to keep the same length.
    texto.Larguras = {31.5, 29.25};
    texto.Estilo = estilo;
    texto.Saida = TRelatorioSaida::NuncaEmArquivo;
    p1.Operacoes.push_back(texto);
    // The operation was copied into the page, so changing the local one makes a second operation.
    // It keeps the box and the output rule and points to the same style object, which the check
    // after loading relies on.
    texto.Linhas = {u"Pagante: Beatriz"_s};
    texto.Larguras = {30};
    p1.Operacoes.push_back(texto);
    TRelatorioOperacao linha;
    linha.tipo = TRelatorioOperacao::Tipo::Linha;
    linha.Retangulo = QRectF(QPointF(10, 30), QPointF(200, 30));
    linha.Espessura = 0.5;
    linha.EstiloLinha = Qt::DashLine;
    p1.Operacoes.push_back(linha);
    auto& p2 = preparado.NovaPagina(297, 210);
    TRelatorioOperacao imagem;
    imagem.tipo = TRelatorioOperacao::Tipo::Imagem;
    imagem.Retangulo = QRectF(5, 5, 20, 10);
    imagem.Imagem = std::make_shared<const QImage>(img);
    p2.Operacoes.push_back(imagem);
    TRelatorioOperacao rico;
    rico.tipo = TRelatorioOperacao::Tipo::TextoRico;
    rico.Linhas = {u"<b>Contrato</b>"_s};
    rico.Fundo = Qt::yellow;
    rico.Raio = 2;
    p2.Operacoes.push_back(rico);

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"paginas.zrp"_s);
    preparado.Salvar(arquivo);
    TRelatorioPreparado lido;
    // A page that must disappear: loading replaces the contents, so the count afterwards is 2 and
    // not 3.
    lido.NovaPagina(10, 10);
    lido.Carregar(arquivo);
    ASSERT_EQ(lido.Count(), 2);
    EXPECT_EQ(lido.Textos(), preparado.Textos());
    EXPECT_EQ(lido.Pagina(1).Largura, 297);
    EXPECT_EQ(lido.Pagina(1).Altura, 210);
    const auto& t = lido.Pagina(0).Operacoes.at(0);
    EXPECT_EQ(t.Retangulo, QRectF(10, 20, 80, 9));
    EXPECT_EQ(t.Larguras, (std::vector<double>{31.5, 29.25}));
    EXPECT_EQ(t.Saida, TRelatorioSaida::NuncaEmArquivo);
    ASSERT_TRUE(t.Estilo);
    EXPECT_EQ(t.Estilo->Fonte.family(), u"DejaVu Sans"_s);
    EXPECT_TRUE(t.Estilo->Fonte.bold());
    EXPECT_EQ(t.Estilo->Cor, QColor(Qt::blue));
    EXPECT_EQ(t.Estilo->AlinhamentoH, TRelatorioAlinhamentoH::Direita);
    EXPECT_DOUBLE_EQ(t.Estilo->AlturaLinha, 4.5);
    // One style shared by the operations that shared it.
    EXPECT_EQ(lido.Pagina(0).Operacoes.at(1).Estilo, t.Estilo);
    const auto& l = lido.Pagina(0).Operacoes.at(2);
    EXPECT_EQ(l.tipo, TRelatorioOperacao::Tipo::Linha);
    EXPECT_EQ(l.EstiloLinha, Qt::DashLine);
    EXPECT_DOUBLE_EQ(l.Espessura, 0.5);
    // The line was saved without a style and must come back with none, not with a default one.
    EXPECT_FALSE(l.Estilo);
    const auto& im = lido.Pagina(1).Operacoes.at(0);
    ASSERT_TRUE(im.Imagem);
    EXPECT_EQ(im.Imagem->size(), QSize(20, 10));
    // An exact colour comparison, so the picture must be stored without loss.
    EXPECT_EQ(im.Imagem->pixelColor(3, 3), QColor(Qt::red));
    const auto& r = lido.Pagina(1).Operacoes.at(1);
    EXPECT_EQ(r.tipo, TRelatorioOperacao::Tipo::TextoRico);
    EXPECT_EQ(r.Linhas, QStringList{u"<b>Contrato</b>"_s});
    EXPECT_EQ(r.Fundo, QColor(Qt::yellow));

    // Joined after another document's pages.
    TRelatorioPreparado pacote;
    pacote.NovaPagina(210, 297);
    pacote.Adicionar(lido);
    ASSERT_EQ(pacote.Count(), 3);
    // The first text skipped belongs to the blank page; Textos gives one entry for each page here,
    // so the rest must match the saved document.
    EXPECT_EQ(pacote.Textos().mid(1), preparado.Textos());

    QByteArray truncado;
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Half of a valid file starts correctly and breaks off later, so a check of the opening
        // bytes alone would accept it.
        truncado = f.readAll();
        truncado.chop(truncado.size() / 2);
    }
    for (const QByteArray& conteudo : {QByteArray("não são páginas"), QByteArray(), truncado}) {
        const QString ruim = pasta.filePath(u"ruim.zrp"_s);
        QFile f(ruim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        // Closed before loading, so that the bytes are on disk when Carregar opens the same path.
        f.close();
        // A copy that already has three pages, so a failed load can be seen to leave them in
        // place. Carregar therefore has to read the file completely before it replaces anything.
        TRelatorioPreparado outro = pacote;
        try {
            outro.Carregar(ruim);
            ADD_FAILURE() << "accepted " << conteudo.size() << " bytes";
        } catch (const ERelatorioErro& e) {
            EXPECT_TRUE(e.message().contains(u"não contém páginas de relatório"_s)) << e.message().toStdString();
        }
        // Nothing of the bad file replaces the pages.
        EXPECT_EQ(outro.Count(), 3);
    }
    // Salvar does not create missing folders; a file that cannot be written or opened raises the
    // same error type as one with bad contents.
    EXPECT_THROW(preparado.Salvar(pasta.filePath(u"nao/existe/paginas.zrp"_s)), ERelatorioErro);
    EXPECT_THROW(lido.Carregar(pasta.filePath(u"nenhum.zrp"_s)), ERelatorioErro);
}

// A monospaced text keeps its columns: every character as wide as any other, lines never
// wrapped; the PDF export of such a report is PDF/A-1b with every font embedded.
TEST(RelatorioMotor, MonospacedTextAndPdfA)
{
    TRelatorio r;
    carregar(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "titulo", "altura": 30, "objetos": [
            {"tipo": "texto", "nome": "MemoDetalhes", "monoespacado": true, "largura": 40, "altura": 20,
             "texto": "iiiiiiiiii|\nMMMMMMMMMM|\numa linha longa demais para a largura da caixa"},
            {"tipo": "texto", "nome": "MemoProporcional", "y": 20, "largura": 190, "altura": 5, "texto": "iiiiiiiiii"}]}]}]})J");
    ASSERT_TRUE(r.Preparar());
    const auto* mono = acharTexto(r.Preparado().Pagina(0), u"MMMM"_s);
    ASSERT_TRUE(mono);
    ASSERT_TRUE(mono->Estilo);
    // QFontInfo describes the font really in use, which can differ from the one requested, so this
    // also fails where the system has no fixed-pitch font to offer.
    EXPECT_TRUE(QFontInfo(mono->Estilo->Fonte).fixedPitch()) << QFontInfo(mono->Estilo->Fonte).family().toStdString();
    // The two line breaks in the text give three lines; the last is far too long for 40 mm and
    // would add more if it were wrapped.
    ASSERT_EQ(mono->Linhas.size(), 3);
    EXPECT_EQ(mono->Linhas.at(2), u"uma linha longa demais para a largura da caixa"_s);
    // Both lines have eleven characters, ten letters and a bar, so equal widths mean that i takes
    // as much room as M.
    EXPECT_NEAR(mono->Larguras.at(0), mono->Larguras.at(1), 0.01);
    const auto& ops = r.Preparado().Pagina(0).Operacoes;
    // Matches the whole line, not a part, because the monospaced text also begins with ten letters
    // i. Its line has a bar after them and is kept apart by that.
    const auto prop = std::find_if(ops.begin(), ops.end(),
                                   [](const TRelatorioOperacao& o) { return o.Linhas == QStringList{u"iiiiiiiiii"_s}; });
    ASSERT_NE(prop, ops.end());
    EXPECT_LT(prop->Larguras.at(0), mono->Larguras.at(0));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"mono.pdf"_s);
    TRelatorioExportacaoPDF::Exportar(r.Preparado(), arquivo, u"Monoespaçado"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The XMP identification of PDF/A-1b, as attributes or as elements.
    EXPECT_TRUE(QRegularExpression(u"pdfaid:part(=\"|>)1"_s).match(QString::fromLatin1(pdf)).hasMatch());
    EXPECT_TRUE(QRegularExpression(u"pdfaid:conformance(=\"|>)B"_s).match(QString::fromLatin1(pdf)).hasMatch());
    // Skipping leaves the test at this point, so the checks above have already run on machines
    // without the tool.
    if (QStandardPaths::findExecutable(u"pdffonts"_s).isEmpty())
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    QProcess fontes;
    fontes.start(u"pdffonts"_s, {arquivo});
    ASSERT_TRUE(fontes.waitForFinished(30000));
    const QStringList linhas = QString::fromUtf8(fontes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines of the output are the column titles and a rule, so more than three lines
    // means at least two fonts. The loop below skips the same two.
    ASSERT_GT(linhas.size(), 3) << "expected a proportional and a monospaced font";
    for (const QString& l : linhas.mid(2))
        EXPECT_TRUE(l.contains(u" yes "_s)) << "font not embedded: " << l.toStdString();
}
