/*
 * Makes the data modules and services of the registers known to the rest of the program at
 * start-up. Parameters go to the manager passed in, shared datasets to the lookup, and classes and
 * interfaces to the application registry, from which other code fetches them by type. At the end
 * it installs the source from which the session's user gets its name and e-mail. Code that fetches
 * these modules or services relies on this having run first.
 */
#include "registers/RegistrarRegisters.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "registers/CadastroEmailUsuario.h"
#include "registers/CadastrosRelatorio.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "registers/CidadeDataClient.h"
#include "registers/ClienteDemonstracaoModule.h"
#include "registers/CustomFieldsMetadataCadastro.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/DmClienteDemonstracao.h"
#include "registers/DmCustomFields.h"
#include "registers/DmLogClient.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/DmUsuario.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EstadoDataClient.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ParametrosCadastro.h"
#include "registers/PessoaCadastro.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/SMTPUtils.h"
#include "registers/TarefaDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ZinvoAPIEmail.h"
#include "shell/UsuarioAtual.h"

#include <QCoreApplication>
#include <QThread>

void RegistrarRegisters(TParamManager& Params)
{
    TParametrosCadastro::RegistrarParametros(Params);
    // The SMTP settings live in the server's store.
    if (Params.HasRemoteParams())
        TSMTPUtils::RegistrarParametros(Params);
    InstalarCadastroEmailUsuario();
    TAppRegistry& registro = TAppRegistry::Instance();
    // The class is added only if the registry does not have it yet, so an earlier registration is
    // kept. The same guard protects the other AddClass calls.
    if (!registro.FindClass(TDmLogClient::staticMetaObject))
        registro.AddClass<TDmLogClient>();
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmCustomFields>();
    lookup.Registrar<TDmPaisClient>();
    lookup.Registrar<TDmEstadoClient>();
    lookup.Registrar<TDmCidadeClient>();
    lookup.Registrar<TDmMarcador>();
    lookup.Registrar<TDmVendedor>();
    // TDmPessoaProdutoImpostoClient looks for this class when it is created and links its product
    // names only if it is registered, so this must be in place before that module is first
    // created.
    lookup.Registrar<TDmProduto>();
    // PossuiRetencao fetches this lookup whenever it is given a supply id.
    lookup.Registrar<TDmFornecedorLeiKandirLookupClient>();
    lookup.Registrar<TDmPessoaProdutoImpostoClient>();
    if (!registro.FindClass(TDmProduto::staticMetaObject))
        registro.AddClass<TDmProduto>();
    lookup.Registrar<TDmClienteDemonstracao>();
    lookup.Registrar<TDmCategoriaTarefa>();
    if (!registro.FindClass(TDmTarefaClient::staticMetaObject))
        registro.AddClass<TDmTarefaClient>();
    if (!registro.FindClass(TDmCategoriaTarefa::staticMetaObject))
        registro.AddClass<TDmCategoriaTarefa>();
    TClienteDemonstracaoModule::Registrar();
    // TQueryDatasetCustomFieldsLog fetches this interface each time it writes a log and uses the
    // result without a null test.
    registro.Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataCadastro>(), true);
    registro.Add<IEmailAPI>(std::make_shared<TZinvoAPIEmail::TServico>(), true);
    // The check for an e-mail already used by another user searches this lookup.
    lookup.Registrar<TDmUsuarioLookupDataClient>();
    lookup.Registrar<TDmUsuarioIntegracao>();
    TEmpresasDisponiveis::Instalar();
    TPessoaCadastro::Instalar();
    TCadastrosRelatorio::Instalar();
    // The ticket-card codes a stored card may carry; the card-ticket export attaches its classes.
    TCartaoPassagemIntegracao::RegistrarFormatosPadrao();
    // The session's user reads its name and e-mail from the user's own person record.
    TUsuarioAtual::SetFontePadrao([](IClientConnection& conexao) -> TUsuarioAtual::TFonte {
        // The connection's own source is built once and copied into the returned function, which
        // falls back on it whenever the local record cannot answer.
        TUsuarioAtual::TFonte porConexao = TUsuarioAtual::FonteConexao(conexao);
        return [porConexao](const QString& usuarioId) -> TDadosUsuario {
            // The data modules live on the main thread.
            const bool principal = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
            // With no application object the thread cannot be recognized as the main one, so that
            // case also goes to the connection.
            if (!principal)
                return porConexao(usuarioId);
            TDmUsuario& usuario = DmUsuario();
            // The local module may hold a different user from the one asked for; its name and
            // e-mail are used only when the ids match, whatever their letter case.
            if (usuario.GetUsuarioID().compare(usuarioId, Qt::CaseInsensitive) != 0)
                return porConexao(usuarioId);
            return {usuarioId, usuario.GetUsuarioNome(), usuario.GetUsuarioEmail()};
        };
    });
}
