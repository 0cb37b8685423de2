/*
 * Edits one supply of a product, adding to the inherited form a description, a Lei Kandir check
 * box and a grid of representatives. The constructor builds the controls, SetDataSet ties them to
 * the data module, and the start of an edit or insert loads the representatives and decides
 * whether the check box row shows. Picking a person or double-clicking a grid row opens
 * TFormRepresentacaoMan on the same dataset that feeds the grid. FFornecedor is null until
 * SetDataSet finds the module, so adding and editing representatives must come after it.
 */
#include "registers/ui/FormFornecimentoMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/ui/FormRepresentacaoMan.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormFornecimentoMan::TFormFornecimentoMan(QWidget* parent) : TFormCustomFornecimentoRepresentacao(parent)
{
    setWindowTitle(u"Fornecimento"_s);
    SetDataModuleClass(&TDmFornecedorClient::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMaxLength(50);
    FCheckRestituiLeiKandir = new QCheckBox(area);
    FCheckRestituiLeiKandir->setObjectName(u"CheckRestituiLeiKandir"_s);
    FFrameRepresentante = new TFrameSelecaoCliente(area);
    FFrameRepresentante->setObjectName(u"FrameAdicionarRepresentante"_s);
    FFrameRepresentante->show();
    FFrameRepresentante->Configurador()->SetDisplayEmpty(QString());
    FGridRepresentantes = new TGrid(area);
    FGridRepresentantes->setObjectName(u"GridRepresentantes"_s);
    FGridViewRepresentantes = FGridRepresentantes->CreateView<TGridTableView>();
    FGridRepresentantes->CreateLevel()->SetGridView(FGridViewRepresentantes);
    FGridViewRepresentantes->OptionsData.Editing = false;
    FGridViewRepresentantes->OptionsData.Inserting = false;
    FGridViewRepresentantes->OptionsData.Deleting = false;
    FGridViewRepresentantes->OptionsView.GroupByBox = false;
    FGridViewRepresentantes->OptionsView.ColumnAutoWidth = true;
    const struct { const char* campo; const char* titulo; bool moeda; } colunas[] = {
        {"NOME", "Representante", false},         {"PERCENTUAL_COMISSAO", "Percentual Comissão", false},
        {"VALOR_COMISSAO", "Valor Comissão", true}, {"PERCENTUAL_OVER", "Percentual Over", false},
        {"OVER_SOBRE", "Over sobre", false},
    };
    for (const auto& c : colunas) {
        TGridColumn* coluna = FGridViewRepresentantes->CreateColumn();
        coluna->SetFieldName(QString::fromLatin1(c.campo));
        coluna->SetCaption(QString::fromUtf8(c.titulo));
        // Each column first gets a numeric editor, with the column as its owner: VALOR_COMISSAO
        // has moeda true and takes the money format, PERCENTUAL_OVER has false and takes four
        // decimals. The name column loses it again below.
        coluna->SetProperties(new TEditItemMoeda(c.moeda ? TFormatoNumero::Moeda() : TFormatoNumero::PercentualQuatroDecimais(),
                                                 coluna));
        // Comparing with a string_view compares the characters; two plain char pointers would
        // compare addresses. The name is text, so its numeric editor is taken off.
        if (c.campo == std::string_view("NOME")) {
            coluna->SetProperties(nullptr);
            coluna->SetSortOrder(soAscending);
            coluna->SetWidth(180);
        }
    }
    FGridRepresentantes->setMinimumHeight(140);

    QFormLayout* l = LayoutDetalhes();
    // Index 1 makes the description the second row of the layout, ahead of the rows that stood
    // there before. The other controls go to the end.
    l->insertRow(1, u"Descrição:"_s, FEditDescricao);
    l->addRow(u"Restitui Lei Kandir:"_s, FCheckRestituiLeiKandir);
    l->addRow(u"Adicionar Representante:"_s, FFrameRepresentante);
    l->addRow(FGridRepresentantes);

    // The empty test matters because AdicionarRepresentante clears the picker when it is done, and
    // that must not start another addition with no person.
    FFrameRepresentante->OnPessoaIDChanged = [this] {
        const QString pessoa = FFrameRepresentante->PessoaID();
        if (!pessoa.isEmpty())
            AdicionarRepresentante(pessoa);
    };
    FGridViewRepresentantes->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        EditarRepresentante();
    };
}

void TFormFornecimentoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormCustomFornecimentoRepresentacao::SetDataSet(ADataSet);
    // Another kind of module, or the one already in use, changes nothing here, so repeated calls
    // do not reset the grid.
    if (auto* fornecedor = qobject_cast<TDmFornecedorClient*>(DataModule()); fornecedor && fornecedor != FFornecedor) {
        FFornecedor = fornecedor;
        // The bindings are made once and go through DataSource(). If the module is later replaced,
        // only the grid has to be pointed at the new representatives.
        if (!TDataBinding::De(FEditDescricao)) {
            new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
            new TDataBinding(FCheckRestituiLeiKandir, DataSource(), u"RESTITUI_LEI_KANDIR"_s);
            TDataBinding::De(FCheckRestituiLeiKandir)->ValorMarcado = true;
            TDataBinding::De(FCheckRestituiLeiKandir)->ValorDesmarcado = false;
        }
        FGridViewRepresentantes->DataController()->SetDataSet(fornecedor->Representante()->cdsRepresentante);
    }
}

// Runs after the base has started the edit or insert, since it works from the current supply: its
// representatives and its product.
void TFormFornecimentoMan::prepararDetalhes()
{
    if (!FFornecedor)
        return;
    TQueryDataSet* representacoes = FFornecedor->Representante()->cdsRepresentante;
    // Pending changes block the fetch, which would otherwise bring stored rows in over unsaved
    // ones. With the dataset open and two changes waiting, the rows are left as they are.
    if (!representacoes->Active() || representacoes->ChangeCount() == 0)
        FFornecedor->cdsFornecedor->FetchDetail(representacoes);
    // Stays false when no product module is registered in the lookup, and the row is then hidden.
    bool leiKandir = false;
    TLookup& lookup = GetLookup();
    if (lookup.ClassesRegistradas().contains(&TDmProduto::staticMetaObject))
        leiKandir = lookup.Obter<TDmProduto>()->PossuiRetencaoLeiKandir(FFornecedor->PRODUTO_ID->AsString());
    LayoutDetalhes()->setRowVisible(FCheckRestituiLeiKandir, leiKandir);
}

// Asks the layout and not the check box, because a widget reports itself as not visible while its
// window is still closed.
bool TFormFornecimentoMan::RestituiLeiKandirVisivel() const { return LayoutDetalhes()->isRowVisible(FCheckRestituiLeiKandir); }

void TFormFornecimentoMan::IniciarEdicao()
{
    TFormCustomFornecimentoRepresentacao::IniciarEdicao();
    prepararDetalhes();
}

void TFormFornecimentoMan::IniciarInclusao()
{
    TFormCustomFornecimentoRepresentacao::IniciarInclusao();
    prepararDetalhes();
}

// Inserts the representative first and lets the user complete it in its own form; if that form is
// not confirmed, the new row is cancelled. The picker is emptied on success, on cancel and on an
// exception, which is passed on.
void TFormFornecimentoMan::AdicionarRepresentante(const QString& PessoaID)
{
    TDmRepresentanteClient* rep = FFornecedor->Representante();
    // Read before anything else, while the picker still holds the person.
    const QString nome = FFrameRepresentante->PessoaNome();
    try {
        rep->Adicionar(PessoaID);
        rep->NOME->setAsString(nome);
        if (!TFormBaseEditDx::Novo<TFormRepresentacaoMan>(rep->cdsRepresentante, false))
            rep->cdsRepresentante->Cancel();
    } catch (...) {
        FFrameRepresentante->SetPessoaID(QString());
        throw;
    }
    FFrameRepresentante->SetPessoaID(QString());
}

// Does nothing when the dataset is closed or empty, as a double click may come with no
// representative to edit.
void TFormFornecimentoMan::EditarRepresentante()
{
    TQueryDataSet* representacoes = FFornecedor->Representante()->cdsRepresentante;
    if (representacoes->Active() && !representacoes->IsEmpty())
        TFormBaseEditDx::Editar<TFormRepresentacaoMan>(representacoes, false);
}
