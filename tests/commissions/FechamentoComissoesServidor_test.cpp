// Closing commissions: the default closing date, who may close which role, and the recording of the
// marked persons' rows over the demo sales of the local server.
#include "ComissoesServidorTeste.h"

#include "commissions/DmPlanoComissao.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"
#include "shell/ClientConnectionRest.h"

#include <QDate>
#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace fechamento_servidor {

// The two roles with a closing right of their own. Outra is an id that matches neither and so
// stands for the remaining roles in the permission table.
const QString Vendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString Intermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);
const QString Outra = u"9a1d3c55-0000-4000-8000-00000000abcd"_s;

TEST(FechamentoComissoes, DefaultClosingDateFollowsTheClosingDay)
{
    struct TCaso
    {
        int dia;
        QDate hoje, esperada;
    };
    // The result is the latest closing on or before today. Day 20 seen on 15 March gives 20
    // February, but on 20 March it gives that same day. Day 31 on 10 March 2024 falls back to 29
    // February, and day 5 on 3 January crosses into December 2023. Day 28 on 10 March also expects
    // 29 February, so merely limiting the day to the month's length would fail that case.
    const TCaso casos[] = {
        {20, {2024, 3, 15}, {2024, 2, 20}}, {20, {2024, 3, 20}, {2024, 3, 20}}, {31, {2024, 3, 10}, {2024, 2, 29}},
        {28, {2024, 3, 10}, {2024, 2, 29}}, {30, {2024, 4, 30}, {2024, 4, 30}}, {5, {2024, 1, 3}, {2023, 12, 5}},
        {31, {2024, 3, 31}, {2024, 3, 31}},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(TDmPlanoComissao::DataFechamento(c.hoje, c.dia), c.esperada)
            << c.dia << " " << c.hoje.toString(Qt::ISODate).toStdString();
}

// Holds exactly the given rights; a failed check names the permission.
class TDireitos : public IAutorizacao
{
public:
    explicit TDireitos(QSet<QString> d) : FDireitos(std::move(d)) {}
    // The company argument is ignored and the match is on the exact text, so braces and letter
    // case must be the ones VerificarPermissoes passes.
    bool HasPermission(const QString& p, const QString&) override { return FDireitos.contains(p); }
    void CheckPermission(const QString& p, const QString&) override
    {
        // The permission itself becomes the message, which lets the table compare a refusal with
        // the id it expects.
        if (!FDireitos.contains(p))
            throw EValidationError(p);
    }

private:
    QSet<QString> FDireitos;
};

class FechamentoComissoesServidor : public TComissoesServerTest
{
};

TEST_F(FechamentoComissoesServidor, PermissionsOfEachRole)
{
    // As the table shows, the first three open the salesperson, intermediary and other roles in
    // full, and the last one opens only the user's own commissions.
    const QString V = u"{2462B9A6-51D1-46BA-822E-F4A3ECCDFADA}"_s, I = u"{3269124D-05D0-420C-B678-2611696E36A1}"_s,
                  O = u"{0A3E5D31-7173-4D1B-A111-0C76D07E7FD2}"_s, P = u"{063D7639-DC83-4939-9FB1-81E8D5A054B7}"_s;
    // Result: "ok", "own" (only his own commissions) or the refused permission.
    struct TCaso
    {
        QString funcao;
        QSet<QString> direitos;
        QString esperado;
    };
    // A role's own right gives everything, also next to the own-commissions right. That lesser
    // right alone is enough for salespersons and other roles but not for intermediaries, who are
    // refused with their own permission named. Rights over the other roles never help: a
    // salesperson closing with only the other two is refused for the salesperson right.
    const TCaso casos[] = {
        {Vendedor, {V}, u"ok"_s},           {Vendedor, {P}, u"own"_s},      {Vendedor, {V, P}, u"ok"_s},
        {Vendedor, {I, O}, V},              {Intermediario, {I}, u"ok"_s},  {Intermediario, {P}, I},
        {Intermediario, {V, O, P}, I},      {Outra, {O}, u"ok"_s},          {Outra, {P}, u"own"_s},
        {Outra, {O, P}, u"ok"_s},           {Outra, {V, I}, O},
    };
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    for (const TCaso& c : casos) {
        dm->setAutorizacao(std::make_shared<TDireitos>(c.direitos));
        // Starts as true in each case, because the module is shared by the whole table. An "ok"
        // therefore proves that VerificarPermissoes turned the restriction off, and a result left
        // by the previous case can't pass for this one.
        dm->FSomenteVerPropriasComissoes = true;
        QString r;
        try {
            dm->VerificarPermissoes(c.funcao);
            r = dm->FSomenteVerPropriasComissoes ? u"own"_s : u"ok"_s;
        } catch (const EValidationError& e) {
            r = e.message();
        }
        EXPECT_EQ(r, c.esperado) << c.funcao.toStdString() << " " << QStringList(c.direitos.values()).join(u',').toStdString();
    }
}

bool marcar(TDmPlanoComissao& dm, const QString& Pessoa, int Situacao = -1)
{
    // Finds the summary row by the person's name and returns false if there is none, so callers
    // assert on the result. The edit stays in the client's data set.
    if (!dm.cdsResumo->Locate(u"PESSOA"_s, Pessoa))
        return false;
    dm.cdsResumo->Edit();
    dm.cdsResumo->FieldByName(u"GERAR"_s).setAsBoolean(true);
    // The default of -1 keeps the situation the query computed; 0 and above replace it.
    if (Situacao >= 0)
        dm.cdsResumo->FieldByName(u"SITUACAO"_s).setAsInteger(Situacao);
    dm.cdsResumo->Post();
    return true;
}

QString erroDe(TDmPlanoComissao& dm)
{
    // An empty result means that the recording went through. Only validation errors become text;
    // another exception escapes and fails the test.
    try {
        dm.GravarComissoes();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

TEST_F(FechamentoComissoesServidor, OnlyTheMarkedPersonsRowsAreRecorded)
{
    // The ids already present, quoted and joined for a NOT IN list. The six quotes are an SQL
    // literal holding two quotes, so an empty table yields NOT IN ('') and not the syntax error of
    // an empty list.
    const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
    // Deletes what this test added, also when an ASSERT returns early. Other tests count on the
    // demo sales still having these commissions open.
    const auto limpar = qScopeGuard([&antes] {
        valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ") RETURNING 1");
    });
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    dm->VendasComissao()->setFechandoComissoes(true);
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    // The steps below need three people by name: two to mark and one to leave out.
    ASSERT_GE(dm->cdsResumo->RecordCount(), 3);

    EXPECT_EQ(erroDe(*dm), u"Nenhuma pessoa selecionada para fechar comissões."_s);
    // Situation 1 is an error and blocks the whole closing, while 2, set further down on the same
    // row, is a warning.
    ASSERT_TRUE(marcar(*dm, u"Patrícia Nunes"_s, 1));
    EXPECT_EQ(erroDe(*dm), u"Não é possível gerar comissões enquanto existirem erros."_s);
    // A warning does not hold the closing back.
    ASSERT_TRUE(marcar(*dm, u"Patrícia Nunes"_s, 2));
    ASSERT_TRUE(marcar(*dm, u"Otávio Rezende"_s));
    ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Marcos Vieira"_s));
    // The person left unmarked. His id is read now so that the count after the recording can show
    // that he got no row.
    const QByteArray marcos = dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8();
    QByteArray marcados;
    for (const QString& p : {u"Patrícia Nunes"_s, u"Otávio Rezende"_s}) {
        ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, p));
        // Builds 'id1','id2' for an IN list. The ids are trimmed so that padding does not become
        // part of the quoted text.
        marcados += (marcados.isEmpty() ? "'" : ",'") + dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8() + "'";
    }
    EXPECT_EQ(erroDe(*dm), QString());

    const QByteArray novas = "FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ")";
    // Patrícia's one row and Otávio's two, computed, of the salesperson role.
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas + " AND pessoa_id IN (" + marcados + ") AND calculada = '1' AND funcao_pessoa_id = '" +
                        Vendedor.toUtf8() + "'"),
              u"3"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas + " AND pessoa_id = '" + marcos + "'"), u"0"_s);
    // The first count is limited to the marked people, their role and the computed flag. The same
    // 3 without those conditions shows that no other row was written.
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas), u"3"_s);

    // Recorded rows leave the open set.
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    // The query is run again, so the absence comes from the stored rows and not from the marks in
    // the client.
    EXPECT_FALSE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Otávio Rezende"_s));
    EXPECT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Marcos Vieira"_s));
}

// The server records a closing for whoever may close the rows' role in their company, or may add
// commissions to the sales; anyone else gets nothing written, whatever the client allowed.
TEST_F(FechamentoComissoesServidor, TheServerRecordsAClosingOnlyForWhoMayCloseTheRole)
{
    // The two closing rights are the ids of the permission test above, here in lower case and
    // without braces, as they go into the direito table.
    const QByteArray modulo = "303f1484-2831-4b26-97db-c1ce4a07598a", vendas = "86847829-6ac9-4fbc-84d5-ef0093dee800",
                     adicionar = "902222e8-4af4-4cb2-ac0d-f5bdf87737ac", fecharV = "2462b9a6-51d1-46ba-822e-f4a3eccdfada",
                     fecharI = "3269124d-05d0-420c-b678-2611696e36a1";
    struct TCaso
    {
        const char* caso;
        QList<QByteArray> direitos;
        // The company is where the user's group is granted, not where the rows belong. The last
        // case relies on this: the right is valid in the other company while the rows are still
        // the head office's.
        QString empresa, funcao, pessoa;
        // Matched as a part of the message, so the last case asks for one word where the others
        // ask for the whole sentence.
        QString recusa; // empty: recorded
    };
    const TCaso casos[] = {
        {"the salesperson role's closing right, no sales right", {modulo, fecharV}, financedemo::EmpresaCentral, Vendedor,
         u"Otávio Rezende"_s, {}},
        {"the intermediary role's closing right", {modulo, fecharI}, financedemo::EmpresaCentral, Intermediario,
         u"Helena Prado"_s, {}},
        {"the sales right and adding commissions", {vendas, adicionar}, financedemo::EmpresaCentral, Vendedor,
         u"Otávio Rezende"_s, {}},
        {"another role's closing right", {modulo, fecharI}, financedemo::EmpresaCentral, Vendedor, u"Otávio Rezende"_s,
         u"Você não tem permissão para fechar comissões de Vendedores."_s},
        {"the sales right alone", {vendas}, financedemo::EmpresaCentral, Vendedor, u"Otávio Rezende"_s,
         u"Você não tem permissão para fechar comissões de Vendedores."_s},
        {"the closing module without a role's right", {modulo}, financedemo::EmpresaCentral, Intermediario,
         u"Helena Prado"_s, u"Você não tem permissão para fechar comissões de Intermediários."_s},
        {"the closing right in the other company", {modulo, fecharV}, financedemo::EmpresaPraia, Vendedor,
         u"Otávio Rezende"_s, u"permissão"_s},
    };
    LocalTestServer& server = LocalTestServer::instance();
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
        const QByteArray novas = "FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ")";
        // Runs at the end of each round. Without it the first recorded case would take Otávio
        // Rezende out of the open set, and marking him in a later case would fail.
        const auto limpar = qScopeGuard([&novas] { valorDemo("DELETE " + novas + " RETURNING 1"); });
        // Computed over the demo connection; only the recording goes as the user.
        std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
        dm->VendasComissao()->setFechandoComissoes(true);
        dm->ConsultarComissoesEmAberto(c.funcao, QDate::currentDate());
        // The marking succeeds in the refused cases too, so the refusal has to come from the
        // recording.
        ASSERT_TRUE(marcar(*dm, c.pessoa));
        const QByteArray pessoa = dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8();
        // Each case gets a user and a group of its own, so rights given in one case can't carry
        // over to the next.
        const QString login = nomeUnico("fechador").replace(u' ', u'_');
        const QString usuario = server.server().createUser(login, "senha-fechar-1", u"demo"_s, false);
        ASSERT_FALSE(usuario.isEmpty());
        const QByteArray grupo = "g-" + usuario.toUtf8().left(8);
        QByteArray sql = "INSERT INTO grupo_usuario (grupo_usuario_id, nome) VALUES ('" + grupo + "', '" + grupo + "'); ";
        for (const QByteArray& d : c.direitos)
            sql += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" + d + "', '" + grupo + "'); ";
        // The statements go as one batch. The RETURNING on the last one gives valorDemo a value to
        // read.
        valorDemo(sql + "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                  usuario.toUtf8() + "', '" + grupo + "', '" + c.empresa.toUtf8() + "') RETURNING 1");
        // A new connection takes the session's place: the demo one is put back.
        TClientConnectionRest conexao;
        TAppRegistry::Instance().AddComponent<IClientConnection>(&connection(), true);
        conexao.SetEmissor(server.server().settings().issuer);
        conexao.ConfigurarConexao(server.address());
        conexao.Login(login, u"senha-fechar-1"_s);

        // Only the data set that writes the commissions changes connection. The deleter does
        // nothing because conexao lives on the stack and must not be deleted through the shared
        // pointer.
        dm->VendasComissao()->cdsVendasComissao->setClientConnection(
            std::shared_ptr<IClientConnection>(&conexao, [](IClientConnection*) {}));
        QString erro;
        try {
            dm->GravarComissoes();
        } catch (const Exception& e) {
            erro = e.message();
        }
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(erro, QString());
            // Checked as "not zero" because the number of rows depends on the person; the next
            // count makes sure that nobody else got one.
            EXPECT_NE(valorDemo("SELECT count(*) " + novas + " AND calculada = '1' AND pessoa_id = '" + pessoa + "'"), u"0"_s);
            EXPECT_EQ(valorDemo("SELECT count(*) " + novas + " AND pessoa_id <> '" + pessoa + "'"), u"0"_s);
        } else {
            EXPECT_TRUE(erro.contains(c.recusa)) << erro.toStdString();
            // No new row at all: a refused closing is not recorded in part.
            EXPECT_EQ(valorDemo("SELECT count(*) " + novas), u"0"_s);
        }
    }
}

} // namespace fechamento_servidor
