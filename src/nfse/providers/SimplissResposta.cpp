/*
 * Copies the service's answers into the notes of a batch, as results or as error lines. The send
 * answer gives each note its protocol, the status answer decides whether the notes may be fetched,
 * and the last answer brings the note numbers and verification codes. The readers are static and
 * work only on the answer and note list they are given.
 */
#include "nfse/providers/Simpliss.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"

using namespace Qt::StringLiterals;

// The readers of the Simpliss answers, apart from the provider: the answers' fuzz target links
// only these.

namespace {

// Example: code E1, message A and correction B give "E1 - A - B". An empty part still keeps its
// separator.
QString linhaMensagemSimpliss(const tcMensagemRetorno& M)
{
    return QStringList{M.Codigo.Valor(), M.Mensagem.Valor(), M.Correcao.Valor()}.join(u" - "_s);
}

// Flattens two levels, as the answer may repeat the list and each list holds several messages. The
// order is kept.
QStringList linhasMensagensSimpliss(const TRepetido<::ListaMensagemRetorno>& Listas)
{
    QStringList r;
    for (size_t l = 0; l < Listas.size(); ++l)
        for (size_t m = 0; m < Listas[l].MensagemRetorno.size(); ++m)
            r << linhaMensagemSimpliss(Listas[l].MensagemRetorno[m]);
    return r;
}

} // namespace

// A protocol means the batch was accepted; messages are read only when there is none.
void TNFESimplissExportacao::LerResposta(const EnviarLoteRpsResposta& Resposta, TListaNotasFiscais& NFs)
{
    if (!Resposta.Protocolo.empty()) {
        const QString lote = Resposta.NumeroLote.empty() ? QString() : QString::number(Resposta.NumeroLote[0]);
        for (TNFENotaFiscal* nf : NFs) {
            nf->NFEProtocolo = Resposta.Protocolo[0].trimmed();
            // An answer without a batch number leaves the note's NFELote as it was.
            if (!lote.isEmpty())
                nf->NFELote = lote;
        }
        return;
    }
    const QStringList linhas = linhasMensagensSimpliss(Resposta.ListaMensagemRetorno);
    // A refusal without messages must still stop the notes.
    if (linhas.isEmpty())
        NFs.AdicionarErro(u"Lote recusado pela prefeitura sem mensagem de erro."_s);
    for (const QString& l : linhas)
        NFs.AdicionarErro(l);
}

bool TNFESimplissRetorno::LerSituacao(const ConsultarSituacaoLoteRpsResposta& Resposta, TListaNotasFiscais& NFs)
{
    if (!Resposta.Situacao.empty()) {
        // Status 2 is the pending one and throws. Any other status returns true, and Processar
        // then asks for the notes, where LerLote picks up the messages of a failed batch.
        if (Resposta.Situacao[0] == 2)
            throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
        return true;
    }
    const QStringList linhas = linhasMensagensSimpliss(Resposta.ListaMensagemRetorno);
    for (TNFENotaFiscal* nf : NFs) {
        // Errors of an earlier query are cleared first, so repeated queries do not pile them up.
        nf->LimparErros();
        for (const QString& l : linhas)
            nf->AdicionarErro(l);
    }
    return false;
}

void TNFESimplissRetorno::LerLote(const ConsultarLoteRpsResposta& Resposta, TListaNotasFiscais& NFs)
{
    // Messages take precedence: they are added and the size check below is skipped.
    if (Resposta.ListaMensagemRetorno.Atribuida()) {
        for (size_t m = 0; m < Resposta.ListaMensagemRetorno.size(); ++m)
            NFs.AdicionarErro(linhaMensagemSimpliss(Resposta.ListaMensagemRetorno[m]));
        return;
    }
    const TLista<tcCompNfse>& lista = Resposta.ListaNfse;
    // Matched by number, an answer of another size would leave notes waiting or cross them.
    if (lista.size() != size_t(NFs.Count()))
        throw EValidationError(u"A quantidade de NFS-e do retorno (%1) difere da quantidade de notas do lote (%2)."_s.arg(
            qulonglong(lista.size())).arg(NFs.Count()));
    // The answer's order does not matter: notes 101 and 102 are matched even if it lists 102
    // first.
    for (TNFENotaFiscal* nf : NFs) {
        const Currency numero = Currency::fromUnits(nf->NumeroNF);
        for (size_t i = 0; i < lista.size(); ++i) {
            // Entries lacking the note, its data or its RPS number are skipped, not treated as
            // errors.
            const tcInfNfse* inf = lista[i].Nfse ? lista[i].Nfse->InfNfse.get() : nullptr;
            if (!inf || !inf->IdentificacaoRps || !inf->IdentificacaoRps->Numero.Atribuido() ||
                Currency(inf->IdentificacaoRps->Numero.Valor()) != numero)
                continue;
            nf->NFENumero = inf->Numero.Valor();
            nf->NFECodigoVerificacao = inf->CodigoVerificacao.Valor();
        }
    }
}
