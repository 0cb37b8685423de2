/*
 * Checks which requests the web API gets when an entry is saved, which settled entries a user may
 * list, and how entries that include settled ones are deleted. Entries come either from SQL
 * through lancamento or from a new entry typed into a module, and modulo() supplies the modules.
 * SetUp registers a test double as the web API before a module saves, and TearDown takes it out
 * again. The double records the requests and the connection counts the saves, so a test can check
 * both, along with the rows stored.
 */
#include "FinanceServerTest.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/PermissaoAcessoPorContaLookup.h"
#include "support/PastasTeste.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The result already carries its SQL quotes, so it is joined to a statement without adding more.
QByteArray emSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// The fixture's text with its "{name}" marks replaced.
QString emFixture(const char* nome, const QList<std::pair<const char*, QString>>& valores)
{
    QFile f(PastaDadosTeste() + u'/' + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    // Trimmed so that a line end closing the fixture file does not count in the comparison. If the
    // file could not be opened, the text is empty and the failure above names the file.
    QString texto = QString::fromUtf8(f.readAll()).trimmed();
    for (const auto& [marca, valor] : valores)
        texto.replace(u'{' + QString::fromLatin1(marca) + u'}', valor);
    return texto;
}

class EspelhoEExclusaoFinanceiro : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // The base SetUp may skip the test. Nothing is then registered or inserted, and TearDown
        // makes the same check so that it does not undo what was not done.
        if (IsSkipped())
            return;
        TAppRegistry::Instance().Add<IRESTApiVerbs>(web, true);
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + emSql(nomeUnico("Cliente")) +
                           ", 'F') RETURNING pessoa_id");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        TAppRegistry::Instance().Remove<IRESTApiVerbs>();
        // Runs after each test that was not skipped, though just one of them creates this group;
        // for the others the statements find no rows. The rows that link users and accounts to the
        // group go before the group they refer to.
        executarDemo("DELETE FROM usuario_por_grupo WHERE grupo_usuario_id = 'cc22dd33-ee44-4f55-8a66-b77c88d99e02';"
                     "DELETE FROM conta_por_grupo_usuario WHERE grupo_usuario_id = 'cc22dd33-ee44-4f55-8a66-b77c88d99e02';"
                     "DELETE FROM grupo_usuario WHERE grupo_usuario_id = 'cc22dd33-ee44-4f55-8a66-b77c88d99e02'");
        // The shared lookup may still hold the accounts of the deleted group, so it is dropped for
        // the next test to load its own.
        descartarCompartilhado<TDmPermissaoAcessoPorContaLookup>();
    }

    // Modules made here save through the fixture's one connection, so conexao.gravacoes adds up
    // the saves of the modules in a test. Take its value just before the step under test and
    // compare with that.
    std::unique_ptr<TDmFinanceiro> modulo()
    {
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
        return dm;
    }

    // A stored receivable of 100.00 with one category line, settled or not, paid by the movements
    // on the accounts given (each of the whole value).
    QString lancamento(bool liquidado, const QStringList& contas = {})
    {
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, liquidacao) "
            "VALUES (" + emSql(EmpresaCentral) + ", 'Mensalidade', current_date, 100, 100, 'C', " + emSql(pessoa) + ", " +
            (liquidado ? "current_date" : "NULL") + ") RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     emSql(id) + ", '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 100)");
        // The 100 is shared out by integer division: one account gets 100, two get 50 each.
        // Without accounts the loop does not run, so the division by their number is not reached.
        for (const QString& conta : contas)
            executarDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, forma_pagamento_id, data, valor, "
                         "valor_origem) VALUES (" + emSql(id) + ", " + emSql(conta) + ", " +
                         emSql(QString::fromLatin1(TDmFormaPagamento::Dinheiro)) + ", current_date, " +
                         QByteArray::number(100 / contas.size()) + ", " + QByteArray::number(100 / contas.size()) + ")");
        return id;
    }
    static int quantos(const QByteArray& sql) { return valorDemo(sql).toInt(); }

    std::shared_ptr<TWebApiTeste> web = std::make_shared<TWebApiTeste>();
    TConexaoDemoContada conexao;
    QString pessoa;
};

TEST_F(EspelhoEExclusaoFinanceiro, DocumentosDoEspelho)
{
    // A new entry: its key with its new movement.
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    TDmFinanceiro& f = *dm;
    novoLancamento(f, pessoa, u"Entrada"_s, QDate::currentDate());
    // The detail sets are fetched before lines are added to them. The lines are posted first, then
    // the entry, and ApplyUpdates sends them together.
    f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds});
    f.Categorias()->Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s, QString(), coManual, Currency::fromUnits(100));
    f.Categorias()->cds->Post();
    f.VALOR->setAsCurrency(Currency::fromUnits(100));
    f.LIQUIDACAO->setAsDate(QDate::currentDate());
    f.AdicionarMovimentacao(ContaBBMatriz, QString::fromLatin1(TDmFormaPagamento::Dinheiro));
    f.Movimentacoes()->cds->Post();
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    const QString movimento = f.Movimentacoes()->CONTA_MOVIMENTO_ID->AsString();
    // A recorded request is the verb, the path and the document in one text. The whole list is
    // compared, so an extra request fails the test as much as a wrong one, and std::string lets a
    // difference be printed readably.
    EXPECT_EQ(web->pedidos.join(u"\n"_s).toStdString(), QStringList{u"POST bills "_s + (emFixture("espelho-lancamento-novo.json",
                                                                          {{"lancamento", f.FINANCEIRO_ID->AsString()},
                                                                           {"movimento", movimento}}))}.join(u"\n"_s).toStdString());

    // Only a card fee changed: the key and that movement's key and fee.
    const QString id = lancamento(false, {ContaBBMatriz});
    // The entry was stored by SQL and is opened as an existing one, so what the request carries
    // comes from the edit below and not from a new record.
    std::unique_ptr<TDmFinanceiro> g = modulo();
    g->AbrirComCategoriasEMovimentacoes(id);
    TDmFinanceiroContaMovimento& m = *g->Movimentacoes();
    m.cds->Edit();
    TDataSetHelper::DefinirValorSemEventos({m.VALOR_TAXA_CARTAO}, QVariant::fromValue(*Currency::parse(u"1.5")));
    m.cds->Post();
    // The double is shared by the modules of this test and still holds the first POST.
    web->pedidos.clear();
    ASSERT_TRUE(g->ApplyUpdates());
    EXPECT_EQ(web->pedidos.join(u"\n"_s).toStdString(), QStringList{u"POST bills "_s + (emFixture("espelho-taxa-cartao.json",
                                                                          {{"lancamento", id},
                                                                           {"movimento", m.CONTA_MOVIMENTO_ID->AsString()}}))}.join(u"\n"_s).toStdString());

    // A deleted movement: its path, no document.
    const QString dois = lancamento(false, {ContaBBMatriz, ContaCaixaMatriz});
    std::unique_ptr<TDmFinanceiro> h = modulo();
    h->AbrirComCategoriasEMovimentacoes(dois);
    TDmFinanceiroContaMovimento& hm = *h->Movimentacoes();
    hm.cds->First();
    // Read before the Delete, because afterwards the cursor no longer stands on that movement.
    const QString excluido = hm.CONTA_MOVIMENTO_ID->AsString();
    hm.cds->Delete();
    web->pedidos.clear();
    ASSERT_TRUE(h->ApplyUpdates());
    EXPECT_EQ(web->pedidos.join(u"\n"_s).toStdString(), QStringList{u"DELETE "_s + emFixture("espelho-movimento-excluido.txt",
                                                                {{"lancamento", dois}, {"movimento", excluido}})}.join(u"\n"_s).toStdString());
}

TEST_F(EspelhoEExclusaoFinanceiro, FalhaDaApiWebParaAGravacaoSoDoUsuarioEditando)
{
    // Replaces the caller's module with a fresh one holding an unsaved entry worth zero. Its key
    // exists before the save, which is what lets gravado look for the entry in the database at any
    // moment.
    const auto novo = [&](std::unique_ptr<TDmFinanceiro>& dm) {
        dm = modulo();
        TDmFinanceiro& f = *dm;
        novoLancamento(f, pessoa, u"Entrada"_s, QDate::currentDate());
        f.VALOR->setAsCurrency(Currency());
        f.cdsFinanceiro->Post();
        return f.FINANCEIRO_ID->AsString();
    };
    const auto gravado = [&](const QString& id) {
        return quantos("SELECT count(*) FROM financeiro WHERE financeiro_id = " + emSql(id)) == 1;
    };
    std::unique_ptr<TDmFinanceiro> dm;
    QString id = novo(dm);
    // With the user editing, a failing web API stops the save: ApplyUpdates raises, no row is
    // stored and the change stays pending. The same module is then saved again once the double
    // answers.
    dm->setUsuarioEditandoRegistro(true);
    web->falhar = true;
    EXPECT_FALSE(mensagemFinanceira([&] { dm->ApplyUpdates(); }).isEmpty());
    EXPECT_FALSE(gravado(id));
    EXPECT_GT(dm->cdsFinanceiro->ChangeCount(), 0) << "kept for another try";

    // While editing, the web API hears of the entry before the server stores it; otherwise after.
    web->falhar = false;
    // Starts as true so that the check for false also fails if the callback is not called. The
    // callback holds id by reference, so it looks for the second entry once id has been assigned
    // again.
    bool gravadoAoPostar = true;
    web->aoPedir = [&](const QString&) { gravadoAoPostar = gravado(id); };
    ASSERT_TRUE(dm->ApplyUpdates());
    EXPECT_FALSE(gravadoAoPostar);
    EXPECT_TRUE(gravado(id));
    id = novo(dm);
    ASSERT_TRUE(dm->ApplyUpdates());
    EXPECT_TRUE(gravadoAoPostar);
}

TEST_F(EspelhoEExclusaoFinanceiro, LiquidadosSoComAsContasDoUsuario)
{
    const QString fora = lancamento(true, {ContaCaixaMatriz});
    const QString aberto = lancamento(false, {ContaCaixaMatriz});
    const QString permitido = lancamento(true, {ContaBBMatriz});
    // Opens a fresh module on each call and limits it to the three entries, so other rows of the
    // database do not matter. Both sides are sorted because the keys are generated and their order
    // says nothing.
    const auto listados = [&](bool filtro) {
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, QStringList{fora, aberto, permitido});
        if (filtro)
            dm->AdicionarFiltroPorPermissaoNaConta();
        dm->cdsFinanceiro->Open();
        QStringList ids;
        TDataSetHelper::ForEach(*dm->cdsFinanceiro, [&] { ids << dm->FINANCEIRO_ID->AsString(); });
        ids.sort();
        return ids;
    };
    QStringList todos{fora, aberto, permitido};
    todos.sort();
    // No account listed for the user: nothing is restricted.
    EXPECT_EQ(listados(true), todos);

    const QByteArray eu = LocalTestServer::instance().demoUserId().toUtf8();
    // The user joins a group that has the bank account and not the cash account. The entry settled
    // on the cash account drops out, while the open one on that same account stays: the
    // restriction looks at settled entries.
    executarDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES "
                 "('cc22dd33-ee44-4f55-8a66-b77c88d99e02', 'Só o banco', '0');"
                 "INSERT INTO conta_por_grupo_usuario (conta_id, grupo_usuario_id) VALUES (" + emSql(ContaBBMatriz) +
                 ", 'cc22dd33-ee44-4f55-8a66-b77c88d99e02');"
                 "INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES "
                 "('aa11bb22-cc33-4d44-8e55-f66a77b88c21', '" + eu + "', 'cc22dd33-ee44-4f55-8a66-b77c88d99e02', " +
                 emSql(EmpresaCentral) + ")");
    // The first listing ran while the user had no accounts, so the shared lookup is dropped to
    // make the next one read the new group.
    descartarCompartilhado<TDmPermissaoAcessoPorContaLookup>();
    QStringList visiveis{aberto, permitido};
    visiveis.sort();
    EXPECT_EQ(listados(true), visiveis);
    // The server holds to the same rule whatever the client asks.
    EXPECT_EQ(listados(false), visiveis);
}

TEST_F(EspelhoEExclusaoFinanceiro, ExcluirLiquidadosNumaGravacao)
{
    const QString liquidado = lancamento(true, {ContaBBMatriz});
    const QStringList ids{liquidado, lancamento(false), lancamento(false)};
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, ids);
    dm->cdsFinanceiro->Open();
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 3);
    // One settled entry among three is enough for the answer to be true.
    EXPECT_TRUE(TFinanceiroLiquidado::ExisteContaLiquidadaNaSelecao(*dm));
    const int antes = conexao.gravacoes;
    TFinanceiroLiquidado::Excluir(*dm);
    // Unsettling and cancelling go to the server in a single save, so either the whole selection
    // changes or none of it.
    EXPECT_EQ(conexao.gravacoes, antes + 1);
    const QByteArray lista = "(" + emSql(ids[0]) + ", " + emSql(ids[1]) + ", " + emSql(ids[2]) + ")";
    // The entries stay in the table marked as cancelled and without a settlement date; the
    // movements that paid the settled one are really removed.
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE cancelado = '1' AND financeiro_id IN " + lista), 3);
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE liquidacao IS NOT NULL AND financeiro_id IN " + lista), 0);
    EXPECT_EQ(quantos("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + emSql(liquidado)), 0);
    EXPECT_FALSE(TFinanceiroLiquidado::ExisteContaLiquidadaNaSelecao(*dm));
    EXPECT_FALSE(dm->Movimentacoes()->cds->Active());

    // Refused by the server: its message, nothing left pending here, nothing stored.
    const QString outro = lancamento(true, {ContaBBMatriz});
    std::unique_ptr<TDmFinanceiro> r = modulo();
    r->cdsFinanceiro->AddCondition(r->FINANCEIRO_ID, QStringList{outro});
    r->cdsFinanceiro->Open();
    // Changes the row after the module has read it, so the module's copy no longer matches what is
    // stored and the server turns the save down.
    executarDemo("UPDATE financeiro SET descricao = 'Outra mão' WHERE financeiro_id = " + emSql(outro));
    EXPECT_FALSE(mensagemFinanceira([&] { TFinanceiroLiquidado::Excluir(*r); }).isEmpty());
    EXPECT_EQ(r->cdsFinanceiro->ChangeCount(), 0);
    EXPECT_EQ(quantos("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + emSql(outro)), 1);

    // One entry at once, the server's refusal as the result.
    std::unique_ptr<TDmFinanceiro> u = modulo();
    // The entry is read afresh, with the description changed above, so this time the deletion is
    // accepted and the result is true.
    u->AbrirComCategoriasEMovimentacoes(outro);
    EXPECT_TRUE(TFinanceiroLiquidado::ExcluirRegistro(*u, true));
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE cancelado = '1' AND liquidacao IS NULL AND financeiro_id = " +
                      emSql(outro)), 1);
}

} // namespace
