/*
 * Runs the import of one configuration into a sale. Importar loads the configuration and its
 * integration, makes sure the user's login is in place, logs the settings with secrets masked, and
 * then branches: a TIntegracao runs its own import, and another kind goes to the interactive
 * process built by FabricaProcessoVisual. That factory has to be set before such an import starts.
 */
#include "imports/ui/ProcessoImportacao.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "imports/Integracao.h"
#include "imports/IntegracaoDados.h"
#include "imports/IntegracaoManager.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "platform/LogMask.h"
#include "shell/AutorizacaoDataClient.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

const QString MascaraLog = u"********"_s;

// The member names of the extra data, each with the mask for its value.
QString dadosAdicionaisMascarados(const QString& Dados)
{
    if (Dados.trimmed().isEmpty())
        return {};
    // With exceptions turned off, malformed text gives a discarded value; that is not an object,
    // so the log shows a single mask instead of the raw text.
    const nlohmann::ordered_json lido = nlohmann::ordered_json::parse(Dados.toStdString(), nullptr, false);
    if (!lido.is_object())
        return MascaraLog;
    nlohmann::ordered_json mascarado = nlohmann::ordered_json::object();
    for (const auto& [nome, valor] : lido.items()) {
        Q_UNUSED(valor);
        // The whole value is replaced, nested objects included: {"a":{"b":1}} is logged as
        // {"a":"********"}.
        mascarado[nome] = MascaraLog.toStdString();
    }
    return QString::fromStdString(mascarado.dump());
}

} // namespace

QString TProcessoImportacao::TextoLog(const QString& Fornecedor, const TDadosIntegracao& Config)
{
    // One arg call fills all the places in a single pass, so a "%1" inside a name or URL is not
    // taken for a placeholder. An empty password stays empty, which tells a missing one from a
    // masked one.
    return u"[Integração] %1\r\nNome: %2\r\nURL: %3\r\nUsuario: %4\r\nSenha: %5\r\nDados Adicionais: %6\r\n"_s.arg(
        Fornecedor, Config.Nome, TLogMask::Apply(Config.URL), Config.Usuario,
        Config.Senha.isEmpty() ? QString() : MascaraLog, dadosAdicionaisMascarados(Config.DadosAdicionais));
}

void TProcessoImportacao::Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID)
{
    FConfig = TIntegracaoDados::Instance().Configuracao(IntegracaoID);
    FIntegracao = TIntegracaoManager::Instance().Item(FConfig.FornecedorID, TFormaNotificacao::fnValidationError);
    if (!TUsuarioIntegracao::AdicionarUsuario(FConfig.ID))
        return;
    // A login typed just now is the one this run logs in with.
    if (FConfig.Usuario.isEmpty() && FIntegracao->Importacao.AutenticacaoPorUsuario)
        FConfig = TIntegracaoDados::Instance().Configuracao(IntegracaoID);
    TLog::Debug(TextoLog(FIntegracao->Fornecedor->Descricao, FConfig));
    if (auto* integracao = dynamic_cast<TIntegracao*>(FIntegracao))
        integracao->Importar(Venda, FConfig.ID, FConfig);
    else
        ExecutarImportador(Venda);
}

void TProcessoImportacao::ExecutarImportador(TDmBaseVendaClient& Venda)
{
    if (!FabricaProcessoVisual)
        throw EValidationError(TIntegracaoManager::MensagemNaoCarregada);
    std::unique_ptr<IProcessoImportacaoVisual> processo = FabricaProcessoVisual(Venda, FConfig, *FIntegracao);
    // Full access covers the run alone; the process is built before it, under the user's own
    // rights.
    DmAutorizacao().ExecuteWithFullAccess([&] { processo->Executar(); });
}
