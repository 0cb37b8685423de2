/*
 * Builds the modules of the help menu and ties F1 and the error reports to them. Most modules only
 * open an address, a command or a help article through TShellUtils or TAjuda. F1 takes another
 * path: an event filter on the application passes the key to TAjudaModule, which finds the article
 * key of the active screen and opens it. RegistrarModulosAjuda connects it all: it registers the
 * classes, tells TAjuda how to find its base address and sets the hook that fills in error
 * reports.
 */
#include "registers/ui/AjudaModules.h"

#include "data/Ajuda.h"
#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "forms/ui/FormBaseCore.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ParametrosCadastro.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ApresentadorExcecao.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/FormTabSheet.h"
#include "shell/ui/MainForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString Ajuda = u"&Ajuda"_s;

// F1 anywhere in the program.
class TFiltroAjuda : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before the key press. Accepting it keeps F1 from being taken
        // as a shortcut, so it arrives as a KeyPress, and only that second event opens the help.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // Qt also delivers keys to the window object, which is not a widget. Skipping it keeps
            // one press from opening the help twice.
            if (e->key() == Qt::Key_F1 && watched->isWidgetType()) {
                if (event->type() == QEvent::KeyPress)
                    TAjudaModule::TratarTecla(e->key(), e->modifiers(), QApplication::activeWindow());
                // Accepted and filtered out, the event reaches neither the focused widget nor its
                // parents. This holds for F1 with modifiers too, since the result of TratarTecla
                // is not used.
                e->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TModuloAjudaBase::TModuloAjudaBase(const QString& ID, const QString& Caption, int Imagem)
{
    // What the help modules share is set here, so each derived constructor gives only its id,
    // caption and image.
    SetID(ID);
    SetMenuCategory(Ajuda);
    SetMenuCaption(Caption);
    SetImageIndex(Imagem);
    SetRequirePermission(false);
}

TBoletoModule::TBoletoModule() : TModuloAjudaBase(ModuleID, u"&Boletos Zinvo"_s, 8) {}

void TBoletoModule::Execute() { TShellUtils::Execute(TParametrosCadastro::EnderecoPortalBoleto()); }

TSuporteModule::TSuporteModule() : TModuloAjudaBase(ModuleID, u"&Obter Suporte"_s, 10) {}

QString TSuporteModule::Endereco()
{
    QString site = TParametrosCadastro::EnderecoSite();
    // Trailing slashes go first, so that a setting ending in "//" still gives a single slash
    // before "suporte".
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + u"/suporte"_s;
}

void TSuporteModule::Execute() { TShellUtils::Execute(Endereco()); }

TAcessoRemotoModule::TAcessoRemotoModule() : TModuloAjudaBase(ModuleID, u"&Acesso Remoto"_s, 6)
{
    // Decided once, when the module is built; Execute reads the command again at each call.
    SetInMenu(!TParametrosCadastro::ComandoAcessoRemoto().isEmpty());
}

void TAcessoRemotoModule::Execute() { TShellUtils::Execute(TParametrosCadastro::ComandoAcessoRemoto()); }

TAjudaModule::TAjudaModule() : TModuloAjudaBase(ModuleID, u"&Ajuda Online"_s, 7)
{
    // Without an application object there is nothing to filter, and FFiltro stays null.
    if (qApp) {
        FFiltro = new TFiltroAjuda(qApp);
        qApp->installEventFilter(FFiltro);
    }
}

// The QPointer is null if the application has already deleted the filter, so it is not deleted
// twice. Deleting a live filter also removes it from the application.
TAjudaModule::~TAjudaModule() { delete FFiltro.data(); }

void TAjudaModule::Execute() { TAjuda::Abrir(QString()); }

QString TAjudaModule::ChaveTelaAtiva(QWidget* JanelaAtiva)
{
    QWidget* tela = JanelaAtiva;
    if (auto* principal = qobject_cast<TFormMain*>(JanelaAtiva)) {
        // The main window itself is not the screen: without a form tab in front the key stays
        // empty.
        tela = nullptr;
        if (auto* aba = qobject_cast<TFormTabSheet*>(principal->PageControl()->currentWidget()))
            tela = aba->Form();
    }
    if (!tela)
        return QString();
    TFormBaseCore* form = TFormBaseCore::De(tela);
    return form ? form->AjudaURI() : QString();
}

bool TAjudaModule::TratarTecla(int Tecla, Qt::KeyboardModifiers Modificadores, QWidget* JanelaAtiva)
{
    if (Tecla != Qt::Key_F1)
        return false;
    // Ctrl+F1 counts as handled but opens nothing.
    if (Modificadores & Qt::ControlModifier)
        return true;
    // An empty key is passed on as it is, which without AbrirArtigo is the same call the menu item
    // makes.
    const QString chave = ChaveTelaAtiva(JanelaAtiva);
    if (AbrirArtigo)
        AbrirArtigo(chave);
    else
        TAjuda::Abrir(chave);
    return true;
}

void TAjudaModule::PrepararRelatorio(TRelatorioErro& Relatorio)
{
    // The report goes on even when the company cannot be named.
    QString empresa;
    // On failure the name stays empty and the "Empresa" line is still added.
    try {
        empresa = TEmpresasDisponiveis::NomeEmpresaAtual();
    } catch (...) {
    }
    Relatorio.Cabecalho.append({u"Empresa"_s, empresa});
    // The program goes on after the dialog: it does not say it must close.
    const QString inicio = u"O aplicativo encontrou um problema. Lamentamos o inconveniente. "_s;
    Relatorio.MensagemEnviado =
        inicio + u"Um relatório foi enviado automaticamente para que possamos corrigir o problema o quanto antes."_s;
    Relatorio.MensagemNaoEnviado =
        inicio + u"\r\nSe desejar clique em enviar relatório para que possamos corrigir o problema o quanto antes."_s;
    const TParamManager& p = GetParamManager();
    // The default passed here is true: sending is automatic unless the parameter says otherwise.
    const bool automatico = p.ValorOuPadrao(TParametrosCadastro::ParamEnviarBugReportAutomaticamente(), true).toBool();
    Relatorio.EnvioAutomatico = automatico;
    Relatorio.SalvarAutomatico = true;
    // Nothing sends reports by itself here: a report that did not go keeps the button its message
    // speaks of (the dialog shows it only then).
    Relatorio.BotaoEnviar = true;
}

TCondicoesUsoModule::TCondicoesUsoModule() : TModuloAjudaBase(ModuleID, u"&Termos e Condições de Uso"_s, 17) {}

void TCondicoesUsoModule::Execute() { TAjuda::Abrir(u"administracao-termos-condicoes"_s); }

TLogSmartInspectModule::TLogSmartInspectModule() : TModuloAjudaBase(ModuleID, u"Salvar &Log"_s, 22) {}

QString TLogSmartInspectModule::Salvar(const QString& Arquivo)
{
    return TLogHandler::SaveMemLogToFile(Arquivo, TLogHandler::LogFileKey());
}

void TLogSmartInspectModule::Execute()
{
    // EscolherArquivo, when set, replaces the dialog altogether.
    const QString arquivo = EscolherArquivo ? EscolherArquivo()
                                            : QFileDialog::getSaveFileName(QApplication::activeWindow(), u"Salvar Log"_s,
                                                                           QString(), u"Arquivos de log (*.sil)"_s);
    if (!arquivo.isEmpty())
        Salvar(arquivo);
}

TNovidadesModule::TNovidadesModule() : TModuloAjudaBase(ModuleID, u"&Novidades"_s, 9) {}

void TNovidadesModule::Execute() { TAjuda::Abrir(u"administracao-desktop-novidades-master"_s); }

void RegistrarModulosAjuda()
{
    TModuleManager& m = ModuleManager();
    m.RegisterModuleClass<TBoletoModule>(u"TBoletoModule"_s);
    m.RegisterModuleClass<TSuporteModule>(u"TSuporteModule"_s);
    m.RegisterModuleClass<TAcessoRemotoModule>(u"TAcessoRemotoModule"_s);
    m.RegisterModuleClass<TAjudaModule>(u"TAjudaModule"_s);
    m.RegisterModuleClass<TCondicoesUsoModule>(u"TCondicoesUsoModule"_s);
    m.RegisterModuleClass<TLogSmartInspectModule>(u"TLogSmartInspectModule"_s);
    m.RegisterModuleClass<TNovidadesModule>(u"TNovidadesModule"_s);
    // TAjuda gets a function, not a fixed text: the parameter is read each time it is called.
    TAjuda::SetEnderecoBase([] {
        const TParamManager& p = GetParamManager();
        QString base = p.ValorOuPadrao(TParametrosCadastro::ParamEnderecoAjuda(), TAjuda::EnderecoPadrao).toString().trimmed();
        // A parameter holding only spaces is empty after the trim, so it falls back to the default
        // like a missing one. The result always ends in a slash: "base" becomes "base/", and
        // "base/" stays.
        if (base.isEmpty())
            base = TAjuda::EnderecoPadrao;
        return base.endsWith(u'/') ? base : base + u'/';
    });
    TApresentadorExcecao::SetGanchoRelatorio(&TAjudaModule::PrepararRelatorio);
}
