/*
 * Wires the shell together at start-up, around one connection held for the whole process.
 * RegistrarConexao comes first: it sets the settings' key, creates the connection and installs the
 * function that saves settings through it. RegistrarShell then registers settings, classes, cache
 * and merge hooks, notifications and permission sets, and refuses to run without the connection.
 * The installed hooks look the connection up at each call instead of keeping a pointer, so after
 * LiberarConexao they meet null and handle it.
 */
#include "shell/ui/RegistrarShell.h"

#include "data/AppRegistry.h"
#include "data/ControleCache.h"
#include "data/DataSetParams.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "forms/UnificadorDadosClient.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AnalyticsLote.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConexaoConfig.h"
#include "shell/DownloaderAtualizacao.h"
#include "shell/EntityModule.h"
#include "shell/ModulePermissionManager.h"
#include "shell/Notificacoes.h"
#include "shell/VersaoUtils.h"
#include "shell/ZinvoAPIQueryDataSet.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/RegistrarAssistente.h"
#include "shell/ui/RegistrarUtilitariosShell.h"
#include "shell/ui/SessionInit.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The process's connection; it registers itself as IClientConnection while it lives.
std::unique_ptr<TClientConnectionRest>& conexaoDoPrograma()
{
    // Returned by reference, so that RegistrarConexao can fill it and LiberarConexao can empty it.
    static std::unique_ptr<TClientConnectionRest> c;
    return c;
}

} // namespace

void RegistrarConexao(TParamManager& Params)
{
    Q_ASSERT(!conexaoDoPrograma());
    // The deployment's key of the enciphered settings: the environment, else the connection file.
    QString chave = qEnvironmentVariable("ZINVO_CHAVE_PARAMETROS").trimmed();
    // A variable holding only blanks counts as not set, because it was trimmed, and the connection
    // file is asked.
    if (chave.isEmpty())
        chave = TConexaoConfig().GetChaveParametros();
    if (chave.isEmpty())
        throw EValidationError(u"A chave das configurações não foi definida.|Informe \"ChaveParametros\" em "
                               u"ClientConnection.ini ou a variável ZINVO_CHAVE_PARAMETROS."_s);
    // Reached only with a key that is not empty; without one the exception above leaves no
    // connection created.
    SetParamCipherKey(chave);
    conexaoDoPrograma() = std::make_unique<TClientConnectionRest>();
    TDataSetParams::Registrar(Params, [](TClientDataSet& ds) {
        TClientConnectionRest* c = conexaoDoPrograma().get();
        if (!c)
            throw EValidationError(u"Não há conexão com o servidor para gravar as configurações."_s);
        // Any result other than 0 is reported as a refusal, so a failed save does not pass
        // silently.
        if (TApplyClientDataSet::Aplicar(*c, {&ds}, 0) != 0)
            throw EValidationError(u"O servidor recusou a gravação das configurações."_s);
    });
}

void LiberarConexao() { conexaoDoPrograma().reset(); }

void RegistrarParametrosShell(TParamManager& Params)
{
    TSessionInit::RegistrarParametros(Params);
    TExpressBarsFactory::RegistrarParametros(Params);
    TFrameConfigProxy::RegistrarParametros(Params);
    TAtualizacao::RegistrarParametros(Params);
    TAnalyticsConfig::RegistrarParametros(Params);
    TFormMain::RegistrarParametros(Params);
    TInicializacao::RegistrarParametros(Params);
}

void RegistrarShell(TParamManager& Params)
{
    TAppRegistry& registro = TAppRegistry::Instance();
    TClientConnectionRest* conexao = conexaoDoPrograma().get();
    // The assertion stops debug builds; the exception below covers release builds, where
    // Q_ASSERT_X does nothing. The pointer is dereferenced further down.
    Q_ASSERT_X(conexao, "RegistrarShell", "RegistrarConexao runs first");
    if (!conexao)
        throw EAssertionFailed(u"RegistrarShell: a conexão do programa não foi registrada."_s);

    TZinvoAPIQueryDataSet::Registrar();
    TSessionInit::RegistrarClasses();

    RegistrarParametrosShell(Params);

    TControleCache::VersaoAtual = [] { return TVersaoUtils::VersaoAtual(); };
    // Without a connection the answer is an empty text rather than an error, unlike the merge hook
    // below, which raises.
    TControleCache::UltimaAtualizacaoTabela = [](const QString& tabela) {
        TClientConnectionRest* c = conexaoDoPrograma().get();
        return c ? c->UltimaAtualizacaoTabela(tabela) : QString();
    };
    // Runs after both cache hooks are set.
    TControleCache::ExcluirCacheVersaoAnterior();
    TUnificadorDadosClient::Post = [](const QString& uri, const QString& payload) {
        TClientConnectionRest* c = conexaoDoPrograma().get();
        if (!c)
            throw EValidationError(u"Não há conexão com o servidor para unificar os cadastros."_s);
        return c->Post(uri, payload);
    };
    TEntityModule::InstalarFabrica();

    TAnalyticsLote::Registrar(registro);
    TNotificacoes::VincularRefresher(*conexao, TRefresher::Instance());
    TCatalogoModulos::RegistrarConjuntosIniciais(ModulePermissionManager());
    RegistrarUtilitariosShell(Params);
    RegistrarAssistente(Params);
}
