// The catalogue's background job against the local web API, on the process's background worker
// with its clock set by the test: a failed first load, the retry after its interval, the
// registration on the main thread and the job freed; an empty catalogue keeps it running.
#include "IntegracaoTeste.h"
#include "LogCaptura.h"
#include "WebApiTeste.h"

#include "data/Background.h"
#include "imports/IntegracaoManager.h"
#include "imports/ZinvoAPIIntegracoes.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

const QString IdCatalogo = u"5b0c9a64-2f4e-4d31-9f8e-1a2b3c4d5e6f"_s;

json entrada(const QString& id, double versao)
{
    return {{"id", id.toStdString()},
            {"version", versao},
            {"register",
             {{"authentication", {{"user_description", "Login"}, {"pass_description", "Senha"}}},
              {"default_description", "Parceiro do catálogo"},
              {"kind", "vendor"},
              {"person_details", {{"name", "Parceiro Ltda"}}}}},
            {"import", {{"filters", {{{"type", "date"}, {"description", "Data"}}}}, {"help_uri", "ajuda.catalogo"}, {"user_auth", true}}}};
}

class CatalogoJob : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        reiniciarWebApiTeste();
        TLogCaptura::instance().limpar();
    }
    void TearDown() override
    {
        encerrarWebApiTeste();
        TImportacaoServidorTeste::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }
    static int consultas()
    {
        int n = 0;
        for (const QString& r : web().requests())
            n += r == u"GET api/v1/imported_sales/metadata"_s;
        return n;
    }
    // The job on the worker, its clock at `segundos` from a fixed start.
    std::weak_ptr<TZinvoAPIIntegracoesJob> iniciar()
    {
        auto job = std::make_shared<TZinvoAPIIntegracoesJob>();
        const QDateTime inicio = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        job->SetRelogio([this, inicio] { return inicio.addSecs(segundos.load()); });
        std::weak_ptr<TZinvoAPIIntegracoesJob> r = job;
        TBackground::Instance().AdicionarProcesso(std::move(job));
        return r;
    }
    std::atomic<int> segundos{0};
};

} // namespace

TEST_F(CatalogoJob, FalhaDepoisCatalogoRegistraNaThreadPrincipal)
{
    // A built-in of the same supplier id, replaced by the catalogue's entry.
    auto nativa = std::make_unique<TIntegracaoZinvo>();
    nativa->Fornecedor->setID(IdCatalogo);
    nativa->Fornecedor->Descricao = u"Nativa"_s;
    nativa->Importacao.ConsultaVendas.URIAjuda = u"ajuda.nativa"_s;
    TIntegracaoManager::Instance().RegisterIntegracao(std::move(nativa));

    web().failNext(500, 1, u"imported_sales/metadata"_s);
    // The registry refuses a per-user login without captions: logged, dropped, the rest registered.
    json semLogin = entrada(u"sem-login"_s, 1.0);
    semLogin["register"]["authentication"] = json::object();
    web().setCatalogo({{"integrations", json::array({entrada(IdCatalogo, 1.2), semLogin})}});

    const auto job = iniciar();
    ASSERT_TRUE(QTest::qWaitFor([] { return consultas() == 1; }, 10000));
    // The failure stays in the log; nothing shown, nothing registered, the job waits its 30 s.
    QTest::qWait(1500);
    EXPECT_EQ(consultas(), 1);
    EXPECT_FALSE(job.expired());
    EXPECT_EQ(TIntegracaoManager::Instance().Item(IdCatalogo)->Fornecedor->Descricao, u"Nativa"_s);
    EXPECT_TRUE(TLogCaptura::instance().linhas().join(u'\n').contains(u"Falha na consulta de integrações"_s));

    segundos = 29;
    QTest::qWait(1200);
    EXPECT_EQ(consultas(), 1) << "the second run waits 30 s";
    segundos = 30;
    // Finished and freed by the worker; the registration waits for the main thread's events.
    const auto inicio = std::chrono::steady_clock::now();
    while (!job.expired() && std::chrono::steady_clock::now() - inicio < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(job.expired());
    EXPECT_EQ(consultas(), 2);
    EXPECT_EQ(TIntegracaoManager::Instance().Item(IdCatalogo)->Fornecedor->Descricao, u"Nativa"_s);
    QCoreApplication::processEvents();
    TIntegracaoZinvo* d = TIntegracaoManager::Instance().Item(IdCatalogo);
    EXPECT_EQ(d->Fornecedor->Descricao, u"Parceiro do catálogo"_s);
    EXPECT_EQ(d->Importacao.ImportadorClass, u"TZinvoAPIImportador"_s);
    EXPECT_EQ(d->Fornecedor->Tipo, TTipoIntegracao::tpFornecedor);
    EXPECT_FALSE(TIntegracaoManager::Instance().Contem(u"sem-login"_s));
    EXPECT_TRUE(TLogCaptura::instance().linhas().join(u'\n').contains(
        u"Integração inválida [sem-login] campo [register.authentication]"_s));

    // Loaded once: no further request.
    segundos = 2000;
    QTest::qWait(1200);
    EXPECT_EQ(consultas(), 2);
}

TEST_F(CatalogoJob, CatalogoVazioContinuaTentando)
{
    const auto job = iniciar();
    ASSERT_TRUE(QTest::qWaitFor([] { return consultas() == 1; }, 10000));
    segundos = 30;
    ASSERT_TRUE(QTest::qWaitFor([] { return consultas() == 2; }, 10000));
    segundos = 30 + 45;
    ASSERT_TRUE(QTest::qWaitFor([] { return consultas() == 3; }, 10000));
    EXPECT_FALSE(job.expired());
    // An answer the reader refuses is also only a retry.
    web().setCatalogo({{"integrations", json::array({{{"id", "x"}}})}});
    segundos = 30 + 45 + 60;
    ASSERT_TRUE(QTest::qWaitFor([] { return consultas() == 4; }, 10000));
    EXPECT_FALSE(job.expired());
    if (auto j = job.lock()) {
        EXPECT_EQ(j->Status(), jsInProgress);
        j->SetStatus(jsFinished); // leave the worker clean for the next tests
    }
}

// The built-ins are created in the list's order whatever the order their factories were set, a
// name outside the list is refused, and one catalogue job is queued; the start-up step runs it.
TEST(RegistrarIntegracoes, OrdemDaListaEUmJob)
{
    TIntegracoesNativas::Limpar();
    QStringList criadas;
    const QStringList nomes = TIntegracoesNativas::Nomes();
    ASSERT_EQ(nomes, (QStringList{u"TFormaIntegracao"_s, u"TLemontechIntegracao"_s, u"TReserveIntegracao"_s,
                                  u"TSchultzTurismoIntegracao"_s, u"TWebTravelSolutionsEventosIntegracao"_s}));
    for (qsizetype i = nomes.size() - 1; i >= 0; --i) {
        const QString nome = nomes[i];
        TIntegracoesNativas::Definir(nome, [nome, &criadas] {
            criadas << nome;
            auto d = std::make_unique<TIntegracaoZinvo>();
            d->Fornecedor->setID(u"nativa-"_s + nome);
            d->Importacao.ConsultaVendas.URIAjuda = u"ajuda"_s;
            return d;
        });
    }
    EXPECT_THROW(TIntegracoesNativas::Definir(u"TOutraIntegracao"_s, {}), Exception);
    std::vector<std::shared_ptr<TBackgroundJob>> fila;
    RegistrarIntegracoes([&](std::shared_ptr<TBackgroundJob> j) { fila.push_back(std::move(j)); });
    EXPECT_EQ(criadas, nomes);
    ASSERT_EQ(fila.size(), 1u);
    EXPECT_NE(dynamic_cast<TZinvoAPIIntegracoesJob*>(fila[0].get()), nullptr);
    EXPECT_EQ(fila[0]->Status(), jsInProgress);
    EXPECT_TRUE(fila[0]->DeveExecutar()) << "due at the worker's first pass";
    for (const QString& n : nomes)
        EXPECT_TRUE(TIntegracaoManager::Instance().Contem(u"nativa-"_s + n));
    TIntegracoesNativas::Limpar();
}
