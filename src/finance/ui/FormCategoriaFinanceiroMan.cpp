/*
 * Edits one finance category, with the choice of groups held to a single kind. Novo and Editar
 * create the form for a kind, call SetDataModule to bind the controls and install the insert
 * handler, and only then start the record. The controls come from criarEditores in the
 * constructor, so they exist before any binding. NovoGrupo adds a group through the groups
 * register and then brings the shared groups, the editor's own cursor and the combo up to date, in
 * that order.
 */
#include "finance/ui/FormCategoriaFinanceiroMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "forms/IEntityModule.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Exact and upper case only. The accepted text goes unchanged into the TIPO filter and the TIPO
// field.
bool categoriaManTipoValido(const QString& Tipo) { return Tipo == u"R"_s || Tipo == u"D"_s; }
} // namespace

TFormCategoriaFinanceiroMan::TFormCategoriaFinanceiroMan(QWidget* parent, const QString& GrupoID,
                                                         const QString& TipoCategoria)
    : TFormBaseEditDx(parent), FTipoCategoria(TipoCategoria), FGrupoID(GrupoID)
{
    Q_ASSERT_X(categoriaManTipoValido(TipoCategoria), "TFormCategoriaFinanceiroMan", "the kind is R or D");
    // Q_ASSERT_X vanishes in release builds, so the exception keeps the rule there as well.
    if (!categoriaManTipoValido(TipoCategoria))
        throw EAssertionFailed(u"TFormCategoriaFinanceiroMan: tipo de categoria inválido."_s);
    criarEditores();
}

TFormCategoriaFinanceiroMan::TFormCategoriaFinanceiroMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    // On this path no kind was given, so the editor keeps the default "D" and offers expense
    // groups.
    criarEditores();
}

void TFormCategoriaFinanceiroMan::criarEditores()
{
    setObjectName(u"FormCategoriaFinanceiroMan"_s);
    setWindowTitle(u"Categoria"_s);
    SetDataModuleClass(&TDmCategoriaFinanceiro::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMaxLength(50);
    FCheckRepasse = new QCheckBox(area);
    FCheckRepasse->setObjectName(u"CheckRepasse"_s);
    // A cursor of the editor's own over the shared groups: its kind filter leaves other screens alone.
    FGrupos = GetLookup().Clonar<TDmGrupoCategoriaFinanceiro>(this);
    auto* linhaGrupo = new QWidget(area);
    auto* l = new QHBoxLayout(linhaGrupo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    FComboGrupo = new TLookupComboBox(linhaGrupo);
    FComboGrupo->setObjectName(u"ComboGrupo"_s);
    TLookupComboBoxProperties& p = FComboGrupo->Properties();
    p.ListSource = FGrupos->cds;
    p.KeyFieldName = u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    p.SortColumn = 0;
    p.ClearWithDelete = true;
    FButtonNovoGrupo = new QToolButton(linhaGrupo);
    FButtonNovoGrupo->setObjectName(u"ButtonNovoGrupo"_s);
    FButtonNovoGrupo->setText(u"+"_s);
    FButtonNovoGrupo->setToolTip(u"Novo grupo"_s);
    l->addWidget(FComboGrupo, 1);
    l->addWidget(FButtonNovoGrupo);
    connect(FButtonNovoGrupo, &QToolButton::clicked, this, [this] { ExecutarTratandoExcecao(this, [this] { NovoGrupo(); }); });
    QFormLayout* f = LayoutDetalhes();
    f->addRow(u"&Descrição:"_s, FEditDescricao);
    f->addRow(u"&Repasse:"_s, FCheckRepasse);
    f->addRow(u"&Grupo:"_s, linhaGrupo);
    // Must follow the creation of both the cursor and the combo, as it filters the one and reloads
    // the other.
    filtrarGrupos();
    resize(Escalar(420), Escalar(190));
}

void TFormCategoriaFinanceiroMan::filtrarGrupos()
{
    // The filter is switched off while its text changes and then on again, for example with TIPO =
    // 'R'. The combo is reloaded last so that its list matches the filtered groups.
    FGrupos->cds->setFiltered(false);
    FGrupos->cds->setFilter(u"TIPO = '%1'"_s.arg(FTipoCategoria));
    FGrupos->cds->setFiltered(true);
    FComboGrupo->Recarregar();
}

void TFormCategoriaFinanceiroMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    FCategoria = qobject_cast<TDmCategoriaFinanceiro*>(ADataModule);
    // With another kind of module nothing is bound and FCategoria stays null, which NovoGrupo
    // checks before it touches the field.
    if (!FCategoria)
        return;
    // The description's binding stands for all three, which are made together, so a second call
    // does not bind the controls twice.
    if (!TDataBinding::De(FEditDescricao)) {
        new TDataBinding(FEditDescricao, DataSource(), FCategoria->DESCRICAO->FieldName());
        new TDataBinding(FCheckRepasse, DataSource(), FCategoria->REPASSE->FieldName());
        new TDataBinding(FComboGrupo, DataSource(), FCategoria->GRUPO_CATEGORIA_FINANCEIRO_ID->FieldName());
    }
    FCategoria->OnInserirCategoria = [this] {
        FCategoria->GRUPO_CATEGORIA_FINANCEIRO_ID->Clear();
        // The kind follows the group; without one the new category still has the editor's.
        FCategoria->TIPO->setAsString(FTipoCategoria);
        // The group must exist and be of the editor's kind. An expense asked for with a revenue
        // group therefore starts as "D" with no group, not as a mismatched pair.
        if (FCategoria->LocalizarGrupo(FGrupoID) && FCategoria->Grupo()->TIPO->AsString() == FTipoCategoria)
            FCategoria->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(FGrupoID);
    };
}

bool TFormCategoriaFinanceiroMan::NovoGrupo()
{
    // The cast gives null both when no such module is found and when it is not an entity module;
    // either way no group is created.
    auto* modulo = dynamic_cast<IEntityModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TDmGrupoCategoriaFinanceiro::ModuleIDGrupoCategoria)));
    if (!modulo)
        return false;
    // The groups the register edits from here are of this kind, and new ones get it.
    auto grupos = std::make_unique<TDmGrupoCategoriaFinanceiro>(this);
    // Called explicitly because make_unique runs only the constructor.
    grupos->AfterConstruction();
    grupos->cds->setFilter(u"TIPO = '%1'"_s.arg(FTipoCategoria));
    grupos->cds->setFiltered(true);
    TDmGrupoCategoriaFinanceiro* dm = grupos.get();
    // The handler keeps its own copy of the kind. It also holds the plain pointer dm, valid
    // because grupos owns the module until this method returns.
    const QString tipo = FTipoCategoria;
    grupos->OnInserirGrupo = [dm, tipo] { dm->TIPO->setAsString(tipo); };
    grupos->cds->OpenEmpty();
    // Without a new group the combo and the category stay as they were.
    if (!modulo->Novo(dm, false))
        return false;
    const QString novo = dm->GRUPO_CATEGORIA_FINANCEIRO_ID->AsString();
    // The shared groups come first, since the editor's cursor is cloned from them; refreshing only
    // the clone could miss the new group. Shared groups not yet open are opened instead of
    // refreshed.
    TDmGrupoCategoriaFinanceiro* compartilhado = GetLookup().Obter<TDmGrupoCategoriaFinanceiro>();
    if (compartilhado->cds->Active())
        compartilhado->cds->Refresh();
    else
        compartilhado->OpenLookups();
    FGrupos->cds->Refresh();
    FComboGrupo->Recarregar();
    // The field can be written only while the category is being inserted or edited. In browse
    // state the new group is merely offered in the list.
    if (!novo.isEmpty() && FCategoria && DataSet() && DataSet()->State() != TDataSetState::dsBrowse) {
        FCategoria->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(novo);
        // The value was set on the field and not through the combo, so the combo has to read it
        // back.
        FComboGrupo->LerCampo();
    }
    return true;
}

bool TFormCategoriaFinanceiroMan::Novo(TCustomDM* ADataModule, const QString& TipoCategoria, const QString& GrupoID)
{
    // The form has no parent; the unique_ptr destroys it on return and also when an exception
    // passes through.
    const std::unique_ptr<TFormCategoriaFinanceiroMan> form(new TFormCategoriaFinanceiroMan(nullptr, GrupoID, TipoCategoria));
    form->SetDataModule(ADataModule);
    return form->NovoRegistro(true, true);
}

bool TFormCategoriaFinanceiroMan::Editar(TCustomDM* ADataModule, const QString& TipoCategoria, const QString& GrupoID)
{
    const std::unique_ptr<TFormCategoriaFinanceiroMan> form(new TFormCategoriaFinanceiroMan(nullptr, GrupoID, TipoCategoria));
    form->SetDataModule(ADataModule);
    // GrupoID plays no part in the edited record; it is used only by the insert handler. The kind
    // still limits the groups offered.
    return form->EditarRegistro(true);
}
