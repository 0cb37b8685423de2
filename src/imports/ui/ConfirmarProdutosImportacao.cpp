/*
 * Decides whether an imported sale can go on as it is or the user must first pick its products.
 * Confirmar returns at once when all status data is confirmed and paid; otherwise it fills the
 * dialog through Preencher, shows it through Exibir and erases the unchecked products from the
 * caller's sale. The Index field of each row links it back to its position in Produtos, so that
 * list must not change while the dialog is open.
 */
#include "imports/ui/ConfirmarProdutosImportacao.h"

#include "data/DataSetHelper.h"
#include "imports/VendaVO.h"
#include "imports/ui/FormSelecaoProdutosImportacao.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

const QString kConfirmado = u"Confirmado"_s;
const QString kPago = u"Pago"_s;

// Status data that counts: a status with a description and a booking state.
const TStatusProduto* statusDe(const TProduto& Produto)
{
    // A missing status, or one without description or booking state, gives null and is treated as
    // no status at all.
    const TStatusProduto* s = Produto.Status.get();
    return s && !s->Descricao.isEmpty() && !s->Produto.isEmpty() ? s : nullptr;
}

} // namespace

TConfirmarProdutosImportacao::TConfirmarProdutosImportacao(TVendaVO& Venda) : FVendaVO(Venda)
{
    Exibir = [](TFormSelecaoProdutosImportacao& Dialogo) { return Dialogo.exec() == QDialog::Accepted; };
}

bool TConfirmarProdutosImportacao::TodosConfirmadosEPagos(const TVendaVO& Venda)
{
    // A product without status data does not count against the sale, so a sale with none at all
    // returns true and is imported without a question.
    for (const std::unique_ptr<TProduto>& p : Venda.Produtos)
        if (const TStatusProduto* s = statusDe(*p); s && (s->Produto != kConfirmado || s->Pagamento != kPago))
            return false;
    return true;
}

void TConfirmarProdutosImportacao::Preencher(TFormSelecaoProdutosImportacao& Dialogo) const
{
    TFormSelecaoProdutosImportacao& d = Dialogo;
    TClientDataSet& ds = *d.cdsDadosGrid();
    for (int i = 0; i < int(FVendaVO.Produtos.size()); ++i) {
        const TProduto& produto = *FVendaVO.Produtos[size_t(i)];
        const TStatusProduto* s = statusDe(produto);
        ds.Append();
        // A product without status data starts unchecked: it does not cause the dialog to open,
        // but once it is open the user has to check it to keep it.
        d.Importar->setAsBoolean(s && s->Produto == kConfirmado);
        // A product of an outside system may come without passengers: the cell stays empty.
        d.Passageiro->setAsString(produto.Passageiros.empty() ? QString() : produto.Passageiros.front()->Nome);
        if (s) {
            d.Produto->setAsString(s->Descricao);
            d.Situacao->setAsString(s->Produto);
            d.Pagamento->setAsString(s->Pagamento);
        }
        d.Index->setAsInteger(i);
        ds.Post();
    }
    ds.First();
    d.ConfigurarGrid();
}

bool TConfirmarProdutosImportacao::Confirmar()
{
    DBHELPERS_ASSERT(!FVendaVO.Produtos.empty(), u"A venda importada não tem produtos."_s);
    if (TodosConfirmadosEPagos(FVendaVO))
        return true;
    const std::unique_ptr<TFormSelecaoProdutosImportacao> dialogo(
        TFormBaseCore::Criar<TFormSelecaoProdutosImportacao>());
    TFormSelecaoProdutosImportacao& d = *dialogo;
    TClientDataSet& ds = *d.cdsDadosGrid();
    Preencher(d);
    // Cancelling leaves before anything is erased, so the sale keeps all its products.
    if (!Exibir(d))
        return false;
    std::vector<int> removidos;
    // The positions are only collected here; erasing during the loop would shift the positions
    // that later rows still refer to.
    TDataSetHelper::ForEach(ds, [&] {
        if (!d.Importar->AsBoolean())
            removidos.push_back(d.Index->AsInteger());
    });
    // From the highest position down, so the earlier ones stay valid.
    std::sort(removidos.rbegin(), removidos.rend());
    // With rows 1 and 3 of four unchecked, 3 is erased first and then 1, leaving the products that
    // were at 0 and 2.
    for (int i : removidos)
        FVendaVO.Produtos.erase(FVendaVO.Produtos.begin() + i);
    // Unchecking every row is not a way to import an empty sale; it ends in this message.
    DBHELPERS_ASSERT(!FVendaVO.Produtos.empty(), u"Nenhum produto restou para importar."_s);
    return true;
}
