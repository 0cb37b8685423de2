// The billing rules on the local server: the defaults and descriptions of a new rule, the custom
// day ranges refused before the post, the duplicates the server refuses, the registers' question
// about a supplier's product and the due dates recomputed through the web API.
#include "RegrasFaturamentoTeste.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "platform/Field.h"
#include "registers/RegrasFaturamentoPessoaIntf.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives a person-rule module and the rule module it holds: a person record is appended and posted
// first, rules are then appended under it, and ApplyUpdates on the person dataset sends both to
// the server. Tests start from modulo(), which loads no records, so what such a module holds is
// what the test put in it. Errors are compared as the text mensagemFinanceira returns, where an
// empty string means that nothing was raised. What was saved is read back with SQL, apart from the
// module.
class RegrasFaturamento : public TRegrasFaturamentoTeste
{
protected:
    // A new person-rule record of the kind (and the person, when given), left in insert state.
    static void novoRegistro(TDmRegraFaturamentoPessoa& dm, const char* tipo, const QString& pessoa = {})
    {
        dm.cds->Append();
        // The key is set here rather than awaited from the server, so a test can read it before
        // saving, as the duplicates test does to delete its row.
        dm.REGRA_FATURAMENTO_PESSOA_ID->setAsString(GerarGUID());
        // Without a person the field stays unset, and the record stands for every person of its
        // kind.
        if (!pessoa.isEmpty())
            dm.PESSOA_ID->setAsString(pessoa);
        dm.PESSOA_TIPO->setAsString(QString::fromLatin1(tipo));
        // Post keeps the record in the module only; nothing is sent until ApplyUpdates.
        dm.cds->Post();
    }
    // Appends a rule under the current person record and leaves it in insert state with just its
    // key set by hand; the caller fills the rest and then posts or cancels. The person record must
    // exist by then, because the default description follows its kind.
    static void novaRegra(TDmRegraFaturamento& r)
    {
        r.cds->Append();
        r.REGRA_FATURAMENTO_ID->setAsString(GerarGUID());
    }
};

} // namespace

TEST_F(RegrasFaturamento, RegraNovaComOsPadroesEADescricaoDoTipo)
{
    auto dm = modulo();
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    // F and R share a description but not the word from DescricaoTipoDeRegra, so both kinds are
    // needed to tell the two results apart.
    const struct
    {
        const char* tipo;
        const char* descricao;
        const char* palavra;
    } casos[] = {{"F", "Fatura Fornecedor", "fornecedor"}, {"R", "Fatura Fornecedor", "representante"},
                 {"C", "Fatura Cliente", "cliente"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        novoRegistro(*dm, c.tipo, pessoa());
        novaRegra(r);
        EXPECT_EQ(r.DESCRICAO->AsString(), QString::fromLatin1(c.descricao));
        EXPECT_EQ(dm->DescricaoTipoDeRegra(), QString::fromLatin1(c.palavra));
        // The defaults are read while the rule is still being inserted, which shows that they are
        // filled on Append and not on Post.
        EXPECT_EQ(QStringList({r.DESTINO->AsString(), r.FECHAMENTO->AsString(), r.PRAZO->AsString(),
                               r.FATURAR_POR_DATA->AsString(), r.VENCIMENTO_FERIADO_FDS->AsString(),
                               r.MOVIMENTO->AsString()}),
                  QStringList({u"Todos"_s, u"DIARIO"_s, u"1"_s, u"DV"_s, u"N"_s, u"todos"_s}));
        // Drops the rule alone. The person records stay in the module from case to case, and each
        // new one becomes the current record.
        r.cds->Cancel();
    }
    // No kind to ask: no description.
    TDmRegraFaturamento solto;
    EXPECT_TRUE(solto.DescricaoPadrao().isEmpty());
    // DIARIO is the default above, yet its lower-case form is refused: the lookup goes by exact
    // case.
    EXPECT_EQ(mensagemFinanceira([] { TDmRegraFaturamento::EnumeradorFechamento(u"diario"_s); }),
              u"Fechamento não registrado."_s);
    EXPECT_EQ(mensagemFinanceira([] { TDmRegraFaturamento::EnumeradorFaturarPorData(u"XX"_s); }),
              u"Faturar por data não registrado."_s);
}

TEST_F(RegrasFaturamento, PeriodosCustomizadosConferidosAntesDeGravar)
{
    auto dm = modulo();
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    novoRegistro(*dm, "C", pessoa());
    const QString invalido = u"Informe um período customizado válido."_s;
    struct Caso
    {
        const char* periodos;
        const char* vencimentos;
        QString erro;
    };
    // A range may run over the end of the month: 21-5 is accepted after 6-20 because its end, 5,
    // stays below the first start, 6. In 10-25;26-12 the end 12 passes the first start 10, so it
    // is refused. In 16-31;1-15 the second start 1 does not come after the first end 31. A due day
    // of 0, like an empty due list, gives the general message.
    const Caso casos[] = {
        {"1-10;11-20;21-31", "", invalido},
        {"1-10;11-20;21-31", "10;20;0", invalido},
        {"1-10;11-20;21-31", "10;20", invalido}, // a due list shorter than its ranges
        {"6-20;21-5;6-10", "25;10;15", {}},
        {"6-20;21-5", "25;10", {}},
        {"10-25;26-12", "30;15", u"Dia fim do período 2 deve ser menor que dia início do período 1."_s},
        {"16-31;1-15", "5;20", u"Dia início do período 2 deve ser maior que dia fim do período 1."_s},
        {"1-10;x-20", "10;20", u"'x' não é um valor inteiro válido."_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodos + std::string(" / ") + c.vencimentos);
        novaRegra(r);
        r.FECHAMENTO->setAsString(u"CUSTOMIZADO"_s);
        r.PERIODO_CUSTOMIZADO->setAsString(QString::fromLatin1(c.periodos));
        r.VENCIMENTO_PERIODO_CUSTOMIZADO->setAsString(QString::fromLatin1(c.vencimentos));
        // The check runs on Post, so no case here needs to reach the server.
        EXPECT_EQ(mensagemFinanceira([&] { r.cds->Post(); }), c.erro);
        // An accepted rule is already in the dataset and has to be deleted, while a refused Post
        // leaves it in insert state, where Cancel drops it. Either way the next case starts with
        // no rule pending.
        if (c.erro.isEmpty())
            r.cds->Delete();
        else
            r.cds->Cancel();
    }
}

TEST_F(RegrasFaturamento, SemanalTrocadoPorMensalApagaOInicioDaSemanaNoServidor)
{
    auto dm = modulo();
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    const QString id = GerarGUID();
    dm->cds->Append();
    dm->REGRA_FATURAMENTO_PESSOA_ID->setAsString(id);
    dm->PESSOA_ID->setAsString(pessoa());
    dm->PESSOA_TIPO->setAsString(u"F"_s);
    dm->cds->Post();
    novaRegra(r);
    r.FECHAMENTO->setAsString(u"SEMANAL"_s);
    r.INICIO_SEMANA->setAsString(u"3"_s);
    r.cds->Post();
    // The week start survives a weekly Post, so its absence in the final query comes from the
    // change to MENSAL.
    EXPECT_EQ(r.INICIO_SEMANA->AsString(), u"3"_s);
    r.cds->Edit();
    r.FECHAMENTO->setAsString(u"MENSAL"_s);
    r.cds->Post();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    // coalesce shows '-' for a null alone; an empty string would leave the middle column blank and
    // fail the comparison.
    EXPECT_EQ(Consultar("SELECT fechamento, coalesce(inicio_semana, '-'), descricao FROM regra_faturamento "
                        "WHERE regra_faturamento_pessoa_id = '" + id.toUtf8() + "'"),
              QStringList{u"MENSAL|-|Fatura Fornecedor"_s});
}

TEST_F(RegrasFaturamento, DuplicadosRecusadosPeloServidor)
{
    const QString p = pessoa();
    // Looks for a kind that has no all-persons record yet. With one already there, the first save
    // would be refused too and the case would prove nothing.
    const QString tipoSemRegistro = Consultar("SELECT t FROM unnest(ARRAY['C', 'F', 'R']) t WHERE NOT EXISTS "
                                              "(SELECT 1 FROM regra_faturamento_pessoa WHERE pessoa_id IS NULL AND "
                                              "pessoa_tipo = t) LIMIT 1").value(0);
    struct Caso
    {
        const char* nome;
        QString pessoa;
        QString tipo;
    };
    const Caso casos[] = {{"the same person twice", p, u"F"_s}, {"every person of a kind twice", {}, tipoSemRegistro}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.tipo.isEmpty())
            continue; // every kind has its all-persons record already (left by an earlier run)
        QString primeiro;
        // Each pass uses a new module and a new key, so the second save can clash only on person
        // and kind. The first must give no error and the second must be refused.
        for (int vez = 0; vez < 2; ++vez) {
            auto dm = modulo();
            novoRegistro(*dm, c.tipo.toLatin1().constData(), c.pessoa);
            if (vez == 0)
                primeiro = dm->REGRA_FATURAMENTO_PESSOA_ID->AsString();
            const QString erro = mensagemFinanceira([&] { dm->cds->ApplyUpdates(0); });
            EXPECT_EQ(erro, vez == 0 ? QString() : u"Pessoa já cadastrada"_s);
        }
        // Deletes the row saved by the first pass; an all-persons record left behind would use up
        // its kind for later runs.
        executarDemo("DELETE FROM regra_faturamento_pessoa WHERE regra_faturamento_pessoa_id = '" + primeiro.toUtf8() + "'");
    }
    // Two identical rules of one record.
    auto dm = modulo();
    novoRegistro(*dm, "C", pessoa());
    for (int i = 0; i < 2; ++i) {
        novaRegra(*dm->RegraFaturamento());
        dm->RegraFaturamento()->cds->Post();
    }
    // Both rules go in one save and differ in their keys alone, so the refusal rests on their
    // content.
    EXPECT_EQ(mensagemFinanceira([&] { dm->cds->ApplyUpdates(0); }), u"Regra já cadastrado"_s);
}

TEST_F(RegrasFaturamento, RegraDoProdutoDoFornecedorParaOsCadastros)
{
    const QString comRegra = pessoa(), semProduto = pessoa();
    const QString produto = Consultar("SELECT id FROM produto ORDER BY id LIMIT 1").value(0).trimmed();
    auto dm = modulo();
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    novoRegistro(*dm, "F", comRegra);
    novaRegra(r);
    r.PRODUTO_ID->setAsString(produto);
    r.cds->Post();
    // One record at a time, as the editor saves them.
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    novoRegistro(*dm, "F", semProduto);
    novaRegra(r);
    r.cds->Post();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    // The module answers for its current record, which is the one appended last, although the
    // earlier record does have a rule for this product.
    EXPECT_FALSE(dm->PossuiRegraProduto(produto)) << "the current record's only rule has no product";

    // The registers ask through the registry, over the shared lookup read now.
    if (auto* compartilhado = GetLookup().Obter<TDmRegraFaturamentoPessoa>(); compartilhado->cds->Active())
        compartilhado->RefreshPersonalizado(u"dspRegraFaturamentoPessoa"_s);
    const auto regras = TAppRegistry::Instance().TryGet<IRegrasFaturamentoPessoa>();
    ASSERT_TRUE(regras);
    EXPECT_TRUE(regras->PossuiRegraProduto(comRegra, produto));
    // A rule without a product does not count as a rule for this one, and a person with no record,
    // asked about next, gives false as well.
    EXPECT_FALSE(regras->PossuiRegraProduto(semProduto, produto));
    EXPECT_FALSE(regras->PossuiRegraProduto(GerarGUID(), produto));
}

TEST_F(RegrasFaturamento, RecalcularVencimentosPerguntaEMudaAsFaturasNoServidor)
{
    // NovaFatura takes the person's id as NovaPessoa returns it, while the field needs it without
    // its first and last characters.
    const QString literal = NovaPessoa(), p = literal.mid(1).chopped(1);
    const QString fatura = NovaFatura(literal, {u"100"_s}, nullptr, "F", 10);
    ASSERT_FALSE(fatura.isEmpty());
    // Moving the issue date back makes the base of the count visible: 30 days from issue is 27
    // from today, whereas counting from today would give 30.
    executarDemo("UPDATE financeiro SET emissao = current_date - 3, gerado_sistema = true WHERE financeiro_id = '" + fatura.toUtf8() + "'");
    auto dm = modulo();
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    novoRegistro(*dm, "F", p);
    novaRegra(r);
    r.PRAZO->setAsInteger(30);
    r.cds->Post();
    // No question installed: saved, nothing recomputed.
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    // The due date is read as days from today, so the expected numbers hold on whatever day the
    // test runs.
    const QByteArray vencimento = "SELECT vencimento - current_date FROM financeiro WHERE financeiro_id = '" +
                                  fatura.toUtf8() + "'";
    EXPECT_EQ(Consultar(vencimento), QStringList{u"10"_s});

    int perguntas = 0;
    bool resposta = false;
    // The answer is captured by reference, so changing resposta later changes the reply without
    // installing the question again.
    dm->OnPerguntarRecalcularVencimentos = [&] {
        ++perguntas;
        return resposta;
    };
    dm->RecalcularVencimentos();
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(Consultar(vencimento), QStringList{u"10"_s}) << "declined";
    resposta = true;
    dm->RecalcularVencimentos();
    EXPECT_EQ(Consultar(vencimento), QStringList{u"27"_s}) << "issued 3 days ago, due 30 days after";

    // An unknown record is refused by the server.
    EXPECT_FALSE(mensagemFinanceira([] { TZinvoAPIFatura().RecalcularVencimentos(GerarGUID()); }).isEmpty());
}
