/*
 * Checks how people are filtered by tag and how tags are attached to them, first on data modules
 * filled in memory and then against the test server. The in-memory tests fix the exact SQL that
 * AdicionarCondicoes adds to a data set; the server tests run the same conditions in a real query,
 * on people and tags inserted under names of their own. The last test closes the circle: combos
 * filled from a tag data module hand their checked ids to that same condition builder, and reload
 * when the module is refreshed.
 */
#include "RegistersServerTest.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "forms/ui/CheckComboBox.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/ui/ConfiguradorComboMarcador.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The id that stands for "has no tag". It is passed in the same list as real tag ids and makes the
// condition builder add a NOT EXISTS branch.
const QString SemMarcador = QString::fromLatin1(TDmPessoaPorMarcador::CodigoSemMarcador);

// Pads n with zeros to the twelve digits of the last GUID group: 2 gives an id ending in
// 000000000002.
QString guidMarcador(int n) { return u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

// Opens the data set empty and posts the rows locally, so no server is needed. The caller owns the
// module.
std::unique_ptr<TDmMarcador> marcadoresEmMemoria(const QList<std::pair<QString, QString>>& linhas)
{
    std::unique_ptr<TDmMarcador> dm(TCustomDM::Criar<TDmMarcador>());
    dm->cds->OpenEmpty();
    for (const auto& [id, nome] : linhas) {
        dm->cds->Append();
        dm->MARCADOR_ID->setAsString(id);
        dm->NOME->setAsString(nome);
        dm->cds->Post();
    }
    return dm;
}

TEST(Marcadores, IdsEmOrdemDeNomeENomePorId)
{
    const QString a = guidMarcador(1), b = guidMarcador(2), c = guidMarcador(3);
    auto dm = marcadoresEmMemoria({{a, u"Viagem de negócios"_s}, {b, u"Aniversariantes"_s}, {c, u"Lua de mel"_s}});
    // The rows went in as a, b, c; by name they are Aniversariantes, Lua de mel, Viagem, hence b,
    // c, a.
    EXPECT_EQ(dm->IDsOrdenadoPorNome(), (QStringList{b, c, a}));
    EXPECT_TRUE(dm->cds->IndexFieldNames().isEmpty()) << "the index is cleared again";
    EXPECT_EQ(dm->Nome(c), u"Lua de mel"_s);
    // An unknown id gives an empty name and does not throw.
    EXPECT_TRUE(dm->Nome(guidMarcador(9)).isEmpty());
    // IDsOrdenadoPorNome sets and clears the index itself, so it demands that the caller has none
    // set; otherwise it raises an assertion.
    dm->cds->setIndexFieldNames(u"MARCADOR_ID"_s);
    EXPECT_THROW(dm->IDsOrdenadoPorNome(), EAssertionFailed);
}

TEST(Marcadores, CondicoesDeMarcadorSoComIdsDeMarcador)
{
    const QString a = u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s;
    TQueryDataSet ds;
    TDmPessoaPorMarcador::AdicionarCondicoes(u"P.PESSOA_ID"_s, &ds, {a});
    EXPECT_EQ(ds.Where(), u"((EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM WHERE PM.PESSOA_ID = P.PESSOA_ID AND "
                          "PM.MARCADOR_ID IN ('1b4e28ba-2fa1-11d2-883f-0016d3cca427'))))"_s);

    TQueryDataSet comSem;
    comSem.AddCondition(u"P.ATIVO"_s);
    TDmPessoaPorMarcador::AdicionarCondicoes(u"P.PESSOA_ID"_s, &comSem, {a, SemMarcador});
    // The special id stays in the IN list and also adds the NOT EXISTS branch. Both branches are
    // joined by OR inside one parenthesised condition, so P.ATIVO still restricts both of them.
    EXPECT_EQ(comSem.Where(), u"(P.ATIVO) AND ((EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM WHERE PM.PESSOA_ID = P.PESSOA_ID "
                              "AND PM.MARCADOR_ID IN ('1b4e28ba-2fa1-11d2-883f-0016d3cca427','{F29E92CF-05A6-4DDF-87AA-13775BB0059B}'))) "
                              "OR (NOT EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM2 WHERE PM2.PESSOA_ID = P.PESSOA_ID)))"_s);
    // The OR must not leak out: conditions added afterwards are joined by AND again.
    EXPECT_EQ(comSem.DefaultOperator, qoAND);

    // An id is a GUID or nothing reaches the text.
    for (const QString& ruim : {u"x') OR (1=1"_s, u"1b4e28ba-2fa1-11d2-883f-0016d3cca427'--"_s, u"{1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s, QString()}) {
        // A valid id comes first in each list, so the whole list has to be checked before anything
        // is added; otherwise the condition would be left half built.
        TQueryDataSet alvo;
        EXPECT_THROW(TDmPessoaPorMarcador::AdicionarCondicoes(u"P.PESSOA_ID"_s, &alvo, {a, ruim}), EValidationError);
        EXPECT_TRUE(alvo.Where().isEmpty()) << alvo.Where().toStdString();
    }
}

TEST(Marcadores, AdicionarUmMarcadorUmaVez)
{
    std::unique_ptr<TDmPessoaPorMarcador> dm(TCustomDM::Criar<TDmPessoaPorMarcador>());
    const QString a = u"9f2c1e7a-4b3d-4c2a-8e1f-b0a9c8d7e6f5"_s;
    // This overload takes one id with its name and works on the module's local records. An id
    // already present is skipped, so the first name is kept.
    dm->Adicionar(a, u"VIP"_s);
    dm->Adicionar(a, u"VIP de novo"_s);
    dm->Adicionar(a.toUpper(), u"VIP"_s);
    ASSERT_EQ(dm->cds->RecordCount(), 2) << "exact comparison: another spelling is another id";
    dm->cds->First();
    EXPECT_EQ(dm->MARCADOR->AsString(), u"VIP"_s);
}

class MarcadoresServidor : public TLoggedInServerTest
{
protected:
    // Inserts a person and gives the new id. FormatarTexto supplies the quotes around the name,
    // which is why the SQL has none of its own.
    static QString novaPessoa(const QString& nome)
    {
        return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() +
                         ", 'F') RETURNING pessoa_id");
    }
    static QString novoMarcador(const QString& nome)
    {
        return valorDemo("INSERT INTO marcador (nome) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() + ") RETURNING marcador_id");
    }
    // Gives the people whose name starts with the prefix and who meet the tag conditions, sorted
    // by name. The prefix narrows the query to the rows of one test and is cut from the result,
    // leaving "A", "B" and so on.
    static QStringList pessoasCom(const QString& prefixo, const QStringList& marcadores)
    {
        TQueryDataSet ds;
        ds.setProviderName(u"dspPessoa"_s);
        TField* nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 50);
        ds.CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
        // The names between # signs refer to fields of the data set, here and in the tag condition
        // below.
        ds.AddCondition(u"#NOME# LIKE "_s + TSQLUtils::FormatarTexto(prefixo + u"%"_s));
        TDmPessoaPorMarcador::AdicionarCondicoes(u"#PESSOA_ID#"_s, &ds, marcadores);
        ds.AddOrder(nome, odAsc);
        ds.Open();
        QStringList nomes;
        for (ds.First(); !ds.Eof(); ds.Next())
            nomes << nome->AsString().mid(prefixo.size());
        return nomes;
    }
};

TEST_F(MarcadoresServidor, SemMarcadorAchaOsSemMarcadorEComMarcadoresTambem)
{
    const QString prefixo = nomeUnico("Marcadas") + u" "_s;
    const QString t1 = novoMarcador(nomeUnico("T1")), t2 = novoMarcador(nomeUnico("T2"));
    const QString a = novaPessoa(prefixo + u"A"_s), b = novaPessoa(prefixo + u"B"_s);
    novaPessoa(prefixo + u"C"_s);
    const QString d = novaPessoa(prefixo + u"D"_s);
    std::unique_ptr<TDmPessoaPorMarcador> dm(TCustomDM::Criar<TDmPessoaPorMarcador>());
    // A gets t1, B gets t2, D gets both and C stays without a tag; the four searches below follow
    // from this.
    dm->Adicionar(QStringList{t1}, QStringList{a, d});
    dm->Adicionar(QStringList{t2}, QStringList{b, d});

    EXPECT_EQ(pessoasCom(prefixo, {SemMarcador}), QStringList{u"C"_s});
    EXPECT_EQ(pessoasCom(prefixo, {t1, SemMarcador}), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
    EXPECT_EQ(pessoasCom(prefixo, {t2}), (QStringList{u"B"_s, u"D"_s}));
    // D has both tags but is listed once, because EXISTS tests for a match and does not multiply
    // rows as a join would.
    EXPECT_EQ(pessoasCom(prefixo, {t1, t2}), (QStringList{u"A"_s, u"B"_s, u"D"_s}));
}

TEST_F(MarcadoresServidor, MarcarEmMassaSoInsereOsParesQueFaltamNumaGravacao)
{
    const QString prefixo = nomeUnico("Em massa") + u" "_s;
    const QString t1 = novoMarcador(nomeUnico("M1")), t2 = novoMarcador(nomeUnico("M2")), t3 = novoMarcador(nomeUnico("M3"));
    const QString a = novaPessoa(prefixo + u"A"_s), b = novaPessoa(prefixo + u"B"_s), c = novaPessoa(prefixo + u"C"_s);
    // One of the nine pairs exists beforehand, so the bulk call has eight left to insert.
    valorDemo("INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) VALUES ('" + b.toUtf8() + "', '" + t2.toUtf8() +
              "') RETURNING 1");

    // Counts the traffic of the data module. It is declared before dm and so outlives it, as dm
    // works through this connection.
    TConexaoDemoContada contada;
    std::unique_ptr<TDmPessoaPorMarcador> dm(TCustomDM::Criar<TDmPessoaPorMarcador>());
    dm->cds->setClientConnection(contada.semPosse());
    dm->Adicionar(QStringList{}, QStringList{a, b});
    dm->Adicionar(QStringList{t1}, QStringList{});
    EXPECT_EQ(contada.buscas.size() + contada.gravacoes, 0) << "empty lists send nothing";

    dm->Adicionar(QStringList{t1, t2, t3}, QStringList{a, b, c});
    EXPECT_EQ(contada.gravacoes, 1);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_por_marcador WHERE pessoa_id IN ('" + a.toUtf8() + "','" + b.toUtf8() +
                        "','" + c.toUtf8() + "')"),
              u"9"_s);
    // A subset in another order: pairs are recognised by their ids, not by their position in the
    // lists.
    dm->Adicionar(QStringList{t3, t1}, QStringList{c, a});
    EXPECT_EQ(contada.gravacoes, 1) << "every pair there already: nothing to save";
}

TEST_F(MarcadoresServidor, NomeRepetidoRecusadoComAMensagemDoCadastro)
{
    const QString nome = nomeUnico("Repetido");
    novoMarcador(nome);
    std::unique_ptr<TDmMarcador> dm(TCustomDM::Criar<TDmMarcador>());
    dm->OpenLookups();
    dm->cds->Append();
    dm->NOME->setAsString(nome);
    // Post only stores the row locally; the repeated name is refused when ApplyUpdates sends it to
    // the server.
    dm->cds->Post();
    try {
        dm->cds->ApplyUpdates(0);
        FAIL() << "a repeated tag was saved";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Marcador já cadastrado."_s);
    }
}

TEST_F(MarcadoresServidor, ComboRecarregaMantendoAsMarcacoesQuandoOutroClienteRenomeia)
{
    std::unique_ptr<TDmMarcador> marcadores(TCustomDM::Criar<TDmMarcador>());
    const QString prefixo = nomeUnico("Combo");
    // A register of the test's own: the demo tags would do, but other tests add to them.
    const QString zeta = novoMarcador(prefixo + u" Zeta"_s), alfa = novoMarcador(prefixo + u" Alfa"_s);
    marcadores->OpenLookups();
    // Limits the register to the two tags of this test, so the item counts and positions below are
    // fixed whatever else the table holds.
    marcadores->cds->OnFilterRecord = [&](TDataSet&, bool& aceitar) {
        aceitar = marcadores->NOME->AsString().startsWith(prefixo);
    };
    marcadores->cds->setFiltered(true);

    TCheckComboBox combo;
    auto* com = TCheckComboHelper::Criar<TConfiguradorComboMarcador>(&combo, TDisponibilidadeItemSemMarcador::sgDisponivel,
                                                                      marcadores.get());
    TCheckComboBox semItem;
    auto* sem = TCheckComboHelper::Criar<TConfiguradorComboMarcador>(&semItem, TDisponibilidadeItemSemMarcador::sgIndisponivel,
                                                                      marcadores.get());
    // Two fixed entries plus two tags. The second combo is created without the "[ Sem Marcador ]"
    // entry and so has three items. Alfa comes before Zeta although it was inserted later.
    ASSERT_EQ(combo.QuantidadeItens(), 4);
    EXPECT_EQ(combo.Descricao(0), u"[ Todos ]"_s);
    EXPECT_EQ(combo.Descricao(1), u"[ Sem Marcador ]"_s);
    EXPECT_EQ(combo.Descricao(2), prefixo + u" Alfa"_s);
    EXPECT_EQ(combo.Descricao(3), prefixo + u" Zeta"_s);
    ASSERT_EQ(semItem.QuantidadeItens(), 3);
    EXPECT_EQ(semItem.Descricao(1), prefixo + u" Alfa"_s);

    // "[ Todos ]" adds nothing; nothing checked is refused.
    TQueryDataSet alvo;
    com->AdicionarCondicoes(u"P.PESSOA_ID"_s, &alvo);
    EXPECT_TRUE(alvo.Where().isEmpty());
    combo.ClicarItem(1);
    combo.ClicarItem(3);
    EXPECT_TRUE(com->SemMarcadorSelecionado());
    EXPECT_EQ(com->CheckedCount(), 2);
    com->AdicionarCondicoes(u"P.PESSOA_ID"_s, &alvo);
    EXPECT_TRUE(alvo.Where().contains(zeta));
    EXPECT_FALSE(alvo.Where().contains(alfa));
    semItem.ClicarItem(0);
    EXPECT_THROW(sem->AdicionarCondicoes(u"P.PESSOA_ID"_s, &alvo), EValidationError);

    // Renamed by another client: the refresh of the register reloads both combos.
    valorDemo("UPDATE marcador SET nome = " + TSQLUtils::FormatarTexto(prefixo + u" Beta"_s).toUtf8() + " WHERE marcador_id = '" +
              zeta.toUtf8() + "' RETURNING 1");
    // Beta still sorts after Alfa, so the renamed tag keeps position 3 and the checks can be
    // compared item by item.
    marcadores->cds->Refresh();
    ASSERT_EQ(combo.QuantidadeItens(), 4);
    EXPECT_EQ(combo.Descricao(3), prefixo + u" Beta"_s);
    EXPECT_TRUE(combo.Marcado(1));
    EXPECT_FALSE(combo.Marcado(2));
    EXPECT_TRUE(combo.Marcado(3)) << "the renamed tag stays checked";
    EXPECT_EQ(semItem.Descricao(2), prefixo + u" Beta"_s);
}

} // namespace
