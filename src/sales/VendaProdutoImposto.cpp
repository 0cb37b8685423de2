/*
 * Works out the taxes withheld on a sale line and totals them over the sale. A line qualifies when
 * it has a payer, a supply and a listed product, and the tax rules then hold a retention for that
 * combination. AtualizarRetencao combines four bases with four taxes and writes amounts, rates and
 * per-base sums into the line's fields. TotalRetencaoVenda only adds up those stored sums, so the
 * lines must be updated before it is called. The helpers read the current line of the sale's
 * product dataset.
 */
#include "sales/VendaProdutoImposto.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaConsts.h"
#include "sales/VendaHelper.h"

using namespace Qt::StringLiterals;

namespace {

// The bases in the order they are computed: the line's field suffix and the rules' base index.
struct TBaseRetencao
{
    const char* Sufixo;
    int BaseRegra;
};
// The position in this array selects the field names, while BaseRegra goes to the rules and to
// baseRetencao.
constexpr TBaseRetencao BasesLinha[] = {{"VALOR", 0}, {"TX_SERVICO", 1}, {"TX_DURAV", 2}, {"TX_EMBARQUE", 3}};
// The taxes by the line's prefix and the rules' tax index.
struct TImpostoRetencao
{
    const char* Prefixo;
    int ImpostoRegra;
};
// Position and rule index differ here: PIS stands third but asks the rules for tax 3, and COFINS
// stands fourth but asks for tax 2. Reordering either column alone would put rates in the wrong
// fields.
constexpr TImpostoRetencao ImpostosLinha[] = {{"IR", 0}, {"CSLL", 1}, {"PIS", 3}, {"COFINS", 2}};

// The names of the retention fields per base (and tax), made once: the line's fields are found by
// the address of their name.
struct TNomesRetencao
{
    // The first index is the base and the second the tax, both by array position: Valor[1][0] is
    // "IR_TX_SERVICO".
    QByteArray Valor[4][4], Percentual[4][4], PercentualSobre[4], RetencaoSobre[4];
};

const TNomesRetencao& nomesRetencao()
{
    // Built on first use and kept until the program ends, so the addresses handed to CampoProduto
    // stay the same from call to call.
    static const TNomesRetencao nomes = [] {
        TNomesRetencao n;
        for (int b = 0; b < 4; ++b) {
            const QByteArray sufixo(BasesLinha[b].Sufixo);
            for (int i = 0; i < 4; ++i) {
                const QByteArray prefixo(ImpostosLinha[i].Prefixo);
                n.Valor[b][i] = prefixo + '_' + sufixo;
                n.Percentual[b][i] = "PERCENTUAL_" + prefixo + '_' + sufixo;
            }
            n.PercentualSobre[b] = "PERCENTUAL_SOBRE_" + sufixo;
            n.RetencaoSobre[b] = "RETENCAO_SOBRE_" + sufixo;
        }
        return n;
    }();
    return nomes;
}

// Indice is the rules' base index; 3 falls to the default, which asks the sale for the boarding
// tax.
Currency baseRetencao(TDmBaseVendaClient& Venda, int Indice)
{
    const auto c = [&Venda](const char* nome) { return Venda.CampoProduto(nome).AsCurrency(); };
    switch (Indice) {
    case 0: return c("TOTAL_PRODUTOS") + c("FEE_AGENCIA");
    case 1: return c("TAXA_SERVICO");
    // Each fee enters net of its own discount: 40.00 less 10.00 plus 20.00 less 5.00 gives a base
    // of 45.00. A negative result is not raised to zero.
    case 2: return c("TAXA_DU") - c("DESCONTO_TAXA_DU") + c("TAXA_RAV") - c("DESCONTO_TAXA_RAV");
    default: return Venda.TotalTaxaEmbarque();
    }
}

bool linhaExcluida(TDmBaseVendaClient& Venda) { return Venda.VP_STATUS->AsInteger() == VendaConsts::StatusProdutoExcluido; }

// Payer, supply and product allow a retention; the rules are not asked.
bool candidata(TDmBaseVendaClient& Venda)
{
    // Trimming makes an identifier of blanks count as missing.
    return !Venda.PAGANTE_ID->AsString().trimmed().isEmpty() &&
           !Venda.CampoProduto("FORNECIMENTO_ID").AsString().trimmed().isEmpty() &&
           ProdutosLeiKandir().contains(Venda.CampoProduto("PRODUTO_ID").AsString());
}

bool regraAplica(TDmBaseVendaClient& Venda)
{
    // A sale without a rules module has no retention. A true answer therefore also tells the
    // caller that the rules pointer is set.
    TDmPessoaProdutoImpostoClient* regras = Venda.RegrasImpostos();
    return regras && regras->PossuiRetencao(Venda.PAGANTE_ID->AsString(), Venda.CampoProduto("PRODUTO_ID").AsString(),
                                            Venda.CampoProduto("FORNECIMENTO_ID").AsString());
}

} // namespace

QStringList ProdutosLeiKandir() { return ProdutoConsts::ProdutosLeiKandir(); }

bool TVendaProdutoImposto::ProdutoSujeitoRetencao(TDmBaseVendaClient& Venda)
{
    // The line's own conditions come first, so the rules are searched only for lines that could
    // qualify.
    return candidata(Venda) && regraAplica(Venda);
}

// Rewrites the retention fields of the current line and has to run again when its payer, supply,
// product, type, destination or one of the base amounts changes.
void TVendaProdutoImposto::AtualizarRetencao(TDmBaseVendaClient& Venda)
{
    const TNomesRetencao& n = nomesRetencao();
    const auto campo = [&Venda](const QByteArray& nome) -> TField& { return Venda.CampoProduto(nome.constData()); };
    if (!ProdutoSujeitoRetencao(Venda)) {
        // Zeros written over zeros change nothing but run the total's rules once per field: when
        // every amount is zero already, one write runs them once.
        bool zerados = true;
        // A null field does not count as zero, so a line with nulls takes the full write below and
        // ends up with zeros.
        const auto zerado = [&](const QByteArray& nome) {
            const TField& f = campo(nome);
            return !f.IsNull() && f.AsCurrency().isZero();
        };
        // Stops at the first field that is not zero. The rates per tax are left out of the check
        // because the clearing below does not touch them.
        for (int b = 0; zerados && b < 4; ++b) {
            for (int i = 0; zerados && i < 4; ++i)
                zerados = zerado(n.Valor[b][i]);
            zerados = zerados && zerado(n.PercentualSobre[b]) && zerado(n.RetencaoSobre[b]);
        }
        if (zerados) {
            campo(n.RetencaoSobre[0]).setAsCurrency(Currency());
            return;
        }
        // The tax rates keep what they had; amounts and totals go.
        for (int b = 0; b < 4; ++b) {
            for (int i = 0; i < 4; ++i)
                campo(n.Valor[b][i]).setAsCurrency(Currency());
            campo(n.PercentualSobre[b]).setAsCurrency(Currency());
            campo(n.RetencaoSobre[b]).setAsCurrency(Currency());
        }
        return;
    }
    // Not null here, since ProdutoSujeitoRetencao has just answered true. Imposto and Total below
    // are given no payer, product or supply, so keep them after that question for this same line.
    TDmPessoaProdutoImpostoClient& regras = *Venda.RegrasImpostos();
    const QString tipo = Venda.CampoProduto("TIPO").AsString();
    // Only types "PA" and "SV" can take the international scope; another type uses scope 0 even
    // with an international destination.
    const bool internacional = (tipo == u"PA"_s || tipo == u"SV"_s) &&
                               Venda.CampoProduto("DESTINO").AsString() ==
                                   DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdInternacional);
    const int escopo = internacional ? 1 : 0;
    // Rates as four-decimal values, as the rules' figures are kept.
    const auto taxa = [](const TField* f) { return TDecimalFixo::DeCurrency(Currency::fromDouble(f->AsFloat()), 4); };
    for (int b = 0; b < 4; ++b) {
        const int baseRegra = BasesLinha[b].BaseRegra;
        const Currency base = baseRetencao(Venda, baseRegra);
        Currency soma;
        for (int i = 0; i < 4; ++i) {
            const TDecimalFixo percentual = taxa(regras.Imposto(ImpostosLinha[i].ImpostoRegra, baseRegra, escopo));
            // Kept to four decimals so that cents are rounded only once, on the sum. Example:
            // 100.50 at 1.5, 1, 0.65 and 3% gives 1.5075 + 1.0050 + 0.6533 + 3.0150 = 6.1808,
            // stored as 6.18; rounding each tax to cents first would give 6.19.
            const Currency valor = TVendaHelper::AplicarPercentual(base, percentual, 4);
            campo(n.Valor[b][i]).setAsCurrency(valor);
            TVendaHelper::DefinirDecimal(campo(n.Percentual[b][i]), percentual);
            soma += valor;
        }
        // The combined rate comes from the rules' own total, not from adding the four rates above.
        TVendaHelper::DefinirDecimal(campo(n.PercentualSobre[b]), taxa(regras.Total(baseRegra, escopo)));
        campo(n.RetencaoSobre[b]).setAsCurrency(soma.roundToCents());
    }
}

bool TVendaProdutoImposto::PossuiRetencaoLeiKandir(TDmBaseVendaClient& Venda)
{
    // The payer belongs to the sale, so a blank one rules out all lines without walking them.
    if (Venda.PAGANTE_ID->AsString().trimmed().isEmpty())
        return false;
    bool possui = false;
    // The tests read the line ForEach stands on, and setting parar ends the walk at the first line
    // with a retention.
    TDataSetHelper::ForEach(*Venda.cdsVendasProdutos, [&](bool& parar) {
        // A deleted line keeps its retention fields but retains nothing.
        if (!linhaExcluida(Venda) && candidata(Venda) && regraAplica(Venda))
            possui = parar = true;
    });
    return possui;
}

TTotalRetencao TVendaProdutoImposto::TotalRetencaoVenda(TDmBaseVendaClient& Venda)
{
    TTotalRetencao total;
    TQueryDataSet& p = *Venda.cdsVendasProdutos;
    // A closed dataset has no lines to read, so the totals are returned without additions.
    if (!p.Active())
        return total;
    TDataSetHelper::ForEach(p, [&] {
        // Leaves the function for this line only; the walk goes on with the next one.
        if (linhaExcluida(Venda))
            return;
        // Each line's sum was already rounded to cents, so the total equals the sum of the figures
        // stored on the lines.
        total.SobreValor += p.FieldByName(u"RETENCAO_SOBRE_VALOR"_s).AsCurrency();
        total.SobreTaxaEmbarque += p.FieldByName(u"RETENCAO_SOBRE_TX_EMBARQUE"_s).AsCurrency();
        total.SobreTxDURAV += p.FieldByName(u"RETENCAO_SOBRE_TX_DURAV"_s).AsCurrency();
        total.SobreTxServico += p.FieldByName(u"RETENCAO_SOBRE_TX_SERVICO"_s).AsCurrency();
    });
    return total;
}
