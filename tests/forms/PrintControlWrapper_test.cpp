/*
 * Prints a two-column grid to a PDF in a temporary folder and reads back what the wrapper set on
 * the printer: title, orientation and margins, along with the page count. The fixture holds the
 * model, the view and the results of the last print, so each print overwrites the former ones.
 * Headers, PDF titles and column widths are checked directly, without printing.
 */
#include "forms/ui/PrintControlWrapper.h"

#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class PrintControlWrapperTest : public ::testing::Test
{
protected:
    PrintControlWrapperTest() : modelo(0, 2)
    {
        modelo.setHorizontalHeaderLabels({u"Cliente"_s, u"Valor"_s});
        grade.setModel(&modelo);
    }
    // Adds to the rows already there: linhas(1) followed by linhas(400) leaves 401. The model
    // takes ownership of the items.
    void linhas(int n)
    {
        for (int i = 0; i < n; ++i)
            modelo.appendRow({new QStandardItem(u"Cliente %1"_s.arg(i)), new QStandardItem(u"10,00"_s)});
    }
    int imprimirPdf(TPrintControlWrapper& w, const QString& titulo)
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"saida.pdf"_s));
        const int paginas = w.Imprimir(printer, titulo);
        // Read after Imprimir, because the wrapper sets these on the printer during the call.
        documento = printer.docName();
        orientacao = printer.pageLayout().orientation();
        margens = printer.pageLayout().margins(QPageLayout::Millimeter);
        return paginas;
    }

    // Declared before grade so that it is destroyed after the view that shows it.
    QStandardItemModel modelo;
    QTableView grade;
    QTemporaryDir dir;
    QString documento;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens;
};
} // namespace

TEST_F(PrintControlWrapperTest, OnlyThePdfTitleIsMadeSafeAndShortened)
{
    // Has a slash and a colon, and is longer than the 45 characters a PDF title may keep.
    const QString longo = u"Relatório de vendas por vendedor/período: janeiro a dezembro de 2026"_s;
    ASSERT_GT(longo.size(), 45);
    const QString pdf = TPrintControlWrapper::TituloPDF(longo);
    EXPECT_EQ(pdf.size(), 45);
    EXPECT_FALSE(pdf.contains(u'/'));
    EXPECT_FALSE(pdf.contains(u':'));
    EXPECT_EQ(TPrintControlWrapper::TituloPDF(u"Clientes"_s), u"Clientes"_s);

    TPrintControlWrapper w(nullptr, &grade);
    linhas(3);
    EXPECT_EQ(imprimirPdf(w, longo), 1);
    EXPECT_EQ(documento, pdf);
    // The printed header keeps the whole title; only the document name is changed.
    EXPECT_EQ(w.Cabecalho(longo, 1, 1).Esquerda, longo);
}

TEST_F(PrintControlWrapperTest, TheFilterBarIsPrintedExactlyWhenTheGridHasAFilter)
{
    TPrintControlWrapper w(nullptr, &grade);
    EXPECT_TRUE(w.Cabecalho(u"Clientes"_s, 1, 3).Filtro.isEmpty());
    EXPECT_EQ(w.Cabecalho(u"Clientes"_s, 2, 3).Direita, u"Página 2 de 3"_s);

    QString filtro;
    // Captures by reference, so the later change to filtro shows that the filter is asked for with
    // each header and not stored.
    w.FiltroGrid = [&filtro] { return filtro; };
    EXPECT_TRUE(w.Cabecalho(u"Clientes"_s, 1, 1).Filtro.isEmpty());
    filtro = u"Cidade = Recife"_s;
    EXPECT_EQ(w.Cabecalho(u"Clientes"_s, 1, 1).Filtro, filtro);
}

TEST_F(PrintControlWrapperTest, RowsFlowOverPagesWithTheChosenOrientationAndMargins)
{
    TPrintControlWrapper w(nullptr, &grade);
    linhas(1);
    EXPECT_EQ(imprimirPdf(w, u"Clientes"_s), 1);
    EXPECT_EQ(orientacao, QPageLayout::Portrait);
    // Compared with a tolerance, since page margins are converted between units.
    EXPECT_NEAR(margens.left(), 15.0, 0.01);
    EXPECT_NEAR(margens.bottom(), 15.0, 0.01);

    linhas(400);
    const int retrato = imprimirPdf(w, u"Clientes"_s);
    EXPECT_GT(retrato, 1);
    w.SetOrientation(QPageLayout::Landscape);
    const int paisagem = imprimirPdf(w, u"Clientes"_s);
    EXPECT_EQ(orientacao, QPageLayout::Landscape);
    // Fewer rows fit on a landscape page.
    EXPECT_GT(paisagem, retrato);
    EXPECT_EQ(TPrintControlWrapper::TextoRodape().left(17), u"Zinvo Sistemas - "_s);
}

// On paper each column keeps room for its title: a wide description column lends it to the narrow
// date and value columns; the total width never changes.
TEST(PrintControlWrapperLarguras, NarrowColumnsGetTheirTitlesRoomFromTheWideOnes)
{
    struct Caso
    {
        const char* nome;
        QList<qreal> pesos, minimos;
        qreal largura;
        QList<qreal> esperado;
    };
    // In the second case three columns rise from 40 to 60, and the wide one pays the 60: 560
    // becomes 500. In the third, the first column needs 40 more; the others have 100 and 50 above
    // their minimums, so they pay 26.67 and 13.33, leaving 163.33 and 86.67. Minimums totalling
    // 600 do not fit into 400, so the proportions decide and each gets 200. Zero weights must give
    // zeros and not a division by zero.
    const Caso casos[] = {
        {"all fit: the grid's proportions", {100, 300}, {20, 20}, 400, {100, 300}},
        {"narrow ones raised, the wide one pays", {40, 560, 40, 40}, {60, 60, 60, 60}, 680, {60, 500, 60, 60}},
        {"two wide ones pay by what they have above their minimum",
         {10, 190, 100}, {50, 90, 50}, 300, {50, 163.33, 86.67}},
        {"minimums that do not fit: the grid's proportions", {10, 10}, {300, 300}, 400, {200, 200}},
        {"no widths at all", {0, 0}, {10, 10}, 100, {0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<qreal> r = TPrintControlWrapper::LargurasColunas(c.pesos, c.minimos, c.largura);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (int i = 0; i < r.size(); ++i)
            EXPECT_NEAR(r[i], c.esperado[i], 0.01) << i;
    }
}
