/*
 * Sends changes of invoice items to the web API, taking the items from the dataset client: the
 * current row for a single value, the selection for moving or reprocessing. Nothing is written to
 * the dataset here; when a call returns true, a callback lets the owner refresh what it shows. The
 * questions about settled and closed invoices are handed on to the API client, so they must be set
 * before the request that may ask them.
 */
#include "finance/FaturaAlteracaoItens.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "finance/FaturaAPIIntf.h"
#include "finance/FaturaItemDataClient.h"

// The invoices library must have registered its factory by now, because the client is created at
// once.
TFaturaAlteracaoItens::TFaturaAlteracaoItens(TDmFaturaItemClient& Itens)
    : FItens(Itens), FFaturaAPI(TAppRegistry::Instance().Get<IFaturaAPIFabrica>()->Criar())
{
}

TFaturaAlteracaoItens::~TFaturaAlteracaoItens() = default;

QString TFaturaAlteracaoItens::itemAtual() const { return FItens.FINANCEIRO_ITEM_ID->AsString(); }

// Hands the result back unchanged, so an update can notify and return in one expression; a refused
// change notifies nobody.
bool TFaturaAlteracaoItens::aposAtualizar(bool Sucesso)
{
    if (Sucesso && OnAposAtualizarMoverItem)
        OnAposAtualizarMoverItem();
    return Sucesso;
}

void TFaturaAlteracaoItens::Adicionar(const QString& FaturaID, const QString& ItemID)
{
    FFaturaAPI->AdicionarItem(FaturaID, ItemID);
}

bool TFaturaAlteracaoItens::AtualizarCentroCusto(const QString& CentroCusto)
{
    return aposAtualizar(FFaturaAPI->AtualizarCentroCusto(itemAtual(), CentroCusto));
}

bool TFaturaAlteracaoItens::AtualizarConferido(bool Conferido)
{
    return aposAtualizar(FFaturaAPI->AtualizarConferido(itemAtual(), Conferido));
}

bool TFaturaAlteracaoItens::AtualizarValor(Currency Valor)
{
    return aposAtualizar(FFaturaAPI->AtualizarValor(itemAtual(), Valor));
}

QString TFaturaAlteracaoItens::GerarFaturaAvulsa(const QList<TIDValor>& Itens)
{
    // Description and issue date go out empty, and the due date is today by this machine's clock,
    // not the server's.
    return FFaturaAPI->GerarFaturaAvulsa(Itens, QString(), QDate(), QDate::currentDate());
}

void TFaturaAlteracaoItens::MoverItens(const QDate& Vencimento)
{
    const QList<TIDValor> itens = FItens.Selecionados();
    Q_ASSERT_X(!itens.isEmpty(), "TFaturaAlteracaoItens::MoverItens", "no item selected");
    // Counted before the request, while the rows are still those the selection came from. With 3
    // of 3 items moved OnFaturaSemItens runs; with 2 of 3, OnAposAtualizarMoverItem.
    const int total = FItens.cds->RecordCount();
    if (!FFaturaAPI->MoverItens(itens, Vencimento))
        return;
    // An invoice left without items is not read again: there is nothing of it to show.
    if (itens.size() == total) {
        if (OnFaturaSemItens)
            OnFaturaSemItens();
    } else if (OnAposAtualizarMoverItem) {
        OnAposAtualizarMoverItem();
    }
}

void TFaturaAlteracaoItens::ReprocessarItensSelecionados() { FFaturaAPI->ReprocessarItens(FItens.Selecionados()); }

void TFaturaAlteracaoItens::SetOnFaturaFechada(std::function<bool()> Pergunta)
{
    FFaturaAPI->SetOnFaturaFechada(std::move(Pergunta));
}

void TFaturaAlteracaoItens::SetOnFaturaLiquidada(std::function<bool()> Pergunta)
{
    FFaturaAPI->SetOnFaturaLiquidada(std::move(Pergunta));
}
