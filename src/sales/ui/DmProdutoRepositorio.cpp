/*
 * Builds the pickers that grids and filters use for products, suppliers, representatives, product
 * kinds and commission kinds. A helper gives the lookup pickers the same base settings, and the
 * constructor then adjusts single ones. Apart from the Lei Kandir picker, which has a filtered
 * clone, the lookup pickers read data sets of the shared product module or of the supplier and
 * representative modules reached through it. ProdutoAtual narrows the two supplier pickers to one
 * product.
 */
#include "sales/ui/DmProdutoRepositorio.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/ProdutoConsts.h"
#include "registers/RepresentanteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Makes a picker owned by owner and listing fonte. The settings here are starting values: the
// constructor changes some of them afterwards through Properties(), so a change here reaches every
// lookup picker that does not override it.
TEditItemLookupComboBox* lookup(QObject* owner, const char* nome, TDataSet* fonte, const QString& chave,
                                const QStringList& colunas, bool ordenar = true)
{
    auto* item = new TEditItemLookupComboBox(owner);
    item->setObjectName(QString::fromLatin1(nome));
    TLookupComboBoxProperties& p = item->Properties();
    p.ListSource = fonte;
    p.KeyFieldName = chave;
    p.ListFieldNames = colunas;
    // Column 0 is the first name in colunas; -1 stands for no sort column.
    p.SortColumn = ordenar ? 0 : -1;
    p.SortAscending = true;
    p.CaseInsensitiveSearch = true;
    p.GridLines = false;
    p.ClearWithDelete = true;
    return item;
}

} // namespace

TDmProdutoRepositorio::TDmProdutoRepositorio(QObject* owner) : TCustomDM(owner)
{
    FProduto = GetLookup().Obter<TDmProduto>();
    // The products are shared, so they are opened here only when they are not open yet.
    if (!FProduto->cdsProduto->Active())
        FProduto->OpenLookups();
    // The supplier pickers' filter captures this pointer, so the supplier module must live as long
    // as those pickers are used.
    TDmFornecedorClient* fornecimentos = FProduto->Fornecedor();

    cxEditRepositoryLookupComboBoxItemProduto =
        lookup(this, "cxEditRepositoryLookupComboBoxItemProduto", FProduto->cdsProduto, u"ID"_s, {u"NOME"_s});
    cxEditRepositoryLookupComboBoxItemProduto->SetImmediatePost(true);
    cxEditRepositoryLookupComboBoxItemProduto->Properties().DropDownRows = 23;
    // Lists the same products with the same key as the picker above, but keeps the helper's
    // settings for posting and drop-down rows.
    cxEditRepositoryLookupComboBoxItemProdutoTodos =
        lookup(this, "cxEditRepositoryLookupComboBoxItemProdutoTodos", FProduto->cdsProduto, u"ID"_s, {u"NOME"_s});
    // The key is FORNECIMENTO_ID, not the FORNECEDOR_ID used by
    // cxDisplayEmptyLookupComboBoxFornecedores, so values of the two pickers cannot be exchanged.
    cxEditRepositoryLookupComboBoxItemFornecedor = lookup(this, "cxEditRepositoryLookupComboBoxItemFornecedor",
                                                          fornecimentos->cdsFornecedor, u"FORNECIMENTO_ID"_s,
                                                          {u"NOME"_s, u"DESCRICAO"_s});
    cxEditRepositoryLookupComboBoxItemFornecedor->SetImmediatePost(true);
    cxEditRepositoryLookupComboBoxItemFornecedor->Properties().DropDownAutoSize = true;
    // Overrides the helper's setting for this picker; the SemBotao one still clears with the
    // delete key.
    cxEditRepositoryLookupComboBoxItemFornecedor->Properties().ClearWithDelete = false;
    // Same rows and key as the supplier picker above, but passed false for ordenar, so it has no
    // sort column.
    cxEditRepositoryLookupComboBoxItemFornecedorSemBotao =
        lookup(this, "cxEditRepositoryLookupComboBoxItemFornecedorSemBotao", fornecimentos->cdsFornecedor,
               u"FORNECIMENTO_ID"_s, {u"NOME"_s, u"DESCRICAO"_s}, false);
    cxEditRepositoryLookupComboBoxItemFornecedorSemBotao->SetImmediatePost(true);
    cxEditRepositoryLookupComboBoxItemFornecedorSemBotao->Properties().DropDownAutoSize = true;
    // Both supplier pickers get the same row filter, so they offer the same suppliers for a
    // product.
    for (TEditItemLookupComboBox* item : {cxEditRepositoryLookupComboBoxItemFornecedor,
                                          cxEditRepositoryLookupComboBoxItemFornecedorSemBotao})
        item->Properties().Listar = [this, fornecimentos] {
            // Reads the supplier data set's current record, so that must be the row being tested.
            // With ProdutoAtual "7", a row whose PRODUTO_ID reads "7" is listed and one reading
            // "8" is not; an empty ProdutoAtual lists them all. The comparison is between texts,
            // so ProdutoAtual must be written as AsString gives it.
            return ProdutoAtual.isEmpty() || fornecimentos->PRODUTO_ID->AsString() == ProdutoAtual;
        };
    cxEditRepositoryLookupComboBoxItemRepresentante =
        lookup(this, "cxEditRepositoryLookupComboBoxItemRepresentante", fornecimentos->Representante()->cdsRepresentante,
               u"REPRESENTACAO_ID"_s, {u"NOME"_s, u"DESCRICAO"_s});
    cxEditRepositoryLookupComboBoxItemRepresentante->SetImmediatePost(true);
    // This picker and the next two keep the helper's settings unchanged and have no product
    // filter, so they list whatever their data sets hold whichever product is current.
    cxDisplayEmptyLookupComboBoxFornecedorRepresentante =
        lookup(this, "cxDisplayEmptyLookupComboBoxFornecedorRepresentante", FProduto->cdsFornecedorRepresentanteLookup,
               u"PESSOA_ID"_s, {u"NOME"_s});
    cxDisplayEmptyLookupComboBoxFornecedores = lookup(this, "cxDisplayEmptyLookupComboBoxFornecedores",
                                                      FProduto->cdsFornecedoresLookup, u"FORNECEDOR_ID"_s, {u"NOME"_s});
    cxDisplayEmptyLookupComboBoxRepresentantes =
        lookup(this, "cxDisplayEmptyLookupComboBoxRepresentantes", FProduto->cdsRepresentantesLookup,
               u"REPRESENTANTE_ID"_s, {u"NOME"_s});

    // The Lei Kandir products: a cursor of its own over the shared products.
    FProdutoLeiKandir = GetLookup().Clonar<TDmProduto>(this);
    // The filter goes on the clone; on the shared products it would also cut down the two product
    // pickers made above.
    FProdutoLeiKandir->cdsProduto->FilterByList(FProdutoLeiKandir->ID, ProdutoConsts::ProdutosLeiKandir());
    // Uses the same ID key as the other product pickers, so a value chosen here means the same
    // product there.
    cxEditRepositoryLookupComboBoxItemLeiKandir = lookup(this, "cxEditRepositoryLookupComboBoxItemLeiKandir",
                                                         FProdutoLeiKandir->cdsProduto, u"ID"_s, {u"NOME"_s}, false);

    cxEditRepositoryImageComboBoxItemTipo = new TEditItemImageComboBox(this);
    cxEditRepositoryImageComboBoxItemTipo->setObjectName(u"cxEditRepositoryImageComboBoxItemTipo"_s);
    cxEditRepositoryImageComboBoxItemTipo->SetImmediatePost(true);
    // Each pair holds the caption first and the code second, the reverse of AddItem's order. The
    // first one names std::pair, from which the plain braces after it take their type.
    for (const auto& [descricao, codigo] :
         {std::pair{u"Cruzeiro"_s, "CM"}, {u"Diárias de hospedagem"_s, "DH"}, {u"Locação de Veículos"_s, "LV"},
          {u"Outros"_s, "OU"}, {u"Pacote Turístico"_s, "PT"}, {u"Passagem Aérea"_s, "PA"}, {u"Seguro Viagem"_s, "SV"},
          {u"Produto CVC"_s, "CV"}, {u"Operação Própria"_s, "OP"}})
        cxEditRepositoryImageComboBoxItemTipo->AddItem(QString::fromLatin1(codigo), descricao);
    // Made without SetImmediatePost, in contrast to the kind picker above.
    cxEditRepositoryImageComboBoxItemTipoComissao = new TEditItemImageComboBox(this);
    cxEditRepositoryImageComboBoxItemTipoComissao->setObjectName(u"cxEditRepositoryImageComboBoxItemTipoComissao"_s);
    // The value kept is the letter; the caption is for display, so it can be reworded without
    // touching stored values.
    cxEditRepositoryImageComboBoxItemTipoComissao->AddItem(u"P"_s, u"Porcentagem"_s);
    cxEditRepositoryImageComboBoxItemTipoComissao->AddItem(u"V"_s, u"Valor"_s);
}
