/*
 * Runs a cancellation from the call to the verdict. Whether the call fails or the answer carries
 * an error node, the text lands in ErroRetorno, and Finalizar alone decides from it: it returns
 * when the text is empty or ignorable and throws otherwise. A blank answer throws earlier, in
 * ValidarResposta.
 */
#include "nfse/NFEBaseCancelamento.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

bool TNFEBaseCancelamento::ErroIgnoravel() const
{
    const QString codigo = CodigoErroIgnoravel();
    // The isEmpty test is needed because contains() is true for an empty code, which would make
    // every error ignorable.
    return !codigo.isEmpty() && ErroRetorno.contains(codigo);
}

void TNFEBaseCancelamento::ValidarResposta(const QString& Resposta)
{
    if (Resposta.trimmed().isEmpty())
        throw EValidationError(u"O xml de resposta não pode estar vazio para o web service:\r\n%1"_s.arg(URL()));
}

void TNFEBaseCancelamento::ProcessarResposta(const QString& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    if (xmlNodePtr erro = ObterNoErro(doc))
        ProcessarErro(erro);
}

void TNFEBaseCancelamento::Finalizar()
{
    if (ErroRetorno.isEmpty() || ErroIgnoravel())
        return;
    // Recorded on the list before the throw, so the text stays there after the exception leaves.
    FNFs->AdicionarErro(ErroRetorno);
    throw EValidationError(ErroRetorno);
}

void TNFEBaseCancelamento::Cancelar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    FNFs = &NFs;
    // Joined as it was signed.
    const QString lote = Lote.Lote().join(u'\n');
    const std::optional<QString> resposta = Entregar(
        u"XML Cancelamento Exportado: "_s, lote, [this](const QString& x) { return EnviarCancelamento(x); },
        u"Erro ao enviar cancelamento para a prefeitura.\r\nVerifique sua conexão e tente novamente em alguns segundos.\r\n%1"_s,
        ErroRetorno, u"XML Cancelamento Retornado:"_s);
    if (!resposta) {
        Finalizar();
        return;
    }
    ValidarResposta(*resposta);
    ProcessarResposta(*resposta);
    Finalizar();
}

