// Goiânia end to end: the head office moved to Goiânia for the test, its invoices sent one per
// call to the loopback service, which checks the declaration's signature and answers each RPS
// with its NFS-e; the invoices are "EM" with their numbers at once.
#include "EnderecosNFSeTeste.h"
#include "EsquemaTeste.h"
#include "NFSeServerTest.h"
#include "ServicoCidadeTeste.h"

#include "nfse/CidadesNFE.h"
#include "nfse/NFERespostaXML.h"
#include "registers/CidadeDataClient.h"
#include "registers/EmpresaLookupDataClient.h"
#include "shell/LookupPorNome.h"
#include "support/PastasTeste.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The city is chosen by this id: SetUp stores it in the NFECidade parameter, so the export runs
// against Goiânia's provider.
const QString kGoianiaGYN = u"{932A89DD-0433-4C85-BFD1-D0FBCE7A9619}"_s;
const QByteArray kMatrizGYN = "6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11";

// The cities' codes as the shared lookup holds them, read again after a change.
void recarregarCidadesGYN()
{
    // The cast gives null if the shared object is of another type, and a dataset that is not open
    // is left closed. Only rows already loaded can be out of step with the database, so only they
    // are fetched again.
    auto* cidades = qobject_cast<TDmCidadeClient*>(TLookupPorNome::Compartilhado(u"TDmCidadeClient"_s));
    if (cidades && cidades->cdsCidade->Active()) {
        cidades->cdsCidade->Close();
        cidades->cdsCidade->Open();
    }
    TDmEmpresaLookupClient::LiberarPessoas();
}

class Goiania : public TNFSeServerTest, protected TServicoCidadeTeste
{
protected:
    Goiania() : TServicoCidadeTeste("AC Servidores Goiania", "AC Empresas Goiania") {}

    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here. Without this return the updates below would run on a test that is not going to
        // take place.
        if (IsSkipped())
            return;
        // A static initialiser runs once per process, so the cities are registered by the first
        // test that gets here and not again by the later ones.
        static const bool cidades = [] {
            RegistrarNotasFiscaisEletronicas();
            return true;
        }();
        Q_UNUSED(cidades);
        IniciarServico(41);
        // The answer is computed per request by responder, not fixed in advance. The lambda holds
        // this, so the service must not answer once the fixture is gone.
        par->roteiro("/goiania", "http://nfse.goiania.go.gov.br/ws/GerarNfse",
                     {{TParSOAP::TTipo::Corpo, std::string(), 0, [this](const TParSOAP::TPedido& p) { return responder(p); }}});
        ASSERT_TRUE(enderecos.Gravar("[Goiania]\nEnderecoServico=" + par->endereco(u"/goiania"_s).toUtf8() + "\n"));
        // The head office's present city is read before the next statement overwrites it, and kept
        // in a member because TearDown needs it to undo the move.
        cidadeMatriz = valorDemo("SELECT cidade_id FROM pessoa WHERE pessoa_id = '" + kMatrizGYN + "'");
        // City ids are the MD5 of a fixed text ending in the IBGE code, cast to a UUID. The same
        // expression therefore finds the same row here, in TearDown and in the tests.
        executarDemo("UPDATE pessoa SET cidade_id = md5('cidade-BR-5208707')::uuid::text WHERE pessoa_id = '" + kMatrizGYN + "'");
        // Both cities get six-digit SETEC codes, the length the export demands. In the document
        // they carry a further zero in front: 025300 is written as 0025300 and 600100 as 0600100.
        executarDemo("UPDATE cidade SET codigo_setec = '025300' WHERE cidade_id = md5('cidade-BR-5208707')::uuid::text");
        executarDemo("UPDATE cidade SET codigo_setec = '600100' WHERE cidade_id = md5('cidade-BR-3304557')::uuid::text");
        // The reload has to follow the updates, or an open lookup would go on serving the codes it
        // read earlier.
        recarregarCidadesGYN();
        definir("NFECidade", kGoianiaGYN);
        definir("NFENumeroUltimoLote", 90);
        definir("NFESimplesNacional", false);
        definir("NFECodigoAtividade", u"7911-2/00"_s);
        definir("ISS", 2);
    }
    void TearDown() override
    {
        // A skipped test changed nothing and has no saved city to put back, so the database is
        // left alone. Otherwise one city returns to NULL and the other to 6001, and the lookup is
        // reloaded after that, as in SetUp.
        if (!IsSkipped()) {
            executarDemo("UPDATE pessoa SET cidade_id = '" + cidadeMatriz.toUtf8() + "' WHERE pessoa_id = '" + kMatrizGYN + "'");
            executarDemo("UPDATE cidade SET codigo_setec = NULL WHERE cidade_id = md5('cidade-BR-5208707')::uuid::text");
            executarDemo("UPDATE cidade SET codigo_setec = '6001' WHERE cidade_id = md5('cidade-BR-3304557')::uuid::text");
            recarregarCidadesGYN();
        }
        EncerrarServico();
        TNFSeServerTest::TearDown();
    }

    // The city's answer to one RPS: its NFS-e ("7" and the RPS number), or a refusal of a
    // document whose signature or schema fails.
    TParSOAP::TRoteiro responder(const TParSOAP::TPedido& Pedido)
    {
        // The document is unpacked in layers: the SOAP body is wrapped in a single root so that it
        // parses alone, its first element is the operation, and the text of that element's
        // ArquivoXML child is the RPS document itself.
        const TRespostaSOAP envelope = LerRespostaSOAP(QByteArray::fromStdString(Pedido.Corpo));
        const TNFERespostaXML corpo(u"<corpo>"_s + envelope.Corpo + u"</corpo>"_s);
        const QString rps = TNFERespostaXML::TextoFilho(TNFERespostaXML::PrimeiroElemento(corpo.Raiz()), "ArquivoXML");
        // Recorded before the checks, so a refused document counts as received too.
        documentos << rps;
        // The signature can be verified only where the xmlsec1 program is installed. Elsewhere the
        // test still requires the Signature element and a valid schema.
        const bool xmlsec = !QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty();
        const QString ns = u"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd"_s;
        QString resposta;
        // The pattern wants a space or ">" after the name, so SignatureValue or SignatureMethod is
        // not counted. Exactly one signature must be present, and an empty result from
        // ValidarEsquema means that the schema accepted the document.
        if (rps.count(QRegularExpression(u"<Signature[\\s>]"_s)) != 1 || (xmlsec && !parsoap::AssinaturaConfere(rps, acEmpresa, 1)) ||
            !ValidarEsquema(PastaDadosTeste() + u"/goiania/esquemas/goiania.xsd"_s, rps).isEmpty()) {
            resposta = u"<GerarNfseResposta xmlns=\"%1\"><ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo>"
                       u"<Mensagem>Documento recusado.</Mensagem></MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>"_s.arg(ns);
        } else {
            const TNFERespostaXML doc(rps);
            xmlNodePtr id = TNFERespostaXML::Localizar(doc.Raiz(), "IdentificacaoRps");
            const QString numero = TNFERespostaXML::TextoFilho(id, "Numero");
            // For RPS 6701 this gives NFS-e number 76701 and verification code G6701, and repeats
            // 6701 in IdentificacaoRps to tie the answer to its invoice.
            resposta = u"<GerarNfseResposta xmlns=\"%1\"><ListaNfse><CompNfse><Nfse><InfNfse><Numero>7%2</Numero>"
                       u"<CodigoVerificacao>G%2</CodigoVerificacao><DeclaracaoPrestacaoServico><IdentificacaoRps><Numero>%2</Numero>"
                       u"</IdentificacaoRps></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResposta>"_s
                           .arg(ns, numero);
        }
        TParSOAP::TRoteiro r;
        // The inner answer travels as text inside GerarNfseResult, so its markup is escaped;
        // otherwise it would become child elements of the envelope.
        r.Corpo = u"<GerarNfseResponse xmlns=\"http://nfse.goiania.go.gov.br/ws/\"><GerarNfseResult>%1</GerarNfseResult>"
                  u"</GerarNfseResponse>"_s.arg(resposta.toHtmlEscaped())
                      .toStdString();
        return r;
    }

    QString cidadeMatriz;
    QStringList documentos;
    TEnderecosNFSeTeste enderecos;
};

// Two invoices: two calls of one RPS each, signed on the declaration; both "EM" with their
// NFS-e numbers straight after the export.
TEST_F(Goiania, CadaNotaEmitidaNaSuaChamada)
{
    const QStringList ids = notas({6701, 6702});
    const QString m = executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); });
    EXPECT_EQ(m, u"Operação concluída com sucesso."_s) << errosNoModulo.join(u" | "_s).toStdString();
    // An assertion, not an expectation: two documents prove one call per invoice, and the checks
    // below make sense only for that number.
    ASSERT_EQ(documentos.size(), 2);
    for (const QString& d : documentos) {
        EXPECT_EQ(d.count(u"<IdentificacaoRps>"_s), 1);
        EXPECT_TRUE(d.contains(u"<CodigoMunicipio>0025300</CodigoMunicipio>"_s)) << d.toStdString();
        EXPECT_TRUE(d.contains(u"<CodigoMunicipio>0600100</CodigoMunicipio>"_s)) << d.toStdString();
    }
    // In SQL, joining with || gives NULL if any part is NULL, so this single comparison also fails
    // when the number or the code was not saved.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || nfse_codigo_verificacao"),
              (QStringList{u"EM 76701 G6701"_s, u"EM 76702 G6702"_s}));
}

// A company SETEC code of five characters stops the export before anything is sent.
TEST_F(Goiania, CodigoSETECDaEmpresaComCincoCaracteres)
{
    // Replaces the valid code from SetUp and needs its own reload to be noticed. TearDown sets the
    // column to NULL whatever it holds, so nothing is undone here.
    executarDemo("UPDATE cidade SET codigo_setec = '25300' WHERE cidade_id = md5('cidade-BR-5208707')::uuid::text");
    recarregarCidadesGYN();
    const QStringList ids = notas({6711});
    EXPECT_EQ(executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); }),
              u"Código SETEC da cidade Goiânia é inválido. Deveria possuir 6 dígitos."_s);
    EXPECT_TRUE(documentos.isEmpty());
    // The refused export must leave the invoice in the state it had, still "NE".
    EXPECT_EQ(linhas(ids, "situacao"), QStringList{u"NE"_s});
}

} // namespace
