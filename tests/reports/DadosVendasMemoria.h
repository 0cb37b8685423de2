/*
 * Builds two linked in-memory datasets, one of sales and one of their items, that behave like a
 * master and its detail. The constructor creates the fields, loads fixed rows, and only then
 * connects the two. From there on, scrolling the sales stores the current sale's id and reapplies
 * the filter on the items. Both callbacks capture the object's address, so it must stay in place
 * while the datasets are in use.
 */
#pragma once

#include "platform/ClientDataSet.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

// The sales of the sample report in memory, as the local server holds them
// (server/schema/09-relatorio.sql): sales by seller and number, and the items of the current
// sale (a filter that follows the sale).
class TDadosVendasMemoria
{
public:
    TDadosVendasMemoria()
    {
        Vendas.FieldDefs().Add(u"VENDA_ID"_s, TFieldType::ftInteger);
        Vendas.FieldDefs().Add(u"NUMERO"_s, TFieldType::ftInteger);
        Vendas.FieldDefs().Add(u"VENDEDOR"_s, TFieldType::ftString, 60);
        Vendas.FieldDefs().Add(u"CLIENTE"_s, TFieldType::ftString, 60);
        Vendas.FieldDefs().Add(u"DATA_VENDA"_s, TFieldType::ftDate);
        Vendas.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
        Vendas.CreateDataSet();
        // Amounts are in cents: 185000 is 1,850.00. Rows of one seller are adjacent and in
        // ascending number, the order that grouping by seller relies on; the ids follow the rows,
        // the sale numbers do not.
        venda(1, 1001, u"Ana Lima"_s, u"Marta Rocha"_s, QDate(2026, 3, 2), 185000);
        venda(2, 1004, u"Ana Lima"_s, u"Otávio Nunes"_s, QDate(2026, 3, 9), 42050);
        venda(3, 1002, u"Bruno Costa"_s, u"Pedro Alves"_s, QDate(2026, 3, 3), 320000);
        venda(4, 1005, u"Bruno Costa"_s, u"Júlia Pires"_s, QDate(2026, 3, 11), 98000);
        venda(5, 1003, u"Carla Dias"_s, u"Renato Souza"_s, QDate(2026, 3, 5), 1250075);
        // Folds the inserted rows into the base data, so the dataset starts without pending
        // changes.
        Vendas.MergeChangeLog();

        Itens.FieldDefs().Add(u"ITEM_ID"_s, TFieldType::ftInteger);
        Itens.FieldDefs().Add(u"VENDA_ID"_s, TFieldType::ftInteger);
        Itens.FieldDefs().Add(u"PRODUTO"_s, TFieldType::ftString, 60);
        Itens.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
        Itens.CreateDataSet();
        // The items of a sale add up to its value, and new rows should keep that: for sale 1,
        // 120000 + 65000 = 185000; for sale 5, 980075 + 270000 = 1250075.
        item(1, 1, u"Aéreo GRU-SSA"_s, 120000);
        item(2, 1, u"Hotel 3 diárias"_s, 65000);
        item(3, 2, u"Seguro viagem"_s, 42050);
        item(4, 3, u"Pacote Gramado"_s, 320000);
        item(5, 4, u"Aéreo CGH-SDU"_s, 98000);
        item(6, 5, u"Cruzeiro 7 noites"_s, 980075);
        item(7, 5, u"Traslado"_s, 270000);
        Itens.MergeChangeLog();

        Itens.OnFilterRecord = [this](TDataSet& ds, bool& aceitar) {
            aceitar = ds.FieldByName(u"VENDA_ID"_s).AsInteger() == m_venda;
        };
        // m_venda is still -1 here, so no item passes until seguir runs below.
        Itens.setFiltered(true);
        // Connected after the rows are loaded, so appending sales does not refilter the items each
        // time.
        Vendas.AfterScroll = [this](TDataSet&) { seguir(); };
        Vendas.First();
        // Called directly so that the items match the first sale whether or not First raised the
        // scroll event.
        seguir();
    }

    TClientDataSet Vendas;
    TClientDataSet Itens;

private:
    // Takes whole cents, so no amount passes through floating point on its way to the field.
    void venda(int id, int numero, const QString& vendedor, const QString& cliente, QDate data, int64_t centavos)
    {
        Vendas.Append();
        Vendas.FieldByName(u"VENDA_ID"_s).setAsInteger(id);
        Vendas.FieldByName(u"NUMERO"_s).setAsInteger(numero);
        Vendas.FieldByName(u"VENDEDOR"_s).setAsString(vendedor);
        Vendas.FieldByName(u"CLIENTE"_s).setAsString(cliente);
        Vendas.FieldByName(u"DATA_VENDA"_s).setAsDate(data);
        Vendas.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(centavos));
        Vendas.Post();
    }
    // Here venda is the id of the owning sale, the value the filter compares, not the sale number.
    void item(int id, int venda, const QString& produto, int64_t centavos)
    {
        Itens.Append();
        Itens.FieldByName(u"ITEM_ID"_s).setAsInteger(id);
        Itens.FieldByName(u"VENDA_ID"_s).setAsInteger(venda);
        Itens.FieldByName(u"PRODUTO"_s).setAsString(produto);
        Itens.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(centavos));
        Itens.Post();
    }
    void seguir()
    {
        // Without a current sale the id becomes -1, which no item carries, so the item list is
        // empty.
        m_venda = Vendas.IsEmpty() ? -1 : Vendas.FieldByName(u"VENDA_ID"_s).AsInteger();
        // A changed filter function takes effect when the filter is applied again.
        Itens.setFiltered(false);
        Itens.setFiltered(true);
    }

    // Read by the filter at each evaluation; a change shows only after seguir reapplies the
    // filter.
    int m_venda = -1;
};
