#pragma once

#include "LoggedInServerTest.h"
#include "RegistersServerTest.h"

#include "commissions/RegistrarCommissions.h"
#include "data/SQLUtils.h"

// Logged in to the local server with the card-ticket formats registered and the demo payments'
// card numbers written encrypted.
class TCartaoPassagemServidorTest : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarCommissions();
        // What the program's start-up does with the server's card key: it writes the demo cards,
        // and with them the demo payments' numbers are encrypted.
        static const bool cifrado = [] {
            valorDemo("SELECT set_config('zinvo.chave_cartao', " +
                      TSQLUtils::FormatarTexto(QString::fromUtf8(LocalTestServer::instance().server().settings().cardKey))
                          .toUtf8() +
                      ", false); INSERT INTO cartao_credito (id, nome, numero, validade, operadora, pessoa_id, "
                      "cartao_passagem) VALUES (md5('demo-cartao-marcos-visa')::uuid::text, 'MARCOS V CAMPOS', "
                      "'4556737586899855', DATE '2028-02-29', 'Visa', md5('demo-financeiro-venda-marcos')::uuid::text, "
                      "'CTA') ON CONFLICT DO NOTHING RETURNING 1");
            return true;
        }();
        Q_UNUSED(cifrado);
    }
};
