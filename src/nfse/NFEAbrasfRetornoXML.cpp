/*
 * Reads a city's reply and carries its outcome back to the notes that were sent. A reply with a
 * CompNfse node fills in the accepted notes; otherwise its messages become errors of the list as a
 * whole. The 201 class changes only where the nodes are found, and the matching by RPS number is
 * shared.
 */
#include "nfse/NFEAbrasfRetornoXML.h"

#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"

using namespace Qt::StringLiterals;

namespace {

QString nfeNaoEncontrada(int Numero) { return u"Nota Fiscal Número %1 não foi encontrada no retorno."_s.arg(Numero); }

} // namespace

void TNFEAbrasfRetornoXML::ProcessarXMLRetorno(const QString& XML, TListaNotasFiscais& NFs)
{
    // Set before either branch, as both work through this pointer; the caller's list must outlive
    // the processing.
    FNFs = &NFs;
    const TNFERespostaXML doc(XML);
    if (xmlNodePtr comp = ObterNoCompNfse(doc))
        ProcessarRetornoCorreto(comp);
    else
        ProcessarErros(doc);
}

void TNFEAbrasfRetornoXML::ProcessarRetornoCorreto(xmlNodePtr CompNfse)
{
    // Every note is first marked as not found. ProcessarNfse clears the mark on those it matches,
    // so the notes missing from the reply are left with the error.
    for (TNFENotaFiscal* nf : *FNFs)
        nf->AdicionarErro(nfeNaoEncontrada(nf->NumeroNF));
    for (xmlNodePtr comp = CompNfse; comp; comp = TNFERespostaXML::ProximoElemento(comp)) {
        xmlNodePtr inf = TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(comp), "InfNfse");
        // Siblings without an InfNfse are passed over.
        if (inf)
            ProcessarNfse(comp, inf);
    }
}

QString TNFEAbrasfRetornoXML::ObterMensagemErro(xmlNodePtr No) { return TNFEAbrasfUtils::ObterMensagemErroRetorno(No); }

xmlNodePtr TNFEAbrasfRetornoXML::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    return TNFEAbrasfUtils::NoMensagemRetorno(Resposta);
}

xmlNodePtr TNFEAbrasfRetornoXML::ObterNoCompNfse(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(Resposta.Raiz()), "CompNfse");
}

xmlNodePtr TNFEAbrasfRetornoXML::ObterIdentificacaoRps(xmlNodePtr InfNfse) { return TNFERespostaXML::Filho(InfNfse, "IdentificacaoRps"); }

void TNFEAbrasfRetornoXML::ProcessarNfse(xmlNodePtr CompNfse, xmlNodePtr InfNfse)
{
    xmlNodePtr identificacao = ObterIdentificacaoRps(InfNfse);
    if (!identificacao)
        return;
    bool ok = false;
    int numero = TNFERespostaXML::TextoFilho(identificacao, "Numero").trimmed().toInt(&ok);
    // An unreadable number becomes -1, which normally matches no note and so ends in the exception
    // below.
    if (!ok)
        numero = -1;
    TNFENotaFiscal* nota = nullptr;
    for (TNFENotaFiscal* nf : *FNFs)
        if (nf->NumeroNF == numero)
            nota = nf;
    // An unknown number stops the whole run: notes already matched keep their data, and later ones
    // keep the not-found error.
    if (!nota)
        throw EValidationError(nfeNaoEncontrada(numero));
    nota->NFENumero = TNFERespostaXML::TextoFilho(InfNfse, "Numero").trimmed();
    nota->NFECodigoVerificacao = TNFERespostaXML::TextoFilho(InfNfse, "CodigoVerificacao").trimmed();
    if (DeveGravarXML)
        nota->NFEXML = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + TNFERespostaXML::XMLExterno(CompNfse);
    // Clears all errors of the note, including the mark set beforehand, so it comes last.
    nota->LimparErros();
}

void TNFEAbrasfRetornoXML::ProcessarErros(const TNFERespostaXML& Resposta)
{
    // With no message node, nothing is added to the list.
    for (xmlNodePtr m = ObterNoMensagemRetorno(Resposta); m; m = TNFERespostaXML::ProximoElemento(m))
        FNFs->AdicionarErro(ObterMensagemErro(m));
}

xmlNodePtr TNFEAbrasfRetornoXML201::ObterNoCompNfse(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaNfse"), "CompNfse");
}

xmlNodePtr TNFEAbrasfRetornoXML201::ObterIdentificacaoRps(xmlNodePtr InfNfse)
{
    // Here the RPS identification lies four levels below InfNfse, inside the declaration echoed by
    // the city.
    xmlNodePtr n = TNFERespostaXML::Filho(InfNfse, "DeclaracaoPrestacaoServico");
    n = TNFERespostaXML::Filho(n, "InfDeclaracaoPrestacaoServico");
    n = TNFERespostaXML::Filho(n, "Rps");
    return TNFERespostaXML::Filho(n, "IdentificacaoRps");
}
