#include "BillingServerTest.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// The local server numbers the boletos: an entry that gets a boleto account without a number
// takes the account's next one.
namespace {

class BoletoNumero : public TBillingServerTest
{
protected:
    void TearDown() override
    {
        if (!IsSkipped())
            executar("DELETE FROM financeiro WHERE descricao = 'Numeração de boleto'; "
                     "UPDATE conta SET proximo_boleto = NULL WHERE conta_id = '" + kConta + "'");
        TBillingServerTest::TearDown();
    }

    static void executar(const QByteArray& sql)
    {
        auto db = PgTestCluster::instance().connect();
        PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    }

    // A new receivable of Marina, its boleto account and number given as SQL, its key.
    static QString novo(const QByteArray& contaBoleto, const QByteArray& numero = "NULL")
    {
        return Consultar("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, "
                         "conta_boleto_id, boleto_numero) VALUES ('" + financedemo::EmpresaCentral.toUtf8() +
                         "', 'Numeração de boleto', current_date, 'C', " + billingdemo::Marina.toUtf8() + ", 10, " +
                         contaBoleto + ", " + numero + ") RETURNING financeiro_id")
            .value(0);
    }
    static QString numero(const QString& id)
    {
        return Consultar("SELECT coalesce(boleto_numero::text, '-') FROM financeiro WHERE financeiro_id = '" +
                         id.toUtf8() + "'")
            .value(0);
    }

    // The head office's Itaú account and its billing account.
    static inline const QByteArray kConta = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03";
    static inline const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02";
};

} // namespace

TEST_F(BoletoNumero, ConsecutivosPorContaSemTocarNosNumerosDados)
{
    executar("UPDATE conta SET proximo_boleto = 41 WHERE conta_id = '" + kConta + "'");
    const QString a = novo("'" + kConta + "'");
    const QString b = novo("'" + kContaCobranca + "'"); // a billing account numbers with its account
    const QString dado = novo("'" + kConta + "'", "7");
    const QString semConta = novo("NULL");
    EXPECT_EQ(numero(a), u"41"_s);
    EXPECT_EQ(numero(b), u"42"_s);
    EXPECT_EQ(numero(dado), u"7"_s);
    EXPECT_EQ(numero(semConta), u"-"_s);

    // Getting the account later numbers it; a write that leaves the account alone does not.
    executar("UPDATE financeiro SET conta_boleto_id = '" + kConta + "' WHERE financeiro_id = '" + semConta.toUtf8() + "'");
    EXPECT_EQ(numero(semConta), u"43"_s);
    executar("UPDATE financeiro SET observacoes = 'x' WHERE financeiro_id = '" + a.toUtf8() + "'");
    EXPECT_EQ(numero(a), u"41"_s);
    EXPECT_EQ(Consultar("SELECT proximo_boleto FROM conta WHERE conta_id = '" + kConta + "'").value(0), u"44"_s);

    // An account never numbered starts at 1; an unknown account leaves the number empty.
    executar("UPDATE conta SET proximo_boleto = NULL WHERE conta_id = '" + kConta + "'");
    EXPECT_EQ(numero(novo("'" + kConta + "'")), u"1"_s);
    EXPECT_EQ(numero(novo("'nao-existe'")), u"-"_s);
}

TEST_F(BoletoNumero, EntradasAoMesmoTempoNuncaRepetemONumero)
{
    executar("UPDATE conta SET proximo_boleto = 1 WHERE conta_id = '" + kConta + "'");
    constexpr int kLinhas = 4, kPorLinha = 10;
    std::vector<std::thread> linhas;
    for (int i = 0; i < kLinhas; ++i)
        linhas.emplace_back([] {
            for (int j = 0; j < kPorLinha; ++j)
                novo("'" + kConta + "'");
        });
    for (std::thread& t : linhas)
        t.join();
    EXPECT_EQ(Consultar("SELECT count(DISTINCT boleto_numero) || '|' || min(boleto_numero) || '|' || max(boleto_numero) "
                        "FROM financeiro WHERE descricao = 'Numeração de boleto'")
                  .value(0),
              u"40|1|40"_s);
}

// Many entries in one statement, later statements of the same transaction, a change of the
// account's counter in between and a rolled-back savepoint: the numbers stay consecutive and the
// account's next number follows them.
TEST_F(BoletoNumero, MuitosNumaGravacaoSeguemOContadorDaConta)
{
    executar("UPDATE conta SET proximo_boleto = 100 WHERE conta_id = '" + kConta + "'");
    const QByteArray inserir = "INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, "
                               "conta_boleto_id) SELECT '" + financedemo::EmpresaCentral.toUtf8() +
                               "', 'Numeração de boleto', current_date, 'C', " + billingdemo::Marina.toUtf8() +
                               ", i, '" + kContaCobranca + "' FROM generate_series(1, %1) i; ";
    executar("BEGIN; " + QByteArray(inserir).replace("%1", "50") + QByteArray(inserir).replace("%1", "1") +
             "UPDATE conta SET proximo_boleto = proximo_boleto + 10 WHERE conta_id = '" + kConta + "'; " +
             QByteArray(inserir).replace("%1", "1") + "SAVEPOINT s; " + QByteArray(inserir).replace("%1", "3") +
             "ROLLBACK TO SAVEPOINT s; " + QByteArray(inserir).replace("%1", "1") + "COMMIT");
    EXPECT_EQ(Consultar("SELECT string_agg(boleto_numero::text, ',' ORDER BY boleto_numero) FROM financeiro "
                        "WHERE descricao = 'Numeração de boleto' AND (boleto_numero < 102 OR boleto_numero > 148)")
                  .value(0),
              u"100,101,149,150,161,162"_s);
    EXPECT_EQ(Consultar("SELECT count(DISTINCT boleto_numero) FROM financeiro WHERE descricao = 'Numeração de boleto'")
                  .value(0),
              u"53"_s);
    EXPECT_EQ(Consultar("SELECT proximo_boleto FROM conta WHERE conta_id = '" + kConta + "'").value(0), u"163"_s);
}
