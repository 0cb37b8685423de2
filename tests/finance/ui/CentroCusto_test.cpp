// Cost centres against the local server: the register's data, the shared drop-down, and the
// server's merge, which needs "Excluir centro de custos com vínculo" and moves the entries' shares.
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "finance/DmCentroCusto.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "platform/Exception.h"
#include "platform/Field.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// The search path travels in the same text as the statement, so unqualified table names resolve to
// the demo schema whatever path the connection had before.
void sqlCC(const QString& texto) { PgTestCluster::instance().execute("SET search_path TO demo; " + texto.toUtf8()); }
QString valorCC(const QString& sql) { return valorDemo(sql.toUtf8()); }

class CentroCusto : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip in the base SetUp ends only that call, so the state is asked again here before
        // anything that needs the server runs.
        if (IsSkipped())
            return;
        // SetUp runs before each test, but the static's initialiser runs once per process, so the
        // repository is registered a single time.
        static const bool registrado = [] {
            GetLookup().Registrar<TDmCentroCustoRepositorio>();
            return true;
        }();
        Q_UNUSED(registrado);
    }
    // {"errorCode", "error": {where: {class: message}}} to the message, empty on success.
    static QString unificar(const QByteArray& token, const QString& de, const QString& para)
    {
        nlohmann::ordered_json j;
        j["Tabela"] = "CENTRO_CUSTO";
        j["FieldName"] = "CENTRO_CUSTO_ID";
        j["PKValueFrom"] = de.toStdString();
        j["DescricaoFrom"] = "De";
        j["PKValueTo"] = para.toStdString();
        j["DescricaoTo"] = "Para";
        j["Provider"] = "dspCentroCusto";
        const auto r = LocalTestServer::instance().call(token, "/rest/DataSnap/Post", {"UnificadorDados", j.dump()});
        if (r.status == 200)
            return {};
        // Stands as the message when the body has no error object, for example "status 500".
        // Otherwise the loops replace it and, with several errors, the last text is the one
        // returned.
        QString mensagem = u"status %1"_s.arg(r.status);
        const auto resposta = r.json();
        if (resposta.is_object() && resposta.contains("error") && resposta["error"].is_object())
            for (const auto& [onde, erro] : resposta["error"].items())
                for (const auto& [classe, texto] : erro.items())
                    mensagem = QString::fromStdString(texto.get<std::string>());
        return mensagem;
    }
    // Writes the centre straight to the table, without going through the register, and notes its
    // id in criados so that TearDown removes it even when the test fails halfway.
    QString novoCentro(const QString& nome)
    {
        const QString id = NovoGUID().toLower();
        sqlCC(u"INSERT INTO centro_custo (centro_custo_id, descricao) VALUES ('%1', '%2')"_s.arg(id, nome));
        criados << id;
        return id;
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The shares go before the centre they point to. Both centres are visited, so the share is
        // found whether or not the merge moved it, and a centre the merge already deleted matches
        // no row.
        for (const QString& id : criados) {
            sqlCC(u"DELETE FROM financeiro_centro_custo WHERE centro_custo_id = '%1'"_s.arg(id));
            sqlCC(u"DELETE FROM centro_custo WHERE centro_custo_id = '%1'"_s.arg(id));
        }
    }
    QStringList criados;
};

TEST_F(CentroCusto, TheRegisterAndItsSharedDropDown)
{
    TDmCentroCusto dm;
    dm.AfterConstruction();
    dm.OpenLookups();
    ASSERT_TRUE(dm.cdsCentroCusto->Locate(u"CENTRO_CUSTO_ID"_s, u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802"_s));
    EXPECT_EQ(dm.DESCRICAO->AsString(), u"Comercial"_s);
    EXPECT_FALSE(dm.CENTRO_CUSTO_ID->Visible());
    // The merge data comes from the row located above, which is why the name expected is that
    // row's description.
    TDadosUnificacao dados;
    dm.ConfigUnificacao(dados);
    EXPECT_EQ(dados.Tabela, u"CENTRO_CUSTO"_s);
    EXPECT_EQ(dados.Nome, u"Comercial"_s);
    EXPECT_EQ(dados.Permissao, u"{B5DAB738-6E68-4A44-914A-EA26934854A2}"_s);
    EXPECT_EQ(dados.LookupClass, &TDmCentroCusto::staticMetaObject);

    // An empty description is refused.
    dm.cdsCentroCusto->Append();
    // With the key filled in, the description is what Post is left to complain about.
    dm.CENTRO_CUSTO_ID->setAsString(NovoGUID().toLower());
    EXPECT_THROW(dm.cdsCentroCusto->Post(), Exception);
    // The refused row is still being inserted; Cancel drops it before the dataset is used again.
    dm.cdsCentroCusto->Cancel();
    EXPECT_EQ(dm.DESCRICAO->Size(), 50);

    // Every drop-down reads the one shared list: a fixed list by description that Delete clears.
    auto* repositorio = GetLookup().Obter<TDmCentroCustoRepositorio>();
    ASSERT_EQ(repositorio, GetLookup().Obter<TDmCentroCustoRepositorio>());
    EXPECT_EQ(repositorio->CentroCusto(), GetLookup().Obter<TDmCentroCusto>());
    const TLookupComboBoxProperties& p = repositorio->DefaultEditItem()->Properties();
    EXPECT_EQ(p.ListSource, GetLookup().Obter<TDmCentroCusto>()->cdsCentroCusto);
    EXPECT_EQ(p.KeyFieldName, u"CENTRO_CUSTO_ID"_s);
    EXPECT_EQ(p.ListFieldNames, QStringList{u"DESCRICAO"_s});
    EXPECT_FALSE(p.EditableList);
    EXPECT_TRUE(p.ClearWithDelete);
    // The shared module is another object than dm, so its list has to be opened too before the
    // drop-down can turn a key into a description.
    GetLookup().Obter<TDmCentroCusto>()->OpenLookups();
    EXPECT_EQ(repositorio->DefaultEditItem()->DisplayText(u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b803"_s), u"Operações"_s);
}

TEST_F(CentroCusto, AMergeNeedsItsRightAndMovesTheEntriesShares)
{
    // Milliseconds written in base 36 (1000 becomes "rs") keep the centres' names and the login
    // apart from those of earlier runs.
    const QString marca = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    const QString de = novoCentro(u"Centro duplicado "_s + marca);
    const QString para = novoCentro(u"Centro correto "_s + marca);
    const QString rateio = NovoGUID().toLower();
    sqlCC(u"INSERT INTO financeiro_centro_custo (financeiro_centro_custo_id, financeiro_id, centro_custo_id, descricao, percentual) "
          "VALUES ('%1', md5('financeiro-demo-1')::uuid::text, '%2', 'Rateio', 10)"_s.arg(rateio, de));

    TLocalServer& s = LocalTestServer::instance().server();
    s.createUser(u"cc_sem_"_s + marca, "senha-cc-1", u"demo"_s, false);
    const QByteArray semDireito = LocalTestServer::instance().login(u"cc_sem_"_s + marca, "senha-cc-1");
    // The refusal is checked twice: by its message, and by the share still pointing to the source
    // centre.
    EXPECT_TRUE(unificar(semDireito, de, para).contains(u"Você não tem permissão"_s));
    EXPECT_EQ(valorCC(u"SELECT centro_custo_id FROM financeiro_centro_custo WHERE financeiro_centro_custo_id = '%1'"_s.arg(rateio)), de);

    EXPECT_EQ(unificar(LocalTestServer::instance().demoToken(), de, para), QString());
    EXPECT_EQ(valorCC(u"SELECT centro_custo_id FROM financeiro_centro_custo WHERE financeiro_centro_custo_id = '%1'"_s.arg(rateio)), para);
    // A completed merge also removes the source centre, besides moving its shares.
    EXPECT_EQ(valorCC(u"SELECT count(*) FROM centro_custo WHERE centro_custo_id = '%1'"_s.arg(de)), u"0"_s);
}

} // namespace
