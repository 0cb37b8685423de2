/*
 * Builds a register's data module, list and editor from meta-objects and drives them through a
 * new, edited, selected or viewed record. GetFormInstance makes the list or screen form, and
 * CreateManForm makes the editor that Novo, the Editar overloads and Visualizar run on; both call
 * GetDataModule when the caller brings no data module. Modules made from the catalogue add a late
 * lookup of the editor class and their settings pages. The class settings must be in place before
 * a form is asked for, because they are read at each call.
 */
#include "shell/EntityModule.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "forms/IDocumentModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/FormBaseEditDx.h"
#include "shell/EntityModulePermission.h"
#include "shell/EntradaCatalogo.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QMetaObject>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A register of the module catalogue whose classes are registered by name.
class TEntityModuleDoCatalogo : public TEntityModule
{
public:
    // AplicarEntrada runs first, so the values set after it have the last word. The pages and the
    // editor's name are kept in fields because they are used after the constructor has ended.
    TEntityModuleDoCatalogo(const TEntradaCatalogo& Entrada, const QMetaObject* DataModule)
        : FPaginas(Entrada.Paginas), FManFormClass(Entrada.ManFormClass)
    {
        TModuloCatalogo::AplicarEntrada(*this, Entrada);
        // A register opens its list in a tab.
        SetModal(false);
        SetDataModuleClass(DataModule);
        if (!Entrada.FormClass.isEmpty())
            SetFormClass(TModuloCatalogo::FormClassPorNome(Entrada.FormClass));
    }

    // The editor named by the entry, looked up when first needed: its library may register it
    // after the module list is built.
    const QMetaObject* GetManFormClass(TCustomDM* ADataModule) override
    {
        // A class found here is stored and not looked up again. While the name is still
        // unregistered nothing is stored: the base answers with TFormAutoEdit and the next call
        // tries again.
        if (!ManFormClass() && !FManFormClass.isEmpty())
            if (const QMetaObject* classe = TClassePorNome::Classe(FManFormClass))
                SetManFormClass(classe);
        return TEntityModule::GetManFormClass(ADataModule);
    }

protected:
    void AfterConstruction() override
    {
        TEntityModule::AfterConstruction();
        TModuloCatalogo::RegistrarPaginas(*this, FPaginas);
    }

private:
    std::vector<TPaginaCatalogo> FPaginas;
    QString FManFormClass;
};

// Returns an editor the caller must free. An object of another type is deleted before the failure
// is reported, so it does not leak.
TFormBaseEditDx* criarEditorDoModulo(const QMetaObject* classe)
{
    if (!classe)
        TModule::FalhaAssercao(u"TEntityModule: a classe do editor não foi informada."_s);
    QObject* objeto = TFormBaseCore::Criar(*classe);
    auto* editor = qobject_cast<TFormBaseEditDx*>(objeto);
    if (!editor) {
        delete objeto;
        TModule::FalhaAssercao(u"TEntityModule: %1 não é um editor que se possa criar."_s.arg(
            QString::fromLatin1(classe->className())));
    }
    return editor;
}

} // namespace

TEntityModule::TEntityModule() = default;
TEntityModule::~TEntityModule() = default;

void TEntityModule::InstalarFabrica() { TEntradaCatalogo::SetFabricaEntidade(&TEntityModule::CriarDoCatalogo); }

std::unique_ptr<TModule> TEntityModule::CriarDoCatalogo(const TEntradaCatalogo& Entrada)
{
    const QMetaObject* dm = TClassePorNome::Classe(Entrada.DataModuleClass);
    if (!dm || !dm->inherits(&TCustomDM::staticMetaObject))
        return nullptr;
    // The list form's name is checked now because the constructor resolves it at once.
    // ManFormClass is not checked, as it may be registered later.
    if (!Entrada.FormClass.isEmpty() && !TClassePorNome::Registrada(Entrada.FormClass))
        return nullptr;
    return TModule::Criar<TEntityModuleDoCatalogo>(Entrada, dm);
}

TEntityModulePermission* TEntityModule::EntityPermission() const
{
    // Null both without a permission set and with one that is not a register's; the three id
    // getters then return an empty string.
    return dynamic_cast<TEntityModulePermission*>(ModulePermission());
}

QString TEntityModule::EditPermissionID() const
{
    const TEntityModulePermission* p = EntityPermission();
    return p ? p->EditPermissionID() : QString();
}

QString TEntityModule::DeletePermissionID() const
{
    const TEntityModulePermission* p = EntityPermission();
    return p ? p->DeletePermissionID() : QString();
}

QString TEntityModule::RestaurarPermissionID() const
{
    const TEntityModulePermission* p = EntityPermission();
    return p ? p->RestaurarPermissionID() : QString();
}

// ---- data module and editor ---------------------------------------------------------------------------------

TCustomDM* TEntityModule::GetDataModule(QObject* AOwner)
{
    if (!FDataModuleClass)
        FalhaAssercao(u"%1: DataModuleClass não foi informado."_s.arg(ClassName()));
    // newInstance finds only a constructor marked Q_INVOKABLE that takes a QObject*; otherwise it
    // returns null and the check after it fails.
    QObject* objeto = FDataModuleClass->newInstance(Q_ARG(QObject*, AOwner));
    auto* dm = qobject_cast<TCustomDM*>(objeto);
    if (!dm) {
        delete objeto;
        FalhaAssercao(u"%1: %2 não é um data module que se possa criar."_s.arg(
            ClassName(), QString::fromLatin1(FDataModuleClass->className())));
    }
    // The module's ID is set before AfterConstruction so that the data module's own set-up can
    // already use it. If that set-up throws, the object is deleted here, since the caller never
    // receives it.
    dm->SetModuleID(ID());
    try {
        dm->AfterConstruction();
    } catch (...) {
        delete dm;
        throw;
    }
    return dm;
}

const QMetaObject* TEntityModule::GetManFormClass(TCustomDM* ADataModule)
{
    Q_UNUSED(ADataModule)
    return FManFormClass ? FManFormClass : &TFormAutoEdit::staticMetaObject;
}

TFormBaseEditDx* TEntityModule::CreateManForm(TCustomDM* ADataModule)
{
    // Held by a unique_ptr so that an exception while the data module is made or bound frees the
    // editor; release hands it to the caller at the end.
    std::unique_ptr<TFormBaseEditDx> editor(criarEditorDoModulo(GetManFormClass(ADataModule)));
    if (ADataModule) {
        editor->SetDataModule(ADataModule, false);
    } else {
        // The editor owns the data module made for it.
        TCustomDM* proprio = GetDataModule(nullptr);
        editor->SetDataModule(proprio, true);
    }
    // An editor that brings its own document ID keeps it; the module's ID only fills an empty one.
    if (editor->GetDocumentID().isEmpty())
        editor->SetDocumentID(ID());
    // The generated editor serves many registers and takes its title from the module. Other editor
    // classes keep the title they set.
    if (qobject_cast<TFormAutoEdit*>(editor.get()))
        editor->setWindowTitle(Caption());
    return editor.release();
}

void TEntityModule::AfterInsert(TCustomDM* ADataModule)
{
    if (OnAfterInsert)
        OnAfterInsert(ADataModule);
}

// ---- the four ways in ---------------------------------------------------------------------------------------

QWidget* TEntityModule::GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule)
{
    QWidget* form = nullptr;
    try {
        // A form class set on the module takes precedence over the standard list. Each branch
        // stores its form in the outer variable early, so that the catch block can delete it.
        if (const TFormClass classe = FormClass()) {
            form = classe(AOwner);
            if (!form)
                throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
        } else {
            auto* lista = TFormBaseCore::Criar<TFormBaseConsultaCadastro>(AOwner);
            form = lista;
            // The module's ID becomes part of the object name, which tells apart the standard
            // lists of different registers.
            lista->setObjectName(lista->objectName() + RemoverFormatacaoGUID(ID()));
            lista->SetDocumentID(ID());
            lista->SetPesquisarOnShow(FPesquisarOnShow);
        }
        form->setWindowTitle(Caption());
        if (auto* documento = dynamic_cast<IDocumentModule*>(form); documento && documento->GetDocumentID().isEmpty())
            documento->SetDocumentID(ID());
        // A data module made here has the form as its owner and is destroyed with it; one passed
        // in keeps the owner it had.
        if (!ADataModule)
            ADataModule = GetDataModule(form);
        // The list needs the module as well as the data, an editor only the data, and another
        // IModuleForm only the module. A form of none of these kinds is returned with just its
        // title and any document ID.
        if (auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form)) {
            lista->SetDataModule(ADataModule);
            lista->SetModule(static_cast<IEntityModule*>(this));
            lista->OnAfterOpen = OnAfterOpen;
        } else if (auto* editor = qobject_cast<TFormBaseEditDx*>(form)) {
            editor->SetDataModule(ADataModule);
        } else if (auto* comModulo = dynamic_cast<IModuleForm*>(form)) {
            comModulo->SetModule(static_cast<IEntityModule*>(this));
        }
    } catch (...) {
        // No half-made list stays with its owner.
        delete form;
        throw;
    }
    return form;
}

bool TEntityModule::Novo(TCustomDM* ADataModule, bool RegistrarInclusao)
{
    const std::unique_ptr<TFormBaseEditDx> editor(CreateManForm(ADataModule));
    TCustomDM* dm = editor->DataModule();
    // An editor without a data module may still have a dataset of its own; dm is then null, and
    // AfterInsert and its hook receive null.
    TQueryDataSet* ds = dm ? dm->DataSet() : editor->DataSet();
    if (!ds)
        FalhaAssercao(u"%1: o data module não tem dataset."_s.arg(ClassName()));
    if (!ds->Active())
        ds->OpenEmpty();
    // A dataset the caller has already put in insert state keeps that record; another Append would
    // start a second one.
    if (ds->State() != TDataSetState::dsInsert)
        ds->Append();
    // Runs before the editor takes over, so values filled in by OnAfterInsert are there when
    // NovoRegistro starts.
    AfterInsert(dm);
    return editor->NovoRegistro(true, RegistrarInclusao);
}

bool TEntityModule::Editar(TCustomDM* ADataModule, bool ApplyUpdates)
{
    // No record id is given here, so the record must come from the caller's data module; a newly
    // made one would have none to edit.
    if (!ADataModule)
        FalhaAssercao(u"%1: Editar precisa do data module."_s.arg(ClassName()));
    const std::unique_ptr<TFormBaseEditDx> editor(CreateManForm(ADataModule));
    return editor->EditarRegistro(ApplyUpdates);
}

bool TEntityModule::Editar(const QString& ID)
{
    if (ID.trimmed().isEmpty())
        FalhaAssercao(u"%1: Editar precisa do id do registro."_s.arg(ClassName()));
    // The null data module makes CreateManForm create one that belongs to the editor and goes with
    // it when the call ends.
    return Editar(static_cast<TCustomDM*>(nullptr), ID);
}

bool TEntityModule::Editar(TCustomDM* ADataModule, const QString& ID)
{
    const std::unique_ptr<TFormBaseEditDx> editor(CreateManForm(ADataModule));
    return editor->EditarRegistro(ID);
}

bool TEntityModule::Selecionar(TCustomDM* ADataModule)
{
    if (!ADataModule)
        FalhaAssercao(u"%1: Selecionar precisa do data module."_s.arg(ClassName()));
    // Without an owner widget the form is held by the unique_ptr and freed on return, also when
    // the list check or the selection throws.
    const std::unique_ptr<QWidget> form(GetFormInstance(nullptr, ADataModule));
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get());
    if (!lista)
        FalhaAssercao(u"%1: a lista do módulo não é uma lista de cadastro."_s.arg(ClassName()));
    // Must come before Selecionar, so that a descendant can adjust the list before the user picks
    // from it.
    PrepararSelecao(lista);
    return lista->Selecionar();
}

void TEntityModule::Visualizar(const QString& ID)
{
    const std::unique_ptr<TFormBaseEditDx> editor(CreateManForm(nullptr));
    editor->VisualizarRegistro(ID);
}
