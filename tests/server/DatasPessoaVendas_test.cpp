// A person's sale and trip dates kept by the sale tables' triggers: written a row per statement,
// as an apply writes them, and all at once, as a bulk insert does. Rows go straight into the demo
// schema.
#include "LocalTestServer.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A random UUID as its 36 characters without braces, so rows left by an earlier run or another
// test share no key with the new ones.
QByteArray chaveDatas() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(); }

// The table names in the texts below carry no schema, so the path has to be set ahead of them in
// the same text.
void sqlDatas(const QByteArray& texto) { PgTestCluster::instance().execute("SET search_path TO demo; " + texto); }

// First sale, last sale, last departure, last return; "-" for none.
QString datasDe(const QByteArray& pessoa)
{
    auto db = PgTestCluster::instance().connect();
    // concat_ws skips nulls, so each date is turned into '-' first. Without that, a person with
    // sales and no trip would give two dates instead of "2026-03-01 2026-03-01 - -", and a
    // position would no longer say which date it is.
    auto r = PgTestCluster::exec(db.get(), "SELECT concat_ws(' ', coalesce(data_primeira_venda::text, '-'), "
                                           "coalesce(data_ultima_venda::text, '-'), coalesce(data_ultimo_embarque::text, '-'), "
                                           "coalesce(data_ultimo_retorno::text, '-')) FROM demo.pessoa WHERE pessoa_id = '" +
                                               pessoa + "'");
    // A missing person gets a text of its own, so it can't pass for one without dates, which reads
    // "- - - -".
    return PQntuples(r.get()) == 1 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : u"(sem pessoa)"_s;
}

class DatasPessoaVendas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without a database neither the server is asked for nor
        // the test body run.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        LocalTestServer::instance();
    }
    QByteArray novaPessoa(const QByteArray& nome)
    {
        const QByteArray id = chaveDatas();
        sqlDatas("INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES ('" + id + "', '" + nome + "', 'F')");
        return id;
    }
    // One VALUES tuple in the column order of inserirVendas; the two must change together. The
    // seller is the first by key, so every sale gets the same one.
    static QByteArray venda(const QByteArray& id, const QByteArray& pagante, const char* data)
    {
        return "('" + id + "', (SELECT vendedor_id FROM vendedor ORDER BY vendedor_id LIMIT 1), '" + pagante +
               "', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', '" + data + "')";
    }
    // A null fim has to become the bare word NULL. Within quotes it would be the text 'NULL',
    // which is no date.
    static QByteArray linha(const QByteArray& id, const QByteArray& venda, const char* inicio, const char* fim)
    {
        return "('" + id + "', '" + venda + "', '39476d8f-d375-4daa-94ea-4136da2be63a', "
               "md5('fornecimento-aereo-azul')::uuid::text, 'PA', '" + inicio + "', " +
               (fim ? "'" + QByteArray(fim) + "'" : QByteArray("NULL")) + ")";
    }
    // valores may hold several tuples joined by commas. The closing "; " lets the result be glued
    // to the next statement.
    static QByteArray inserirVendas(const QByteArray& valores)
    {
        return "INSERT INTO vendas (id, vendedor_id, pagante_id, empresa_id, data_venda) VALUES " + valores + "; ";
    }
    static QByteArray inserirLinhas(const QByteArray& valores)
    {
        return "INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, "
               "data_inicio, data_fim) VALUES " + valores + "; ";
    }
};

TEST_F(DatasPessoaVendas, FollowEachStatementOfARowByRowSave)
{
    const QByteArray pagante = novaPessoa("DATAS PAGANTE"), viajante = novaPessoa("DATAS VIAJANTE");
    const QByteArray s1 = chaveDatas(), s2 = chaveDatas(), l1 = chaveDatas(), l2 = chaveDatas();
    struct TPasso
    {
        QByteArray sql;
        const char *pagante, *viajante;
    };
    // The steps build on each other, so their order matters. Cancelling l2 also takes the sale s2
    // out of the payer's dates, and setting it back restores them. Once s1 is cancelled the payer
    // has only s2, giving 2026-03-01 twice, and no trip, since that line is the traveller's.
    const TPasso passos[] = {
        // A line without passengers is the payer's trip.
        {inserirVendas(venda(s1, pagante, "2026-01-10")) + inserirLinhas(linha(l1, s1, "2026-02-01", "2026-02-05")),
         "2026-01-10 2026-01-10 2026-02-01 2026-02-05", "- - - -"},
        // A later sale whose line carries a passenger: the traveller's trip (no end: its start),
        // not the payer's.
        {inserirVendas(venda(s2, pagante, "2026-03-01")) + inserirLinhas(linha(l2, s2, "2026-04-01", nullptr)) +
             "INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, pessoa_id, "
             "passageiro_nome) VALUES ('" + chaveDatas() + "', '" + l2 + "', '" + viajante + "', 'DATAS VIAJANTE');",
         "2026-01-10 2026-03-01 2026-02-01 2026-02-05", "- - 2026-04-01 2026-04-01"},
        // A cancelled line counts for nothing: the sale left without lines either.
        {"UPDATE vendas_produtos SET status = 1 WHERE vendas_produtos_id = '" + l2 + "'",
         "2026-01-10 2026-01-10 2026-02-01 2026-02-05", "- - - -"},
        {"UPDATE vendas_produtos SET status = 0 WHERE vendas_produtos_id = '" + l2 + "'",
         "2026-01-10 2026-03-01 2026-02-01 2026-02-05", "- - 2026-04-01 2026-04-01"},
        // A deleted sale neither.
        {"UPDATE vendas SET situacao = 'C' WHERE id = '" + s1 + "'", "2026-03-01 2026-03-01 - -",
         "- - 2026-04-01 2026-04-01"},
        {"DELETE FROM vendas WHERE id = '" + s2 + "'", "- - - -", "- - - -"},
    };
    int n = 0;
    for (const TPasso& p : passos) {
        SCOPED_TRACE(++n);
        sqlDatas(p.sql);
        EXPECT_EQ(datasDe(pagante), QString::fromLatin1(p.pagante));
        EXPECT_EQ(datasDe(viajante), QString::fromLatin1(p.viajante));
    }
}

TEST_F(DatasPessoaVendas, ABulkInsertGivesEachPersonItsOwnDates)
{
    QList<QByteArray> pessoas;
    QByteArray vendas, linhas;
    for (int i = 0; i < 40; ++i) {
        pessoas << novaPessoa("DATAS LOTE " + QByteArray::number(i));
        // One to three sales per person: i = 5 gives 5 % 3 = 2, so j runs from 0 to 2 and the days
        // are 10, 11 and 12.
        for (int j = 0; j <= i % 3; ++j) {
            const QByteArray v = chaveDatas();
            const QByteArray dia = QByteArray::number(10 + j);
            const QByteArray data = "2026-05-" + dia, inicio = "2026-06-" + dia, fim = "2026-07-" + dia;
            vendas += (vendas.isEmpty() ? "" : ",") + venda(v, pessoas.last(), data.constData());
            linhas += (linhas.isEmpty() ? "" : ",") + linha(chaveDatas(), v, inicio.constData(), fim.constData());
        }
    }
    // One INSERT per table carries the rows of all 40 persons, so a trigger that took a whole
    // statement for one person's would mix their dates.
    sqlDatas("BEGIN; " + inserirVendas(vendas) + inserirLinhas(linhas) + "COMMIT");
    for (int i = 0; i < pessoas.size(); ++i) {
        SCOPED_TRACE(i);
        // The first sale is on day 10 for everyone, as j starts at 0; the other three dates fall
        // on the last day, 12 for i = 5. The lines have no passenger, so the trips are the
        // payer's.
        const QString ultimo = QString::number(10 + i % 3);
        EXPECT_EQ(datasDe(pessoas[i]), u"2026-05-10 2026-05-%1 2026-06-%1 2026-07-%1"_s.arg(ultimo));
    }
}

} // namespace
