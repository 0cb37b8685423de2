/*
 * Plays a server that loses or refuses answers and checks what the next saves send. Each save
 * announces itself to the shared state and runs the client; the fake service logs the deltas and
 * gives the next scripted reply, while the fake data sets note whether a sent change was confirmed
 * or discarded. Because the state outlives a failed save, an unanswered call stays pending and is
 * repeated under its old key before anything new is sent. Once the server shows that it kept
 * nothing, the pending call is dropped and the full change log goes out again.
 */
#include "ShellTestSupport.h"

#include "shell/ApplyUpdatesClient.h"
#include "shell/ConnectionExceptions.h"
#include "shell/EstadoApply.h"
#include "support/QtPrinters.h"

#include <deque>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A dataset that remembers what it sent, as the client datasets do.
class TComMarca : public TDataSetFalso
{
public:
    using TDataSetFalso::TDataSetFalso;
    // Ties the data set to the call carrying its changes; the key stays until the call is
    // confirmed, discarded or reconciled.
    void MarcarEnvio(const QString& c, int i) override
    {
        chave = c;
        indice = i;
    }
    QString ChaveEnvio() const override { return chave; }
    int IndiceEnvio() const override { return indice; }
    // The lost call turned out to be saved, so only later changes remain: with depois at 1 one
    // change is still to be sent, with 0 none.
    void ConfirmarEnvio() override
    {
        ++confirmados;
        chave.clear();
        changes = depois;
    }
    // Nothing was saved: the key goes but changes is left alone, so everything is sent again.
    void DescartarEnvio() override
    {
        ++descartados;
        chave.clear();
    }
    // The ordinary answer to a call that was not lost; it settles all the changes at once.
    void Reconcile(const QByteArray& r) override
    {
        TDataSetFalso::Reconcile(r);
        chave.clear();
        changes = 0;
    }
    // Empty when no sent call awaits its outcome; indice is not reset with it.
    QString chave;
    int indice = -1;
    int confirmados = 0;
    int descartados = 0;
    int depois = 0; // changes made after the lost call, left once its answer is taken
};

// Answers each call with the next scripted reply; with none left, saves everything.
class TDataSnapRoteiro : public IDataSnap
{
public:
    using TResposta = std::function<std::vector<TApplyUpdatesResult>(const std::vector<TDelta>&)>;
    // One error-free result per delta, in the same order, with the owner data handed back as it
    // came.
    static std::vector<TApplyUpdatesResult> gravado(const std::vector<TDelta>& deltas)
    {
        std::vector<TApplyUpdatesResult> r;
        for (const TDelta& d : deltas)
            r.push_back({d.Provider, {}, d.OwnerData, 0});
        return r;
    }

    // Only ApplyDeltas has behaviour here; the other calls do nothing or return empty values.
    void ExecuteSQL(const QString&) override {}
    QDateTime GetServerDateTime() override { return {}; }
    QString Get(const QString&) override { return {}; }
    QString Post(const QString&, const QString&) override { return {}; }
    QString UltimaAtualizacaoTabela(const QString&) override { return {}; }
    std::vector<TApplyUpdatesResult> ApplyDeltas(const std::vector<TDelta>& deltas, int) override
    {
        // Logged before replying, so calls whose reply throws are counted too.
        chamadas.push_back(deltas);
        if (respostas.empty())
            return gravado(deltas);
        // Copied and removed before it runs, so a reply that throws is still used up and the next
        // call gets the following one.
        const TResposta r = respostas.front();
        respostas.pop_front();
        return r(deltas);
    }
    TServiceCustomAnswer GetRecords(const QString&, int, int, const QString&, const QVariantList&, const QString&) override
    {
        return {};
    }
    TServiceCustomAnswer RowRequest(const QString&, const QByteArray&, int, const QString&) override { return {}; }

    std::deque<TResposta> respostas;
    std::vector<std::vector<TDelta>> chamadas;
};

// Status 0 means no HTTP answer came at all, so the client cannot tell whether the server saved
// the changes.
TDataSnapRoteiro::TResposta semResposta()
{
    return [](const std::vector<TDelta>&) -> std::vector<TApplyUpdatesResult> {
        throw EHttpError(u"Falha na comunicação: conexão perdida"_s, 0);
    };
}

class EstadoApplyTest : public testing::Test
{
protected:
    EstadoApplyTest()
    {
        int n = 0;
        // Predictable keys: the lambda keeps its own counter, giving chave-1, chave-2 and so on
        // for each test.
        estado.NovaChave = [n]() mutable { return u"chave-%1"_s.arg(++n); };
    }
    // The same estado goes into every save, which is how a call lost in one is found by the next.
    int executar(const QList<IApplyDataSet*>& dataSets)
    {
        estado.NovaChamada();
        return TApplyUpdatesClient::Executar(service, dataSets, 0, estado);
    }
    TDataSnapRoteiro service;
    TEstadoApply estado;
};

TEST_F(EstadoApplyTest, AChamadaPerdidaVaiPrimeiroComoFoiEDepoisSoOResto)
{
    TComMarca venda(u"dspVenda"_s);
    service.respostas.push_back(semResposta());
    EXPECT_THROW(executar({&venda}), EHttpError);
    ASSERT_TRUE(estado.Pendente());
    EXPECT_EQ(venda.chave, u"chave-1"_s);
    // Stays at 0 while the outcome is unknown and reaches 1 only with the save that completes it.
    EXPECT_EQ(venda.afterMaster, 0);

    // Changed since: the lost call again, then the change alone under a new key.
    venda.depois = 1;
    EXPECT_EQ(executar({&venda}), 0);
    ASSERT_EQ(service.chamadas.size(), 3u);
    // The repeat has the same owner data, which contains the key, and the same delta, so it
    // carries nothing of the later change.
    EXPECT_EQ(service.chamadas[1][0].OwnerData, service.chamadas[0][0].OwnerData);
    EXPECT_EQ(service.chamadas[1][0].Data, service.chamadas[0][0].Data);
    EXPECT_TRUE(service.chamadas[2][0].OwnerData.contains("chave-2"));
    EXPECT_EQ(venda.confirmados, 1);
    EXPECT_EQ(venda.afterMaster, 1);
    EXPECT_FALSE(estado.Pendente());
}

TEST_F(EstadoApplyTest, RespostaQueChegaNumaGravacaoDeOutroServeParaDepois)
{
    TComMarca venda(u"dspVenda"_s), cliente(u"dspCliente"_s);
    service.respostas.push_back(semResposta());
    EXPECT_THROW(executar({&venda}), EHttpError);
    // Saving only the customer still sends the sale's lost call first; its answer is kept until
    // the sale itself is saved.
    EXPECT_EQ(executar({&cliente}), 0);
    EXPECT_EQ(service.chamadas.size(), 3u) << "the lost call, then the customer's";
    EXPECT_EQ(venda.confirmados, 0) << "not in that save";
    // The sale's own save finds its call answered: nothing goes to the server.
    EXPECT_EQ(executar({&venda}), 0);
    EXPECT_EQ(service.chamadas.size(), 3u);
    EXPECT_EQ(venda.confirmados, 1);
    EXPECT_EQ(venda.ChangeCount(), 0);
    EXPECT_EQ(venda.afterMaster, 1);
}

TEST_F(EstadoApplyTest, QuandoOServidorNaoGuardouNadaTudoVaiDeNovo)
{
    // Two replies that prove nothing was kept: a 500 whose body names the failed server method,
    // and a normal result with an error count of 1.
    const struct
    {
        const char* nome;
        TDataSnapRoteiro::TResposta reenvio;
    } casos[] = {
        {"RecusadaPeloServidor",
         [](const std::vector<TDelta>&) -> std::vector<TApplyUpdatesResult> {
             throw EHttpError(u"Erro 500"_s, 500, R"({"errorCode":500,"error":{"DataSnap.ApplyDeltas":{"EValidationError":"x"}}})");
         }},
        {"RepetidaComErros",
         [](const std::vector<TDelta>& d) {
             auto r = TDataSnapRoteiro::gravado(d);
             r[0].ErrorCount = 1;
             return r;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The service and the state are shared by the cases, so the log is emptied here and each
        // case must end with nothing pending.
        service.chamadas.clear();
        TComMarca venda(u"dspVenda"_s);
        venda.depois = 1;
        service.respostas = {semResposta(), c.reenvio};
        EXPECT_THROW(executar({&venda}), EHttpError);
        // Succeeds although the repeat fails: call 0 was lost, call 1 is the scripted refusal, and
        // call 2, with no script left, is saved.
        EXPECT_EQ(executar({&venda}), 0);
        ASSERT_EQ(service.chamadas.size(), 3u);
        EXPECT_EQ(venda.confirmados, 0);
        EXPECT_EQ(venda.descartados, 1);
        EXPECT_EQ(service.chamadas[2][0].Data, service.chamadas[0][0].Data) << "the whole change log again";
        EXPECT_FALSE(estado.Pendente());
    }
}

TEST_F(EstadoApplyTest, UmaFalhaSemRespostaNoReenvioMantemAPendente)
{
    TComMarca venda(u"dspVenda"_s);
    service.respostas = {semResposta(), semResposta(),
                         [](const std::vector<TDelta>&) -> std::vector<TApplyUpdatesResult> {
                             // A gateway's plain 502 does not say whether the server saved, so
                             // unlike the 500 above it leaves the call pending.
                             throw EHttpError(u"Erro 502"_s, 502, "Bad Gateway");
                         }};
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(executar({&venda}), EHttpError);
    ASSERT_TRUE(estado.Pendente());
    EXPECT_EQ(estado.Pendente()->Chave, u"chave-1"_s);
    // The fourth call repeats the first and is saved; depois is 0, so no fifth call follows.
    EXPECT_EQ(executar({&venda}), 0);
    EXPECT_EQ(service.chamadas.size(), 4u);
    for (const auto& ch : service.chamadas)
        EXPECT_EQ(ch[0].OwnerData, service.chamadas[0][0].OwnerData);
}

} // namespace
