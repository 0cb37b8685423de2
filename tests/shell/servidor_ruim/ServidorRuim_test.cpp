// The client against a server that answers one call badly at a time: a loopback peer of our own
// passes every other request to the real local server, so each fault goes through the real
// connection, datasets, refresher and notification client.
#include "TesteParRuim.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/RESTApiVerbsIntf.h"
#include "data/Refresher.h"
#include "data/RefreshDataModule.h"
#include "data/SQLUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "platform/HttpClient.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConnectionExceptions.h"
#include "shell/ErroConexaoHandlerIntf.h"
#include "shell/LeitorErroServidor.h"
#include "shell/Notificacoes.h"
#include "support/Aguardar.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <limits>
#include <QUuid>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using TModo = TParRuim::TModo;

namespace {

// Compared as a whole where the client has nothing to add, and as a prefix where it appends a
// detail such as the limit that was passed.
const QString kSemConexao = u"Não foi possível conectar ao servidor."_s;
const QString kTempoLimite = u"Tempo limite de execução excedido.|Filtre melhor sua consulta e tente novamente."_s;
// A save that runs out of time has its own text: kTempoLimite tells the user to filter the query,
// which makes no sense for an apply. RespostaPerdida expects this one,
// RespostaLentaFalhaComOTempoLimite the other.
const QString kTempoLimiteGravacao = TLeitorErroServidor::MensagemTempoLimiteGravacao();
constexpr qint64 MiB = 1024 * 1024;

QString novaChave() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Names unique to one run of the program, so the rows of earlier runs never match.
QString marca(const QString& prefixo)
{
    // Set on the first call and kept for the whole run, while n grows with every call. The prefix
    // must hold no %1-style marker, because the second arg() would put the number there instead of
    // at %3.
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return u"%1 %2 %3"_s.arg(prefixo, run).arg(++n);
}

// Asks the database over a connection of its own, past both the client and the peer, so it tells
// what the server really committed. Table and column go into the SQL as they are; the value is the
// one part that is quoted.
int contarLinhas(const QByteArray& tabela, const QByteArray& coluna, const QString& valor)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo." + tabela + " WHERE " + coluna + " = " +
                                               TSQLUtils::FormatarTexto(valor).toUtf8());
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

// The name as committed in the database, or a null string when the customer has no row; reading
// row 0 of an empty result would be out of range.
QString nomeDoCliente(const QString& id)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT nome FROM demo.arvore_cliente WHERE cliente_id = " +
                                               TSQLUtils::FormatarTexto(id).toUtf8());
    return PQntuples(r.get()) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
}

// Builds the body of a GetRecords answer: a 32-bit little-endian count, then the packet. A count
// of 3000 becomes the bytes B8 0B 00 00. The count is a separate argument so that a test can make
// it contradict the packet.
QByteArray contagemEPacote(qint32 count, const QByteArray& packet)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(count, out.data());
    return out + packet;
}

// The web API as the mirror of the saves sees it.
class TVerbosGravados : public IRESTApiVerbs
{
public:
    // The verb is stored with the resource and the JSON is dropped, so a test can tell PostAsync
    // from Post and count how often a save was mirrored, but not what was sent.
    void Post(const QString& r, const json&) override { chamadas << u"Post "_s + r; }
    void PostAsync(const QString& r, const json&) override { chamadas << u"PostAsync "_s + r; }
    void Delete(const QString& r) override { chamadas << u"Delete "_s + r; }
    void DeleteAsync(const QString& r) override { chamadas << u"DeleteAsync "_s + r; }
    QStringList chamadas;
};

// A customer of the order tree: its key is written by the client, so a second insert of the same
// row would be refused, and every save is mirrored to "clientes".
class TCliente : public TQueryDataSet
{
public:
    // The two handlers capture this, so the object has to stay where it was built. The counters
    // show whether the client treated an answer as a finished apply or as a refused row.
    explicit TCliente(std::shared_ptr<IClientConnection> conexao)
    {
        setName(u"cdsCliente"_s);
        setProviderName(u"dspArvoreCliente"_s);
        setClientConnection(std::move(conexao));
        // The converter is made by a factory that receives the dataset. It renames the columns for
        // the web API: CLIENTE_ID goes out as id and NOME as name.
        setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) {
            auto c = std::make_unique<TQueryDataSetToJsonConverter>(&ds);
            c->Configurar(u"clientes"_s, {{u"CLIENTE_ID"_s, u"id"_s}, {u"NOME"_s, u"name"_s}});
            return c;
        });
        AfterApplyUpdates = [this](TClientDataSet&, QVariant&) { ++depoisDoApply; };
        OnReconcileError = [this](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction&) { ++reconciliados; };
    }
    // Opens on the row of that key (none yet for a new customer) and appends it.
    void novo(const QString& nome)
    {
        // The key is a fresh UUID, so the query matches nothing and the dataset opens empty with
        // its fields in place. The same id is then written to the row, which lets linhas() and a
        // later abrir() find it.
        abrir();
        Append();
        FieldByName(u"CLIENTE_ID"_s).setAsString(id);
        FieldByName(u"NOME"_s).setAsString(nome);
        // As the server would default it, so that a later change finds the row as saved.
        FieldByName(u"EXCLUIDO"_s).setAsString(u"0"_s);
        Post();
    }
    // Uses the id held at the time of the call, so a test that wants another object's row must
    // assign id first. Old conditions are cleared, or a second call would combine two keys. The
    // key field is taken from the dataset once it is open.
    void abrir()
    {
        ClearConditions();
        AddCondition(u"#CLIENTE_ID# = "_s + TSQLUtils::FormatarTexto(id));
        Open();
        setPKField(&FieldByName(u"CLIENTE_ID"_s));
    }
    // Edits the current row, which after novo() is the one just appended, whether or not its
    // insert has been confirmed.
    void renomear(const QString& nome)
    {
        Edit();
        FieldByName(u"NOME"_s).setAsString(nome);
        Post();
    }
    int linhas() const { return contarLinhas("arvore_cliente", "cliente_id", id); }

    // Every object starts with its own key, so tests that share the database do not meet each
    // other's customers.
    QString id = novaChave();
    int depoisDoApply = 0;
    int reconciliados = 0;
};

// Stands for a user who chooses to try again: returning normally from TratarErro makes the
// connection repeat the call, whereas with no handler set the failure reaches the caller as an
// EValidationError.
class THandlerRepete : public IErroConexaoHandler
{
public:
    void TratarErro(int status, const QString& erro) override
    {
        statuses.append(status);
        erros.append(erro);
    }
    // One entry per failure handed over; a connection cut before any HTTP status arrived is
    // recorded as 0.
    QList<int> statuses;
    QStringList erros;
};

// Gives each test a logged-in connection through the peer, with limits short enough to be reached,
// and a recorder in place of the web API. Tests set a rule on par first, then make the call that
// is to meet it.
class ServidorRuim : public TTesteParRuim
{
protected:
    void SetUp() override
    {
        TRestServiceCaller::TLimites limites;
        // The size that RespostaSemFimParaNoLimiteEAConexaoSegue expects in the message: 4 *
        // 1048576 = 4194304 bytes.
        limites.MaxPacote = 4 * MiB;
        // Longer than the 2000 ms transfer limit below, so a stalled answer and one that keeps
        // flowing for too long are stopped by different limits.
        limites.TempoDadosMs = 4000;
        limites.TempoChamadaMs = 4000;
        THttpClientConfig base;
        base.connectTimeoutMs = 3000;
        base.transferTimeoutMs = 2000;
        IniciarPar(limites, base);
        // A skip raised inside IniciarPar leaves that function alone, so SetUp has to check for it
        // and stop before it uses the connection.
        if (IsSkipped())
            return;
        // The login pays the server's password hash, which a loaded machine can stretch past
        // these tests' short transfer limit: a second try.
        try {
            login();
        } catch (const Exception&) {
            login();
        }
        // The registry is shared by the whole process, so this entry would outlast the test if
        // TearDown did not take it out again.
        TAppRegistry::Instance().Add<IRESTApiVerbs>(verbos, true);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when verbos was not registered; comparing
        // first avoids removing an entry that belongs to something else.
        if (TAppRegistry::Instance().TryGet<IRESTApiVerbs>() == verbos)
            TAppRegistry::Instance().Remove<IRESTApiVerbs>();
        TTesteParRuim::TearDown();
    }

    // The condition 1 = 0 matches no row, which keeps the real answer small. Count and data are
    // dropped, as callers look at whether the call throws and with what message.
    void getRecords(const QString& provider = u"dspPessoa"_s)
    {
        int recs = -1;
        QByteArray data;
        conn->GetRecords(provider, -1, recs, 0, {}, {}, u"1 = 0"_s, data);
    }
    // The ApplyDeltas requests the peer has received so far, in order, including those whose
    // answer was lost. The copies are a snapshot: a later save needs a new call.
    std::vector<TParRuim::TPedido> applies() const
    {
        std::vector<TParRuim::TPedido> r;
        for (const TParRuim::TPedido& p : par->pedidos())
            if (p.caminho == "/rest/DataSnap/ApplyDeltas")
                r.push_back(p);
        return r;
    }
    // Digs the idempotency key out of the first delta of the request: OwnerData is base64 over a
    // JSON object. A repeated call carries the same key, a new save another one.
    static QString chaveDe(const TParRuim::TPedido& p)
    {
        const json args = json::parse(p.corpo);
        const QByteArray owner = QByteArray::fromBase64(QByteArray::fromStdString(args[0][0]["OwnerData"].get<std::string>()));
        return QString::fromStdString(json::parse(owner.begin(), owner.end())["idempotencyKey"].get<std::string>());
    }

    std::shared_ptr<TVerbosGravados> verbos = std::make_shared<TVerbosGravados>();
};

// Runs call and returns the message of the exception it must raise.
template <class E = Exception, class F>
QString falha(F&& call)
{
    // An exception of a type other than E is not caught and fails the test, so the template
    // argument checks the type as well as the message.
    try {
        call();
    } catch (const E& e) {
        return e.message();
    }
    // The failure is recorded here because the null string returned next would satisfy a check
    // such as size() <= 400.
    ADD_FAILURE() << "nenhuma exceção";
    return {};
}

// --- an answer lost after the server committed ---------------------------------------------------

struct TCasoPerda
{
    // Becomes part of the test's name, where googletest accepts letters, digits and underscores.
    const char* nome;
    TModo modo;
    QString mensagem;
};

// Runs the same story for the two ways to lose an answer: the connection is cut, or it stays open
// and silent until the time limit.
class RespostaPerdida : public ServidorRuim, public testing::WithParamInterface<TCasoPerda> {};

TEST_P(RespostaPerdida, OInseridoNaoEGravadoDuasVezes)
{
    const QString nome = marca(u"Pessoa perdida"_s);
    TClientDataSet ds;
    abrirPessoas(ds, nome);
    int depois = 0;
    ds.AfterApplyUpdates = [&](TClientDataSet&, QVariant&) { ++depois; };
    ds.Append();
    // No key is set here and the row is told apart by its name, so an insert carried out twice
    // would show as a count of 2.
    ds.FieldByName(u"NOME"_s).setAsString(nome);
    ds.Post();

    // The rule is used up by the first matching request; the repeat further down goes through to
    // the real server and back.
    par->umaVez("/ApplyDeltas", TParRuim::Modo(GetParam().modo));
    EXPECT_EQ(falha<EValidationError>([&] { TApplyClientDataSet::Aplicar(*conn, {&ds}, 0); }), GetParam().mensagem);
    // Committed on the server, not told to the client: nothing is merged, nothing is said saved.
    EXPECT_EQ(contarLinhas("pessoa", "nome", nome), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(depois, 0);

    // The dataset still holds its change, so the same save is asked for again. The server
    // recognises the call and answers without inserting a second row.
    EXPECT_EQ(TApplyClientDataSet::Aplicar(*conn, {&ds}, 0), 0);
    EXPECT_EQ(contarLinhas("pessoa", "nome", nome), 1);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(depois, 1);
    const auto a = applies();
    ASSERT_EQ(a.size(), 2u);
    // Equal bodies mean an equal idempotency key too, which is what lets the server see a repeat.
    // A delta built anew with another key would be a new insert.
    EXPECT_EQ(a[1].corpo, a[0].corpo) << "the same call, exactly";
}

// A cut connection reads as no connection at all, while a silent one ends in the message for saves
// that ran out of time.
INSTANTIATE_TEST_SUITE_P(Casos, RespostaPerdida,
                         testing::Values(TCasoPerda{"ConexaoCortada", TModo::EncaminharECortar, kSemConexao},
                                         TCasoPerda{"RespostaQueNuncaVem", TModo::EncaminharEParar, kTempoLimiteGravacao}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Follows one customer through a lost insert and a rename. One ApplyUpdates must then settle the
// insert and send the rename, without inserting twice or losing the new name.
TEST_F(ServidorRuim, RespostaPerdidaEAlteracaoDepoisVaoCadaUmaUmaVez)
{
    TCliente c(conn);
    c.novo(u"Primeiro nome"_s);
    par->umaVez("/ApplyDeltas", TParRuim::Modo(TModo::EncaminharECortar));
    EXPECT_THROW(c.ApplyUpdates(0), EValidationError);
    EXPECT_TRUE(verbos->chamadas.isEmpty());
    EXPECT_EQ(c.depoisDoApply, 0);

    // Changed again before the next save: the lost call goes first, then only the change.
    c.renomear(u"Segundo nome"_s);
    EXPECT_EQ(c.ApplyUpdates(0), 0);
    EXPECT_EQ(c.ChangeCount(), 0);
    EXPECT_EQ(c.linhas(), 1);
    EXPECT_EQ(nomeDoCliente(c.id), u"Segundo nome"_s);
    EXPECT_EQ(c.reconciliados, 0);
    const auto a = applies();
    // The lost insert, its repeat and the rename: the second ApplyUpdates made two of the three
    // calls.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1].corpo, a[0].corpo);
    // The rename needs a key of its own; under the old one the server would take it for the insert
    // it has already carried out.
    EXPECT_NE(chaveDe(a[2]), chaveDe(a[0]));
    // Unpacks the delta of the third call, to see that it carries one modified row and not the
    // insert again.
    const TDeltaPacket resto = decodeDelta(QByteArray::fromBase64(
        QByteArray::fromStdString(json::parse(a[2].corpo)[0][0]["Data"].get<std::string>())));
    ASSERT_EQ(resto.rows.size(), 1u);
    EXPECT_EQ(resto.rows[0].status, TUpdateStatus::usModified);
    // Two calls reached the server in the second save, yet the web API hears of the customer once.
    EXPECT_EQ(verbos->chamadas, QStringList{u"PostAsync clientes"_s});

    // And the saved row reads back as it is.
    TCliente relido(conn);
    relido.id = c.id;
    relido.abrir();
    EXPECT_EQ(relido.FieldByName(u"NOME"_s).AsString(), u"Segundo nome"_s);
}

TEST_F(ServidorRuim, RespostaPerdidaEExclusaoDepoisNaoDeixamNada)
{
    TCliente c(conn);
    c.novo(u"Logo excluído"_s);
    par->umaVez("/ApplyDeltas", TParRuim::Modo(TModo::EncaminharECortar));
    EXPECT_THROW(c.ApplyUpdates(0), EValidationError);
    ASSERT_EQ(c.linhas(), 1);
    // To the client this row is still an unconfirmed insert, and simply dropping it would leave
    // the committed row behind. The lost call has to be settled first so that a real delete can
    // follow it.
    c.Delete();
    EXPECT_EQ(c.ApplyUpdates(0), 0);
    EXPECT_EQ(c.linhas(), 0);
    EXPECT_EQ(c.ChangeCount(), 0);
}

TEST_F(ServidorRuim, OutraGravacaoNoMeioLevaAChamadaPerdidaAntes)
{
    // Both datasets share one connection, and it is the connection that remembers the lost call: a
    // save from either of them sends it first.
    TCliente a(conn), b(conn);
    a.novo(u"Cliente A"_s);
    b.novo(u"Cliente B"_s);
    par->umaVez("/ApplyDeltas", TParRuim::Modo(TModo::EncaminharECortar));
    EXPECT_THROW(a.ApplyUpdates(0), EValidationError);

    EXPECT_EQ(b.ApplyUpdates(0), 0);
    EXPECT_EQ(applies().size(), 3u) << "the lost call, then B's";
    EXPECT_EQ(b.linhas(), 1);
    EXPECT_EQ(a.linhas(), 1);

    // A's answer came with B's save: A's own save has nothing left to send.
    EXPECT_EQ(a.ChangeCount(), 1);
    EXPECT_EQ(a.ApplyUpdates(0), 0);
    EXPECT_EQ(a.ChangeCount(), 0);
    // Still 3: A's save took the answer that had been kept for it and merged its change without a
    // new request.
    EXPECT_EQ(applies().size(), 3u);
    EXPECT_EQ(a.linhas(), 1);
    EXPECT_EQ(a.depoisDoApply, 1);
}

TEST_F(ServidorRuim, TentarNovamenteRepeteAMesmaChamada)
{
    auto handler = std::make_shared<THandlerRepete>();
    // Set after the login in SetUp, so the handler sees nothing but the failure provoked here.
    conn->SetErroConexaoHandler(handler);
    TCliente c(conn);
    c.novo(u"Tentar de novo"_s);
    par->umaVez("/ApplyDeltas", TParRuim::Modo(TModo::EncaminharECortar));
    EXPECT_EQ(c.ApplyUpdates(0), 0);
    EXPECT_EQ(handler->statuses, QList<int>{0});
    EXPECT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.ChangeCount(), 0);
    EXPECT_EQ(c.depoisDoApply, 1);
    EXPECT_EQ(verbos->chamadas, QStringList{u"PostAsync clientes"_s});
    // One ApplyUpdates, two requests: the repeat happened inside the call, while the handler was
    // in charge.
    EXPECT_EQ(applies().size(), 2u);
}

// --- an apply answer whose halves disagree -------------------------------------------------------

struct TCasoApply
{
    const char* nome;
    // Held as JSON and not as an int, so that a case can also send a string or a number wider than
    // 32 bits.
    json errorCount;
    int linhasRecusadas; // -1: a reconcile packet that does not read
};

// Forges an answer from the request itself: one result per delta, with Provider and OwnerData sent
// back unchanged. What is left to be wrong is the error count against the reconcile packet. The
// final shape is {"result":[[...]]}, a list of results inside the list of return values.
std::string respostaApply(const TParRuim::TPedido& p, const TCasoApply& caso)
{
    const json args = json::parse(p.corpo);
    json results = json::array();
    for (const json& d : args[0]) {
        const TDeltaPacket delta = decodeDelta(QByteArray::fromBase64(QByteArray::fromStdString(d["Data"].get<std::string>())));
        TReconcilePacket rec;
        rec.fields = delta.fields;
        // Runs zero times for both 0 and -1. With 0 the packet is well formed but empty; with -1
        // it is replaced below by bytes that do not decode.
        for (int i = 0; i < caso.linhasRecusadas; ++i) {
            TReconcileRow r;
            r.rowIndex = 0;
            r.updateKind = TUpdateKind::ukInsert;
            r.message = u"recusada"_s;
            rec.rows.push_back(r);
        }
        const QByteArray dados = caso.linhasRecusadas < 0 ? QByteArray("lixo") : encodeReconcile(rec);
        results.push_back({{"Provider", d["Provider"]}, {"Data", dados.toBase64().toStdString()},
                           {"OwnerData", d["OwnerData"]}, {"ErrorCount", caso.errorCount}});
    }
    return json{{"result", json::array({results})}}.dump();
}

class ApplyIncoerente : public ServidorRuim, public testing::WithParamInterface<TCasoApply> {};

// An answer that contradicts itself must be dropped whole: no merge, no reconcile event, no
// mirrored call, and the change kept for the next save.
TEST_P(ApplyIncoerente, NadaMescladoNadaEspelhadoEGravaNaProxima)
{
    const TCasoApply caso = GetParam();
    TCliente c(conn);
    c.novo(u"Resposta incoerente"_s);
    // Written out in place of umaVez because the answer depends on the request's body. The flag is
    // shared between copies of the rule, and the path is tested first so that another request does
    // not use it up.
    par->regra([caso, usada = std::make_shared<bool>(false)](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
        if (p.caminho != "/rest/DataSnap/ApplyDeltas" || std::exchange(*usada, true))
            return std::nullopt;
        return TParRuim::Responder(200, respostaApply(p, caso));
    });
    const QString mensagem = falha<EValidationError>([&] { c.ApplyUpdates(0); });
    EXPECT_TRUE(mensagem.startsWith(kSemConexao)) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(u"Resposta inválida de DataSnap.ApplyDeltas"_s)) << mensagem.toStdString();
    EXPECT_EQ(c.ChangeCount(), 1);
    EXPECT_EQ(c.depoisDoApply, 0);
    // Holds even for LinhaRecusadaSemErro, whose packet does name a refused row: the row is not
    // reported when the count denies it.
    EXPECT_EQ(c.reconciliados, 0);
    EXPECT_TRUE(verbos->chamadas.isEmpty());
    EXPECT_EQ(c.FieldByName(u"NOME"_s).AsString(), u"Resposta incoerente"_s);

    // The forged answer came from the peer, so the server has not seen the insert yet; this save
    // is the one that writes it.
    EXPECT_EQ(c.ApplyUpdates(0), 0);
    EXPECT_EQ(c.ChangeCount(), 0);
    EXPECT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.depoisDoApply, 1);
    EXPECT_EQ(verbos->chamadas, QStringList{u"PostAsync clientes"_s});
}

// Each count is wrong in a way a lenient reader would miss. 4294967296 is 2^32, which cut to 32
// bits becomes 0 and would pass for success; the text "1" would agree with its one refused row if
// it were converted.
INSTANTIATE_TEST_SUITE_P(Casos, ApplyIncoerente,
                         testing::Values(TCasoApply{"ErroSemLinhaRecusada", 1, 0},
                                         TCasoApply{"LinhaRecusadaSemErro", 0, 1},
                                         TCasoApply{"ContagemNegativa", -1, 0},
                                         TCasoApply{"ContagemAlemDe32Bits", json(4294967296ull), 0},
                                         TCasoApply{"ContagemNaoInteira", "1", 1},
                                         TCasoApply{"ReconciliacaoIlegivel", 1, -1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// --- JSON nested beyond reason -------------------------------------------------------------------

std::string aninhado(int profundidade, const std::string& dentro = "1")
{
    // For example, aninhado(3) gives [[[1]]].
    return std::string(size_t(profundidade), '[') + dentro + std::string(size_t(profundidade), ']');
}

TEST_F(ServidorRuim, JsonAninhadoDemaisNaoDerrubaNada)
{
    // 400001 bytes, far below the size limits but 200000 levels deep: code that goes one call
    // deeper per level could run out of stack.
    const std::string fundo = aninhado(200000);
    // Puts the depth inside the form the server uses for its own errors, at the place where the
    // message text is expected.
    const std::string erroFundo = R"({"errorCode":500,"error":{"DataSnap.GetRecords":{"EValidationError":)" + fundo + "}}}";
    for (const std::string& corpo : {fundo, erroFundo}) {
        par->umaVez("/GetRecords", TParRuim::Responder(500, corpo));
        const QString m = falha([&] { getRecords(); });
        // The body must not be poured into the message; a long answer is cut to something a user
        // can read.
        EXPECT_LE(m.size(), 400);
    }
    // In the answer of a call, of the login and of a poll.
    par->umaVez("/Get", TParRuim::Responder(200, R"({"result":)" + fundo + "}"));
    EXPECT_TRUE(falha<EValidationError>([&] { conn->Get(u"EnderecoZinvoWeb"_s); }).startsWith(kSemConexao));
    par->umaVez("/Login", TParRuim::Responder(200, R"({"result":)" + fundo + "}"));
    EXPECT_TRUE(falha<EValidationError>([&] { conn->Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword)); })
                    .startsWith(kSemConexao));
    // Hands the text straight to the parser of the poll, without a thread or the peer; the
    // exception thrown here is what a failed poll looks like.
    EXPECT_THROW(TNotificacoesThread::ProcessarResposta(QByteArray::fromStdString(R"({"error":"","events":)" + fundo + "}"),
                                                        u"demo"_s, 0, [](const QString&, const QString&) {}),
                 Exception);
    // The connection goes on.
    EXPECT_NO_THROW(getRecords());
}

// --- answers without end, huge error pages, packets that grow in memory ---------------------------

TEST_F(ServidorRuim, RespostaSemFimParaNoLimiteEAConexaoSegue)
{
    // The body goes on without end, so the client has to stop by counting what it has received,
    // not by waiting for the last byte.
    par->umaVez("/GetRecords", TParRuim::Modo(TModo::SemFim));
    const QString m = falha<EValidationError>([&] { getRecords(); });
    EXPECT_TRUE(m.startsWith(kSemConexao)) << m.toStdString();
    EXPECT_TRUE(m.contains(u"passou do limite de 4194304 bytes"_s)) << m.toStdString();
    // The same client, the same handle: the next call goes through.
    EXPECT_NO_THROW(getRecords());
    // An ordinary call is held to the transport's own, smaller limit.
    par->umaVez("/Get", TParRuim::Modo(TModo::SemFim));
    EXPECT_TRUE(falha<EValidationError>([&] { conn->Get(u"EnderecoZinvoWeb"_s); }).contains(u"passou do limite"_s));
    EXPECT_NO_THROW(conn->Get(u"EnderecoZinvoWeb"_s));
}

TEST_F(ServidorRuim, PaginaDeErroEnormeViraUmaLinha)
{
    // The title, the style block and the entities each have a check below: title text is kept,
    // style is dropped and &amp; turns into &.
    std::string pagina = "<html><head><title>Erro</title><style>body { color: red }</style></head><body><h1>Falha &amp; erro</h1>";
    // Grows past 5 MiB, more than the 4 MiB that SetUp allows for a packet. The failure must still
    // be reported by its status and not as an answer that was too large.
    while (pagina.size() < 5 * 1024 * 1024)
        pagina += "<p>linha de um erro muito longo &lt;detalhe&gt;</p>\n";
    pagina += "</body></html>";
    par->umaVez("/GetRecords", TParRuim::Responder(500, pagina, "text/html"));
    // Not the server's own error: the user reads a message with the status, the page's line is
    // only in the details.
    QString m;
    try {
        getRecords();
        ADD_FAILURE() << "nenhuma exceção";
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().startsWith(TLeitorErroServidor::MensagemErroInesperado(500))) << e.message().toStdString();
        m = e.details();
    }
    EXPECT_LE(m.size(), 400);
    EXPECT_TRUE(m.contains(u"Erro Falha & erro linha de um erro muito longo <detalhe>"_s)) << m.toStdString();
    EXPECT_FALSE(m.contains(u"<p>"_s));
    EXPECT_FALSE(m.contains(u"color"_s));

    // A lost connection hands the handler the same line.
    auto handler = std::make_shared<THandlerRepete>();
    conn->SetErroConexaoHandler(handler);
    // Unlike the 500 above, a 503 counts as a lost connection and goes to the handler. The handler
    // returns, the call is repeated, and the repeat reaches the real server, hence no exception.
    par->umaVez("/GetRecords", TParRuim::Responder(503, pagina, "text/html"));
    EXPECT_NO_THROW(getRecords());
    ASSERT_EQ(handler->erros.size(), 1);
    EXPECT_LE(handler->erros[0].size(), 400);
    EXPECT_TRUE(handler->erros[0].startsWith(u"Erro Falha & erro"_s)) << handler->erros[0].toStdString();
}

TEST_F(ServidorRuim, PacoteEsparsoAlemDoOrcamentoERecusadoAntesDeAlocar)
{
    // The budget belongs to the whole process; it is put back right after setData, before the
    // checks.
    const qint64 antes = packetMemoryBudget();
    setPacketMemoryBudget(32 * MiB);
    QByteArray pacote;
    {
        TDataPacketWriter w(pacote);
        // 4096 columns by 3000 rows make 12,288,000 cells, each of them null. On the wire that
        // stays under 4 MiB, but unpacked it would go past the 32 MiB budget.
        std::vector<TPacketField> campos(4096);
        for (size_t i = 0; i < campos.size(); ++i) {
            campos[i].name = u"C%1"_s.arg(i);
            campos[i].dataType = TFieldType::ftInteger;
        }
        w.writeHeader(campos);
        for (int r = 0; r < 3000; ++r)
            for (size_t i = 0; i < campos.size(); ++i)
                w.writeNull();
        w.finish();
    }
    // Above the packet limit the transfer itself would be refused and the memory budget would not
    // be put to the test.
    ASSERT_LT(pacote.size(), 4 * MiB);
    par->umaVez("/GetRecords", TParRuim::Responder(200, contagemEPacote(3000, pacote).toStdString(), "application/octet-stream"));
    int recs = -1;
    QByteArray data;
    // The count agrees with the packet, so GetRecords accepts the answer; the refusal comes later,
    // when the dataset unpacks it.
    conn->GetRecords(u"dspPessoa"_s, -1, recs, 0, {}, {}, {}, data);
    EXPECT_EQ(recs, 3000);
    TClientDataSet ds;
    const QString m = falha<EPacketError>([&] { ds.setData(data); });
    setPacketMemoryBudget(antes);
    EXPECT_TRUE(m.startsWith(u"Pacote de dados grande demais: 3000 linhas"_s)) << m.toStdString();
    EXPECT_FALSE(ds.Active());
}

// --- answers that trickle, stall or never end in time --------------------------------------------

TEST_F(ServidorRuim, RespostaLentaFalhaComOTempoLimite)
{
    // One byte every 400 ms: the whole body would take 4000 seconds, and the trickle is slow
    // enough to count as a stall.
    TParRuim::TAcao gotas = TParRuim::Responder(200, std::string(10000, 'x'), "application/octet-stream");
    gotas.modo = TModo::Gotejar;
    gotas.bytesPorVez = 1;
    gotas.intervaloMs = 400;
    // Fast enough for the low-speed limit, but longer than the call may take.
    TParRuim::TAcao longa = gotas;
    // 4096 pieces of 1024 bytes, one every 100 ms, would take about 410 seconds. Bytes keep
    // arriving at a fair rate, so it is the 4000 ms total that ends this one.
    longa.resposta.corpo = std::string(4 * 1024 * 1024, 'x');
    longa.bytesPorVez = 1024;
    longa.intervaloMs = 100;
    for (const TParRuim::TAcao& a : {gotas, TParRuim::Modo(TModo::Parar), longa}) {
        par->umaVez("/GetRecords", a);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(falha<EValidationError>([&] { getRecords(); }), kTempoLimite);
        // Wide enough for a loaded machine, yet far below the time the two slow bodies would need.
        EXPECT_LT(t.elapsed(), 20000) << "no call waits past its limits";
    }
    EXPECT_NO_THROW(getRecords());
}

// --- the notification poll ----------------------------------------------------------------------

class NotificacoesRuins : public ServidorRuim
{
protected:
    // Points the poll at the peer instead of the real server, so its rules can answer /events.
    TConfigNotificacoes config() const { return {u"http://"_s + endereco(), "Bearer x", u"demo"_s}; }
    // The position of the whole answer is passed apart from the timestamps of its events, because
    // some tests make the two disagree.
    static std::string eventos(qint64 posicao, const json& lista)
    {
        return json{{"error", ""}, {"timeout", ""}, {"timestamp", posicao}, {"events", lista}}.dump();
    }
    // providers may name several, separated by commas, as in "dspArvoreCliente,dspPessoa".
    static json evento(qint64 ts, const QString& providers, const QString& usuario)
    {
        return {{"timestamp", ts}, {"category", "demo"}, {"data", {{"UserID", usuario.toStdString()}, {"Providers", providers.toStdString()}}}};
    }
    // The polls are answered with these bodies, in order, and the ones after them never.
    void responderPolls(std::vector<std::string> corpos)
    {
        auto n = std::make_shared<std::atomic<size_t>>(0);
        par->regra([n, corpos = std::move(corpos)](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
            // rfind with position 0 looks at the start of the string alone, so this is a
            // starts-with test.
            if (p.caminho.rfind("/events", 0) != 0)
                return std::nullopt;
            const size_t i = (*n)++;
            return i < corpos.size() ? TParRuim::Responder(200, corpos[i]) : TParRuim::Modo(TModo::Parar);
        });
    }
    // What the poll's thread handed on, as "providers|user".
    class TColeta
    {
    public:
        // The returned function points back at this object, so a test declares its TColeta before
        // the thread: locals are destroyed in reverse order, and the thread must go first.
        TNotificacoesThread::TEntregar entregar()
        {
            return [this](const QString& p, const QString& u) {
                // Notices arrive on the poll's thread while the test reads from its own, so both
                // sides take the lock and itens() returns a copy.
                std::lock_guard lock(m_mutex);
                m_itens << p + u'|' + u;
            };
        }
        QStringList itens() const
        {
            std::lock_guard lock(m_mutex);
            return m_itens;
        }

    private:
        mutable std::mutex m_mutex;
        QStringList m_itens;
    };
    // Returns the target with its query string, which shows the position each poll asked from.
    std::vector<std::string> polls() const
    {
        std::vector<std::string> r;
        for (const TParRuim::TPedido& p : par->pedidos())
            if (p.caminho.rfind("/events", 0) == 0)
                r.push_back(p.alvo);
        return r;
    }
};

TEST_F(NotificacoesRuins, StatusDeErroERedirecionamentoFalhamOPoll)
{
    // With status 200 this body would deliver a notice. That nothing is delivered shows the status
    // is judged before the body is used.
    const std::string corpo = eventos(5, json::array({evento(5, u"dspPessoa"_s, u"u"_s)}));
    TParRuim::TAcao redirecionar = TParRuim::Responder(302, corpo);
    // The target is on the peer too, so a client that followed the redirect would be seen in the
    // count of /desvio at the end.
    redirecionar.resposta.cabecalhos.push_back({"Location", "/desvio"});
    for (const TParRuim::TAcao& a : {TParRuim::Responder(500, corpo), redirecionar}) {
        // Rules set with regra stay in force, so the one from the previous round has to go before
        // the next is added.
        par->limparRegras();
        par->regra([a](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
            return p.caminho.rfind("/events", 0) == 0 ? std::optional(a) : std::nullopt;
        });
        const size_t antes = polls().size();
        std::atomic<int> entregues = 0;
        TNotificacoesThread t(config(), [&](const QString&, const QString&) { ++entregues; });
        t.PausaAposFalhaMs = 60000;
        t.start();
        ASSERT_TRUE(Aguardar([&] { return polls().size() > antes; }));
        // Leaves a client that retried too early enough time to show a second poll.
        QThread::msleep(300);
        EXPECT_EQ(polls().size(), antes + 1) << "the next poll waits a minute";
        EXPECT_EQ(entregues, 0);
    }
    EXPECT_EQ(par->contar("/desvio"), 0);
}

TEST_F(NotificacoesRuins, PosicaoFicaNoQueOServidorRespondeu)
{
    // The answer says position 10 while its event claims the largest possible timestamp. The next
    // poll must ask from 10, and the notice is still delivered.
    responderPolls({eventos(10, json::array({evento(std::numeric_limits<qint64>::max(), u"dspPessoa"_s, u"u"_s)}))});
    TColeta coleta;
    TNotificacoesThread t(config(), coleta.entregar());
    t.start();
    ASSERT_TRUE(Aguardar([&] { return polls().size() >= 2; }));
    EXPECT_EQ(polls()[1], "/events?timeout=55&category=demo&since_time=10");
    EXPECT_EQ(coleta.itens(), QStringList{u"dspPessoa|u"_s});
}

// A position no clock could reach would leave every later poll asking past all events to come.
TEST_F(NotificacoesRuins, PosicaoImpossivelNaoSilenciaOsAvisos)
{
    // Three answers: position 5, an impossible position without events, then 6. The third poll
    // must ask from 5 again, which is how the notice for dspB still gets through.
    responderPolls({eventos(5, json::array({evento(5, u"dspA"_s, u"u"_s)})),
                    json{{"error", ""}, {"timeout", "timeout"}, {"timestamp", std::numeric_limits<qint64>::max()},
                         {"events", json::array()}}.dump(),
                    eventos(6, json::array({evento(6, u"dspB"_s, u"u"_s)}))});
    TColeta coleta;
    TNotificacoesThread t(config(), coleta.entregar());
    // An answer without news delays the next poll, so the interval is shortened to keep the wait
    // for four polls brief.
    t.IntervaloMinimoMs = 10;
    t.start();
    ASSERT_TRUE(Aguardar([&] { return polls().size() >= 4; }));
    EXPECT_EQ(polls()[2], "/events?timeout=55&category=demo&since_time=5");
    EXPECT_EQ(polls()[3], "/events?timeout=55&category=demo&since_time=6");
    EXPECT_EQ(coleta.itens(), (QStringList{u"dspA|u"_s, u"dspB|u"_s}));
}

TEST_F(NotificacoesRuins, PollsSemNovidadeSaoEspacados)
{
    // A server that answers every poll at once, with nothing new.
    par->regra([](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
        if (p.caminho.rfind("/events", 0) != 0)
            return std::nullopt;
        return TParRuim::Responder(200, json{{"error", ""}, {"timeout", "timeout"}, {"timestamp", 3}, {"events", json::array()}}.dump());
    });
    TNotificacoesThread t(config(), [](const QString&, const QString&) {});
    t.IntervaloMinimoMs = 1000;
    t.start();
    // With 1000 ms between polls, they fall at about 0 and 1000 ms, so 1500 ms has room for two.
    // One is accepted too, for a thread that starts late.
    QThread::msleep(1500);
    EXPECT_GE(polls().size(), 1u);
    EXPECT_LE(polls().size(), 2u);
}

TEST_F(NotificacoesRuins, UmPollDeCadaVez)
{
    // Every poll is held open, so a poll ends when the client gives it up and not because an
    // answer came.
    par->regra([](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
        return p.caminho.rfind("/events", 0) == 0 ? std::optional(TParRuim::Modo(TModo::Parar)) : std::nullopt;
    });
    // Started again while its poll is held: the old poll ends before the new one begins.
    TNotificacoes::Iniciar(config());
    ASSERT_TRUE(Aguardar([&] { return polls().size() >= 1; }));
    TNotificacoes::Iniciar(config());
    ASSERT_TRUE(Aguardar([&] { return polls().size() >= 2; }));
    // Ends the running poll before TearDown takes away the peer it is connected to.
    TNotificacoes::Finalizar();
    EXPECT_EQ(par->maximoPollsSimultaneos(), 1);
}

// The datasets a flood of notices refreshes.
class TModuloAvisos : public IRefreshDataModule
{
public:
    // Opens two datasets that match no row, so a refresh costs one small GetRecords. These first
    // two requests are why the flood test counts from a baseline.
    explicit TModuloAvisos(const std::shared_ptr<IClientConnection>& c)
    {
        for (auto [ds, provider] : {std::pair{&pessoas, u"dspPessoa"_s}, std::pair{&clientes, u"dspArvoreCliente"_s}}) {
            ds->setName(provider);
            ds->setProviderName(provider);
            ds->setClientConnection(c);
            ds->AddCondition(u"1 = 0"_s);
            ds->Open();
        }
    }
    QString ClassName() const override { return u"TDmAvisos"_s; }
    QList<TQueryDataSet*> DataSets() const override
    {
        // The method is const but must hand out datasets that can be changed. The pointers lead to
        // members, so the module has to outlive its place in the refresher.
        return {const_cast<TQueryDataSet*>(&pessoas), const_cast<TQueryDataSet*>(&clientes)};
    }
    bool RefreshPersonalizado(const QString&) override { return false; }
    TQueryDataSet pessoas, clientes;
};

TEST_F(NotificacoesRuins, EnxurradaDeAvisosAtualizaUmaVezPorProvider)
{
    TModuloAvisos modulo(conn);
    TRefresher refresher(600000);
    refresher.Conectado = [] { return true; };
    const QString eu = conn->UsuarioID();
    refresher.UsuarioAtualID = [eu] { return eu; };
    refresher.Adicionar(&modulo);

    json lista = json::array();
    // Odd notices name dspPessoa and even ones name both providers: 10000 mentions of one and 5000
    // of the other, which must shrink to two refreshes.
    for (int i = 1; i <= 10000; ++i)
        lista.push_back(evento(i, i % 2 ? u"dspPessoa"_s : u"dspArvoreCliente,dspPessoa"_s, eu));
    // Comes from another user and names a provider that no dataset of the module uses, so it stays
    // in the pending list checked at the end.
    lista.push_back(evento(10001, u"dspParam"_s, u"outro"_s));
    auto n = std::make_shared<std::atomic<int>>(0);
    const std::string enxurrada = eventos(10001, lista);
    par->regra([n, enxurrada](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
        if (p.caminho.rfind("/events", 0) != 0)
            return std::nullopt;
        return (*n)++ == 0 ? TParRuim::Responder(200, enxurrada) : TParRuim::Modo(TModo::Parar);
    });
    // Taken once the module is open and before the thread starts, so that the difference counts
    // refreshes alone.
    const int pessoas = par->contar("/GetRecords");
    TNotificacoesThread t(config(), [&](const QString& p, const QString& u) { refresher.RefreshRecebido(p, u); });
    t.start();
    ASSERT_TRUE(Aguardar([&] { return par->contar("/GetRecords") >= pessoas + 2; }, 10000));
    // The condition is never true, so this waits the full 300 ms, time in which a refresh too many
    // would show up in the count.
    Aguardar([] { return false; }, 300);
    EXPECT_EQ(par->contar("/GetRecords"), pessoas + 2) << "one refresh per provider";
    EXPECT_EQ(refresher.RefreshesPendentes(), QStringList{u"dspParam"_s});
    refresher.Remover(&modulo);
}

// --- the login and the record count --------------------------------------------------------------

TEST_F(ServidorRuim, LoginRecusadoPeloStatusDizSenhaInvalida)
{
    for (int status : {401, 403}) {
        par->umaVez("/Login", TParRuim::Responder(status, R"({"error":"recusado"})"));
        // A refusal by status is a login error and not a connection failure, so the user is told
        // about the password.
        EXPECT_EQ(falha<ELoginError>([&] { conn->Login(u"demo"_s, u"errada"_s); }), u"Usuário ou senha inválidos."_s);
    }
    // The real server refuses with an empty token: the same words.
    EXPECT_EQ(falha<ELoginError>([&] { conn->Login(u"demo"_s, u"errada"_s); }), u"Usuário ou senha inválidos."_s);
    // A redirect is not followed: it is no answer of the service.
    TParRuim::TAcao desvio = TParRuim::Responder(302, "{}");
    desvio.resposta.cabecalhos.push_back({"Location", "/desvio"});
    par->umaVez("/Login", desvio);
    // The password is right here, so the failure can come from nothing but the redirect.
    EXPECT_EQ(falha<EValidationError>([&] { conn->Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword)); }),
              kSemConexao);
    EXPECT_EQ(par->contar("/desvio"), 0);
    conn->Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));
}

TEST_F(ServidorRuim, ContagemQueOPacoteDesmenteERecusada)
{
    TDataPacket p;
    TPacketField f;
    f.name = u"NOME"_s;
    f.dataType = TFieldType::ftString;
    f.size = 10;
    p.fields = {f};
    p.rows = {{QVariant(u"a"_s)}, {QVariant(u"b"_s)}};
    const QByteArray pacote = encodeDataPacket(p);
    // With two rows in the packet, 5 promises more than there is, and -1 is no count at all.
    for (qint32 contagem : {5, -1}) {
        par->umaVez("/GetRecords", TParRuim::Responder(200, contagemEPacote(contagem, pacote).toStdString(), "application/octet-stream"));
        EXPECT_TRUE(falha<EPacketError>([&] { getRecords(); }).startsWith(u"Pacote de dados inválido: o servidor informou"_s));
    }
    // The same packet with its true count is accepted, which shows that the count alone caused the
    // refusals.
    par->umaVez("/GetRecords", TParRuim::Responder(200, contagemEPacote(2, pacote).toStdString(), "application/octet-stream"));
    int recs = -1;
    QByteArray data;
    conn->GetRecords(u"dspPessoa"_s, -1, recs, 0, {}, {}, {}, data);
    EXPECT_EQ(recs, 2);
}

// --- the HTTP handle after a failure inside the transfer ------------------------------------------

TEST_F(ServidorRuim, FalhaDentroDaTransferenciaDeixaOClienteUtilizavel)
{
    THttpClientConfig c;
    c.https = false;
    c.host = u"127.0.0.1"_s;
    c.port = par->porta();
    THttpClient http(c);
    const QByteArray url = u"http://127.0.0.1:%1/rest/Client/Version"_s.arg(par->porta()).toUtf8();
    // A lasting rule, not umaVez: the three transfers below all need this answer.
    par->regra([](const TParRuim::TPedido& p) -> std::optional<TParRuim::TAcao> {
        if (p.caminho != "/rest/Client/Version")
            return std::nullopt;
        // 200000 bytes in pieces of 50000 arrive in four steps, so the progress function is called
        // with part of the body still to come.
        TParRuim::TAcao a = TParRuim::Responder(200, std::string(200000, 'v'), "text/plain");
        a.modo = TModo::Gotejar;
        a.bytesPorVez = 50000;
        a.intervaloMs = 10;
        return a;
    });
    // The progress function throws once bytes have arrived. The exception must come out of GetUrl
    // with its own type and must leave the handle ready for another request.
    EXPECT_THROW(http.GetUrl(url, {}, [](qint64 recebidos, qint64) -> bool {
        if (recebidos > 0)
            throw std::runtime_error("falha no meio");
        return true;
    }),
                 std::runtime_error);
    // Running out of memory in the middle of a transfer is reported as an answer that is too
    // large, not as a bare bad_alloc.
    EXPECT_THROW(http.GetUrl(url, {}, [](qint64 recebidos, qint64) -> bool {
        if (recebidos > 0)
            throw std::bad_alloc();
        return true;
    }),
                 EHttpTooLarge);
    // Same client object as in both failures. The exact size shows that no bytes of the broken
    // transfers were left over in the body.
    const THttpResponse r = http.GetUrl(url, {});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 200000);
}

} // namespace
