/*
 * Editor of a single task with its contact data, history and attachments. SetDataSet ties the form
 * to one task module and binds the simple fields; showEvent loads the controls that have no
 * binding, and BeforePost writes due date, completion and the typed text back. Choosing a person
 * copies the contact fields into the task and refreshes the contact group. GravarAlteracoes saves,
 * undoes the pending history entries on failure, and sends the e-mail after success. FTarefa is
 * null until SetDataSet has run, so handlers that can fire earlier check it.
 */
#include "registers/ui/FormTarefaMan.h"
#include "forms/ui/HoraEdit.h"

#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "registers/CelularUtils.h"
#include "registers/DmAnexo.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/PessoaDataClient.h"
#include "registers/TarefaDataClient.h"
#include "registers/TarefaEnviarEmail.h"
#include "registers/TarefaHistoricoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ui/CategoriaTarefaModule.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"
#include "registers/ui/CustomDataSource.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/FrameAnexoS3.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Made without a parent; adding the field to the contact form layout gives it one, and with it an
// owner.
QLineEdit* tarefaSomenteLeitura(const char* nome)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// The e-mail label opens the compose form on a click.
class TCliqueRotulo : public QObject
{
public:
    // The filter is a child of the label, so it lives exactly as long as the label and the caller
    // needn't keep the pointer.
    TCliqueRotulo(QLabel* rotulo, std::function<void()> acao) : QObject(rotulo), m_acao(std::move(acao))
    {
        rotulo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Reacts to the release of the left button and consumes that event; other events go on to
        // the label as usual.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_acao();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_acao;
};

} // namespace

void TFormTarefaMan::RegistrarParametros(TParamManager& Params)
{
    // The test allows repeated calls, which AlternarDetalhesHistorico makes on each toggle. The
    // setting is kept per user and starts as false, with the change descriptions hidden.
    if (!Params.HasParam(ParamMostrarDetalhesHistorico()))
        Params.RegisterParam(ParamMostrarDetalhesHistorico(), false, TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}

TFormTarefaMan::TFormTarefaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormTarefaMan"_s);
    setWindowTitle(u"Tarefa"_s);
    QWidget* area = dxLayoutControlDetalhes();

    LabelNumero = new QLabel(area);
    LabelNumero->setObjectName(u"LabelNumero"_s);
    EditTitulo = new QLineEdit(area);
    EditTitulo->setObjectName(u"EditTitulo"_s);
    EditTitulo->setMaxLength(100);
    FrameLookupCategoria = new TFrameLookupV2(area);
    FrameLookupCategoria->setObjectName(u"FrameLookupCategoria"_s);
    ComboResponsavel = new TLookupComboBox(area);
    ComboResponsavel->setObjectName(u"ComboResponsavel"_s);
    // Obter is called only for a registered class. Without it the combo stays without a list
    // source.
    if (GetLookup().ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject)) {
        auto* usuarios = GetLookup().Obter<TDmUsuarioLookupDataClient>();
        // The lookup is shared, so it is opened only if nobody has opened it yet.
        if (!usuarios->cds->Active())
            usuarios->OpenLookups();
        TLookupComboBoxProperties& p = ComboResponsavel->Properties();
        p.ListSource = usuarios->cds;
        p.KeyFieldName = u"USUARIO_ID"_s;
        p.ListFieldNames = {u"NOME"_s};
        p.SortColumn = 0;
        ComboResponsavel->Recarregar();
    }
    FramePessoa = new TFrameSelecaoCliente(area);
    FramePessoa->setObjectName(u"FramePessoa"_s);
    FramePessoa->show();
    DateEditVencimento = new TDateEditNulo(area);
    DateEditVencimento->setObjectName(u"DateEditVencimento"_s);
    TimeEditVencimento = new THoraEdit(area);
    TimeEditVencimento->setObjectName(u"TimeEditVencimento"_s);
    TimeEditVencimento->setDisplayFormat(u"HH:mm"_s);
    auto* linhaVencimento = new QWidget(area);
    auto* lv = new QHBoxLayout(linhaVencimento);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(DateEditVencimento);
    lv->addWidget(TimeEditVencimento);
    lv->addStretch(1);
    MemoTexto = new QTextEdit(area);
    MemoTexto->setObjectName(u"MemoTexto"_s);
    MemoTexto->setAcceptRichText(true);
    MemoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTexto->setPlaceholderText(u"Descreva o andamento da tarefa..."_s);
    MemoTexto->setMinimumHeight(70);
    cbConcluida = new QCheckBox(u"Concluída"_s, area);
    cbConcluida->setObjectName(u"cbConcluida"_s);
    ComboEmpresa = new TDisplayEmptyLookupComboBox(area);
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);

    GroupContato = new QGroupBox(u"Contato"_s, area);
    GroupContato->setObjectName(u"GroupContato"_s);
    FLayoutContato = new QFormLayout(GroupContato);
    LabelEmail = new QLabel(GroupContato);
    LabelEmail->setObjectName(u"LabelEmail"_s);
    LabelEmail->setCursor(Qt::PointingHandCursor);
    LabelEmail->setMaximumWidth(294);
    LabelEmail->setStyleSheet(u"color: #1a5fb4; text-decoration: underline;"_s);
    new TCliqueRotulo(LabelEmail, [this] { AbrirEmail(); });
    EditMaskTelefone = tarefaSomenteLeitura("EditMaskTelefone");
    EditMaskTelefoneCelular = tarefaSomenteLeitura("EditMaskTelefoneCelular");
    EditMaskTelefoneComercial = tarefaSomenteLeitura("EditMaskTelefoneComercial");
    EditCPF = tarefaSomenteLeitura("EditCPF");
    // Fills in the punctuation around the eleven digits; the underscore stands for a digit not
    // present.
    EditCPF->setInputMask(u"999.999.999-99;_"_s);
    ActionWhatsApp = EditMaskTelefoneCelular->addAction(QIcon::fromTheme(u"call-start"_s), QLineEdit::TrailingPosition);
    ActionWhatsApp->setToolTip(u"Enviar mensagem pelo WhatsApp"_s);
    connect(ActionWhatsApp, &QAction::triggered, this, [this] { AbrirWhatsApp(); });
    FLayoutContato->addRow(u"E-mail:"_s, LabelEmail);
    FLayoutContato->addRow(u"Telefone Comercial:"_s, EditMaskTelefoneComercial);
    FLayoutContato->addRow(u"Telefone:"_s, EditMaskTelefone);
    FLayoutContato->addRow(u"Celular:"_s, EditMaskTelefoneCelular);
    FLayoutContato->addRow(u"CPF:"_s, EditCPF);

    // The history: newest first, one item per text; the button shows or hides the change
    // descriptions.
    auto* grupoHistorico = new QWidget(area);
    grupoHistorico->setObjectName(u"GrupoHistorico"_s);
    auto* lh = new QVBoxLayout(grupoHistorico);
    lh->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(u"Histórico"_s, grupoHistorico));
    barra->addStretch(1);
    FMostrarDetalhes = new QToolButton(grupoHistorico);
    FMostrarDetalhes->setObjectName(u"ButtonMostrarDetalhes"_s);
    FMostrarDetalhes->setCheckable(true);
    FMostrarDetalhes->setAutoRaise(true);
    barra->addWidget(FMostrarDetalhes);
    lh->addLayout(barra);
    GridHistorico = new QListView(grupoHistorico);
    GridHistorico->setObjectName(u"GridHistorico"_s);
    GridHistorico->setWordWrap(true);
    GridHistorico->setUniformItemSizes(false);
    GridHistorico->setSpacing(2);
    GridHistorico->setAlternatingRowColors(true);
    GridHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHistorico->setMinimumHeight(150);
    lh->addWidget(GridHistorico, 1);
    connect(FMostrarDetalhes, &QToolButton::clicked, this, [this] { AlternarDetalhesHistorico(); });

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Número:"_s, LabelNumero);
    l->addRow(u"Título:"_s, EditTitulo);
    l->addRow(u"Categoria:"_s, FrameLookupCategoria);
    l->addRow(u"Responsável:"_s, ComboResponsavel);
    l->addRow(u"Pessoa:"_s, FramePessoa);
    l->addRow(u"Vencimento:"_s, linhaVencimento);
    l->addRow(MemoTexto);
    l->addRow(QString(), cbConcluida);
    l->addRow(u"Empresa:"_s, ComboEmpresa);
    l->addRow(GroupContato);
    l->addRow(grupoHistorico);

    TabAnexos = new QWidget;
    TabAnexos->setObjectName(u"TabAnexos"_s);
    auto* la = new QVBoxLayout(TabAnexos);
    FrameAnexos = new TFrameAnexoS3(TabAnexos);
    FrameAnexos->setObjectName(u"FrameAnexos"_s);
    la->addWidget(FrameAnexos, 1);
    // The client's addresses are offered when attachments are e-mailed.
    FrameAnexos->OnDestinatarioEmail = [this] {
        // Built anew on each call, so it follows the person currently chosen. A field with two
        // addresses gives two recipients with the same name; before SetDataSet the list is empty.
        QList<TDestinatarioEmail> destinatarios;
        if (FTarefa)
            for (const QString& e : SepararEmails(FTarefa->PESSOA_EMAIL->AsString()))
                destinatarios << TDestinatarioEmail{FTarefa->PESSOA_NOME->AsString(), e};
        return destinatarios;
    };
    FrameAnexos->ConfiguraVisibilidadeBarManager(true);
    // Placed straight after the details: if those are at index 0, the attachments get index 1.
    cxPageControl()->insertTab(cxPageControl()->indexOf(cxTabSheetDetalhes()) + 1, TabAnexos, u"Anexos"_s);
    // Attachments are fetched when their tab is first shown, not with the task.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this](int i) { aoMostrarAba(i); });

    // Both a change of person and an edit of the same person can alter the contact data, so both
    // copy it again.
    FramePessoa->OnPessoaIDChanged = [this] { AtualizarDadosPessoa(); };
    FramePessoa->OnAposEditar = [this] { AtualizarDadosPessoa(); };
    resize(720, 760);
}

TFormTarefaMan::~TFormTarefaMan()
{
    // Takes the e-mail sender back from the module. SetDataSet refuses a module that still has
    // one, so a later editor for the same module depends on this.
    if (FTarefa)
        FTarefa->SetEmailEnvio(nullptr);
}

void TFormTarefaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* tarefa = qobject_cast<TDmTarefaClient*>(DataModule());
    // Setting the same module again stops here, which keeps the bindings below from being created
    // twice.
    if (!tarefa || tarefa == FTarefa)
        return;
    // One editor per module and one module per editor. A sender already present on the module
    // marks it as taken by another form.
    if (FTarefa || tarefa->EmailEnvio())
        throw EAssertionFailed(u"TFormTarefaMan: o módulo de tarefas já tem um editor."_s);
    FTarefa = tarefa;
    FTarefa->SetEmailEnvio(std::make_shared<TTarefaEnviarEmail>());
    new TDataBinding(EditTitulo, DataSource(), u"TITULO"_s);
    // The category is bound as the text itself; showEvent's fallback list uses the description as
    // key for the same reason.
    new TDataBinding(FrameLookupCategoria->Combo, DataSource(), u"CATEGORIA"_s);
    new TDataBinding(ComboResponsavel, DataSource(), u"RESPONSAVEL_ID"_s);
    new TDataBinding(EditMaskTelefone, DataSource(), u"PESSOA_TELEFONE"_s);
    new TDataBinding(EditMaskTelefoneCelular, DataSource(), u"PESSOA_TELEFONE_CELULAR"_s);
    new TDataBinding(EditMaskTelefoneComercial, DataSource(), u"PESSOA_TELEFONE_COMERCIAL"_s);
    new TDataBinding(EditCPF, DataSource(), u"PESSOA_CPF"_s);
    FrameAnexos->SetAnexos(FTarefa->Anexos());
    FrameAnexos->PermissaoAdicaoAnexoID = QString::fromLatin1(PermissaoAdicionarAnexos);
    FrameAnexos->PermissaoRestaurarAnexoID = QString::fromLatin1(PermissaoRestaurarAnexos);
    FrameAnexos->PermissaoExclusaoAnexoID = QString::fromLatin1(PermissaoExcluirAnexos);
    FrameAnexos->PermissaoExclusaoDefinitivaAnexoID = QString::fromLatin1(PermissaoExcluirAnexosDefinitivamente);
    FrameAnexos->PermissaoDeEdicaoID = FTarefa->cdsTarefa->PermissaoEdicaoID;
    // The model shows the entries of the module's history and belongs to the form. It exists only
    // from here on, which is why AplicarDetalhesHistorico checks it.
    FCustomDataSource = new TCustomDataSource(FTarefa->Historico(), this);
    GridHistorico->setModel(FCustomDataSource);
    // The e-mail label has no binding, so it follows the data through this signal instead.
    connect(DataSource(), &TDataSource::DataChanged, this, [this] {
        if (FTarefa && FTarefa->cdsTarefa->Active())
            LabelEmail->setText(FTarefa->PESSOA_EMAIL->AsString());
    });
}

void TFormTarefaMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. Reloading then would overwrite a due date or completion mark the user has changed
    // but not saved.
    if (event->spontaneous() || !FTarefa)
        return;
    TDmTarefaClient& t = *FTarefa;
    // Completion, date and time have no binding: they are read here and written back in
    // BeforePost.
    cbConcluida->setChecked(!t.CONCLUIDA_EM->IsNull());
    // A task without a due date starts with an empty date, which ValidarEntradas rejects until one
    // is chosen, and with the time 00:00.
    DateEditVencimento->setDate(t.VENCIMENTO->IsNull() ? QDate() : t.VENCIMENTO->AsDateTime().date());
    TimeEditVencimento->setTime(t.VENCIMENTO->IsNull() ? QTime(0, 0) : t.VENCIMENTO->AsDateTime().time());
    // The form can be shown more than once; the frame is tied to the task's fields only the first
    // time.
    if (!FPessoaConfigurada) {
        FPessoaConfigurada = true;
        FramePessoa->Configurar(t.PESSOA_ID, t.PESSOA_NOME, nullptr, t.PESSOA_EMAIL);
    }
    LabelNumero->setText(t.NUMERO->AsString());
    LabelEmail->setText(t.PESSOA_EMAIL->AsString());
    // Must run before DoAfterShow, which uses the number of options counted there.
    configurarEmpresa();
    FrameLookupCategoria->SetSelecionarAutomaticamenteQuandoApenasUm(true);
    // Set up only while the frame has no module. With the category module the frame gets its full
    // function; the other branch supplies just the list.
    if (!FrameLookupCategoria->Module()) {
        if (ModuleManager().GetModule<TCategoriaTarefaModule>()) {
            FrameLookupCategoria->SetEntityModuleClass<TCategoriaTarefaModule>();
        } else if (GetLookup().ClassesRegistradas().contains(&TDmCategoriaTarefa::staticMetaObject)) {
            // Without the module (no session catalogue) the list still offers the categories.
            TDmCategoriaTarefa& categorias = *GetLookup().Obter<TDmCategoriaTarefa>();
            if (!categorias.cdsCategoriaTarefa->Active())
                categorias.OpenLookups();
            TLookupComboBoxProperties& p = FrameLookupCategoria->Combo->Properties();
            p.ListSource = categorias.cdsCategoriaTarefa;
            // The description is both key and shown text, because the task's category field holds
            // the description.
            p.KeyFieldName = u"DESCRICAO"_s;
            p.ListFieldNames = {u"DESCRICAO"_s};
            p.SelectWhenOnlyOne = true;
            FrameLookupCategoria->Combo->Recarregar();
        }
    }
    AplicarDetalhesHistorico();
}

void TFormTarefaMan::configurarEmpresa()
{
    TDmTarefaClient& t = *FTarefa;
    const QString permissao = QString::fromLatin1(TDmTarefaClient::PermissaoEditarTarefa);
    const QString empresa = t.EMPRESA_ID->AsString();
    const auto autorizacao = t.Autorizacao();
    // Applies only when the task has a company and the permission for it is known to be missing. A
    // task without a company, or a module without an authorization object, takes the other branch.
    if (!empresa.isEmpty() && autorizacao && !autorizacao->HasPermission(permissao, empresa)) {
        // A task of a company the user may not edit tasks in stays there.
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, QStringList{empresa}, ocComboListaFixa);
        // A single option makes DoAfterShow hide the company row.
        FOpcoesEmpresa = 1;
    } else {
        const QStringList empresas = TEmpresasDisponiveis::Lista(permissao);
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, empresas, TOpcoesConfigurador(ocComboListaFixa | ocExibirItemTodas));
        // The extra one is the entry for all companies. Three permitted companies give 4 and the
        // row is shown; none gives 1 and the row is hidden.
        FOpcoesEmpresa = int(empresas.size()) + 1;
    }
    // The binding is created on the first show only. It has to read again each time, since the
    // list under the combo has just been replaced.
    if (!TDataBinding::De(ComboEmpresa))
        new TDataBinding(ComboEmpresa, DataSource(), u"EMPRESA_ID"_s);
    TDataBinding::De(ComboEmpresa)->Ler();
}

void TFormTarefaMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    if (!FTarefa)
        return;
    // A task that already has a number opens with the cursor in the progress text; a new one keeps
    // the base form's focus.
    if (!FTarefa->NUMERO->IsNull())
        MemoTexto->setFocus();
    LayoutDetalhes()->setRowVisible(ComboEmpresa, FOpcoesEmpresa > 1);
    AtualizarContatos();
    // The history list can be built only from an open dataset. The model is reloaded in either
    // case, after the list is built, so that the view shows the current entries.
    if (FTarefa->Historico()->cdsTarefaHistorico->Active())
        FTarefa->Historico()->MontarListaHistoricos();
    FCustomDataSource->Recarregar();
    // Row 0 is the newest entry; an empty history selects nothing.
    if (FCustomDataSource->rowCount() > 0)
        GridHistorico->setCurrentIndex(FCustomDataSource->index(0));
}

void TFormTarefaMan::AtualizarContatos()
{
    TDmTarefaClient& t = *FTarefa;
    bool algum = false;
    // Pairs each contact row with the field that decides on it. A row is visible only if the field
    // has more than blanks, so a person with just a mobile number shows one row.
    const std::pair<QWidget*, TField*> linhas[] = {{LabelEmail, t.PESSOA_EMAIL},
                                                   {EditMaskTelefoneComercial, t.PESSOA_TELEFONE_COMERCIAL},
                                                   {EditMaskTelefone, t.PESSOA_TELEFONE},
                                                   {EditMaskTelefoneCelular, t.PESSOA_TELEFONE_CELULAR},
                                                   {EditCPF, t.PESSOA_CPF}};
    for (const auto& [editor, campo] : linhas) {
        const bool visivel = !campo->AsString().trimmed().isEmpty();
        FLayoutContato->setRowVisible(editor, visivel);
        algum = algum || visivel;
    }
    LabelEmail->setText(t.PESSOA_EMAIL->AsString());
    ActionWhatsApp->setVisible(!t.PESSOA_TELEFONE_CELULAR->AsString().trimmed().isEmpty());
    // With no contact data at all the whole group disappears, not just its rows.
    LayoutDetalhes()->setRowVisible(GroupContato, algum);
}

void TFormTarefaMan::AtualizarDadosPessoa()
{
    // The person frame's callbacks are set in the constructor and can fire before a task module is
    // there.
    if (!FTarefa)
        return;
    TDmTarefaClient& t = *FTarefa;
    // The order is tied to the origem array below, as values are copied by index: 0 is the mobile
    // number, 3 the CPF. The e-mail isn't among them; the frame received that field in showEvent.
    TField* campos[] = {t.PESSOA_TELEFONE_CELULAR, t.PESSOA_TELEFONE, t.PESSOA_TELEFONE_COMERCIAL, t.PESSOA_CPF};
    // Fields can be written only in an edit or insert state. A dataset already in one of them is
    // left there, so changes in progress go on.
    if (t.cdsTarefa->State() == TDataSetState::dsBrowse)
        t.cdsTarefa->Edit();
    // Removing the person also removes the copied contact data, so the task doesn't keep the
    // numbers of someone it no longer refers to.
    if (t.PESSOA_ID->IsNull()) {
        for (TField* f : campos)
            f->Clear();
    } else {
        // The copy happens inside the callback, while the person's record is at hand; the fields
        // of p aren't kept beyond it.
        TDmPessoaClient::UsarPessoa(t.PESSOA_ID->AsString(), [&](TDmPessoaClient& p) {
            TField* origem[] = {p.TELEFONE_CELULAR, p.TELEFONE, p.TELEFONE_COMERCIAL, p.CPF};
            for (int i = 0; i < 4; ++i)
                campos[i]->setValue(origem[i]->Value());
        });
    }
    // The rows and the WhatsApp button depend on the values just copied, so this comes last.
    AtualizarContatos();
}

void TFormTarefaMan::AplicarDetalhesHistorico()
{
    TParamManager& p = GetParamManager();
    // A setting that isn't registered counts as false, so this can run before the first toggle has
    // registered it.
    const bool mostrar = p.HasParam(ParamMostrarDetalhesHistorico()) && p.GetParamValue(ParamMostrarDetalhesHistorico()).toBool();
    // The button is checkable and has already flipped itself on a click; setting it from the
    // stored value keeps button, caption and list in step.
    FMostrarDetalhes->setChecked(mostrar);
    FMostrarDetalhes->setText(mostrar ? u"Ocultar Detalhes"_s : u"Mostrar Detalhes"_s);
    FMostrarDetalhes->setToolTip(FMostrarDetalhes->text());
    if (FCustomDataSource)
        FCustomDataSource->SetMostrarDetalhes(mostrar);
}

void TFormTarefaMan::AlternarDetalhesHistorico()
{
    TParamManager& p = GetParamManager();
    // Registered first, because the setting may not exist yet when the button is clicked for the
    // first time.
    RegistrarParametros(p);
    // The stored value is inverted, not the button's state: false becomes true, and
    // AplicarDetalhesHistorico then reads it back for the display.
    p.SetParamValue(ParamMostrarDetalhesHistorico(), !p.GetParamValue(ParamMostrarDetalhesHistorico()).toBool());
    AplicarDetalhesHistorico();
}

void TFormTarefaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // Only the date is required; the time has a value in any case. The exception carries the
    // editor at fault.
    if (DateEditVencimento->date().isNull())
        throw EValidationError(u"Vencimento inválido."_s, DateEditVencimento);
}

void TFormTarefaMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    TDmTarefaClient& t = *FTarefa;
    // Joins the two editors into one value: the 7th and 14:30 become the 7th at 14:30.
    // ValidarEntradas has to have refused an empty date before this.
    t.VENCIMENTO->setAsDateTime(QDateTime(DateEditVencimento->date(), TimeEditVencimento->time()));
    if (cbConcluida->isChecked()) {
        // The completion time is set once. Saving a task that was completed earlier keeps the
        // original moment; clearing the mark erases it, and a later completion gets a new time.
        if (t.CONCLUIDA_EM->IsNull())
            t.CONCLUIDA_EM->setAsDateTime(QDateTime::currentDateTime());
    } else if (!t.CONCLUIDA_EM->IsNull()) {
        t.CONCLUIDA_EM->Clear();
    }
    // The entry is plain text without surrounding blanks; if nothing is left, the task is saved
    // without a new history entry.
    const QString texto = MemoTexto->toPlainText().trimmed();
    if (!texto.isEmpty())
        t.Historico()->InserirTexto(texto);
}

void TFormTarefaMan::GravarAlteracoes()
{
    try {
        TFormBaseEditDx::GravarAlteracoes();
    } catch (...) {
        // A new attempt writes the entries again.
        FTarefa->Historico()->cdsTarefaHistorico->CancelUpdates();
        // Passed on so that the caller learns that the save failed. The typed text is still in the
        // memo for the next attempt, as it is cleared only after success.
        throw;
    }
    MemoTexto->clear();
    // Sent after the save and outside the try block, so a failure while sending doesn't cancel
    // history entries that are already saved.
    FTarefa->EnviarEmail();
}

void TFormTarefaMan::aoMostrarAba(int indice)
{
    // Other tabs need no data from here, and without a task there is nothing to fetch from.
    if (!FTarefa || cxPageControl()->widget(indice) != TabAnexos)
        return;
    // An open dataset is kept as it is, so returning to the tab doesn't fetch again or lose
    // attachments added meanwhile.
    if (!FTarefa->Anexos()->cds->Active())
        FTarefa->cdsTarefa->FetchDetail(FTarefa->Anexos()->cds);
}

void TFormTarefaMan::AbrirEmail()
{
    if (!FTarefa)
        return;
    const QStringList enderecos = SepararEmails(FTarefa->PESSOA_EMAIL->AsString());
    // With no address the compose form isn't opened at all.
    if (enderecos.isEmpty())
        return;
    std::unique_ptr<TFormEnviarEmail> form(TFormBaseCore::Criar<TFormEnviarEmail>());
    // Each address becomes a recipient of its own, all under the person's name.
    for (const QString& e : enderecos)
        form->AdicionarDestinatario(e, FTarefa->PESSOA_NOME->AsString());
    form->exec();
}

void TFormTarefaMan::AbrirWhatsApp()
{
    if (!FTarefa)
        return;
    // The number is read from the field, not from the editor, so the bound editors post what they
    // hold first.
    for (TDataBinding* vinculo : findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto)))
        vinculo->PostEditValue();
    // The helper turns the number into the link that is handed to the system to open. If that
    // fails, the message shows the link as its detail.
    const QString link = TCelularUtils::ConfigurarNumeroCelular(FTarefa->PESSOA_TELEFONE_CELULAR->AsString());
    if (!TShellUtils::TryExecute(link))
        TMensagem::Erro(u"Não foi possível abrir o WhatsApp."_s, link);
}
