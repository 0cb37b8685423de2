/*
 * Turns the service's answers into changes on the notes of a batch. LerConfirmacao reads the reply
 * to the sending and gives the whole list either the batch number as protocol or one common error.
 * LerCritica reads the batch's result later and pairs its NFSe records with the notes by access
 * key, so NFECodigoVerificacao must already hold that key by then. The number of an issued note is
 * not read from a field of the answer but cut out of the key. When LerCritica throws, it has not
 * yet changed a note.
 */
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Infisc.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The answers of the Infisc service, apart from the provider so that the answer fuzz target reads
// them without the engine.

namespace {

// Compared with sit after toInt(), where an empty or non-numeric text becomes 0 and so matches
// none of the three. LerConfirmacao knows only the first two and treats 217 like an unknown
// status.
constexpr int kSituacaoInfiscAceito = 100;
constexpr int kSituacaoInfiscRejeitado = 200;
constexpr int kSituacaoInfiscProcessando = 217;

// The note whose access key is Chave; null when none.
TNFENotaFiscal* notaInfiscDaChave(TListaNotasFiscais& NFs, const QString& Chave)
{
    // Without the empty test, a record that brings no key would match the first note whose own
    // code is still empty.
    for (TNFENotaFiscal* nf : NFs)
        if (!Chave.isEmpty() && nf->NFECodigoVerificacao == Chave)
            return nf;
    return nullptr;
}

// The consecutive NFSe records from the first one.
std::vector<xmlNodePtr> registrosInfiscNFSe(xmlNodePtr Primeiro)
{
    // Stops at the first sibling with another name: NFSe, NFSe, mot, NFSe gives two records.
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr n = Primeiro; n && xmlStrEqual(n->name, BAD_CAST "NFSe"); n = TNFERespostaXML::ProximoElemento(n))
        r.push_back(n);
    return r;
}

} // namespace

// --- the access key ---

QString TNFEInfiscCodigoNumerico::Calcular(const QString& UF, const QString& CNPJ, const QString& ModeloNF, const QString& SerieNF,
                                           const QString& NumeroNF, const QString& NumeroAleatorio)
{
    // Nothing is padded here, so the parts must come in their final widths: NFNumero cuts by
    // position and needs the four before the number to add up to 21 characters and the number to
    // have nine.
    return UF + CNPJ + ModeloNF + SerieNF + NumeroNF + NumeroAleatorio;
}

// Takes positions 21 to 29, counted from zero. A key of 21 characters or fewer gives an empty
// text, which the message in LerCritica shows as 0.
QString TNFEInfiscCodigoNumerico::NFNumero(const QString& ChaveAcesso) { return ChaveAcesso.mid(21, 9); }

void TNFEInfiscExportacao::LerConfirmacao(const QString& Resposta, TListaNotasFiscais& NFs)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr confirma = TNFERespostaXML::Localizar(doc.Raiz(), "confirmaLote");
    const QString sit = TNFERespostaXML::TextoFilho(confirma, "sit").trimmed();
    const int situacao = sit.toInt();
    if (situacao == kSituacaoInfiscAceito) {
        // Acceptance here yields just the protocol; NFENumero is filled by LerCritica.
        const QString lote = TNFERespostaXML::TextoFilho(confirma, "cLote").trimmed();
        for (TNFENotaFiscal* nf : NFs) {
            nf->NFEProtocolo = lote;
            nf->LimparErros();
        }
        return;
    }
    // Any other status would leave the batch waiting for a return without a protocol.
    const QString erro = situacao == kSituacaoInfiscRejeitado
                             ? TNFERespostaXML::TextoFilho(doc.Raiz(), "mot").trimmed()
                             : TNFEAbrasfUtils::ErroEnvioRPS(u"Situação do lote: %1"_s.arg(sit.isEmpty() ? u"não informada"_s : sit));
    // The confirmation speaks of the batch as a whole, so each note gets the same text.
    for (TNFENotaFiscal* nf : NFs)
        nf->AdicionarErro(erro.isEmpty() ? u"Lote rejeitado pela prefeitura sem motivo informado."_s : erro);
}

void TNFEInfiscRetorno::LerCritica(const QString& Resposta, TListaNotasFiscais& NFs)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr primeiro = TNFERespostaXML::Filho(doc.Raiz(), "NFSe");
    // With no record there is no key to match, so the mot of the root goes to the whole list.
    if (!primeiro) {
        const QString mot = TNFERespostaXML::TextoFilho(doc.Raiz(), "mot").trimmed();
        for (TNFENotaFiscal* nf : NFs)
            nf->AdicionarErro(mot.isEmpty() ? u"Lote rejeitado pela prefeitura sem motivo informado."_s : mot);
        return;
    }
    // The status of the first record decides for the whole batch; that of the others is not read.
    const QString sit = TNFERespostaXML::TextoFilho(primeiro, "sit").trimmed();
    const std::vector<xmlNodePtr> registros = registrosInfiscNFSe(primeiro);
    switch (sit.toInt()) {
    case kSituacaoInfiscProcessando:
        throw EValidationError(u"Lote ainda está em processamento. Tente novamente mais tarde."_s);
    case kSituacaoInfiscAceito: {
        // Every key is matched before any note changes.
        std::vector<std::pair<TNFENotaFiscal*, QString>> emitidas;
        for (xmlNodePtr n : registros) {
            const QString chave = TNFERespostaXML::TextoFilho(n, "chvAcessoNFSe").trimmed();
            TNFENotaFiscal* nf = notaInfiscDaChave(NFs, chave);
            if (!nf)
                throw EValidationError(
                    u"RPS Nº %1 não encontrado no retorno da prefeitura."_s.arg(TNFEInfiscCodigoNumerico::NFNumero(chave).toLongLong()));
            // The number keeps its leading zeros: 000000123 is stored like that, while the message
            // above would show 123.
            emitidas.emplace_back(nf, TNFEInfiscCodigoNumerico::NFNumero(chave));
        }
        for (auto& [nf, numero] : emitidas) {
            nf->NFENumero = numero;
            nf->LimparErros();
        }
        return;
    }
    case kSituacaoInfiscRejeitado:
        for (xmlNodePtr n : registros) {
            TNFENotaFiscal* nf = notaInfiscDaChave(NFs, TNFERespostaXML::TextoFilho(n, "chvAcessoNFSe").trimmed());
            // Unlike in the accepted case, an unmatched key is passed over, so that the remaining
            // records still deliver their reasons.
            if (!nf)
                continue;
            QStringList motivos;
            xmlNodePtr lista = TNFERespostaXML::Filho(n, "motivos");
            // The children of motivos are taken whatever their tag, and blank ones are dropped; if
            // none is left, the fixed text stands in.
            for (xmlNodePtr m = TNFERespostaXML::PrimeiroElemento(lista); m; m = TNFERespostaXML::ProximoElemento(m))
                if (const QString t = TNFERespostaXML::Texto(m).trimmed(); !t.isEmpty())
                    motivos << t;
            nf->AdicionarErro(motivos.isEmpty() ? u"NFS-e rejeitada pela prefeitura sem motivo informado."_s : motivos.join(u"\r\n"_s));
        }
        return;
    default:
        // The notes would stay waiting with no word of what the city did.
        throw EValidationError(u"Situação %1 do lote não reconhecida no retorno da prefeitura."_s.arg(sit));
    }
}
