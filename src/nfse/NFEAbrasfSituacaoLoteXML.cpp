/*
 * Turns the city's answer about a batch's situation into an exception, an error on the notes with
 * false, or true to go on. ProcessarSituacaoLote parses the text and ProcessarSituacao decides,
 * reaching the message through the overridable lookups.
 */
#include "nfse/NFEAbrasfSituacaoLoteXML.h"

#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"

using namespace Qt::StringLiterals;

bool TNFEAbrasfSituacaoLoteXML::ProcessarSituacaoLote(const QString& XML, TListaNotasFiscais& NFs)
{
    // Set before ProcessarSituacao, which adds errors through this borrowed pointer.
    FNFs = &NFs;
    const TNFERespostaXML doc(XML);
    return ProcessarSituacao(doc);
}

QString TNFEAbrasfSituacaoLoteXML::ObterMensagemErro(xmlNodePtr No) { return TNFEAbrasfUtils::ObterMensagemErroRetorno(No); }

xmlNodePtr TNFEAbrasfSituacaoLoteXML::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    return TNFEAbrasfUtils::NoMensagemRetorno(Resposta);
}

bool TNFEAbrasfSituacaoLoteXML::ProcessarSituacao(const TNFERespostaXML& Resposta)
{
    xmlNodePtr no = TNFERespostaXML::Filho(Resposta.Raiz(), "Situacao");
    bool ok = false;
    const int situacao = no ? TNFERespostaXML::Texto(no).trimmed().toInt(&ok) : -1;
    // A missing Situacao gives -1 and is handled like 3, so an answer holding just a message is
    // still read; a text that is no number gives 0 and falls to the default.
    switch (no && !ok ? 0 : situacao) {
    case 1:
        throw EValidationError(u"Lote não recebido pela prefeitura."_s);
    case 2:
        throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
    case 3:
    case -1: {
        xmlNodePtr mensagem = ObterNoMensagemRetorno(Resposta);
        // With no message there is no error to report, so even situation 3 returns true.
        if (!mensagem)
            return true;
        const QString codigo = TNFERespostaXML::TextoFilho(mensagem, "Codigo").trimmed();
        const QString texto = ObterMensagemErro(mensagem);
        // The city's own stop: nothing of the batch is decided yet.
        if (codigo == u"E315"_s)
            throw EValidationError(texto);
        FNFs->AdicionarErro(texto);
        return false;
    }
    default:
        return true;
    }
}
