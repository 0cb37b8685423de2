/*
 * Follows requests to the web API along two routes: sent while the caller waits, where a failure
 * raises, or sent in the background, where a failure stays in a queue kept in a JSON file. Parsing
 * and empty-document checks run alone, and the rest is compiled only with ZINVO_HAS_LOCAL_SERVER.
 * There the fixtures build on one another: a session, then a queue file in a temporary folder,
 * then an order whose save is mirrored as a JSON document. Tests stage failures with failNext,
 * wait for background work before reading results, and imitate a new run by creating another queue
 * on the same file.
 */
#include "data/ValidationError.h"
#include "shell/CustomFieldsMetadataClient.h"
#include "shell/FilaReenvioAPI.h"
#include "shell/ui/AvisoReenvioAPI.h"
#include "shell/JobFilaReenvioAPI.h"
#include "shell/ZinvoAPIQueryDataSet.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

TEST(CustomFieldsMetadataClient, KindNamesTheEnumeration)
{
    // Case is ignored, and a kind that is not known, or is empty, falls back to tpNumeric instead
    // of raising.
    const struct
    {
        const char* texto;
        TCustomFieldKind kind;
    } casos[] = {
        {"numeric", tpNumeric}, {"currency", tpCurrency}, {"text", tpText}, {"date", tpDate},
        {"choices", tpChoices}, {"CHOICES", tpChoices},   {"percentage", tpNumeric}, {"multi_choice", tpNumeric},
        {"", tpNumeric},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TCustomFieldsMetadataClient::KindFromText(QString::fromLatin1(c.texto)), c.kind) << c.texto;
}

TEST(CustomFieldsMetadataClient, DefinitionFromTheAnswer)
{
    // The answer is normalised on the way in: the numeric id becomes text, the module id loses its
    // braces and capitals, and the choices are split at each ";".
    const TCustomFieldMetaData m = TCustomFieldsMetadataClient::FromJSON(json::parse(
        R"({"id":118,"module_id":"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}","name":"Categoria","kind":"choices",
            "required":true,"active":false,"choices":"VIP;Comum","created_at":"2024-01-02T10:00:00.000Z"})"));
    EXPECT_EQ(m.ID, u"118"_s);
    EXPECT_EQ(m.ModuleID, u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s);
    EXPECT_EQ(m.Name, u"Categoria"_s);
    EXPECT_EQ(m.Kind, tpChoices);
    EXPECT_TRUE(m.Required);
    EXPECT_FALSE(m.Active);
    EXPECT_EQ(m.Choices, (QStringList{u"VIP"_s, u"Comum"_s}));
    EXPECT_EQ(m.CreatedAt, QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));
    // A definition without an id is refused rather than returned with an empty one.
    EXPECT_THROW(TCustomFieldsMetadataClient::FromJSON(json::parse(R"({"name":"sem id"})")), EValidationError);
}

TEST(ZinvoAPIQueryDataSet, EmptyDocuments)
{
    for (const char* vazio : {"null", "\"\"", "{}", "[]"})
        EXPECT_TRUE(TZinvoAPIQueryDataSet::DocumentoVazio(json::parse(vazio))) << vazio;
    // Emptiness is judged on the JSON value: the string "{}" holds two characters and 0 is a
    // number, so both count as documents.
    for (const char* cheio : {"{\"a\":1}", "[1]", "\"{}\"", "0"})
        EXPECT_FALSE(TZinvoAPIQueryDataSet::DocumentoVazio(json::parse(cheio))) << cheio;
}

} // namespace

#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ZinvoAPIServidor.h"
#include "data/AppRegistry.h"
#include "data/JSONHelpers.h"
#include "data/NotificationService.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/SQLUtils.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

namespace {

class ZinvoAPIQueryDataSetServidor : public ZinvoAPIServidor
{
protected:
    void SetUp() override
    {
        // When the base skips, it returns only from its own SetUp and this one goes on, so what
        // follows must not need the server.
        ZinvoAPIServidor::SetUp();
        arquivo = dir.filePath(u"FilaReenvioAPI.json"_s);
    }

    // The stored resource, or null when the web API has none.
    json recurso(const QString& caminho)
    {
        TZinvoAPI api;
        try {
            return api.Get({caminho});
        } catch (const EValidationError&) {
            // Every EValidationError ends up here, so a request that failed for another reason
            // also reads as absent. A null result proves absence only when no staged failure is
            // left to hit this request.
            return nullptr;
        }
    }
    // Requests the web API saw ("<METHOD> <path>") whose path holds the text.
    QStringList pedidos(const QString& trecho) const
    {
        QStringList r;
        // Keeps the order in which the requests arrived. The GET requests made by recurso are in
        // the list too, so tests compare the list before calling it, or cut them off.
        for (const QString& p : server->server().webApi().requests())
            if (p.contains(trecho))
                r << p;
        return r;
    }

    QTemporaryDir dir;
    QString arquivo;
};

TEST_F(ZinvoAPIQueryDataSetServidor, WaitingVerbsPostAndDelete)
{
    TZinvoAPIQueryDataSet api;
    api.Post(u"sales"_s, {{"id", "p1"}, {"nome", "Ana"}});
    EXPECT_EQ(recurso(u"sales/p1"_s)["nome"], "Ana");
    api.Delete(u"sales/p1"_s);
    EXPECT_TRUE(recurso(u"sales/p1"_s).is_null());
}

TEST_F(ZinvoAPIQueryDataSetServidor, EmptyResourceOrDocumentSendsNothing)
{
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    TZinvoAPIQueryDataSet api(nullptr, fila);
    // The queue is passed in so that the test can also see that the background calls left nothing
    // waiting in it. A resource of one blank counts as empty.
    const std::function<void()> chamadas[] = {
        [&] { api.Post(u"sales"_s, json()); },
        [&] { api.Post(u"sales"_s, json::object()); },
        [&] { api.Post(u" "_s, {{"id", 1}}); },
        [&] { api.PostAsync(u"sales"_s, ""); },
        [&] { api.PostAsync(QString(), {{"id", 1}}); },
        [&] { api.Delete(QString()); },
        [&] { api.DeleteAsync(u""_s); },
    };
    for (const auto& c : chamadas)
        c();
    // Without this wait, a request still on its way in the background would be missed by the
    // checks below.
    fila->AguardarProcessamento();
    EXPECT_EQ(web().requests(), QStringList());
    EXPECT_EQ(fila->Quantidade(), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, AWaitingPostThatFailsRaisesAndLogs)
{
    web().failNext(500, 1, u"api/v1/sales"_s, R"({"error":"Banco indisponível"})");
    TZinvoAPIQueryDataSet api;
    try {
        api.Post(u"sales"_s, {{"id", "p2"}});
        ADD_FAILURE() << "no error";
    } catch (const EValidationError& e) {
        // The message is a fixed first part followed by the "error" text of the server's answer.
        EXPECT_EQ(e.message(), u"Não foi possível conectar ao servidor.\r\n\r\nBanco indisponível"_s);
    }
    EXPECT_EQ(TLogCaptura::instance().erros().filter(u"Banco indisponível"_s).size(), 1);
}

TEST_F(ZinvoAPIQueryDataSetServidor, FailedAsyncRequestsWaitAndGoInOrderAfterARestart)
{
    web().failNext(500, 2, u"api/v1/bills"_s);
    {
        // The block bounds the queue's life: leaving it stands for the end of a run, and the file
        // is what remains.
        auto fila = TFilaReenvioAPI::Criar(arquivo);
        TZinvoAPIQueryDataSet api(nullptr, fila);
        // Neither raises; both wait, in the order they were made.
        api.PostAsync(u"bills"_s, {{"id", "v1"}, {"total", 10}});
        api.DeleteAsync(u"bills/v1"_s);
        fila->AguardarProcessamento();
        api.PostAsync(u"bills"_s, {{"id", "v2"}});
        fila->AguardarProcessamento();
        EXPECT_EQ(fila->Quantidade(), 0);
        EXPECT_TRUE(recurso(u"bills/v1"_s).is_null());
        EXPECT_EQ(recurso(u"bills/v2"_s)["id"], "v2");
        // The first two requests used up the staged failures, so mid(2, 3) starts at the ones that
        // got through. Its length of 3 also leaves out the two GET requests just made by recurso.
        EXPECT_EQ(pedidos(u"api/v1/bills"_s).mid(2, 3), (QStringList{u"POST api/v1/bills"_s,
                                                           u"DELETE api/v1/bills/v1"_s,
                                                           u"POST api/v1/bills"_s}));
    }

    web().reset();
    web().failNext(503, 1, u"api/v1/sales"_s);
    {
        auto fila = TFilaReenvioAPI::Criar(arquivo);
        // The temporary object is gone at the end of this statement, possibly before the request
        // is answered; the queue, still held by fila, carries it on.
        TZinvoAPIQueryDataSet(nullptr, fila).PostAsync(u"sales"_s, {{"id", "p3"}});
        fila->AguardarProcessamento();
        // Adicionar stores without sending, unlike the async calls. Three requests therefore
        // remain: the post that failed, with one attempt counted, and these two, not yet tried.
        fila->Adicionar(u"DELETE"_s, u"sales/p3"_s);
        fila->Adicionar(u"POST"_s, u"sales"_s, {{"id", "p3"}, {"nome", "Carla"}});
        ASSERT_EQ(fila->Quantidade(), 3);
        EXPECT_EQ(fila->Pendentes().front().Tentativas, 1);
    }
    // The next run reads the file, and its job sends everything, in order.
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    const QList<TPedidoReenvio> pendentes = fila->Pendentes();
    ASSERT_EQ(pendentes.size(), 3);
    EXPECT_EQ(pendentes[0].Metodo + u' ' + pendentes[0].Recurso, u"POST sales"_s);
    EXPECT_EQ(pendentes[1].Metodo + u' ' + pendentes[1].Recurso, u"DELETE sales/p3"_s);
    EXPECT_EQ(pendentes[0].Esquema, u"demo"_s);
    TJobFilaReenvioAPI job(fila);
    // The job has work only while the queue holds something, which is why the same question is
    // answered with false after it has run.
    EXPECT_TRUE(job.DeveExecutar());
    job.Executar();
    EXPECT_EQ(fila->Quantidade(), 0);
    // Four requests for three stored ones: the post refused in the first run, then post, delete
    // and post from the job. The order matters, as a delete sent last would remove the resource
    // that must end up with "Carla".
    EXPECT_EQ(pedidos(u"api/v1/sales"_s), (QStringList{u"POST api/v1/sales"_s, u"POST api/v1/sales"_s,
                                             u"DELETE api/v1/sales/p3"_s, u"POST api/v1/sales"_s}));
    EXPECT_FALSE(job.DeveExecutar());
    EXPECT_EQ(recurso(u"sales/p3"_s)["nome"], "Carla");
    // Sent requests must leave the file as well, or the next run would send them again.
    EXPECT_EQ(TFilaReenvioAPI::Criar(arquivo)->Quantidade(), 0);
}

// Money that waits in the queue, also across a restart, reaches the web API as the exact number.
TEST_F(ZinvoAPIQueryDataSetServidor, MoneyWaitingInTheQueueStaysExact)
{
    // 90071992547409.93 is 9007199254740993 cents, one above 2^53, from where a double no longer
    // holds every integer. A detour through floating point could therefore change the last cent.
    const json documento = {{"id", "d1"}, {"total", TJSONCurrency::NumeroExato(*Currency::parse(u"90071992547409.93"))},
                            {"desconto", TJSONCurrency::NumeroExato(Currency::fromCents(-50))}};
    // Compared as bytes, so the final zero of -0.50 has to survive too.
    const QByteArray esperado = R"({"id":"d1","total":90071992547409.93,"desconto":-0.50})";
    web().failNext(500, 1, u"products"_s);
    {
        auto fila = TFilaReenvioAPI::Criar(arquivo);
        TZinvoAPIQueryDataSet(nullptr, fila).PostAsync(u"products"_s, documento);
        fila->AguardarProcessamento();
        ASSERT_EQ(fila->Quantidade(), 1);
    }
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    EXPECT_EQ(fila->Processar(), 1);
    EXPECT_EQ(fila->Quantidade(), 0);
    const QList<QByteArray> corpos = web().requestBodies(u"POST"_s, u"products"_s);
    ASSERT_FALSE(corpos.isEmpty());
    // Covers both the attempt that failed and the one rebuilt from the file, so storing and
    // reading the number must not alter it.
    for (const QByteArray& corpo : corpos)
        EXPECT_EQ(corpo, esperado);

    TZinvoAPIQueryDataSet().Post(u"products"_s, documento);
    EXPECT_EQ(web().requestBodies(u"POST"_s, u"products"_s).last(), esperado);
}

TEST_F(ZinvoAPIQueryDataSetServidor, ARequestThatKeepsFailingIsAnnouncedOnce)
{
    int avisos = 0;
    auto inscricao = TNotificationService::Instance().Subscribe(MsgPedidoAPIFalhando, [&](QObject*) { ++avisos; });
    web().failNext(500, 100, u"vendor_items"_s, R"({"error":"Recusado"})");
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    QStringList mostrados;
    TAvisoReenvioAPI aviso(fila, [&](const QString& titulo, const QString& mensagem, const QString& detalhes) {
        mostrados << titulo + u'|' + mensagem + u'|' + detalhes;
    });
    fila->Adicionar(u"POST"_s, u"vendor_items"_s, {{"id", 1}});
    // Goes one pass beyond the limit. With the limit at 3, passes 1 and 2 announce nothing, pass 3
    // announces, and pass 4 must leave the count at 1.
    for (int i = 1; i <= TFilaReenvioAPI::TentativasParaAvisar + 1; ++i) {
        EXPECT_EQ(fila->Processar(), 0);
        // Lets the event loop deliver what is pending before the notices are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(avisos, i < TFilaReenvioAPI::TentativasParaAvisar ? 0 : 1) << i;
    }
    EXPECT_EQ(TLogCaptura::instance().erros().filter(u"vendor_items falhou (tentativa 3): Não foi possível"_s).size(), 1);
    ASSERT_EQ(fila->Falhando().size(), 1);
    EXPECT_EQ(fila->Falhando().front().UltimoErro, u"Não foi possível conectar ao servidor.\r\n\r\nRecusado"_s);
    // The user sees the warning once, with the request and its last error.
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_TRUE(mostrados.front().startsWith(u"Algumas alterações ainda não chegaram ao Zinvo Web.|"_s));
    EXPECT_TRUE(mostrados.front().contains(u"|POST vendor_items ("_s));
    // The line breaks of the stored error are folded into a single space here, so the warning
    // shows the request and its error on one line.
    EXPECT_TRUE(mostrados.front().endsWith(u"3 tentativas): Não foi possível conectar ao servidor. Recusado"_s))
        << mostrados.front().toStdString();
    // Told once, also after a restart.
    web().reset();
    // The reset has dropped what was left of the 100 staged failures, so the new run meets one
    // more failure and then gets through.
    web().failNext(500, 1, u"vendor_items"_s);
    // That the request was already announced has to come from the file, as this queue shares no
    // memory with the first one.
    auto depois = TFilaReenvioAPI::Criar(arquivo);
    EXPECT_EQ(depois->Processar(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(depois->Processar(), 1);
    EXPECT_EQ(depois->Quantidade(), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, RequestsOfAnotherSchemaWaitForItsSession)
{
    // The third argument supplies the schema that is stored with the request, here one that
    // differs from the session's.
    TFilaReenvioAPI::Criar(arquivo, {}, [] { return u"outra"_s; })->Adicionar(u"POST"_s, u"products"_s, {{"id", 1}});
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    fila->Adicionar(u"DELETE"_s, u"sales/ausente-1"_s); // a resource already gone counts as done
    // The other schema's request comes first in the file, yet it does not hold back the delete
    // behind it. The result counts requests that are done, so 1 is the delete.
    EXPECT_EQ(fila->Processar(), 1);
    ASSERT_EQ(fila->Quantidade(), 1);
    EXPECT_EQ(fila->Pendentes().front().Esquema, u"outra"_s);
    EXPECT_EQ(web().requestCount(u"POST"_s, u"products"_s), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, AFileThatCannotBeReadIsPutAside)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Text cut in the middle of a value, as an interrupted write would leave it.
    f.write("{\"pedidos\": [ {\"id\": ");
    f.close();
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    EXPECT_EQ(fila->Quantidade(), 0);
    // The unreadable content is kept under another name, so the queue can start empty and write
    // its own file without destroying it.
    EXPECT_TRUE(QFile::exists(arquivo + u".invalido"_s));
    fila->Adicionar(u"POST"_s, u"products"_s, {{"id", 1}});
    // The mask keeps just the two read bits under test; neither the group nor other users may read
    // the stored documents.
    EXPECT_EQ(QFile::permissions(arquivo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(TFilaReenvioAPI::Criar(arquivo)->Quantidade(), 1);
}

TEST_F(ZinvoAPIQueryDataSetServidor, DefinitionsOfAModuleFromTheWebApi)
{
    TCustomFieldsMetadataClient client;
    const QList<TCustomFieldMetaData> defs = client.FromModule(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s);
    QStringList ids;
    for (const auto& d : defs)
        ids << d.ID;
    // Inactive definitions are included: the last one, 140, has Active false, so callers must
    // filter for themselves.
    EXPECT_EQ(ids, (QStringList{u"118"_s, u"121"_s, u"130"_s, u"131"_s, u"132"_s, u"140"_s}));
    EXPECT_EQ(defs[0].Kind, tpChoices);
    EXPECT_EQ(defs[0].Choices, (QStringList{u"VIP"_s, u"Comum"_s, u"Ocasional"_s}));
    EXPECT_EQ(defs[1].CreatedAt, QDateTime(QDate(2023, 12, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(defs[5].Active);
    // A module without definitions gives an empty list, while a failed request raises. A caller
    // can thus tell "none" from "not known".
    EXPECT_EQ(client.FromModule(u"00000000-0000-0000-0000-000000000000"_s).size(), 0);

    web().failNext(500, 1, u"custom_fields"_s);
    EXPECT_THROW(client.FromModule(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s), EValidationError);
}

// ---- the mirror of a real save ------------------------------------------------------------------

// An order of the local server's order tree ("dspArvorePedido") opened on one key, its fields as
// the server gives them.
class TArvoreEspelho : public TQueryDataSet
{
public:
    TArvoreEspelho(const QString& provider, const QString& pk) : m_pk(pk)
    {
        setName(provider);
        setProviderName(provider);
    }
    void abrir(const QString& campo, const QString& valor)
    {
        // Conditions add up, so a second call without this would still be bound to the earlier
        // key.
        ClearConditions();
        AddCondition(u'#' + campo + u"# = "_s + TSQLUtils::FormatarTexto(valor));
        Open();
        // Has to follow Open, because the fields come from the server and do not exist before it.
        setPKField(&FieldByName(m_pk));
    }
    TField& f(const char* nome) { return FieldByName(QString::fromLatin1(nome)); }

private:
    QString m_pk;
};

// Maps the order's columns to the names used in the "sales" document. The sequence given here is
// the one documentoNovo expects, as the documents are compared as text.
class TConversorVenda : public TQueryDataSetToJsonConverter
{
public:
    explicit TConversorVenda(TQueryDataSet& ds) : TQueryDataSetToJsonConverter(&ds)
    {
        Configurar(u"sales"_s, {{u"PEDIDO_ID"_s, u"id"_s}, {u"NUMERO"_s, u"number"_s},
                                {u"DESCRICAO"_s, u"description"_s}, {u"VALOR"_s, u"total"_s}});
    }
};

// PEDIDO_ID is not mapped: items are nested inside their order, so the document does not repeat
// its id in them.
class TConversorItem : public TQueryDataSetToJsonConverter
{
public:
    explicit TConversorItem(TQueryDataSet& ds) : TQueryDataSetToJsonConverter(&ds)
    {
        Configurar(u"items"_s, {{u"ITEM_ID"_s, u"id"_s}, {u"PRODUTO"_s, u"product"_s}, {u"QUANTIDADE"_s, u"qty"_s}});
        // Makes a deleted item come out as a path of its own, which is then sent as a DELETE; it
        // has no entry in the "items" list.
        GerarRecursosRegistrosExcluidos = true;
    }
};

// An order and its items as the server has them, mirrored as "sales" with "items".
struct TVenda
{
    explicit TVenda(const QString& pedidoId)
    {
        // The dataset gets a factory, not a finished converter, since a converter is built around
        // the dataset it reads.
        pedido.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) { return std::make_unique<TConversorVenda>(ds); });
        itens.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) { return std::make_unique<TConversorItem>(ds); });
        pedido.abrir(u"PEDIDO_ID"_s, pedidoId);
        // Filtered by the order's id, although the key of this dataset is ITEM_ID. For an id not
        // saved yet both datasets open empty, ready for preencher.
        itens.abrir(u"PEDIDO_ID"_s, pedidoId);
    }
    // Linked once filled: a linked master opens its details again on every new record.
    void ligar() { pedido.AddDetail(&itens, &itens.f("PEDIDO_ID")); }

    TArvoreEspelho pedido{u"dspArvorePedido"_s, u"PEDIDO_ID"_s};
    TArvoreEspelho itens{u"dspArvorePedidoItem"_s, u"ITEM_ID"_s};
};

// A save through the application server whose changes the registered verbs mirror to the web API.
class EspelhoDeUmSave : public ZinvoAPIQueryDataSetServidor
{
protected:
    void SetUp() override
    {
        ZinvoAPIQueryDataSetServidor::SetUp();
        // A skip in the base does not stop this function; without the return, the datasets would
        // be opened with no session.
        if (IsSkipped())
            return;
        fila = TFilaReenvioAPI::Criar(arquivo);
        // Saves find the verbs through the registry, so registering them with this queue lets the
        // test watch and wait for what a save sends.
        TAppRegistry::Instance().Add<IRESTApiVerbs>(std::make_shared<TZinvoAPIQueryDataSet>(nullptr, fila), true);
        venda = std::make_unique<TVenda>(pedidoId);
    }
    void TearDown() override
    {
        // The datasets go first, while the session they were opened on still exists; the base
        // closes it last.
        venda.reset();
        if (fila) {
            // Background requests must finish before the session ends, or they could run into the
            // next test. The queue is null when SetUp was skipped.
            fila->AguardarProcessamento();
            TAppRegistry::Instance().Remove<IRESTApiVerbs>();
        }
        ZinvoAPIQueryDataSetServidor::TearDown();
    }

    // A new order with two items, linked as master and detail.
    void preencher()
    {
        TArvoreEspelho& pedido = venda->pedido;
        TArvoreEspelho& itens = venda->itens;
        pedido.Append();
        pedido.f("PEDIDO_ID").setAsString(pedidoId);
        pedido.f("NUMERO").setAsInteger(numero);
        pedido.f("DESCRICAO").setAsString(u"Pacote Bariloche"_s);
        // 150050 cents, which the document must show as 1500.50.
        pedido.f("VALOR").setAsCurrency(Currency::fromCents(150050));
        pedido.Post();
        for (const auto& [id, produto] : {std::pair{itemIds[0], u"Hotel"_s}, std::pair{itemIds[1], u"Aéreo"_s}}) {
            itens.Append();
            itens.f("ITEM_ID").setAsString(id);
            itens.f("PEDIDO_ID").setAsString(pedidoId);
            itens.f("PRODUTO").setAsString(produto);
            itens.f("QUANTIDADE").setAsInteger(2);
            itens.Post();
        }
        venda->ligar();
    }
    // The document expected for the order made by preencher: an array with one sale, its items
    // nested in the order they were appended. Names, sequence and number format must match
    // exactly.
    std::string documentoNovo() const
    {
        return R"([{"id":")" + pedidoId.toStdString() + R"(","number":)" + std::to_string(numero) +
               R"(,"description":"Pacote Bariloche","total":1500.50,"items":[{"id":")" + itemIds[0].toStdString() +
               R"(","product":"Hotel","qty":2},{"id":")" + itemIds[1].toStdString() + R"(","product":"Aéreo","qty":2}]}])";
    }
    // The bodies the web API received with the posts of sales.
    QList<QByteArray> documentos() { return web().requestBodies(u"POST"_s, u"api/v1/sales"_s); }
    int pedidosNoServidor()
    {
        // A new dataset shows what the server has stored; the one being edited would also count
        // changes not yet saved.
        TArvoreEspelho ds(u"dspArvorePedido"_s, u"PEDIDO_ID"_s);
        ds.abrir(u"PEDIDO_ID"_s, pedidoId);
        return ds.RecordCount();
    }

    // New ids for each test keep an order saved by one from being found by another, or by a
    // repeated run on the same database.
    const QString pedidoId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The upper bound is excluded, so the largest value is 1999999999, which still fits a 32-bit
    // int.
    const int numero = int(QRandomGenerator::global()->bounded(1, 2000000000));
    const QString itemIds[2] = {QUuid::createUuid().toString(QUuid::WithoutBraces),
                                QUuid::createUuid().toString(QUuid::WithoutBraces)};
    std::shared_ptr<TFilaReenvioAPI> fila;
    std::unique_ptr<TVenda> venda;
};

TEST_F(EspelhoDeUmSave, TheWebApiReceivesTheChangesAndTheDeletedItemsPaths)
{
    preencher();
    // Applying the order also saves its linked items, so one call gives one document. The result
    // is the number of errors.
    ASSERT_EQ(venda->pedido.ApplyUpdates(0), 0);
    fila->AguardarProcessamento();
    ASSERT_EQ(documentos().size(), 1);
    EXPECT_EQ(documentos()[0].toStdString(), documentoNovo());

    // Only what changed goes, and a deleted item becomes its path under the order. Read again
    // first, as the server filled the order's defaults.
    venda = std::make_unique<TVenda>(pedidoId);
    venda->ligar();
    TArvoreEspelho& pedido = venda->pedido;
    TArvoreEspelho& itens = venda->itens;
    pedido.Edit();
    pedido.f("DESCRICAO").setAsString(u"Pacote Bariloche e Mendoza"_s);
    pedido.Post();
    ASSERT_TRUE(itens.Locate(u"ITEM_ID"_s, itemIds[0]));
    itens.Edit();
    itens.f("QUANTIDADE").setAsInteger(3);
    itens.Post();
    ASSERT_TRUE(itens.Locate(u"ITEM_ID"_s, itemIds[1]));
    itens.Delete();
    ASSERT_EQ(pedido.ApplyUpdates(0), 0);
    fila->AguardarProcessamento();
    ASSERT_EQ(documentos().size(), 2);
    // The ids are present though unchanged, since they tell which records to alter; number, total
    // and product did not change and are left out. The deleted item is absent as well.
    EXPECT_EQ(documentos()[1].toStdString(), R"([{"id":")" + pedidoId.toStdString() +
                                                 R"(","description":"Pacote Bariloche e Mendoza","items":[{"id":")" +
                                                 itemIds[0].toStdString() + R"(","qty":3}]}])");
    // Checked before recurso, whose GET on the same path would join the list.
    EXPECT_EQ(pedidos(u"api/v1/sales"_s), (QStringList{u"POST api/v1/sales"_s, u"POST api/v1/sales"_s,
                                            u"DELETE api/v1/sales/%1/items/%2"_s.arg(pedidoId, itemIds[1])}));
    EXPECT_EQ(fila->Quantidade(), 0);
    EXPECT_EQ(recurso(u"sales/"_s + pedidoId)["description"], "Pacote Bariloche e Mendoza");
}

TEST_F(EspelhoDeUmSave, AMirrorThatFailsIsKeptAndSentLaterAsItWas)
{
    web().failNext(503, 1, u"api/v1/sales"_s);
    preencher();
    // The save itself is not held back by the web API.
    ASSERT_EQ(venda->pedido.ApplyUpdates(0), 0);
    fila->AguardarProcessamento();
    EXPECT_EQ(pedidosNoServidor(), 1);
    // The refused mirror is now in the queue, with the save already complete on the application
    // server.
    ASSERT_EQ(fila->Quantidade(), 1);
    // The single staged failure was spent on the post, so null here really means that the order is
    // absent.
    EXPECT_TRUE(recurso(u"sales/"_s + pedidoId).is_null());

    // The next run finds it in the file, and its job sends the same document.
    auto depois = TFilaReenvioAPI::Criar(arquivo);
    TJobFilaReenvioAPI job(depois);
    ASSERT_TRUE(job.DeveExecutar());
    job.Executar();
    EXPECT_EQ(depois->Quantidade(), 0);
    const QList<QByteArray> docs = documentos();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[1].toStdString(), documentoNovo());
    // Both bodies must be equal byte for byte, though the second went through the file.
    EXPECT_EQ(docs[0], docs[1]);
    EXPECT_EQ(recurso(u"sales/"_s + pedidoId)["number"], numero);
}

TEST_F(EspelhoDeUmSave, AWaitingMirrorThatFailsStopsTheSave)
{
    TArvoreEspelho& pedido = venda->pedido;
    // With this flag the mirror is sent first and waited for, so its failure can still stop the
    // save.
    pedido.AbortApplyUpdatesWhenApiRequestFails = true;
    web().failNext(500, 1, u"api/v1/sales"_s, R"({"error":"Venda bloqueada no Zinvo Web."})");
    preencher();
    try {
        pedido.ApplyUpdates(0);
        ADD_FAILURE() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não foi possível conectar ao servidor.\r\n\r\nVenda bloqueada no Zinvo Web."_s);
    }
    // Nothing reached the application server, and the changes wait in the datasets.
    EXPECT_EQ(pedidosNoServidor(), 0);
    EXPECT_EQ(pedido.ChangeCount(), 1);
    EXPECT_EQ(venda->itens.ChangeCount(), 2);
    // The error went to the caller, who keeps the changes and can save again. Queuing the request
    // as well would send the sale twice.
    EXPECT_EQ(fila->Quantidade(), 0);

    // The staged failure is spent, so the same pending changes now go through. Of the two
    // documents received, the first is the refused one.
    ASSERT_EQ(pedido.ApplyUpdates(0), 0);
    EXPECT_EQ(pedidosNoServidor(), 1);
    const QList<QByteArray> docs = documentos();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[1].toStdString(), documentoNovo());
}

} // namespace

#endif
