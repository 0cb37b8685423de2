/*
 * Runs finance data modules against the test server and compares what they report with what SQL
 * finds in the demo database. Payment methods are tried first through the module's own checks and
 * then without them, so client and server refusals are observed separately. Account permissions
 * are built from temporary group memberships and read back as quoted lists. Card data goes in
 * through one module instance and comes out through another, with a look at the stored column in
 * between. Changes reach the tables only at ApplyUpdates, so the SQL checks come after it.
 */
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/PermissaoAcessoPorContaLookup.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

class FormasPagamento : public TFinanceServerTest
{
};

// Returns the message of an Exception thrown by f, or an empty string when nothing is thrown.
// Comparing the result with an expected text therefore also fails if the operation was accepted.
// Other exception types pass through to the test framework.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST_F(FormasPagamento, MetodosDoSistemaNaoMudamNemNoServidor)
{
    std::unique_ptr<TDmFormaPagamento> dm(TCustomDM::Criar<TDmFormaPagamento>());
    dm->OpenLookups();
    const QString dinheiro = QString::fromLatin1(TDmFormaPagamento::Dinheiro);
    int sistema = 0;
    dm->cds->First();
    while (!dm->cds->Eof()) {
        // The comparison adds 1 or 0, so the total is the number of rows flagged as system. It
        // must match exactly: a tenth such row in the demo data fails the test.
        sistema += dm->SISTEMA->AsString() == u"1"_s;
        dm->cds->Next();
    }
    EXPECT_EQ(sistema, 9);

    ASSERT_TRUE(dm->cds->LocateRecordByPk(dinheiro));
    dm->cds->Edit();
    dm->NOME->setAsString(u"Espécie"_s);
    EXPECT_EQ(mensagem([&] { dm->cds->Post(); }), u"Não é possível Editar formas de pagamento do tipo sistema."_s);
    // Drops the refused name, so that Delete is tried on the unedited record.
    dm->cds->Cancel();
    EXPECT_EQ(mensagem([&] { dm->cds->Delete(); }), u"Não é possível Excluir formas de pagamento do tipo sistema."_s);

    // A method of the company: its own, neither system nor internal, and saved.
    const QString id = u"5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a%1"_s.arg(QRandomGenerator::global()->bounded(10, 99));
    // The id ends in two random digits, 10 to 98 because the upper bound is exclusive. A later run
    // can draw the same id, so its old row goes first.
    executarDemo("DELETE FROM forma_pagamento WHERE forma_pagamento_id = '" + id.toUtf8() + "'");
    dm->AdicionarFormaPagamento(id, u"Vale-viagem"_s);
    EXPECT_EQ(dm->SISTEMA->AsString(), u"0"_s);
    EXPECT_FALSE(dm->USO_INTERNO->AsBoolean());
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT nome || '/' || sistema FROM forma_pagamento WHERE forma_pagamento_id = '" + id.toUtf8() + "'"),
              u"Vale-viagem/0"_s);

    // Past the client's checks the server refuses the same, in the same words, and changes nothing.
    for (bool excluir : {false, true}) {
        std::unique_ptr<TDmFormaPagamento> semChecagem(TCustomDM::Criar<TDmFormaPagamento>());
        // With both handlers cleared, Post and Delete are accepted locally and the refusal can
        // only surface at ApplyUpdates. Each pass builds a new module, so the change refused in
        // the first is not still pending in the second.
        semChecagem->cds->BeforePost = nullptr;
        semChecagem->cds->BeforeDelete = nullptr;
        semChecagem->OpenLookups();
        ASSERT_TRUE(semChecagem->cds->LocateRecordByPk(dinheiro));
        if (excluir) {
            semChecagem->cds->Delete();
        } else {
            semChecagem->cds->Edit();
            semChecagem->NOME->setAsString(u"Espécie"_s);
            semChecagem->cds->Post();
        }
        EXPECT_EQ(mensagem([&] { semChecagem->cds->ApplyUpdates(0); }),
                  TDmFormaPagamento::MensagemSistema(excluir ? u"Excluir"_s : u"Editar"_s));
        EXPECT_EQ(valorDemo("SELECT nome FROM forma_pagamento WHERE forma_pagamento_id = '" + dinheiro.toUtf8() + "'"),
                  u"Dinheiro"_s)
            << excluir;
    }

    // The server publishes SISTEMA read-only (and its applies never write it).
    TQueryDataSet direto;
    direto.setProviderName(u"dspFormaPagamento"_s);
    direto.Open();
    direto.Append();
    EXPECT_ANY_THROW(direto.FieldByName(u"SISTEMA"_s).setAsString(u"1"_s));
    direto.Cancel();
}

TEST_F(FormasPagamento, ContasComPermissaoDaEmpresaEDeTodasAspadas)
{
    const QByteArray eu = LocalTestServer::instance().demoUserId().toUtf8();
    const QByteArray grupoTodas = "cc22dd33-ee44-4f55-8a66-b77c88d99e01";
    // Two memberships are set up: one limited to EmpresaCentral, the other with a NULL company,
    // which counts for every company. The SQL literal 'x''y' stores x'y, an id with a quote
    // inside, to exercise the escaping. ON CONFLICT lets the setup run over rows that already
    // exist.
    executarDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupoTodas +
                 "', 'Contas de todas', '0') ON CONFLICT DO NOTHING;"
                 "INSERT INTO conta_por_grupo_usuario (conta_id, grupo_usuario_id) VALUES ('" + ContaChequesMatriz.toUtf8() +
                 "', '" + grupoTodas + "'), ('x''y', '" + grupoTodas + "') ON CONFLICT DO NOTHING;"
                 "INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES "
                 "('aa11bb22-cc33-4d44-8e55-f66a77b88c11', '" + eu + "', '" + GrupoFinanceiro.toUtf8() + "', '" +
                 EmpresaCentral.toUtf8() + "'), ('aa11bb22-cc33-4d44-8e55-f66a77b88c12', '" + eu + "', '" + grupoTodas +
                 "', NULL) ON CONFLICT DO NOTHING");
    std::unique_ptr<TDmPermissaoAcessoPorContaLookup> dm(TCustomDM::Criar<TDmPermissaoAcessoPorContaLookup>());
    EXPECT_TRUE(dm->SomenteCloneLookup());
    dm->OpenLookups();
    EXPECT_EQ(dm->cds->Params().ParamByName(u"USUARIOID"_s).Value.toString(), QString::fromUtf8(eu));
    // Compares as a set, since the order of the accounts does not matter.
    const auto lista = [&](const QString& empresa) {
        const QStringList l = dm->ListaContasComPermissao(empresa).split(u',');
        return QSet<QString>(l.cbegin(), l.cend());
    };
    const QString cheques = u"'"_s + ContaChequesMatriz + u"'"_s;
    // EmpresaCentral gets two accounts through GrupoFinanceiro plus the two open to all companies,
    // four in total. EmpresaPraia gets just the last two.
    EXPECT_EQ(lista(EmpresaCentral), (QSet<QString>{u"'"_s + ContaBBMatriz + u"'"_s, u"'"_s + ContaItauPraia + u"'"_s, cheques,
                                                   u"'x''y'"_s}));
    EXPECT_EQ(lista(EmpresaPraia), (QSet<QString>{cheques, u"'x''y'"_s}));
    EXPECT_TRUE(dm->cds->Filtered()) << "the company filter stays";

    executarDemo("DELETE FROM usuario_por_grupo WHERE usuario_por_grupo_id IN ('aa11bb22-cc33-4d44-8e55-f66a77b88c11', "
                 "'aa11bb22-cc33-4d44-8e55-f66a77b88c12'); DELETE FROM grupo_usuario WHERE grupo_usuario_id = '" + grupoTodas + "'");
    // The dataset still holds the rows loaded before the deletion, so it must be read again.
    dm->cds->Refresh();
    // Checked on the raw string, because splitting an empty one would give a set holding one empty
    // element.
    EXPECT_TRUE(dm->ListaContasComPermissao(EmpresaCentral).isEmpty());
}

TEST_F(FormasPagamento, DadosDePagamentoGuardamOCartaoSemLogar)
{
    std::unique_ptr<TDmFinanceiroDadosPagamento> dm(TCustomDM::Criar<TDmFinanceiroDadosPagamento>());
    EXPECT_TRUE(dm->cds->CamposSecretos().contains(u"CARTAO_NUMERO"_s));
    const QString id = u"7c3e4a5b-6d7f-4a8b-9c0d-1e2f3a4b5c%1"_s.arg(QRandomGenerator::global()->bounded(10, 99));
    executarDemo("DELETE FROM financeiro_dados_pagamento WHERE financeiro_dados_pagamento_id = '" + id.toUtf8() + "'");
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->FINANCEIRO_DADOS_PAGAMENTO_ID->setAsString(id);
    // The data belong to an entry: one of the demo entries.
    dm->FINANCEIRO_ID->setAsString(valorDemo("SELECT financeiro_id FROM financeiro WHERE financeiro_id = md5('financeiro-demo-1')::uuid::text"));
    dm->CARTAO_NUMERO->setAsString(u"4111111111111111"_s);
    dm->CARTAO_ULTIMOS_DIGITOS->setAsString(u"1111"_s);
    dm->cds->Post();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    // Encrypted in the table, in the clear for the entry's editor.
    const QString guardado = valorDemo("SELECT cartao_numero FROM financeiro_dados_pagamento WHERE financeiro_dados_pagamento_id = '" +
                                       id.toUtf8() + "'");
    EXPECT_FALSE(guardado.contains(u"4111"_s));
    // Also proves that a row was found: an empty result would pass the previous check.
    EXPECT_TRUE(guardado.startsWith(u"-----BEGIN PGP MESSAGE-----"_s));
    // A second instance has to load the number from the server, not from the first one's memory.
    std::unique_ptr<TDmFinanceiroDadosPagamento> lido(TCustomDM::Criar<TDmFinanceiroDadosPagamento>());
    lido->cds->AddCondition(u"d.financeiro_dados_pagamento_id = '"_s + id + u"'"_s);
    lido->cds->Open();
    ASSERT_EQ(lido->cds->RecordCount(), 1);
    EXPECT_EQ(lido->CARTAO_NUMERO->AsString(), u"4111111111111111"_s);
    // Saved again unchanged, it is not encrypted twice.
    lido->cds->Edit();
    // Changing another field gives ApplyUpdates something to send while the card number stays as
    // loaded.
    lido->CARTAO_ULTIMOS_DIGITOS->setAsString(u"1112"_s);
    lido->cds->Post();
    ASSERT_EQ(lido->cds->ApplyUpdates(0), 0);
    lido->cds->Close();
    // Reopening reads the stored value again; a second encryption would show here as PGP text
    // instead of the 16 digits.
    lido->cds->Open();
    EXPECT_EQ(lido->CARTAO_NUMERO->AsString(), u"4111111111111111"_s);
}

} // namespace
