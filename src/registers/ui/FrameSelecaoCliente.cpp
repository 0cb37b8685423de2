/*
 * Lets the user pick, register, edit or search for one person and keeps up to four record fields
 * in step with the choice. A Configurar overload decides which fields are bound and which person
 * is shown at first. Later choices pass through FConfigurador, whose OnPessoaSelecionada leads to
 * pessoaAlterada, where the id and then the person's texts are written to the fields. FVinculando
 * silences that path while an existing person is being shown. Registering and searching work on a
 * short-lived data module and end in escolher.
 */
#include "registers/ui/FrameSelecaoCliente.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/PessoaModuleBase.h"
#include "shell/DadosPessoa.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFrameSelecaoCliente::TFrameSelecaoCliente(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FrameSelecaoCliente"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The combo ends one pixel before the button.
    layout->setSpacing(1);
    FCombo = new TDisplayEmptyLookupComboBox(this);
    FCombo->setObjectName(u"cbPessoa"_s);
    FCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FBotao = new QToolButton(this);
    FBotao->setObjectName(u"btnPessoa"_s);
    FBotao->setText(u"..."_s);
    FBotao->setPopupMode(QToolButton::InstantPopup);
    FMenu = new QMenu(FBotao);
    FActionPF = FMenu->addAction(u"Nova Pessoa Física"_s);
    FActionPJ = FMenu->addAction(u"Nova Pessoa Jurídica"_s);
    FActionEditar = FMenu->addAction(u"Editar"_s);
    FMenu->addSeparator();
    FActionPesquisar = FMenu->addAction(u"Pesquisar"_s);
    FBotao->setMenu(FMenu);
    layout->addWidget(FCombo);
    layout->addWidget(FBotao);
    setFocusProxy(FCombo);

    FConfigurador = new TConfiguradorComboPesquisaPessoa(FCombo);
    // The frame picks the one person of a record: no person chosen is an empty box, not the
    // filters' "[ Todos ]" (neither its text nor a row to pick).
    FConfigurador->SetDisplayEmpty(QString());
    FConfigurador->OnPessoaSelecionada = [this] { pessoaAlterada(); };
    // Registering from the combo hands over a text that becomes the new person's name; the menu
    // actions below pass just the type.
    FConfigurador->OnNovaPessoa = [this](const QString& texto, TTipoPessoa tipo) { CadastrarPessoa(texto, tipo); };
    connect(FMenu, &QMenu::aboutToShow, this, &TFrameSelecaoCliente::AtualizarActions);
    connect(FActionPF, &QAction::triggered, this, [this] { NovaPessoa(tpFisica); });
    connect(FActionPJ, &QAction::triggered, this, [this] { NovaPessoa(tpJuridica); });
    connect(FActionEditar, &QAction::triggered, this, &TFrameSelecaoCliente::EditarPessoa);
    connect(FActionPesquisar, &QAction::triggered, this, &TFrameSelecaoCliente::PesquisarPessoa);
    // Needed for eventFilter to see the combo's focus changes, which it reports through
    // OnFocusChanged.
    FCombo->installEventFilter(this);
    AtualizarActions();
    // The frame starts hidden, so the host has to show it.
    hide();
}

TFrameSelecaoCliente::~TFrameSelecaoCliente() = default;

// Looked up at each use instead of being kept, so the frame can be built without a registered
// module; the error appears when an action needs it.
TPessoaModuleBase& TFrameSelecaoCliente::modulo() const
{
    TPessoaModuleBase* m = TPessoaModuleBase::Registrado();
    if (!m)
        throw EValidationError(u"Este módulo ainda não está disponível nesta versão."_s);
    return *m;
}

// Binds the frame to the fields of a record. The id field is required, the other three may be null
// and then read as empty texts. When the id is null the person's data starts blank, whatever the
// text fields hold.
void TFrameSelecaoCliente::Configurar(TField* CampoID, TField* CampoNome, TField* CampoRazaoSocial, TField* CampoEmail,
                                      const QStringList& PessoasPadrao)
{
    if (!CampoID)
        throw EAssertionFailed(u"TFrameSelecaoCliente.Configurar: campo do id não informado."_s);
    FCampoID = CampoID;
    FCampoNome = CampoNome;
    FCampoRazaoSocial = CampoRazaoSocial;
    FCampoEmail = CampoEmail;
    TDadosPessoa dados;
    if (!CampoID->IsNull()) {
        dados.Nome = CampoNome ? CampoNome->AsString() : QString();
        dados.RazaoSocial = CampoRazaoSocial ? CampoRazaoSocial->AsString() : QString();
        dados.Email = CampoEmail ? CampoEmail->AsString() : QString();
    }
    FConfigurador->SetPessoasPadrao(PessoasPadrao);
    // Has to come before vincularID, which reads this data back to describe the person it adds to
    // the list.
    FConfigurador->SetDados(dados);
    vincularID();
}

void TFrameSelecaoCliente::Configurar(TField* CampoID, const QString& Nome, const QString& RazaoSocial, int Codigo,
                                      const QString& Email)
{
    if (!CampoID)
        throw EAssertionFailed(u"TFrameSelecaoCliente.Configurar: campo do id não informado."_s);
    FCampoID = CampoID;
    // The caller supplies the texts here, so just the id is bound; clearing these pointers stops
    // the fields of an earlier call from being written.
    FCampoNome = FCampoRazaoSocial = FCampoEmail = nullptr;
    TDadosPessoa dados;
    dados.Nome = Nome;
    dados.RazaoSocial = RazaoSocial;
    dados.Codigo = Codigo;
    dados.Email = Email;
    FConfigurador->SetDados(dados);
    vincularID();
}

void TFrameSelecaoCliente::Configurar(const QStringList& PessoasPadrao, const QString& PessoaFixaID)
{
    // With no field bound, the choice lives in the configurator alone: pessoaAlterada writes
    // nothing, still fires its event, and the host reads PessoaID.
    FCampoID = FCampoNome = FCampoRazaoSocial = FCampoEmail = nullptr;
    FConfigurador->SetPessoaFixaID(PessoaFixaID);
    FConfigurador->SetPessoasPadrao(PessoasPadrao);
}

void TFrameSelecaoCliente::vincularID()
{
    const QString id = FCampoID->AsString().trimmed();
    if (!id.isEmpty()) {
        TDadosPessoa dados = FConfigurador->Dados();
        dados.PessoaID = id;
        // The person joins the lookup before being selected, because a record can name someone the
        // list does not hold yet.
        FConfigurador->AdicionarPessoaAoLookup(id, dados);
        // Shown as it is: no selection event.
        FVinculando = true;
        try {
            FConfigurador->SetPessoaID(id);
        } catch (...) {
            // The flag must be lowered on failure too, or pessoaAlterada would ignore the user's
            // later choices.
            FVinculando = false;
            throw;
        }
        FVinculando = false;
        // Set again after the id, so the data given by the caller stands whatever the selection
        // did to it.
        FConfigurador->SetDados(dados);
    }
    AtualizarValoresCampos();
}

QString TFrameSelecaoCliente::PessoaID() const { return FConfigurador->PessoaID(); }

void TFrameSelecaoCliente::SetPessoaID(const QString& ID) { FConfigurador->SetPessoaID(ID); }

QString TFrameSelecaoCliente::PessoaNome() const { return FConfigurador->Dados().Nome; }

QString TFrameSelecaoCliente::RazaoSocial() const { return FConfigurador->Dados().RazaoSocial; }

int TFrameSelecaoCliente::PessoaCodigo() const { return FConfigurador->Dados().Codigo; }

QString TFrameSelecaoCliente::PessoaEmail() const { return FConfigurador->Dados().Email; }

TTipoPessoa TFrameSelecaoCliente::TipoPessoa() const { return FConfigurador->TipoPessoa(); }

void TFrameSelecaoCliente::SetTipoPessoa(TTipoPessoa Tipo)
{
    // These three types are the ones AtualizarActions knows how to turn into menu entries.
    if (Tipo != tpFisica && Tipo != tpJuridica && Tipo != tpTodos)
        throw EAssertionFailed(u"TFrameSelecaoCliente: tipo de pessoa não suportado."_s);
    FConfigurador->SetTipoPessoa(Tipo);
    AtualizarActions();
}

void TFrameSelecaoCliente::Validar()
{
    if (RegistroSelecionado())
        return;
    // The exception carries the combo as the control concerned; MensagemValidacao, when filled,
    // replaces the standard text.
    throw EValidationError(MensagemValidacao.isEmpty() ? u"Selecione uma pessoa."_s : MensagemValidacao, FCombo);
}

bool TFrameSelecaoCliente::RegistroSelecionado() const { return !PessoaID().isEmpty(); }

bool TFrameSelecaoCliente::IsPessoaPadraoSelecionada() const
{
    const QString id = PessoaID();
    // Ids are compared without regard to case, so ab1 matches a default person listed as AB1.
    return !id.isEmpty() && FConfigurador->PessoasPadrao().contains(id, Qt::CaseInsensitive);
}

void TFrameSelecaoCliente::OcultarPessoaLookup(const QString& ID) { FConfigurador->OcultarPessoa(ID); }

void TFrameSelecaoCliente::OcultarActionsCombo(bool PessoaFisica, bool PassoaJuridica, bool Editar, bool Pesquisar)
{
    FOcultarPF = PessoaFisica;
    FOcultarPJ = PassoaJuridica;
    FOcultarEditar = Editar;
    FOcultarPesquisar = Pesquisar;
    AtualizarActions();
}

// Derives the menu from the type, the choice and the entries the host has hidden. With tpFisica,
// nobody chosen and nothing hidden, the menu shows "Nova Pessoa Física" and "Pesquisar"; tpTodos
// adds "Nova Pessoa Jurídica", and choosing a person adds "Editar".
void TFrameSelecaoCliente::AtualizarActions()
{
    const TTipoPessoa tipo = TipoPessoa();
    const bool escolhida = RegistroSelecionado();
    FActionEditar->setEnabled(escolhida);
    FActionEditar->setVisible(escolhida && !FOcultarEditar);
    FActionPF->setVisible((tipo == tpFisica || tipo == tpTodos) && !FOcultarPF);
    FActionPJ->setVisible((tipo == tpJuridica || tipo == tpTodos) && !FOcultarPJ);
    FActionPesquisar->setVisible(!FOcultarPesquisar);
}

// Answers false for a null field, a field without a dataset, a closed dataset or a read-only
// field. Callers then skip the write quietly, so the frame can also be used over a record that is
// just being displayed.
bool TFrameSelecaoCliente::podeModificar(TField* Campo) const
{
    TDataSet* ds = Campo ? Campo->DataSet() : nullptr;
    return ds && ds->Active() && !Campo->ReadOnly();
}

void TFrameSelecaoCliente::pessoaAlterada()
{
    if (FVinculando)
        return;
    const QString id = PessoaID();
    // The comparison avoids putting the record into edit when the field already names this person;
    // a stored id with trailing blanks counts as equal.
    if (FCampoID && podeModificar(FCampoID) && FCampoID->AsString().trimmed() != id) {
        TDataSet* ds = FCampoID->DataSet();
        if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
            ds->Edit();
        // No choice is stored as null, not as an empty text.
        if (id.isEmpty())
            FCampoID->Clear();
        else
            FCampoID->setAsString(id);
    }
    AtualizarValoresCampos();
    AtualizarActions();
    // Fired after the fields and the menu are updated, so a handler can rely on both.
    if (OnPessoaIDChanged)
        OnPessoaIDChanged();
}

// The name field is the gate: if it is missing or cannot be modified, the RazaoSocial and Email
// fields are left alone too. With a person chosen, an empty value does not overwrite what the
// record holds; with nobody chosen, the fields are cleared.
void TFrameSelecaoCliente::AtualizarValoresCampos()
{
    if (!FCampoNome || !podeModificar(FCampoNome))
        return;
    TDataSet* ds = FCampoNome->DataSet();
    const TDadosPessoa& dados = FConfigurador->Dados();
    const bool escolhida = RegistroSelecionado();
    const auto escrever = [&](TField* campo, const QString& valor) {
        if (!campo)
            return;
        if (!escolhida)
            campo->Clear();
        else if (!valor.isEmpty() && campo->AsString() != valor)
            campo->setAsString(valor);
    };
    // These three tests repeat the rules of escrever in advance, so the dataset enters edit just
    // when something will change; keep both in step. With a chosen person named Ana and no e-mail,
    // a record holding Ana and some e-mail gives false for both fields.
    const bool mudaNome = escolhida ? !dados.Nome.isEmpty() && FCampoNome->AsString() != dados.Nome : !FCampoNome->IsNull();
    const bool mudaRazao = FCampoRazaoSocial && (escolhida ? !dados.RazaoSocial.isEmpty() && FCampoRazaoSocial->AsString() != dados.RazaoSocial
                                                           : !FCampoRazaoSocial->IsNull());
    const bool mudaEmail =
        FCampoEmail && (escolhida ? !dados.Email.isEmpty() && FCampoEmail->AsString() != dados.Email : !FCampoEmail->IsNull());
    // A record shown as it is stays unchanged.
    if (!mudaNome && !mudaRazao && !mudaEmail)
        return;
    if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
        ds->Edit();
    escrever(FCampoNome, dados.Nome);
    escrever(FCampoRazaoSocial, dados.RazaoSocial);
    escrever(FCampoEmail, dados.Email);
}

// A column the dataset lacks gives an empty text, or leaves Codigo at its initial value, so data
// modules with fewer columns can be used. The id is trimmed, as it is when read from the bound
// field.
TDadosPessoa TFrameSelecaoCliente::dadosDe(TCustomDM& Dados)
{
    TDataSet* ds = Dados.DataSet();
    const auto texto = [ds](const char* nome) {
        const TField* f = ds->FindField(QString::fromLatin1(nome));
        return f ? f->AsString() : QString();
    };
    TDadosPessoa d;
    d.PessoaID = texto("PESSOA_ID").trimmed();
    d.Nome = texto("NOME");
    d.RazaoSocial = texto("RAZAO_SOCIAL");
    d.Email = texto("EMAIL");
    if (const TField* codigo = ds->FindField(u"CODIGO"_s))
        d.Codigo = codigo->AsInteger();
    return d;
}

// Makes the current record of the data module the chosen person. Without an id nothing changes and
// the former choice stays.
void TFrameSelecaoCliente::escolher(TCustomDM& Dados)
{
    const TDadosPessoa d = dadosDe(Dados);
    if (d.PessoaID.isEmpty())
        return;
    FConfigurador->AdicionarPessoaAoLookup(d.PessoaID, d);
    FConfigurador->SetPessoaID(d.PessoaID);
    // Selecting the id can run pessoaAlterada before this person's data is in place, so the data
    // is set afterwards and the fields are written once more.
    FConfigurador->SetDados(d);
    AtualizarValoresCampos();
}

// Registers a person from a text given by the combo. Unless the record is saved, by refusal or by
// an exception, the choice is emptied, since the text then stands for no registered person.
void TFrameSelecaoCliente::CadastrarPessoa(const QString& Texto, TTipoPessoa Tipo)
{
    TPessoaModuleBase& m = modulo();
    const std::unique_ptr<TCustomDM> dados = m.CriarDadosPessoa();
    bool ok = false;
    try {
        // Novo prepares the record for the type first; the name and the CPF are then written into
        // it before the form opens.
        m.Novo(*dados, Tipo);
        TDataSet* ds = dados->DataSet();
        ds->FieldByName(u"NOME"_s).setAsString(Texto);
        // Filled in when the dataset has a CPF field and the host has supplied a number.
        if (TField* cpf = ds->FindField(u"CPF"_s); cpf && !PessoaCPF.isEmpty())
            cpf->setAsString(PessoaCPF);
        // Types other than tpJuridica, tpTodos included, open the form for a natural person.
        ok = Tipo == tpJuridica ? m.NovoPJ(*dados) : m.NovoPF(*dados);
    } catch (...) {
        FConfigurador->SetPessoaID(QString());
        throw;
    }
    if (ok)
        escolher(*dados);
    else
        FConfigurador->SetPessoaID(QString());
}

// Unlike CadastrarPessoa, giving up here keeps the person chosen before, because the combo's value
// was not involved.
void TFrameSelecaoCliente::NovaPessoa(TTipoPessoa Tipo)
{
    TPessoaModuleBase& m = modulo();
    const std::unique_ptr<TCustomDM> dados = m.CriarDadosPessoa();
    if (Tipo == tpJuridica ? m.NovoPJ(*dados) : m.NovoPF(*dados))
        escolher(*dados);
}

// Edits the chosen person on a record loaded anew by its id. Once the data module exists,
// OnAposEditar fires whether the edit is saved, given up or fails; with nobody chosen it does not
// fire.
void TFrameSelecaoCliente::EditarPessoa()
{
    const QString id = PessoaID();
    if (id.isEmpty())
        return;
    TPessoaModuleBase& m = modulo();
    const std::unique_ptr<TCustomDM> dados = m.CriarDadosPessoa();
    try {
        if (!dados->DataSet()->TryGetRecordByPK(id))
            throw EValidationError(u"Pessoa não encontrada. Pode ter sido excluída por outro usuário."_s, FCombo);
        if (m.Editar(*dados)) {
            // The id stays the same, so the data and the text fields are refreshed without
            // selecting the person again.
            FConfigurador->SetDados(dadosDe(*dados));
            AtualizarValoresCampos();
        }
    } catch (...) {
        if (OnAposEditar)
            OnAposEditar();
        throw;
    }
    if (OnAposEditar)
        OnAposEditar();
}

void TFrameSelecaoCliente::PesquisarPessoa()
{
    TPessoaModuleBase& m = modulo();
    const std::unique_ptr<TCustomDM> dados = m.CriarDadosPessoa();
    // The search receives the frame's current type; leaving it without a selection keeps the
    // former choice.
    if (m.Selecionar(*dados, TipoPessoa()))
        escolher(*dados);
}

// Observes focus without consuming it: the event still goes to the base filter, whose answer is
// returned.
bool TFrameSelecaoCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FCombo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && OnFocusChanged)
        OnFocusChanged(event->type() == QEvent::FocusIn);
    return TFrame::eventFilter(watched, event);
}
