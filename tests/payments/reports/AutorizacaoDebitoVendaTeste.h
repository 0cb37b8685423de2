#pragma once

#include "VendaServidorTeste.h"

#include "data/SQLUtils.h"
#include "registers/RegistrarRegisters.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

// The demo sale of server/schema/97-autorizacao-debito-demo.sql open in a sale module, with its
// client payment rows; its recorded card number encrypted under the server's key, as the
// program's start-up writes it.
class TAutorizacaoDebitoVendaTeste : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            valorDemo("SELECT set_config('zinvo.chave_cartao', " +
                      TSQLUtils::FormatarTexto(QString::fromUtf8(LocalTestServer::instance().server().settings().cardKey))
                          .toUtf8() +
                      ", false); UPDATE financeiro_item_pagamento SET numero = '4111111111111111' WHERE "
                      "financeiro_item_pagamento_id = md5('autorizacao-debito-cartao')::uuid::text AND numero IS NULL "
                      "RETURNING 1");
            return true;
        }();
        Q_UNUSED(registrado);
        ASSERT_TRUE(t.v().AbrirVenda(idDemo("autorizacao-debito-venda")));
        t.v().AtualizarFinanceiroCliente();
        ASSERT_TRUE(t.v().PagamentosCliente()->cds->Active());
    }

    static QString idDemo(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

    // The client row of the card payment's items.
    QString idPagamento(const char* pagamento)
    {
        TDmVendaFinanceiroCliente& fc = *t.v().PagamentosCliente();
        const QString chave = idDemo(pagamento);
        QString id;
        TDataSetHelper::ForEachSemFiltro(*fc.cds, [&](bool& parar) {
            if (fc.financeiro_item_pagamento_id->AsString() == chave) {
                id = fc.id->AsString();
                parar = true;
            }
        });
        EXPECT_FALSE(id.isEmpty()) << pagamento;
        return id;
    }

    TVendaTeste t;
};
