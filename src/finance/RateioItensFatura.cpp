#include "finance/RateioItensFatura.h"

#include "data/DataSetHelper.h"
#include "data/DataSetUtils.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "finance/FaturaItemDataClient.h"
#include "platform/Field.h"

#include <QDate>

#include <algorithm>
#include <tuple>
#include <vector>

void TRateioItensFatura::Ratear(TDmFaturaItemClient& Itens, Currency Valor, bool DebitoSeZero)
{
    TRateioItensFatura(Itens, Valor, DebitoSeZero).executar();
}

TRateioItensFatura::TRateioItensFatura(TDmFaturaItemClient& Itens, Currency Valor, bool DebitoSeZero)
    : FItens(Itens), FValor(Valor.abs()), FDebito(Valor.isZero() ? DebitoSeZero : Valor < Currency())
{
}

void TRateioItensFatura::executar()
{
    TQueryDataSet& ds = *FItens.cds;
    struct Item
    {
        QString ID, Tipo;
        QDate Data;
        qint64 Numero;
        Currency Valor;
    };
    std::vector<Item> itens;
    Currency contrarios;
    // A snapshot of the items, so the walk does not follow the changes it makes.
    TDataSetHelper::ForEachSemFiltro(ds, [&] {
        const Currency v = FItens.VALOR->AsCurrency();
        const bool contrario = FDebito ? v > Currency() : v < Currency();
        const bool mesmoSinal = FDebito ? v < Currency() : v > Currency();
        if (contrario)
            contrarios += v.abs();
        else if (mesmoSinal)
            itens.push_back({FItens.FINANCEIRO_ITEM_ID->AsString(), FItens.TIPO->AsString(), FItens.DATA_VENDA->AsDate(),
                             FItens.VENDA_NUMERO->AsLargeInt(), v});
    });
    FSoma = -contrarios;
    // By kind, sale date and sale number (as a number: sale 9 before sale 10), the smallest
    // magnitude first.
    std::stable_sort(itens.begin(), itens.end(), [this](const Item& a, const Item& b) {
        const auto ca = std::tie(a.Tipo, a.Data, a.Numero);
        const auto cb = std::tie(b.Tipo, b.Data, b.Numero);
        if (ca != cb)
            return ca < cb;
        return FDebito ? a.Valor > b.Valor : a.Valor < b.Valor;
    });
    const bool filtrado = ds.Filtered();
    ds.setFiltered(false);
    for (const Item& i : itens) {
        if (!ds.LocateRecordByPk(i.ID))
            continue;
        // Once the amount is covered the rest is freed, also for an amount of zero: cutting each
        // item by the running excess would turn items negative and free more than they held.
        if (FValor <= FSoma) {
            ds.Edit();
            FItens.FINANCEIRO_ID->Clear();
            ds.Post();
            continue;
        }
        FSoma += i.Valor.abs();
        if (FValor >= FSoma)
            continue;
        FSaldo = FSoma - FValor;
        FItenClonarID = i.ID;
        const Currency resto = i.Valor.abs() - FSaldo;
        ds.Edit();
        FItens.VALOR->setAsCurrency(FDebito ? -resto : resto);
        ds.Post();
    }
    if (!FItenClonarID.isEmpty() && ds.LocateRecordByPk(FItenClonarID)) {
        TDataSetUtils::ClonarRegistroIgnorandoCampos(ds, {FItens.FINANCEIRO_ITEM_ID});
        FItens.FINANCEIRO_ITEM_ID->setAsString(NovoGUID());
        FItens.FINANCEIRO_ID->Clear();
        FItens.VALOR->setAsCurrency(FDebito ? -FSaldo : FSaldo);
        ds.Post();
    }
    ds.setFiltered(filtrado);
}
