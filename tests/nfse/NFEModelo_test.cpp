/*
 * Checks the data side of the electronic service invoices: persons, invoices, batches, validators
 * and the registered settings. Setters normalise what is typed, and the getters return the reduced
 * form that the validators then judge. The two validators report differently: the provider's
 * raises an exception at the first fault, while the taker's adds its errors to the invoice and
 * goes on. The last test runs on the server fixture and registers the settings in a manager of its
 * own.
 */
#include "FinanceServerTest.h"
#include "PrestadorTeste.h"

#include "data/ParamItem.h"
#include "data/DataSetParams.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEValidacao.h"
#include "nfse/RegistrarNFSe.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The result of the parse is dereferenced unchecked, so pass only literals that Currency can
// parse, with a point as the decimal mark.
Currency nfeV(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

TEST(NFEPessoa, SettersNormalizamOQueACidadeEspera)
{
    TNFETomador t;
    t.setCPF_CNPJ(u"381.726.495-09"_s);
    EXPECT_EQ(t.CPF_CNPJ(), u"38172649509"_s);
    EXPECT_TRUE(t.IsPessoaFisica());
    t.setCPF_CNPJ(QString());
    EXPECT_TRUE(t.IsPessoaFisica()); // an empty value leaves the kind
    t.setCPF_CNPJ(u"11.222.333/0001-81"_s);
    EXPECT_TRUE(t.IsPessoaJuridica());
    // Three digits fit neither a CPF (11) nor a CNPJ (14), so the kind becomes undefined instead
    // of staying at the Juridica set just above.
    t.setCPF_CNPJ(u"123"_s);
    EXPECT_EQ(t.Tipo, TNFETipoPessoa::tnpIndefinido);
    // Only the punctuation goes; the letter stays, so this field must not be treated as a number.
    t.setInscricaoMunicipal(u"12.345-6/A7"_s);
    EXPECT_EQ(t.InscricaoMunicipal(), u"123456A7"_s);
    // This setter also folds accents: the blanks, the point and the hyphen are dropped and ç
    // becomes c.
    t.setIE_RG(u" 1.234-ç "_s);
    EXPECT_EQ(t.IE_RG(), u"1234c"_s);
    t.setCEP(u"01310-200"_s);
    t.setTelefone(u"(11) 3285-0000"_s);
    t.setRazaoSocial(u"  Helena Moraes  "_s);
    EXPECT_EQ(t.CEP(), u"01310200"_s);
    EXPECT_EQ(t.Telefone(), u"1132850000"_s);
    EXPECT_EQ(t.RazaoSocial(), u"Helena Moraes"_s);
}

TEST(NFENotaFiscal, ErrosEOTextoDosTributosAproximados)
{
    TNFENotaFiscal nf;
    // A message made only of blanks is not recorded, so the invoice stays valid until a real one
    // arrives.
    nf.AdicionarErro(u"   "_s);
    EXPECT_TRUE(nf.IsValida());
    nf.AdicionarErro(u"CEP inválido."_s);
    EXPECT_FALSE(nf.IsValida());

    // Tags are matched whatever their case: {valor_municipal} is replaced just like the upper-case
    // ones.
    nf.setTextoValorAproxTributos(u"Tributos {valor_municipal} ({PERCENTUAL_MUNICIPAL}), federais {PERCENTUAL_FEDERAL}"_s);
    EXPECT_EQ(nf.TextoValorAproxTributos(), QString()); // all percentages zero
    nf.PercentualAproxTributoMunicipal = nfeV("2.5");
    nf.ValorAproxTributoMunicipal = nfeV("1234.5");
    nf.PercentualAproxTributoFederal = nfeV("13.45");
    EXPECT_EQ(nf.TextoValorAproxTributos(), u"Tributos R$ 1.234,50 (2,50%), federais 13,45%"_s);
    // A text without tags comes back even though this invoice's percentages are all zero; only the
    // text with tags was blanked for that.
    TNFENotaFiscal semTags;
    semTags.setTextoValorAproxTributos(u"Sem tributos destacados"_s);
    EXPECT_EQ(semTags.TextoValorAproxTributos(), u"Sem tributos destacados"_s);

    TListaNotasFiscais lista;
    lista.Add();
    lista.Add();
    lista.AdicionarErro(u" "_s);
    lista.AdicionarErro(u"Lote recusado."_s);
    // The list hands its error to every invoice in it, and drops the blank one as a single invoice
    // does.
    for (TNFENotaFiscal* n : lista)
        EXPECT_EQ(n->Erros(), QStringList{u"Lote recusado."_s});
}

TEST(NFELotes, CortaAsNotasPeloLimite)
{
    // The index pairs are zero-based and inclusive. The number of batches rounds up, so 120
    // invoices at 50 give 3, the last holding 100 to 119; no invoices at all still count as one
    // batch.
    struct Caso
    {
        int notas, limite, lotes;
        std::vector<std::pair<int, int>> indices;
    } casos[] = {
        {120, 50, 3, {{0, 49}, {50, 99}, {100, 119}}},
        {0, 50, 1, {}},
        {50, 50, 1, {{0, 49}}},
        {51, 50, 2, {{0, 49}, {50, 50}}},
        {3, 0, 3, {{0, 0}, {1, 1}, {2, 2}}}, // at least one note a batch
    };
    for (const Caso& c : casos) {
        TNFELotes lotes(TTipoLote::tlEmissao);
        // The total and the limit are set before the first batch is requested, because the index
        // ranges are worked out from them.
        lotes.TotalNFs = c.notas;
        lotes.setLimitePorLote(c.limite);
        EXPECT_EQ(lotes.TotalLotes(), c.lotes) << c.notas << "/" << c.limite;
        for (const auto& [primeira, ultima] : c.indices) {
            // Each call moves on to the next batch, whose range starts right after the previous
            // one.
            TNFELote& l = lotes.ObterNovoLote();
            EXPECT_EQ(l.IndicePrimeiraNF, primeira);
            EXPECT_EQ(l.IndiceUltimaNF, ultima);
            EXPECT_EQ(lotes.QuantidadeRPSLoteAtual(), ultima - primeira + 1);
        }
    }
    TNFELotes lotes(TTipoLote::tlCancelamento);
    // Asking for a batch by index does not create it: before the first ObterNovoLote even index 0
    // is out of range.
    EXPECT_THROW(lotes.ObterLote(0), std::out_of_range);
    TNFELote& l = lotes.ObterNovoLote();
    TNFENotaFiscal a, b;
    a.ValorTotal = nfeV("100.10");
    a.ValorISS = nfeV("5.01");
    // The smallest amount must survive the sum: 100.10 + 0.0001 gives 100.1001, which rounding to
    // cents would lose.
    b.ValorTotal = nfeV("0.0001");
    l.AtualizarTotais(a);
    l.AtualizarTotais(b);
    EXPECT_EQ(l.ValorTotal(), nfeV("100.1001"));
    EXPECT_EQ(l.ValorTotalISS(), nfeV("5.01"));
    EXPECT_EQ(l.QuantidadeNFs(), 2);
}

// Gives a provider that passes validation, so the single change made by a case is the only source
// of its error.
TNFEPrestador nfePrestadorCompleto()
{
    TNFEPrestador p;
    PreencherPrestadorTeste(p);
    return p;
}

// An empty result means that nothing was raised. Only Exception is caught; another type would
// leave the helper and fail the test.
QString nfeMensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST(NFEValidacaoPrestador, PrimeiraFaltaParaAExportacao)
{
    // Each case changes a fresh provider and names the one message expected, empty when it must
    // pass. The messages are UTF-16 because they carry accents. The wrong-state message names the
    // provider's own state, SP, not the RJ asked for. A missing municipal inscription is an error
    // except in DF.
    struct Caso
    {
        const char* nome;
        std::function<void(TNFEPrestador&)> alterar;
        const char* uf;
        const char16_t* erro;
    } casos[] = {
        {"completo", [](TNFEPrestador&) {}, "SP", u""},
        {"outro estado", [](TNFEPrestador&) {}, "RJ", u"Estado do Prestador é inválido: SP"},
        {"sem razão social", [](TNFEPrestador& p) { p.setRazaoSocial({}); }, "",
         u"É necessário informar Razão Social no cadastro da empresa atual: Agência Central."},
        {"sem IM", [](TNFEPrestador& p) { p.setInscricaoMunicipal({}); }, "",
         u"É necessário informar Inscrição Municipal no cadastro da empresa atual: Agência Central."},
        {"DF sem IM", [](TNFEPrestador& p) { p.setInscricaoMunicipal({}); p.UF = u"DF"_s; }, "", u""},
        {"CEP curto", [](TNFEPrestador& p) { p.setCEP(u"0131020"_s); }, "", u"CEP do prestador é inválido."},
        {"sem bairro", [](TNFEPrestador& p) { p.setBairro({}); }, "", u"Bairro de Prestador é obrigatório"},
        {"sem cidade", [](TNFEPrestador& p) { p.setCidade({}); }, "", u"Cidade do Prestador é obrigatória."},
    };
    for (const Caso& c : casos) {
        TNFEPrestador p = nfePrestadorCompleto();
        c.alterar(p);
        EXPECT_EQ(nfeMensagem([&] { TNFEValidacaoPrestador::Validar(p, QString::fromLatin1(c.uf)); }), QString::fromUtf16(c.erro))
            << c.nome;
    }
}

TEST(NFEValidacaoTomador, ErrosDaNotaSemExcecao)
{
    TNFENotaFiscal nf;
    TNFETomador& t = nf.Tomador();
    t.setRazaoSocial(u"Helena"_s);
    t.setCPF_CNPJ(u"381.726.495-08"_s); // wrong check digit
    t.setCidade(u"Recife"_s);
    // Six characters, one of them a letter: the code breaks both the length and the digits-only
    // rule, and each gives its own error.
    t.setCodigo_IBGE(u"26116A"_s);
    t.setCEP(u"5000"_s);
    // The flags choose which fields are checked. The name is filled in and so gives no error; the
    // others are listed in the validator's own order, not the order of the flags.
    TNFEValidacaoTomador::Validar(nf, cRazaoSocial | cCPF_CNPJ | cCEP | cCodigoIBGE | cEmail | cCodigoSISBACEN);
    EXPECT_EQ(nf.Erros(), (QStringList{u"E-mail é obrigatório."_s, u"CPF/CNPJ informado é inválido."_s, u"CEP inválido."_s,
                                       u"Código IBGE da Cidade Recife é inválido. Deveria ter 7 dígitos"_s,
                                       u"Código IBGE da Cidade Recife é inválido. Deveria conter somente números."_s,
                                       u"O código SISBACEN da cidade Recife é obrigatório."_s}));
    // The name, CEP and e-mail are empty here, but without their flags they are not reported.
    TNFENotaFiscal certa;
    certa.Tomador().setCPF_CNPJ(u"38172649509"_s);
    certa.Tomador().setCodigo_IBGE(u"2611606"_s);
    TNFEValidacaoTomador::Validar(certa, cCPF_CNPJ | cCodigoIBGE);
    EXPECT_TRUE(certa.IsValida()) << certa.Erros().join(u'|').toStdString();
}

class NFEParametros : public TFinanceServerTest
{
};

TEST_F(NFEParametros, AsTrintaESeisChavesDaEmpresaComASenhaCifrada)
{
    // A settings manager of its own: the program's may hold settings another test registered.
    TParamManager params;
    params.SetRemoteParamsClass([](TParamManager& m) { return std::make_unique<TDataSetParams>(m); });
    RegistrarNFSe(params);
    RegistrarNFSe(params); // a second start-up registers nothing twice
    const char* chaves[] = {"NFECidade", "NFERegime", "NFESimplesNacional", "NFEGeralIncentivoCultural", "NFETributacao",
                            "NFEAmbienteDeTeste", "NFEModalidadeISS", "NFEAidf", "NFEAnoAidf", "NFECodigoAtividade",
                            "NFECodigoServico", "NFEDescricaoServico", "NFEGeralCodigoFederal", "NFENaturezaOperacao",
                            "NFETributadoMunicipio", "NFEDataAdesaoSimplesNacional", "NFENumeroUltimoLote",
                            "NFECodigoCNAE", "SerieRPS", "NFEWebServiceURL", "NFEUsuario", "NFESenha", "NFEFraseSecreta",
                            "NFECPF", "NFECMC", "NFEOutrasInformacoes", "NFELimitePorLote", "NFECNPJPrefeitura",
                            "NFENomePrefeitura", "NFECodigoUsuario", "NFECodigoContribuinte",
                            "NFETextoValorAproxTributos", "NFEUtilizarValorTotalServico", "NFECancelarPrefeitura",
                            "NFEEnotas", "EnotasEmpresaId"};
    // Counts this array, not the manager's items, so that a key dropped from the list does not
    // quietly go unchecked.
    EXPECT_EQ(std::size(chaves), 36u);
    for (const char* c : chaves) {
        const TParamItem& p = params.ParamByName(QString::fromLatin1(c));
        EXPECT_EQ(p.SystemScope(), TParamSystemScope::ssCompany) << c;
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address. Encryption must be on for these two keys and off for the rest.
        const bool cifrada = QByteArray(c) == "NFESenha" || QByteArray(c) == "NFEFraseSecreta";
        EXPECT_EQ(p.Encryption() == TParamEncryption::peEncryptionOn, cifrada) << c;
    }
    EXPECT_EQ(params.ParamByName(u"NFETextoValorAproxTributos"_s).DefaultValue().toString(),
              u"Valor Aprox. Tributos {VALOR_MUNICIPAL} ({PERCENTUAL_MUNICIPAL})"_s);
    EXPECT_EQ(params.ParamByName(u"SerieRPS"_s).DefaultValue().toInt(), 1);
}

} // namespace
