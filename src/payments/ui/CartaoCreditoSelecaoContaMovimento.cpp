/*
 * Copies a card picked in a stored-card combo into the current account movement row, or blanks it
 * there. Both public methods return at once if the module has been destroyed, then put the dataset
 * in edit mode, then touch the fields. Nothing is posted here, so the values stay pending in the
 * row.
 */
#include "payments/ui/CartaoCreditoSelecaoContaMovimento.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"

TCartaoCreditoSelecaoContaMovimento::TCartaoCreditoSelecaoContaMovimento(TDmFinanceiroContaMovimento* Movimento)
    : FMovimento(Movimento)
{
}

void TCartaoCreditoSelecaoContaMovimento::editar()
{
    TQueryDataSet* ds = FMovimento->cds;
    // A row already in edit or insert state is left alone, so its pending changes survive.
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
}

void TCartaoCreditoSelecaoContaMovimento::CartaoSelecionado(const TCartao& Cartao)
{
    if (!FMovimento)
        return;
    TDmFinanceiroContaMovimento& m = *FMovimento;
    editar();
    m.CARTAO_NUMERO->setAsString(Cartao.Numero);
    m.CARTAO_OPERADORA->setAsString(Cartao.Operadora);
    if (Cartao.Validade.isNull())
        m.CARTAO_VALIDADE->Clear();
    else
        m.CARTAO_VALIDADE->setAsDate(Cartao.Validade.toDate());
    m.CARTAO_NOME->setAsString(Cartao.Nome);
    m.CARTAO_PASSAGEM->setAsString(Cartao.CartaoPassagem);
    // A shorter number is kept whole: "123" gives "123".
    m.CARTAO_ULTIMOS_DIGITOS->setAsString(Cartao.Numero.right(4));
}

void TCartaoCreditoSelecaoContaMovimento::CartaoRemovido()
{
    if (!FMovimento)
        return;
    TDmFinanceiroContaMovimento& m = *FMovimento;
    editar();
    for (TField* f : {m.CARTAO_NUMERO, m.CARTAO_OPERADORA, m.CARTAO_VALIDADE, m.CARTAO_NOME, m.CARTAO_PASSAGEM,
                      m.CARTAO_ULTIMOS_DIGITOS})
        f->Clear();
}
