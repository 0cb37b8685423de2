/*
 * Connects the register screens to the shell at start-up by handing over factories and callbacks
 * and by registering modules, form classes and the shared editor repository. The callbacks run
 * later, when a screen needs them, and capture nothing from start-up; they work on the arguments
 * they receive. Two of them, the recipient search and the postal code search, are installed by
 * functions of their own.
 */
#include "registers/ui/RegistrarTelasCadastro.h"

#include "registers/PessoaCadastro.h"
#include "registers/UsuarioSenhaCadastro.h"
#include "registers/ui/AjudaModules.h"
#include "registers/ui/CidadeModule.h"
#include "registers/ui/FormAniversariantes.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/FormConfig.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/MailExport.h"
#include "registers/ui/MarcadorModule.h"
#include "registers/ui/PacoteModule.h"
#include "registers/ui/PesquisarCEP.h"
#include "registers/ui/PessoaModuleClient.h"
#include "registers/ui/PessoaRepositorio.h"
#include "registers/ui/ProdutoModule.h"
#include "registers/ui/TarefaFrame.h"
#include "registers/ui/TarefaModule.h"
#include "registers/ui/ValidadorSenhaCadastro.h"
#include "shell/ModuleManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/ServicosConvite.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

void RegistrarTelasCadastro()
{
    // The shell receives factories, not objects: each call makes a new instance that belongs to
    // whoever asked for it.
    TServicosCadastro::SetCriarUsuarioSenha([]() -> std::unique_ptr<IUsuarioSenha> { return std::make_unique<TUsuarioSenhaCadastro>(); });
    TServicosCadastro::SetCriarValidadorSenha(
        [](QLineEdit* EditSenha) -> std::unique_ptr<IValidadorSenha> { return std::make_unique<TValidadorSenhaCadastro>(EditSenha); });
    TEnviarEmailModule::RegistrarPermissao();
    ModuleManager().RegisterModuleClass<TEnviarEmailModule>(QStringLiteral("TEnviarEmailModule"));
    TConfigModule::Registrar();
    RegistrarModulosAjuda();
    TfrxMailExport::Registrar();
    InstalarSeletorPessoaEmail();
    InstalarPesquisaCEPAssistente();
    // The lists' e-mail action opens the compose form in a tab of the main window.
    TEnviadorDeEmail::SetExibirForm([](QWidget* Form) {
        // When there is no main window to hold a tab, the form opens as a window of its own.
        if (TFormMain* janela = TFormMain::Instancia())
            janela->ShowForm(Form);
        else
            Form->show();
    });
    TPessoaModule::Registrar();
    // The lookup registry is asked first, so that the repository is not registered a second time.
    // The two form classes further down are guarded in the same way.
    if (!GetLookup().ClassesRegistradas().contains(&TDmPessoaRepositorio::staticMetaObject))
        GetLookup().Registrar<TDmPessoaRepositorio>();
    TProdutoModule::Registrar();
    TPacoteModule::Registrar();
    TCidadeModule::Registrar();
    TMarcadorModule::Registrar();
    TTarefaModule::Registrar();
    if (!TAppRegistry::Instance().FindClass(TFormAniversariantes::staticMetaObject))
        TAppRegistry::Instance().AddClass<TFormAniversariantes>();
    if (!TAppRegistry::Instance().FindClass(TTarefaFrame::staticMetaObject))
        TAppRegistry::Instance().AddClass<TTarefaFrame>();
}

void InstalarSeletorPessoaEmail()
{
    TFormEnviarEmail::SetSeletorPessoa([](TFormEnviarEmail& Form, QWidget* Parent) -> QWidget* {
        auto* combo = new TLookupComboBox(Parent);
        // The search object is built on the combo and is the only link between the choice and the
        // form; the caller receives just the combo.
        auto* pesquisa = new TConfiguradorComboPesquisaPessoa(combo);
        // The callback may outlive the compose form. QPointer turns null once the form is
        // destroyed, which the test below relies on.
        QPointer<TFormEnviarEmail> form(&Form);
        pesquisa->OnPessoaSelecionada = [form, pesquisa] {
            const TDadosPessoa pessoa = pesquisa->Dados();
            // An empty id means that nobody is chosen, as after the combo has been cleared, and
            // adds no recipient.
            if (!form || pessoa.PessoaID.isEmpty())
                return;
            form->AdicionarDestinatario(pessoa.Email, pessoa.Nome, QString());
            GetAnalytics().TrackEvent(QStringLiteral("E-Mail Do Destinatario Adicionado Pelo Combo"), QString());
            // Cleared after the combo's own selection handling has finished.
            QTimer::singleShot(0, pesquisa, [pesquisa] { pesquisa->SetPessoaID(QString()); });
        };
        return combo;
    });
}

void InstalarPesquisaCEPAssistente()
{
    TServicosConvite::SetPesquisaCEP([](QLineEdit* Cep, IPessoaCadastro& Pessoa, QWidget* Numero) {
        // The search needs the client behind the concrete class, which the interface does not
        // offer; with another implementation, or without an edit, no search is installed.
        auto* cadastro = dynamic_cast<TPessoaCadastro*>(&Pessoa);
        if (!Cep || !cadastro)
            return;
        // One watcher per edit: a frame given another person replaces the first.
        delete Cep->findChild<TPesquisarCEP*>(QString(), Qt::FindDirectChildrenOnly);
        // Lives with the edit; the person's stored code is not looked up again on entering it.
        auto* pesquisa = new TPesquisarCEP(Cep, Cep, nullptr, qobject_cast<QLineEdit*>(Numero), &cadastro->Cliente());
        // The stored code has to be in place before the search is activated, so that it already
        // counts as the last one searched. The number field is optional: if it is not a line edit,
        // the cast above passes null.
        pesquisa->SetUltimoCEP(Pessoa.Pessoa().FieldByName(QStringLiteral("CEP")).AsString());
        pesquisa->SetAtivo(true);
    });
}
