/*
 * Runs the first-access wizard: Executar decides whether it is due, Preparar builds the pages and
 * loads the persons, and QWizard then calls paginaAlterada when a page is entered and
 * validateCurrentPage when it is left forwards. A save goes from validateCurrentPage to
 * salvarPagina and on to the page's frame or to salvarUsuario, and failure travels back as an
 * exception. The person page and the user page work on the same FPessoa, so each save has to
 * settle what the other page left pending. The agency and invitation pages are built only while
 * the system-wide setting is true; otherwise FAgencia, FFrameAgencia and FFrameConvidar stay null.
 */
#include "shell/ui/AssistenteConfiguracaoForm.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/PessoaCadastroIntf.h"
#include "shell/ServicosCadastro.h"
#include "shell/ServicosConvite.h"
#include "shell/ValidadorSenhaIntf.h"
#include "shell/ui/AssistenteConfiguracaoPessoaFrame.h"
#include "shell/ui/ConvidarUsuariosFrame.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWizardPage>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the label, but the caller still has to add it to a layout. Word wrap keeps a
// long text from widening the whole wizard.
QLabel* acfTexto(QWidget* parent, const QString& nome, bool negrito = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setWordWrap(true);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The page has no parent until setPage hands it to the wizard. Its layout must remain a
// QVBoxLayout, because Preparar casts it to that type without a check.
QWizardPage* acfPagina(const QString& nome)
{
    auto* p = new QWizardPage;
    p->setObjectName(nome);
    p->setTitle(u"Bem-vindo ao Zinvo!"_s);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(12, 12, 12, 12);
    return p;
}

} // namespace

// The HasParam checks let this run more than once without registering a setting twice. Both
// settings start as true, so a system or user that never finished the assistant counts as a first
// access.
void TFormAssistenteConfiguracao::RegistrarParametros(TParamManager& Params)
{
    if (!Params.HasParam(ParamPrimeiroAcesso()))
        Params.RegisterParam(ParamPrimeiroAcesso(), true, TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
    if (!Params.HasParam(ParamPrimeiroAcessoUsuario()))
        Params.RegisterParam(ParamPrimeiroAcessoUsuario(), true, TParamSystemScope::ssUser,
                             TParamPersistenceScope::psRemote);
}

bool TFormAssistenteConfiguracao::PrimeiroAcessoSistema()
{
    return GetParamManager().ValorOuPadrao(ParamPrimeiroAcesso(), true).toBool();
}

bool TFormAssistenteConfiguracao::PrimeiroAcesso()
{
    // Either setting is enough. With the system setting false and the user's still true, a new
    // user gets the assistant, but without the agency and invitation pages.
    return PrimeiroAcessoSistema() || GetParamManager().ValorOuPadrao(ParamPrimeiroAcessoUsuario(), true).toBool();
}

TFormAssistenteConfiguracao::TFormAssistenteConfiguracao(QWidget* parent) : QWizard(parent)
{
    setObjectName(u"AssistenteConfiguracaoForm"_s);
    setWindowTitle(u"Bem-vindo ao Zinvo!"_s);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveCustomButton1, true);
    setButtonText(QWizard::CustomButton1, u"Pular"_s);
    setButtonText(QWizard::CancelButton, u"Cancelar"_s);
    setButtonText(QWizard::BackButton, u"Voltar"_s);
    setButtonText(QWizard::FinishButton, u"Concluir"_s);
    setButtonText(QWizard::NextButton, u"Continuar"_s);
    // QWizard gives a custom button no action of its own, so the skip has to be wired here.
    connect(this, &QWizard::customButtonClicked, this, [this](int botao) {
        if (botao == QWizard::CustomButton1)
            pular();
    });
    connect(this, &QWizard::currentIdChanged, this, [this](int id) { paginaAlterada(id); });
}

// The unique_ptr members are destroyed right after this body, while child widgets would only be
// deleted later, in the base class destructor. Deleting the pages here keeps their editors from
// outliving FPessoa and FAgencia. The loop is over a copy of the ids, so the deletions do not
// disturb it.
TFormAssistenteConfiguracao::~TFormAssistenteConfiguracao()
{
    // The editors go before the persons they show.
    for (int id : pageIds())
        delete page(id);
}

// An assistant that is not due counts as success, so the caller goes on as if it had been
// completed. The persons are loaded only after these checks pass.
bool TFormAssistenteConfiguracao::Executar()
{
    // Without the registers there is nobody to register.
    if (!TServicosConvite::Instalado() || !PrimeiroAcesso() || TServicosCadastro::TotalEmpresas() < 1)
        return true;
    Preparar();
    // On the task bar: the main window is not shown yet.
    setWindowFlag(Qt::Window, true);
    // Qt ignores a change of modality on a window that is already visible, so it is set before
    // exec shows the wizard.
    setWindowModality(Qt::ApplicationModal);
    return exec() == QDialog::Accepted;
}

void TFormAssistenteConfiguracao::Preparar()
{
    // Existing pages mean the work is done. A call to Preparar followed by Executar therefore
    // keeps the loaded persons and whatever was typed.
    if (!pageIds().isEmpty())
        return;
    // Read once, so that the agency page, the invitation page and the header texts below agree
    // with each other.
    const bool agencia = PrimeiroAcessoSistema();
    TParamManager& params = GetParamManager();

    QWizardPage* introducao = acfPagina(u"PaginaIntroducao"_s);
    FLabelIntroducao = acfTexto(introducao, u"LabelIntroducao"_s, true);
    introducao->layout()->addWidget(FLabelIntroducao);
    static_cast<QVBoxLayout*>(introducao->layout())->addStretch(1);
    // QWizard visits pages in ascending id order, and the ids come from TPagina. The full run is
    // 0, 1, 2, 3, 4, 5; without the agency part it is 0, 2, 3, 5, with no navigation code needed.
    // Reordering the enum reorders the assistant.
    setPage(PaginaIntroducao, introducao);

    if (agencia) {
        QWizardPage* pagina = acfPagina(u"PaginaAgencia"_s);
        FFrameAgencia = new TFrameAssistenteConfiguracaoPessoa(pagina);
        FFrameAgencia->setObjectName(u"FrameAssistenteConfiguracaoAgencia"_s);
        pagina->layout()->addWidget(FFrameAgencia);
        setPage(PaginaAgencia, pagina);
        FAgencia = TServicosConvite::CriarPessoa();
        // The agency is a person record loaded under the company's id, which is why the same frame
        // serves both pages. It must be loaded before SetDataModule, which asks for its kind and
        // its field masks.
        FAgencia->Carregar(params.CompanyID().toString());
        FFrameAgencia->SetDataModule(FAgencia.get());
        FFrameAgencia->LimparNome();
    }

    QWizardPage* paginaPessoa = acfPagina(u"PaginaPessoa"_s);
    FFramePessoa = new TFrameAssistenteConfiguracaoPessoa(paginaPessoa);
    paginaPessoa->layout()->addWidget(FFramePessoa);
    setPage(PaginaPessoa, paginaPessoa);
    FPessoa = TServicosConvite::CriarPessoa();
    FPessoa->Carregar(params.UserID().toString());
    FFramePessoa->SetDataModule(FPessoa.get());
    // The name is a required editor, so clearing it holds the user on this page until one is
    // typed. This happens with or without the agency page.
    FFramePessoa->LimparNome();

    QWizardPage* paginaUsuario = acfPagina(u"PaginaUsuario"_s);
    auto* layoutUsuario = static_cast<QVBoxLayout*>(paginaUsuario->layout());
    FLabelUsuario = acfTexto(paginaUsuario, u"LabelUsuario"_s, true);
    layoutUsuario->addWidget(FLabelUsuario);
    auto* formUsuario = new QFormLayout;
    FEditUsuario = new QLineEdit(paginaUsuario);
    FEditUsuario->setObjectName(u"EditUsuario"_s);
    formUsuario->addRow(u"Usuário:"_s, FEditUsuario);
    layoutUsuario->addLayout(formUsuario);
    FLabelSenha = acfTexto(paginaUsuario, u"LabelSenha"_s, true);
    layoutUsuario->addWidget(FLabelSenha);
    auto* formSenha = new QFormLayout;
    FEditSenha = new QLineEdit(paginaUsuario);
    FEditSenha->setObjectName(u"EditSenha"_s);
    FEditSenha->setEchoMode(QLineEdit::Password);
    formSenha->addRow(u"Senha:"_s, FEditSenha);
    FEditConfirmarSenha = new QLineEdit(paginaUsuario);
    FEditConfirmarSenha->setObjectName(u"EditConfirmarSenha"_s);
    FEditConfirmarSenha->setEchoMode(QLineEdit::Password);
    formSenha->addRow(u"Confirmar Senha:"_s, FEditConfirmarSenha);
    layoutUsuario->addLayout(formSenha);
    layoutUsuario->addStretch(1);
    FLabelRodapeUsuario = acfTexto(paginaUsuario, u"LabelRodapeUsuario"_s);
    layoutUsuario->addWidget(FLabelRodapeUsuario);
    setPage(PaginaUsuario, paginaUsuario);
    FDataSourceUsuario = new TDataSource(this);
    // This is the user data set of the person shown on the previous page, not a separately loaded
    // record, so FPessoa must exist by now.
    FDataSourceUsuario->SetDataSet(&FPessoa->Usuario());
    new TDataBinding(FEditUsuario, FDataSourceUsuario, u"LOGIN"_s);
    // The confirmation editor gets no binding: it is never stored, only compared with the password
    // in salvarUsuario.
    new TDataBinding(FEditSenha, FDataSourceUsuario, u"SENHA"_s);
    FUsuarioSenha = TServicosCadastro::CriarValidadorSenha(FEditSenha);

    if (agencia) {
        QWizardPage* pagina = acfPagina(u"PaginaConvidarPessoas"_s);
        FFrameConvidar = new TFrameConvidarUsuarios(pagina);
        pagina->layout()->addWidget(FFrameConvidar);
        setPage(PaginaConvidarPessoas, pagina);
    }

    QWizardPage* final = acfPagina(u"PaginaFinal"_s);
    FLabelFinal = acfTexto(final, u"LabelFinal"_s, true);
    final->layout()->addWidget(FLabelFinal);
    static_cast<QVBoxLayout*>(final->layout())->addStretch(1);
    setPage(PaginaFinal, final);

    FLabelIntroducao->setText(u"Vamos guiá-lo em alguns passos para configuração inicial do sistema."_s);
    if (FFrameAgencia) {
        FFrameAgencia->DefinirCabecalho(u"Informe os dados da sua agência de viagens."_s);
        FFrameAgencia->DefinirRodape(
            u"•  As impressões do sistema Zinvo levam em seu cabeçalho algumas informações de sua agência.\r\n"
            "•  Sugerimos informar nesse cadastro um telefone e e-mail geral da agência."_s);
    }
    FFramePessoa->DefinirCabecalho(agencia ? u"Muito bom! Agora é necessário que você atualize os seus dados."_s
                                           : u"É necessário que você atualize os seus dados."_s);
    FFramePessoa->DefinirRodape(QString());
    FLabelUsuario->setText(u"Se desejar, altere seu usuário de acesso."_s);
    FLabelSenha->setText(u"Defina uma nova senha."_s);
    FLabelRodapeUsuario->setText(
        u"•  Para criar uma senha forte você deve utilizar letras maiúsculas, letras minúsculas, números e símbolos.\r\n"
        "•  Sua senha é pessoal, não informe a terceiros sob nenhuma circunstância.\r\n"
        "•  A Zinvo nunca solicita sua senha, seja por telefone, e-mail ou outro meio de comunicação.\r\n"
        "•  Sempre que precisar, por motivos de segurança, troque sua senha acessando o menu Ferramentas > Alterar "
        "Senha."_s);
    if (FFrameConvidar) {
        FFrameConvidar->DefinirCabecalho(
            u"Ótimo! Para tirar o máximo proveito do Zinvo você deve convidar todas as pessoas da agência.\r\n\r\n"
            "Elas receberão um e-mail com todas as informações para instalação e acesso ao sistema."_s);
        FFrameConvidar->DefinirRodape(
            u"•  Você pode convidar novos usuários a qualquer momento usando menu, Ferramentas > Convidar Novos "
            "Usuários.\r\n"
            "•  Você pode alterar as permissões de acesso a qualquer momento acessando o menu Funcionários > "
            "Permissões de Acesso."_s);
    }
    FLabelFinal->setText(
        u"Agora você já pode começar a usar o Zinvo e ter a gestão de sua agência de viagens na ponta dos dedos.\r\n\r\n"
        "Lembre-se que estamos sempre a disposição para ajudá-lo nesta jornada, então não deixe de entrar em "
        "contato conosco caso encontre qualquer dificuldade.\r\n\r\n"
        "Abraços de todos da equipe Zinvo."_s);

    // Tall enough for the person page with its texts and buttons.
    resize(qMax(width(), 900), FFramePessoa->sizeHint().height() + 250);
    // Until the wizard has been started currentId is -1 and this call returns at once; the first
    // page is then set up through currentIdChanged.
    paginaAlterada(currentId());
}

// Prepares the page being entered: buttons first, then its data set is put in edit and the focus
// goes to its first field. It also runs when the user comes back to a page, so it must not disturb
// an edit in progress.
void TFormAssistenteConfiguracao::paginaAlterada(int Id)
{
    if (Id < 0)
        return;
    if (QAbstractButton* pularBotao = button(QWizard::CustomButton1))
        pularBotao->setVisible(Id == PaginaConvidarPessoas);
    if (QAbstractButton* proximo = button(QWizard::NextButton)) {
        if (Id == PaginaConvidarPessoas) {
            setButtonText(QWizard::NextButton, u"Enviar Convites"_s);
            proximo->setFixedWidth(100);
        } else {
            setButtonText(QWizard::NextButton, u"Continuar"_s);
            // setFixedWidth sets both the minimum and the maximum, so both are released here.
            // Otherwise the 100 pixels of the invitation page would stay on the button for the
            // other pages.
            proximo->setMinimumWidth(0);
            proximo->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // Only a data set at rest with a row is put in edit. One already in edit keeps its typed
    // values, and an empty one has no row to change.
    const auto editar = [](TQueryDataSet& ds) {
        if (ds.Active() && !ds.IsEmpty() && ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
    };
    switch (Id) {
    case PaginaAgencia:
        editar(FAgencia->Pessoa());
        FFrameAgencia->EditNome()->setFocus();
        break;
    case PaginaPessoa:
        editar(FPessoa->Pessoa());
        FFramePessoa->EditNome()->setFocus();
        break;
    case PaginaUsuario:
        editar(FPessoa->Usuario());
        // Until a save has succeeded, each entry to the page starts with blank passwords.
        // Afterwards the editors are left alone, so salvarUsuario can recognise an untouched page.
        if (!FAtualizouUsuarioSenha)
            limparSenhas();
        FEditUsuario->setFocus();
        break;
    case PaginaConvidarPessoas:
        FFrameConvidar->Grid()->setFocus();
        break;
    default:
        break;
    }
}

// Empties the stored password along with both editors, so the binding has no old value to show
// again. The data set is left in edit.
void TFormAssistenteConfiguracao::limparSenhas()
{
    FEditConfirmarSenha->clear();
    TQueryDataSet& usuario = FPessoa->Usuario();
    if (usuario.Active() && !usuario.IsEmpty()) {
        if (usuario.State() == TDataSetState::dsBrowse)
            usuario.Edit();
        usuario.FieldByName(u"SENHA"_s).Clear();
    }
    FEditSenha->clear();
}

// next() calls validateCurrentPage before it returns, so the flag is up for exactly that call and
// the page is left without saving. It is lowered at once, so a later press of the next button
// saves as usual.
void TFormAssistenteConfiguracao::pular()
{
    FPulando = true;
    next();
    FPulando = false;
}

// QWizard calls this for the next and finish buttons, but not for going back. True lets it move
// on; false keeps the current page.
bool TFormAssistenteConfiguracao::validateCurrentPage()
{
    const int id = currentId();
    if (FPulando)
        return true;
    // The settings are cleared only here, so an assistant cancelled halfway is due again next
    // time. Clearing both matters after a full run: with only the system setting false, this same
    // user would still be due.
    if (id == PaginaFinal) {
        TParamManager& params = GetParamManager();
        params.SetParamValue(ParamPrimeiroAcesso(), false);
        params.SetParamValue(ParamPrimeiroAcessoUsuario(), false);
        return true;
    }
    // salvarPagina returns nothing and reports failure only by throwing, so the result of this
    // wrapper decides whether the page is left.
    return ExecutarTratandoExcecao(this, [this, id] {
        DmAutorizacao().ExecuteWithFullAccess([this, id] { salvarPagina(id); });
    });
}

// A frame that returns false is turned into an EAbort without text, so a refused save takes the
// same way out as a failed validation. Pages with nothing to save, such as the introduction, fall
// through to the default.
void TFormAssistenteConfiguracao::salvarPagina(int Id)
{
    switch (Id) {
    case PaginaAgencia:
        if (!FFrameAgencia->Salvar())
            throw EAbort(QString());
        break;
    case PaginaPessoa:
        if (!FFramePessoa->Salvar())
            throw EAbort(QString());
        break;
    case PaginaUsuario:
        salvarUsuario();
        break;
    case PaginaConvidarPessoas:
        if (!FFrameConvidar->Salvar())
            throw EAbort(QString());
        break;
    default:
        break;
    }
}

// Checks everything before anything is applied: required fields, login, password rules, then the
// confirmation. The first failure throws with the editor it belongs to.
void TFormAssistenteConfiguracao::salvarUsuario()
{
    TQueryDataSet& usuario = FPessoa->Usuario();
    // Saved already and nothing typed since: the page is passed as it is.
    if (FAtualizouUsuarioSenha && FEditSenha->text().isEmpty() && FEditConfirmarSenha->text().isEmpty() &&
        !usuario.Modified() && usuario.ChangeCount() == 0)
        return;
    // The typed text is pushed into the field first, since the button can be pressed before the
    // editor has done so. The check trims, so a password of three spaces counts as missing.
    for (QLineEdit* editor : {FEditUsuario, FEditSenha}) {
        if (TDataBinding* vinculo = TDataBinding::De(editor))
            vinculo->PostEditValue();
        if (editor->text().trimmed().isEmpty())
            throw EValidationError(u"Informação obrigatória."_s, editor);
    }
    const QString login = FEditUsuario->text().trimmed();
    const QString erroUsuario = TServicosConvite::ValidarUsuario(login);
    if (!erroUsuario.isEmpty())
        throw EValidationError(erroUsuario, FEditUsuario);
    // Without a validator the password rules are skipped. The results of these calls are not used,
    // so a refusal can stop the save only by throwing.
    if (FUsuarioSenha) {
        FUsuarioSenha->ValidarSenha();
        FUsuarioSenha->ValidarSenhaIgualUsuario(login);
    }
    // Compared without trimming: "abc" and "abc " are different passwords.
    if (FEditSenha->text() != FEditConfirmarSenha->text())
        throw EValidationError(u"As senhas que você digitou não são iguais."_s, FEditConfirmarSenha);
    try {
        if (usuario.State() != TDataSetState::dsBrowse)
            usuario.Post();
        // Aplicar works on the whole person, so an edit still open on the personal data is posted
        // along with the login.
        if (FPessoa->Pessoa().State() != TDataSetState::dsBrowse)
            FPessoa->Pessoa().Post();
        // A result other than zero is a refusal. Throwing here sends it through the same clean-up
        // as an exception from Post or Aplicar.
        if (FPessoa->Aplicar() != 0)
            throw EAbort(QString());
    } catch (...) {
        // Nothing of the refused save stays pending; the page starts over with empty passwords.
        if (usuario.State() != TDataSetState::dsBrowse)
            usuario.Cancel();
        // Cancel drops only an open edit. A row that Post had already accepted stays among the
        // pending changes until CancelUpdates removes it.
        if (usuario.ChangeCount() > 0)
            usuario.CancelUpdates();
        if (!usuario.IsEmpty())
            usuario.Edit();
        // With this false, the shortcut at the top cannot apply, so the next attempt goes through
        // every check again.
        FAtualizouUsuarioSenha = false;
        FEditConfirmarSenha->clear();
        FEditSenha->clear();
        throw;
    }
    // Copies whatever the password editor holds after the save. If the binding has emptied it, the
    // confirmation becomes empty too, and the shortcut at the top can let an untouched page pass.
    FEditConfirmarSenha->setText(FEditSenha->text());
    FAtualizouUsuarioSenha = true;
}
