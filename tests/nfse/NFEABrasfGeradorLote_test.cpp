/*
 * Generates an ABRASF batch from one invoice and checks how the layout version changes the XML.
 * The helper prepares provider settings, issuer and invoice, runs the generator and returns the
 * batch as text, which the tests search for fragments. The version limits are also checked
 * directly on the generator, and the formatting of the issue time on its own.
 */
#include "GeradorAbrasfTeste.h"

#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Everything but the version and the case of the ids is fixed, so two results differ only through
// these arguments. The single invoice ends up in the first batch, whose lines are joined into one
// text.
QString gerar(const QString& versao, bool idMinusculo = false)
{
    const auto provedor = CriarNFE<TNFEBaseAbrasf>();
    TNFEParametroConfig& p = provedor->Parametros();
    p.GetParametro(u"NFENumeroUltimoLote"_s).Valor = u"9"_s;
    p.GetParametro(u"NFESimplesNacional"_s).Valor = false;
    p.GetParametro(u"NFECodigoServico"_s).Valor = u"09.02"_s;
    p.GetParametro(u"NFECodigoAtividade"_s).Valor = u"7911-2/00"_s;
    TNFEPrestador prestador;
    prestador.setCPF_CNPJ(u"12345678000195"_s);
    prestador.setCodigo_IBGE(u"3550308"_s);
    // Five per cent. It is written as 0.0500 with an empty version and as 5.0000 with 2.00.
    prestador.AliquotaISS = Currency::fromUnits(5);
    TListaNotasFiscais notas;
    TNFENotaFiscal* nf = notas.Add();
    nf->NumeroNF = 7;
    nf->SerieNF = u"B"_s;
    nf->DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    nf->ValorTotal = Currency::fromUnits(100);
    nf->Tomador().setRazaoSocial(u"Cliente"_s);
    TNFELotes lotes(TTipoLote::tlEmissao);
    TGeradorAbrasfVersao g(p, prestador, versao);
    // Has to be set before Gerar, which writes the ids. It turns the attribute Id into id and the
    // RPS id from Rps_7B1 into rps7B.
    g.IdMinusculo = idMinusculo;
    g.Gerar(notas, lotes);
    return lotes.ObterLote(0).Lote().join(u'\n');
}

TEST(NFEABrasfGeradorLote, VersaoComparadaComoTexto)
{
    // Compared as text, an empty version sorts before any other and so behaves like the oldest.
    // The limits themselves are excluded: 1.00 is not above 100 and 2.00 is not below 200.
    struct
    {
        const char16_t* versao;
        bool acima100, abaixo200;
    } const casos[] = {{u"", false, true}, {u"1.00", false, true}, {u"2.00", true, false},
                       {u"2.01", true, false}, {u"2.02", true, false}};
    TNFEParametroConfig p;
    TNFEPrestador prestador;
    for (const auto& c : casos) {
        TGeradorAbrasfVersao g(p, prestador, QString::fromUtf16(c.versao));
        EXPECT_EQ(g.VersaoAcima100(), c.acima100) << QString::fromUtf16(c.versao).toStdString();
        EXPECT_EQ(g.VersaoAbaixo200(), c.abaixo200) << QString::fromUtf16(c.versao).toStdString();
    }
}

TEST(NFEABrasfGeradorLote, VersaoVaziaEscreve100SemAtributo)
{
    const QString vazia = gerar(u""_s);
    EXPECT_TRUE(vazia.contains(u"<LoteRps Id=\"Lote\">"_s)) << vazia.toStdString();
    EXPECT_TRUE(vazia.contains(u"<InfRps Id=\"Rps_7B1\">"_s));
    EXPECT_TRUE(vazia.contains(u"<Aliquota>0.0500</Aliquota>"_s));
    // Competencia must be missing for the empty version, just as BaseCalculo and ValorLiquidoNfse
    // must be for 2.00.
    EXPECT_FALSE(vazia.contains(u"Competencia"_s));
    const QString v200 = gerar(u"2.00"_s);
    EXPECT_TRUE(v200.contains(u"<LoteRps Id=\"Lote\" versao=\"2.00\">"_s));
    EXPECT_TRUE(v200.contains(u"<Aliquota>5.0000</Aliquota>"_s));
    EXPECT_FALSE(v200.contains(u"BaseCalculo"_s));
    EXPECT_FALSE(v200.contains(u"ValorLiquidoNfse"_s));
    // The slots a city changes reach every place they are used.
    const QString minusculo = gerar(u"1.00"_s, true);
    EXPECT_TRUE(minusculo.contains(u"<LoteRps id=\"Lote\" versao=\"1.00\">"_s)) << minusculo.toStdString();
    EXPECT_TRUE(minusculo.contains(u"<InfRps id=\"rps7B\">"_s));
}

TEST(TNFEAbrasfUtils, DataHoraEmissaoAsNoveHoras)
{
    // The invoice date comes in at midnight and goes out with nine o'clock as its time. The day is
    // kept, even on the last one of the year.
    EXPECT_EQ(TNFEAbrasfUtils::ObterDataHoraEmissao(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), u"2024-05-01T09:00:00"_s);
    EXPECT_EQ(TNFEAbrasfUtils::ObterDataHoraEmissao(QDateTime(QDate(2024, 12, 31), QTime(0, 0))), u"2024-12-31T09:00:00"_s);
}

} // namespace
