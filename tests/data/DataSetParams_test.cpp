/*
 * Exercises the parameter store TDataSetParams through TParamManager, with a fake connection
 * serving the rows. The fixture fills the fake table, sets company E1 and user U1, and gives the
 * manager a factory that wires the store to the connection and to a counting apply function. Reads
 * find a row by name plus the keys its scope needs, or fall back to the registered default. Writes
 * are applied at once on the main thread, or queued to it from a worker. The flag recusar makes
 * the apply function refuse, which exposes pending changes and error reporting.
 */
#include "data/DataSetParams.h"

#include "ServicosTestSupport.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "platform/SiLogger.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using S = TParamSystemScope;

// Columns of the fake server's table. The 1000 of VALOR is the limit that the size test runs up
// against.
void camposParam(TClientDataSet& t)
{
    t.CreateField(u"NOME"_s, TFieldType::ftString, 30);
    t.CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    t.CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
    t.CreateField(u"VALOR"_s, TFieldType::ftString, 1000);
    t.CreateField(u"DADOS"_s, TFieldType::ftBlob);
}

class DataSetParamsTest : public testing::Test
{
protected:
    DataSetParamsTest()
    {
        for (const auto& [nome, empresa, usuario, valor] : {
                 // The U2 rows of Aba and Lim come before those of U1, so a lookup that ignored
                 // the user would read y or 20 instead of x or 10.
                 std::tuple{"Tema", "", "", "Escuro"}, {"Cor", "E1", "", "azul"}, {"Cor", "E2", "", "verde"},
                 {"Aba", "", "U2", "y"}, {"Aba", "", "U1", "x"}, {"Lim", "E1", "U2", "20"}, {"Lim", "E1", "U1", "10"},
                 {"Lim", "E2", "U1", "30"}}) {
            linha(QString::fromLatin1(nome), QString::fromLatin1(empresa), QString::fromLatin1(usuario),
                  QString::fromLatin1(valor));
        }
        manager.SetCompanyID(u"E1"_s);
        manager.SetUserID(u"U1"_s);
        manager.SetRemoteParamsClass([this](TParamManager& m) {
            auto p = std::make_unique<TDataSetParams>(m, [this](TClientDataSet& ds) {
                ++aplicacoes;
                threadDaAplicacao = QThread::currentThread();
                // Refusing before the merge leaves the change in the log, as a failed apply would.
                // MergeChangeLog empties the log and stands for success.
                if (recusar)
                    throw EValidationError(u"recusado pelo servidor"_s);
                ds.MergeChangeLog();
            });
            // Counts failures of queued writes; a refusal on the main thread is thrown to the
            // caller of SetValue instead.
            p->OnErroAplicacao = [this](std::exception_ptr) { ++errosFila; };
            p->DmParamClient().cdsParam().setClientConnection(conexao);
            return p;
        });
        for (const auto& [nome, escopo] : {std::pair{"Tema", S::ssGlobal}, {"Cor", S::ssCompany},
                                            {"Aba", S::ssUser}, {"Lim", S::ssUserCompany}})
            manager.RegisterParam(QString::fromLatin1(nome), u"padrão"_s, escopo, TParamPersistenceScope::psRemote);
        // The cast is valid because the factory above builds a TDataSetParams. The factory hands
        // ownership to the manager; store only points to the object.
        store = static_cast<TDataSetParams*>(manager.RemoteParams());
    }

    // Writes straight into the fake server's table, not through the store, so it can also play a
    // change made elsewhere after loading.
    void linha(const QString& nome, const QString& empresa, const QString& usuario, const QString& valor)
    {
        TClientDataSet& t = conexao->tabela;
        t.Append();
        t.FieldByName(u"NOME"_s).setAsString(nome);
        t.FieldByName(u"EMPRESA_ID"_s).setAsString(empresa);
        t.FieldByName(u"USUARIO_ID"_s).setAsString(usuario);
        t.FieldByName(u"VALOR"_s).setAsString(valor);
        t.Post();
    }
    // Opens the store over the fake server.
    TClientDataSet& cds()
    {
        // Calling this again does not refetch: the refused-apply test opens the store several
        // times and still counts one fetch.
        store->Open();
        return *store->DataSet();
    }
    // Reads under the manager's current company and user, so the result follows SetCompanyID and
    // SetUserID.
    QString ler(const char* nome) { return manager.ParamByName(QString::fromLatin1(nome)).AsString(); }

    std::shared_ptr<TConexaoFalsa> conexao = std::make_shared<TConexaoFalsa>(camposParam);
    TParamManager manager;
    TDataSetParams* store = nullptr;
    int aplicacoes = 0;
    int errosFila = 0;
    bool recusar = false;
    QThread* threadDaAplicacao = nullptr;
};

TEST_F(DataSetParamsTest, RowsFoundByTheScopeKey)
{
    EXPECT_EQ(ler("Tema"), u"Escuro"_s);
    EXPECT_EQ(ler("Cor"), u"azul"_s);
    EXPECT_EQ(ler("Aba"), u"x"_s);
    EXPECT_EQ(ler("Lim"), u"10"_s);
    // ValueByCompany swaps the company alone: Cor has a row for E2 but none for E3, which gives
    // the default, and Lim still uses U1, giving 30.
    EXPECT_EQ(manager.ParamByName(u"Cor"_s).ValueByCompany(u"E2"_s), QVariant(u"verde"_s));
    EXPECT_EQ(manager.ParamByName(u"Cor"_s).ValueByCompany(u"E3"_s), QVariant(u"padrão"_s));
    EXPECT_EQ(manager.ParamByName(u"Lim"_s).ValueByCompany(u"E2"_s), QVariant(u"30"_s));
    // No row carries U9, so both parameters keyed by user fall back to the default, while the
    // loaded table is reused.
    manager.SetUserID(u"U9"_s);
    EXPECT_EQ(ler("Aba"), u"padrão"_s);
    EXPECT_EQ(ler("Lim"), u"padrão"_s);
    EXPECT_EQ(conexao->buscas.value(u"dspParam"_s), 1) << "the table is fetched once";
}

TEST_F(DataSetParamsTest, WritingInsertsWithTheScopeKeyOrEditsTheRow)
{
    // Cor has no row for E3, so this inserts one; the next write finds the E1 and U1 row of Lim
    // and edits it. Each write is applied on its own, hence two applications.
    manager.ParamByName(u"Cor"_s).SetValueByCompany(u"E3"_s, u"roxo"_s);
    manager.ParamByName(u"Lim"_s).SetValue(11);
    EXPECT_EQ(aplicacoes, 2);
    TClientDataSet& ds = cds();
    ASSERT_TRUE(ds.Locate(u"EMPRESA_ID;NOME"_s, QVariantList{u"E3"_s, u"Cor"_s}));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsString(), u"roxo"_s);
    EXPECT_TRUE(ds.FieldByName(u"USUARIO_ID"_s).IsNull());
    ASSERT_TRUE(ds.Locate(u"USUARIO_ID;EMPRESA_ID;NOME"_s, QVariantList{u"U2"_s, u"E1"_s, u"Lim"_s}));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsString(), u"20"_s) << "another user's row is not touched";
    EXPECT_EQ(ler("Lim"), u"11"_s);
    EXPECT_EQ(manager.ParamByName(u"Cor"_s).ValueByCompany(u"E3"_s), QVariant(u"roxo"_s));
    EXPECT_EQ(manager.CompanyID(), QVariant(u"E1"_s));
}

TEST_F(DataSetParamsTest, ValuesOverTheColumnSizeAreRefused)
{
    TParamItem& tema = manager.ParamByName(u"Tema"_s);
    tema.SetValue(QString(1000, u'a'));
    EXPECT_EQ(tema.AsString().size(), 1000);
    try {
        // One character over the column size. The refusal leaves no trace: the old value stays,
        // the apply count remains 1 and the change log is empty.
        tema.SetValue(QString(1001, u'b'));
        ADD_FAILURE() << "stored";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.headline(), u"O valor excede o tamanho permitido"_s);
        EXPECT_EQ(e.explanation(), u"O parâmetro \"Tema\" guarda até 1000 caracteres."_s);
    }
    EXPECT_EQ(tema.AsString(), QString(1000, u'a'));
    EXPECT_EQ(aplicacoes, 1);
    EXPECT_EQ(cds().ChangeCount(), 0);
}

TEST_F(DataSetParamsTest, AWorkerThreadsWriteReachesTheDatasetOnTheMainThread)
{
    EXPECT_EQ(ler("Tema"), u"Escuro"_s); // loaded on the main thread
    QString lidoNoWorker;
    // The worker must read its own value back although nothing has been applied yet.
    std::thread worker([&] {
        manager.ParamByName(u"Tema"_s).SetValue(u"Claro"_s);
        lidoNoWorker = ler("Tema");
    });
    worker.join();
    EXPECT_EQ(lidoNoWorker, u"Claro"_s);
    EXPECT_EQ(ler("Tema"), u"Claro"_s);
    // Queued work needs the main thread's event loop, which has not run since the write, so the
    // zero does not depend on timing.
    EXPECT_EQ(aplicacoes, 0) << "not applied on the worker";
    ASSERT_TRUE(Aguardar([&] { return aplicacoes == 1; }));
    EXPECT_EQ(threadDaAplicacao, QThread::currentThread());
    ASSERT_TRUE(cds().Locate(u"NOME"_s, u"Tema"_s));
    EXPECT_EQ(cds().FieldByName(u"VALOR"_s).AsString(), u"Claro"_s);

    // A write the main thread makes after one queued from a worker lands after it.
    std::thread outro([&] { manager.ParamByName(u"Tema"_s).SetValue(u"Azul"_s); });
    outro.join();
    manager.ParamByName(u"Tema"_s).SetValue(u"Verde"_s);
    // Delivers whatever is still queued; an Azul arriving late would overwrite Verde here.
    QCoreApplication::processEvents();
    ASSERT_TRUE(cds().Locate(u"NOME"_s, u"Tema"_s));
    EXPECT_EQ(cds().FieldByName(u"VALOR"_s).AsString(), u"Verde"_s);
    EXPECT_EQ(ler("Tema"), u"Verde"_s);
}

TEST_F(DataSetParamsTest, RefusedApplyKeepsTheChangeAndRefreshKeepsLocalRows)
{
    EXPECT_EQ(ler("Tema"), u"Escuro"_s);
    recusar = true;
    // The refusal reaches the caller, yet the new value stays in the dataset as one pending
    // change.
    EXPECT_THROW(manager.ParamByName(u"Tema"_s).SetValue(u"Claro"_s), EValidationError);
    EXPECT_EQ(cds().ChangeCount(), 1);
    linha(u"Nova"_s, {}, {}, u"1"_s);
    manager.Refresh();
    EXPECT_EQ(conexao->buscas.value(u"dspParam"_s), 1) << "pending changes: no reload";
    EXPECT_EQ(ler("Tema"), u"Claro"_s);

    recusar = false;
    // Clears the pending change, which is what lets Refresh fetch again. The fake table still
    // holds Escuro, since the apply function never writes to it.
    cds().MergeChangeLog();
    manager.Refresh();
    EXPECT_EQ(conexao->buscas.value(u"dspParam"_s), 2);
    EXPECT_EQ(ler("Tema"), u"Escuro"_s) << "the server's rows again";

    // A worker's refused write has no caller: it is reported through the store.
    recusar = true;
    std::thread worker([&] { manager.ParamByName(u"Aba"_s).SetValue(u"z"_s); });
    worker.join();
    ASSERT_TRUE(Aguardar([&] { return errosFila == 1; }));
}

TEST_F(DataSetParamsTest, Blobs)
{
    TParamItem& cor = manager.ParamByName(u"Cor"_s);
    // A missing row gives the default, while a row whose DADOS is null gives an empty text: the
    // default does not stand in for a null blob.
    EXPECT_EQ(cor.BlobAsStringByCompany(u"E7"_s), u"padrão"_s) << "no row for the company";
    EXPECT_EQ(cor.BlobAsString(), QString()) << "a row without blob";
    cor.SetBlobAsStringByCompany(u"E7"_s, u"layout ç"_s);
    EXPECT_EQ(cor.BlobAsStringByCompany(u"E7"_s), u"layout ç"_s);
    EXPECT_EQ(cor.BlobAsString(), QString());

    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    cor.SaveToStream(saida);
    EXPECT_TRUE(saida.data().isEmpty()) << "the E1 row has no blob";
    QBuffer entrada;
    // The explicit length keeps the leading zero byte; without it the array would end there.
    entrada.setData(QByteArray("\x00\x01\xff", 3));
    entrada.open(QIODevice::ReadOnly);
    cor.LoadFromStream(entrada);
    QBuffer volta;
    volta.open(QIODevice::WriteOnly);
    cor.SaveToStream(volta);
    EXPECT_EQ(volta.data(), QByteArray("\x00\x01\xff", 3));
    // Clears DADOS alone; the row and its VALOR remain.
    cor.SetBlobNull();
    ASSERT_TRUE(cds().Locate(u"EMPRESA_ID;NOME"_s, QVariantList{u"E1"_s, u"Cor"_s}));
    EXPECT_TRUE(cds().FieldByName(u"DADOS"_s).IsNull());
    EXPECT_EQ(cds().FieldByName(u"VALOR"_s).AsString(), u"azul"_s);
}

TEST_F(DataSetParamsTest, ScopesNeedTheirFields)
{
    TParamManager semCampos;
    // With both field names empty, the store has no column to key a row by company or user, so
    // each of the three scopes below must be refused.
    struct TSoNome : TDataSetParams
    {
        using TDataSetParams::TDataSetParams;
        QString CompanyField() const override { return {}; }
        QString UserField() const override { return {}; }
    };
    semCampos.SetRemoteParamsClass([](TParamManager& m) { return std::make_unique<TSoNome>(m); });
    const struct
    {
        S escopo;
        QString mensagem;
    } casos[] = {{S::ssCompany, u"Company Field not set. You can't use company parameters."_s},
                 {S::ssUser, u"User not set. You can't use user parameters!"_s},
                 {S::ssUserCompany, u"User or Company not set."_s}};
    int i = 0;
    for (const auto& c : casos) {
        // Registering stays outside the try because it must succeed; the refusal is expected from
        // the write. The counter gives the names P1 to P3.
        TParamItem& p = semCampos.RegisterParam(u"P%1"_s.arg(++i), 0, c.escopo, TParamPersistenceScope::psRemote);
        try {
            p.SetValue(1);
            ADD_FAILURE() << "accepted";
        } catch (const EUserCompanyNotSet& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
}

} // namespace
