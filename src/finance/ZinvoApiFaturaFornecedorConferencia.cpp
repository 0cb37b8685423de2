/*
 * Runs the matching of a supplier invoice in two stages: the local file is uploaded first, then
 * its stored name is sent in a PATCH to the invoice's matching address and the process is followed
 * to its end. The callback turns the report path of the final answer into a link, kept in
 * FRelatorioURL for Executar to return. FProcessando marks the second stage, in which this class
 * leaves HTTP errors to the asynchronous client.
 */
#include "finance/ZinvoApiFaturaFornecedorConferencia.h"

#include "data/FileUtils.h"
#include "data/ValidationError.h"
#include "shell/AsyncAPIRESTClient.h"
#include "shell/ZinvoAPIArquivos.h"
#include "shell/ZinvoWeb.h"

#include <QUrl>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TZinvoApiFaturaFornecedorConferencia::TZinvoApiFaturaFornecedorConferencia()
    // The files client keeps a REST client of its own: the storage's answers are judged by it,
    // and the API's token never goes to the storage.
    : FZinvoAPIArquivos(std::make_unique<TZinvoAPIArquivos>()),
      FAPIClient(std::make_unique<TAsyncAPIRESTClient>(TZinvoWeb::URLAPIV1(), GetRestClient()))
{
}

TZinvoApiFaturaFornecedorConferencia::~TZinvoApiFaturaFornecedorConferencia() = default;

QString TZinvoApiFaturaFornecedorConferencia::Caminho(const QString& FinanceiroID)
{
    // Encoding keeps a slash or a space in the id from altering the path: "A/1" gives
    // "/invoice_matching/A%2F1".
    return u"/invoice_matching/%1"_s.arg(QString::fromLatin1(QUrl::toPercentEncoding(FinanceiroID)));
}

void TZinvoApiFaturaFornecedorConferencia::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro,
                                                          const TAPIV1ErrorResponse& Resposta)
{
    // The process's HTTP errors are the asynchronous client's to tell, with their status.
    if (FProcessando)
        return;
    TZinvoAPI::LancarErroAPI(Erro, Resposta);
}

QString TZinvoApiFaturaFornecedorConferencia::Conferir(const QString& FinanceiroID, const QString& CaminhoArquivo,
                                                       QObject* AcaoIniciadora)
{
    // The instance lives only for this call, and the callback captures its this, so the process
    // must be over when Executar returns.
    TZinvoApiFaturaFornecedorConferencia conferencia;
    conferencia.APIClient().setAcaoIniciadora(AcaoIniciadora);
    return conferencia.Executar(FinanceiroID, CaminhoArquivo);
}

QString TZinvoApiFaturaFornecedorConferencia::Executar(const QString& FinanceiroID, const QString& CaminhoArquivo)
{
    QString arquivo;
    try {
        arquivo = FZinvoAPIArquivos->EnviarArquivo(TCategoriaArquivo::caIntegration, CaminhoArquivo);
    } catch (const EAccessDenied&) {
        // A refused upload ends quietly with an empty result, while a file that cannot be opened
        // becomes a validation error; other exceptions pass through.
        TZinvoAPIArquivos::ExibirMensagemAcessoNegado();
        return {};
    } catch (const EFOpenError& e) {
        throw EValidationError(u"Não foi possível abrir o arquivo: %1"_s.arg(e.message()));
    }

    // Cleared so that a second run on the same object cannot return the link of the first.
    FRelatorioURL.clear();
    FProcessando = true;
    try {
        FAPIClient->ExecutarProcesso(
            Caminho(FinanceiroID), {{"file", arquivo.toStdString()}},
            [this](const TAsyncProcessResponse& Resposta, const QString&) {
                // A report_path that is missing or not a string becomes an empty path instead of a
                // JSON exception.
                const auto it = Resposta.Json.find("report_path");
                const QString caminho = it != Resposta.Json.end() && it->is_string()
                                            ? QString::fromStdString(it->get<std::string>())
                                            : QString();
                FRelatorioURL = TZinvoApiAutenticacao::Instance()->MagicLink(caminho, mloRemoverSchemaRedirect);
                return true;
            },
            "PATCH");
    } catch (...) {
        // The flag is reset on failure too; left on, it would silence LancarErroAPI for later
        // requests of this object.
        FProcessando = false;
        throw;
    }
    FProcessando = false;
    return FRelatorioURL;
}
