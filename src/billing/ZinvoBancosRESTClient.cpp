/*
 * Sends bank-billing requests under "bancos" and turns the raw answers into value objects through
 * their FromJSON. Boletos and remittances are posted as JSON through Postar, while a return file
 * goes as a form. Failed requests meet in LancarErroAPI, which ends in an exception on every path.
 */
#include "billing/ZinvoBancosRESTClient.h"

#include "data/JSONHelpers.h"
#include "data/ValidationError.h"

#include <QFile>
#include <QFileInfo>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TZinvoBancosRESTClient::TZinvoBancosRESTClient(std::shared_ptr<TRestClientZinvo> RestClient)
    : TZinvoAPI(std::move(RestClient))
{
}

// Reads the raw body of the response instead of the parsed answer, which stays unused. A handler
// may raise its own exception, and then the general one below is not reached.
void TZinvoBancosRESTClient::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse&)
{
    // A handler that lets the error pass does not make its body the operation's answer.
    if (const std::optional<TErroZinvoBancos> erro = TErroZinvoBancos::Ler(Erro.Response.Content);
        erro && FOnErro)
        FOnErro(*erro);
    throw EValidationError(u"Falha ao executar operação."_s);
}

std::optional<TListaBancosVO> TZinvoBancosRESTClient::CarregarDadosBancos()
{
    return TListaBancosVO::FromJSON(Recurso({u"bancos"_s, u"dados_bancos"_s}).Get().Content);
}

QByteArray TZinvoBancosRESTClient::Postar(const QString& Recurso, const json& Corpo)
{
    // The parameter hides the inherited method of the same name, hence "this->".
    return this->Recurso({u"bancos"_s, Recurso}).Post(TextoJSONUtf8(Corpo)).Content;
}

std::optional<TListaRetornosBoletos> TZinvoBancosRESTClient::EmitirBoletos(const TListaBoletosVO& Boletos)
{
    if (Boletos.boletos.isEmpty())
        return std::nullopt;
    return TListaRetornosBoletos::FromJSON(Postar(u"boletos"_s, Boletos.ToJSON()));
}

std::optional<TRetornoRemessaVO> TZinvoBancosRESTClient::GerarArquivoRemessa(const TRemessaVO& Remessa)
{
    return TRetornoRemessaVO::FromJSON(Postar(u"remessa"_s, Remessa.ToJSON()));
}

std::optional<TListaRetornosTitulos> TZinvoBancosRESTClient::ProcessarRetorno(const QString& Tipo,
                                                                              const QString& CodigoBanco,
                                                                              const QString& Arquivo,
                                                                              const QString& Particularidades)
{
    QFile arquivo(Arquivo);
    // Opened before any request, so an unreadable file fails without touching the server. Without
    // the Text flag, line endings stay as they are in the file.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EValidationError(u"Não foi possível ler o arquivo de retorno \"%1\": %2"_s.arg(Arquivo, arquivo.errorString()));
    // The file's name goes without its folder: "/tmp/ret/CB01.RET" is sent as "CB01.RET".
    const THttpForm form = {
        {"tipo", Tipo.toUtf8(), {}, {}},
        {"codigo_banco", CodigoBanco.toUtf8(), {}, {}},
        {"particularidades", Particularidades.toUtf8(), {}, {}},
        {"arquivo", arquivo.readAll(), QFileInfo(Arquivo).fileName().toUtf8(), "text/plain"},
    };
    return TListaRetornosTitulos::FromJSON(Recurso({u"bancos"_s, u"retorno"_s}).PostForm(form).Content);
}
