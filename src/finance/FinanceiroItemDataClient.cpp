/*
 * Gives a dataset of finance items its events, and answers questions and totals through predicates
 * on the current record. Lookups and sums hand such a predicate to TDataSetHelper, which runs it
 * item by item, so a predicate should only read fields and leave the cursor alone. IsSaldo and
 * LocalizarItemEmAberto throw at this level, so the balance methods and SomarAoItemEmAberto work
 * only through a derived class that overrides them.
 */
#include "finance/FinanceiroItemDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/NaoImplementado.h"

using namespace Qt::StringLiterals;

TDmFinanceiroItemClient::TDmFinanceiroItemClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFinanceiroItem"_s);
    CriarCamposItem(*cds);
    cds->CreateView(u"Padrão"_s, {VENDA_NUMERO, DATA_VENDA, PRODUTO, DESCRICAO, DOCUMENTO, VALOR}, true);
    cds->AfterPost = [this](TDataSet&) {
        if (!OnAfterPost)
            return;
        // The key is taken before the handler runs and compared afterwards, so a handler that
        // leaves the cursor on another item trips the assertion.
        const QString id = FINANCEIRO_ITEM_ID->AsString();
        OnAfterPost();
        DBHELPERS_ASSERT(FINANCEIRO_ITEM_ID->AsString() == id, QString::fromUtf8(MensagemAfterPost));
    };
    cds->AfterDelete = [this](TDataSet&) {
        if (OnAfterDelete)
            OnAfterDelete();
    };
    SetDataSet(cds);
}

TDmFinanceiroItemClient::~TDmFinanceiroItemClient() = default;

bool TDmFinanceiroItemClient::LocalizarItemEmAberto(const QString& Tipo)
{
    Q_UNUSED(Tipo);
    throw ENotImplemented(u"Não implementado"_s);
}

bool TDmFinanceiroItemClient::IsSaldo() { throw ENotImplemented(u"Não implementado"_s); }

bool TDmFinanceiroItemClient::tipoE(const char* Tipo) const { return TIPO->AsString() == QLatin1String(Tipo); }
bool TDmFinanceiroItemClient::IsFaturar() const { return tipoE("FAT"); }
bool TDmFinanceiroItemClient::IsLeiKandir() const { return tipoE("LEI"); }
bool TDmFinanceiroItemClient::IsMulta() const { return tipoE("MUL"); }
bool TDmFinanceiroItemClient::IsReembolso() const { return tipoE("RMB"); }
bool TDmFinanceiroItemClient::IsReembolsoAtivo() const { return IsReembolso() && !FINANCEIRO_CANCELADO->AsBoolean(); }
// The link itself is the flag: once DesvincularItemPagamento clears it, this answers false.
bool TDmFinanceiroItemClient::IsPagamentoDiretoFornecedor() const { return !FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull(); }
bool TDmFinanceiroItemClient::LancamentoGerado() const { return !FINANCEIRO_ID->IsNull(); }
bool TDmFinanceiroItemClient::LancamentoLiquidado() const { return FINANCEIRO_LIQUIDADO->AsBoolean(); }
// Plain negation, so it does not tell whether an entry exists at all; LancamentoGerado answers
// that.
bool TDmFinanceiroItemClient::LancamentoAberto() const { return !LancamentoLiquidado(); }

bool TDmFinanceiroItemClient::LocalizarLeiKandir()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] { return IsLeiKandir(); });
}

bool TDmFinanceiroItemClient::LocalizarSaldo()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] { return IsSaldo(); });
}

bool TDmFinanceiroItemClient::ExisteReembolso()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] { return IsReembolsoAtivo(); });
}

Currency TDmFinanceiroItemClient::somar(const std::function<bool()>& incluir)
{
    return TDataSetHelper::SumCondicional(*cds, *VALOR, incluir);
}

Currency TDmFinanceiroItemClient::Saldo() { return somar([this] { return IsSaldo(); }); }

Currency TDmFinanceiroItemClient::SaldoTotal()
{
    Currency total;
    TDataSetHelper::ForEachSemFiltro(*cds, [&] {
        if (IsSaldo())
            total += VALOR->AsCurrency();
    });
    return total;
}

Currency TDmFinanceiroItemClient::TotalReembolso() { return somar([this] { return IsReembolsoAtivo(); }); }

bool TDmFinanceiroItemClient::SomenteItensZerados() { return ItensZerados(*cds); }

bool TDmFinanceiroItemClient::SomarAoItemEmAberto(const QString& Tipo, Currency Valor)
{
    if (!LocalizarItemEmAberto(Tipo))
        return false;
    cds->Edit();
    VALOR->setAsCurrency(VALOR->AsCurrency() + Valor);
    cds->Post();
    // VALOR is read again after the post, so the cursor must still be on the same item. With 30.00
    // stored and a Valor of -30.00 the post leaves 0 and the item goes; OnAfterPost and then
    // OnAfterDelete are both called if set.
    if (VALOR->AsCurrency().isZero())
        cds->Delete();
    return true;
}

void TDmFinanceiroItemClient::DesvincularItemPagamento(const QString& ItemPagamentoID)
{
    TDataSetHelper::ForEachSemFiltro(*cds, [&] {
        // The null test comes first so that an empty ItemPagamentoID cannot match unlinked items
        // and post them for nothing.
        if (FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull() || FINANCEIRO_ITEM_PAGAMENTO_ID->AsString() != ItemPagamentoID)
            return;
        cds->Edit();
        FINANCEIRO_ITEM_PAGAMENTO_ID->Clear();
        cds->Post();
    });
}
