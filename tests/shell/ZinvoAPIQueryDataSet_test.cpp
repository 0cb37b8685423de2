#include "data/ValidationError.h"
#include "shell/CustomFieldsMetadataClient.h"
#include "shell/FilaReenvioAPI.h"
#include "shell/JobFilaReenvioAPI.h"
#include "shell/ZinvoAPIQueryDataSet.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

TEST(CustomFieldsMetadataClient, KindNamesTheEnumeration)
{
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
    EXPECT_THROW(TCustomFieldsMetadataClient::FromJSON(json::parse(R"({"name":"sem id"})")), EValidationError);
}

TEST(ZinvoAPIQueryDataSet, EmptyDocuments)
{
    for (const char* vazio : {"null", "\"\"", "{}", "[]"})
        EXPECT_TRUE(TZinvoAPIQueryDataSet::DocumentoVazio(json::parse(vazio))) << vazio;
    for (const char* cheio : {"{\"a\":1}", "[1]", "\"{}\"", "0"})
        EXPECT_FALSE(TZinvoAPIQueryDataSet::DocumentoVazio(json::parse(cheio))) << cheio;
}

} // namespace

#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ZinvoAPIServidor.h"
#include "data/NotificationService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

class ZinvoAPIQueryDataSetServidor : public ZinvoAPIServidor
{
protected:
    void SetUp() override
    {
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
            return nullptr;
        }
    }
    QStringList pedidosEspelho() const
    {
        QStringList r;
        for (const QString& p : server->server().webApi().requests())
            if (p.contains(u"espelho"_s))
                r << p;
        return r;
    }

    QTemporaryDir dir;
    QString arquivo;
};

TEST_F(ZinvoAPIQueryDataSetServidor, WaitingVerbsPostAndDelete)
{
    TZinvoAPIQueryDataSet api;
    api.Post(u"espelho_pessoas"_s, {{"id", "p1"}, {"nome", "Ana"}});
    EXPECT_EQ(recurso(u"espelho_pessoas/p1"_s)["nome"], "Ana");
    api.Delete(u"espelho_pessoas/p1"_s);
    EXPECT_TRUE(recurso(u"espelho_pessoas/p1"_s).is_null());
}

TEST_F(ZinvoAPIQueryDataSetServidor, EmptyResourceOrDocumentSendsNothing)
{
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    TZinvoAPIQueryDataSet api(nullptr, fila);
    const std::function<void()> chamadas[] = {
        [&] { api.Post(u"espelho"_s, json()); },
        [&] { api.Post(u"espelho"_s, json::object()); },
        [&] { api.Post(u" "_s, {{"id", 1}}); },
        [&] { api.PostAsync(u"espelho"_s, ""); },
        [&] { api.PostAsync(QString(), {{"id", 1}}); },
        [&] { api.Delete(QString()); },
        [&] { api.DeleteAsync(u""_s); },
    };
    for (const auto& c : chamadas)
        c();
    fila->AguardarProcessamento();
    EXPECT_EQ(web().requests(), QStringList());
    EXPECT_EQ(fila->Quantidade(), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, AWaitingPostThatFailsRaisesAndLogs)
{
    web().failNext(500, 1, u"espelho"_s, R"({"error":"Banco indisponível"})");
    TZinvoAPIQueryDataSet api;
    try {
        api.Post(u"espelho_pessoas"_s, {{"id", "p2"}});
        ADD_FAILURE() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não foi possível conectar ao servidor.\r\n\r\nBanco indisponível"_s);
    }
    EXPECT_EQ(TLogCaptura::instance().erros().filter(u"Banco indisponível"_s).size(), 1);
}

TEST_F(ZinvoAPIQueryDataSetServidor, FailedAsyncRequestsWaitAndGoInOrderAfterARestart)
{
    web().failNext(500, 2, u"espelho"_s);
    {
        auto fila = TFilaReenvioAPI::Criar(arquivo);
        TZinvoAPIQueryDataSet api(nullptr, fila);
        // Neither raises; both wait, in the order they were made.
        api.PostAsync(u"espelho_vendas"_s, {{"id", "v1"}, {"total", 10}});
        api.DeleteAsync(u"espelho_vendas/v1"_s);
        fila->AguardarProcessamento();
        api.PostAsync(u"espelho_vendas"_s, {{"id", "v2"}});
        fila->AguardarProcessamento();
        EXPECT_EQ(fila->Quantidade(), 0);
        EXPECT_TRUE(recurso(u"espelho_vendas/v1"_s).is_null());
        EXPECT_EQ(recurso(u"espelho_vendas/v2"_s)["id"], "v2");
        EXPECT_EQ(pedidosEspelho().mid(2, 3), (QStringList{u"POST api/v1/espelho_vendas"_s,
                                                           u"DELETE api/v1/espelho_vendas/v1"_s,
                                                           u"POST api/v1/espelho_vendas"_s}));
    }

    web().reset();
    web().failNext(503, 1, u"espelho"_s);
    {
        auto fila = TFilaReenvioAPI::Criar(arquivo);
        TZinvoAPIQueryDataSet(nullptr, fila).PostAsync(u"espelho_pessoas"_s, {{"id", "p3"}});
        fila->AguardarProcessamento();
        fila->Adicionar(u"DELETE"_s, u"espelho_pessoas/p3"_s);
        fila->Adicionar(u"POST"_s, u"espelho_pessoas"_s, {{"id", "p3"}, {"nome", "Carla"}});
        ASSERT_EQ(fila->Quantidade(), 3);
        EXPECT_EQ(fila->Pendentes().front().Tentativas, 1);
    }
    // The next run reads the file, and its job sends everything, in order.
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    const QList<TPedidoReenvio> pendentes = fila->Pendentes();
    ASSERT_EQ(pendentes.size(), 3);
    EXPECT_EQ(pendentes[0].Metodo + u' ' + pendentes[0].Recurso, u"POST espelho_pessoas"_s);
    EXPECT_EQ(pendentes[1].Metodo + u' ' + pendentes[1].Recurso, u"DELETE espelho_pessoas/p3"_s);
    EXPECT_EQ(pendentes[0].Esquema, u"demo"_s);
    TJobFilaReenvioAPI job(fila);
    EXPECT_TRUE(job.DeveExecutar());
    job.Executar();
    EXPECT_EQ(fila->Quantidade(), 0);
    EXPECT_EQ(pedidosEspelho(), (QStringList{u"POST api/v1/espelho_pessoas"_s, u"POST api/v1/espelho_pessoas"_s,
                                             u"DELETE api/v1/espelho_pessoas/p3"_s, u"POST api/v1/espelho_pessoas"_s}));
    EXPECT_FALSE(job.DeveExecutar());
    EXPECT_EQ(recurso(u"espelho_pessoas/p3"_s)["nome"], "Carla");
    EXPECT_EQ(TFilaReenvioAPI::Criar(arquivo)->Quantidade(), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, ARequestThatKeepsFailingIsAnnouncedOnce)
{
    int avisos = 0;
    auto inscricao = TNotificationService::Instance().Subscribe(MsgPedidoAPIFalhando, [&](QObject*) { ++avisos; });
    web().failNext(500, 100, u"espelho_falha"_s, R"({"error":"Recusado"})");
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    fila->Adicionar(u"POST"_s, u"espelho_falha"_s, {{"id", 1}});
    for (int i = 1; i <= TFilaReenvioAPI::TentativasParaAvisar + 1; ++i) {
        EXPECT_EQ(fila->Processar(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(avisos, i < TFilaReenvioAPI::TentativasParaAvisar ? 0 : 1) << i;
    }
    EXPECT_EQ(TLogCaptura::instance().erros().filter(u"espelho_falha falhou (tentativa 3): Não foi possível"_s).size(), 1);
    ASSERT_EQ(fila->Falhando().size(), 1);
    EXPECT_EQ(fila->Falhando().front().UltimoErro, u"Não foi possível conectar ao servidor.\r\n\r\nRecusado"_s);
    // Told once, also after a restart.
    web().reset();
    web().failNext(500, 1, u"espelho_falha"_s);
    auto depois = TFilaReenvioAPI::Criar(arquivo);
    EXPECT_EQ(depois->Processar(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(depois->Processar(), 1);
    EXPECT_EQ(depois->Quantidade(), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, RequestsOfAnotherSchemaWaitForItsSession)
{
    TFilaReenvioAPI::Criar(arquivo, {}, [] { return u"outra"_s; })->Adicionar(u"POST"_s, u"espelho_x"_s, {{"id", 1}});
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    fila->Adicionar(u"DELETE"_s, u"espelho_ausente/1"_s); // a resource already gone counts as done
    EXPECT_EQ(fila->Processar(), 1);
    ASSERT_EQ(fila->Quantidade(), 1);
    EXPECT_EQ(fila->Pendentes().front().Esquema, u"outra"_s);
    EXPECT_EQ(web().requestCount(u"POST"_s, u"espelho_x"_s), 0);
}

TEST_F(ZinvoAPIQueryDataSetServidor, AFileThatCannotBeReadIsPutAside)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"pedidos\": [ {\"id\": ");
    f.close();
    auto fila = TFilaReenvioAPI::Criar(arquivo);
    EXPECT_EQ(fila->Quantidade(), 0);
    EXPECT_TRUE(QFile::exists(arquivo + u".invalido"_s));
    fila->Adicionar(u"POST"_s, u"espelho_y"_s, {{"id", 1}});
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
    EXPECT_EQ(ids, (QStringList{u"118"_s, u"121"_s, u"130"_s, u"131"_s, u"132"_s, u"140"_s}));
    EXPECT_EQ(defs[0].Kind, tpChoices);
    EXPECT_EQ(defs[0].Choices, (QStringList{u"VIP"_s, u"Comum"_s, u"Ocasional"_s}));
    EXPECT_EQ(defs[1].CreatedAt, QDateTime(QDate(2023, 12, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(defs[5].Active);
    EXPECT_EQ(client.FromModule(u"00000000-0000-0000-0000-000000000000"_s).size(), 0);

    web().failNext(500, 1, u"custom_fields"_s);
    EXPECT_THROW(client.FromModule(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s), EValidationError);
}

} // namespace

#endif
