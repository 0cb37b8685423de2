/*
 * Builds the closing totals of an invoice as two parallel lists, labels and formatted amounts. One
 * helper appends to both, so entry n of one belongs to entry n of the other. The retention block
 * comes first, then the discount or surcharge found in the finance entry, then one closing total.
 */
#include "reports/DetalhamentoRetencaoFatura.h"

#include "platform/DataSet.h"
#include "platform/Field.h"
#include "reports/ImpressaoPersonalizada.h"

using namespace Qt::StringLiterals;

TDetalhamento TDetalhamentoRetencaoFatura::Detalhamento(const TTotalRetencaoFaturaProdutos& TotalRetencao,
                                                        TDataSet& Financeiro)
{
    TDetalhamento d;
    const auto linha = [&d](const QString& descricao, Currency valor) {
        d.Descricoes.append(descricao);
        d.Valores.append(TImpressaoPersonalizada::FormatarValor(valor));
    };
    const TTotalRetencaoFaturaProdutos& t = TotalRetencao;
    const Currency retencao = t.Retencao.RetencaoTotal();
    if (retencao > Currency()) {
        linha(u"Total Produtos:"_s, t.TotalProdutos);
        linha(u"Total Taxa DU/RAV:"_s, t.TotalTaxaDURAV);
        linha(u"Desconto Taxa DU/RAV:"_s, t.TotalDescontoTaxaDURAV);
        linha(u"Total Taxa de Serviço:"_s, t.BaseSobreTaxaServico);
        linha(u"Total Taxa de Embarque:"_s, t.BaseSobreTaxaEmbarque);
        linha(u"Outras Taxas:"_s, t.TotalOutrasTaxas);
        linha(u"Descontos:"_s, t.TotalDescontos);
        linha(u"Retenção da Lei 9.430 Art. 64:"_s, retencao);
        if (t.RetencaoISS > Currency())
            linha(u"Retenção de ISS sobre Taxa DU Líquida:"_s, t.RetencaoISS);
        // Refunds above the invoiced total are left out here because the closing line then takes
        // this same label.
        if (t.TotalReembolso > Currency() && t.TotalReembolso <= t.TotalFaturado)
            linha(u"Total Reembolso:"_s, t.TotalReembolso);
    }
    const Currency valor = Financeiro.FieldByName(u"VALOR"_s).AsCurrency();
    const Currency valorFinal = Financeiro.FieldByName(u"VALOR_FINAL"_s).AsCurrency();
    if (valor != valorFinal) {
        linha(u"Valor da Fatura:"_s, valor);
        const Currency dif = valor - valorFinal;
        // VALOR 100 with VALOR_FINAL 90 prints a discount of 10; with 110 the difference is -10
        // and prints as a surcharge of 10.
        if (valorFinal <= valor)
            linha(u"Desconto em Fatura:"_s, dif);
        else
            linha(u"Acréscimo em Fatura:"_s, dif.abs());
    }
    // Equal totals, both zero included, close as an invoice; the amount is VALOR_FINAL under
    // either label.
    if (t.TotalFaturado >= t.TotalReembolso)
        linha(u"Total da Fatura:"_s, valorFinal);
    else
        linha(u"Total Reembolso:"_s, valorFinal);
    return d;
}
