/*
 * Builds the editor kinds that sale screens share, and points those that pick a sale's product
 * lines at one sale. The constructor fills fixed code lists and text lists through small local
 * builders, each returning an item owned by the module and named like its member. Two later lists
 * are derived from earlier ones, so the order of construction matters there. The line pickers
 * start without rows; SetVenda gives them, and the data source, the lines of a sale, or takes them
 * away.
 */
#include "sales/ui/DmVendaRepositorio.h"

#include "data/QueryDataSet.h"
#include "finance/ui/ConfiguradorImageComboBoxVendaSituacao.h"
#include "forms/DataSource.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "sales/BaseVendaDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a picker that pairs a stored code with a shown text: for "BRL" the item shows "Real".
// Codes pass through fromLatin1, so they must stay plain Latin-1, while the descriptions arrive as
// QString and may hold any character. An empty list is accepted and leaves the item for the caller
// to fill.
TEditItemImageComboBox* imagem(QObject* owner, const char* nome,
                               std::initializer_list<std::pair<const char*, QString>> itens)
{
    auto* item = new TEditItemImageComboBox(owner);
    item->setObjectName(QString::fromLatin1(nome));
    item->SetShowDescriptions(true);
    for (const auto& [valor, descricao] : itens)
        item->AddItem(QString::fromLatin1(valor), descricao);
    return item;
}

// Builds a text list; with fixa true it is marked as a fixed list. Passing opcoes replaces the
// default ocOrdenar rather than adding to it, so a caller that wants another option as well as
// sorting must name both.
TEditItemComboBox* textos(QObject* owner, const char* nome, const QStringList& itens, bool fixa,
                          TOpcoesConfiguradorComboBox opcoes = ocOrdenar)
{
    auto* item = new TEditItemComboBox({}, owner);
    item->setObjectName(QString::fromLatin1(nome));
    item->SetItems(TConfiguradorComboBox::Itens(itens, opcoes));
    item->SetFixedList(fixa);
    return item;
}

// Builds a picker over the lines of a sale, keyed by VENDAS_PRODUTOS_ID, with colunas as its list
// columns. SortColumn 0 refers to the first name in colunas, so changing the order of the names
// also changes the sorting. No list source is set here; SetVenda supplies it.
TEditItemLookupComboBox* linhas(QObject* owner, const char* nome, const QStringList& colunas)
{
    auto* item = new TEditItemLookupComboBox(owner);
    item->setObjectName(QString::fromLatin1(nome));
    TLookupComboBoxProperties& p = item->Properties();
    p.KeyFieldName = u"VENDAS_PRODUTOS_ID"_s;
    p.ListFieldNames = colunas;
    p.GridLines = false;
    p.CaseInsensitiveSearch = true;
    p.SortColumn = 0;
    return item;
}

} // namespace

TDmVendaRepositorio::TDmVendaRepositorio(QObject* owner) : TCustomDM(owner)
{
    dsProdutoVenda = new TDataSource(this);
    dsProdutoVenda->setObjectName(u"dsProdutoVenda"_s);

    cxEditRepositoryImageComboBoxItemSituacao = imagem(this, "cxEditRepositoryImageComboBoxItemSituacao", {});
    // The item is created empty above because its situations come from this shared configurator,
    // not from a list written here.
    TConfiguradorImageComboBoxVendaSituacao::Configurar(cxEditRepositoryImageComboBoxItemSituacao);
    cxEditRepositoryImageComboBoxItemMoeda = imagem(
        this, "cxEditRepositoryImageComboBoxItemMoeda",
        {{"BRL", u"Real"_s}, {"USD", u"Dólar"_s}, {"EUR", u"Euro"_s}, {"AUD", u"Dólar Australiano"_s},
         {"CAD", u"Dólar Canadense"_s}, {"NZD", u"Dólar da Nova Zelândia"_s}, {"CHF", u"Franco Suiço"_s},
         {"GBP", u"Libra Esterlina"_s}, {"ARS", u"Peso Argentino"_s}, {"CLP", u"Peso Chileno"_s},
         {"COP", u"Peso Colombiano"_s}, {"MXN", u"Peso Mexicano"_s}, {"UYU", u"Peso Uruguaio"_s},
         {"INR", u"Rúpia Indiana"_s}, {"JPY", u"Yen"_s}});
    cxEditRepositoryImageComboBoxItemMoeda->SetImmediatePost(true);
    cxEditRepositoryImageComboBoxItemTipoValor =
        imagem(this, "cxEditRepositoryImageComboBoxItemTipoValor", {{"C", u"Comissionado"_s}, {"N", u"Neto"_s}});

    cxEditRepositoryComboBoxItemRegime =
        textos(this, "cxEditRepositoryComboBoxItemRegime",
               {u"All inclusive"_s, u"Café da manhã"_s, u"Freestyle"_s, u"Meia pensão"_s, u"Pensão completa"_s, u"Sem café"_s},
               false);
    cxEditRepositoryComboBoxItemTipoAcomodacao =
        textos(this, "cxEditRepositoryComboBoxItemTipoAcomodacao",
               {u"Duplo Casal"_s, u"Duplo Solteiro"_s, u"Quádruplo"_s, u"Single"_s, u"Triplo"_s}, false);
    cxEditRepositoryComboBoxItemCategoriaQuarto = textos(
        this, "cxEditRepositoryComboBoxItemCategoriaQuarto",
        {u"1 Domitório"_s, u"2 Ambientes"_s, u"Classic Room"_s, u"Conjugado"_s, u"Executivo"_s, u"Júnior"_s, u"Luxo"_s,
         u"Luxo Superior"_s, u"Premium"_s, u"Royal Luxo"_s, u"Standard"_s, u"Suíte"_s, u"Suíte Executiva"_s,
         u"Suíte Júnior"_s, u"Suíte Master"_s, u"Suíte Senior"_s, u"Superior"_s},
        false);
    cxEditRepositoryComboBoxItemTipoCabine = textos(
        this, "cxEditRepositoryComboBoxItemTipoCabine",
        {u"Courtyard Villa"_s, u"Externa"_s, u"Externa com varanda"_s, u"Externa com varanda Francesa"_s,
         u"Externa com vista obstruída"_s, u"Externa Individual"_s, u"Externa luxo com varanda"_s,
         u"Externa luxo com varanda plus"_s, u"Externa Superior"_s, u"Interna"_s, u"Interna superior"_s,
         u"Mini Suíte"_s, u"Penthouse"_s, u"Royal suite"_s, u"Royal suite com varanda"_s, u"Studio"_s,
         u"Suite com varanda"_s, u"Suite Júnior"_s, u"Suite júnior com varanda"_s, u"Suite Luxo"_s,
         u"Suite luxo com varanda"_s},
        false);
    const QStringList destinos = {u"Alasca"_s, u"América do Norte"_s, u"Antártica"_s, u"Caribe"_s, u"Costa brasileira"_s,
                                  u"Dubai"_s, u"Europa"_s, u"Hawai"_s, u"Patagônia"_s, u"Tahiti"_s};
    const QStringList transportes = {u"Próprio"_s, u"Rodoviário"_s, u"Sem transporte"_s, u"Voo fretado"_s, u"Voo regular"_s};
    cxEditRepositoryComboBoxItemDestinoNavio = textos(this, "cxEditRepositoryComboBoxItemDestinoNavio", destinos, false);
    // Transport is the one plain text list built as fixed; the lodging, cabin and destination
    // lists above pass false.
    cxEditRepositoryComboBoxItemTransporte = textos(this, "cxEditRepositoryComboBoxItemTransporte", transportes, true);
    // The filters' variants: "[ Todos ]" first, then the plain items in their order.
    cxEditRepositoryComboBoxItemDestinoNavioTodos =
        textos(this, "cxEditRepositoryComboBoxItemDestinoNavioTodos",
               cxEditRepositoryComboBoxItemDestinoNavio->Items(), true, ocIncluirItemTodos);
    // Reads the items back from the transport item, so that one must already exist. Passing only
    // ocIncluirItemTodos asks for no second sorting.
    cxEditRepositoryComboBoxItemTransporteTodos =
        textos(this, "cxEditRepositoryComboBoxItemTransporteTodos", cxEditRepositoryComboBoxItemTransporte->Items(), true,
               ocIncluirItemTodos);

    cxEditRepositoryLookupComboBoxItemProdutosVenda =
        linhas(this, "cxEditRepositoryLookupComboBoxItemProdutosVenda", {u"INDICE"_s, u"PRODUTO"_s, u"VALOR_TOTAL"_s});
    cxEditRepositoryLookupComboBoxItemProdutosVenda->SetImmediatePost(true);
    cxEditRepositoryLookupComboBoxItemProdutosVendaNome =
        linhas(this, "cxEditRepositoryLookupComboBoxItemProdutosVendaNome", {u"PRODUTO"_s});
}

// The sale is stored under its base module type, hence the cast. FVenda is a QPointer, so this
// gives null both before a sale is set and after the sale module has been destroyed.
TDmBaseVendaClient* TDmVendaRepositorio::Venda() const { return qobject_cast<TDmBaseVendaClient*>(FVenda.data()); }

// Moves the data source and both line pickers together, so that they show lines of the same sale.
// With null, all three lose their dataset. Any new line picker must be added to the loop, or it
// would keep listing the previous sale.
void TDmVendaRepositorio::SetVenda(TDmBaseVendaClient* Venda)
{
    FVenda = Venda;
    TDataSet* linhasVenda = Venda ? static_cast<TDataSet*>(Venda->cdsVendasProdutos) : nullptr;
    dsProdutoVenda->SetDataSet(linhasVenda);
    for (TEditItemLookupComboBox* item :
         {cxEditRepositoryLookupComboBoxItemProdutosVenda, cxEditRepositoryLookupComboBoxItemProdutosVendaNome})
        item->Properties().ListSource = linhasVenda;
}
