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
constexpr TBaseRetencao BasesLinha[] = {{"VALOR", 0}, {"TX_SERVICO", 1}, {"TX_DURAV", 2}, {"TX_EMBARQUE", 3}};
// The taxes by the line's prefix and the rules' tax index.
struct TImpostoRetencao
{
    const char* Prefixo;
    int ImpostoRegra;
};
constexpr TImpostoRetencao ImpostosLinha[] = {{"IR", 0}, {"CSLL", 1}, {"PIS", 3}, {"COFINS", 2}};

TField& campo(TQueryDataSet& ds, const QString& nome) { return ds.FieldByName(nome); }

Currency baseRetencao(TDmBaseVendaClient& Venda, int Indice)
{
    TQueryDataSet& p = *Venda.cdsVendasProdutos;
    const auto c = [&p](const char* nome) { return p.FieldByName(QString::fromLatin1(nome)).AsCurrency(); };
    switch (Indice) {
    case 0: return c("TOTAL_PRODUTOS") + c("FEE_AGENCIA");
    case 1: return c("TAXA_SERVICO");
    case 2: return c("TAXA_DU") - c("DESCONTO_TAXA_DU") + c("TAXA_RAV") - c("DESCONTO_TAXA_RAV");
    default: return Venda.TotalTaxaEmbarque();
    }
}

bool linhaExcluida(TDmBaseVendaClient& Venda) { return Venda.VP_STATUS->AsInteger() == VendaConsts::StatusProdutoExcluido; }

// Payer, supply and product allow a retention; the rules are not asked.
bool candidata(TDmBaseVendaClient& Venda)
{
    TQueryDataSet& p = *Venda.cdsVendasProdutos;
    return !Venda.PAGANTE_ID->AsString().trimmed().isEmpty() &&
           !p.FieldByName(u"FORNECIMENTO_ID"_s).AsString().trimmed().isEmpty() &&
           ProdutosLeiKandir().contains(p.FieldByName(u"PRODUTO_ID"_s).AsString());
}

bool regraAplica(TDmBaseVendaClient& Venda)
{
    TDmPessoaProdutoImpostoClient* regras = Venda.RegrasImpostos();
    TQueryDataSet& p = *Venda.cdsVendasProdutos;
    return regras && regras->PossuiRetencao(Venda.PAGANTE_ID->AsString(), p.FieldByName(u"PRODUTO_ID"_s).AsString(),
                                            p.FieldByName(u"FORNECIMENTO_ID"_s).AsString());
}

} // namespace

QStringList ProdutosLeiKandir() { return ProdutoConsts::ProdutosLeiKandir(); }

bool TVendaProdutoImposto::ProdutoSujeitoRetencao(TDmBaseVendaClient& Venda)
{
    return candidata(Venda) && regraAplica(Venda);
}

void TVendaProdutoImposto::AtualizarRetencao(TDmBaseVendaClient& Venda)
{
    TQueryDataSet& p = *Venda.cdsVendasProdutos;
    if (!ProdutoSujeitoRetencao(Venda)) {
        // The tax rates keep what they had; amounts and totals go.
        for (const TBaseRetencao& b : BasesLinha) {
            const QString sufixo = QString::fromLatin1(b.Sufixo);
            for (const TImpostoRetencao& i : ImpostosLinha)
                campo(p, QString::fromLatin1(i.Prefixo) + u'_' + sufixo).setAsCurrency(Currency());
            campo(p, u"PERCENTUAL_SOBRE_"_s + sufixo).setAsCurrency(Currency());
            campo(p, u"RETENCAO_SOBRE_"_s + sufixo).setAsCurrency(Currency());
        }
        return;
    }
    TDmPessoaProdutoImpostoClient& regras = *Venda.RegrasImpostos();
    const QString tipo = p.FieldByName(u"TIPO"_s).AsString();
    const bool internacional = (tipo == u"PA"_s || tipo == u"SV"_s) &&
                               p.FieldByName(u"DESTINO"_s).AsString() ==
                                   DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdInternacional);
    const int escopo = internacional ? 1 : 0;
    // Rates as four-decimal values, as the rules' figures are kept.
    const auto taxa = [](const TField* f) { return TDecimalFixo::DeCurrency(Currency::fromDouble(f->AsFloat()), 4); };
    for (const TBaseRetencao& b : BasesLinha) {
        const QString sufixo = QString::fromLatin1(b.Sufixo);
        const Currency base = baseRetencao(Venda, b.BaseRegra);
        Currency soma;
        for (const TImpostoRetencao& i : ImpostosLinha) {
            const TDecimalFixo percentual = taxa(regras.Imposto(i.ImpostoRegra, b.BaseRegra, escopo));
            const Currency valor = TVendaHelper::AplicarPercentual(base, percentual, 4);
            const QString prefixo = QString::fromLatin1(i.Prefixo);
            campo(p, prefixo + u'_' + sufixo).setAsCurrency(valor);
            TVendaHelper::DefinirDecimal(campo(p, u"PERCENTUAL_"_s + prefixo + u'_' + sufixo), percentual);
            soma += valor;
        }
        TVendaHelper::DefinirDecimal(campo(p, u"PERCENTUAL_SOBRE_"_s + sufixo), taxa(regras.Total(b.BaseRegra, escopo)));
        campo(p, u"RETENCAO_SOBRE_"_s + sufixo).setAsCurrency(soma.roundToCents());
    }
}

bool TVendaProdutoImposto::PossuiRetencaoLeiKandir(TDmBaseVendaClient& Venda)
{
    if (Venda.PAGANTE_ID->AsString().trimmed().isEmpty())
        return false;
    bool possui = false;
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
    if (!p.Active())
        return total;
    TDataSetHelper::ForEach(p, [&] {
        if (linhaExcluida(Venda))
            return;
        total.SobreValor += p.FieldByName(u"RETENCAO_SOBRE_VALOR"_s).AsCurrency();
        total.SobreTaxaEmbarque += p.FieldByName(u"RETENCAO_SOBRE_TX_EMBARQUE"_s).AsCurrency();
        total.SobreTxDURAV += p.FieldByName(u"RETENCAO_SOBRE_TX_DURAV"_s).AsCurrency();
        total.SobreTxServico += p.FieldByName(u"RETENCAO_SOBRE_TX_SERVICO"_s).AsCurrency();
    });
    return total;
}
