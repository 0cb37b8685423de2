#include "DadosVendasMemoria.h"
#include "VendasPorVendedorReport.h"

#include "platform/RelatorioExportacaoHTML.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioExportacaoTexto.h"
#include "platform/RelatorioLayout.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The inflated content streams of a PDF's pages, in order (fonts and metadata set aside: their
// order and dates vary from run to run).
QList<QByteArray> conteudoDasPaginas(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QList<QByteArray> paginas;
    static const QRegularExpression inicio(u"(?<!end)stream\\r?\\n"_s);
    const QString latin = QString::fromLatin1(pdf);
    for (auto it = inicio.globalMatch(latin); it.hasNext();) {
        const auto m = it.next();
        const qsizetype fim = pdf.indexOf("endstream", m.capturedEnd());
        if (fim < 0 || pdf.at(m.capturedEnd()) != 'x') // not deflated
            continue;
        QByteArray z(4, '\0');
        z[1] = char(0x10); // a 1 MB guess at the size; it grows when short
        z += pdf.mid(m.capturedEnd(), fim - m.capturedEnd());
        const QByteArray d = qUncompress(z);
        if (d.startsWith("/GSa gs"))
            paginas << d;
    }
    return paginas;
}

TEST(RelatorioExportacao, TextPutsLinesOnACharacterGridWithoutBlankLinesOrColumns)
{
    TRelatorio r;
    TRelatorioLayout::CarregarDeTexto(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "titulo", "altura": 30, "objetos": [
            {"tipo": "texto", "x": 0, "y": 0, "largura": 60, "altura": 5, "texto": "Cliente"},
            {"tipo": "texto", "x": 100, "y": 0, "largura": 40, "altura": 5, "texto": "Valor", "alinhamento": "direita"},
            {"tipo": "forma", "x": 0, "y": 6, "largura": 140, "altura": 1},
            {"tipo": "texto", "x": 0, "y": 20, "largura": 60, "altura": 5, "texto": "Ana <Lima> & Cia"},
            {"tipo": "texto", "x": 100, "y": 20, "largura": 40, "altura": 5, "texto": "1.850,00", "alinhamento": "direita"}
        ]}]}]})J", u"teste"_s);
    r.Preparar();
    const QStringList linhas = TRelatorioExportacaoTexto::Texto(r.Preparado()).split(u'\n');
    ASSERT_EQ(linhas.size(), 3); // two lines and the final line break
    EXPECT_TRUE(linhas[0].startsWith(u"Cliente "_s)) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].endsWith(u" Valor"_s));
    // The columns blank in every line (the margin, the gap between the blocks) shrank to one;
    // right-aligned values still end in the same column.
    EXPECT_EQ(linhas[1], u"Ana <Lima> & Cia 1.850,00"_s);
    EXPECT_EQ(linhas[0].size(), linhas[1].size());

    const QString html = TRelatorioExportacaoHTML::Html(r.Preparado(), u"Vendas <março>"_s);
    EXPECT_TRUE(html.contains(u"<title>Vendas &lt;março&gt;</title>"_s));
    EXPECT_TRUE(html.contains(u"Ana &lt;Lima&gt; &amp; Cia"_s));
    EXPECT_TRUE(html.contains(u"width:793.7px;height:1122.5px"_s)) << "an A4 page at 96 dpi";
}

TEST(RelatorioExportacao, PdfFromTheMeasuredGlyphsIsThePdfOfTheTexts)
{
    // Plain Latin-1 lines keep the glyphs they were measured with and a PDF draws those; others
    // (a euro sign, a trailing space) are shaped again when drawn. The pages must come out the same.
    TRelatorio r;
    TRelatorioLayout::CarregarDeTexto(r, R"J({"paginas": [{"margens": 10, "bandas": [
        {"tipo": "titulo", "altura": 60, "objetos": [
            {"tipo": "texto", "x": 0, "y": 0, "largura": 80, "altura": 5, "texto": "Agência São João – ação"},
            {"tipo": "texto", "x": 100, "y": 0, "largura": 40, "altura": 5, "texto": "1.850,00", "alinhamento": "direita"},
            {"tipo": "texto", "x": 0, "y": 8, "largura": 140, "altura": 5, "texto": "Título AVA WAVE", "alinhamento": "centro",
             "fonte": {"tamanho": 14, "negrito": true}},
            {"tipo": "texto", "x": 0, "y": 16, "largura": 30, "altura": 20, "texto": "Uma descrição longa que quebra em várias linhas", "esticar": true},
            {"tipo": "texto", "x": 40, "y": 16, "largura": 40, "altura": 5, "texto": "€ 10,00 "},
            {"tipo": "texto", "x": 0, "y": 50, "largura": 140, "altura": 5, "texto": "Página [Page#] de [TotalPages#]", "alinhamento": "direita"}
        ]}]}]})J", u"teste"_s);
    r.Preparar();
    size_t comGlifos = 0;
    for (const TRelatorioOperacao& op : r.Preparado().Pagina(0).Operacoes)
        for (const TRelatorioGlifos& g : op.Glifos)
            comGlifos += g.Dados.empty() ? 0 : 1;
    EXPECT_GE(comGlifos, 5u) << "the plain lines keep their glyphs";

    QTemporaryDir pasta;
    TRelatorioExportacaoPDF::Exportar(r.Preparado(), pasta.filePath(u"glifos.pdf"_s), u"t"_s);
    TRelatorioPreparado textos = r.Preparado();
    for (TRelatorioPaginaPreparada& p : textos.Paginas())
        for (TRelatorioOperacao& op : p.Operacoes)
            op.Glifos.clear();
    TRelatorioExportacaoPDF::Exportar(textos, pasta.filePath(u"textos.pdf"_s), u"t"_s);
    const QList<QByteArray> a = conteudoDasPaginas(pasta.filePath(u"glifos.pdf"_s));
    const QList<QByteArray> b = conteudoDasPaginas(pasta.filePath(u"textos.pdf"_s));
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a.front().contains(" Tj")) << "the page has text";
    EXPECT_EQ(a, b);
}

} // namespace
