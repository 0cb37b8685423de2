/*
 * Adds up the products of an invoice and the taxes retained on four bases: value, boarding tax, DU
 * and RAV fees, and service fee. One walk over the products accumulates the amounts, matching
 * passengers by product id to find their taxes. A second step goes back over the rows to find the
 * rates of each base, and the net totals are worked out last. Nothing is kept between calls, but
 * the cursors of both datasets move, so a caller that needs its position must save it.
 */
#include "reports/RetencaoFaturaProdutos.h"

#include "data/QueryDataSet.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"

using namespace Qt::StringLiterals;

namespace {

// The fields of one retention base and where they add up.
struct TBaseRetencaoFatura
{
    // These pointers follow the dataset's cursor: they read whichever row is current at the time.
    TField* Sobre;
    TField* IR;
    TField* CSLL;
    TField* PIS;
    TField* COFINS;
    TField* PercSobre;
    TField* PercIR;
    TField* PercCSLL;
    TField* PercPIS;
    TField* PercCOFINS;
    // Member pointers let one description serve both Valor and Percentual, which share the same
    // member names.
    Currency TValoresRetencao::*VSobre;
    Currency TValoresRetencao::*VIR;
    Currency TValoresRetencao::*VCSLL;
    Currency TValoresRetencao::*VPIS;
    Currency TValoresRetencao::*VCOFINS;
};

TBaseRetencaoFatura base(TDataSet& p, const QString& sufixo, Currency TValoresRetencao::*s, Currency TValoresRetencao::*ir,
                         Currency TValoresRetencao::*csll, Currency TValoresRetencao::*pis,
                         Currency TValoresRetencao::*cofins)
{
    // With the suffix "VALOR" this finds RETENCAO_SOBRE_VALOR, IR_VALOR, PERCENTUAL_SOBRE_VALOR
    // and so on.
    const auto f = [&](const QString& prefixo) { return &p.FieldByName(prefixo + sufixo); };
    // The values are matched to the struct by position, so this order must follow its declaration.
    return {f(u"RETENCAO_SOBRE_"_s), f(u"IR_"_s), f(u"CSLL_"_s), f(u"PIS_"_s), f(u"COFINS_"_s),
            f(u"PERCENTUAL_SOBRE_"_s), f(u"PERCENTUAL_IR_"_s), f(u"PERCENTUAL_CSLL_"_s), f(u"PERCENTUAL_PIS_"_s),
            f(u"PERCENTUAL_COFINS_"_s), s, ir, csll, pis, cofins};
}

// The base grows and the retained amounts add up. The rates are those of the last product with
// one: they are looked for after the walk, from the last product with retention on the base.
// sobre: the row's retention on the base, read with the row's other figures.
void somarBase(TDataSet& p, const TBaseRetencaoFatura& b, Currency sobre, Currency valorBase, Currency& acumulado,
               TRetencao& r, int linha, int& ultimaComRetencao)
{
    // A product with no retention on the base adds nothing, not even its value, so the base covers
    // only products that had tax retained.
    if (sobre <= Currency())
        return;
    // The order here fixes the meaning of v[0] to v[3] below.
    TField* const campos[] = {b.IR, b.CSLL, b.PIS, b.COFINS};
    Currency v[std::size(campos)];
    p.fieldCurrencies(campos, v);
    acumulado += valorBase;
    r.Valor.*b.VSobre += sobre;
    r.Valor.*b.VIR += v[0];
    r.Valor.*b.VCSLL += v[1];
    r.Valor.*b.VPIS += v[2];
    r.Valor.*b.VCOFINS += v[3];
    // Overwritten by each later product, so the walk ends with the last row that had retention.
    ultimaComRetencao = linha;
}

void atribuirPercentuais(const TBaseRetencaoFatura& b, TRetencao& r)
{
    // Reads the current row; the caller must have moved to the chosen product.
    r.Percentual.*b.VSobre = b.PercSobre->AsCurrency();
    r.Percentual.*b.VIR = b.PercIR->AsCurrency();
    r.Percentual.*b.VCSLL = b.PercCSLL->AsCurrency();
    r.Percentual.*b.VPIS = b.PercPIS->AsCurrency();
    r.Percentual.*b.VCOFINS = b.PercCOFINS->AsCurrency();
}

} // namespace

TTotalRetencaoFaturaProdutos TRetencaoFaturaProdutos::DefinirRetencao(IFaturaClienteRelatorio& Fatura)
{
    return DefinirRetencao(*Fatura.Produtos(), Fatura.Passageiros());
}

TTotalRetencaoFaturaProdutos TRetencaoFaturaProdutos::DefinirRetencao(TDataSet& Produtos, TDataSet* Passageiros,
                                                                      const TACadaProduto& ACadaProduto)
{
    using V = TValoresRetencao;
    TTotalRetencaoFaturaProdutos t;
    TDataSet& p = Produtos;
    TField& id = p.FieldByName(u"VENDAS_PRODUTOS_ID"_s);
    TField& tipo = p.FieldByName(u"TIPO"_s);
    TField& faturado = p.FieldByName(u"VALOR_FATURADO"_s);
    TField& totalProdutos = p.FieldByName(u"TOTAL_PRODUTOS"_s);
    TField& abatimentos = p.FieldByName(u"ABATIMENTOS"_s);
    TField& desconto = p.FieldByName(u"DESCONTO"_s);
    TField& taxaDU = p.FieldByName(u"TAXA_DU"_s);
    TField& descontoDU = p.FieldByName(u"DESCONTO_TAXA_DU"_s);
    TField& taxaRAV = p.FieldByName(u"TAXA_RAV"_s);
    TField& descontoRAV = p.FieldByName(u"DESCONTO_TAXA_RAV"_s);
    TField& taxaServico = p.FieldByName(u"TAXA_SERVICO"_s);
    TField& iss = p.FieldByName(u"RETENCAO_ISS"_s);
    const TBaseRetencaoFatura bValor = base(p, u"VALOR"_s, &V::SobreValor, &V::IRSobreValor, &V::CSLLSobreValor,
                                            &V::PISSobreValor, &V::COFINSSobreValor);
    const TBaseRetencaoFatura bEmbarque =
        base(p, u"TX_EMBARQUE"_s, &V::SobreTaxaEmbarque, &V::IRSobreTaxaEmbarque, &V::CSLLSobreTaxaEmbarque,
             &V::PISSobreTaxaEmbarque, &V::COFINSSobreTaxaEmbarque);
    const TBaseRetencaoFatura bDURAV = base(p, u"TX_DURAV"_s, &V::SobreTxDURAV, &V::IRSobreTxDURAV, &V::CSLLSobreTxDURAV,
                                            &V::PISSobreTxDURAV, &V::COFINSSobreTxDURAV);
    const TBaseRetencaoFatura bServico =
        base(p, u"TX_SERVICO"_s, &V::SobreTxServico, &V::IRSobreTxServico, &V::CSLLSobreTxServico,
             &V::PISSobreTxServico, &V::COFINSSobreTxServico);

    TField* pasProduto = nullptr;
    TField* taxa1 = nullptr;
    TField* taxa2 = nullptr;
    // Without passengers the boarding and other taxes stay at zero, and the rest of the sum goes
    // on as usual.
    if (Passageiros) {
        pasProduto = &Passageiros->FieldByName(u"VENDAS_PRODUTOS_ID"_s);
        taxa1 = &Passageiros->FieldByName(u"TAXA1"_s);
        taxa2 = &Passageiros->FieldByName(u"TAXA2"_s);
    }

    // Shares its order with ultimasComRetencao: the same index means the same base in both.
    const TBaseRetencaoFatura* bases[] = {&bValor, &bEmbarque, &bDURAV, &bServico};
    // Row numbers count from 0; -1 means that no product had retention on the base, and the search
    // for rates is then skipped.
    int ultimasComRetencao[] = {-1, -1, -1, -1};
    // The figures every product but a refund adds, read in one call per row.
    TField* const camposLinha[] = {&totalProdutos, &abatimentos, &desconto, &taxaDU, &descontoDU,
                                   &taxaRAV, &descontoRAV, &taxaServico, &iss, bValor.Sobre,
                                   bEmbarque.Sobre, bDURAV.Sobre, bServico.Sobre};
    int linha = 0;
    // Refund rows are counted too, so linha + 1 stays equal to the record number used later.
    for (p.First(); !p.Eof(); p.Next(), ++linha) {
        const Currency valorFaturado = faturado.AsCurrency();
        // A refund goes only into TotalReembolso, as a positive amount: -80 adds 80. The callback
        // still hears of it, with zero for the products.
        if (valorFaturado < Currency()) {
            if (ACadaProduto)
                ACadaProduto(valorFaturado, Currency());
            t.TotalReembolso += valorFaturado.abs();
            continue;
        }
        Currency v[std::size(camposLinha)];
        p.fieldCurrencies(camposLinha, v);
        const auto [produtos, abatido, descontado, du, dDu, rav, dRav, servico, retidoISS, sobreValor, sobreEmbarque,
                    sobreDURAV, sobreServico] = v;
        if (ACadaProduto)
            ACadaProduto(valorFaturado, produtos);
        t.TotalFaturado += valorFaturado;

        // The passengers of the product: TAXA1 is the boarding tax of an air ticket only.
        Currency embarque, outras;
        if (Passageiros) {
            const QString produtoID = id.AsString();
            const bool aereo = tipo.AsString() == u"PA"_s;
            // The passengers are walked in full for each product, because the rows are matched by
            // id and no order is assumed.
            for (Passageiros->First(); !Passageiros->Eof(); Passageiros->Next()) {
                if (pasProduto->AsString() != produtoID)
                    continue;
                // TAXA1 of 30 and TAXA2 of 5 give 30 of boarding tax and 5 of other taxes on an
                // air ticket; on any other product they give 30 of other taxes, and TAXA2 is not
                // read.
                if (aereo) {
                    embarque += taxa1->AsCurrency();
                    outras += taxa2->AsCurrency();
                } else
                    outras += taxa1->AsCurrency();
            }
        }
        t.TotalOutrasTaxas += outras;

        t.TotalTaxaDURAV += du + rav;
        t.TotalDescontoTaxaDURAV += dDu + dRav;
        t.TotalProdutos += produtos;
        t.TotalDescontos += descontado;
        t.RetencaoISS += retidoISS;

        somarBase(p, bValor, sobreValor, produtos + abatido, t.BaseSobreValor, t.Retencao, linha,
                  ultimasComRetencao[0]);
        somarBase(p, bEmbarque, sobreEmbarque, embarque, t.BaseSobreTaxaEmbarque, t.Retencao, linha,
                  ultimasComRetencao[1]);
        // The base is net of discounts: DU 40 less 10 and RAV 20 less 5 give 45.
        somarBase(p, bDURAV, sobreDURAV, (du - dDu) + (rav - dRav), t.BaseSobreTaxaDURAV, t.Retencao, linha,
                  ultimasComRetencao[2]);
        somarBase(p, bServico, sobreServico, servico, t.BaseSobreTaxaServico, t.Retencao, linha,
                  ultimasComRetencao[3]);
    }
    if (linha > 0) {
        // After the walk the cursor rests on the last row, which is restored at the end.
        const int ultima = p.RecNo();
        for (int i = 0; i < 4; ++i) {
            const TBaseRetencaoFatura& b = *bases[i];
            // Usually the last product with retention has its rates; a refund, or a product
            // without retention on the base, is passed over on the way back.
            for (int l = ultimasComRetencao[i]; l >= 0; --l) {
                // Record numbers start at 1, linha at 0.
                p.setRecNo(l + 1);
                // The starting row needs no test, since somarBase recorded it only after finding
                // retention on a row that is no refund.
                if (l != ultimasComRetencao[i] &&
                    (faturado.AsCurrency() < Currency() || b.Sobre->AsCurrency() <= Currency()))
                    continue;
                // All five rates come from one product, chosen by its PERCENTUAL_SOBRE field. If
                // no row has it, the percentages keep their initial values.
                if (b.PercSobre->AsCurrency() > Currency()) {
                    atribuirPercentuais(b, t.Retencao);
                    break;
                }
            }
        }
        // The last row stays current, as after the walk.
        if (p.RecNo() != ultima)
            p.setRecNo(ultima);
    }

    // The net is the base less the total retained on it: 1000 with 46.50 retained leaves 953.50.
    t.TotalLiquidoValor = t.BaseSobreValor - t.Retencao.Valor.SobreValor;
    t.TotalLiquidoTaxaEmbarque = t.BaseSobreTaxaEmbarque - t.Retencao.Valor.SobreTaxaEmbarque;
    t.TotalLiquidoTxDURAV = t.BaseSobreTaxaDURAV - t.Retencao.Valor.SobreTxDURAV;
    t.TotalLiquidoTxServico = t.BaseSobreTaxaServico - t.Retencao.Valor.SobreTxServico;
    // Only the four bases enter here; RetencaoISS, other taxes and refunds are reported apart.
    t.TotalLiquido = t.TotalLiquidoValor + t.TotalLiquidoTaxaEmbarque + t.TotalLiquidoTxDURAV + t.TotalLiquidoTxServico;
    return t;
}
