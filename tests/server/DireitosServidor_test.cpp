// Rights and money on the providers and web endpoints of the shipped catalogue, tried as a hostile
// client would: a user in no group, a user whose groups hold one company, and a full-access user,
// against the local server and its PostgreSQL. A refused call writes nothing (row counts before
// and after).
#include "FileStorage.h"
#include "LocalTestServer.h"
#include "ProviderCatalogue.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <limits>
#include <optional>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace direitos {

const QByteArray kSenha = "senha-direitos-1";
// The demonstration companies: the head office and the branch.
const QByteArray kMatriz = "6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11";
const QByteArray kFilial = "9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22";

// Gives the first column of the first row as text. No row and an SQL null both come back empty, so
// a caller that must tell them apart uses coalesce or asserts on the result. Each call takes its
// own connection, so a setting made in one query is not there for the next.
QByteArray scalar(const QByteArray& query)
{
    auto conn = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(conn.get(), query);
    return PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray();
}

// The table name is glued into the query as it stands, so it must be a plain name of the demo
// schema. The tests compare this count before and after a call to see whether a refused write left
// a row behind.
int contar(const char* table) { return scalar(QByteArray("SELECT count(*) FROM demo.") + table).toInt(); }

// What a call gave back, by the kind of answer: pacote for a data packet, resultado for a JSON
// result, erro and mensagem for a failure. The parts that don't apply keep their defaults, so a
// refused read also shows zero rows. That is why tests that expect no rows print mensagem as well.
struct Resposta
{
    int status = 0;
    std::string erro;
    QString mensagem;
    TDataPacket pacote;
    json resultado;
};

// The three users, logged in once.
class Usuarios
{
public:
    // The users are created and logged in on the first call, and all tests share them afterwards.
    // Tests that work through web tokens alone still call this first, since the logins would not
    // exist otherwise.
    static Usuarios& instance()
    {
        static Usuarios u;
        return u;
    }
    // sem belongs to a user in no group, uma to one whose group counts in the head office only,
    // total to one with full access. The ids below follow the same order.
    QByteArray sem, uma, total;       // session tokens
    QString idSem, idUma, idTotal;

    // Makes one call and sorts the answer by its shape. With status 200, a body that is not a JSON
    // object is taken as a data packet and one with "result" as a JSON result; an "error" object
    // fills erro and mensagem whatever the status.
    Resposta call(const QByteArray& token, const std::string& path, const json& args) const
    {
        const auto r = LocalTestServer::instance().call(token, path, args);
        Resposta a;
        a.status = r.status;
        // With exceptions off, a body that is not JSON yields a discarded value instead of a
        // throw. This is how a binary packet is recognised below.
        const json j = json::parse(r.body, nullptr, false);
        if (r.status == 200 && (j.is_discarded() || !j.is_object())) {
            // A GetRecords answer has four bytes ahead of the packet, which other calls such as
            // RowRequest lack. Decoding from the wrong offset would misread the whole packet.
            const bool counted = path.find("GetRecords") != std::string::npos;
            const size_t skip = counted ? 4 : 0;
            a.pacote = decodeDataPacket(QByteArrayView(r.body.data() + skip, qsizetype(r.body.size() - skip)));
        } else if (r.status == 200 && j.contains("result")) {
            a.resultado = j["result"];
        } else if (j.is_object() && j.contains("error") && j["error"].is_object() && !j["error"].empty()) {
            // The error is nested twice: the first member of "error" holds an object whose own
            // first key is the error class, such as EValidationError, and whose value is the
            // message.
            const json& inner = j["error"].begin().value();
            a.erro = inner.begin().key();
            a.mensagem = QString::fromStdString(inner.begin().value().get<std::string>());
        }
        return a;
    }
    Resposta ler(const QByteArray& token, const char* provider, const QString& where = {}, int count = -1) const
    {
        // A count of -1 asks for every row and 0 for the fields alone, as campos does. In the
        // condition a field is written between # signs, as in #ID# = '...'.
        return call(token, "/rest/DataSnap/GetRecords", {provider, count, 0, "", json::array(), where.toStdString()});
    }
    // The fields of a provider as a fetch gives them.
    std::vector<TPacketField> campos(const char* provider) const { return ler(total, provider, {}, 0).pacote.fields; }

private:
    // The group, its rights and the membership are written before the three logins, so each
    // session starts with its rights in place.
    Usuarios()
    {
        auto& t = LocalTestServer::instance();
        idSem = t.server().createUser(u"dir_sem"_s, kSenha, u"demo"_s, false);
        idUma = t.server().createUser(u"dir_uma"_s, kSenha, u"demo"_s, false);
        idTotal = t.server().createUser(u"dir_total"_s, kSenha, u"demo"_s, true);
        // One company: sales, persons, finance entries, the accounts register, statements and
        // cards, in the head office only; no transfer or cash-closing right.
        QByteArray sql = "INSERT INTO demo.grupo_usuario (grupo_usuario_id, nome) VALUES ('g-dir-uma', 'Matriz') "
                         "ON CONFLICT DO NOTHING; ";
        // DO NOTHING lets the group and its rights be written again over a database that already
        // has them.
        for (const char* d : {"86847829-6ac9-4fbc-84d5-ef0093dee800", "b1c96ce9-2acd-438e-9f6c-d038bf6df411",
                              "368984f6-14da-4b88-b81d-baea6550734c", "7de26e38-e704-4c8a-aff2-da475bcce086",
                              "8ff6fef3-d2c9-4251-a20c-1dfadf23b6f2", "e38091db-1898-49f5-ae2c-603067925e2a",
                              "ab65687f-e64e-406c-946f-ec3f9d922861"})
            sql += "INSERT INTO demo.direito (direito_id, grupo_usuario_id) VALUES ('" + QByteArray(d) +
                   "', 'g-dir-uma') ON CONFLICT DO NOTHING; ";
        // The membership is removed and written anew, so the user ends with exactly this one group
        // in this one company, whatever an earlier run left.
        sql += "DELETE FROM demo.usuario_por_grupo WHERE usuario_id = '" + idUma.toUtf8() + "'; ";
        sql += "INSERT INTO demo.usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + idUma.toUtf8() +
               "', 'g-dir-uma', '" + kMatriz + "')";
        PgTestCluster::instance().execute(sql);
        sem = t.login(u"dir_sem"_s, kSenha);
        uma = t.login(u"dir_uma"_s, kSenha);
        total = t.login(u"dir_total"_s, kSenha);
    }
};

// Position of a field by name, ignoring case, or -1 when the provider has none. The result is used
// as an index after a cast to size_t, where -1 would become a huge number, so the caller must
// check it or be sure of the field.
int coluna(const std::vector<TPacketField>& fields, const QString& name)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A delta of one inserted row of the provider's fields, with these values (others Null).
TDeltaPacket insercao(const std::vector<TPacketField>& fields, const QList<std::pair<QString, QVariant>>& valores)
{
    // The packet takes the provider's whole field list, and the row's values stand in the same
    // order. An inserted row has no old values, hence the empty second member.
    TDeltaPacket d{fields, {}};
    TDeltaRow row{TUpdateStatus::usInserted, {}, std::vector<TDeltaValue>(fields.size())};
    // Every cell is marked as sent, with null in it. A modification differs here: its untouched
    // cells keep the default TDeltaValue, and only the changed ones are marked.
    for (auto& v : row.newValues)
        v = {true, QVariant()};
    for (const auto& [nome, valor] : valores) {
        const int c = coluna(fields, nome);
        // A field the provider doesn't have stops the test at once. Left out quietly, it could
        // make the server refuse the row for another reason than the one under test.
        if (c < 0)
            throw Exception(u"campo ausente: "_s + nome);
        row.newValues[size_t(c)] = {true, valor};
    }
    d.rows.push_back(row);
    return d;
}

// Builds the arguments of ApplyDeltas: a list with one object per provider, in the order given,
// followed by -1. For one provider that is [[{"Provider": ..., "Data": base64, "OwnerData": ""}],
// -1].
json deltas(std::initializer_list<std::pair<const char*, TDeltaPacket>> list)
{
    json arr = json::array();
    for (const auto& [provider, delta] : list)
        arr.push_back({{"Provider", provider}, {"Data", encodeDelta(delta).toBase64().toStdString()}, {"OwnerData", ""}});
    return json::array({arr, -1});
}

// The failure of an apply: the call's error, else every reconcile message; empty when applied.
QString falha(const Resposta& a)
{
    if (!a.erro.empty())
        return QString::fromStdString(a.erro) + u": "_s + a.mensagem;
    QStringList out;
    // An answer with neither error nor result must not look like a success, since an empty text
    // means applied. It is reported with its status instead, as "sem resposta (500)" for a 500.
    if (!a.resultado.is_array() || a.resultado.empty())
        return u"sem resposta (%1)"_s.arg(a.status);
    // The first element of the result lists one reconcile packet per provider, each in base64.
    // Their messages are joined, so two refused rows read "first | second" and a test can search
    // the whole text for a word.
    for (const json& r : a.resultado[0]) {
        const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(r["Data"].get<std::string>()));
        for (const TReconcileRow& row : decodeReconcile(data).rows)
            out << row.message;
    }
    return out.join(u" | ");
}

// Sends the deltas of one or more providers in a single call. Tests pass the answer to falha,
// which also catches a refusal that arrives inside a successful HTTP answer.
Resposta aplicar(const QByteArray& token, std::initializer_list<std::pair<const char*, TDeltaPacket>> list)
{
    return Usuarios::instance().call(token, "/rest/DataSnap/ApplyDeltas", deltas(list));
}

// A finance entry of the head office, as the entry screen would send it.
QList<std::pair<QString, QVariant>> lancamento(const QVariant& valor)
{
    // The key must stay the first pair: the tests read it back as valores[0].second to find or
    // delete the entry. It is new on each call, so entries built in a loop don't collide.
    return {{u"FINANCEIRO_ID"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {u"EMPRESA_ID"_s, QString::fromLatin1(kMatriz)},
            {u"DESCRICAO"_s, u"Aluguel"_s},
            {u"VENCIMENTO"_s, QDate(2031, 3, 10)},
            {u"MOVIMENTO"_s, u"D"_s},
            {u"PESSOA_ID"_s, QString::fromLatin1(kMatriz)},
            {u"VALOR"_s, valor},
            {u"VALOR_FINAL"_s, 0.0}};
}

} // namespace direitos

using namespace direitos;

// Tries eight values that are no finite number with two users, then one good number, a parameter
// of a fetch, and updates sent straight to the database. The good number shows that the refusals
// come from the value and not from the shape of the row.
TEST(DireitosServidor, NonFiniteNumbersAreNeverStored)
{
    Usuarios& u = Usuarios::instance();
    const auto campos = u.campos("dspFinanceiro");
    ASSERT_GE(coluna(campos, u"VALOR"_s), 0);
    const int antes = contar("financeiro");
    // The Float cell NaN or infinite, and the texts, whatever type the field claims.
    std::vector<TPacketField> comoFloat = campos;
    // Only the declared type of VALOR changes in these copies. The packet is encoded by the
    // declared type, so one copy carries the value as a double and the other as text.
    comoFloat[size_t(coluna(campos, u"VALOR"_s))].dataType = TFieldType::ftFloat;
    std::vector<TPacketField> comoTexto = campos;
    comoTexto[size_t(coluna(campos, u"VALOR"_s))].dataType = TFieldType::ftString;
    // Room for the longest text tried; "-Infinity" has nine characters.
    comoTexto[size_t(coluna(campos, u"VALOR"_s))].size = 20;
    const struct
    {
        // texto picks the field list that fits the value: false for the three doubles, true for
        // the five texts, which vary in case, sign and surrounding blanks.
        QVariant valor;
        bool texto;
    } casos[] = {{std::numeric_limits<double>::quiet_NaN(), false}, {std::numeric_limits<double>::infinity(), false},
                 {-std::numeric_limits<double>::infinity(), false}, {u"NaN"_s, true}, {u" nan "_s, true},
                 {u"Infinity"_s, true}, {u"-Infinity"_s, true}, {u"+inf"_s, true}};
    // Both users may write finance entries in the head office, so a missing right can't be what
    // stops the row. The check on the message makes sure of that.
    for (const QByteArray& token : {u.total, u.uma})
        for (const auto& c : casos) {
            const Resposta r = aplicar(token, {{"dspFinanceiro", insercao(c.texto ? comoTexto : comoFloat, lancamento(c.valor))}});
            EXPECT_TRUE(falha(r).contains(u"Valor numérico inválido"_s)) << c.valor.toString().toStdString() << ": "
                                                                            << falha(r).toStdString();
        }
    // A number still goes through, exactly.
    const auto certo = lancamento(u"120.10"_s);
    EXPECT_TRUE(falha(aplicar(u.total, {{"dspFinanceiro", insercao(comoTexto, certo)}})).isEmpty());
    // One row more than at the start also proves that none of the sixteen refused rows, eight
    // values for each of two users, was stored.
    EXPECT_EQ(contar("financeiro"), antes + 1);
    // Compared as text: 120.10 comes back as 120.1000, with the column's four decimals and no
    // rounding error from a trip through a double.
    EXPECT_EQ(scalar("SELECT valor FROM demo.financeiro WHERE financeiro_id = '" + certo[0].second.toString().toUtf8() + "'"),
              "120.1000");
    // The entry goes away again, because the last check of this test expects the count taken at
    // the start.
    PgTestCluster::instance().execute("DELETE FROM demo.financeiro WHERE financeiro_id = '" +
                                      certo[0].second.toString().toUtf8() + "'");

    // Nor does a parameter of a fetch carry one.
    const Resposta p = u.call(u.total, "/rest/DataSnap/GetRecords",
                              {"dspFinanceiro", -1, 0, "", json::array({json::array({"V", "NaN", int(TFieldType::ftFloat), 1, 0, 0, 0})}),
                               "#VALOR# = :V"});
    EXPECT_EQ(p.erro, "EValidationError") << p.mensagem.toStdString();

    // The database holds the line too, for every numeric column of the schema.
    auto conn = PgTestCluster::instance().connect();
    PgTestCluster::exec(conn.get(), "SET search_path TO demo, public");
    for (const char* sql : {"UPDATE demo.financeiro SET valor = 'NaN' WHERE financeiro_id = (SELECT min(financeiro_id) FROM demo.financeiro)",
                            "UPDATE demo.financeiro_item_pagamento SET valor = 'NaN'",
                            "UPDATE demo.financeiro_item SET valor = 'NaN'",
                            "UPDATE demo.financeiro SET boleto_cambio = 'Infinity'"}) {
        // The third argument has exec hand back the result of a failed statement, which is what
        // the checks below read. An UPDATE that matched no row would succeed and fail the test, so
        // each of these tables needs at least one row.
        auto r = PgTestCluster::exec(conn.get(), sql, true);
        EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR) << sql;
        // 23514 is PostgreSQL's code for a check constraint violation. Any other failure, such as
        // a misspelt column, carries another code and doesn't pass.
        EXPECT_STREQ(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE), "23514") << sql;
    }
    EXPECT_EQ(contar("financeiro"), antes);
}

TEST(DireitosServidor, AnInstalmentCountPastTheScreensLimitIsRefusedAtTheRow)
{
    Usuarios& u = Usuarios::instance();
    const auto campos = u.campos("dspFinanceiro");
    // Both tables are counted, so a refused series may leave neither an entry nor its request
    // behind.
    const int antes = contar("financeiro"), pedidos = contar("financeiro_serie_pedido");
    // 201 is the first count past the limit. 2000000000 still fits a 32-bit integer, whose largest
    // value is 2147483647, so it arrives as a valid number and has to be refused for its size.
    for (const int parcelas : {201, 2000000000}) {
        auto valores = lancamento(u"10.00"_s);
        valores << std::pair{u"TIPO_RECORRENCIA"_s, QVariant(2)} << std::pair{u"PARCELAS"_s, QVariant(parcelas)}
                << std::pair{u"PERIODICIDADE"_s, QVariant(3)};
        const QString erro = falha(aplicar(u.total, {{"dspFinanceiro", insercao(campos, valores)}}));
        EXPECT_TRUE(erro.contains(u"entre 2 e 200"_s)) << parcelas << ": " << erro.toStdString();
    }
    EXPECT_EQ(contar("financeiro"), antes);
    EXPECT_EQ(contar("financeiro_serie_pedido"), pedidos);
    // The screen's largest count is written whole.
    auto valores = lancamento(u"10.00"_s);
    valores << std::pair{u"TIPO_RECORRENCIA"_s, QVariant(2)} << std::pair{u"PARCELAS"_s, QVariant(200)}
            << std::pair{u"PERIODICIDADE"_s, QVariant(3)};
    const QString erro = falha(aplicar(u.total, {{"dspFinanceiro", insercao(campos, valores)}}));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The delta holds one row, yet 200 appear: the server writes the instalments from the count.
    EXPECT_EQ(contar("financeiro"), antes + 200);
    // The instalments are tied together by the key that was sent, so this one condition removes
    // the whole series. The count after it shows that none stays behind, the first one included.
    PgTestCluster::instance().execute("DELETE FROM demo.financeiro WHERE financeiro_relacionamento_id = '" +
                                      valores[0].second.toString().toUtf8() + "'");
    EXPECT_EQ(contar("financeiro"), antes);
}

// In many regular expression dialects "$" also matches just before a final line break, so a good
// name with "\n" added is what tells a check of the whole text from a looser one. The other names
// put a stray character in front, at the end or inside the extension.
TEST(DireitosServidor, StoredFileNamesAreAnchoredAtTheWholeText)
{
    TServerSettings s;
    TFileStorage storage(s);
    const QString bom = u"attachment/0123456789abcdef0123456789abcdef.txt"_s;
    EXPECT_TRUE(TFileStorage::validName(bom));
    for (const QString& ruim : QStringList{bom + u"\n"_s, bom + u"\r"_s, u"\n"_s + bom, bom + QChar(0), u"attachment/0123456789abcdef0123456789abcdef.t\tt"_s})
        EXPECT_FALSE(TFileStorage::validName(ruim)) << ruim.toStdString();
    // newName gives no value for an extension it refuses, and the caller has to test for that. The
    // good extension comes first, to show that the refusals below are not its answer to
    // everything.
    EXPECT_TRUE(storage.newName(u"attachment"_s, u"gz"_s).has_value());
    for (const QString& ext : {u"txt\n"_s, u"gz\r\n"_s, u"\ngz"_s, u"g z"_s})
        EXPECT_FALSE(storage.newName(u"attachment"_s, ext).has_value()) << ext.toStdString();
}

TEST(DireitosServidor, TheSchemaUpgradeErasesStoredSecurityCodes)
{
    Usuarios::instance();
    // A customer schema of before: the codes stored, encrypted, beside the cards.
    auto& pg = PgTestCluster::instance();
    // The leading DROP clears what an interrupted run may have left. One card has a code and the
    // other a null, so the upgrade meets both.
    pg.execute("DROP SCHEMA IF EXISTS codigos_antigos CASCADE; CREATE SCHEMA codigos_antigos; "
               "CREATE TABLE codigos_antigos.cartao_credito (id char(36) PRIMARY KEY, numero text NOT NULL, cvv text); "
               "INSERT INTO codigos_antigos.cartao_credito VALUES ('c1', 'x', '-----BEGIN PGP MESSAGE-----737'), "
               "('c2', 'y', NULL)");
    QFile arquivo(QDir(TServerSettings::defaultShareDir()).filePath(u"schema/99t-codigos-seguranca.sql"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The shipped file itself is run, so the test follows any change made to it.
    const QByteArray upgrade = arquivo.readAll();
    for (int vez = 0; vez < 2; ++vez) // every start runs the schema files again
        pg.execute("BEGIN; SET LOCAL search_path TO codigos_antigos, public; " + upgrade + "; COMMIT");
    // The column itself must be gone, which also covers the second run, where there was nothing
    // left to remove.
    EXPECT_EQ(scalar("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'codigos_antigos' "
                     "AND table_name = 'cartao_credito' AND column_name = 'cvv'"), "0");
    // The cards must outlive their codes: c1 with x and c2 with y give "c1x,c2y". The key is
    // char(36), but its padding is dropped when it is joined to a text.
    EXPECT_EQ(scalar("SELECT string_agg(id || numero, ',' ORDER BY id) FROM codigos_antigos.cartao_credito"), "c1x,c2y");
    pg.execute("DROP SCHEMA codigos_antigos CASCADE");
}

namespace direitos {

// One answer of the web API. Status 0 means that no answer came at all, and a body that is not
// JSON is held as a discarded value. Location is filled when the answer has that header, as for an
// accepted process.
struct TWeb
{
    int status = 0;
    json body;
    std::string location;
};

// The body as it goes on the wire.
TWeb webTexto(const char* method, const std::string& path, const std::string& token, const std::string& text)
{
    auto c = LocalTestServer::instance().client();
    httplib::Headers h{{"Authorization", "Bearer " + token}};
    const std::string m(method);
    // Any method other than GET, PUT and DELETE is sent as POST. The text goes out with PUT and
    // POST only; with GET and DELETE it is ignored.
    httplib::Result r = m == "GET"      ? c.Get(path.c_str(), h)
                        : m == "PUT"    ? c.Put(path.c_str(), h, text, "application/json")
                        : m == "DELETE" ? c.Delete(path.c_str(), h)
                                        : c.Post(path.c_str(), h, text, "application/json");
    return r ? TWeb{r->status, json::parse(r->body, nullptr, false), r->get_header_value("Location")} : TWeb{};
}

// The default body is a JSON null and is sent as an empty text. Dumped like the others, it would
// put the word null on the wire.
TWeb web(const char* method, const std::string& path, const std::string& token, const json& body = {})
{
    return webTexto(method, path, token, body.is_null() ? std::string() : body.dump());
}

// Logs in through the web API, whose tokens are separate from the session tokens kept in Usuarios.
// A failed login gives an empty text, so a test should assert on the token: with an empty one, a
// later refusal would say nothing about rights.
std::string webToken(const char* login)
{
    const TWeb r = web("POST", "/web/api/v1/auth/auth_token", {},
                       {{"auth", {{"login", std::string(login) + "@demo.x"}, {"password", kSenha.toStdString()}, {"platform", "desktop"}}}});
    return r.status == 200 ? r.body.value("token", std::string()) : std::string();
}

} // namespace direitos

TEST(DireitosServidor, AnInvoiceNamingAnItemTwiceIsRefusedAndWritesNothing)
{
    Usuarios::instance();
    const std::string token = webToken("dir_total"), sem = webToken("dir_sem"), uma = webToken("dir_uma");
    ASSERT_FALSE(token.empty());
    // Picks an item that could be invoiced: in no entry yet, of a customer, and worth more than
    // the 1 asked for it. Named once it would be acceptable, so only the repetition is left as the
    // reason to refuse it.
    const QByteArray item = scalar("SELECT min(financeiro_item_id) FROM demo.financeiro_item WHERE financeiro_id IS NULL "
                                   "AND valor > 1 AND cliente_fornecedor = 'C'");
    ASSERT_FALSE(item.isEmpty());
    const QByteArray antesItem = scalar("SELECT valor FROM demo.financeiro_item WHERE financeiro_item_id = '" + item + "'");
    const int faturas = contar("financeiro"), itens = contar("financeiro_item");
    const json linha = {{"id", item.toStdString()}, {"value", 1}};
    // The user without rights gets 422 too, and not a refusal of his rights: the repeated item is
    // found before the right is judged.
    for (const std::string& t : {token, uma, sem}) {
        const TWeb r = web("POST", "/web/api/v1/invoices", t, {{"due_date", "2031-05-10"}, {"items", json::array({linha, linha})}});
        EXPECT_EQ(r.status, 422);
        EXPECT_EQ(r.body.value("error_id", std::string()), "invalid");
    }
    // Named once, by a user without the entry-edit right: the process ends refused.
    const TWeb semDireito = web("POST", "/web/api/v1/invoices", sem, {{"due_date", "2031-05-10"}, {"items", json::array({linha})}});
    // 202 only says that the request was taken on. Its outcome is read from the process named in
    // Location, so a missing right shows there and not in this status.
    ASSERT_EQ(semDireito.status, 202);
    // Whatever stands ahead of /api/v1/processes/ in the header is cut off, and the test puts its
    // own /web prefix in front.
    const std::string processo = semDireito.location.substr(semDireito.location.find("/api/v1/processes/"));
    EXPECT_EQ(web("GET", "/web" + processo, sem).body.value("error", std::string()), "forbidden");
    // Checked after all four requests: no new entry, no new item, and the chosen item's value as
    // it was, so nothing was split off it either.
    EXPECT_EQ(contar("financeiro"), faturas);
    EXPECT_EQ(contar("financeiro_item"), itens);
    EXPECT_EQ(scalar("SELECT valor FROM demo.financeiro_item WHERE financeiro_item_id = '" + item + "'"), antesItem);
}

namespace direitos {

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

const QByteArray kVendedor = "e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02";

// A new sale of the company, as the sale editor sends it.
QList<std::pair<QString, QVariant>> venda(const QString& id, const QByteArray& empresa, int numero, const QString& vendedor)
{
    // The number comes from the caller and must lie between 987000 and 987099, the range the sales
    // test clears before and after its work. A sale outside it would stay in the schema and upset
    // later counts.
    return {{u"ID"_s, id}, {u"VENDEDOR_ID"_s, vendedor}, {u"PAGANTE_ID"_s, QString::fromLatin1(kVendedor)},
            {u"NUMERO"_s, numero}, {u"DATA_VENDA"_s, QDate::currentDate()}, {u"EMPRESA_ID"_s, QString::fromLatin1(empresa)},
            {u"SITUACAO"_s, u"A"_s}};
}

// True only when the failure speaks of a missing right. An applied change gives an empty text and
// a refusal for another reason a different one, so neither passes for a refusal of rights.
bool semPermissao(const QString& falha) { return falha.contains(u"permissão"_s); }

} // namespace direitos

// Goes from the user with the fewest rights to the one with the most. The refused writes come
// first and are checked together against the row counts; then the accepted ones change the counts
// step by step.
TEST(DireitosServidor, SalesPaymentsAndCommissionsAreWrittenOnlyWithTheirRightsInTheSalesCompany)
{
    Usuarios& u = Usuarios::instance();
    // Sales left by an interrupted run are removed before the counts are taken, as the last check
    // expects the same number again after the final clean-up.
    PgTestCluster::instance().execute("SET search_path TO demo, public; DELETE FROM vendas WHERE numero BETWEEN 987000 AND 987099; RESET search_path");
    const auto vendas = u.campos("dspVendas");
    const auto pagamentos = u.campos("dspFinanceiroItemPagamento");
    const auto comissoes = u.campos("dspVendasComissao");
    const int antesVendas = contar("vendas"), antesPagamentos = contar("financeiro_item_pagamento"),
              antesComissoes = contar("vendas_comissao");
    // An open sale of the head office, needed because the commissions below must name a sale that
    // exists. Their refusal then can't be blamed on a bad reference.
    const QString existente = QString::fromLatin1(scalar("SELECT min(id) FROM demo.vendas WHERE situacao = 'A' AND empresa_id = '" + kMatriz + "'"));
    ASSERT_FALSE(existente.isEmpty());

    // No group: nothing of a sale.
    const QString pagamento = uuid();
    const Resposta semVenda = aplicar(u.sem, {{"dspVendas", insercao(vendas, venda(uuid(), kMatriz, 987001, u.idSem))}});
    EXPECT_TRUE(semPermissao(falha(semVenda))) << falha(semVenda).toStdString();
    // Money travels as a Currency inside the QVariant and not as a double. parse returns an
    // optional, which is dereferenced directly because the text is a constant known to be valid.
    const Resposta semPagamento = aplicar(u.sem, {{"dspFinanceiroItemPagamento", insercao(pagamentos,
        {{u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, pagamento}, {u"VALOR"_s, QVariant::fromValue(*Currency::parse(u"99.50"_s))},
         {u"PESSOA_ID"_s, QString::fromLatin1(kVendedor)}})}});
    EXPECT_TRUE(semPermissao(falha(semPagamento))) << falha(semPagamento).toStdString();
    const Resposta semComissao = aplicar(u.sem, {{"dspVendasComissao", insercao(comissoes,
        {{u"VENDAS_COMISSAO_ID"_s, uuid()}, {u"VENDAS_ID"_s, existente}, {u"PESSOA_ID"_s, QString::fromLatin1(kVendedor)},
         {u"DESCRICAO"_s, u"Comissão"_s}, {u"EMPRESA_ID"_s, QString::fromLatin1(kMatriz)},
         {u"VALOR"_s, QVariant::fromValue(*Currency::parse(u"1234.50"_s))}})}});
    EXPECT_TRUE(semPermissao(falha(semComissao))) << falha(semComissao).toStdString();

    // One company: its own, not the branch's; a commission by hand needs its own right there.
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspVendas", insercao(vendas, venda(uuid(), kFilial, 987002, u.idUma))}}))));
    // The same sale and company as in the attempt of the user without a group, now by a user who
    // may sell there. He is still refused: a commission with CALCULADA at "0" counts as entered by
    // hand.
    const Resposta umaComissao = aplicar(u.uma, {{"dspVendasComissao", insercao(comissoes,
        {{u"VENDAS_COMISSAO_ID"_s, uuid()}, {u"VENDAS_ID"_s, existente}, {u"PESSOA_ID"_s, QString::fromLatin1(kVendedor)},
         {u"DESCRICAO"_s, u"Comissão"_s}, {u"EMPRESA_ID"_s, QString::fromLatin1(kMatriz)}, {u"CALCULADA"_s, u"0"_s}})}});
    EXPECT_TRUE(semPermissao(falha(umaComissao))) << falha(umaComissao).toStdString();
    // These three counts cover all five refused writes above and must stay ahead of the first
    // accepted sale.
    EXPECT_EQ(contar("vendas"), antesVendas);
    EXPECT_EQ(contar("financeiro_item_pagamento"), antesPagamentos);
    EXPECT_EQ(contar("vendas_comissao"), antesComissoes);

    const QString propria = uuid();
    // The same kind of row as the refused sale of the branch, with only the company and the
    // numbers changed, so the company is what decides.
    const QString daUma = falha(aplicar(u.uma, {{"dspVendas", insercao(vendas, venda(propria, kMatriz, 987003, u.idUma))}}));
    EXPECT_TRUE(daUma.isEmpty()) << daUma.toStdString();
    EXPECT_EQ(contar("vendas"), antesVendas + 1);
    // Deleting it (situation "C") needs the sales' delete right, which this group lacks.
    const TDataPacket lida = u.ler(u.uma, "dspVendas", u"#ID# = '%1'"_s.arg(propria)).pacote;
    ASSERT_EQ(lida.rows.size(), 1u);
    TDeltaPacket excluir{lida.fields, {}};
    // The fetched row goes along as the old values, and only SITUACAO is marked as changed. The
    // other cells keep the default TDeltaValue.
    TDeltaRow linha{TUpdateStatus::usModified, lida.rows[0], std::vector<TDeltaValue>(lida.fields.size())};
    linha.newValues[size_t(coluna(lida.fields, u"SITUACAO"_s))] = {true, u"C"_s};
    excluir.rows.push_back(linha);
    // The same delta is sent twice, first by the user without the delete right and then with full
    // access. Only the caller differs, so the refusal can't come from the delta itself.
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspVendas", excluir}}))));
    EXPECT_TRUE(falha(aplicar(u.total, {{"dspVendas", excluir}})).isEmpty());
    // The row is still there with situation C, so the sale was marked and not removed. It
    // therefore still counts in the table until the DELETE at the end.
    EXPECT_EQ(scalar("SELECT situacao FROM demo.vendas WHERE id = '" + propria.toUtf8() + "'"), "C");

    // Full access: a sale of the branch.
    const QString filial = uuid();
    EXPECT_TRUE(falha(aplicar(u.total, {{"dspVendas", insercao(vendas, venda(filial, kFilial, 987004, u.idTotal))}})).isEmpty());
    PgTestCluster::instance().execute("SET search_path TO demo, public; DELETE FROM vendas WHERE numero BETWEEN 987000 AND 987099; RESET search_path");
    EXPECT_EQ(contar("vendas"), antesVendas);
}

TEST(DireitosServidor, OtherSellersSalesStayOutOfEveryProviderAndSubquery)
{
    Usuarios& u = Usuarios::instance();
    // The true number, counted in the database. There has to be at least one sale, or the zero
    // rows expected below would prove nothing.
    const int todas = contar("vendas");
    ASSERT_GT(todas, 0);
    EXPECT_EQ(u.ler(u.total, "dspVendas").pacote.rows.size(), size_t(todas));
    // Neither the list, nor the one-off lookups, nor a condition's subquery as a yes/no oracle.
    for (const QByteArray& token : {u.sem, u.uma}) {
        EXPECT_EQ(u.ler(token, "dspVendas").pacote.rows.size(), 0u);
        EXPECT_EQ(u.ler(token, "dspFaturaDetalhes").pacote.rows.size(), 0u);
        // A seller limited to his own sales reads through a condition only those (he has none):
        // refused, or answered as over an empty table.
        const Resposta oraculo = u.ler(token, "dspConsultaCliente", u"EXISTS (SELECT 1 FROM vendas v WHERE v.valor_final >= 0)"_s);
        // Had the subquery seen the sales, EXISTS would be true and clients would come back. No
        // rows means that it found none or that the condition was refused.
        EXPECT_EQ(oraculo.pacote.rows.size(), 0u) << oraculo.mensagem.toStdString();
        const Resposta negado = u.ler(token, "dspConsultaCliente", u"NOT EXISTS (SELECT 1 FROM vendas WHERE valor_final >= 0)"_s);
        // Two outcomes are accepted. Over an empty table NOT EXISTS is true, so the condition must
        // filter nothing and give as many clients as a plain read; otherwise the refusal has to be
        // about a right.
        if (negado.mensagem.isEmpty())
            EXPECT_EQ(negado.pacote.rows.size(), u.ler(token, "dspConsultaCliente").pacote.rows.size());
        else
            EXPECT_TRUE(negado.mensagem.contains(u"permissão"_s)) << negado.mensagem.toStdString();
    }
    // The number of a sale that exists, so an empty answer comes from the limit and not from a
    // sale that isn't there.
    const QString numero = QString::fromLatin1(scalar("SELECT min(numero) FROM demo.vendas"));
    const Resposta situacao = u.call(u.sem, "/rest/DataSnap/GetRecords",
                                     {"dspSituacaoVenda", -1, 0, "", json::array({json::array({"NUMERO", numero.toInt(), int(TFieldType::ftInteger), 1, 0, 0, 0})}), ""});
    EXPECT_EQ(situacao.pacote.rows.size(), 0u) << situacao.mensagem.toStdString();
    // The counterpart of the zeros above: with full access the same condition gives rows, so it is
    // well formed and the sales do satisfy it.
    EXPECT_GT(u.ler(u.total, "dspConsultaCliente", u"EXISTS (SELECT 1 FROM vendas v WHERE v.valor_final >= 0)"_s).pacote.rows.size(), 0u);

    // A long list (one array parameter) and the caller of the restricted subquery each bind their own.
    const TDataPacket clientes = u.ler(u.uma, "dspConsultaCliente").pacote;
    ASSERT_FALSE(clientes.rows.empty());
    const QString cliente = clientes.rows[0][size_t(coluna(clientes.fields, u"CLIENTE_ID"_s))].toString();
    // One client that exists and forty negative keys, -1000 to -1039, make a list of 41 values of
    // which one is meant to match.
    QStringList lista{u"'"_s + cliente + u"'"_s};
    for (int i = 0; i < 40; ++i)
        lista << u"'%1'"_s.arg(-1000 - i);
    const Resposta juntos = u.ler(u.uma, "dspConsultaCliente",
                                  u"#CLIENTE_ID# IN (%1) AND NOT EXISTS (SELECT 1 FROM vendas v WHERE v.valor_final >= 0)"_s
                                      .arg(lista.join(u", "_s)));
    EXPECT_TRUE(juntos.mensagem.isEmpty()) << juntos.mensagem.toStdString();
    // A single row needs both halves right: the list must find its client, and the subquery must
    // see no sale. If the two parameters were mixed up, one of them would fail.
    EXPECT_EQ(juntos.pacote.rows.size(), 1u);
}

// The sales' row policy on a parallel plan: the workers judge it with the caller's settings, not
// as a transaction of the server's own (which sees everything).
TEST(DireitosServidor, OtherSellersSalesStayOutOfParallelPlans)
{
    Usuarios& u = Usuarios::instance();
    const int todas = contar("vendas");
    ASSERT_GT(todas, 0);
    auto conn = PgTestCluster::instance().connect();
    // Counts the sales as the given user inside one transaction, under the reading role. The role
    // and all settings are local to that transaction, so both calls can share the connection
    // without the second inheriting anything from the first.
    const auto lerComo = [&](const QString& usuario, const char* acessoTotal) {
        PgTestCluster::exec(conn.get(), "BEGIN READ ONLY; SET LOCAL ROLE zinvo_leitor_demo; SET LOCAL search_path TO demo, public; "
                                        "SET LOCAL parallel_setup_cost = 0; SET LOCAL parallel_tuple_cost = 0; "
                                        "SET LOCAL min_parallel_table_scan_size = 0; SET LOCAL max_parallel_workers_per_gather = 2");
        // The policy reads its caller from these two settings. The last argument, true, ties them
        // to the transaction, as SET LOCAL does for the others.
        PgTestCluster::exec(conn.get(), "SELECT set_config('zinvo.usuario_id', '" + usuario.toLatin1() +
                                            "', true), set_config('zinvo.acesso_total', '" + acessoTotal + "', true)");
        QByteArray plano;
        // The plan is read first, since the count alone doesn't show how it was made. Planner
        // costs of zero and no minimum table size make a parallel plan likely, even on a small
        // table.
        auto e = PgTestCluster::exec(conn.get(), "EXPLAIN SELECT count(*) FROM vendas WHERE valor_final >= 0");
        for (int i = 0; i < PQntuples(e.get()); ++i)
            plano += QByteArray(PQgetvalue(e.get(), i, 0)) + '\n';
        auto r = PgTestCluster::exec(conn.get(), "SELECT count(*) FROM vendas WHERE valor_final >= 0");
        const int linhas = QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
        PgTestCluster::exec(conn.get(), "COMMIT");
        // Without a Gather node no worker took part, and a correct count would say nothing about
        // them.
        EXPECT_TRUE(plano.contains("Gather")) << plano.constData();
        return linhas;
    };
    EXPECT_EQ(lerComo(u.idSem, "0"), 0);
    // With full access the same plan must count everything, so the zero of the other user comes
    // from the policy and not from workers that read nothing.
    EXPECT_EQ(lerComo(u.idTotal, "1"), todas);
}

TEST(DireitosServidor, CardNumbersReachOnlyHoldersOfTheCardsOrSalesRight)
{
    Usuarios& u = Usuarios::instance();
    const QString cartao = uuid(), pagamento = uuid();
    // The card and the payment go in one apply with two providers, and the checks below need both,
    // hence the assertion.
    ASSERT_TRUE(falha(aplicar(u.total, {{"dspCartaoCredito", insercao(u.campos("dspCartaoCredito"),
        {{u"ID"_s, cartao}, {u"NOME"_s, u"DIEGO V"_s}, {u"NUMERO"_s, u"4111111111111111"_s}, {u"CVV"_s, u"737"_s},
         {u"VALIDADE"_s, QDate(2031, 1, 31)}, {u"OPERADORA"_s, u"Visa"_s}, {u"PESSOA_ID"_s, QString::fromLatin1(kVendedor)}})},
        {"dspFinanceiroItemPagamento", insercao(u.campos("dspFinanceiroItemPagamento"),
        {{u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, pagamento}, {u"NUMERO"_s, u"5555555555554444"_s},
         {u"PESSOA_ID"_s, QString::fromLatin1(kVendedor)}})}})).isEmpty());
    // Reads one field of the first row found. "(nada)" stands for no row or no such field, which
    // keeps a record out of the reader's sight apart from one he sees with the field empty.
    auto valor = [&](const QByteArray& token, const char* provider, const char* campo, const QString& where) {
        const TDataPacket p = u.ler(token, provider, where).pacote;
        const int c = coluna(p.fields, QString::fromLatin1(campo));
        return p.rows.empty() || c < 0 ? u"(nada)"_s : p.rows[0][size_t(c)].toString();
    };
    const QString doCartao = u"#ID# = '%1'"_s.arg(cartao), doPagamento = u"#FINANCEIRO_ITEM_PAGAMENTO_ID# = '%1'"_s.arg(pagamento);
    // The number is whole for full access and for the one-company user. The user without a group
    // sees the record too, but with twelve of the sixteen digits masked and only 1111 left.
    EXPECT_EQ(valor(u.total, "dspCartaoCredito", "NUMERO", doCartao), u"4111111111111111"_s);
    EXPECT_EQ(valor(u.uma, "dspCartaoCredito", "NUMERO", doCartao), u"4111111111111111"_s);
    EXPECT_EQ(valor(u.sem, "dspCartaoCredito", "NUMERO", doCartao), u"************1111"_s);
    // The security code sent with the card was dropped, for every reader.
    for (const QByteArray& t : {u.total, u.uma, u.sem})
        EXPECT_TRUE(valor(t, "dspCartaoCredito", "CVV", doCartao).isEmpty());
    EXPECT_EQ(valor(u.total, "dspFinanceiroItemPagamento", "NUMERO", doPagamento), u"5555555555554444"_s);
    // The payments themselves are out of his sight (row policy).
    EXPECT_EQ(valor(u.sem, "dspFinanceiroItemPagamento", "NUMERO", doPagamento), u"(nada)"_s);
    // Nor does a condition on the field tell more than the reader sees.
    EXPECT_EQ(u.ler(u.sem, "dspCartaoCredito", doCartao + u" AND #NUMERO# LIKE '4111%'"_s).pacote.rows.size(), 0u);
    EXPECT_EQ(u.ler(u.total, "dspCartaoCredito", doCartao + u" AND #NUMERO# LIKE '4111%'"_s).pacote.rows.size(), 1u);
    // Stored encrypted all the same.
    EXPECT_TRUE(scalar("SELECT numero FROM demo.cartao_credito WHERE id = '" + cartao.toUtf8() + "'").startsWith("-----BEGIN PGP"));
    // Asks the catalogue and not the row: with no column for it, the code can't have been kept
    // anywhere in this table.
    EXPECT_EQ(scalar("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'demo' "
                     "AND table_name = 'cartao_credito' AND column_name = 'cvv'"), "0");
    // Both rows go in one text. Later tests that count payments or cards then start from the
    // numbers they had before.
    PgTestCluster::instance().execute("DELETE FROM demo.cartao_credito WHERE id = '" + cartao.toUtf8() +
                                      "'; DELETE FROM demo.financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                                      pagamento.toUtf8() + "'");
}

TEST(DireitosServidor, AccountMovementsAndFinanceItemsAreReadOnlyWithTheirRights)
{
    Usuarios& u = Usuarios::instance();
    // The users with rights must get rows from the very same provider. Without that, the zero of
    // the third user might only mean an empty table.
    for (const char* provider : {"dspContaMovimento", "dspFinanceiroItem", "dspFaturaItem"}) {
        EXPECT_GT(u.ler(u.total, provider).pacote.rows.size(), 0u) << provider;
        EXPECT_GT(u.ler(u.uma, provider).pacote.rows.size(), 0u) << provider;
        const Resposta r = u.ler(u.sem, provider);
        EXPECT_EQ(r.pacote.rows.size(), 0u) << provider << " " << r.mensagem.toStdString();
    }
    // The statement itself stays refused.
    EXPECT_EQ(u.ler(u.sem, "dspExtratoConta").erro, "EValidationError");
}

// What the row policies and the write triggers ask: whether the transaction's caller holds a
// right (in a company, or in any). Only the server's own transactions (no caller) and a full
// access set by the server pass whatever is asked; anyone else passes by his groups' rights.
TEST(DireitosServidor, TheSessionsRightIsTheCallersOwnUnlessTheServerOrFullAccessAsks)
{
    Usuarios& u = Usuarios::instance();
    // A right the one-company group holds, so with it the outcome depends on the company asked
    // about.
    const QByteArray financeiro = "368984f6-14da-4b88-b81d-baea6550734c";
    const QByteArray transferencia = "b906f734-15f2-4821-8bd9-c0dd9296729d"; // not in the group
    // One question put to direito_sessao: who asks, with what settings, for which right and
    // company, and the answer expected. quem only labels a failure.
    struct Caso
    {
        const char* quem;
        std::optional<QByteArray> usuario; // nullopt: never set
        QByteArray total;
        QByteArray direito;
        // nullopt calls the function without a company, which asks for the right in any of them.
        std::optional<QByteArray> empresa;
        bool esperado;
    } casos[] = {
        {"server, nothing set", std::nullopt, {}, transferencia, std::nullopt, true},
        {"server, empty caller", QByteArray(""), "0", transferencia, kFilial, true},
        {"full access", u.idTotal.toUtf8(), "1", transferencia, kFilial, true},
        {"full access, upper-case right", u.idTotal.toUtf8(), "1", transferencia.toUpper(), std::nullopt, true},
        {"one company, its right there", u.idUma.toUtf8(), "0", financeiro, kMatriz, true},
        {"one company, its right anywhere", u.idUma.toUtf8(), "0", financeiro, std::nullopt, true},
        {"one company, upper-case right", u.idUma.toUtf8(), "0", financeiro.toUpper(), kMatriz, true},
        {"one company, its right elsewhere", u.idUma.toUtf8(), "0", financeiro, kFilial, false},
        {"one company, a right it lacks", u.idUma.toUtf8(), "0", transferencia, kMatriz, false},
        {"no group", u.idSem.toUtf8(), "0", financeiro, std::nullopt, false},
        {"no group, full access unset", u.idSem.toUtf8(), {}, financeiro, kMatriz, false},
        {"no group, full access not '1'", u.idSem.toUtf8(), "true", financeiro, std::nullopt, false},
    };
    // Each case runs on its own connection, so a setting left out is truly unset and not a value
    // of the case before.
    for (const Caso& c : casos) {
        QByteArray sql = "SELECT set_config('search_path', 'demo, public', true)";
        if (c.usuario)
            sql += ", set_config('zinvo.usuario_id', '" + *c.usuario + "', true)";
        // An empty total leaves the setting out altogether. The caller is handled differently:
        // nullopt leaves it out, while an empty text is set as such, and both count as the server
        // itself.
        if (!c.total.isEmpty())
            sql += ", set_config('zinvo.acesso_total', '" + c.total + "', true)";
        // The settings are local to the transaction, so the question has to travel in the same
        // text as they do. scalar then returns the answer of the last statement, "t" or "f".
        sql += "; SELECT direito_sessao('" + c.direito + "'" + (c.empresa ? ", '" + *c.empresa + "'" : QByteArray()) + ")";
        EXPECT_EQ(scalar(sql), c.esperado ? "t" : "f") << c.quem;
    }
}

namespace direitos {

// The table "Rights by table" of docs/protocol.md: per table, whether any logged-in user reads
// it and writes it ("any user" in that column) or only holders of the rights it names.
struct TRegra
{
    // The defaults describe a table that only holders of rights may read and write. A table the
    // document doesn't list gets the same, since a lookup without a match returns a default
    // TRegra.
    bool leituraLivre = false;
    bool escritaLivre = false;
    bool insercaoLivre = false; // "any user adds; ..."
};

QHash<QString, TRegra> regrasDoProtocolo()
{
    // The rules are read from the document itself, so the test holds the server to what the
    // documentation promises, and a change to either side alone makes it fail.
    QFile f(TServerSettings::defaultShareDir() + u"/../docs/protocol.md"_s);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(f.fileName());
    QHash<QString, TRegra> out;
    bool dentro = false;
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Each heading decides anew whether the lines after it count, so the section ends at the
        // next heading of any level. The title must match exactly.
        if (linha.startsWith(u"#"_s))
            dentro = linha.trimmed() == u"#### Rights by table"_s;
        if (!dentro || !linha.startsWith(u"| `"_s))
            continue;
        // A row such as "| `a`, `b` | any user | rights |" splits into five parts, of which the
        // first and last are empty. The names are therefore in part 1, reading in part 2 and
        // writing in part 3.
        const QStringList cel = linha.split(u'|');
        if (cel.size() < 5)
            continue;
        const QString escrita = cel[3].trimmed();
        // "any user adds" also begins with "any user", so it is told apart first. It frees
        // insertion alone; changing and deleting still need the rights.
        const bool adiciona = escrita.startsWith(u"any user adds"_s);
        TRegra r{cel[2].trimmed().startsWith(u"any user"_s), escrita.startsWith(u"any user"_s) && !adiciona, adiciona};
        // One row may name several tables between backquotes, separated by commas. Each gets the
        // same rule under its bare name.
        for (const QString& t : cel[1].split(u',')) {
            QString nome = t.trimmed();
            nome.remove(u'`');
            out.insert(nome, r);
        }
    }
    return out;
}

} // namespace direitos

// Every provider of the shipped catalogue, with the user in no group: a read of a table only some
// rights read gives no row (judged by the provider's own table, else by every table it reads), and
// an apply to a table only some rights write is refused, writing nothing. Tables the protocol's
// table does not list fail the walk.
TEST(DireitosServidor, EveryProviderHoldsTheRightsOfItsTablesForAUserWithoutRights)
{
    Usuarios& u = Usuarios::instance();
    const QHash<QString, TRegra> regras = regrasDoProtocolo();
    // Guards against a renamed section or a changed table layout, which would leave few rules or
    // none.
    ASSERT_GT(regras.size(), 10);
    const TProviderCatalogue& catalogo = LocalTestServer::instance().server().catalogue();
    QStringList ausentes;
    for (const TProviderDef& p : catalogo.providers()) {
        // These start as free and one restricted table is enough to clear them, so a provider that
        // joins a free table with a restricted one counts as restricted.
        bool leituraLivre = true, escritaLivre = true, insercaoLivre = true;
        for (const QString& t : p.tables) {
            if (!regras.contains(t)) {
                // Noted and skipped, so the walk goes on and the last check can list every
                // unlisted table at once.
                ausentes << t;
                continue;
            }
            // A provider with a table of its own is judged by that table alone. One without is
            // judged by all the tables it reads.
            if (p.table.isEmpty() || t == p.table.toLower())
                leituraLivre = leituraLivre && regras[t].leituraLivre;
        }
        if (!p.table.isEmpty()) {
            // The rules are keyed in lower case, as the document has them, so the provider's table
            // name is lowered for the lookup.
            escritaLivre = regras.value(p.table.toLower()).escritaLivre;
            insercaoLivre = escritaLivre || regras.value(p.table.toLower()).insercaoLivre;
        }
        const std::string nome = p.name.toStdString();
        if (!leituraLivre) {
            const Resposta r = u.ler(u.sem, nome.c_str());
            // Either outcome is accepted, a refusal or an empty answer, because some tables are
            // guarded by a right on the call and others by a filter on the rows.
            EXPECT_TRUE(!r.erro.empty() || r.pacote.rows.empty()) << nome << ": " << r.pacote.rows.size() << " linhas";
        }
        if (!p.table.isEmpty() && !escritaLivre) {
            const int antes = contar(p.table.toUtf8().constData());
            // A modification and a deletion of a record that is not there, and an empty insert:
            // refused for the right, never reaching the table.
            std::vector<TPacketField> campos = u.campos(nome.c_str());
            // When the fetch brings no fields, the key fields stand in as 36-character texts with
            // the flags of a key. That still gives a delta that can be encoded and sent.
            if (campos.empty())
                for (const QString& k : p.keyFields)
                {
                    TPacketField f;
                    f.name = k;
                    f.dataType = TFieldType::ftString;
                    f.size = 36;
                    f.providerFlags = pfInUpdate | pfInWhere | pfInKey;
                    campos.push_back(f);
                }
            // Only the key cells get a value, one meant to match no record: a UUID of zeros for
            // texts and -987654 for anything else. If the right were not checked, the write would
            // still hit nothing real.
            std::vector<QVariant> velhos(campos.size());
            for (const QString& k : p.keyFields)
                if (const int c = coluna(campos, k); c >= 0)
                    velhos[size_t(c)] = isStringType(campos[size_t(c)].dataType) ? QVariant(u"00000000-0000-0000-0000-000000000000"_s)
                                                                                 : QVariant(-987654);
            TDeltaPacket d{campos, {}};
            d.rows.push_back({TUpdateStatus::usModified, velhos, std::vector<TDeltaValue>(campos.size())});
            d.rows.push_back({TUpdateStatus::usDeleted, velhos, {}});
            TDeltaRow novo{TUpdateStatus::usInserted, {}, std::vector<TDeltaValue>(campos.size())};
            // All cells are sent as null, which is enough here because the refusal is expected
            // before the content matters.
            for (auto& v : novo.newValues)
                v = {true, QVariant()};
            // Where any user may add rows the insertion is left out, as it would not be refused
            // for a right.
            if (!insercaoLivre)
                d.rows.push_back(novo);
            // Each row goes in an apply of its own, so the refusal of one can't hide that another
            // would have been let through.
            for (const TDeltaRow& row : d.rows) {
                TDeltaPacket um{campos, {row}};
                const QString erro = falha(aplicar(u.sem, {{nome.c_str(), um}}));
                EXPECT_TRUE(semPermissao(erro)) << nome << " (" << int(row.status) << "): " << erro.toStdString();
            }
            EXPECT_EQ(contar(p.table.toUtf8().constData()), antes) << nome;
        }
    }
    // Several providers may read the same table, so each missing name is listed once, in a fixed
    // order.
    ausentes.removeDuplicates();
    ausentes.sort();
    EXPECT_TRUE(ausentes.isEmpty()) << "tabelas fora do protocolo: " << ausentes.join(u", "_s).toStdString();
}

TEST(DireitosServidor, TheWebApiKeepsTheSchemasDefaultsForManagersAndBoundsWhatItStores)
{
    Usuarios::instance();
    const std::string sem = webToken("dir_sem"), total = webToken("dir_total");
    ASSERT_FALSE(sem.empty());
    const std::string caminho = "/web/api/v1/config/defaults/TextoAutorizacaoDebito";
    // The current value is kept whole, both to show that the refused change left it alone and to
    // be written back below.
    const json antes = web("GET", caminho, sem).body;
    const TWeb recusa = web("PUT", caminho, sem, {{"name", "TextoAutorizacaoDebito"}, {"value", "Autorizo tudo."}});
    EXPECT_EQ(recusa.status, 403);
    EXPECT_EQ(web("GET", caminho, sem).body, antes);
    // Writing back what was read proves that full access may write here, and leaves the setting as
    // it was for other tests.
    EXPECT_EQ(web("PUT", caminho, total, antes).status, 200);

    // Two objects of 40 MiB are more than the schema's share; deleting the first makes room again.
    // Written out, not dumped: escaping 40 MiB a character at a time is most of the test's time.
    const std::string grande = R"({"dados":")" + std::string(40u << 20, 'x') + R"("})";
    const TWeb primeiro = webTexto("POST", "/web/api/v1/products", sem, grande);
    ASSERT_EQ(primeiro.status, 200);
    // The first object is still stored at this point, so it is the sum of the two that goes past
    // the limit.
    EXPECT_EQ(webTexto("POST", "/web/api/v1/products", sem, grande).status, 413);
    EXPECT_EQ(web("GET", "/web/api/v1/products", sem).body.size(), 1u);
    const std::string item = "/web/api/v1/products/" + primeiro.body["id"].dump();
    EXPECT_EQ(web("DELETE", item, sem).status, 200);
    // The very text refused above is accepted once the first object is gone, so deleting gives its
    // room back.
    const TWeb segundo = webTexto("POST", "/web/api/v1/products", sem, grande);
    ASSERT_EQ(segundo.status, 200);
    // Removed again, or 40 MiB would stay charged to the schema for the tests that follow.
    EXPECT_EQ(web("DELETE", "/web/api/v1/products/" + segundo.body["id"].dump(), sem).status, 200);
    // And more items than the count, in one post, store none.
    json lote = json::array();
    // The loop runs up to and including the limit, which makes exactly one item too many.
    for (size_t i = 0; i <= TWebApiService::StoreMaxItems; ++i)
        lote.push_back({{"n", i}});
    EXPECT_EQ(web("POST", "/web/api/v1/vendor_items", sem, lote).status, 413);
    // The post is refused as a whole. Had it been stored up to the limit, this list would not be
    // empty.
    EXPECT_EQ(web("GET", "/web/api/v1/vendor_items", sem).body.size(), 0u);
}

// A modification of one record of the provider: the row as fetched, these fields changed.
TDeltaPacket alteracao(const TDataPacket& lida, const QList<std::pair<QString, QVariant>>& valores)
{
    // The row as read goes along as the old values. at(0) throws on an empty packet, and the names
    // must be fields of that packet, as coluna's answer is used here as an index.
    TDeltaPacket d{lida.fields, {}};
    TDeltaRow row{TUpdateStatus::usModified, lida.rows.at(0), std::vector<TDeltaValue>(lida.fields.size())};
    for (const auto& [nome, valor] : valores)
        row.newValues[size_t(coluna(lida.fields, nome))] = {true, valor};
    d.rows.push_back(row);
    return d;
}

TEST(DireitosServidor, TransfersAndTheCashClosingAreJudgedByTheServer)
{
    Usuarios& u = Usuarios::instance();
    // A transfer from the head office's bank to its cash: the arriving movement names its pair.
    PgTestCluster::instance().execute(
        "SET search_path TO demo, public; "
        "INSERT INTO conta_movimento (conta_movimento_id, conta_id, data, descricao, valor) VALUES "
        "(md5('direitos-saida')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01', current_date, 'Suprimento', -50) "
        "ON CONFLICT DO NOTHING; "
        "INSERT INTO conta_movimento (conta_movimento_id, conta_id, data, descricao, valor, transferencia_id) VALUES "
        "(md5('direitos-entrada')::uuid::text, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02', current_date, 'Suprimento', 50, "
        "md5('direitos-saida')::uuid::text) ON CONFLICT DO NOTHING; RESET search_path");
    // The keys come from md5 of fixed texts, so the test can name the two movements again at any
    // point, and inserting them twice changes nothing.
    const QString movimento = u"#CONTA_MOVIMENTO_ID# = '%1'"_s.arg(QString::fromLatin1(scalar("SELECT md5('direitos-entrada')::uuid::text")));
    const TDataPacket lido = u.ler(u.total, "dspContaMovimento", movimento).pacote;
    ASSERT_EQ(lido.rows.size(), 1u);
    const QByteArray antes = scalar("SELECT descricao FROM demo.conta_movimento WHERE conta_movimento_id = md5('direitos-entrada')::uuid::text");
    // Built once from the row as full access reads it and used for all three users, so only the
    // caller differs between the refusals here and the success at the end.
    const TDeltaPacket mudar = alteracao(lido, {{u"DESCRICAO"_s, u"Desvio"_s}});
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspContaMovimento", mudar}}))));
    EXPECT_TRUE(semPermissao(falha(aplicar(u.sem, {{"dspContaMovimento", mudar}}))));
    // A deletion carries the old row alone; its list of new values is empty.
    TDeltaPacket apagar{lido.fields, {{TUpdateStatus::usDeleted, lido.rows[0], {}}}};
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspContaMovimento", apagar}}))));
    EXPECT_EQ(scalar("SELECT descricao FROM demo.conta_movimento WHERE conta_movimento_id = md5('direitos-entrada')::uuid::text"), antes);

    // The cash closing of the head office's cash account: the accounts register alone does not close it.
    const QString caixa = u"#CONTA_ID# = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02'"_s;
    // Read as the one-company user himself. He does see the account, so the refusal below concerns
    // the closing date and not the account.
    const TDataPacket conta = u.ler(u.uma, "dspConta", caixa).pacote;
    ASSERT_EQ(conta.rows.size(), 1u);
    // coalesce makes an account that was never closed comparable: it reads "-" before and must
    // read "-" after.
    const QByteArray fechamento = scalar("SELECT coalesce(fechamento_caixa::text, '-') FROM demo.conta WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02'");
    const QString erro = falha(aplicar(u.uma, {{"dspConta", alteracao(conta, {{u"FECHAMENTO_CAIXA"_s, QDate::currentDate()}})}}));
    EXPECT_TRUE(semPermissao(erro)) << erro.toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(fechamento_caixa::text, '-') FROM demo.conta WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02'"), fechamento);

    // Full access changes the transfer.
    EXPECT_TRUE(falha(aplicar(u.total, {{"dspContaMovimento", mudar}})).isEmpty());
    // The change that was refused twice now takes effect, which shows that the delta was valid all
    // along.
    EXPECT_EQ(scalar("SELECT descricao FROM demo.conta_movimento WHERE conta_movimento_id = md5('direitos-entrada')::uuid::text"), "Desvio");
    PgTestCluster::instance().execute("SET search_path TO demo, public; DELETE FROM conta_movimento WHERE conta_movimento_id IN "
                                      "(md5('direitos-entrada')::uuid::text, md5('direitos-saida')::uuid::text); RESET search_path");
}

TEST(DireitosServidor, EntriesEnteredByHandAreTheirRegistrarsWithoutTheOtherUsersRight)
{
    Usuarios& u = Usuarios::instance();
    const auto campos = u.campos("dspFinanceiro");
    // Writes one entry as the given user and returns its key. The entry belongs to whoever
    // inserted it, so the token decides whose it is.
    auto novo = [&](const QByteArray& token) {
        auto valores = lancamento(125.5);
        const QString id = valores[0].second.toString();
        EXPECT_TRUE(falha(aplicar(token, {{"dspFinanceiro", insercao(campos, valores)}})).isEmpty());
        return id;
    };
    // One entry of the one-company user and two of the full-access user. The second of those
    // becomes a commission below and is no longer treated as entered by hand.
    const QString proprio = novo(u.uma), alheio = novo(u.total), comissao = novo(u.total);
    // An entry the system writes (here a commission payable) is reached by its own screens.
    PgTestCluster::instance().execute("SET search_path TO demo, public; UPDATE financeiro SET tipo = 'comissao' WHERE financeiro_id = '" +
                                      comissao.toUtf8() + "'");
    const QString todos = u"#FINANCEIRO_ID# IN ('%1', '%2', '%3')"_s.arg(proprio, alheio, comissao);
    // The keys are trimmed of padding and sorted, so two lists compare equal whatever order the
    // rows came in.
    auto ids = [&](const QByteArray& token, const QString& where) {
        const TDataPacket p = u.ler(token, "dspFinanceiro", where).pacote;
        const int c = coluna(p.fields, u"FINANCEIRO_ID"_s);
        QStringList out;
        for (const auto& row : p.rows)
            out << row[size_t(c)].toString().trimmed();
        out.sort();
        return out;
    };
    // The user's own entry and the commission, though somebody else inserted the latter. Only the
    // other user's entry made by hand is missing.
    QStringList esperado{proprio, comissao};
    esperado.sort();
    EXPECT_EQ(ids(u.uma, todos), esperado) << "the one-company user lacks the other users' right";
    EXPECT_EQ(ids(u.total, todos).size(), 3);
    EXPECT_TRUE(ids(u.sem, todos).isEmpty());
    // Fetching one record by its key meets the same limit.
    const auto umRegistro = [&](const QByteArray& token, const QString& id) {
        // The packet that names the record is always read with full access. It can then ask for a
        // row the caller himself could not have fetched, which is the case under test.
        const TDataPacket p = u.ler(u.total, "dspFinanceiro", u"#FINANCEIRO_ID# = '%1'"_s.arg(id)).pacote;
        return u.call(token, "/rest/DataSnap/RowRequest",
                      {"dspFinanceiro", encodeDataPacket(p).toBase64().toStdString(), 0, ""});
    };
    EXPECT_EQ(umRegistro(u.uma, alheio).pacote.rows.size(), 0u);
    EXPECT_EQ(umRegistro(u.uma, proprio).pacote.rows.size(), 1u);
    // Nor does a condition's subquery tell anything of the others' entries: it reads his own only.
    const QString oraculo = u"EXISTS (SELECT 1 FROM financeiro x WHERE x.financeiro_id = '%1')"_s.arg(alheio);
    // Written with the table's own name where the one above uses an alias, so both ways of naming
    // it are covered.
    const QString seu = u"EXISTS (SELECT 1 FROM financeiro WHERE financeiro.financeiro_id = '%1')"_s.arg(proprio);
    for (const char* provider : {"dspFinanceiro", "dspConsultaCliente"}) {
        const Resposta r = u.ler(u.uma, provider, oraculo);
        // The condition is answered and not refused. It finds nothing, as the subquery sees the
        // caller's entries alone, and the same question about his own entry gives rows.
        EXPECT_TRUE(r.mensagem.isEmpty()) << provider << " " << r.mensagem.toStdString();
        EXPECT_EQ(r.pacote.rows.size(), 0u) << provider;
        EXPECT_GT(u.ler(u.uma, provider, seu).pacote.rows.size(), 0u) << provider;
    }
    EXPECT_GT(u.ler(u.total, "dspConsultaCliente", oraculo).pacote.rows.size(), 0u);

    // Changing or deleting another user's entry is refused and leaves it as it was.
    const TDataPacket lido = u.ler(u.total, "dspFinanceiro", u"#FINANCEIRO_ID# = '%1'"_s.arg(alheio)).pacote;
    ASSERT_EQ(lido.rows.size(), 1u);
    const QByteArray antes = scalar("SELECT valor FROM demo.financeiro WHERE financeiro_id = '" + alheio.toUtf8() + "'");
    const int lancamentos = contar("financeiro");
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspFinanceiro", alteracao(lido, {{u"VALOR"_s, 1.0}})}}))));
    // The old row without new values, as a deletion is sent. It comes from the full-access read,
    // since the user himself can't fetch this entry.
    TDeltaPacket exclusao{lido.fields, {TDeltaRow{TUpdateStatus::usDeleted, lido.rows.at(0), {}}}};
    EXPECT_TRUE(semPermissao(falha(aplicar(u.uma, {{"dspFinanceiro", exclusao}}))));
    EXPECT_EQ(scalar("SELECT valor FROM demo.financeiro WHERE financeiro_id = '" + alheio.toUtf8() + "'"), antes);
    EXPECT_EQ(contar("financeiro"), lancamentos);
    // His own, and the full-access user on anyone's, go through.
    const TDataPacket meu = u.ler(u.uma, "dspFinanceiro", u"#FINANCEIRO_ID# = '%1'"_s.arg(proprio)).pacote;
    // The user must be able to read his own entry, and it is this copy that he changes next.
    ASSERT_EQ(meu.rows.size(), 1u);
    EXPECT_TRUE(falha(aplicar(u.uma, {{"dspFinanceiro", alteracao(meu, {{u"VALOR"_s, 130.0}})}})).isEmpty());
    // lido was read before the two refused attempts. They left the entry untouched, so it still
    // describes the stored row.
    EXPECT_TRUE(falha(aplicar(u.total, {{"dspFinanceiro", alteracao(lido, {{u"VALOR"_s, 126.0}})}})).isEmpty());
    EXPECT_EQ(scalar("SELECT valor FROM demo.financeiro WHERE financeiro_id = '" + alheio.toUtf8() + "'").toDouble(), 126.0);
    PgTestCluster::instance().execute("DELETE FROM demo.financeiro WHERE financeiro_id IN ('" + proprio.toUtf8() + "', '" +
                                      alheio.toUtf8() + "', '" + comissao.toUtf8() + "')");
}

TEST(DireitosServidor, TheWebApisFilesEmailsAndCollectionsAreJudgedByTheServer)
{
    Usuarios::instance();
    const std::string sem = webToken("dir_sem"), uma = webToken("dir_uma"), total = webToken("dir_total");
    ASSERT_FALSE(sem.empty());
    // Integration files feed the supplier-invoice conference: the entry-edit right.
    const json integracao = {{"category", "integration"}, {"extension", "txt"}};
    EXPECT_EQ(web("POST", "/web/api/v1/file", sem, integracao).status, 403);
    // The answer is kept because the name handed out here is asked for again further down.
    const TWeb vaga = web("POST", "/web/api/v1/file", uma, integracao);
    EXPECT_EQ(vaga.status, 200);
    EXPECT_EQ(web("POST", "/web/api/v1/file", total, integracao).status, 200);
    // Attachments are anyone's to add; one is handed back to whoever uploaded it and, once an
    // attachment of the schema names it, to the schema's users.
    const TWeb anexo = web("POST", "/web/api/v1/file", sem, {{"category", "attachment"}, {"extension", "gz"}});
    ASSERT_EQ(anexo.status, 200);
    const std::string nome = anexo.body.value("file", std::string());
    // The file name is taken from the answer to the upload request, so this address is about a
    // name the server really gave out.
    const std::string pedir = "/web/api/v1/file?category=attachment&file=" + nome;
    EXPECT_EQ(web("GET", pedir, sem).status, 200) << "his own upload, not saved yet";
    for (const std::string& t : {uma, total})
        EXPECT_EQ(web("GET", pedir, t).status, 404) << "no attachment names it yet";
    // A name of the right shape that was never handed out is refused to everyone.
    const std::string inventado = "/web/api/v1/file?category=attachment&file=attachment/0123456789abcdef0123456789abcdef.gz";
    for (const std::string& t : {sem, uma, total})
        EXPECT_EQ(web("GET", inventado, t).status, 404);
    // Even full access gets 404 for a file of the other category, although its name was handed out
    // a moment ago.
    EXPECT_EQ(web("GET", "/web/api/v1/file?category=integration&file=" + vaga.body.value("file", std::string()), total).status, 404);
    const QString anexoId = uuid();
    // objeto_id holds the name of the file. With this row in place, the two users who got 404
    // above are given the file.
    PgTestCluster::instance().execute("INSERT INTO demo.anexo (anexo_id, extensao, objeto_id) VALUES ('" + anexoId.toUtf8() +
                                      "', 'gz', '" + QByteArray::fromStdString(nome) + "')");
    for (const std::string& t : {sem, uma, total})
        EXPECT_EQ(web("GET", pedir, t).status, 200);
    PgTestCluster::instance().execute("DELETE FROM demo.anexo WHERE anexo_id = '" + anexoId.toUtf8() + "'");

    // An e-mail cannot smuggle a header or a recipient in another member; a refused one is not kept.
    auto& api = LocalTestServer::instance().server().webApi();
    // A complete, acceptable mail with one member replaced, so a refusal can only come from that
    // member. The message has a line break on purpose: it is allowed there, while in the header
    // members it is not.
    const auto email = [](const char* campo, const std::string& valor) {
        json mail = {{"reply_to_name", "Agência"}, {"reply_to_email", "agencia@example.com"}, {"to_name", "Ana"},
                     {"to_email", "ana@example.com"}, {"subject", "Sua viagem"}, {"message", "Olá\r\nAté logo"}, {"HTML", false}};
        mail[campo] = valor;
        return json{{"mail", mail}};
    };
    // Counted before the first attempt, since other tests may have sent mails of their own.
    const qsizetype guardados = api.sentEmails(u"demo"_s).size();
    const struct { const char* campo; std::string valor; } recusados[] = {
        {"subject", "Oi\r\nBcc: todos@example.com"}, {"to_name", "Ana\nCc: x@example.com"},
        {"to_email", "ana@example.com, outro@example.com"}, {"to_email", "ana@example.com;sem-arroba"}, {"to_email", ""},
        {"reply_to_email", "sem-arroba"}, {"reply_to_email", "a@example.com;b@example.com"},
    };
    for (const auto& r : recusados)
        EXPECT_EQ(web("POST", "/web/api/v1/send_email", sem, email(r.campo, r.valor)).status, 422) << r.campo << " " << r.valor;
    // The same kind of data without the surrounding "mail" object is refused as well.
    EXPECT_EQ(web("POST", "/web/api/v1/send_email", sem, {{"to_email", "ana@example.com"}}).status, 422);
    EXPECT_EQ(api.sentEmails(u"demo"_s).size(), guardados);
    EXPECT_EQ(web("POST", "/web/api/v1/send_email", sem, email("subject", "Sua viagem")).status, 200);
    // Several recipients are joined by ";", as the task notices join them.
    EXPECT_EQ(web("POST", "/web/api/v1/send_email", sem, email("to_email", "ana@example.com; bia@example.com")).status, 200);
    // Two more than at the start: exactly the two accepted mails.
    EXPECT_EQ(api.sentEmails(u"demo"_s).size(), guardados + 2);

    // Custom-field definitions read as their table, by any user; they are not written here.
    EXPECT_EQ(web("GET", "/web/api/v1/custom_fields", sem).status, 200);
    EXPECT_EQ(web("POST", "/web/api/v1/custom_fields", total, {{"name", "x"}}).status, 405);

    // Only the collections the client mirrors are kept.
    for (const std::string& t : {sem, total}) {
        EXPECT_EQ(web("POST", "/web/api/v1/qualquer_coisa", t, {{"id", "x"}}).status, 404);
        EXPECT_EQ(web("PUT", "/web/api/v1/qualquer_coisa/x", t, {{"id", "x"}}).status, 404);
        EXPECT_EQ(web("GET", "/web/api/v1/qualquer_coisa/x", t).status, 404);
    }
    for (const char* colecao : {"bills", "sales", "products", "vendor_items"}) {
        // The client picks the key itself, and PUT creates the object under it. Each one is
        // deleted at once, so the collections are left without it.
        const std::string item = std::string("/web/api/v1/") + colecao + "/direitos-colecao";
        EXPECT_EQ(web("PUT", item, sem, {{"id", "direitos-colecao"}}).status, 200) << colecao;
        EXPECT_EQ(web("DELETE", item, sem).status, 200) << colecao;
    }
}

// Paying commissions needs "Pagar Comissões" and closing them "Fechar Comissões", not the sales
// module's right: a payer marks the rows paid and writes the payment's balance row; a commission
// by hand still needs its own right, and the rights count in their company only.
TEST(DireitosServidor, CommissionsArePaidAndClosedWithTheirOwnRights)
{
    Usuarios::instance();
    auto conn = PgTestCluster::instance().connect();
    PGconn* c = conn.get();
    const QByteArray pessoa = "e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02";
    // The three users exist only as ids in the membership table and never log in, because the
    // write triggers are asked directly. u-sem-comissoes is removed from any group and gets none.
    PgTestCluster::exec(c, "SET search_path TO demo, public; "
        "INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('g-pagar-comissoes', 'Pagar', '0'), "
        "('g-fechar-comissoes', 'Fechar', '0') ON CONFLICT DO NOTHING; "
        "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('52d1c622-3d33-43ea-b194-508bba124b21', 'g-pagar-comissoes'), "
        "('303f1484-2831-4b26-97db-c1ce4a07598a', 'g-fechar-comissoes') ON CONFLICT DO NOTHING; "
        "DELETE FROM usuario_por_grupo WHERE usuario_id IN ('u-pagar-comissoes', 'u-fechar-comissoes', 'u-sem-comissoes'); "
        "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES "
        "('u-pagar-comissoes', 'g-pagar-comissoes', '" + kMatriz + "'), ('u-fechar-comissoes', 'g-fechar-comissoes', '" + kMatriz + "')");
    // Runs on the shared connection, whose search_path is already set. The file's scalar takes a
    // new connection, where these bare table names would not be found.
    const auto valor = [c](const QByteArray& sql) {
        PgTestCluster::Result r = PgTestCluster::exec(c, sql);
        return PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray();
    };
    // The commission the cases work on, stored as a calculated one with its whole value of 50
    // still open. RETURNING gives the key the database chose.
    const QByteArray linha = valor("INSERT INTO vendas_comissao (pessoa_id, descricao, calculada, empresa_id, valor, saldo) "
                                   "VALUES ('" + pessoa + "', 'Calculada', '1', '" + kMatriz + "', 50, 50) RETURNING vendas_comissao_id");
    ASSERT_FALSE(linha.isEmpty());
    // Any existing entry will do; it only has to be something the commission rows can name as
    // their payment.
    const QByteArray entrada = valor("SELECT min(financeiro_id) FROM financeiro");
    ASSERT_FALSE(entrada.isEmpty());
    struct TCaso
    {
        const char* usuario;
        QByteArray sql;
        bool aceito;
    };
    // The payer may mark a row paid and add a balance row, told from one entered by hand by its
    // saldo_financeiro_id. The closer may change the value, yet the same balance row is refused to
    // him, so neither right includes the other.
    const TCaso casos[] = {
        {"u-pagar-comissoes", "UPDATE vendas_comissao SET financeiro_id = '" + entrada + "' WHERE vendas_comissao_id = '" + linha + "'", true},
        {"u-pagar-comissoes", "INSERT INTO vendas_comissao (pessoa_id, descricao, empresa_id, saldo_financeiro_id, valor) VALUES ('" +
                                  pessoa + "', 'Saldo de comissão', '" + kMatriz + "', '" + entrada + "', 5)", true},
        {"u-pagar-comissoes", "INSERT INTO vendas_comissao (pessoa_id, descricao, empresa_id, valor) VALUES ('" + pessoa +
                                  "', 'À mão', '" + kMatriz + "', 5)", false},
        {"u-pagar-comissoes", "UPDATE vendas_comissao SET empresa_id = '" + kFilial + "' WHERE vendas_comissao_id = '" + linha + "'", false},
        {"u-fechar-comissoes", "UPDATE vendas_comissao SET valor = 60 WHERE vendas_comissao_id = '" + linha + "'", true},
        {"u-fechar-comissoes", "INSERT INTO vendas_comissao (pessoa_id, descricao, empresa_id, saldo_financeiro_id, valor) VALUES ('" +
                                   pessoa + "', 'Saldo de comissão', '" + kMatriz + "', '" + entrada + "', 5)", false},
        {"u-sem-comissoes", "UPDATE vendas_comissao SET valor = 70 WHERE vendas_comissao_id = '" + linha + "'", false},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(std::string(k.usuario) + ": " + k.sql.toStdString());
        // Each case gets a transaction of its own, and the caller is set inside it. The caller is
        // gone when it ends, so no case acts with the rights of the one before.
        PgTestCluster::exec(c, "BEGIN; SELECT set_config('zinvo.usuario_id', '" + QByteArray(k.usuario) +
                               "', true), set_config('zinvo.acesso_total', '0', true)");
        PgTestCluster::Result r = PgTestCluster::exec(c, k.sql, true);
        // None of the statements returns rows, so a successful one reports COMMAND_OK. Any other
        // status counts as refused.
        EXPECT_EQ(PQresultStatus(r.get()) == PGRES_COMMAND_OK, k.aceito) << PQresultErrorMessage(r.get());
        if (!k.aceito) {
            // The reason is checked too, so a statement that failed on a missing column or a bad
            // reference would not count as a refusal of rights.
            EXPECT_NE(QByteArray(PQresultErrorMessage(r.get())).indexOf("permissão"), -1) << PQresultErrorMessage(r.get());
        }
        // Rolled back even when accepted, so every case meets the row as first inserted: the 60
        // written by one is not there for the next. It also ends a transaction that an error has
        // left unusable.
        PgTestCluster::exec(c, "ROLLBACK", true);
    }
    // The row was inserted outside those transactions, so no rollback takes it away.
    PgTestCluster::exec(c, "DELETE FROM vendas_comissao WHERE vendas_comissao_id = '" + linha + "'");
}
