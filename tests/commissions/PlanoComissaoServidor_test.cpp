// The commission plans against the local server: a band and its general row saved together, the
// general row deleted only with its band, the percentage/value pair of a rule, the fields a
// percentage needs, the server's refusals (a repeated band, a second general row), the plans
// loaded one fetch per level with the details following their master in memory, and the demo
// plans of server/schema/99ja-planos-comissao-demo.sql.
#include "ComissoesServidorTeste.h"

#include "commissions/DmPlanoComissao.h"
#include "commissions/RegistrarComissoes.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString FuncaoVendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString FuncaoIntermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);

// Asks the server for the id that belongs to a readable key, by the md5 the demo rows are keyed
// with, so the tests name rows instead of quoting uuids. A misspelled key still gives a
// well-formed id, which then finds no row.
QString demo(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

class PlanoComissaoServidor : public TComissoesServerTest
{
protected:

    // With a connection given, each query dataset of the module is switched to it before anything
    // is opened, so its counters see the traffic from the first fetch on. The tests declare the
    // connection before the module, so it is destroyed after the module that uses it. Without one,
    // the module keeps the connection it was created with.
    std::unique_ptr<TDmPlanoComissao> modulo(TConexaoDemoContada* conexao = nullptr)
    {
        std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
        if (conexao)
            for (TQueryDataSet* ds : dm->QueryDataSets())
                ds->setClientConnection(conexao->semPosse());
        return dm;
    }

    // A new plan with one band of the percentage, posted but not saved.
    static void novoPlano(TDmPlanoComissao& dm, const QString& nome, const char* faixa)
    {
        // The plan is posted before the band is appended, since the band is its detail. Posting
        // the band also brings its general row, so callers find three pending rows, one per level,
        // with the cursors on them.
        dm.cdsPlanoComissao->Append();
        dm.PLANO_DESCRICAO->setAsString(nome.left(30));
        dm.cdsPlanoComissao->Post();
        dm.cdsPlanoComissaoMeta->Append();
        dm.META_PERCENTUAL_ATINGIDO->setAsString(QString::fromLatin1(faixa));
        dm.cdsPlanoComissaoMeta->Post();
    }

    // Counts in the database rather than in the module's memory, so it shows what was really
    // saved. The result is text, hence the comparisons with "1" and "0".
    static QString contar(const char* tabela, const char* chave, const QString& valor)
    {
        return valorDemo("SELECT count(*) FROM " + QByteArray(tabela) + " WHERE " + chave + " = '" + valor.toUtf8() + "'");
    }
};

TEST_F(PlanoComissaoServidor, ABandComesWithItsGeneralRowWhichGoesOnlyWithTheBand)
{
    TConexaoDemoContada conexao;
    auto dm = modulo(&conexao);
    dm->AbrirPlanos();
    novoPlano(*dm, nomeUnico("Plano faixas"), "50");
    ASSERT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), 1) << "the band arrives with its general row";
    // An empty product is what marks the general row; the checks below tell it from product rows
    // by that alone.
    EXPECT_TRUE(dm->PRODUTO_PRODUTO_ID->IsNull());
    EXPECT_EQ(dm->PRODUTO_PLANO_COMISSAO_META_ID->AsString(), dm->META_PLANO_COMISSAO_META_ID->AsString());
    const QString plano = dm->PLANO_COMISSAO_ID->AsString();
    const QString faixa = dm->META_PLANO_COMISSAO_META_ID->AsString();
    // Taken just before the apply, so that only the writes of this one call are counted.
    const int gravacoes = conexao.gravacoes;
    ASSERT_EQ(dm->cdsPlanoComissao->ApplyUpdates(0), 0);
    EXPECT_EQ(conexao.gravacoes, gravacoes + 1) << "plan, band and general row in one apply";
    EXPECT_EQ(contar("plano_comissao_meta", "plano_comissao_id", plano), u"1"_s);
    // The text reads "rows without a product/all rows". "1/1" therefore proves both that one row
    // was saved and that it is the general one.
    EXPECT_EQ(valorDemo("SELECT count(*) FILTER (WHERE produto_id IS NULL) || '/' || count(*) FROM plano_comissao_produto "
                        "WHERE plano_comissao_meta_id = '" + faixa.toUtf8() + "'"),
              u"1/1"_s);

    // Alone, the general row stays; saved or not.
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissaoProduto->Delete(); }), u"Não é possível excluir este item."_s);
    EXPECT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), 1);
    // A second band, not saved, whose general row exists only in memory. The refusal must not
    // depend on the row having reached the server.
    dm->cdsPlanoComissaoMeta->Append();
    dm->META_PERCENTUAL_ATINGIDO->setAsString(u"90"_s);
    dm->cdsPlanoComissaoMeta->Post();
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissaoProduto->Delete(); }), u"Não é possível excluir este item."_s);
    // A band not saved yet takes its row with it; the saved one too.
    dm->cdsPlanoComissaoMeta->Delete();
    // Deleting the unsaved band moves the cursor, and Delete acts on the current row, so the saved
    // band is located by its key first.
    ASSERT_TRUE(dm->cdsPlanoComissaoMeta->LocateRecordByPk(faixa));
    dm->cdsPlanoComissaoMeta->Delete();
    ASSERT_EQ(dm->cdsPlanoComissao->ApplyUpdates(0), 0);
    EXPECT_EQ(contar("plano_comissao_meta", "plano_comissao_id", plano), u"0"_s);
    EXPECT_EQ(contar("plano_comissao_produto", "plano_comissao_meta_id", faixa), u"0"_s);
    // Nothing may stay pending among the product rows: neither the row of the band that was never
    // saved nor the one already deleted on the server.
    EXPECT_EQ(dm->cdsPlanoComissaoProduto->ChangeCount(), 0);
    // Product rows may go freely.
    dm->cdsPlanoComissaoMeta->Append();
    dm->META_PERCENTUAL_ATINGIDO->setAsString(u"10"_s);
    dm->cdsPlanoComissaoMeta->Post();
    // The new band already has its general row, so this is its second product row. Deleting it
    // must leave a count of one, the general row. Nothing is applied after this point, so the
    // product id never reaches the server.
    dm->cdsPlanoComissaoProduto->Append();
    dm->PRODUTO_PRODUTO_ID->setAsString(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    dm->cdsPlanoComissaoProduto->Post();
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissaoProduto->Delete(); }), QString());
    EXPECT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), 1);
}

TEST_F(PlanoComissaoServidor, ARuleKeepsOnlyOneOfPercentageAndValueAndAPercentageNeedsItsFields)
{
    auto dm = modulo();
    dm->AbrirPlanos();
    novoPlano(*dm, nomeUnico("Plano regras"), "0");
    // Append alone sets the defaults checked here: "P" as the type of both commissions and zero in
    // the four amounts. The row stays in insert state through all the cases below, which only type
    // into its fields.
    dm->cdsPlanoComissaoPessoa->Append();
    EXPECT_EQ(dm->REGRA_DIFERENCIAR_INTERMEDIARIO->AsString(), u"0"_s);
    EXPECT_EQ(dm->REGRA_TIPO_COMISSAO->AsString(), u"P"_s);
    EXPECT_EQ(dm->REGRA_TIPO_COMISSAO_INTERMEDIARIO->AsString(), u"P"_s);
    for (TField* f : {dm->REGRA_PERCENTUAL, dm->REGRA_VALOR, dm->REGRA_PERCENTUAL_COM_INTERMEDIARIO,
                      dm->REGRA_VALOR_COM_INTERMEDIARIO})
        EXPECT_EQ(f->AsCurrency(), Currency()) << f->FieldName().toStdString();

    // Each case first fills one field (antes), then types into another (digitado), and states what
    // must be left in the first one.
    struct TCaso
    {
        const char* caso;
        TField* antes;
        const char* valorAntes;
        TField* digitado;
        const char* valorDigitado;
        const char* esperado;
    };
    // The rule under test: an amount above zero clears the other one of its pair, while zero or a
    // negative amount leaves it alone. 0.000001 would become zero if rounded to four decimals, so
    // that case catches a comparison made on a rounded amount. The last case crosses the pairs,
    // which must not affect each other.
    const TCaso casos[] = {
        {"percentage over a value", dm->REGRA_VALOR, "10", dm->REGRA_PERCENTUAL, "2.5", "0"},
        {"zero percentage leaves the value", dm->REGRA_VALOR, "10", dm->REGRA_PERCENTUAL, "0", "10"},
        {"negative percentage leaves the value", dm->REGRA_VALOR, "10", dm->REGRA_PERCENTUAL, "-1", "10"},
        {"a millionth still counts", dm->REGRA_VALOR, "10", dm->REGRA_PERCENTUAL, "0.000001", "0"},
        {"value over a percentage", dm->REGRA_PERCENTUAL, "3", dm->REGRA_VALOR, "15", "0"},
        {"zero value leaves the percentage", dm->REGRA_PERCENTUAL, "3", dm->REGRA_VALOR, "0", "3"},
        {"intermediary: percentage over a value", dm->REGRA_VALOR_COM_INTERMEDIARIO, "10",
         dm->REGRA_PERCENTUAL_COM_INTERMEDIARIO, "2.5", "0"},
        {"intermediary: value over a percentage", dm->REGRA_PERCENTUAL_COM_INTERMEDIARIO, "4",
         dm->REGRA_VALOR_COM_INTERMEDIARIO, "7", "0"},
        {"the plain pair leaves the intermediary's alone", dm->REGRA_VALOR_COM_INTERMEDIARIO, "10", dm->REGRA_PERCENTUAL,
         "2.5", "10"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The four fields go back to zero so that no case inherits from the one before. The first
        // case ends with a percentage of 2.5, for instance, and the second needs the value 10 to
        // stand with no percentage beside it.
        for (TField* f : {dm->REGRA_PERCENTUAL, dm->REGRA_VALOR, dm->REGRA_PERCENTUAL_COM_INTERMEDIARIO,
                          dm->REGRA_VALOR_COM_INTERMEDIARIO})
            f->setAsString(u"0"_s);
        // The order matters, because the last field typed wins. With 10 in the value and then 2.5
        // in the percentage, the value drops to 0; typed the other way round, the percentage would
        // be cleared.
        c.antes->setAsString(QString::fromLatin1(c.valorAntes));
        c.digitado->setAsString(QString::fromLatin1(c.valorDigitado));
        EXPECT_EQ(c.antes->AsCurrency(), *Currency::parse(QString::fromLatin1(c.esperado)));
    }

    dm->REGRA_FUNCAO_PESSOA_ID->setAsString(FuncaoVendedor);
    dm->REGRA_PERCENTUAL->setAsString(u"2.5"_s);
    // A null string stands for a cleared field and the second entry for one with only blanks; both
    // count as not informed.
    for (const QString& vazio : {QString(), u"  "_s}) {
        if (vazio.isNull())
            dm->REGRA_PERCENTUAL_SOBRE->Clear();
        else
            dm->REGRA_PERCENTUAL_SOBRE->setAsString(vazio);
        EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissaoPessoa->Post(); }),
                  u"Informe os campos sobre os quais o percentual de comissão será calculado."_s);
        // A refused post must leave the row in insert state, so that the user can correct it. The
        // next round and the lines after the loop go on with this same row.
        EXPECT_EQ(dm->cdsPlanoComissaoPessoa->State(), TDataSetState::dsInsert);
    }
    // Typing the value 25 also clears the 2.5 typed before, which is why the saved row below shows
    // a percentage of zero.
    dm->REGRA_TIPO_COMISSAO->setAsString(u"V"_s);
    dm->REGRA_VALOR->setAsString(u"25"_s);
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissaoPessoa->Post(); }), QString()) << "a value needs no fields";
    // The same role again under another product row is fine; twice in one row the server refuses.
    ASSERT_EQ(dm->cdsPlanoComissao->ApplyUpdates(0), 0);
    const QString regra = dm->REGRA_PLANO_COMISSAO_PESSOA_ID->AsString();
    // The dash stands for a null percentual_sobre: the two blanks typed last were not stored as
    // text.
    EXPECT_EQ(valorDemo("SELECT tipo_comissao || ' ' || valor || ' ' || percentual || ' ' || coalesce(percentual_sobre, '-') "
                        "FROM plano_comissao_pessoa WHERE plano_comissao_pessoa_id = '" + regra.toUtf8() + "'"),
              u"V 25.0000 0.000000 -"_s);
    // This rule is complete, so the local post accepts it although the role is already in the same
    // product row. The refusal comes only with the apply.
    dm->cdsPlanoComissaoPessoa->Append();
    dm->REGRA_FUNCAO_PESSOA_ID->setAsString(FuncaoVendedor);
    dm->REGRA_PERCENTUAL->setAsString(u"1"_s);
    dm->REGRA_PERCENTUAL_SOBRE->setAsString(u"ValorTotal"_s);
    dm->cdsPlanoComissaoPessoa->Post();
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissao->ApplyUpdates(0); }), u"Função já cadastrada para este produto."_s);
    // The refused rule is still pending, not lost.
    EXPECT_EQ(dm->cdsPlanoComissaoPessoa->ChangeCount(), 1);
}

TEST_F(PlanoComissaoServidor, TheServerRefusesARepeatedBandAndASecondGeneralRowLosingNothing)
{
    auto dm = modulo();
    dm->AbrirPlanos();
    novoPlano(*dm, nomeUnico("Plano repetido"), "100");
    ASSERT_EQ(dm->cdsPlanoComissao->ApplyUpdates(0), 0);
    const QString plano = dm->PLANO_COMISSAO_ID->AsString();
    const QString faixa = dm->META_PLANO_COMISSAO_META_ID->AsString();

    // The repeated 100 passes the local post; only the server compares it with the band already
    // saved.
    dm->cdsPlanoComissaoMeta->Append();
    dm->META_PERCENTUAL_ATINGIDO->setAsString(u"100"_s);
    dm->cdsPlanoComissaoMeta->Post();
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissao->ApplyUpdates(0); }), u"Percentual de Meta já cadastrado neste plano."_s);
    EXPECT_EQ(dm->cdsPlanoComissaoMeta->ChangeCount(), 1) << "the band stays to be corrected";
    // The general row that came with the refused band is pending along with it.
    EXPECT_EQ(dm->cdsPlanoComissaoProduto->ChangeCount(), 1);
    dm->cdsPlanoComissaoMeta->Edit();
    // Any percentage not yet in the plan would do. The same pending row is edited, so the next
    // apply saves it with its general row and the plan ends with two bands.
    dm->META_PERCENTUAL_ATINGIDO->setAsString(u"100.5"_s);
    dm->cdsPlanoComissaoMeta->Post();
    ASSERT_EQ(dm->cdsPlanoComissao->ApplyUpdates(0), 0);
    EXPECT_EQ(contar("plano_comissao_meta", "plano_comissao_id", plano), u"2"_s);

    // A client that skips its own rule still cannot give a band a second general row.
    ASSERT_TRUE(dm->cdsPlanoComissaoMeta->LocateRecordByPk(faixa));
    // The band located above already has its general row in the database. Appending a row with the
    // product cleared makes a second one, which the local post lets through so that the server's
    // own rule is reached.
    dm->cdsPlanoComissaoProduto->Append();
    dm->PRODUTO_PRODUTO_ID->Clear();
    dm->cdsPlanoComissaoProduto->Post();
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsPlanoComissao->ApplyUpdates(0); }),
              u"Esta faixa de meta já possui a regra geral de produtos."_s);
    EXPECT_EQ(contar("plano_comissao_produto", "plano_comissao_meta_id", faixa), u"1"_s);
}

TEST_F(PlanoComissaoServidor, PlansLoadOneFetchPerLevelAndEachMasterShowsItsOwnChildren)
{
    TConexaoDemoContada conexao;
    auto dm = modulo(&conexao);
    dm->AbrirPlanos();
    for (const char* p : {"dspPlanoComissao", "dspPlanoComissaoMeta", "dspPlanoComissaoProduto", "dspPlanoComissaoPessoa"})
        EXPECT_EQ(conexao.buscas.count(QString::fromLatin1(p)), 1) << p;
    // The total may include fetches other than the four levels, so later checks compare against it
    // instead of a fixed number.
    const int buscas = int(conexao.buscas.size());

    ASSERT_TRUE(dm->cdsPlanoComissao->LocateRecordByPk(demo("plano-comissao-demo-padrao")));
    EXPECT_EQ(dm->PLANO_DESCRICAO->AsString(), u"Plano Padrão"_s);
    EXPECT_EQ(dm->cdsPlanoComissaoMeta->RecordCount(), 3);
    // What a demo band must show: its key, its number of product rows, and the number of rules
    // under its general row.
    struct TFaixa
    {
        const char* chave;
        int produtos;
        int regrasDaGeral;
    };
    // The band of 0 has only its general row, with two rules. The band of 100 has a general row
    // with two rules and also a product row with a single rule, a fixed value of 50.
    for (const TFaixa& f : {TFaixa{"plano-comissao-demo-padrao-0", 1, 2}, TFaixa{"plano-comissao-demo-padrao-100", 2, 2}}) {
        SCOPED_TRACE(f.chave);
        ASSERT_TRUE(dm->cdsPlanoComissaoMeta->LocateRecordByPk(demo(f.chave)));
        EXPECT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), f.produtos);
        // Moving through the product rows is what changes the rules dataset: its RecordCount
        // covers only the rules of the current product row, so it has to be read inside the loop.
        for (dm->cdsPlanoComissaoProduto->First(); !dm->cdsPlanoComissaoProduto->Eof(); dm->cdsPlanoComissaoProduto->Next()) {
            EXPECT_EQ(dm->PRODUTO_PLANO_COMISSAO_META_ID->AsString(), demo(f.chave));
            if (dm->PRODUTO_PRODUTO_ID->IsNull()) {
                EXPECT_EQ(dm->cdsPlanoComissaoPessoa->RecordCount(), f.regrasDaGeral);
            } else {
                // The fields read next belong to the current rule, so there must be exactly one.
                ASSERT_EQ(dm->cdsPlanoComissaoPessoa->RecordCount(), 1);
                EXPECT_EQ(dm->REGRA_TIPO_COMISSAO->AsString(), u"V"_s);
                EXPECT_EQ(dm->REGRA_VALOR->AsCurrency(), Currency::fromUnits(50));
            }
            for (dm->cdsPlanoComissaoPessoa->First(); !dm->cdsPlanoComissaoPessoa->Eof(); dm->cdsPlanoComissaoPessoa->Next())
                EXPECT_EQ(dm->REGRA_PLANO_COMISSAO_PRODUTO_ID->AsString(), dm->PRODUTO_PLANO_COMISSAO_PRODUTO_ID->AsString());
        }
    }
    EXPECT_EQ(conexao.buscas.size(), buscas) << "navigating fetches nothing";
    // Reopening fetches every level again, once.
    dm->AbrirPlanos();
    EXPECT_EQ(conexao.buscas.count(u"dspPlanoComissaoPessoa"_s), 2);
    // Four more fetches, one per level: whatever else the first opening may have fetched is not
    // fetched again.
    EXPECT_EQ(conexao.buscas.size(), buscas + 4);
}

TEST_F(PlanoComissaoServidor, ThePersonInARoleNamesHisPlan)
{
    std::unique_ptr<TDmFuncaoPessoa> funcoes(TCustomDM::Criar<TDmFuncaoPessoa>());
    funcoes->OpenLookups();
    // The role is located first because the people are its detail and only those of the current
    // role can be found.
    ASSERT_TRUE(funcoes->cdsFuncaoPessoa->LocateRecordByPk(FuncaoVendedor));
    ASSERT_TRUE(funcoes->cdsFuncaoPessoaPessoa->LocateRecordByPk(demo("funcao-demo-vendedor-1")));
    EXPECT_EQ(funcoes->FPP_PLANO->AsString(), u"Plano Sênior"_s);
    // A plan someone follows cannot be deleted.
    auto dm = modulo();
    dm->AbrirPlanos();
    ASSERT_TRUE(dm->cdsPlanoComissao->LocateRecordByPk(demo("plano-comissao-demo-senior")));
    // Delete only marks the plan in memory; the server refuses it when the change is applied.
    dm->cdsPlanoComissao->Delete();
    const QString mensagem = mensagemFinanceira([&] { dm->cdsPlanoComissao->ApplyUpdates(0); });
    // Only the opening of the message is compared, so the rest of its wording is left free.
    EXPECT_TRUE(mensagem.startsWith(u"Desculpe, não é possível excluir"_s)) << mensagem.toStdString();
    EXPECT_EQ(contar("plano_comissao", "plano_comissao_id", demo("plano-comissao-demo-senior")), u"1"_s);
}

} // namespace
