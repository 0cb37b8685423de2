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

    static QString idDemo(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

    std::unique_ptr<TVendaTeste> t;
};
