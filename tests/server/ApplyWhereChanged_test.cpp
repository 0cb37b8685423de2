// A person's update is matched by its key and the old values of the fields the row writes, its
// delete by its key: two users editing different fields of one person both save, the same field
// only the first.
#include "ChangeLog.h"
#include "LocalTestServer.h"
#include "ProviderCatalogue.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <algorithm>
#include <string>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

const QString kRecusada = u"Record not found or changed by another user"_s;

// Persons of these tests: codigo_cvc 515100 on.
TDataPacket pessoasAlteradas(const QByteArray& token)
{
    const auto r = LocalTestServer::instance().call(
        token, "/rest/DataSnap/GetRecords",
        {"dspPessoa", -1, 0, "", json::array(), "(#CODIGO_CVC# BETWEEN 515100 AND 515199)"});
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.status != 200 || r.body.size() < 4)
        return {};
    TDataPacket p = decodeDataPacket(QByteArrayView(r.body.data() + 4, qsizetype(r.body.size() - 4)));
    // In code order, whatever the provider's order.
    const size_t c = size_t(std::find_if(p.fields.begin(), p.fields.end(),
                                         [](const TPacketField& f) { return f.name == u"CODIGO_CVC"_s; }) -
                            p.fields.begin());
    std::sort(p.rows.begin(), p.rows.end(), [c](const auto& a, const auto& b) { return a[c].toInt() < b[c].toInt(); });
    return p;
}

size_t campoAlterado(const TDataPacket& p, const char* nome)
{
    for (size_t i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name == QLatin1String(nome))
            return i;
    ADD_FAILURE() << "sem o campo " << nome;
    return 0;
}

// An edit of the given fields of a fetched row.
TDeltaRow edicao(const TDataPacket& p, size_t linha, const std::vector<std::pair<const char*, QVariant>>& novos)
{
    TDeltaRow row{TUpdateStatus::usModified, p.rows[linha], std::vector<TDeltaValue>(p.fields.size())};
    for (const auto& [campo, valor] : novos)
        row.newValues[campoAlterado(p, campo)] = {true, valor};
    return row;
}

// The refused rows' indexes, or {-1} when the call itself failed.
std::vector<int> aplicarPessoas(const QByteArray& token, const TDataPacket& p, std::vector<TDeltaRow> rows)
{
    const TDeltaPacket delta{p.fields, std::move(rows)};
    json list = json::array({{{"Provider", "dspPessoa"}, {"Data", encodeDelta(delta).toBase64().toStdString()}, {"OwnerData", ""}}});
    const auto r = LocalTestServer::instance().call(token, "/rest/DataSnap/ApplyDeltas", json::array({list, -1}));
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.status != 200)
        return {-1};
    const json result = r.json()["result"][0][0];
    const TReconcilePacket rec =
        decodeReconcile(QByteArray::fromBase64(QByteArray::fromStdString(result["Data"].get<std::string>())));
    std::vector<int> recusadas;
    for (const auto& row : rec.rows) {
        EXPECT_EQ(row.message, kRecusada);
        recusadas.push_back(row.rowIndex);
    }
    return recusadas;
}

std::string pessoasNaBase()
{
    auto conn = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(conn.get(), "SELECT coalesce(string_agg(codigo_cvc || '=' || nome || '/' || coalesce(email, '-') "
                                             "|| '/' || coalesce(telefone, '-'), ',' ORDER BY codigo_cvc), '') FROM demo.pessoa "
                                             "WHERE codigo_cvc BETWEEN 515100 AND 515199");
    return std::string(PQgetvalue(r.get(), 0, 0));
}

class ApplyWhereChanged : public ::testing::Test
{
protected:
    void SetUp() override
    {
        token = LocalTestServer::instance().demoToken();
        ASSERT_FALSE(token.isEmpty());
        PgTestCluster::instance().execute(
            "DELETE FROM demo.pessoa WHERE codigo_cvc BETWEEN 515100 AND 515199; "
            "INSERT INTO demo.pessoa (nome, tipo, codigo_cvc, email, telefone) SELECT 'UWC ' || i, 'F', 515100 + i, "
            "'uwc' || i || '@exemplo.invalid', '1100' || i FROM generate_series(0, 4) i");
    }
    void TearDown() override { PgTestCluster::instance().execute("DELETE FROM demo.pessoa WHERE codigo_cvc BETWEEN 515100 AND 515199"); }
    QByteArray token;
};

} // namespace

TEST_F(ApplyWhereChanged, TheSameFieldChangedMeanwhileIsStaleAnotherFieldIsNot)
{
    const TDataPacket lidas = pessoasAlteradas(token);
    ASSERT_EQ(lidas.rows.size(), 5u);
    // Another user renames the first person.
    ASSERT_EQ(aplicarPessoas(token, lidas, {edicao(lidas, 0, {{"NOME", u"UWC outro"_s}})}), std::vector<int>{});
    // The same field from the older copy: refused, the other's name stays.
    EXPECT_EQ(aplicarPessoas(token, lidas, {edicao(lidas, 0, {{"NOME", u"UWC meu"_s}})}), std::vector<int>{0});
    EXPECT_TRUE(pessoasNaBase().starts_with("515100=UWC outro/uwc0@")) << pessoasNaBase();
    // Another field from the same older copy: saved, beside the other's name.
    EXPECT_EQ(aplicarPessoas(token, lidas, {edicao(lidas, 0, {{"EMAIL", u"meu@exemplo.invalid"_s}})}), std::vector<int>{});
    EXPECT_TRUE(pessoasNaBase().starts_with("515100=UWC outro/meu@exemplo.invalid/11000,")) << pessoasNaBase();
    // A field changed outside the server (by SQL, a trigger) counts the same.
    PgTestCluster::instance().execute("UPDATE demo.pessoa SET telefone = '999' WHERE codigo_cvc = 515101");
    EXPECT_EQ(aplicarPessoas(token, lidas, {edicao(lidas, 1, {{"TELEFONE", u"888"_s}})}), std::vector<int>{0});
    EXPECT_EQ(aplicarPessoas(token, lidas, {edicao(lidas, 1, {{"NOME", u"UWC 1 meu"_s}})}), std::vector<int>{});
    EXPECT_TRUE(pessoasNaBase().find("515101=UWC 1 meu/uwc1@exemplo.invalid/999,") != std::string::npos) << pessoasNaBase();
}

// Rows changing different fields go in one delta (and rows of one shape as one statement): each is
// matched by its own fields, and one stale row undoes the call.
TEST_F(ApplyWhereChanged, EachRowOfADeltaIsMatchedByTheFieldsItWrites)
{
    const TDataPacket lidas = pessoasAlteradas(token);
    ASSERT_EQ(lidas.rows.size(), 5u);
    PgTestCluster::instance().execute("UPDATE demo.pessoa SET nome = 'UWC 1 outro' WHERE codigo_cvc = 515101; "
                                      "UPDATE demo.pessoa SET email = 'outro3@exemplo.invalid' WHERE codigo_cvc = 515103");
    const std::string antes = pessoasNaBase();
    const auto linhas = [&](bool comAQuarta) {
        std::vector<TDeltaRow> rows{edicao(lidas, 0, {{"NOME", u"UWC 0 novo"_s}}),
                                    edicao(lidas, 1, {{"EMAIL", u"novo1@exemplo.invalid"_s}}),
                                    edicao(lidas, 2, {{"NOME", u"UWC 2 novo"_s}}),
                                    edicao(lidas, 4, {{"NOME", u"UWC 4 novo"_s}, {"TELEFONE", u"444"_s}})};
        if (comAQuarta)
            rows.insert(rows.begin() + 3, edicao(lidas, 3, {{"NOME", u"UWC 3 novo"_s}, {"EMAIL", u"novo3@exemplo.invalid"_s}}));
        return rows;
    };
    EXPECT_EQ(aplicarPessoas(token, lidas, linhas(true)), std::vector<int>{3});
    EXPECT_EQ(pessoasNaBase(), antes);
    EXPECT_EQ(aplicarPessoas(token, lidas, linhas(false)), std::vector<int>{});
    EXPECT_EQ(pessoasNaBase(), "515100=UWC 0 novo/uwc0@exemplo.invalid/11000,515101=UWC 1 outro/novo1@exemplo.invalid/11001,"
                               "515102=UWC 2 novo/uwc2@exemplo.invalid/11002,515103=UWC 3/outro3@exemplo.invalid/11003,"
                               "515104=UWC 4 novo/uwc4@exemplo.invalid/444");
}

// A delete names the record by its key: a person changed by someone else since it was read is
// deleted all the same; one already gone is stale.
TEST_F(ApplyWhereChanged, ADeleteMatchesByTheKeyAlone)
{
    const TDataPacket lidas = pessoasAlteradas(token);
    ASSERT_EQ(lidas.rows.size(), 5u);
    PgTestCluster::instance().execute("UPDATE demo.pessoa SET nome = 'UWC 2 outro', email = NULL WHERE codigo_cvc = 515102");
    TDeltaRow apagar{TUpdateStatus::usDeleted, lidas.rows[2], {}};
    EXPECT_EQ(aplicarPessoas(token, lidas, {apagar}), std::vector<int>{});
    EXPECT_FALSE(pessoasNaBase().find("515102=") != std::string::npos) << pessoasNaBase();
    EXPECT_EQ(aplicarPessoas(token, lidas, {apagar}), std::vector<int>{0});
}

TEST(ProviderCatalogueUpdateWhere, TakesChangedOrAFieldListAndNothingElse)
{
    const auto provedor = [](const char* updateWhere) -> QByteArray {
        return QByteArray(R"({"providers": {"dspUW": {"sql": "SELECT 1 AS a", "table": "t", "updateWhere": )") + updateWhere +
               "}}}";
    };
    TProviderCatalogue c;
    c.loadJson(provedor(R"("changed")"), u"a.json"_s);
    EXPECT_TRUE(c.find(u"dspUW"_s)->updateWhereChanged);
    TProviderCatalogue lista;
    lista.loadJson(provedor(R"(["atualizado_em"])"), u"b.json"_s);
    EXPECT_FALSE(lista.find(u"dspUW"_s)->updateWhereChanged);
    EXPECT_EQ(lista.find(u"dspUW"_s)->updateWhere, QStringList{u"ATUALIZADO_EM"_s});
    TProviderCatalogue errado;
    EXPECT_THROW(errado.loadJson(provedor(R"("all")"), u"c.json"_s), Exception);
}

// What an apply knows of a table is kept per list of fields a client sends: a column added after
// the first save, or a table made again with other columns, is written all the same.
TEST(ApplyTableColumns, AColumnOrTableMadeAfterTheFirstSaveIsWritten)
{
    auto& pg = PgTestCluster::instance();
    LocalTestServer::instance();
    pg.execute("DROP TABLE IF EXISTS demo.uwc_colunas; CREATE TABLE demo.uwc_colunas (id integer PRIMARY KEY, nome text NOT NULL)");
    QTemporaryDir dir;
    const QString share = LocalTestServer::shareWithProviders(
        dir.path(), u"uwc.json"_s,
        R"({"providers": {"dspUwcColunas": {"sql": "SELECT * FROM uwc_colunas", "table": "uwc_colunas", "keyFields": ["ID"]}}})");
    const auto servidor = LocalTestServer::instance().sibling([&](TServerSettings& s) {
        s.shareDir = share;
        s.dataDir = dir.filePath(u"data"_s);
        QDir().mkpath(s.dataDir);
    });
    const QByteArray token = LocalTestServer::instance().demoToken();
    httplib::Client cliente("127.0.0.1", servidor->port());
    cliente.set_read_timeout(90, 0);
    httplib::Headers cabecalhos{{"Authorization", "Bearer " + token.toStdString()}};
    const auto campos = [&] {
        const auto r = cliente.Post("/rest/DataSnap/GetRecords", cabecalhos,
                                    json::array({"dspUwcColunas", 0, 0, "", json::array(), ""}).dump(), "application/json");
        EXPECT_TRUE(r && r->status == 200);
        return r && r->body.size() >= 4 ? decodeDataPacket(QByteArrayView(r->body.data() + 4, qsizetype(r->body.size() - 4))).fields
                                        : std::vector<TPacketField>{};
    };
    // Inserts of rows of {field: value}; the error count.
    const auto inserir = [&](const std::vector<std::vector<std::pair<QString, QVariant>>>& linhas) {
        TDeltaPacket delta{campos(), {}};
        for (const auto& valores : linhas) {
            TDeltaRow row;
            row.status = TUpdateStatus::usInserted;
            row.newValues.resize(delta.fields.size());
            for (const auto& [campo, valor] : valores)
                for (size_t i = 0; i < delta.fields.size(); ++i)
                    if (delta.fields[i].name == campo)
                        row.newValues[i] = {true, valor};
            delta.rows.push_back(row);
        }
        json list = json::array({{{"Provider", "dspUwcColunas"}, {"Data", encodeDelta(delta).toBase64().toStdString()}, {"OwnerData", ""}}});
        const auto r = cliente.Post("/rest/DataSnap/ApplyDeltas", cabecalhos, json::array({list, -1}).dump(), "application/json");
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : std::string());
        return r && r->status == 200 ? json::parse(r->body)["result"][0][0]["ErrorCount"].get<int>() : -1;
    };
    const auto tabela = [] {
        auto conn = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(conn.get(), "SELECT string_agg(to_jsonb(t)::text, ',' ORDER BY id) FROM demo.uwc_colunas t");
        return std::string(PQgetvalue(r.get(), 0, 0));
    };

    EXPECT_EQ(inserir({{{u"ID"_s, 1}, {u"NOME"_s, u"um"_s}}}), 0);
    pg.execute("ALTER TABLE demo.uwc_colunas ADD COLUMN extra date");
    EXPECT_EQ(inserir({{{u"ID"_s, 2}, {u"NOME"_s, u"dois"_s}, {u"EXTRA"_s, QDate(2024, 3, 5)}}}), 0);
    EXPECT_EQ(tabela(), R"({"id": 1, "nome": "um", "extra": null},{"id": 2, "nome": "dois", "extra": "2024-03-05"})");

    // Made again: the same name with another type, a column more; many rows go as one statement.
    pg.execute("DROP TABLE demo.uwc_colunas; CREATE TABLE demo.uwc_colunas (id integer PRIMARY KEY, nome integer, "
               "extra text, valor numeric(10, 2))");
    EXPECT_EQ(inserir({{{u"ID"_s, 3}, {u"NOME"_s, 33}, {u"EXTRA"_s, u"três"_s}, {u"VALOR"_s, QVariant::fromValue(Currency::fromCents(1250))}},
                       {{u"ID"_s, 4}, {u"NOME"_s, 44}, {u"EXTRA"_s, u"quatro"_s}, {u"VALOR"_s, QVariant::fromValue(Currency::fromCents(5))}}}),
              0);
    EXPECT_EQ(tabela(), R"({"id": 3, "nome": 33, "extra": "três", "valor": 12.50},{"id": 4, "nome": 44, "extra": "quatro", "valor": 0.05})");
    pg.execute("DROP TABLE demo.uwc_colunas");
}

// The change log's text of each kind of value, as the log screen has always shown it.
TEST(ChangeLogText, EachKindOfValueIsWrittenAsBefore)
{
    TProviderCatalogue catalogo;
    catalogo.loadJson(R"({"providers":{"dspUwcLog":{"sql":"SELECT 1","table":"X","keyFields":["X_ID"],"log":true,
        "fields":{"NOME":{"label":"Nome"},"CALC":{"readOnly":true},"OCULTO":{"log":false},"PIN":{"label":"PIN"}}}}})",
                      u"teste"_s);
    const TProviderDef& p = *catalogo.find(u"dspUwcLog"_s);
    TDeltaPacket delta;
    const std::vector<std::pair<const char*, TFieldType>> tipos{
        {"X_ID", TFieldType::ftString},   {"NOME", TFieldType::ftString},      {"NASC", TFieldType::ftDate},
        {"QUANDO", TFieldType::ftDateTime}, {"HORA", TFieldType::ftTime},      {"ATIVO", TFieldType::ftBoolean},
        {"VALOR", TFieldType::ftBCD},     {"QTD", TFieldType::ftInteger},      {"BYTES", TFieldType::ftMemo},
        {"CALC", TFieldType::ftString},   {"OCULTO", TFieldType::ftString},    {"PIN", TFieldType::ftString},
        {"FOTO", TFieldType::ftBlob}};
    for (const auto& [nome, tipo] : tipos) {
        TPacketField f;
        f.name = QString::fromLatin1(nome);
        f.dataType = tipo;
        delta.fields.push_back(f);
    }
    const std::vector<QVariant> antes{u"x1"_s, u"Ana"_s, QDate(999, 1, 2), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 123)),
                                      QTime(23, 59, 58), false, QVariant::fromValue(Currency::fromCents(1250)), 7,
                                      QByteArray("bytes ç"), u"c"_s, u"o"_s, u"1234"_s, QByteArray("\x89PNG")};
    TDeltaRow novo;
    novo.status = TUpdateStatus::usInserted;
    for (const QVariant& v : antes)
        novo.newValues.push_back({true, v});
    EXPECT_EQ(TChangeLog::description(p, delta, novo),
              u"X_ID: \"x1\"\r\nNome: \"Ana\"\r\nNASC: \"02/01/0999\"\r\nQUANDO: \"05/03/2024 07:08:09\"\r\nHORA: \"23:59:58\"\r\n"
              u"ATIVO: \"Não\"\r\nVALOR: \"12.5\"\r\nQTD: \"7\"\r\nBYTES: \"bytes ç\"\r\nPIN: \"********\""_s);
    TDeltaRow mudou;
    mudou.status = TUpdateStatus::usModified;
    mudou.oldValues = antes;
    mudou.newValues.resize(antes.size());
    mudou.newValues[1] = {true, u"Ana"_s};
    mudou.newValues[2] = {true, QDate(2001, 12, 31)};
    mudou.newValues[3] = {true, QVariant()};
    mudou.newValues[5] = {true, true};
    mudou.newValues[11] = {true, u"4321"_s};
    EXPECT_EQ(TChangeLog::description(p, delta, mudou),
              u"NASC de \"02/01/0999\" para \"31/12/2001\" \r\nQUANDO de \"05/03/2024 07:08:09\" para \"\" \r\n"
              u"ATIVO de \"Não\" para \"Sim\" \r\nPIN de \"\" para \"********\" "_s);
    TDeltaRow apagado{TUpdateStatus::usDeleted, antes, {}};
    apagado.oldValues[2] = QDate();
    apagado.oldValues[3] = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    EXPECT_EQ(TChangeLog::description(p, delta, apagado),
              u"X_ID: \"x1\"\r\nNome: \"Ana\"\r\nQUANDO: \"01/01/2024 00:00:00\"\r\nHORA: \"23:59:58\"\r\nATIVO: \"Não\"\r\n"
              u"VALOR: \"12.5\"\r\nQTD: \"7\"\r\nBYTES: \"bytes ç\"\r\nPIN: \"********\""_s);
}

// Statements sent ahead of the waited one run while the caller goes on, and are answered as if
// they had stayed queued: in order, their failure raised by the next waited statement, read and
// dropped by a rollback or a reset.
TEST(PgConnectionSentAhead, RunInOrderAndFailOrRollBackAsQueuedOnes)
{
    LocalTestServer::instance();
    TPgConnection conn(PgTestCluster::instance().connInfo());
    conn.exec("CREATE TEMP TABLE adiantada (n integer PRIMARY KEY)");
    const auto lista = [&] { return conn.scalar("SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM adiantada").value_or(""); };
    std::vector<QByteArray> lidos;

    conn.later("BEGIN", {});
    conn.laterPrepared("INSERT INTO adiantada VALUES ($1) RETURNING n", {pgText(QByteArray("1"))},
                       [&lidos](PGresult* r) { lidos.emplace_back(PQgetvalue(r, 0, 0)); });
    conn.sendLater();
    EXPECT_TRUE(conn.hasLater());
    conn.laterPrepared("INSERT INTO adiantada VALUES ($1) RETURNING n", {pgText(QByteArray("2"))},
                       [&lidos](PGresult* r) { lidos.emplace_back(PQgetvalue(r, 0, 0)); });
    conn.sendLater();
    conn.later("INSERT INTO adiantada VALUES (3)", {});
    EXPECT_EQ(*conn.scalar("SELECT count(*) FROM adiantada"), "3");
    EXPECT_FALSE(conn.hasLater());
    EXPECT_EQ(lidos, (std::vector<QByteArray>{"1", "2"}));
    conn.exec("COMMIT");

    // A failure among those sent ahead: raised by the waited statement, the rest aborted.
    conn.later("BEGIN", {});
    conn.later("INSERT INTO adiantada VALUES (4)", {});
    conn.later("INSERT INTO adiantada VALUES (1)", {});
    conn.sendLater();
    conn.later("INSERT INTO adiantada VALUES (5)", {});
    conn.sendLater();
    try {
        conn.exec("COMMIT");
        ADD_FAILURE() << "the failure sent ahead was not raised";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
    }
    TServerDatabase::rollback(conn);
    EXPECT_EQ(lista(), "1,2,3");

    // Sent ahead, then rolled back (or reset) before any waited statement: read and undone, and
    // the connection takes statements again.
    for (const bool reset : {false, true}) {
        conn.later("BEGIN", {});
        conn.later("INSERT INTO adiantada VALUES (6)", {});
        conn.sendLater();
        if (reset) {
            // The reset drops the temporary table too.
            conn.sendReset();
            conn.finish();
            EXPECT_FALSE(conn.hasLater());
            EXPECT_EQ(*conn.scalar("SELECT to_regclass('pg_temp.adiantada') IS NULL"), "t");
        } else {
            TServerDatabase::rollback(conn);
            EXPECT_FALSE(conn.hasLater());
            EXPECT_EQ(lista(), "1,2,3");
        }
    }
}
