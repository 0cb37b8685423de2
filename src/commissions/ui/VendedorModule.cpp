/*
 * Supplies the salesperson register: a list filtered by situation, an editor and the module that
 * ties both to the menu. The list turns the picker's choice into a condition on ATIVO, and the
 * editor binds its check box to the same field. The editor builds its controls first, binds them
 * when a dataset arrives, and adjusts them each time an insertion or an edit begins. Registrar
 * must add the form classes as well as the module, since the module names the list form by text.
 */
#include "commissions/ui/VendedorModule.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LinhaCadastro.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/DmVendedor.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

using namespace Qt::StringLiterals;

// The "all" item is put first, so the order is all, "Ativo", "Inativo" at indexes 0, 1 and 2, with
// 0 selected. AdicionarCondicoes depends on both that order and the text of the items.
void TConfiguradorComboVendedorAtivo::Configurar(QComboBox* Combo)
{
    TConfiguradorComboBox::Executar(Combo, {u"Ativo"_s, u"Inativo"_s}, ocIncluirItemTodos, 0);
}

TFormVendedorCon::TFormVendedorCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormVendedorCon"_s);
    setWindowTitle(u"Vendedores"_s);
    ComboVendedorAtivo = new QComboBox;
    ComboVendedorAtivo->setObjectName(u"ComboVendedorAtivo"_s);
    ComboVendedorAtivo->setMinimumWidth(110);
    if (auto* linha = qobject_cast<QBoxLayout*>(GrupoPesquisarEm->layout()))
        linha->addWidget(ItemFiltro("LayoutItemVendedorAtivo", u"Situação:"_s, ComboVendedorAtivo));
    TConfiguradorComboVendedorAtivo::Configurar(ComboVendedorAtivo);
}

// Refills the picker if it has been emptied since the constructor, before the base shows the form,
// so that there is a selection to filter by.
void TFormVendedorCon::DoShow()
{
    if (ComboVendedorAtivo->count() == 0)
        TConfiguradorComboVendedorAtivo::Configurar(ComboVendedorAtivo);
    TFormBaseConsultaCadastro::DoShow();
}

void TFormVendedorCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    // Index 0 is the "all" item and -1 means no selection; neither restricts the list. With
    // "Inativo" at index 2 the text comparison gives false, and the condition becomes ATIVO =
    // false.
    if (ComboVendedorAtivo->currentIndex() <= 0)
        return;
    TQueryDataSet* ds = DataSet();
    ds->AddCondition(&ds->FieldByName(u"ATIVO"_s), qcEqual, ComboVendedorAtivo->currentText() == u"Ativo"_s);
}

TFormVendedorMan::TFormVendedorMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormVendedorMan"_s);
    setWindowTitle(u"Vendedor"_s);
    SetDataModuleClass(&TDmVendedor::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FrameVendedor = new TFrameSelecaoCliente(area);
    FrameVendedor->setObjectName(u"FrameVendedor"_s);
    FrameVendedor->show();
    CheckBoxAtivo = new QCheckBox(u"Ativo"_s, area);
    CheckBoxAtivo->setObjectName(u"CheckBoxAtivo"_s);
    // The helper creates the whole row; the form keeps pointers to the parts that preparar fills
    // or hides for each record.
    const TLinhaCadastro linhaCadastro = TLinhaCadastro::Criar(area);
    LabelCadastradoPor = linhaCadastro.CadastradoPor;
    LayoutItemCadastradoEm = linhaCadastro.ItemEm;
    LabelCadastradoEm = linhaCadastro.CadastradoEm;
    QFormLayout* f = LayoutDetalhes();
    f->addRow(u"Pessoa:"_s, FrameVendedor);
    f->addRow(QString(), CheckBoxAtivo);
    f->addRow(u"Cadastrado por:"_s, linhaCadastro.Linha);
}

void TFormVendedorMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // A null dataset has no fields to bind. Once the check box has a binding, later calls stop
    // after the base's part, so it never gets a second one.
    if (!ADataSet || TDataBinding::De(CheckBoxAtivo))
        return;
    auto* ativo = new TDataBinding(CheckBoxAtivo, DataSource(), u"ATIVO"_s);
    // The checked and unchecked values are booleans, matching what the list's condition compares
    // ATIVO with.
    ativo->ValorMarcado = true;
    ativo->ValorDesmarcado = false;
    // VENDEDOR_ID is needed as a reference and must exist, while NOME is looked up with FindField
    // and may be absent.
    FrameVendedor->Configurar(&ADataSet->FieldByName(u"VENDEDOR_ID"_s), ADataSet->FindField(u"NOME"_s));
}

// Sets up the controls for the current record. Both callers run the base's step first, so the
// fields read here belong to the record being inserted or edited.
void TFormVendedorMan::preparar(bool Inserindo)
{
    // Salespeople are natural persons; an existing one keeps his person.
    FrameVendedor->SetTipoPessoa(TTipoPessoa::tpFisica);
    if (TDisplayEmptyLookupComboBox* combo = FrameVendedor->Combo())
        combo->Properties().DropDownAutoSize = false;
    // The person can be chosen only while inserting.
    FrameVendedor->setEnabled(Inserindo);
    TQueryDataSet* ds = DataSet();
    const TField* por = ds ? ds->FindField(u"CADASTRADO_POR_NOME"_s) : nullptr;
    const TField* em = ds ? ds->FindField(u"CADASTRADO_EM"_s) : nullptr;
    LabelCadastradoPor->setText(por ? por->AsString() : QString());
    // A record without a registration date, such as a new one, hides the date item instead of
    // showing an empty one. The locale is fixed, so the text does not vary with the system's
    // settings.
    const bool temData = em && !em->IsNull();
    LayoutItemCadastradoEm->setVisible(temData);
    LabelCadastradoEm->setText(temData ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(em->AsDateTime(), u"dd/MM/yyyy HH:mm"_s)
                                       : QString());
}

void TFormVendedorMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    preparar(true);
}

void TFormVendedorMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    preparar(false);
}

// Validar's result is not used, so a wrong selection can stop the post only by raising.
void TFormVendedorMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    FrameVendedor->Validar();
}

TVendedorModule::TVendedorModule()
{
    SetID(QString::fromLatin1(TDmVendedor::ModuleIDVendedor));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Vendedores"_s);
    SetTabela(u"VENDEDOR"_s);
    SetDataModuleClass(&TDmVendedor::staticMetaObject);
    SetManFormClass(&TFormVendedorMan::staticMetaObject);
    // The list form is found by its class name. Renaming the class without changing this text
    // would still compile, but the lookup would no longer find it.
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormVendedorCon"_s));
}

void TVendedorModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormVendedorCon::staticMetaObject, &TFormVendedorMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TVendedorModule>(u"TVendedorModule"_s);
}
