#include "data/ValidationError.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAbrasfSituacaoLoteXML.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Abrasf202.h"
#include "nfse/providers/BarueriRetorno.h"
#include "nfse/providers/Conam.h"
#include "nfse/providers/Simpliss.h"
#include "nfse/providers/Betha.h"
#include "nfse/providers/CaboFrio.h"
#include "nfse/providers/Fortaleza.h"
#include "nfse/providers/DSF.h"
#include "nfse/providers/GovDigital.h"
#include "nfse/providers/IssWeb.h"
#include "nfse/providers/Infisc.h"
#include "nfse/providers/NFEBHISSWSClient.h"
#include "nfse/providers/NFEGoiania.h"
#include "nfse/providers/Londrina.h"
#include "nfse/providers/Rlz.h"
#include "nfse/providers/NotaControlResposta.h"
#include "nfse/providers/SimplissXml.h"
#include "nfse/providers/SituacaoLoteMensagens.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The Simpliss answer types: the second byte picks one; the tree is written out again, as a
// provider that keeps the answer would.
template <class T>
void lerSimpliss(xmlNodePtr Raiz)
{
    T r;
    TSimplissXml::Ler(Raiz, r);
    TNamespacesSimpliss ns;
    ns.Dados = "urn:dados";
    (void)TEscritorSimpliss::Documento("Resposta", r, ns).size();
}

void respostaSimpliss(unsigned char Tipo, const QByteArray& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    switch (Tipo % 8) {
    case 0: return lerSimpliss<EnviarLoteRpsResposta>(doc.Raiz());
    case 1: return lerSimpliss<ConsultarSituacaoLoteRpsResposta>(doc.Raiz());
    case 2: return lerSimpliss<ConsultarLoteRpsResposta>(doc.Raiz());
    case 3: return lerSimpliss<ConsultarNfseResposta>(doc.Raiz());
    case 4: return lerSimpliss<ConsultarNfseRpsResposta>(doc.Raiz());
    case 5: return lerSimpliss<CancelarNfseResposta>(doc.Raiz());
    case 6: return lerSimpliss<GerarNovaNfseResposta>(doc.Raiz());
    default: return lerSimpliss<tcCompNfse>(doc.Raiz());
    }
}

// An answer of a typed service read into its object, as the port reads the Body's element.
template <class T>
T lerTipado(const QByteArray& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    T r;
    TSimplissXml::Ler(doc.Raiz(), r);
    return r;
}

// The notes of a return: RPS 101 to 103, as the answer cases have them.
void notasFuzz(TListaNotasFiscais& NFs)
{
    for (int n = 101; n <= 103; ++n)
        NFs.Add()->NumeroNF = n;
}

// A synchronous answer as its sender reads it: the refusal on every note, else the issued NFS-e.
void respostaSincrona(const QByteArray& Resposta, xmlNodePtr (*NoErro)(const TNFERespostaXML&), QString (*Mensagem)(xmlNodePtr))
{
    TListaNotasFiscais nfs;
    notasFuzz(nfs);
    const TNFERespostaXML doc(Resposta);
    if (xmlNodePtr erro = NoErro(doc))
        nfs.AdicionarErro(Mensagem(erro));
    else
        TNFEAbrasfResposta202::LerNFSe(doc, nfs, true);
}

} // namespace

// A city's answer as it arrives: the first byte picks the reader, the rest is the answer. Each
// reader reads it or refuses it with its message; anything else coming out is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray resposta(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 32) {
        case 0: {
            const TRespostaSOAP r = LerRespostaSOAP(resposta);
            (void)r.Corpo.size();
            break;
        }
        case 1: {
            // How a canceller looks for the city's error in its answer.
            const TNFERespostaXML doc(resposta);
            xmlNodePtr erro = TNFERespostaXML::Localizar(doc.Raiz(), "MensagemRetorno");
            (void)TNFERespostaXML::Texto(TNFERespostaXML::Localizar(erro, "Mensagem")).size();
            (void)TNFERespostaXML::XMLInterno(TNFERespostaXML::PrimeiroElemento(doc.Raiz())).size();
            break;
        }
        case 2: {
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            (void)TNFEAbrasfSituacaoLoteXML().ProcessarSituacaoLote(QString::fromUtf8(resposta), nfs);
            break;
        }
        case 3:
        case 4: {
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            TNFEAbrasfRetornoXML v100;
            TNFEAbrasfRetornoXML201 v201;
            TNFEAbrasfRetornoXML& leitor = data[0] % 32 == 3 ? v100 : v201;
            leitor.DeveGravarXML = true;
            leitor.ProcessarXMLRetorno(QString::fromUtf8(resposta), nfs);
            break;
        }
        case 5:
            if (resposta.isEmpty())
                break;
            respostaSimpliss(uchar(resposta[0]), resposta.mid(1));
            break;
        case 6:
            // The synchronous 2.02 answer, as its sender reads it.
            respostaSincrona(resposta, &TNFEAbrasfResposta202::NoErro, &TNFEAbrasfResposta202::MensagemErro);
            break;
        case 7: {
            // The Betha envelopes and query answers: the second byte picks one.
            if (resposta.isEmpty())
                break;
            const QString texto = QString::fromUtf8(resposta.mid(1));
            switch (uchar(resposta[0]) % 4) {
            case 0: (void)TBethaEnvelope::RespostaEnvio(texto).size(); break;
            case 1: (void)TBethaEnvelope::RespostaCancelamento(texto).size(); break;
            case 2: (void)TBethaSituacaoResposta::Ler(TBethaEnvelope::Corpo(texto, "ConsultarSituacaoLoteRpsResposta")).Mensagens.size(); break;
            default: (void)TBethaLoteResposta::Ler(TBethaEnvelope::Corpo(texto, "ConsultarLoteRpsResposta")).ListaNfse.size(); break;
            }
            break;
        }
        case 8: {
            // The batch situation of Thema (second byte even) and Contagem (odd).
            if (resposta.isEmpty())
                break;
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            TNFEThemaLeitorSituacaoLote thema;
            TNFEContagemSituacaoLoteXML contagem;
            TNFEAbrasfSituacaoLoteXML& leitor = uchar(resposta[0]) % 2 == 0 ? static_cast<TNFEAbrasfSituacaoLoteXML&>(thema) : contagem;
            (void)leitor.ProcessarSituacaoLote(QString::fromUtf8(resposta.mid(1)), nfs);
            break;
        }
        case 9:
            // The GovDigital answer: its one refusal message, else the issued NFS-e.
            respostaSincrona(resposta, &TGovDigitalServico::NoErro, &TNFEAbrasfUtils::ObterMensagemErroRetorno);
            break;
        case 10: {
            // The ISSNet readers: the second byte picks the situation, the batch, the sending's
            // message (with Anápolis's code) or the cancellation's message.
            if (resposta.isEmpty())
                break;
            const QString texto = QString::fromUtf8(resposta.mid(1));
            const QString ns = u"urn:tc"_s;
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            switch (uchar(resposta[0]) % 4) {
            case 0: (void)TNFENotaControlSituacaoLoteXML(ns).ProcessarSituacaoLote(texto, nfs); break;
            case 1: {
                TNFENotaControlRetornoXML leitor(ns);
                leitor.DeveGravarXML = true;
                leitor.ProcessarXMLRetorno(texto, nfs);
                break;
            }
            case 2: {
                const TNFERespostaXML doc(texto);
                if (xmlNodePtr m = TNFERespostaXML::Localizar(doc.Raiz(), "MensagemRetorno"))
                    (void)MensagemCancelamentoNotaControl(m, ns).size();
                break;
            }
            default: {
                const TNFERespostaXML doc(texto);
                TNFENotaControlXML leitor(doc.Raiz(), ns);
                if (xmlNodePtr m = TNFERespostaXML::Localizar(doc.Raiz(), "MensagemRetorno"))
                    (void)(leitor.ObterMensagemErro(m).size() + leitor.ObterCodigo(m).size());
                break;
            }
            }
            break;
        }
        case 11: {
            // The BHISS answer wrapper: outputXML of the envelope.
            RecepcionarLoteRpsResponse r;
            r.Ler(resposta);
            (void)r.outputXML.size();
            break;
        }
        case 12: {
            // The Goiânia answer of one RPS, as its sender reads it.
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            const TNFERespostaXML doc(resposta);
            if (xmlNodePtr m = TNFEAbrasfUtils::NoMensagemRetorno(doc))
                nfs.AdicionarErro(TNFEAbrasfUtils::ObterMensagemErroRetorno(m));
            else
                TNFEGoianiaRetorno::LerEnvio(doc, nfs);
            break;
        }
        case 13: {
            // The IssWeb envelope as its sender reads it: the second byte picks the batch's
            // answer (even) or the cancellation's (odd); both message lists, else the NFS-e.
            if (resposta.isEmpty())
                break;
            const bool lote = uchar(resposta[0]) % 2 == 0;
            const TNFERespostaXML doc(TIssWebServico::Resposta(QString::fromUtf8(resposta.mid(1)),
                                                               lote ? "EnviarLoteRpsSincronoResposta" : "CancelarNfseResposta"));
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            xmlNodePtr retorno = nullptr, retornoLote = nullptr;
            TIssWebServico::Mensagens(doc, retorno, retornoLote);
            if (retorno || retornoLote) {
                nfs.AdicionarErro(TIssWebServico::Erro(retorno, retornoLote));
            } else {
                TNFEIssWebRetorno leitor;
                leitor.FProtocolo = TNFERespostaXML::TextoFilho(doc.Raiz(), "Protocolo");
                TNFEAbrasfResposta202::LerNFSe(doc, nfs, leitor);
            }
            break;
        }
        case 15: {
            // The Barueri answer file: its lines read, every note's codes translated.
            TNFELeitorRetornoBarueri leitor;
            NFEBarueri::TRetorno r;
            leitor.Ler(TNFELeitorRetornoBarueri::Linhas(resposta), r);
            qsizetype n = TListaCodigoErrosBarueri::ObterMenssagemDoErro(r.Erros.left(3)).size();
            for (const NFEBarueri::TNFE& nfe : *r.NFEs)
                n += nfe.Protocolo.size() + TListaCodigoErrosBarueri::ObterMenssagemDoErro(nfe.Erros.left(3)).size();
            (void)n;
            break;
        }
        case 14: {
            // The Infisc answers (second byte: even the batch confirmation, odd the batch
            // critique), the notes carrying the access keys of batch 7.
            if (resposta.isEmpty())
                break;
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            for (TNFENotaFiscal* nf : nfs)
                nf->NFECodigoVerificacao = u"431234567800019598100"_s + QString::number(nf->NumeroNF).rightJustified(9, u'0') + u"000000007"_s;
            const QByteArray texto = resposta.mid(1);
            if (uchar(resposta[0]) % 2 == 0)
                TNFEInfiscExportacao::LerConfirmacao(QString::fromUtf8(texto), nfs);
            else
                TNFEInfiscRetorno::LerCritica(QString::fromUtf8(texto), nfs);
            break;
        }
        case 18: {
            // The Conam answers (second byte: the sending, the protocol's status, its notes),
            // into the notes of a return.
            if (resposta.isEmpty())
                break;
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            const QByteArray texto = resposta.mid(1);
            switch (uchar(resposta[0]) % 3) {
            case 0: {
                const auto r = lerTipado<NFEConam::ws_nfe_PROCESSARPSResponse>(texto);
                if (r.Sdt_processarpsout)
                    TNFEConamExportacao::LerResposta(*r.Sdt_processarpsout, nfs);
                break;
            }
            case 1: {
                const auto r = lerTipado<NFEConam::ws_nfe_CONSULTAPROTOCOLOResponse>(texto);
                if (r.Sdt_consultaprotocoloout)
                    (void)TNFEConamRetorno::LerStatusProtocolo(*r.Sdt_consultaprotocoloout, nfs);
                break;
            }
            default: {
                const auto r = lerTipado<NFEConam::ws_nfe_CONSULTANOTASPROTOCOLOResponse>(texto);
                if (r.Sdt_consultanotasprotocoloout)
                    TNFEConamRetorno::LerNotasProtocolo(*r.Sdt_consultanotasprotocoloout, nfs);
                break;
            }
            }
            break;
        }
        case 20: {
            // Londrina's answer to GerarNota, the whole envelope as the port reads it, into one note.
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            TNFELondrinaExportacao::LerResposta(*ModuloEmissorNFSePortType::LerGerarNota(resposta), *nfs[0]);
            break;
        }
        case 21: {
            // RLZ's answer to gravaNota (rpc/encoded), the whole envelope as the port reads it, into
            // one note.
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            TNFERlzExportacao::LerResposta(*Webservice_PrefeituraPortType::LerGravaNota(resposta), *nfs[0]);
            break;
        }
        case 19: {
            // The Simpliss provider's readers (second byte: the sending, the batch situation, the
            // batch's NFS-e), into the notes of a return.
            if (resposta.isEmpty())
                break;
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            const QByteArray texto = resposta.mid(1);
            switch (uchar(resposta[0]) % 3) {
            case 0: TNFESimplissExportacao::LerResposta(lerTipado<EnviarLoteRpsResposta>(texto), nfs); break;
            case 1: (void)TNFESimplissRetorno::LerSituacao(lerTipado<ConsultarSituacaoLoteRpsResposta>(texto), nfs); break;
            default: TNFESimplissRetorno::LerLote(lerTipado<ConsultarLoteRpsResposta>(texto), nfs); break;
            }
            break;
        }
        case 16: {
            // Cabo Frio and DSF, the second byte picking the reader: 0 Cabo Frio's sending (its
            // error list else the protocol), 1 its result query (NFS-e, else the situation and
            // the messages per RPS); 2 DSF's sequence, 3 its sending, 4 its batch query, 5 its
            // cancellation.
            if (resposta.isEmpty())
                break;
            const QString texto = QString::fromUtf8(resposta.mid(1));
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            switch (uchar(resposta[0]) % 6) {
            case 0: {
                const TNFERespostaXML doc(texto);
                if (xmlNodePtr lista = TNFECaboFrioExportacao::NoErro(doc))
                    nfs.AdicionarErro(TNFECaboFrioExportacao::MensagemErro(lista));
                else
                    (void)TNFERespostaXML::TextoFilho(doc.Raiz(), "Protocolo").size();
                break;
            }
            case 1: {
                TNFECaboFrioRetornoXML leitor;
                leitor.ProcessarXMLRetorno(texto, nfs);
                break;
            }
            case 2: (void)TNFEDSFWebResposta::LerSequencial(texto); break;
            case 3: TNFEDSFWebResposta::LerEnvio(texto, nfs); break;
            case 4: TNFEDSFWebResposta::LerConsulta(texto, nfs); break;
            default: (void)TNFEDSFWebResposta::LerCancelamento(texto).size(); break;
            }
            break;
        }
        case 17: {
            // The Fortaleza batch situation.
            TListaNotasFiscais nfs;
            notasFuzz(nfs);
            (void)TNFEFortalezaSituacaoLote().ProcessarSituacaoLote(QString::fromUtf8(resposta), nfs);
            break;
        }
        }
    } catch (const EValidationError&) {
    }
    return 0;
}
