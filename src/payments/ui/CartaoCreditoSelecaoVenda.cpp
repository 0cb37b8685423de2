/*
 * Two adapters with the same shape carry a stored card into different records: one writes the
 * supplier payment item, the other the agency's payment module. Both look fields up by name on
 * each use, after checking that the module still exists and switching the row to edit. They share
 * the helpers for the expiry and for the edit state, and neither posts the record.
 */
#include "payments/ui/CartaoCreditoSelecaoVenda.h"

#include "data/QueryDataSet.h"
#include "payments/VendaPagamentoData.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

namespace {

// A null expiry clears the field, so the date of a card chosen earlier does not remain.
void gravarValidade(TField* Campo, const QVariant& Validade)
{
    if (Validade.isNull())
        Campo->Clear();
    else
        Campo->setAsDate(Validade.toDate());
}

// Accepts null and closed datasets and leaves a row already being edited or inserted as it is.
void editarRegistroCartao(TDataSet* DataSet)
{
    if (DataSet && DataSet->Active() && DataSet->State() == TDataSetState::dsBrowse)
        DataSet->Edit();
}

} // namespace

TCartaoCreditoSelecaoFornecedor::TCartaoCreditoSelecaoFornecedor(TDmFinanceiroItemPagamento* Dados) : FDados(Dados) {}

// Gives null once the module is gone, which NumeroField and OperadoraField pass on to their
// callers. The writing methods check FDados first, so they can dereference the result.
TField* TCartaoCreditoSelecaoFornecedor::campo(const char* Nome) const
{
    return FDados ? &FDados->cds->FieldByName(QString::fromLatin1(Nome)) : nullptr;
}

TField* TCartaoCreditoSelecaoFornecedor::NumeroField() const { return campo("NUMERO"); }
TField* TCartaoCreditoSelecaoFornecedor::OperadoraField() const { return campo("OPERADORA"); }

void TCartaoCreditoSelecaoFornecedor::editar() { editarRegistroCartao(FDados ? FDados->cds : nullptr); }

void TCartaoCreditoSelecaoFornecedor::CartaoSelecionado(const TCartao& Cartao)
{
    if (!FDados)
        return;
    editar();
    campo("NUMERO")->setAsString(Cartao.Numero);
    campo("OPERADORA")->setAsString(Cartao.Operadora);
    gravarValidade(campo("VALIDADE"), Cartao.Validade);
    campo("NOME")->setAsString(Cartao.Nome);
    campo("CARTAO_PASSAGEM")->setAsString(Cartao.CartaoPassagem);
}

void TCartaoCreditoSelecaoFornecedor::CartaoRemovido()
{
    if (!FDados)
        return;
    editar();
    for (const char* nome : {"NUMERO", "OPERADORA", "VALIDADE", "NOME", "CARTAO_PASSAGEM"})
        campo(nome)->Clear();
}

TCartaoCreditoSelecaoAgencia::TCartaoCreditoSelecaoAgencia(TDmVendaPagamento* Pagamento) : FPagamento(Pagamento) {}

// Has no null check of its own: FPagamento must be tested before the call, as both public methods
// do.
TField* TCartaoCreditoSelecaoAgencia::campo(const char* Nome) const
{
    return &FPagamento->cds->FieldByName(QString::fromLatin1(Nome));
}

void TCartaoCreditoSelecaoAgencia::editar() { editarRegistroCartao(FPagamento ? FPagamento->cds : nullptr); }

void TCartaoCreditoSelecaoAgencia::CartaoSelecionado(const TCartao& Cartao)
{
    if (!FPagamento)
        return;
    editar();
    campo("CartaoNumero")->setAsString(Cartao.Numero);
    campo("CartaoOperadora")->setAsString(Cartao.Operadora);
    gravarValidade(campo("CartaoValidade"), Cartao.Validade);
    campo("CartaoNome")->setAsString(Cartao.Nome);
    campo("CartaoPassagem")->setAsString(Cartao.CartaoPassagem);
    campo("CartaoUltimosDigitos")->setAsString(Cartao.Numero.right(4));
}

void TCartaoCreditoSelecaoAgencia::CartaoRemovido()
{
    if (!FPagamento)
        return;
    editar();
    // The security code is cleared as well, although CartaoSelecionado does not write it, so no
    // code outlives the removed card.
    for (const char* nome : {"CartaoNumero", "CartaoOperadora", "CartaoValidade", "CartaoNome", "CartaoPassagem",
                             "CartaoUltimosDigitos", "CartaoCodigoSeguranca"})
        campo(nome)->Clear();
}
