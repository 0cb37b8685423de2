// The Conam and Simpliss rules that the case folders do not reach one by one.
#include "nfse/CidadesNFE.h"
#include "nfse/NFEManager.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/providers/Conam.h"
#include "nfse/providers/Simpliss.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The first word names the type, ignoring case; anything else is a "Rua" with the whole address.
TEST(Conam, TipoDeLogradouroPelaPrimeiraPalavra)
{
    // A known first word is taken off the address and replaced by the full type name, with or
    // without the period and in either case. It has to match as a whole word: "Avenidas Unidas" is
    // not "Avenida", so it becomes a "Rua" and keeps both words, as "Estrada do Barreiro, 5" does.
    // An empty address still gets a type, and "Rua" alone leaves an empty street name.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> casos[] = {
        {u"Av. Brasil, 100", u"Avenida", u"Brasil, 100"},
        {u"Rua", u"Rua", u""},
        {u"Estrada do Barreiro, 5", u"Rua", u"Estrada do Barreiro, 5"},
        {u"  rua das Flores  ", u"Rua", u"das Flores"},
        {u"R Treze de Maio", u"Rua", u"Treze de Maio"},
        {u"A. Paulista 1000", u"Avenida", u"Paulista 1000"},
        {u"AVENIDA Central", u"Avenida", u"Central"},
        {u"PRAÇA da Sé", u"Praça", u"da Sé"},
        {u"Pca XV", u"Praça", u"XV"},
        {u"P. Tiradentes", u"Praça", u"Tiradentes"},
        {u"al Santos", u"Alameda", u"Santos"},
        {u"Al. Campinas", u"Alameda", u"Campinas"},
        {u"Avenidas Unidas", u"Rua", u"Avenidas Unidas"},
        {u"", u"Rua", u""},
    };
    for (const auto& [endereco, tipo, logradouro] : casos) {
        const auto [t, l] = TNFEConamGeradorLote::TipoELogradouro(QString::fromUtf16(endereco));
        EXPECT_EQ(t, QString::fromUtf16(tipo)) << QString::fromUtf16(endereco).toStdString();
        EXPECT_EQ(l, QString::fromUtf16(logradouro)) << QString::fromUtf16(endereco).toStdString();
    }
}

// Deliberately ties to even, as the city computes it: 10.50 at 5 % is 0.52, not 0.53.
TEST(Simpliss, ISSArredondadoMeioParaPar)
{
    // The ties go to the even cent in both directions: 10.70 at 5 % is 0.535 and rises to 0.54,
    // while 0.25 at 10 % is 0.025 and falls to 0.02. 0.25 at 2 % is 0.005 and vanishes. 1.00 at
    // 2.5001 % is 0.025001, just over the tie, so it gives 0.03; a rate cut to two decimals before
    // the product would give 0.02. 33.33 at 3 % is 0.9999, an ordinary rounding to 1.00.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> casos[] = {
        {u"5", u"10.50", u"0.52"},  {u"5", u"10.70", u"0.54"},     {u"2.5", u"1000.00", u"25.00"},
        {u"10", u"0.25", u"0.02"},  {u"10", u"0.35", u"0.04"},     {u"2", u"0.25", u"0.00"},
        {u"3", u"33.33", u"1.00"},  {u"2.5001", u"1.00", u"0.03"}, {u"0", u"500.00", u"0.00"},
    };
    for (const auto& [aliquota, valor, iss] : casos)
        EXPECT_EQ(TNFESimplissGeradorLote::CalcularISS(*Currency::parse(QStringView(aliquota)), *Currency::parse(QStringView(valor)))
                      .toString(2),
                  QString::fromUtf16(iss))
            << QString::fromUtf16(aliquota).toStdString() << " x " << QString::fromUtf16(valor).toStdString();
}

// 31 notes make a batch of 30 and one of 1, each numbered from the counter and counting its own.
TEST(Simpliss, LotesDeTrintaRPS)
{
    TNFEParametroConfig p;
    p.CriarNumeroUltimoLote().Valor = u"37"_s;
    // The limit is created without a value, so the split at 30 does not come from this test's
    // settings.
    p.CriarLimitePorLote();
    p.CriarSimplesNacional().Valor = false;
    p.CriarIncentivoCultural().Valor = false;
    p.CriarRegimeEspecialTributacao().Valor = u"1"_s;
    p.CriarCodigoServico().Valor = u"9.02"_s;
    p.CriarSenhaWebService().Valor = u"s"_s;
    TNFEPrestador prestador;
    prestador.setCPF_CNPJ(u"11222333000181"_s);
    prestador.setCodigo_IBGE(u"3538709"_s);
    prestador.AliquotaISS = Currency::fromUnits(2);
    TListaNotasFiscais notas;
    // The notes are numbered 501 to 531, apart from the batch numbers, so that the two cannot be
    // confused in the checks.
    for (int n = 1; n <= 31; ++n) {
        TNFENotaFiscal* nf = notas.Add();
        nf->NumeroNF = 500 + n;
        nf->DataEmissao = QDateTime(QDate(2027, 3, 1), QTime(0, 0));
        nf->ValorTotal = Currency::fromUnits(100);
    }
    TNFESimplissGeradorLote gerador(p, prestador);
    TNFELotes lotes(TTipoLote::tlEmissao);
    gerador.Gerar(notas, lotes);
    // Stops the test on a wrong count, since the loop below asks for batches 0 and 1.
    ASSERT_EQ(lotes.Count(), 2);
    // Batch number, count of notes and first note: the counter at 37 gives 38 to the batch with
    // 501 to 530, and 39 to the one left with 531 alone.
    const std::tuple<const char*, int, int> esperados[] = {{"38", 30, 501}, {"39", 1, 531}};
    for (int i = 0; i < 2; ++i) {
        // The pointer is borrowed from the batch in lotes, which stays alive through the loop.
        const auto* lote = dynamic_cast<const TNFESimplissLote*>(lotes.ObterLote(i).Objeto.get());
        ASSERT_NE(lote, nullptr);
        const tcLoteRps& l = *lote->FLote->LoteRps;
        const auto& [numero, quantidade, primeiro] = esperados[i];
        EXPECT_EQ(TSimplissXml::TextoDecimal(l.NumeroLote.Valor()), QString::fromLatin1(numero));
        EXPECT_EQ(l.id.Valor(), QString::fromLatin1(numero));
        EXPECT_EQ(l.QuantidadeRps, quantidade);
        // The declared quantity must agree with the list itself, and a list of the right size
        // makes the access to its first element valid.
        ASSERT_EQ(l.ListaRps.size(), size_t(quantidade));
        EXPECT_EQ(l.ListaRps[0].InfRps->id.Valor(), QString::number(primeiro));
        EXPECT_EQ(lote->FAutenticacao->P2.Valor(), u"s"_s);
    }
    // The counter is left at the last number used, not at the next free one, so another run would
    // begin at 40.
    EXPECT_EQ(p.GetParametro(u"NFENumeroUltimoLote"_s).Valor.toString(), u"39"_s);
}

// Limeira and the four Simpliss cities: their ids, pages and providers; one batch only for
// Limeira, the return asked later, no cancellation; the settings in their order.
TEST(CidadesTipadas, RegistroProvedoresEConfiguracoes)
{
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> cidades[] = {
        {u"{7696822A-A840-446F-86AF-9928441E85E7}", u"Limeira, SP", u"TFrameConfigConam"},
        {u"{79A717A0-55CE-4BE1-AE21-CBEF341FAAE3}", u"Piracicaba, SP", u"TFrameNFESimplissConfig"},
        {u"{AF93776D-CCDB-4FFB-9AC4-8F85E65462A0}", u"Carapicuíba, SP", u"TFrameNFESimplissConfig"},
        {u"{77085ACC-4153-4BD4-B619-D83F6B81C3A9}", u"São João da Boa Vista, SP", u"TFrameNFESimplissConfig"},
        {u"{3552FA46-FF35-4543-B434-90294577126A}", u"São José do Rio Pardo, SP", u"TFrameNFESimplissConfig"},
    };
    for (const auto& [id, nome, pagina] : cidades) {
        SCOPED_TRACE(QString::fromUtf16(nome).toStdString());
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(id));
        EXPECT_EQ(f.NomeCidade(), QString::fromUtf16(nome));
        EXPECT_EQ(f.FrameConfigClass(), QString::fromUtf16(pagina));
        // NFEClass gives a creator, and the second pair of parentheses calls it, so each city is
        // checked on a new provider with its own settings.
        const std::unique_ptr<TNFEBase> p = f.NFEClass()();
        const bool conam = dynamic_cast<TNFEConam*>(p.get()) != nullptr;
        // A provider that is not Conam has to be a Simpliss one, which lets the flag alone choose
        // the expectations below.
        EXPECT_TRUE(conam || dynamic_cast<TNFEBaseSimpliss*>(p.get()));
        EXPECT_EQ(p->PermitirEnvioDeVariosLotes(), !conam);
        EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"AR"_s);
        EXPECT_FALSE(p->PossuiCancelmento());
        EXPECT_TRUE(p->ExisteProcessamentoRetornoAutomatico());
        const TNFEParametroConfig& c = p->Parametros();
        // The optional keys are gathered in the order of Chaves, so the joined text checks which
        // they are and their order at once.
        QStringList opcionais;
        for (const QString& k : c.Chaves())
            if (!c.GetParametro(k).Requerido)
                opcionais << k;
        if (conam) {
            // Comparing one joined text makes a key that is added, missing or moved fail the test.
            EXPECT_EQ(c.Chaves().join(u" "_s).toStdString(), "NFELimitePorLote NFENumeroUltimoLote NFECodigoUsuario "
                                                               "NFECodigoContribuinte NFEWebServiceURL NFESimplesNacional "
                                                               "NFEDataAdesaoSimplesNacional NFECodigoServico");
            EXPECT_EQ(opcionais.join(u" "_s).toStdString(), "NFELimitePorLote NFEDataAdesaoSimplesNacional");
        } else {
            EXPECT_EQ(c.Chaves().join(u" "_s).toStdString(), "NFELimitePorLote NFENumeroUltimoLote NFEWebServiceURL "
                                                               "NFESimplesNacional NFEGeralIncentivoCultural NFERegime "
                                                               "NFECodigoServico NFESenha");
            // Here the batch limit alone may stay blank; Conam also allows it for the date of
            // joining the Simples Nacional.
            EXPECT_EQ(opcionais.join(u" "_s).toStdString(), "NFELimitePorLote");
        }
    }
}

} // namespace
