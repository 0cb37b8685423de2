/*
 * Sends one batch and turns the city's answer into a result on its notes. Exportar makes the call,
 * ProcessarResposta fills either FErroRetorno or the protocol fields, and atualizarNotas copies
 * them to the notes, so it has to run last. A failed call ends as an error on the notes, but a
 * blank answer is thrown.
 */
#include "nfse/NFEBaseAbrasfExportacao.h"

#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

void TNFEBaseAbrasfExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    FNFs = &NFs;
    const QString lote = Lote.Lote().join(u'\n');
    // The city may have taken the batch before the answer was lost: the user checks first.
    const std::optional<QString> resposta = Entregar(
        u"XML Exportado: "_s, lote, [this](const QString& x) { return EnviarLote(x); },
        TNFEAbrasfUtils::ErroEnvioRPS(u"%1"_s),
        FErroRetorno, u"XML Retornado:"_s);
    // Entregar has already put the warning text in FErroRetorno, so the notes receive it here and
    // nothing is thrown.
    if (!resposta) {
        atualizarNotas();
        return;
    }
    if (resposta->trimmed().isEmpty())
        throw EValidationError(u"O xml de resposta não pode estar vazio para o web service:\r\n%1"_s.arg(URL()));
    ProcessarResposta(*resposta);
    atualizarNotas();
}

xmlNodePtr TNFEBaseAbrasfExportacao::ObterNoErro(const TNFERespostaXML& Resposta)
{
    return TNFEAbrasfUtils::NoMensagemRetorno(Resposta);
}

void TNFEBaseAbrasfExportacao::ProcessarResposta(const QString& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    // A message node takes precedence: LerProtocolo is then skipped, and no protocol is read from
    // that answer.
    if (xmlNodePtr erro = ObterNoErro(doc))
        ProcessarErro(erro);
    else
        LerProtocolo(doc);
}

void TNFEBaseAbrasfExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    FProtocolo = TNFERespostaXML::TextoFilho(Resposta.Raiz(), "Protocolo").trimmed();
    FNumeroLote = TNFERespostaXML::TextoFilho(Resposta.Raiz(), "NumeroLote").trimmed();
}

void TNFEBaseAbrasfExportacao::ProcessarErro(xmlNodePtr No) { FErroRetorno = TNFEAbrasfUtils::ObterMensagemErroRetorno(No); }

void TNFEBaseAbrasfExportacao::atualizarNotas()
{
    // When the flag is set, the notes stay exactly as they are, without protocol or error.
    if (FNFsAtualizadas)
        return;
    // An answer with neither protocol nor message would leave the batch waiting for nothing.
    if (FProtocolo.isEmpty() && FErroRetorno.trimmed().isEmpty())
        FErroRetorno = u"A prefeitura não informou o protocolo do lote."_s;
    for (TNFENotaFiscal* nf : *FNFs) {
        if (!FProtocolo.isEmpty()) {
            // The number the city echoes; ours stays when it echoes none.
            if (!FNumeroLote.isEmpty())
                nf->NFELote = FNumeroLote;
            nf->NFEProtocolo = FProtocolo;
            // With a protocol the batch counts as received, so errors already on the note are
            // dropped.
            nf->LimparErros();
        } else {
            nf->AdicionarErro(FErroRetorno);
        }
    }
}
