// DSF: the RPS signature against digests worked out by hand, the city's numbering across batches,
// the taker defaults of Campinas and Teresina, and the SIAF checks.
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/providers/DSF.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The signed text is fixed-width with no separators: inscription over 11 digits, series over 5
// padded on the right, RPS number over 12, the date as yyyyMMdd, taxation over 2, two one-letter
// marks, two amounts over 15 each, activity over 10 and document over 14. One character too many
// or too few shifts all that follows and changes the digest.
TEST(DSFAssinatura, CamposNasLargurasEDigestoSHA1)
{
    const QDate data(2024, 5, 1);
    const struct
    {
        QString Numero, CpfCnpj;
        Currency Valor;
        QString Texto, Digesto;
    } casos[] = {
        // 1.234,50 in cents over fifteen digits; a taker without document as 77777777777 over fourteen.
        {u"42"_s, u"77777777777"_s, Currency::fromUnits(1234) + Currency::fromCents(50),
         u"00001234567NF   00000000004220240501T NN000000000123450000000000000000079112000000077777777777"_s,
         u"c0c8294d839a2456e96875d6eb528dde46565240"_s},
        // Zero: fifteen zeros.
        {u"43"_s, u"11444777000161"_s, Currency(),
         u"00001234567NF   00000000004320240501T NN000000000000000000000000000000079112000011444777000161"_s,
         u"38e6480a0a94c65181bf13bd423f565af6273a48"_s},
    };
    // The text is checked next to the digest because a wrong digest alone does not tell which
    // field moved. The inscription comes with punctuation in the first call and as bare digits in
    // the second; both stand for 1234567.
    for (const auto& c : casos) {
        EXPECT_EQ(TNFEDSFWebUtils::TextoAssinatura(u"123.456-7"_s, u"NF"_s, c.Numero, u"T"_s, u"A"_s, u"791120000"_s, c.CpfCnpj, c.Valor,
                                                   Currency(), data),
                  c.Texto);
        EXPECT_EQ(TNFEDSFWebUtils::Calcular(u"1234567"_s, u"NF"_s, c.Numero, u"T"_s, u"A"_s, u"791120000"_s, c.CpfCnpj, c.Valor,
                                            Currency(), data),
                  c.Digesto);
    }
    // A field over its width is never cut; another recolhimento marks "S".
    const QString longo = TNFEDSFWebUtils::TextoAssinatura(u"123456789012"_s, u"SERIE1"_s, u"1"_s, u"TRI"_s, u"R"_s, u"1"_s, u"1"_s,
                                                           Currency(), Currency(), data);
    // Each value here is wider than its field: 12 digits over 11, "SERIE1" over 5, "TRI" over 2.
    // Only the number is padded, "1" to "000000000001". The "N" and "S" after "TRI" are the two
    // marks; the second one turned to "S" because "R" was given instead of "A".
    EXPECT_TRUE(longo.startsWith(u"123456789012SERIE1000000000001" "20240501TRINS"_s)) << longo.toStdString();
}

TEST(DSFUtils, CodigoSIAFMensagensESucesso)
{
    // The state letters in front are dropped and the rest is read as a number, so leading zeros
    // vanish: "0071" gives 71.
    EXPECT_EQ(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(u"SP6291"_s), 6291);
    EXPECT_EQ(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(u"0071"_s), 71);
    // A letter in the middle is no state prefix, so the code is refused as a whole, and so is an
    // absent one.
    EXPECT_FALSE(TNFEDSFWebUtils::CodigoSIAFValido(u"62A1"_s));
    EXPECT_FALSE(TNFEDSFWebUtils::CodigoSIAFValido(QString()));
    // The conversion throws instead of returning a partial number such as 62.
    EXPECT_THROW(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(u"62A1"_s), EValidationError);
}

// Answers the query for the last number from memory, so a test chooses what the city says and can
// count how often it was asked.
class TGeradorDSFTeste : public TNFEDSFWebGeradorLote
{
public:
    using TNFEDSFWebGeradorLote::TNFEDSFWebGeradorLote;
    // Returned unchanged to each query; set it before calling Gerar.
    QString Resposta;
    int Consultas = 0;

protected:
    QString ConsultarUltimoNumeroLote(const QString&) override
    {
        ++Consultas;
        return Resposta;
    }
};

// Parameters, provider and a chosen number of equal invoices of 100.00 each, enough for Gerar to
// run. Each invoice has one item worth its whole total.
struct TCenarioDSF
{
    TNFEParametroConfig Parametros;
    TNFEPrestador Prestador;
    TListaNotasFiscais Notas;
    explicit TCenarioDSF(int Quantas)
    {
        Parametros.CriarNumeroUltimoLote().Valor = 0;
        Parametros.CriarCodigoServicoFederal().Valor = u"791120000"_s;
        Parametros.CriarTipoTributacao().Valor = u"T"_s;
        Parametros.CriarSimplesNacional().Valor = false;
        Parametros.CriarURLWebService().Valor = u"https://dsf.test/WsNFe2/LoteRps.jws"_s;
        Prestador.setCPF_CNPJ(u"12345678000195"_s);
        Prestador.setInscricaoMunicipal(u"1234567"_s);
        Prestador.setCodigo_SIAFI(u"6291"_s);
        Prestador.AliquotaISS = Currency::fromUnits(2);
        for (int i = 0; i < Quantas; ++i) {
            TNFENotaFiscal& nf = *Notas.Add();
            nf.DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
            nf.ValorTotal = Currency::fromUnits(100);
            // No document is set for the taker, which is what brings the default document into
            // play. The accent in the name lets a test see whether it is dropped.
            nf.Tomador().setRazaoSocial(u"Cliente Balcão"_s);
            nf.Tomador().setCodigo_SIAFI(u"6001"_s);
            nf.AdicionarItem().Valor = Currency::fromUnits(100);
        }
    }
};

// The city's last RPS is 41, so numbering must go on at 42.
const QString kSeq41 = u"<r><Cabecalho><NroUltimoRps>41</NroUltimoRps></Cabecalho></r>"_s;

// No limit per batch is set here, so the 60 invoices fall into batches of 50 and 10.
TEST(DSFGerador, NumeracaoDaCidadeAtravesDosLotes)
{
    TCenarioDSF c(60);
    TGeradorDSFTeste g(c.Parametros, c.Prestador);
    g.Resposta = kSeq41;
    TNFELotes lotes(TTipoLote::tlEmissao);
    g.Gerar(c.Notas, lotes);
    // One query serves both batches; the second goes on from the number the first one reached.
    EXPECT_EQ(g.Consultas, 1);
    ASSERT_EQ(lotes.Count(), 2);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(c.Notas[i]->NumeroNF, 42 + i);
    const QString primeiro = lotes.ObterLote(0).Lote().join(u'\n');
    const QString segundo = lotes.ObterLote(1).Lote().join(u'\n');
    // The totals belong to each batch: 50 times 100.00 and 10 times 100.00.
    EXPECT_TRUE(primeiro.contains(u"<QtdRPS>50</QtdRPS>"_s) && primeiro.contains(u"<ValorTotalServicos>5000.00</ValorTotalServicos>"_s));
    EXPECT_TRUE(segundo.contains(u"<QtdRPS>10</QtdRPS>"_s) && segundo.contains(u"<ValorTotalServicos>1000.00</ValorTotalServicos>"_s));
    // The second batch opens at 42 + 50 = 92 and closes at 42 + 59 = 101.
    EXPECT_TRUE(segundo.contains(u"<RPS Id=\"rps92\">"_s) && segundo.contains(u"<NumeroRPS>101</NumeroRPS>"_s));
    // A taker without document: the default document and name, accents dropped.
    EXPECT_TRUE(primeiro.contains(u"<CPFCNPJTomador>77777777777</CPFCNPJTomador>"_s));
    // "Consumidor" takes the place of the name the scenario gave the taker.
    EXPECT_TRUE(primeiro.contains(u"<RazaoSocialTomador>Consumidor</RazaoSocialTomador>"_s));
}

TEST(DSFGerador, ErroDaCidadeParaEZeroNumeraDoUm)
{
    TCenarioDSF c(1);
    TGeradorDSFTeste g(c.Parametros, c.Prestador);
    g.Resposta = u"<r><Cabecalho><Erros><Erro>Prestador bloqueado</Erro></Erros></Cabecalho></r>"_s;
    TNFELotes lotes(TTipoLote::tlEmissao);
    try {
        g.Gerar(c.Notas, lotes);
        // ADD_FAILURE does not end the test, so the second half still runs when no exception
        // comes.
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Prestador bloqueado"_s);
    }
    TCenarioDSF d(2);
    // One RPS per batch: a city that answered 0 numbers from 1, and the first RPS ends the asking.
    d.Parametros.CriarLimitePorLote().Valor = 1;
    TGeradorDSFTeste zero(d.Parametros, d.Prestador);
    zero.Resposta = u"<r><Cabecalho><NroUltimoRps>0</NroUltimoRps></Cabecalho></r>"_s;
    TNFELotes l2(TTipoLote::tlEmissao);
    zero.Gerar(d.Notas, l2);
    EXPECT_EQ(zero.Consultas, 1);
    EXPECT_EQ(d.Notas[0]->NumeroNF, 1);
    // The second batch follows the number given in the first one, without another query.
    EXPECT_EQ(d.Notas[1]->NumeroNF, 2);
    EXPECT_EQ(l2.Count(), 2);
}

// Same scenario as for Campinas, but here the taker without document keeps its own name, stripped
// of accents, and gets 00000000191 as document.
TEST(DSFGerador, TeresinaUsaOProprioNomeEOutroDocumento)
{
    TCenarioDSF c(1);
    class TTeresinaTeste : public TNFETeresinaGeradorLote
    {
    public:
        using TNFETeresinaGeradorLote::TNFETeresinaGeradorLote;

    protected:
        QString ConsultarUltimoNumeroLote(const QString&) override { return kSeq41; }
    } g(c.Parametros, c.Prestador);
    TNFELotes lotes(TTipoLote::tlEmissao);
    g.Gerar(c.Notas, lotes);
    const QString lote = lotes.ObterLote(0).Lote().join(u'\n');
    EXPECT_TRUE(lote.contains(u"<CPFCNPJTomador>00000000191</CPFCNPJTomador>"_s)) << lote.toStdString();
    EXPECT_TRUE(lote.contains(u"<RazaoSocialTomador>Cliente Balcao</RazaoSocialTomador>"_s)) << lote.toStdString();
}

// Makes the two checks public so that they can be called without exporting a batch.
class TDSFValidacao : public TNFEDSFWeb
{
public:
    using TNFEDSFWeb::ValidarDadosPrestador;
    using TNFEDSFWeb::ValidarNotaFiscal;
};

TEST(DSFValidacao, SIAFDoTomadorEDoPrestador)
{
    const auto p = CriarNFE<TDSFValidacao>();
    // These invoices are nearly empty and may collect other errors too, so only the SIAFI message
    // is looked for.
    const auto erroSIAF = [](const TNFENotaFiscal& nf) {
        return nf.Erros().join(u'|').contains(u"O código SIAFI da cidade"_s);
    };
    // A foreign taker has no SIAFI code, and its absence must not count as an error.
    TNFENotaFiscal estrangeiro;
    estrangeiro.Tomador().Estrangeiro = true;
    estrangeiro.Tomador().setCidade(u"Paris"_s);
    estrangeiro.Tomador().setEmail(u"a@b.example"_s);
    p->ValidarNotaFiscal(estrangeiro);
    EXPECT_FALSE(erroSIAF(estrangeiro)) << estrangeiro.Erros().join(u'|').toStdString();
    TNFENotaFiscal brasileiro;
    brasileiro.Tomador().setCidade(u"Campinas"_s);
    brasileiro.Tomador().setCodigo_SIAFI(u"62A1"_s);
    p->ValidarNotaFiscal(brasileiro);
    EXPECT_TRUE(brasileiro.Erros().contains(u"O código SIAFI da cidade Campinas é inválido."_s)) << brasileiro.Erros().join(u'|').toStdString();
    TNFEPrestador prestador;
    prestador.setCodigo_SIAFI(u"X"_s);
    // The provider check throws, while the invoice check above gathers its messages in Erros().
    try {
        p->ValidarDadosPrestador(prestador);
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Código SIAF da Cidade do Prestador é inválido."_s);
    }
}

} // namespace
