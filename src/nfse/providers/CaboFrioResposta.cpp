// The Cabo Frio answer readers, apart from the provider: the answer fuzz target builds them alone.
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/CaboFrio.h"

using namespace Qt::StringLiterals;

// A missing list and an empty one both give null, so an answer with an empty ListaMensagemRetorno
// is not taken as an error.
xmlNodePtr TNFECaboFrioExportacao::NoErro(const TNFERespostaXML& Resposta)
{
    xmlNodePtr lista = TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno");
    return lista && TNFERespostaXML::PrimeiroElemento(lista) ? lista : nullptr;
}

QString TNFECaboFrioExportacao::MensagemErro(xmlNodePtr Lista)
{
    // The list read as one message would lose the city's messages, which sit in MensagemRetorno.
    if (TNFERespostaXML::Filho(Lista, "Codigo"))
        return TNFEAbrasfUtils::ObterMensagemErroRetorno(Lista);
    QStringList r;
    // Starts at the first message and walks its siblings. Two messages become two lines parted by
    // CR LF; no message gives an empty text.
    for (xmlNodePtr m = TNFERespostaXML::Filho(Lista, "MensagemRetorno"); m; m = TNFERespostaXML::ProximoElemento(m))
        r << TNFEAbrasfUtils::ObterMensagemErroRetorno(m);
    return r.join(u"\r\n"_s);
}

// Returns the first message, from which ProcessarErros walks on through the siblings. The batch
// list is a fallback, read when the first list yields no message.
xmlNodePtr TNFECaboFrioRetornoXML::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    if (xmlNodePtr m = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"), "MensagemRetorno"))
        return m;
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetornoLote"), "MensagemRetorno");
}

xmlNodePtr TNFECaboFrioRetornoXML::ObterIdentificacaoRps(xmlNodePtr InfNfse)
{
    xmlNodePtr n = TNFERespostaXML::Filho(InfNfse, "DeclaracaoPrestacaoServico");
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(n, "Rps"), "IdentificacaoRps");
}

void TNFECaboFrioRetornoXML::ProcessarErros(const TNFERespostaXML& Resposta)
{
    // A situation that is no number counts as none, as the engine's status reader has it.
    bool ok = false;
    // ok tells a real 0 from a text that failed to convert, since toInt returns 0 for both.
    const int situacao = TNFERespostaXML::TextoFilho(Resposta.Raiz(), "Situacao").trimmed().toInt(&ok);
    // Situations 1 and 2 throw before any message is read, so no note is marked with an error for
    // a batch that is missing or still waiting.
    if (ok && situacao == 1)
        throw EValidationError(u"Lote não recebido pela prefeitura."_s);
    if (ok && situacao == 2)
        throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
    // Situation 3 throws when the list itself carries a Codigo, which concerns the whole batch.
    // Otherwise its messages are shared out among the notes below.
    if (ok && situacao == 3) {
        xmlNodePtr lista = TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno");
        if (TNFERespostaXML::Filho(lista, "Codigo"))
            throw EValidationError(ObterMensagemErro(lista));
    }
    for (xmlNodePtr m = ObterNoMensagemRetorno(Resposta); m; m = TNFERespostaXML::ProximoElemento(m)) {
        const QString texto = ObterMensagemErro(m);
        xmlNodePtr rps = TNFERespostaXML::Filho(TNFERespostaXML::Filho(m, "IdentificacaoRps"), "NumeroRps");
        // A message that names no RPS goes to the whole list of notes.
        if (!rps) {
            FNFs->AdicionarErro(texto);
            continue;
        }
        bool numero = false;
        const int n = TNFERespostaXML::Texto(rps).trimmed().toInt(&numero);
        // The loop does not stop at the first match: a message for RPS "12" goes to each note
        // whose NumeroNF is 12.
        for (TNFENotaFiscal* nf : *FNFs)
            if (numero && nf->NumeroNF == n)
                nf->AdicionarErro(texto);
    }
}
