// The search of the self-booking service against its loopback peer: the request as written
// (golden files in data/lemontech-requisicoes, "{offset}" standing for the local UTC offset of
// the day), the headers, the default endpoint, the failures a protected call reports, and the
// session log of the calls.
#include "DadosLemontech.h"
#include "ParLemontech.h"
#include "support/PastasTeste.h"

#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "platform/SiLogger.h"
#include "suppliers/LemontechWsSelfBooking.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Lemontech;

namespace {

std::string resposta(const char* caso) { return RespostaLemontechTeste(caso).toStdString(); }

QString mensagemLemontech(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

QString offset(const QDateTime& d)
{
    // The sign is kept apart and the split is done on the magnitude: -12600 seconds give 210
    // minutes, hence "-03:30", and zero gives "+00:00".
    const int m = std::abs(d.offsetFromUtc()) / 60;
    return (d.offsetFromUtc() < 0 ? u"-"_s : u"+"_s) + u"%1:%2"_s.arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
}

class LemontechWsSelfBooking : public testing::Test
{
protected:
    // The peer's certificate comes from the test authority, so the HTTPS calls need it among the
    // trust anchors, and the peer recognises elements just in the namespace built on its own root.
    void SetUp() override
    {
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        TNamespacesLemontech::DefinirRaiz(QString::fromLatin1(TParLemontech::Raiz));
    }
    // These settings are static and outlive the fixture, so they are put back even after tests
    // that did not change them; gtest runs this after a failed ASSERT too.
    void TearDown() override
    {
        TNamespacesLemontech::DefinirRaiz(QString());
        TNamespacesLemontech::DefinirHostPadrao(QString());
        TWebServiceUtils::DefinirTempoResposta(0);
    }

    // A search as the import makes it: the program's caller, the headers of the configuration.
    pesquisarSolicitacaoResponse pesquisar(const QString& url, const pesquisarSolicitacao& req, const char* senha = nullptr)
    {
        std::unique_ptr<WsSelfBooking> ws = GetWsSelfBooking(false, url, TWebServiceUtils::ObterHTTPRIO());
        // The three values go in the order the peer checks: key, user, password. Without senha the
        // peer's own password is sent, so a test passes one just to be refused.
        ws->Cabecalhos({QString::fromStdString(par.Chave)}, {QString::fromStdString(par.Usuario)},
                       {senha ? QString::fromUtf8(senha) : QString::fromStdString(par.Senha)});
        return ws->pesquisarSolicitacao(req);
    }

    // gtest builds a new fixture for each test, so the peer starts with no recorded requests and
    // the counts below belong to one test.
    TParLemontech par{AutoridadeLemontech().ac};
};

TEST_F(LemontechWsSelfBooking, RequisicoesPorDiaEPorNumeroComoOsArquivos)
{
    par.responder(resposta("sem-solicitacao"));
    const QDate dia(2026, 3, 14);
    pesquisarSolicitacao porDia;
    porDia.dataInicial = QDateTime(dia, QTime(0, 0));
    porDia.dataFinal = QDateTime(dia, QTime(23, 59, 59, 999));
    porDia.registroInicial = 51;
    porDia.quantidadeRegistros = 50;
    pesquisarSolicitacao porNumero;
    porNumero.idSolicitacaoRef = 987654;
    pesquisar(par.endereco(), porDia);
    pesquisar(par.endereco(), porNumero);

    const auto pedidos = par.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    QString esperado = QString::fromUtf8(LerDadoTeste(u"lemontech-requisicoes/por-dia.xml"_s)).trimmed();
    // The offset is taken on the searched day, not today, as summer time may differ between the
    // two. On a machine three hours behind UTC the placeholder becomes "-03:00".
    esperado.replace(u"{offset}"_s, offset(QDateTime(dia, QTime(12, 0))));
    EXPECT_EQ(QString::fromStdString(pedidos[0].Corpo), esperado);
    EXPECT_EQ(QString::fromStdString(pedidos[1].Corpo), QString::fromUtf8(LerDadoTeste(u"lemontech-requisicoes/por-numero.xml"_s)).trimmed());
    for (const auto& p : pedidos) {
        EXPECT_EQ(p.SOAPAction, "");
        EXPECT_EQ(p.TipoConteudo, "text/xml; charset=UTF-8");
        // A flag that was not set must be left out of the request altogether, not sent as false.
        EXPECT_EQ(QString::fromStdString(p.Corpo).count(u"exibirCancelados"_s), 0);
    }

    // Both elements of that name when both are set, in their places.
    pesquisarSolicitacao ambos;
    ambos.exibirCancelados = true;
    ambos.exibirCancelados2 = false;
    ambos.idSolicitacaoRef = 1;
    EXPECT_EQ(ambos.XML(), u"<idSolicitacaoRef>1</idSolicitacaoRef><exibirCancelados>true</exibirCancelados>"
                           u"<exibirCancelados>false</exibirCancelados>"_s);
}

TEST_F(LemontechWsSelfBooking, IdaEVoltaComOsCabecalhos)
{
    par.responder(resposta("tres-com-cancelada"));
    pesquisarSolicitacao req;
    req.idSolicitacaoRef = 1001;
    const pesquisarSolicitacaoResponse r = pesquisar(par.endereco(), req);
    EXPECT_EQ(r.resultadoAcao.valor(), resultadoAcao::SUCESSO) << r.mensagemRetorno.valor().toStdString();
    ASSERT_EQ(r.solicitacao.size(), 3);
    EXPECT_EQ(r.solicitacao[1].statusSolicitacao.valor(), statusSolicitacao::CANCELADA);

    // A wrong password: the peer refuses as the service does, inside a regular answer.
    const pesquisarSolicitacaoResponse negado = pesquisar(par.endereco(), req, "outra");
    // The refusal raises nothing: the call returns normally, so a caller has to look at
    // resultadoAcao before using the answer.
    EXPECT_EQ(negado.resultadoAcao.valor(), resultadoAcao::ERRO);
    EXPECT_EQ(negado.mensagemRetorno.valor(), u"Acesso negado"_s);
}

// An empty address reaches the service's host on its default path.
TEST_F(LemontechWsSelfBooking, EnderecoVazioUsaOPadrao)
{
    par.responder(resposta("sem-solicitacao"));
    // This gives host and port alone; the client has to add the scheme and the path for its
    // address to equal the peer's.
    TNamespacesLemontech::DefinirHostPadrao(u"127.0.0.1:%1"_s.arg(par.porta()));
    const std::unique_ptr<WsSelfBooking> ws = GetWsSelfBooking();
    EXPECT_EQ(ws->HTTPRIO().Endereco(), par.endereco());
    EXPECT_EQ(GetWsSelfBooking(true)->HTTPRIO().Endereco(), par.endereco());
    EXPECT_EQ(GetWsSelfBooking(false, u"https://outro.test/ws"_s)->HTTPRIO().Endereco(), u"https://outro.test/ws"_s);
    pesquisarSolicitacao req;
    req.idSolicitacaoRef = 1;
    EXPECT_EQ(pesquisar(QString(), req).resultadoAcao.valor(), resultadoAcao::SUCESSO);
    // The one request is the search's: the clients built above were just asked for their address.
    EXPECT_EQ(par.pedidos().size(), 1u);
}

TEST_F(LemontechWsSelfBooking, FalhasChegamAChamadaProtegida)
{
    pesquisarSolicitacao req;
    req.idSolicitacaoRef = 1;
    // ProtegerChamadaWS puts the prefix on a failed call, and the outer function catches what it
    // raises. Each use sends a fresh search, answered by the scenario set just before it.
    const auto protegido = [&] { return mensagemLemontech([&] { TWebServiceUtils::ProtegerChamadaWS([&] { pesquisar(par.endereco(), req); }); }); };

    par.falha("Chave de cliente inválida");
    EXPECT_EQ(protegido(), u"Erro na chamada ao web service: \r\n\r\nChave de cliente inválida"_s);

    par.erro500("Serviço indisponível");
    const QString erro500 = protegido();
    EXPECT_TRUE(erro500.startsWith(u"Erro na chamada ao web service: \r\n\r\n"_s) && erro500.contains(u"500"_s)) << erro500.toStdString();

    // The answer comes 2500 ms late against a limit of 1000 ms, so the call gives up about 1.5 s
    // before it. The limit is lifted again afterwards, or it would hold for the next call too.
    TWebServiceUtils::DefinirTempoResposta(1000);
    par.atrasar(2500);
    const QString tarde = protegido();
    EXPECT_TRUE(tarde.startsWith(u"Erro na chamada ao web service: \r\n\r\n"_s)) << tarde.toStdString();
    TWebServiceUtils::DefinirTempoResposta(0);

    // A refused answer is a validation error and passes as it is.
    par.responder(resposta("doctype-entidade-externa"));
    const QString doctype = protegido();
    EXPECT_EQ(doctype, u"Retorno do web service inválido: a resposta declara um tipo de documento (DOCTYPE)."_s);
    EXPECT_FALSE(doctype.contains(u"SEGREDO"_s));
}

TEST_F(LemontechWsSelfBooking, OLogDaSessaoNaoGuardaChaveSenhaNemCartao)
{
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=8192)\n"_s);
    par.responder(resposta("completa-com-outros-registros"));
    pesquisarSolicitacao req;
    req.idSolicitacaoRef = 987654;
    const pesquisarSolicitacaoResponse r = pesquisar(par.endereco(), req);
    // The log is read while its memory connection is still configured and switched off before the
    // first assertion, so a failed ASSERT cannot leave it running for later tests.
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);

    ASSERT_EQ(r.solicitacao.size(), 1);
    EXPECT_EQ(r.solicitacao[0].aereos->aereo[0].formaPagamento[0].numero.valor(), u"4111111111111111"_s) << "the answer keeps it";
    // Without this an empty log would pass the checks below, which look for absence.
    EXPECT_TRUE(registrado.contains("Request") && registrado.contains("Response"));
    EXPECT_TRUE(registrado.contains("agencia.teste")) << "the user name is no secret";
    // 411111111111 is the first 12 of the 16 digits of the number above, so a log that shows just
    // the last four passes and one that shows the whole number fails. "5500 0055 5555" covers
    // digits written in groups with spaces.
    for (const char* segredo : {par.Chave.c_str(), par.Senha.c_str(), "411111111111", "5500 0055 5555", "401288888888", "37828224631",
                                "CARTAO-AUT-1"})
        EXPECT_FALSE(registrado.contains(segredo)) << segredo << "\n" << registrado.toStdString();
}

} // namespace
