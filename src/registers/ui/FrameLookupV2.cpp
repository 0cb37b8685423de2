/*
 * Joins a lookup combo and an actions button into one editor whose list and edit screens come from
 * an entity module. SetEntityModule loads the list; Novo, Editar and Pesquisar then run the module
 * on the frame's own edit data module. When such an action succeeds, the key of that data module's
 * current record goes through atribuir into the bound field and the combo. The combo therefore
 * needs its data binding before an action runs.
 */
#include "registers/ui/FrameLookupV2.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/OpcoesConfigurador.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFrameLookupV2::TFrameLookupV2(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FrameLookupV2"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    Combo = new TLookupComboBox(this);
    Combo->setObjectName(u"Combo"_s);
    Combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ButtonAcoes = new QToolButton(this);
    ButtonAcoes->setObjectName(u"ButtonAcoes"_s);
    ButtonAcoes->setText(u"..."_s);
    ButtonAcoes->setPopupMode(QToolButton::InstantPopup);
    PopupMenu = new QMenu(ButtonAcoes);
    PopupMenu->setObjectName(u"PopupMenu"_s);
    ActionNovo = PopupMenu->addAction(u"Novo"_s);
    ActionNovo->setObjectName(u"ActionNovo"_s);
    ActionEditar = PopupMenu->addAction(u"Editar"_s);
    ActionEditar->setObjectName(u"ActionEditar"_s);
    PopupMenu->addSeparator();
    ActionPesquisar = PopupMenu->addAction(u"Pesquisar"_s);
    ActionPesquisar->setObjectName(u"ActionPesquisar"_s);
    ButtonAcoes->setMenu(PopupMenu);
    layout->addWidget(Combo);
    layout->addWidget(ButtonAcoes);
    setFocusProxy(Combo);

    // The single row is posted here, so a binding made by ConfigureInMemoryDataSource has a record
    // to edit at once. Its ID holds up to 36 characters.
    auto* memoria = new TClientDataSet;
    memoria->FieldDefs().Add(u"ID"_s, TFieldType::ftString, 36);
    memoria->CreateDataSet();
    memoria->Append();
    memoria->Post();
    dxMemData = memoria;
    dsMemory = new TDataSource(this);
    dsMemory->SetDataSet(dxMemData);

    OnGetEditDataModule = nullptr;
    TDmRepositorioDx::Instance().dxLayoutSkinLookAndFeelSemMargem.Aplicar(this);

    connect(PopupMenu, &QMenu::aboutToShow, this, &TFrameLookupV2::AtualizarActions);
    connect(ActionNovo, &QAction::triggered, this, &TFrameLookupV2::Novo);
    connect(ActionEditar, &QAction::triggered, this, &TFrameLookupV2::Editar);
    connect(ActionPesquisar, &QAction::triggered, this, &TFrameLookupV2::Pesquisar);
    // The actions are refreshed before the event, so a handler of OnEditChange finds them matching
    // the new value.
    connect(Combo, &TLookupComboBox::valueChanged, this, [this] {
        AtualizarActions();
        if (OnEditChange)
            OnEditChange(Combo);
    });
    AtualizarActions();
}

TFrameLookupV2::~TFrameLookupV2()
{
    // The bindings go before the datasets they watch.
    delete dsMemory;
    dsMemory = nullptr;
    delete dxMemData;
    FEditDataModule.reset();
}

// A null module, or one without a data module class, throws before a member is changed, so the
// former module stays in place. Calling it again with another module is allowed: the old edit data
// module is dropped and the next action makes a new one.
void TFrameLookupV2::SetEntityModule(TEntityModule* AModule)
{
    if (!AModule)
        throw EAssertionFailed(u"TFrameLookupV2: módulo não informado."_s);
    // A repository class takes precedence; the data module class is the fallback for the list.
    const QMetaObject* classe = AModule->RepositorioClass() ? AModule->RepositorioClass() : AModule->DataModuleClass();
    if (!classe)
        throw EAssertionFailed(u"TFrameLookupV2: o módulo %1 não tem data module."_s.arg(AModule->ClassName()));
    TCustomDM* repositorio = GetLookup().Obter(*classe);
    FModule = AModule;
    FDmRepositorio = repositorio;
    FEditDataModule.reset();
    FRepositoryItem = nullptr;
    auto* comItem = dynamic_cast<ILookupRepositorio*>(repositorio);
    if (TEditItemLookupComboBox* item = comItem ? comItem->DefaultLookupRepositoryItem() : nullptr) {
        FRepositoryItem = item;
        Combo->Properties() = item->Properties();
        // The frame fills the field itself, once, below.
        Combo->Properties().SelectWhenOnlyOne = false;
        // A list source of another type gives null here; refreshing the list and the automatic
        // choice below are then skipped.
        FLookupDataSet = dynamic_cast<TQueryDataSet*>(item->Properties().ListSource);
        Combo->Recarregar();
    } else {
        TConfiguradorLookupComboBox::Executar(Combo, repositorio, TOpcoesConfigurador(ocComboListaFixa));
        FLookupDataSet = dynamic_cast<TQueryDataSet*>(Combo->Properties().ListSource);
    }
    // The binding was made before this list was loaded, so it reads the field again now that there
    // are rows to match.
    if (TDataBinding* binding = TDataBinding::De(Combo))
        binding->Ler();
    // With the option on, a list of exactly 1 row fills the field, while 0 or 2 rows leave the
    // choice to the user. This path needs the binding, as campoVinculado throws without one.
    if (FSelecionarAutomaticamenteQuandoApenasUm && FLookupDataSet && FLookupDataSet->Active() &&
        FLookupDataSet->RecordCount() == 1) {
        // Only an empty field: a record that already names another row keeps it.
        TField* campo = campoVinculado();
        if (campo->IsNull() || campo->AsString().trimmed().isEmpty())
            atribuir(FLookupDataSet->PKField()->Value());
    }
    AtualizarActions();
}

TEntityModule& TFrameLookupV2::modulo() const
{
    if (!FModule)
        throw EAssertionFailed(u"TFrameLookupV2: EntityModuleClass não foi informado."_s);
    return *FModule;
}

TCustomDM* TFrameLookupV2::EditDataModule()
{
    if (!FEditDataModule) {
        FEditDataModule.reset(modulo().GetDataModule(nullptr));
        // The data module is already stored when the event runs, so a handler that calls
        // EditDataModule gets this same one back instead of making another.
        if (OnGetEditDataModule)
            OnGetEditDataModule(FEditDataModule.get());
    }
    return FEditDataModule.get();
}

// Throws rather than returning null, so callers use the result without a check.
TField* TFrameLookupV2::campoVinculado() const
{
    const TDataBinding* binding = TDataBinding::De(Combo);
    TField* campo = binding && binding->DataSource() ? binding->Field() : nullptr;
    if (!campo)
        throw EAssertionFailed(u"Databinding não configurado"_s);
    return campo;
}

void TFrameLookupV2::atribuir(const QVariant& Valor)
{
    TField* campo = campoVinculado();
    TDataSet* ds = campo->DataSet();
    // A dataset already in insert or edit keeps its state; one that is being browsed must enter
    // edit before the field takes a value.
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    if (Valor.isNull() || !Valor.isValid())
        campo->Clear();
    else
        campo->setValue(Valor);
    // The binding follows the data source; the combo shows the value at once either way.
    Combo->setValue(campo->Value());
}

// Relies on the edit data module still standing on the record that the action saved or selected.
void TFrameLookupV2::tomarChave()
{
    const TQueryDataSet* ds = FEditDataModule ? FEditDataModule->DataSet() : nullptr;
    if (!ds || !ds->PKField())
        throw EAssertionFailed(u"TFrameLookupV2: o data module do módulo não tem chave primária."_s);
    atribuir(ds->PKField()->Value());
}

// Reloads the list with the frame disabled and the dataset's controls detached. Both are undone on
// the failure path too, or one failed query would leave the frame unusable.
void TFrameLookupV2::atualizarLista()
{
    if (!FLookupDataSet)
        return;
    setEnabled(false);
    FLookupDataSet->DisableControls();
    try {
        FLookupDataSet->Refresh();
    } catch (...) {
        FLookupDataSet->EnableControls();
        setEnabled(true);
        throw;
    }
    FLookupDataSet->EnableControls();
    setEnabled(true);
    Combo->Recarregar();
}

void TFrameLookupV2::Novo()
{
    TEntityModule& m = modulo();
    // Called just for its check: a missing binding throws before the edit screen opens, not after
    // the user has filled it in.
    campoVinculado();
    if (!m.Novo(EditDataModule(), false))
        return;
    // The list is reloaded before the key is assigned, so that the combo has the new row when it
    // receives the value.
    atualizarLista();
    tomarChave();
}

void TFrameLookupV2::Editar()
{
    TEntityModule& m = modulo();
    campoVinculado();
    const QVariant valor = Combo->Value();
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        return;
    if (!m.Editar(EditDataModule(), valor.toString()))
        return;
    atualizarLista();
    tomarChave();
    // Comes last, so the handler finds the list and the field already up to date.
    if (OnAfterEdit)
        OnAfterEdit(this);
}

void TFrameLookupV2::Pesquisar()
{
    TEntityModule& m = modulo();
    campoVinculado();
    if (m.Selecionar(EditDataModule())) {
        tomarChave();
        return;
    }
    // Nothing was selected: the present value is kept if the list has a row with that key and
    // cleared if it has none. Without a list there is nothing to compare with, and the value
    // stays.
    const QVariant valor = Combo->Value();
    if (valor.isNull() || !FLookupDataSet)
        return;
    const QString chave = Combo->Properties().KeyFieldName;
    // Locate moves the list's cursor; other readers of the shared list keep theirs.
    const TBookmark marca = FLookupDataSet->GetBookmark();
    const bool presente = FLookupDataSet->Locate(chave, valor);
    if (FLookupDataSet->BookmarkValid(marca))
        FLookupDataSet->GotoBookmark(marca);
    if (!presente)
        atribuir(QVariant());
}

void TFrameLookupV2::Clear() { atribuir(QVariant()); }

void TFrameLookupV2::Selecionar(const QVariant& EditValue) { atribuir(EditValue); }

void TFrameLookupV2::ConfigureInMemoryDataSource()
{
    // The old binding goes first, so the combo is not tied to two data sources.
    if (TDataBinding* antigo = TDataBinding::De(Combo))
        delete antigo;
    new TDataBinding(Combo, dsMemory, u"ID"_s);
}

QVariant TFrameLookupV2::Value() const { return Combo->Value(); }

void TFrameLookupV2::AtualizarActions()
{
    const QVariant valor = Combo->Value();
    // A value of blanks alone counts as empty, the same test that makes Editar return early.
    ActionEditar->setEnabled(FModule && !valor.isNull() && !valor.toString().trimmed().isEmpty());
    ActionNovo->setEnabled(FModule != nullptr);
    ActionPesquisar->setEnabled(FModule != nullptr);
}
