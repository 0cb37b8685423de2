/*
 * Checks how the raw bytes of a server's answer become readable text: markup dropped, entities
 * decoded, blanks and control characters reduced, and the result held to a maximum length. One
 * test runs a table of inputs with their expected text; the other covers the length limit.
 */
#include "shell/TrechoResposta.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TrechoResposta, UmaLinhaLegivelDoQueOServidorMandou)
{
    // An unknown entity stays as written, and so does a number past the last Unicode code point:
    // 99999999 is above 1114111.
    const struct
    {
        const char* nome;
        QByteArray corpo;
        QString trecho;
    } casos[] = {
        {"TextoSimples", "Venda fechada.", u"Venda fechada."_s},
        {"Pagina",
         "<!DOCTYPE html><html><head><title>502</title><style>h1 { x: 1 }</style>"
         "<script>if (a < b) alert(1)</script></head><body><h1>Bad&nbsp;Gateway</h1><p>nginx</p></body></html>",
         u"502 Bad Gateway nginx"_s},
        {"Entidades", "a &amp; b &lt;c&gt; &quot;d&quot; &#233; &#39;e&#39; &bogus; &#99999999;",
         u"a & b <c> \"d\" é 'e' &bogus; &#99999999;"_s},
        {"MenorQueNaoETag", "1 < 2 e 3 <= 4", u"1 < 2 e 3 <= 4"_s},
        {"ControlesEBrancos", "  linha 1\r\n\tlinha\x01 2\x7f  ", u"linha 1 linha 2"_s},
        {"TagSemFim", "texto <b sem fim", u"texto"_s},
        {"Utf8Invalido", "ol\xe1 mundo", u"ol\uFFFD mundo"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TTrechoResposta::De(c.corpo), c.trecho);
    }
}

TEST(TrechoResposta, CortadoNoMaximo)
{
    const QString t = TTrechoResposta::De(QByteArray(5 * 1024 * 1024, 'x'));
    EXPECT_EQ(t.size(), TTrechoResposta::MaximoPadrao);
    EXPECT_TRUE(t.endsWith(u'…'));
    // The ellipsis counts towards the limit: with 4, three letters and the mark remain.
    EXPECT_EQ(TTrechoResposta::De("abcdef", 4), u"abc…"_s);
    // A character outside the basic plane is not split.
    EXPECT_EQ(TTrechoResposta::Limitado(u"ab\U0001F600cd"_s, 4), u"ab…"_s);
    // Only the length: the lines of a server's message stay.
    EXPECT_EQ(TTrechoResposta::Limitado(u"a\r\nb"_s, 10), u"a\r\nb"_s);
}

} // namespace
