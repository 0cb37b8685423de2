/*
 * Maps the variable names printed by the invoice layouts to functions that read one figure from a
 * totals record. The table is built on the first lookup: some names are written out, the others
 * are put together from the rows of Bases, one row per retention base. Valor then looks up the
 * name and applies the stored function to the caller's totals, so nothing is calculated until a
 * variable is asked for and no totals are kept between calls.
 */
#include "reports/VariaveisRetencaoFatura.h"

#include <QHash>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using TLeitor = Currency (*)(const TTotalRetencaoFaturaProdutos&);
using V = TValoresRetencao;

// The member pointers are not tied to one object, so a row serves both Retencao.Percentual (rates)
// and Retencao.Valor (amounts).
struct TBase
{
    const char* Nome;   // Valor, TxEmbarque ...
    const char* Sufixo; // VALOR, TX_EMBARQUE ...
    Currency V::*Sobre;
    Currency V::*IR;
    Currency V::*CSLL;
    Currency V::*PIS;
    Currency V::*COFINS;
};

const TBase Bases[] = {
    {"Valor", "VALOR", &V::SobreValor, &V::IRSobreValor, &V::CSLLSobreValor, &V::PISSobreValor, &V::COFINSSobreValor},
    {"TxEmbarque", "TX_EMBARQUE", &V::SobreTaxaEmbarque, &V::IRSobreTaxaEmbarque, &V::CSLLSobreTaxaEmbarque,
     &V::PISSobreTaxaEmbarque, &V::COFINSSobreTaxaEmbarque},
    {"TxDURAV", "TX_DURAV", &V::SobreTxDURAV, &V::IRSobreTxDURAV, &V::CSLLSobreTxDURAV, &V::PISSobreTxDURAV,
     &V::COFINSSobreTxDURAV},
    {"TxServico", "TX_SERVICO", &V::SobreTxServico, &V::IRSobreTxServico, &V::CSLLSobreTxServico,
     &V::PISSobreTxServico, &V::COFINSSobreTxServico},
};

using TFuncao = std::function<Currency(const TTotalRetencaoFaturaProdutos&)>;

const QHash<QString, TFuncao>& variaveis()
{
    // Built once and shared by later lookups. The stored functions hold no invoice data, which is
    // why one table serves any invoice.
    static const QHash<QString, TFuncao> mapa = [] {
        using T = TTotalRetencaoFaturaProdutos;
        QHash<QString, TFuncao> m;
        m[u"ValorBaseValor"_s] = [](const T& t) { return t.BaseSobreValor; };
        m[u"ValorBaseTxEmbarque"_s] = [](const T& t) { return t.BaseSobreTaxaEmbarque; };
        m[u"ValorBaseTxDURAV"_s] = [](const T& t) { return t.BaseSobreTaxaDURAV; };
        // The layouts have always named the service-fee base so.
        m[u"ValorBaseTxTxServico"_s] = [](const T& t) { return t.BaseSobreTaxaServico; };
        m[u"ValorBaseTotal"_s] = [](const T& t) {
            return t.BaseSobreValor + t.BaseSobreTaxaEmbarque + t.BaseSobreTaxaDURAV + t.BaseSobreTaxaServico;
        };
        // Each row yields ten names: a rate and an amount for each of four taxes, plus two totals.
        // The TxEmbarque row gives PERCENTUAL_IR_TX_EMBARQUE and IR_TX_EMBARQUE, the same pair for
        // CSLL, PIS and COFINS, then TotalPercTxEmbarque and RetencaoTotalTxEmbarque.
        for (const TBase& b : Bases) {
            const QString sufixo = QString::fromLatin1(b.Sufixo);
            const QString nome = QString::fromLatin1(b.Nome);
            const std::pair<const char*, Currency V::*> impostos[] = {
                {"IR_", b.IR}, {"CSLL_", b.CSLL}, {"PIS_", b.PIS}, {"COFINS_", b.COFINS}};
            for (const auto& [prefixo, membro] : impostos) {
                // The stored function outlives the loop, so it captures this copy of the pointer
                // by value. C++17 also does not let a lambda capture a structured binding
                // directly.
                const auto mb = membro;
                m[u"PERCENTUAL_"_s + QString::fromLatin1(prefixo) + sufixo] = [mb](const T& t) {
                    return t.Retencao.Percentual.*mb;
                };
                m[QString::fromLatin1(prefixo) + sufixo] = [mb](const T& t) { return t.Retencao.Valor.*mb; };
            }
            const auto sobre = b.Sobre;
            m[u"TotalPerc"_s + nome] = [sobre](const T& t) { return t.Retencao.Percentual.*sobre; };
            m[u"RetencaoTotal"_s + nome] = [sobre](const T& t) { return t.Retencao.Valor.*sobre; };
        }
        m[u"TotalLiquidoValor"_s] = [](const T& t) { return t.TotalLiquidoValor; };
        m[u"TotalLiquidoTxEmbarque"_s] = [](const T& t) { return t.TotalLiquidoTaxaEmbarque; };
        m[u"TotalLiquidoTxDURAV"_s] = [](const T& t) { return t.TotalLiquidoTxDURAV; };
        m[u"TotalLiquidoTxServico"_s] = [](const T& t) { return t.TotalLiquidoTxServico; };
        m[u"TOTAL_IR"_s] = [](const T& t) { return t.Retencao.TotalIR(); };
        m[u"TOTAL_CSLL"_s] = [](const T& t) { return t.Retencao.TotalCSLL(); };
        m[u"TOTAL_PIS"_s] = [](const T& t) { return t.Retencao.TotalPIS(); };
        m[u"TOTAL_COFINS"_s] = [](const T& t) { return t.Retencao.TotalCOFINS(); };
        // The bare name covers the whole invoice; the names built in the loop add the base, as in
        // RetencaoTotalValor, so they do not collide.
        m[u"RetencaoTotal"_s] = [](const T& t) { return t.Retencao.RetencaoTotal(); };
        m[u"TotalLiquidoTotal"_s] = [](const T& t) { return t.TotalLiquido; };
        return m;
    }();
    return mapa;
}

} // namespace

std::optional<Currency> TVariaveisRetencaoFatura::Valor(const QString& Nome, const TTotalRetencaoFaturaProdutos& Total)
{
    // An unknown name gives nullopt, which the caller can tell apart from a known variable whose
    // value is zero.
    const auto it = variaveis().constFind(Nome);
    if (it == variaveis().constEnd())
        return std::nullopt;
    return it.value()(Total);
}
