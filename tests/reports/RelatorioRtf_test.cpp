/*
 * Checks how rich-text memos reach print. The first test feeds a rich edit's RTF straight to the
 * converter; the second sends one RTF memo and one HTML memo through a layout and looks at the
 * prepared operations, where RTF has become plain lines and HTML keeps its markup.
 */
#include "platform/RelatorioRtf.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioLayout.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RelatorioRtf, PlainTextOfAWindowsRichEdit)
{
    const QString rtf = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                        "\\pard\\f0\\fs16\\b Pagamento at\\'e9 o vencimento\\b0\\par\r\n"
                        "Juros de 2% ao m\\'eas\\line Cobran\\u231?a banc\\'e1ria \\{n\\'e3o\\}\\par\r\n}"_s;
    ASSERT_TRUE(TRelatorioRtf::EhRtf(rtf));
    EXPECT_FALSE(TRelatorioRtf::EhRtf(u"<p>html</p>"_s));
    // \line and \par both become a newline, the final \par leaves none behind, and the font,
    // colour and generator groups add no text.
    EXPECT_EQ(TRelatorioRtf::ParaTexto(rtf), u"Pagamento até o vencimento\nJuros de 2% ao mês\nCobrança bancária {não}"_s);
}

TEST(RelatorioRtf, RichMemosPrintRtfAsTextAndHtmlAsRichText)
{
    TRelatorio r;
    TRelatorioLayout::CarregarDeTexto(r, R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 30, "objetos": [
        {"tipo": "texto", "nome": "RichEditInstrucoes", "largura": 120, "altura": 10, "rico": true, "esticar": true,
         "texto": "[InstrucoesFatura]"},
        {"tipo": "texto", "nome": "RichHtml", "y": 15, "largura": 120, "altura": 10, "rico": true,
         "texto": "<b>Negrito</b> e normal"}]}]}]})J", u"teste"_s);
    r.OnGetValue = [](const QString& nome, QVariant& v) {
        if (nome == u"InstrucoesFatura"_s)
            v = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Linha um\\par Linha dois\\par}"_s;
    };
    r.Preparar();
    const auto& ops = r.Preparado().Pagina(0).Operacoes;
    // Fatal on mismatch, since the checks below index both operations.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].tipo, TRelatorioOperacao::Tipo::Texto);
    EXPECT_EQ(ops[0].Linhas, (QStringList{u"Linha um"_s, u"Linha dois"_s}));
    EXPECT_EQ(ops[1].tipo, TRelatorioOperacao::Tipo::TextoRico);
    EXPECT_EQ(ops[1].Linhas.value(0), u"<b>Negrito</b> e normal"_s);
}

} // namespace
