/*
 * Edits the percentages of four taxes on four value bases, national and international, for one
 * product. The constructor fills the product combo from this form's own filtered product module
 * and builds the grid, composing the field names from the lists in TDmPessoaProdutoImpostoClient.
 * No data is attached until SetDataSet binds the combo and the grid, and the grid helper is
 * created when the form is first shown.
 */
#include "registers/ui/FormPessoaProdutoImpostoMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridHelper.h"
#include "registers/DmProduto.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

namespace {

// Paired by position with TDmPessoaProdutoImpostoClient::Bases: one index picks the caption here
// and the field name part there, so both lists must keep the same order.
const char* const CategoriasImposto[] = {"Valor ", "Taxa de Serviço", "Taxa DU/RAV", "Taxa de Embarque"};
// The rows of a category, in the order shown, by index of the tax in the data client.
const std::pair<const char*, int> LinhasImposto[] = {{"IR", 0}, {"CSLL", 1}, {"PIS", 3}, {"COFINS", 2}};

} // namespace

TFormPessoaProdutoImpostoMan::TFormPessoaProdutoImpostoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Lei Kandir"_s);
    SetDataModuleClass(&TDmPessoaProdutoImpostoClient::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FComboProduto = new TLookupComboBox(area);
    FComboProduto->setObjectName(u"ComboProduto"_s);
    // Only the products that may carry the retention.
    FProdutos = GetLookup().Clonar<TDmProduto>(this);
    // The filter goes on the form's own copy, so it does not narrow the product list that others
    // get from the lookup.
    FProdutos->cdsProduto->FilterByList(FProdutos->ID, ProdutoConsts::ProdutosLeiKandir());
    TLookupComboBoxProperties& p = FComboProduto->Properties();
    p.ListSource = FProdutos->cdsProduto;
    p.KeyFieldName = u"ID"_s;
    p.ListFieldNames = {u"NOME"_s};
    p.SortColumn = 0;
    p.CaseInsensitiveSearch = true;
    FComboProduto->Recarregar();

    FGrid = new TVerticalGrid(area);
    FGrid->setObjectName(u"GridImpostos"_s);
    FGrid->OptionsView.RowHeaderWidth = 170;
    TVerticalGridRow* cabecalho = FGrid->AddMultiEditorRow();
    for (const QString& escopo : {u"Nacional"_s, u"Internacional"_s}) {
        // Heading cells have neither caption nor field; their text is put straight into Value, so
        // they do not depend on a record.
        TVerticalGridRow::TCelula& c = cabecalho->AddCell(QString(), QString());
        c.Value = escopo;
        c.ReadOnly = true;
    }
    cabecalho->SetFocusing(false);
    for (int b = 0; b < 4; ++b) {
        TVerticalGridRow* categoria = FGrid->AddCategory(QString::fromUtf8(CategoriasImposto[b]));
        // Adds one row with two cells, national then international, in the order of the headings.
        // A read-only row also refuses the focus, so the user moves only among cells that can be
        // typed in.
        const auto linha = [&](const QString& titulo, const QString& nacional, const QString& inter, bool somenteLeitura) {
            TVerticalGridRow* r = FGrid->AddMultiEditorRow(categoria);
            for (const QString& campo : {nacional, inter}) {
                TVerticalGridRow::TCelula& c =
                    r->AddCell(titulo, campo, new TEditItemMoeda(TFormatoNumero::PercentualQuatroDecimais(), r));
                c.ReadOnly = somenteLeitura;
            }
            r->SetFocusing(!somenteLeitura);
        };
        const QString base = QLatin1String(TDmPessoaProdutoImpostoClient::Bases[size_t(b)]);
        for (const auto& [titulo, imposto] : LinhasImposto) {
            // Yields the tax name, the base name and the scope joined by underscores. The PIS row
            // carries index 3, so it takes Impostos[3] although it is shown third; the display
            // order is thus free of the order in the data client.
            const QString nome = QLatin1String(TDmPessoaProdutoImpostoClient::Impostos[size_t(imposto)]) + u'_' + base + u'_';
            linha(QString::fromLatin1(titulo), nome + u"NACIONAL"_s, nome + u"INTER"_s, false);
        }
        // The total is a field of its own, named with PERCENTUAL_ in place of a tax. The form only
        // displays it and does no adding up.
        linha(u"Total"_s, u"PERCENTUAL_"_s + base + u"_NACIONAL"_s, u"PERCENTUAL_"_s + base + u"_INTER"_s, true);
    }
    FGrid->setMinimumHeight(520);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Produto:"_s, FComboProduto);
    l->addRow(u"Incidir sobre:"_s, FGrid);
    resize(520, 700);
}

TFormPessoaProdutoImpostoMan::~TFormPessoaProdutoImpostoMan() = default;

// Binds once, at the first dataset that is not null. The combo's binding serves as the mark that
// this is done, so a repeated call does not attach a second one.
void TFormPessoaProdutoImpostoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    if (!ADataSet || TDataBinding::De(FComboProduto))
        return;
    new TDataBinding(FComboProduto, DataSource(), u"PRODUTO_ID"_s);
    FGrid->SetDataSet(ADataSet);
}

// A window gets a show event each time it is shown again, hence the null test. The helper is in
// place before the base handles the event.
void TFormPessoaProdutoImpostoMan::showEvent(QShowEvent* event)
{
    if (!FHelper)
        FHelper = new TVerticalGridHelper(this, vgoSingleCaptionInMultiEditor);
    TFormBaseEditDx::showEvent(event);
}
