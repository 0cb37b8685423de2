// Londrina: the request's password reaches the city in ISO-8859-1 but never the log, and the
// taker's kind as the city numbers it.
#include "ACTeste.h"
#include "EnderecosNFSeTeste.h"
#include "ParSOAP.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEManager.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Londrina.h"
#include "platform/SiLogger.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A real call is made to a loopback service while the log writes to memory, then both sides are
// compared: the bytes the service received and the text the log kept.
TEST(LondrinaLog, SenhaNaoChegaAoLog)
{
    TParamManager& params = GetParamManager();
    // The parameter manager is shared by the whole process, so another test may have registered
    // the name already.
    if (!params.HasParam(u"NFESenha"_s))
        params.RegisterParam(u"NFESenha"_s, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    // "ç" is one byte in Latin-1: read back as UTF-8 the log would miss the value it masks.
    params.SetParamValue(u"NFESenha"_s, u"s3nh&ç1"_s);
    // The host in this table supplies the namespace, seen again in the SOAPAction checked below,
    // while the call itself goes to the loopback address.
    const TEnderecosNFSeTeste enderecos("[Londrina]\nHost=http://londrina.exemplo.test\n");
    TACTeste ac("AC Servidores Londrina");
    QTemporaryDir pasta;
    const QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    ac.GravarPEM(pem);
    // The authority handed to the loopback service is the one the client is told to accept, so its
    // PEM must be on disk before this call.
    TWebServiceUtils::DefinirAutoridades(pem);
    TParSOAP par({"127.0.0.1", &ac, nullptr});
    par.roteiro("/ws/v1_03/sigiss_ws.php", "",
                {{TParSOAP::TTipo::Corpo, "<ns1:GerarNotaResponse xmlns:ns1=\"http://londrina.exemplo.test/ws/v1_03\"><RetornoNota>"
                                          "<Resultado>1</Resultado><Nota>7</Nota><autenticidade>A</autenticidade></RetornoNota>"
                                          "<Mensagens/></ns1:GerarNotaResponse>"}});
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=8192)\n"_s);
    NFELondrina::tcDescricaoRps rps;
    rps.ccm = 12345;
    rps.senha = u"s3nh&ç1"_s;
    const auto r = GetModuloEmissorNFSePortType(false, par.endereco(u"/ws/v1_03/sigiss_ws.php"_s))->GerarNota(rps);
    // The memory is copied before the log is configured again with no connections.
    const QByteArray registrado = log.memoryContent();
    // Log, authorities and password are process-wide, so they are reset before the first ASSERT,
    // which would leave the test on failure and skip the cleanup. The authorities are also cleared
    // before the temporary folder is deleted along with the PEM.
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    TWebServiceUtils::DefinirAutoridades(QString());
    params.SetParamValue(u"NFESenha"_s, QString());
    ASSERT_EQ(par.pedidos().size(), 1u);
    EXPECT_EQ(r->RetornoNota->Nota, 7);
    // The literal is split because a hex escape takes every hex digit that follows: "\xe71" would
    // be read as one value too big for a char. The ampersand must arrive escaped and "ç" as the
    // single byte E7.
    EXPECT_NE(par.pedidos()[0].Corpo.find("<senha>s3nh&amp;\xe7" "1</senha>"), std::string::npos) << par.pedidos()[0].Corpo;
    EXPECT_EQ(par.pedidos()[0].SOAPAction, "http://londrina.exemplo.test/ws/v1_03#GerarNota");
    // Proves that the request was logged at all; an empty log would pass the next check for
    // nothing.
    EXPECT_TRUE(registrado.contains("Request"));
    // Only the plain ASCII start of the password is searched for, so a leak shows up whatever
    // encoding the log uses for "ç". The mask checked next has eight asterisks for a password of
    // seven characters, so it does not give away the length.
    EXPECT_FALSE(registrado.contains("s3nh")) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains("<senha>********</senha>")) << registrado.toStdString();
}

// An individual is 2 whether foreign or not, and an undefined kind is 1. For a company the city
// code is looked at first: 4113700 gives 3, another code 4, and a foreign company without a code
// 5.
TEST(LondrinaTomador, TipoPelaEspecieECidade)
{
    const struct
    {
        TNFETipoPessoa Tipo;
        bool Estrangeiro;
        const char16_t* IBGE;
        int Esperado;
    } casos[] = {
        {TNFETipoPessoa::tnpFisica, false, u"4113700", 2},     {TNFETipoPessoa::tnpFisica, true, u"", 2},
        {TNFETipoPessoa::tnpJuridica, false, u"4113700", 3},   {TNFETipoPessoa::tnpJuridica, true, u"", 5},
        {TNFETipoPessoa::tnpJuridica, false, u"4115200", 4},   {TNFETipoPessoa::tnpIndefinido, false, u"4113700", 1},
        // A foreign company registered with Londrina's code still counts as of the city.
        {TNFETipoPessoa::tnpJuridica, true, u"4113700", 3},
    };
    for (const auto& c : casos) {
        TNFETomador t;
        t.Tipo = c.Tipo;
        t.Estrangeiro = c.Estrangeiro;
        t.setCodigo_IBGE(QString::fromUtf16(c.IBGE));
        EXPECT_EQ(TNFELondrinaGeradorLote::TipoTomador(t), c.Esperado) << int(c.Tipo) << " " << c.Estrangeiro;
    }
}

// The city's id, page and provider: "EM" at once, the manual return, no cancellation; the
// settings in their order, the password among them.
TEST(LondrinaRegistro, ProvedorPaginaEConfiguracoes)
{
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    const TNFEBaseFactory& f = ObterNFEManager().Obter(u"{C23A3ABF-BEB2-48F2-AD3F-F2310D315817}"_s);
    EXPECT_EQ(f.NomeCidade(), u"Londrina, PR"_s);
    EXPECT_EQ(f.FrameConfigClass(), u"TFrameNFELondrinaConfig"_s);
    // NFEClass returns a function that creates the provider, hence the second pair of parentheses.
    const std::unique_ptr<TNFEBase> p = f.NFEClass()();
    ASSERT_NE(dynamic_cast<TNFELondrina*>(p.get()), nullptr);
    EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"EM"_s);
    EXPECT_FALSE(p->PossuiCancelmento());
    EXPECT_FALSE(p->ExisteProcessamentoRetornoAutomatico());
    // Joining the keys into one string checks names, number and order together.
    EXPECT_EQ(p->Parametros().Chaves().join(u" "_s).toStdString(),
              "NFELimitePorLote NFENumeroUltimoLote NFEAmbienteDeTeste NFECodigoServico NFECPF NFECMC NFESimplesNacional "
              "NFEWebServiceURL NFESenha");
}

// Without a host in the address table the namespace comes from the company's service address; with
// neither the user is told what to fill in.
TEST(LondrinaNamespace, DaTabelaOuDoEnderecoDaEmpresa)
{
    struct TCaso
    {
        const char* Ini;
        QString Endereco, Esperado;
    };
    // The table's host wins over the company's address, and its final slash is not doubled. From
    // the company's address the outer blanks, the file name and the query are dropped while port
    // 8443 stays. An address with no host counts as none.
    const TCaso casos[] = {
        {"[Londrina]\nHost=http://tabela.exemplo.test/\n", u"https://empresa.exemplo.test/ws/v1_03/sigiss_ws.php"_s,
         u"http://tabela.exemplo.test/ws/v1_03"_s},
        {"", u" https://empresa.exemplo.test:8443/ws/v1_03/sigiss_ws.php?wsdl "_s, u"https://empresa.exemplo.test:8443/ws/v1_03"_s},
        {"", QString(), QString()},
        {"", u"sigiss_ws.php"_s, QString()},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Endereco.toStdString());
        // Built anew on each pass, so every case sees only its own address table.
        const TEnderecosNFSeTeste enderecos(c.Ini);
        // An empty expected value marks a case that must throw.
        if (!c.Esperado.isEmpty()) {
            EXPECT_EQ(ModuloEmissorNFSePortType::Namespace(c.Endereco), c.Esperado);
            continue;
        }
        try {
            ModuloEmissorNFSePortType::Namespace(c.Endereco);
            // Reached only if nothing was thrown. ADD_FAILURE records that and lets the remaining
            // cases run.
            ADD_FAILURE() << "sem endereço";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Informe a URL do Webservice nas configurações da Nota Fiscal: o provedor de Londrina "
                                   "não tem endereço padrão."_s);
        }
    }
}

} // namespace
