#pragma once

#include "VendaServidorTeste.h"

#include "data/SQLUtils.h"
#include "payments/RegistrarPayments.h"
#include "registers/RegistrarRegisters.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

// The demo sales of server/schema/98-documentos-venda-demo.sql, each opened in a sale module
// with its client payment rows; the operation order's card number written under the server's
// card key, as the program's start-up writes it.
class TDocumentosVendaTeste : public VendaServidor
{
protected:
    void abrirVenda(const char* chave)
    {
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            RegistrarPayments(GetParamManager());
            valorDemo("SELECT set_config('zinvo.chave_cartao', " +
                      TSQLUtils::FormatarTexto(QString::fromUtf8(LocalTestServer::instance().server().settings().cardKey))
                          .toUtf8() +
                      ", false); UPDATE financeiro_item_pagamento SET numero = '4111111111111111' WHERE "
                      "financeiro_item_pagamento_id = md5('docop-cartao')::uuid::text AND numero IS NULL RETURNING 1");
            return true;
        }();
        Q_UNUSED(registrado);
        t = std::make_unique<TVendaTeste>();
        ASSERT_TRUE(t->v().AbrirVenda(idDemo(chave)));
        t->v().AtualizarFinanceiroCliente();
    }
    void TearDown() override
    {
        t.reset();
        VendaServidor::TearDown();
    }

    // Several demo sales in one module, as the sale editor gets them from the sales list: the
    // module's lines, passengers, segments and items hold the details of every sale listed, the
    // one given made current (its own rows shown through the master's key).
    static void abrirLista(TVendaTeste& lista, const char* chave)
    {
        TDmBaseVendaClient& v = lista.v();
        TQueryDataSet& vendas = *v.cdsVendas;
        vendas.Close();
        vendas.ClearConditions();
        vendas.AddCondition(v.NUMERO, QList<int>{97001, 98001, 98002, 88002});
        vendas.setIndexFieldNames(QStringLiteral("NUMERO"));
        vendas.Open();
        ASSERT_EQ(vendas.RecordCount(), 4);
        vendas.FetchAllDetails(true);
        // The lines' details fetched for every listed sale, not only the current one.
        vendas.setFilterDetails(false);
        v.cdsVendasProdutos->FetchAllDetails(true);
        vendas.setFilterDetails(true);
        ASSERT_TRUE(vendas.Locate(QStringLiteral("ID"), idDemo(chave)));
        v.AtualizarFinanceiroCliente();
    }

    static QString idDemo(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

    std::unique_ptr<TVendaTeste> t;
};
