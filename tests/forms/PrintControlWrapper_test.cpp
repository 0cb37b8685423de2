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
        documento = printer.docName();
        orientacao = printer.pageLayout().orientation();
        margens = printer.pageLayout().margins(QPageLayout::Millimeter);
        return paginas;
    }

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
    EXPECT_EQ(w.Cabecalho(longo, 1, 1).Esquerda, longo);
}

TEST_F(PrintControlWrapperTest, TheFilterBarIsPrintedExactlyWhenTheGridHasAFilter)
{
    TPrintControlWrapper w(nullptr, &grade);
    EXPECT_TRUE(w.Cabecalho(u"Clientes"_s, 1, 3).Filtro.isEmpty());
    EXPECT_EQ(w.Cabecalho(u"Clientes"_s, 2, 3).Direita, u"Página 2 de 3"_s);

    QString filtro;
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
