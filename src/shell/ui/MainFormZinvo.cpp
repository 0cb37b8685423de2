#include "shell/ui/MainFormZinvo.h"

#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "forms/ui/TemaDX.h"
#include "platform/DataSetTypes.h"
#include "shell/EventosAnalytics.h"
#include "shell/GanchosShell.h"
#include "shell/InformacoesCliente.h"
#include "shell/IntegradorAnalytics.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/ExpressBarsFactory.h"

#include <QEvent>
#include <QMetaObject>

#include <memory>

using namespace Qt::StringLiterals;

TFormMainZinvo::TFormMainZinvo(QWidget* parent) : TFormMain(parent) {}

TFormMainZinvo::TFormMainZinvo(TExpressBarsFactory& Fabrica, TModuleManager& Modulos, TParamManager& Params,
                               TIntegradorAnalytics* Integrador, TAnalytics* Analytics, QWidget* parent)
    : TFormMain(Fabrica, Modulos, Params, parent), FIntegrador(Integrador), FAnalytics(Analytics)
{
}

TIntegradorAnalytics& TFormMainZinvo::integrador() const
{
    return FIntegrador ? *FIntegrador : TIntegradorAnalytics::Instance();
}

TAnalytics& TFormMainZinvo::analytics() const { return FAnalytics ? *FAnalytics : GetAnalytics(); }

void TFormMainZinvo::Inicializar()
{
    TFormMain::Inicializar();
    executarAssistente();
    // The assistant may have changed the user's or the agency's names.
    ConfigurarTituloJanela();
    ConfigurarStatusBar();
    integrador().IdentificarUsuarioAtual();
    integrador().RegistrarEventoUsuario(TEventosAnalytics::login);
    analytics().TrackEvent(u"Sessão Iniciada"_s, QString(), 1, TInformacoesCliente().Ler());
}

void TFormMainZinvo::executarAssistente()
{
    // Its library registers it with a Q_INVOKABLE constructor (parent) and a Q_INVOKABLE
    // bool Executar(), which decides whether the user still has to go through it, shows it
    // modally and answers false when the user cancelled it.
    std::unique_ptr<QWidget> assistente(TClassePorNome::CriarWidget(ClasseAssistente(), nullptr));
    if (!assistente)
        return;
    bool continuar = true;
    const bool executou =
        QMetaObject::invokeMethod(assistente.get(), "Executar", Qt::DirectConnection, Q_RETURN_ARG(bool, continuar));
    Q_ASSERT_X(executou, "TFormMainZinvo", "the first-run assistant has no invokable bool Executar()");
    Q_UNUSED(executou);
    // A cancelled assistant abandons the start silently: the program ends, the assistant comes
    // back at the next login.
    if (!continuar)
        throw EAbort(QString());
}

void TFormMainZinvo::EmpresaAlterada(QObject* Sender)
{
    TFormMain::EmpresaAlterada(Sender);
    integrador().IdentificarUsuarioAtual();
    TGanchosShell::Executar(TGanchosShell::grConfigurarParametroPessoaCVC);
    TGanchosShell::Executar(TGanchosShell::grLimparCertificado);
}

void TFormMainZinvo::FormClose()
{
    TFormMain::FormClose();
    analytics().TrackEvent(u"Sessão Finalizada"_s, QString());
    integrador().EnviarEventosPendentes();
}

void TFormMainZinvo::changeEvent(QEvent* event)
{
    TFormMain::changeEvent(event);
    // The desktop's colour scheme changed (light or dark apps).
    if (event->type() == QEvent::ThemeChange && Params().HasParam(TTemaDX::NomeParametro()))
        TTemaDX::AlterarEsquemaCoresSistema(Params());
}
