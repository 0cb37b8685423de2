/*
 * Closes the open sales behind a statement in one batch. TCVCExtratoFechadorVendas collects the
 * sale ids from the statement rows and passes them to an IFechadorVendas; TFechadorVendas loads
 * those sales with their details, tries each one and saves them together at the end.
 */
#include "imports/CVCFechadorVendas.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "imports/DmExtratoCVC.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

TFechadorVendas::TFechadorVendas(TOnProgresso OnProgresso, TOnMensagemProgresso OnMensagemProgresso)
    : FOnProgresso(std::move(OnProgresso)), FOnMensagemProgresso(std::move(OnMensagemProgresso))
{
}

void TFechadorVendas::FecharVendas(const QStringList& IDs)
{
    DBHELPERS_ASSERT(!IDs.isEmpty(), u"Nenhuma venda para fechar."_s);
    std::unique_ptr<TDmBaseVendaClient> venda(TCustomDM::Criar<TDmBaseVendaClient>());
    venda->BeginImport();
    TQueryDataSet& vendas = *venda->cdsVendas;
    // Old conditions are dropped so that the ids alone decide which sales are loaded.
    vendas.Close();
    vendas.ClearConditions();
    vendas.AddCondition(venda->ID, IDs);
    vendas.Open();
    DBHELPERS_ASSERT(vendas.Active() && venda->Importando(), u"O fechamento exige as vendas abertas em importação."_s);
    if (FOnMensagemProgresso)
        FOnMensagemProgresso(u"Fechando vendas..."_s, vendas.RecordCount(), 0);
    // The lines of every sale first, unfiltered, so that their items come in the same fetch.
    vendas.FetchAllDetails(false);
    venda->cdsVendasProdutos->FetchAllDetails(true);
    // With the filter back on, each sale is validated against its own lines only.
    vendas.setFilterDetails(true);
    int posicao = 0;
    TDataSetHelper::ForEach(vendas, [&] {
        FecharVendaAtual(*venda);
        if (FOnProgresso)
            FOnProgresso(++posicao);
    });
    if (venda->ApplyUpdates() != 0)
        throw EValidationError(u"Não foi possível gravar o fechamento das vendas."_s);
}

void TFechadorVendas::FecharVendaAtual(TDmBaseVendaClient& Venda)
{
    try {
        // Only a validation error skips the sale; any other exception ends the batch before the
        // save.
        Venda.ValidarFechamento();
    } catch (const EValidationError&) {
        return;
    }
    Venda.Fechar();
}

QStringList TCVCExtratoFechadorVendas::VendasAFechar(TDmExtratoCVC& Extrato)
{
    QSet<QString> ids;
    TDataSetHelper::ForEach(*Extrato.cdsCVCExtrato, [&] {
        const int tipo = Extrato.TIPO_MOVIMENTO_ID->AsInteger();
        const QString venda = Extrato.VENDA_ID->AsString().trimmed();
        // A row with sale X, situation "A" and type 0 is taken; the same row with type 1, or with
        // situation "F", is not.
        if (venda.isEmpty() || Extrato.SITUACAO->AsString() != u"A"_s || tipo == 1 || tipo == 2)
            return;
        ids.insert(venda);
    });
    // Several rows can name one sale, which the set reduces to one id; its order is arbitrary,
    // hence the sort.
    QStringList lista(ids.begin(), ids.end());
    std::sort(lista.begin(), lista.end());
    return lista;
}

void TCVCExtratoFechadorVendas::FecharVendas(TDmExtratoCVC& Extrato, IFechadorVendas& Fechador)
{
    Extrato.DisableControls();
    try {
        const QStringList ids = VendasAFechar(Extrato);
        // The closer asserts on an empty list, so a statement with nothing to close ends here
        // quietly.
        if (!ids.isEmpty())
            Fechador.FecharVendas(ids);
    } catch (...) {
        Extrato.EnableControls();
        throw;
    }
    Extrato.EnableControls();
}
