/*
 * Asks the web API to refresh a company at the invoice gateway and turns an error answer into one
 * message for the user.
 */
#include "invoices/ZinvoAPIENotas.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

void TZinvoAPIENotas::AtualizarEmpresaENotas(const QString& EmpresaID)
{
    TZinvoAPIENotas api;
    TRestResource recurso = api.Recurso({u"tax_invoices"_s, u"companies"_s, EmpresaID});
    // An empty body with its length: a PUT without one leaves the server waiting for it.
    const QByteArray semCorpo;
    recurso.Send("PUT", &semCorpo);
}

void TZinvoAPIENotas::AtualizarEmpresaSePendente(const std::function<void(const QString&)>& MensagemProgresso)
{
    TParamManager& params = GetParamManager();
    // A setting that was never stored counts as off, so no request is sent and no progress is
    // shown.
    if (!params.ValorOuPadrao(u"AtualizarEmpresaEnotas"_s, false).toBool())
        return;
    if (MensagemProgresso)
        MensagemProgresso(u"Atualizando dados da empresa..."_s);
    AtualizarEmpresaENotas(params.CompanyID().toString());
    params.SetParamValue(u"AtualizarEmpresaEnotas"_s, false);
}

void TZinvoAPIENotas::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta)
{
    const int codigo = Erro.Response.StatusCode;
    QString mensagem = u"Erro ao atualizar os dados da empresa: %1"_s.arg(codigo);
    const bool naoEncontrada = codigo == 404;
    // The bar parts the headline from the details. A 404 gives "...empresa: 404|Empresa não
    // encontrada..." even if the answer lists errors of its own; a 500 without errors gives only
    // "...empresa: 500", with no bar.
    if (naoEncontrada || !Resposta.errors.isEmpty()) {
        mensagem += u'|';
        if (naoEncontrada)
            mensagem += u"Empresa não encontrada.\r\n\r\nVerifique se esta empresa está habilitada para emissão de Notas Fiscais."_s;
        else
            mensagem += Resposta.errors.join(u"\r\n"_s) + u"\r\n\r\nAtualize o cadastro da empresa no Zinvo e tente novamente."_s;
    }
    throw EValidationError(mensagem);
}
