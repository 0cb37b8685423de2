/*
 * Compares a note's two totals with zero and with each other, adding one error for each rule that
 * fails.
 */
#include "nfse/NFEValidacaoValorTotalServico.h"

#include "nfse/NFENotaFiscal.h"

using namespace Qt::StringLiterals;

void TNFEValidacaoValorTotalServico::Validar(bool UtilizarValorTotalServico, TNFENotaFiscal& NF)
{
    if (!UtilizarValorTotalServico)
        return;
    if (NF.ValorTotalServico <= Currency())
        NF.AdicionarErro(u"O valor total do serviço deve ser maior que zero."_s);
    if (NF.ValorTotal <= Currency())
        NF.AdicionarErro(u"O valor total deve ser maior que zero."_s);
    // Equal totals fail too: 90 against 100 passes, 100 against 100 does not.
    if (NF.ValorTotal >= NF.ValorTotalServico)
        NF.AdicionarErro(u"O valor total deve ser menor que o valor total do serviço."_s);
}
