/*
 * Edits one person's row in a commission role: his plan, start date and not-commissioned mark,
 * over a grid of goals with one column per month. SetDataSet has to come before the editing, since
 * it finds the data module that the loading, the goal buttons and BeforePost work on. Editing and
 * inserting both end in carregar, which shows the person, reloads the plans and fetches the goals
 * when they are needed. Adding or editing a goal saves this row first and then opens the goal in
 * its own dialog, while deleting works directly on the goals dataset.
 */
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"

#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "commissions/ui/FormMetasMan.h"
#include "commissions/ui/GradeEditor.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/DmFuncaoPessoa.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed from zero, so entry 0 heads the column MES_01 and entry 11 the column MES_12.
const char* const MesesCurtos[12] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

QPushButton* botao(QWidget* Pai, const QString& Nome, const QString& Texto)
{
    auto* b = new QPushButton(Texto, Pai);
    b->setObjectName(Nome);
    // In a dialog, Enter would otherwise press an auto-default button, and typing a date could
    // open a goal.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormFuncaoPessoaPessoaMan::TFormFuncaoPessoaPessoaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Plano e Metas"_s);
    SetMostrarExcluirRestaurar(false);
    QWidget* area = dxLayoutControlDetalhes();
    FLabelPessoa = new QLabel(area);
    FLabelPessoa->setObjectName(u"LabelPessoa"_s);
    FComboPlano = new TLookupComboBox(area);
    FComboPlano->setObjectName(u"ComboPlano"_s);
    TLookup& lookup = GetLookup();
    // When the repository class is not registered, Obter is not called and the combo keeps the
    // properties it was built with.
    if (lookup.ClassesRegistradas().contains(&TDmPlanoComissaoRepositorio::staticMetaObject))
        FComboPlano->Properties() =
            lookup.Obter<TDmPlanoComissaoRepositorio>()->cxEditRepositoryLookupComboBoxItemPlanosComissao->Properties();
    FEditDataInicio = new TDateEditNulo(area);
    FEditDataInicio->setObjectName(u"EditDataInicio"_s);
    FEditDataInicio->setMaximumWidth(Escalar(140));
    FComboPlano->setMaximumWidth(Escalar(320));
    FCheckNaoComissionado = new QCheckBox(u"Não Comissionado"_s, area);
    FCheckNaoComissionado->setObjectName(u"CheckNaoComissionado"_s);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Pessoa:"_s, FLabelPessoa);
    l->addRow(u"Plano:"_s, FComboPlano);
    l->addRow(u"Data início:"_s, FEditDataInicio);
    l->addRow(QString(), FCheckNaoComissionado);

    auto* metas = new QGroupBox(u"Metas"_s, area);
    metas->setObjectName(u"GrupoMetas"_s);
    auto* lm = new QVBoxLayout(metas);
    auto* botoes = new QHBoxLayout;
    FButtonAdicionar = botao(metas, u"ButtonAdicionar"_s, u"Adicionar"_s);
    FButtonEditar = botao(metas, u"ButtonEditar"_s, u"Editar"_s);
    FButtonExcluirMeta = botao(metas, u"ButtonExcluirMeta"_s, u"Excluir"_s);
    botoes->addWidget(FButtonAdicionar);
    botoes->addWidget(FButtonEditar);
    botoes->addWidget(FButtonExcluirMeta);
    botoes->addStretch(1);
    lm->addLayout(botoes);
    FViewMetas = GradeEditor::Criar(metas, u"GridMetas"_s, FGridMetas);
    FViewMetas->OptionsSelection.MultiSelect = true;
    TGridColumn* ano = GradeEditor::Coluna(FViewMetas, u"ANO"_s, u"Ano"_s);
    ano->SetSortOrder(soAscending);
    ano->SetWidth(Escalar(50));
    // The field number is padded to two digits: i = 0 gives MES_01 and i = 9 gives MES_10. Without
    // the padding the first nine columns would name fields that do not match.
    for (int i = 0; i < 12; ++i)
        GradeEditor::Coluna(FViewMetas, u"MES_%1"_s.arg(i + 1, 2, 10, QChar(u'0')), QString::fromUtf8(MesesCurtos[i]),
                            new TEditItemMoeda(TFormatoNumero{2, {}, {}, true}));
    lm->addWidget(FGridMetas, 1);
    FGridMetas->setMinimumHeight(Escalar(140));
    l->addRow(metas);

    // Saving before a goal opens can throw, for example on a missing start date, and an exception
    // must not leave a Qt slot; the wrapper catches it here for the three buttons and for the
    // double click.
    connect(FButtonAdicionar, &QPushButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { AdicionarMeta(); }); });
    connect(FButtonEditar, &QPushButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { EditarMeta(); }); });
    connect(FButtonExcluirMeta, &QPushButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ExcluirMetas(); }); });
    FViewMetas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        // Set before the edit runs, so the click counts as handled even when there is no goal to
        // open or the edit fails.
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarMeta(); });
    };
    resize(Escalar(900), Escalar(460));
}

TFormFuncaoPessoaPessoaMan::~TFormFuncaoPessoaPessoaMan() = default;

// The base takes the dataset first, because DataModule() is read after it. A module of another
// type, or the one already in use, changes nothing, so setting the same dataset again does not
// connect the grid twice.
void TFormFuncaoPessoaPessoaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* dm = qobject_cast<TDmFuncaoPessoa*>(DataModule());
    if (!dm || dm == FDm)
        return;
    FDm = dm;
    // The three bindings are created together, so finding one on the plan combo means that all of
    // them exist.
    if (!TDataBinding::De(FComboPlano)) {
        new TDataBinding(FComboPlano, DataSource(), u"PLANO_COMISSAO_ID"_s);
        new TDataBinding(FEditDataInicio, DataSource(), u"DATA_INICIO"_s);
        new TDataBinding(FCheckNaoComissionado, DataSource(), u"NAO_COMISSIONADO"_s);
    }
    FViewMetas->DataController()->SetDataSet(dm->cdsMetas);
    // ExcluirMetas takes the selected keys from this controller and locates them by META_ID, so
    // both must use the same field.
    FViewMetas->DataController()->SetKeyFieldNames(u"META_ID"_s);
    connect(FViewMetas->DataController(), &TGridDataController::changed, this, [this] { atualizarBotoes(); });
}

void TFormFuncaoPessoaPessoaMan::carregar()
{
    if (!FDm)
        return;
    FLabelPessoa->setText(FDm->FPP_NOME->AsString());
    FComboPlano->Recarregar();
    // Opened on its own (not from the role's editor, which has every goal of the role).
    TQueryDataSet* metas = FDm->cdsMetas;
    // Goals are read when the dataset is closed, or when it has no pending changes and the
    // persons' dataset is not filtering its details. With two unsaved goals, for instance,
    // ChangeCount is 2 and the open data stays, so a fetch cannot replace them.
    if (!metas->Active() || (metas->ChangeCount() == 0 && !FDm->cdsFuncaoPessoaPessoa->FilterDetails()))
        FDm->cdsFuncaoPessoaPessoa->FetchDetail(metas);
    atualizarBotoes();
}

void TFormFuncaoPessoaPessoaMan::atualizarBotoes()
{
    // The order of the tests matters: no module or a closed dataset already gives false, and
    // IsEmpty is asked of an open one only.
    const bool comMetas = FDm && FDm->cdsMetas->Active() && !FDm->cdsMetas->IsEmpty();
    FButtonEditar->setEnabled(comMetas);
    FButtonExcluirMeta->setEnabled(comMetas);
}

void TFormFuncaoPessoaPessoaMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    carregar();
}

void TFormFuncaoPessoaPessoaMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    carregar();
}

// The start date is required just for a commissioned person: with the box checked, an empty date
// passes. The exception carries the date field along with the message.
void TFormFuncaoPessoaPessoaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (!FCheckNaoComissionado->isChecked() && FEditDataInicio->vazio())
        throw EValidationError(u"Informa a data inicio."_s, FEditDataInicio);
}

// The binding stores the plan's ID; this adds the plan's name to the same row, so that the two
// agree when it is posted. A row in browse state is put in edit first, while one being inserted or
// edited is left as it is.
void TFormFuncaoPessoaPessoaMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    if (!FDm)
        return;
    TQueryDataSet* ds = FDm->cdsFuncaoPessoaPessoa;
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    // With no plan chosen the name is cleared, whatever text the combo may be showing.
    FDm->FPP_PLANO->setAsString(FComboPlano->Value().isNull() ? QString() : FComboPlano->currentText());
}

bool TFormFuncaoPessoaPessoaMan::AdicionarMeta()
{
    // An exception while saving the person leaves here, before the goal dialog opens.
    SalvarEContinuar();
    const bool ok = TFormBaseEditDx::Novo<TFormMetasMan>(FDm->cdsMetas, false);
    atualizarBotoes();
    return ok;
}

// The test for an empty list comes before the save, so a double click on an empty grid does not
// save the person.
bool TFormFuncaoPessoaPessoaMan::EditarMeta()
{
    if (!FDm->cdsMetas->Active() || FDm->cdsMetas->IsEmpty())
        return false;
    SalvarEContinuar();
    return TFormBaseEditDx::Editar<TFormMetasMan>(FDm->cdsMetas, false);
}

void TFormFuncaoPessoaPessoaMan::ExcluirMetas()
{
    TQueryDataSet* metas = FDm->cdsMetas;
    if (!metas->Active() || metas->IsEmpty())
        return;
    // The keys are copied before the first deletion, since each deletion changes the rows the
    // selection refers to. A key that is no longer found is skipped.
    const QStringList chaves = ObterChavesSelecionadas(FViewMetas->DataController(), true);
    for (const QString& chave : chaves)
        if (metas->Locate(u"META_ID"_s, chave))
            metas->Delete();
    atualizarBotoes();
}
