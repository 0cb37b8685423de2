/*
 * Edits a commission plan as three nested levels: bands, the selected band's products and the
 * selected product row's rules. The constructor builds the controls without data, SetDataModule
 * connects them to the module's data sets, and IniciarEdicao or IniciarInclusao then loads the
 * details, so the module has to be set first. The add methods work under the current row of the
 * level above and refuse when that level is empty. The data sets' cursors are therefore shared
 * state: they decide where a new row goes and which row an editor opens.
 */
#include "commissions/ui/FormPlanoComissaoMan.h"

#include "commissions/DmPlanoComissao.h"
#include "commissions/ui/ConfiguradorLookupComboBoxFuncao.h"
#include "commissions/ui/DmFuncaoPessoaRepositorio.h"
#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "commissions/ui/FormPercentualMetaMan.h"
#include "commissions/ui/FormPlanoComissaoValoresMan.h"
#include "commissions/ui/GradeEditor.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "sales/DmFuncaoPessoa.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The products a plan row may name: active ones other than the agency's own operations.
TDmProduto* produtosDoPlano(QObject* Combo)
{
    // The filter goes on the clone taken for this combo and not on the module from Obter, whose
    // list the product grid uses to name inactive products too.
    TDmProduto* produtos = GetLookup().Clonar<TDmProduto>(Combo);
    TQueryDataSet* ds = produtos->cdsProduto;
    TField* ativo = produtos->ATIVO;
    TField* tipo = produtos->TIPO;
    // Filtering is off while the handler is replaced and comes on again below, so the rows are
    // tested with the new condition.
    ds->setFiltered(false);
    // The captured fields belong to the clone, so the handler is valid only as long as the clone
    // lives. Both conditions must hold: an active product of type "OP" is left out, and so is an
    // inactive one of another type.
    ds->OnFilterRecord = [ativo, tipo](TDataSet&, bool& aceito) {
        aceito = ativo->AsBoolean() && tipo->AsString() != u"OP"_s;
    };
    ds->setFiltered(true);
    return produtos;
}

// Empties a combo after its choice was used. With the signals blocked, the change does not come
// back through valueChanged, the signal that started the addition.
void limpar(TLookupComboBox* Combo)
{
    const QSignalBlocker bloqueio(Combo);
    Combo->setValue(QVariant());
}

// Opens the rule window of class F. Nova is for a row the caller has already appended; otherwise
// the window edits the row the cursor is on.
template <class F> bool abrirRegra(TQueryDataSet* Regras, bool Nova)
{
    return Nova ? TFormBaseEditDx::Novo<F>(Regras, false) : TFormBaseEditDx::Editar<F>(Regras, false);
}

// Asked before Obter, so that the grid can still be built when an editor repository is not
// registered. The test compares the address of the meta-object, so it needs this exact class, not
// a derived one.
bool registrado(const QMetaObject& Classe) { return GetLookup().ClassesRegistradas().contains(&Classe); }

} // namespace

// Only the band grid gets its column here. The columns of the other two grids wait for
// configurarLookups, which runs once a data module is set.
TFormPlanoComissaoMan::TFormPlanoComissaoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Plano de Comissão"_s);
    SetDataModuleClass(&TDmPlanoComissao::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    dsFaixasMeta = new TDataSource(this);
    dsProdutos = new TDataSource(this);
    dsPessoas = new TDataSource(this);

    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMaxLength(30);
    LayoutDetalhes()->addRow(u"Nome do Plano:"_s, FEditDescricao);

    auto* faixas = new QGroupBox(u"Percentual atingido da meta"_s, area);
    faixas->setObjectName(u"GrupoFaixas"_s);
    auto* lf = new QVBoxLayout(faixas);
    auto* linhaFaixa = new QHBoxLayout;
    FEditPercentual = new TCurrencyEdit(faixas);
    FEditPercentual->setObjectName(u"EditPercentual"_s);
    TConfiguradorEdit::PercentualDuasDecimais(FEditPercentual);
    FEditPercentual->setMaximumWidth(Escalar(120));
    FActionAdicionarFaixa = new QAction(u"Adicionar"_s, this);
    FActionAdicionarFaixa->setObjectName(u"ActionAdicionarFaixaDeMeta"_s);
    FButtonAdicionarFaixa = new QPushButton(u"Adicionar"_s, faixas);
    FButtonAdicionarFaixa->setObjectName(u"ButtonAdicionarFaixa"_s);
    // In a dialog a push button can be pressed by Enter from another field; with this off, Enter
    // in the plan's name does not add a band.
    FButtonAdicionarFaixa->setAutoDefault(false);
    connect(FButtonAdicionarFaixa, &QPushButton::clicked, FActionAdicionarFaixa, &QAction::trigger);
    // The add and edit methods report bad input by throwing, and an exception must not pass
    // through Qt's signal delivery. That is why the handlers that call them run inside
    // ExecutarTratandoExcecao.
    connect(FActionAdicionarFaixa, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { AdicionarFaixaDeMeta(); }); });
    linhaFaixa->addWidget(FEditPercentual);
    linhaFaixa->addWidget(FButtonAdicionarFaixa);
    linhaFaixa->addStretch(1);
    lf->addLayout(linhaFaixa);
    FViewFaixas = GradeEditor::Criar(faixas, u"GridFaixas"_s, FGridFaixas);
    TGridColumn* percentual = GradeEditor::Coluna(FViewFaixas, u"PERCENTUAL_ATINGIDO"_s, u"Percentual atingido"_s);
    GradeEditor::FormatarDecimal(FViewFaixas, percentual, TFormatoNumero::PercentualDuasDecimais());
    // The order belongs to the view and not to the data set: a band of 80 appended after one of
    // 100 is shown above it.
    percentual->SetSortOrder(soAscending);
    lf->addWidget(FGridFaixas, 1);

    auto* produtos = new QGroupBox(u"Produtos"_s, area);
    produtos->setObjectName(u"GrupoProdutos"_s);
    auto* lp = new QVBoxLayout(produtos);
    auto* linhaProduto = new QFormLayout;
    FComboProduto = new TLookupComboBox(produtos);
    FComboProduto->setObjectName(u"ComboProduto"_s);
    linhaProduto->addRow(u"Adicionar:"_s, FComboProduto);
    lp->addLayout(linhaProduto);
    FViewProdutos = GradeEditor::Criar(produtos, u"GridProdutos"_s, FGridProdutos);
    lp->addWidget(FGridProdutos, 1);

    auto* pessoas = new QGroupBox(u"Pessoas"_s, area);
    pessoas->setObjectName(u"GrupoPessoas"_s);
    auto* lr = new QVBoxLayout(pessoas);
    auto* linhaFuncao = new QFormLayout;
    FComboFuncao = new TLookupComboBox(pessoas);
    FComboFuncao->setObjectName(u"ComboFuncao"_s);
    linhaFuncao->addRow(u"Adicionar Função:"_s, FComboFuncao);
    lr->addLayout(linhaFuncao);
    FViewPessoas = GradeEditor::Criar(pessoas, u"GridPessoas"_s, FGridPessoas);
    lr->addWidget(FGridPessoas, 1);

    // Bands and products side by side over the rules.
    auto* linha = new QHBoxLayout;
    linha->addWidget(faixas, 1);
    linha->addWidget(produtos, 2);
    LayoutDetalhes()->addRow(linha);
    LayoutDetalhes()->addRow(pessoas);
    FGridFaixas->setMinimumHeight(Escalar(150));
    FGridProdutos->setMinimumHeight(Escalar(150));
    FGridPessoas->setMinimumHeight(Escalar(150));

    // The choice itself is the command to add; there is no button. A null value means the combo
    // was emptied and adds nothing. The value is copied first because AdicionarProduto clears the
    // combo before it returns.
    connect(FComboProduto, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant v = FComboProduto->Value();
        if (!v.isNull())
            ExecutarTratandoExcecao(this, [&] { AdicionarProduto(v.toString()); });
    });
    connect(FComboFuncao, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant v = FComboFuncao->Value();
        if (!v.isNull())
            ExecutarTratandoExcecao(this, [&] { AdicionarFuncao(v.toString()); });
    });
    // The click is marked as handled before the window opens, so it counts as handled whatever the
    // outcome of the edit.
    FViewFaixas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarFaixa(); });
    };
    FViewPessoas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarRegra(); });
    };
    resize(Escalar(820), Escalar(640));
}

TFormPlanoComissaoMan::~TFormPlanoComissaoMan() = default;

// Connects the sources and grids to the module's three detail data sets. The module is read back
// from the base after its own SetDataModule. Setting the same module again stops early, which
// keeps the loaded details; a different one resets FDetalhesCarregados, so the next IniciarEdicao
// or IniciarInclusao loads its rows.
void TFormPlanoComissaoMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* dm = qobject_cast<TDmPlanoComissao*>(DataModule());
    if (!dm || dm == FDm)
        return;
    FDm = dm;
    FDetalhesCarregados = false;
    // The binding depends on DataSource() and not on the module, so the one made for the first
    // module also serves later ones.
    if (!TDataBinding::De(FEditDescricao))
        new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
    dsFaixasMeta->SetDataSet(dm->cdsPlanoComissaoMeta);
    dsProdutos->SetDataSet(dm->cdsPlanoComissaoProduto);
    dsPessoas->SetDataSet(dm->cdsPlanoComissaoPessoa);
    FViewFaixas->DataController()->SetDataSet(dm->cdsPlanoComissaoMeta);
    FViewFaixas->DataController()->SetKeyFieldNames(u"PLANO_COMISSAO_META_ID"_s);
    FViewProdutos->DataController()->SetDataSet(dm->cdsPlanoComissaoProduto);
    FViewProdutos->DataController()->SetKeyFieldNames(u"PLANO_COMISSAO_PRODUTO_ID"_s);
    FViewPessoas->DataController()->SetDataSet(dm->cdsPlanoComissaoPessoa);
    FViewPessoas->DataController()->SetKeyFieldNames(u"PLANO_COMISSAO_PESSOA_ID"_s);
}

// Runs once per form, with FFuncaoPessoaLookup as the mark that it is done. A later change of
// module reloads the details but must not add the columns a second time.
void TFormPlanoComissaoMan::configurarLookups()
{
    if (FFuncaoPessoaLookup)
        return;
    // Kept in a member because ClasseEditorRegra also looks roles up in it.
    FFuncaoPessoaLookup = TConfiguradorLookupComboBoxFuncao::Configurar(FComboFuncao);
    FProdutos = produtosDoPlano(FComboProduto);
    TConfiguradorLookupComboBox::Executar(FComboProduto, FProdutos->cdsProduto, ocComboListaFixa);
    // The product rows show any product they name, inactive ones too.
    auto* produto = new TEditItemLookupComboBox;
    TLookupComboBoxProperties& p = produto->Properties();
    p.ListSource = GetLookup().Obter<TDmProduto>()->cdsProduto;
    p.KeyFieldName = u"ID"_s;
    p.ListFieldNames = {u"NOME"_s};
    GradeEditor::Coluna(FViewProdutos, u"PRODUTO_ID"_s, u"Produto"_s, produto);
    configurarColunasRegras();
}

// Creates the columns of the rule grid in one call and then adjusts them by field name, so a field
// without a case here keeps its default look at width 100.
void TFormPlanoComissaoMan::configurarColunasRegras()
{
    CriarColunas(FViewPessoas);
    TGridColumn* funcao = nullptr;
    for (int i = 0; i < FViewPessoas->ColumnCount(); ++i) {
        TGridColumn* c = FViewPessoas->Columns(i);
        c->SetWidth(Escalar(100));
        // PERCENTUAL and PERCENTUAL_COM_INTERMEDIARIO are numbers and get four decimals.
        // PERCENTUAL_SOBRE and PERCENTUAL_INTERMEDIARIO_SOBRE share the prefix but hold the
        // selected fields as text, so the ending excludes them.
        if (c->FieldName().startsWith(u"PERCENTUAL"_s) && !c->FieldName().endsWith(u"SOBRE"_s))
            GradeEditor::FormatarDecimal(FViewPessoas, c, TFormatoNumero::PercentualQuatroDecimais());
        if (c->FieldName() == u"FUNCAO_PESSOA_ID"_s)
            funcao = c;
        // Without the registered repository these columns are left with the stored code, such as
        // "P" or "V", instead of its description.
        if (registrado(TDmPlanoComissaoRepositorio::staticMetaObject) &&
            (c->FieldName() == u"TIPO_COMISSAO"_s || c->FieldName() == u"TIPO_COMISSAO_INTERMEDIARIO"_s))
            c->SetProperties(GetLookup().Obter<TDmPlanoComissaoRepositorio>()->cxEditRepositoryImageComboBoxItemTipoComissao);
    }
    // The role comes first and is wider, 140 in place of the 100 set in the loop. When the data
    // set has no such column, the rest of the grid stands as it is.
    if (funcao) {
        funcao->SetCaption(u"Função"_s);
        funcao->SetWidth(Escalar(140));
        funcao->SetIndex(0);
        if (registrado(TDmFuncaoPessoaRepositorio::staticMetaObject))
            funcao->SetProperties(
                GetLookup().Obter<TDmFuncaoPessoaRepositorio>()->cxEditRepositoryLookupComboBoxItemFuncaoPessoa);
    }
}

// Loads the tree below the plan once per module. Bands that are already open with pending changes
// are not fetched again, since a reload would put those changes at risk.
void TFormPlanoComissaoMan::carregarDetalhes()
{
    if (!FDm || FDetalhesCarregados)
        return;
    FDetalhesCarregados = true;
    configurarLookups();
    TDmPlanoComissao& d = *FDm;
    // The plan's bands, then every product row of them and every rule of those rows at once;
    // the grids then follow their master in memory.
    if (!d.cdsPlanoComissaoMeta->Active() || d.cdsPlanoComissaoMeta->ChangeCount() == 0) {
        // Each level must be in memory before the next is fetched. With 3 bands of 2 products, the
        // first FetchAllDetails brings 6 product rows and the second the rules of all 6. The
        // detail filters are off meanwhile; with them on, only the 2 products of the current band
        // would be in view.
        d.cdsPlanoComissao->FetchDetail(d.cdsPlanoComissaoMeta);
        d.cdsPlanoComissaoMeta->setFilterDetails(false);
        d.cdsPlanoComissaoMeta->FetchAllDetails(false);
        d.cdsPlanoComissaoProduto->setFilterDetails(false);
        d.cdsPlanoComissaoProduto->FetchAllDetails(false);
    }
    // Filtering comes back even when the fetch was skipped, because the add methods rely on seeing
    // just the rows of the current master.
    d.cdsPlanoComissaoMeta->setFilterDetails(true);
    d.cdsPlanoComissaoProduto->setFilterDetails(true);
    // Makes a band current, so that the product and rule grids have a master row to follow.
    d.cdsPlanoComissaoMeta->First();
}

// The base goes first: the details are fetched for the plan row that is current afterwards.
void TFormPlanoComissaoMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    carregarDetalhes();
}

// A new plan takes the same path, since the combos and grid columns must exist before its first
// band is added.
void TFormPlanoComissaoMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    carregarDetalhes();
}

// The search compares exact Currency values and moves the cursor. With bands 80 and 100, typing
// 100 stops on the existing band and returns, leaving it selected with its products in view.
void TFormPlanoComissaoMan::AdicionarFaixaDeMeta()
{
    // The guard empties the edit on every way out: the error, the duplicate and the normal end.
    const auto limparEdit = qScopeGuard([this] { FEditPercentual->setNull(); });
    if (FEditPercentual->isNull())
        throw EValidationError(u"Valor Inválido!"_s, FEditPercentual);
    TDmPlanoComissao& d = *FDm;
    const Currency percentual = FEditPercentual->value();
    TQueryDataSet* faixas = d.cdsPlanoComissaoMeta;
    for (faixas->First(); !faixas->Eof(); faixas->Next())
        if (d.META_PERCENTUAL_ATINGIDO->AsCurrency() == percentual)
            return;
    faixas->Append();
    d.META_PERCENTUAL_ATINGIDO->setAsCurrency(percentual);
    faixas->Post();
}

// The loop sees only the products of the selected band, so the same product can also be added
// under another band. A product found stays the current row, and its rules are the ones shown.
void TFormPlanoComissaoMan::AdicionarProduto(const QString& ProdutoID)
{
    const auto limparCombo = qScopeGuard([this] { limpar(FComboProduto); });
    TDmPlanoComissao& d = *FDm;
    // A product row belongs to the current band, so without a band there is nothing to attach it
    // to.
    if (d.cdsPlanoComissaoMeta->IsEmpty())
        throw EValidationError(u"É necessário adicionar um percentual atingido da meta antes de adicionar um produto!"_s,
                               FComboProduto);
    TQueryDataSet* produtos = d.cdsPlanoComissaoProduto;
    for (produtos->First(); !produtos->Eof(); produtos->Next())
        if (d.PRODUTO_PRODUTO_ID->AsString() == ProdutoID)
            return;
    produtos->Append();
    d.PRODUTO_PRODUTO_ID->setAsString(ProdutoID);
    produtos->Post();
}

// One rule per role within the current product row; the same role may have another rule under a
// different product.
void TFormPlanoComissaoMan::AdicionarFuncao(const QString& FuncaoID)
{
    // The guard runs on leaving the method, after EditarRegra has returned, so the combo keeps the
    // role until then.
    const auto limparCombo = qScopeGuard([this] { limpar(FComboFuncao); });
    TDmPlanoComissao& d = *FDm;
    if (d.cdsPlanoComissaoProduto->IsEmpty())
        throw EValidationError(u"É necessário adicionar um produto antes de definir as comissões para pessoas!"_s,
                               FComboFuncao);
    TQueryDataSet* regras = d.cdsPlanoComissaoPessoa;
    for (regras->First(); !regras->Eof(); regras->Next())
        if (d.REGRA_FUNCAO_PESSOA_ID->AsString() == FuncaoID) {
            // The loop stopped on the rule of this role, so the cursor already points at the row
            // that EditarRegra opens.
            EditarRegra();
            return;
        }
    regras->Append();
    // The role must be set before EditarRegra, which reads it to choose the window. The row is not
    // posted here: it goes to the editor still being inserted.
    d.REGRA_FUNCAO_PESSOA_ID->setAsString(FuncaoID);
    EditarRegra(true);
}

// INTERMEDIARIO is read only after Locate has moved the lookup to the role, so the order of the
// conditions matters. A lookup not yet configured, a closed one or an unknown role leads to the
// general editor.
const QMetaObject* TFormPlanoComissaoMan::ClasseEditorRegra(const QString& FuncaoID) const
{
    TDmFuncaoPessoa* funcoes = FFuncaoPessoaLookup;
    if (funcoes && funcoes->cdsFuncaoPessoa->Active() &&
        funcoes->cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, FuncaoID) && funcoes->INTERMEDIARIO->AsString() == u"1"_s)
        return &TFormPlanoComissaoValoresIntermediarioMan::staticMetaObject;
    return &TFormPlanoComissaoValoresMan::staticMetaObject;
}

// Also returns false when there is no rule to edit. That check is skipped for Nova, whose row
// AdicionarFuncao has just appended.
bool TFormPlanoComissaoMan::EditarRegra(bool Nova)
{
    TQueryDataSet* regras = FDm->cdsPlanoComissaoPessoa;
    if (!Nova && (!regras->Active() || regras->IsEmpty()))
        return false;
    // The window is a template argument, fixed at compile time, so the class found at run time is
    // turned into one of the two calls here.
    if (ClasseEditorRegra(FDm->REGRA_FUNCAO_PESSOA_ID->AsString()) ==
        &TFormPlanoComissaoValoresIntermediarioMan::staticMetaObject)
        return abrirRegra<TFormPlanoComissaoValoresIntermediarioMan>(regras, Nova);
    return abrirRegra<TFormPlanoComissaoValoresMan>(regras, Nova);
}

// False means either that there was no band to edit or that the window was not confirmed.
bool TFormPlanoComissaoMan::EditarFaixa()
{
    TQueryDataSet* faixas = FDm->cdsPlanoComissaoMeta;
    if (!faixas->Active() || faixas->IsEmpty())
        return false;
    return TFormBaseEditDx::Editar<TFormPercentualMetaMan>(faixas, false);
}
