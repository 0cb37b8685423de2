#include "DadosVendasMemoria.h"
#include "VendasPorVendedorReport.h"

#include "platform/RelatorioExportacaoHTML.h"
#include "platform/RelatorioExportacaoTexto.h"
#include "platform/RelatorioLayout.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
