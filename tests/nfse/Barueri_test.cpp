// Barueri's tables and text rules that the case folders do not reach one by one.
#include "nfse/NFENotaFiscal.h"
#include "nfse/providers/Barueri.h"
#include "nfse/providers/BarueriRetorno.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Codes are looked up as they come: no trimming, no padding.
TEST(Barueri, TabelasDePaisesEDeErros)
{
    // The pairs that expect an empty text are near misses of valid codes as well as unknown ones:
    // "0132" is found but "132" is not, and a space on either side of "1058" is enough to lose it.
    const std::pair<QString, QString> paises[] = {
        {u"1058"_s, u"001"_s}, {u"0132"_s, u"002"_s}, {u"6653"_s, u"242"_s}, {u"1504"_s, u"116"_s}, {u"5517"_s, u"233"_s},
        {u"132"_s, QString()}, {u" 1058"_s, QString()}, {u"1058 "_s, QString()}, {u"    "_s, QString()}, {QString(), QString()},
        {u"9999"_s, QString()}};
    for (const auto& [sisbacen, cidade] : paises)
        EXPECT_EQ(TListaCodigoPaisesBarueri::ObterCodigoPaisPorCodSISBACEN(sisbacen), cidade) << sisbacen.toStdString();

    // The message carries its own code as a prefix and is compared to the last character, so the
    // space that ends 253 and the quotes inside 302 count.
    const std::pair<QString, QString> erros[] = {
        {u"204"_s, u"204: Número de RPS não Informado ou inválido. Numeração máxima permitida 0009999999."_s},
        {u"253"_s, u"253: NFe não pode ser cancelada, data de emissão superior a 90 dias "_s},
        {u"302"_s, u"302: Caso seja retenção: Valor da Retenção não poderá ser menor/igual a zero. Caso seja \"VN\": Valor deve ser diferente de zero"_s},
        {u"303"_s, u"303: Soma do serviço prestado e valor \"VN\" não poderá ser inferior a zero"_s},
        {u"000"_s, u"000: Lay-Out do arquivo fora dos padrões"_s},
        {u"901"_s, u"901: Arquivo com ausência de um dos Registros: 1, 2 ou 9"_s},
        {u"20"_s, QString()}, {u"204 "_s, QString()}, {u" 204"_s, QString()}, {u"   "_s, QString()}, {u"999"_s, QString()}};
    for (const auto& [codigo, mensagem] : erros)
        EXPECT_EQ(TListaCodigoErrosBarueri::ObterMenssagemDoErro(codigo), mensagem) << codigo.toStdString();
}

// "|" becomes the 100th, 200th … character while the text is longer than that position.
TEST(Barueri, MarcasDaDiscriminacao)
{
    struct TCaso
    {
        int Tamanho; // of the joined text, "; " included
        QList<int> Marcas; // 0-based, in the joined text as it grows
    };
    // Marks already inserted count towards the length. With 199 characters the first mark makes
    // 200, which is not longer than 200, so there is no second; with 200 it makes 201, and a
    // second goes in at index 199.
    const TCaso casos[] = {{100, {}}, {101, {99}}, {150, {99}}, {199, {99}}, {200, {99, 199}}, {300, {99, 199, 299}}};
    for (const TCaso& c : casos) {
        TNFENotaFiscal nf;
        // Two characters fewer than the size wanted, since joining the item adds "; ".
        nf.AdicionarItem().setDescricao(QString(c.Tamanho - 2, u'a'));
        const QString d = TNFEBarueriGeradorLote::Discriminacao(nf);
        // One leading "|", the text and its marks: for 200 that is 1 + 200 + 2 = 203.
        ASSERT_EQ(d.size(), 1 + c.Tamanho + c.Marcas.size()) << c.Tamanho;
        ASSERT_EQ(d[0], u'|');
        QList<int> marcas;
        // Starts past the leading "|", and i - 1 takes it out of the positions. The text is made
        // of "a", so a "|" found here is an inserted mark.
        for (int i = 1; i < d.size(); ++i)
            if (d[i] == u'|')
                marcas << i - 1;
        EXPECT_EQ(marcas, c.Marcas) << c.Tamanho;
    }
}

TEST(Barueri, CentavosTruncados)
{
    // Truncation goes towards zero: -1.239 gives -123, not -124. An amount that comes to zero
    // cents, such as 0.009, gives an empty text and not "0".
    const std::pair<const char16_t*, QString> casos[] = {
        {u"1234.5678", u"123456"_s}, {u"0.009", QString()}, {u"0", QString()}, {u"150", u"15000"_s}, {u"-1.239", u"-123"_s}};
    for (const auto& [valor, centavos] : casos)
        EXPECT_EQ(TNFEBarueriGeradorLote::Centavos(*Currency::parse(QString::fromUtf16(valor))), centavos)
            << QString::fromUtf16(valor).toStdString();
}

} // namespace
