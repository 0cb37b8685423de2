// Pictures of the session start: login, its messages, the update dialog, the connection-error
// question, the invalid-session message and the password dialog.
#include "ScreenshotRegistry.h"

#include "data/ParamManager.h"
#include "forms/ui/Mensagem.h"
#include "shell/ServicosCadastro.h"
#include "shell/ui/AlterarSenha.h"
#include "shell/ui/DownloaderAtualizacaoView.h"
#include "shell/ui/ErroConexaoForm.h"
#include "shell/ui/ErroConexaoHandler.h"
#include "shell/ui/LoginFormZinvo.h"
#include "shell/ui/SessaoInvalidaHandler.h"
#include "shell/ui/SessionInit.h"
#include "shell/DownloaderAtualizacao.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include "../../support/PortaSemResposta.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the dialogs around the start of a session and returns them without running them. Both
// login pictures first call prepararSessao, which sets the application version and registers the
// login parameters only if they are absent, so it can be called again in the same process. The
// message dialogs come from factories of the program and get sample texts, while the password
// dialog gets a made-up user. Clicks and values that need a visible dialog wait for
// DepoisDeExibir.
void prepararSessao()
{
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(u"25.2.3.1"_s);
    TParamManager& params = GetParamManager();
    if (!params.HasParam(TFormLogin::ParamTextoCopyright()))
        TFormLogin::RegistrarParametros(params);
}

// Gives a fixed login and ignores the id passed to Carregar, so the password dialog needs no
// stored user.
class TUsuarioExemplo : public IUsuarioSenha
{
public:
    void Carregar(const QString&) override {}
    QString Login() const override { return u"ana.souza"_s; }
};

} // namespace

ZINVO_SCREENSHOT(Login, "login")
{
    prepararSessao();
    auto form = std::make_unique<TFormLoginZinvo>();
    form->setWindowTitle(TFormLogin::Titulo());
    form->EditUsuario()->setText(u"ana.souza"_s);
    form->EditSenha()->setText(u"segredo-123"_s);
    form->SetLembrarSenha(true);
    return form;
}

// Same form as the login above with nothing typed in, so the fields appear as the form itself
// leaves them.
ZINVO_SCREENSHOT(LoginVazio, "login-primeiro-acesso")
{
    prepararSessao();
    auto form = std::make_unique<TFormLoginZinvo>();
    form->setWindowTitle(TFormLogin::Titulo());
    return form;
}

ZINVO_SCREENSHOT(LoginRecusado, "login-erro")
{
    return TMensagem::CriarDialogo(TSessionInit::InfoLoginRecusado(u"Usuário ou senha inválidos."_s));
}

ZINVO_SCREENSHOT(LoginSemConexao, "login-erro-conexao")
{
    return TMensagem::CriarDialogo(TSessionInit::InfoSemConexao(u"Não foi possível conectar ao servidor."_s));
}

ZINVO_SCREENSHOT(LoginSemEmpresas, "login-sem-empresas")
{
    // The flag is the only difference from the next dialog, which passes false with the same
    // login.
    return TMensagem::CriarDialogo(TSessionInit::InfoSemEmpresas(u"ana.souza"_s, true));
}

ZINVO_SCREENSHOT(LoginSemEmpresasDigitado, "login-sem-empresas-digitado")
{
    return TMensagem::CriarDialogo(TSessionInit::InfoSemEmpresas(u"ana.souza"_s, false));
}

ZINVO_SCREENSHOT(ErroConexao, "erro-conexao")
{
    return TFormErroConexao::CriarDialogo(TErroConexaoHandler::Mensagem(),
                                          u"Falha na comunicação: Couldn't connect to server (7)"_s);
}

ZINVO_SCREENSHOT(ErroConexaoDetalhes, "erro-conexao-detalhes")
{
    auto dialogo = TFormErroConexao::CriarDialogo(TErroConexaoHandler::Mensagem(),
                                                  u"Falha na comunicação: Couldn't connect to server (7)"_s);
    // Taken while dialogo still owns the dialog; the return hands on ownership and leaves this
    // address valid for the callback.
    TDialogoMensagem* alvo = dialogo.get();
    DepoisDeExibir(alvo, [alvo] {
        // The dialog may have no details button, and the pointer is then null. click() takes the
        // same path as a user's press.
        if (alvo->BotaoDetalhes())
            alvo->BotaoDetalhes()->click();
    });
    return dialogo;
}

ZINVO_SCREENSHOT(SessaoInvalida, "sessao-invalida")
{
    return TSessaoInvalidaHandler::CriarDialogo();
}

ZINVO_SCREENSHOT(AlterarSenhaDialogo, "alterar-senha")
{
    // Set before the dialog is constructed, so the factory is in place whenever the dialog asks
    // for its user.
    TServicosCadastro::SetCriarUsuarioSenha([] { return std::make_unique<TUsuarioExemplo>(); });
    auto dialogo = std::make_unique<TFormAlterarSenha>();
    dialogo->EditSenha()->setText(u"senha-atual"_s);
    return dialogo;
}

ZINVO_SCREENSHOT(Atualizacao, "atualizacao")
{
    const QString url = u"http://127.0.0.1:%1/updates/zinvo_25.2.3.1_amd64.deb"_s.arg(PortaSemResposta());
    auto dialogo = std::make_unique<TFormAtualizacao>(url, [](TAtualizacao& a) {
        THttpClientConfig semProxy;
        // The address above is plain http on the local machine, so https is switched off to match
        // it.
        semProxy.https = false;
        a.SetConfiguracaoHttp(semProxy);
    });
    // As the bar stands part of the way through a download of known size.
    QProgressBar* barra = dialogo->ProgressBar();
    // Set after showing, so that a value the dialog gives its bar while opening does not replace
    // this one.
    DepoisDeExibir(dialogo.get(), [barra] { barra->setValue(42); });
    return dialogo;
}
