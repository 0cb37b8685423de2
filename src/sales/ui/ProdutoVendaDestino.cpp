/*
 * Fills the destination list of a product line and checks that a destination was chosen. The
 * grid-row overload only finds or creates the row's combo and leaves the list to the other
 * overload, so both kinds of editor offer the same items.
 */
#include "sales/ui/ProdutoVendaDestino.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

void TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(TEditItemComboBox* Properties, const QString& TipoProduto)
{
    QStringList itens = TConfiguradorComboBox::Itens({DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdNacional),
                                                      DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdInternacional)},
                                                     {});
    // For type "SV" the list has three items, for other types two.
    if (TipoProduto == u"SV"_s)
        itens << DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdNavio);
    Properties->SetItems(itens);
    Properties->SetFixedList(true);
}

void TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(TVerticalGridRow* Edit, const QString& TipoProduto)
{
    auto* combo = qobject_cast<TEditItemComboBox*>(Edit->Cells(0).Properties.data());
    // An editor that is missing or of another class is replaced; an existing combo is kept and
    // refilled.
    if (!combo) {
        combo = new TEditItemComboBox({}, Edit);
        Edit->Cells(0).Properties = combo;
    }
    ConfigurarCombo(combo, TipoProduto);
}

void TValidadorVendasProdutosDestino::Validar(TDmBaseVendaClient& Venda)
{
    // FindField may give null: a data set without this field passes the check, while a present but
    // empty field raises the error.
    TField* destino = Venda.cdsVendasProdutos->FindField(u"DESTINO"_s);
    if (destino && destino->AsString().isEmpty())
        throw EValidationError(u"Destino é obrigatório."_s);
}
