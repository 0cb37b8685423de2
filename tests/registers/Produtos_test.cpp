/*
 * Tests the client data modules for people, products, supplies, representatives and tax rules.
 * Tests on the bare suites open their datasets empty and work in memory, with a fake authorization
 * that logs each check; those on the server fixture insert rows by SQL, load them through the
 * modules and save them back. Supplies are details of a product and representatives are details of
 * a supply, so the parent must be current before a detail is added, and ApplyUpdates on the
 * product sends all three levels. Rules are met at two moments: some at Post, on the client, and
 * others at ApplyUpdates, when the server answers.
 */
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"
#include "registers/PermissoesProduto.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "registers/RegrasFaturamentoPessoaIntf.h"
#include "registers/RepresentanteDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the generated key. The tests use F for a natural person and J for a legal one, and the
// search tests depend on that difference.
QString novaPessoa(const QString& nome, const char* tipo = "J")
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() + ", '" + tipo +
                     "') RETURNING pessoa_id");
}

// A product of the demo schema with one supply of each person given.
QString novoProduto(const QString& nome, const QStringList& fornecedores, const char* tipo = "OU")
{
    const QString id = valorDemo("INSERT INTO produto (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() + ", '" +
                                 tipo + "') RETURNING id");
    // An empty list leaves the product without supplies. The client would refuse such an OU
    // product at Post, but direct SQL does not pass through that rule.
    for (const QString& f : fornecedores)
        valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + id.toUtf8() + "', '" + f.toUtf8() +
                  "') RETURNING fornecimento_id");
    return id;
}

// The fake authorization holds and logs its entries as the permission followed by a bar, so the
// expected lists in the tests are built the same way. UnificarFornecedores is not among these
// rights.
QSet<QString> todasPermissoesProduto()
{
    QSet<QString> d;
    for (const char* p : {PermissaoProduto::Editar, PermissaoProduto::AdicionarFornecedor, PermissaoProduto::EditarFornecedor,
                          PermissaoProduto::ExcluirFornecedor, PermissaoProduto::AdicionarRepresentante,
                          PermissaoProduto::EditarRepresentante, PermissaoProduto::ExcluirRepresentante})
        d << QString::fromLatin1(p) + u'|';
    return d;
}

// A product module whose permission checks are recorded.
struct TProdutoTeste
{
    // One fake is shared by the product, supplier and representative modules. Their checks
    // therefore land in a single list in the order they happen, and removing a right affects all
    // three at once.
    TProdutoTeste() : autorizacao(std::make_shared<TAutorizacaoFalsa>(todasPermissoesProduto()))
    {
        dm.reset(TCustomDM::Criar<TDmProduto>());
        for (TCustomDM* m : std::initializer_list<TCustomDM*>{dm.get(), dm->Fornecedor(), dm->Fornecedor()->Representante()})
            m->setAutorizacao(autorizacao);
    }
    // The nested modules are reached through dm, so these references are good for as long as dm
    // lives.
    TDmFornecedorClient& forn() { return *dm->Fornecedor(); }
    TDmRepresentanteClient& rep() { return *dm->Fornecedor()->Representante(); }
    // The product has to be the current record before its details are fetched, since the supplies
    // are those of that record.
    void abrir(const QString& produto)
    {
        dm->cdsProduto->GetRecordByPK(produto);
        dm->cdsProduto->FetchDetails();
    }
    // Tests change direitos to take rights away and read verificacoes to see what was checked.
    std::shared_ptr<TAutorizacaoFalsa> autorizacao;
    std::unique_ptr<TDmProduto> dm;
};

// Gives an empty text when f throws nothing, so comparing with QString() means success. An
// Exception that is not a validation error gets a prefix, which lets one comparison prove both the
// message and the kind of error.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    } catch (const Exception& e) {
        return u"Exception: "_s + e.message();
    }
    return {};
}

// Adds nothing to the logged-in fixture; it groups the tests that need the server and the demo
// schema.
class ProdutosServidor : public TLoggedInServerTest
{
};

// The unique mark in the names makes exact comparisons possible even when the schema already holds
// other people.
TEST_F(ProdutosServidor, PesquisaDePessoasPorCodigoNomeTipoEIds)
{
    const QString marca = nomeUnico("Pesquisa");
    const QString fisica = novaPessoa(marca + u" Fisica"_s, "F");
    const QString juridica = novaPessoa(marca + u" Juridica"_s, "J");
    // Gives the natural person a second name and a number of its own. The text "Razão" plus the
    // mark occurs in no other name, so a hit on it can come from razao_social alone.
    valorDemo("UPDATE pessoa SET razao_social = " + TSQLUtils::FormatarTexto(u"Razão "_s + marca).toUtf8() +
              ", cpf = '98765432100' WHERE pessoa_id = '" + fisica.toUtf8() + "' RETURNING 1");
    const int codigo = valorDemo("SELECT codigo FROM pessoa WHERE pessoa_id = '" + juridica.toUtf8() + "'").toInt();

    std::unique_ptr<TDmPessoaLookupClient> dm(TCustomDM::Criar<TDmPessoaLookupClient>());
    // The keys are sorted because the order of the result is not under test. The walk leaves the
    // cursor at the end, so fields must not be read afterwards without positioning again.
    const auto ids = [&] {
        QStringList l;
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            l << dm->PESSOA_ID->AsString();
        l.sort();
        return l;
    };
    QStringList ambas{fisica, juridica};
    ambas.sort();
    dm->Pesquisar(marca, tpTodos);
    EXPECT_EQ(ids(), ambas);
    dm->Pesquisar(marca, tpJuridica);
    EXPECT_EQ(ids(), QStringList{juridica});
    // The company name is searched too.
    dm->Pesquisar(u"Razão "_s + marca, tpTodos);
    EXPECT_EQ(ids(), QStringList{fisica});
    // A number is a code or a piece of a name.
    dm->Pesquisar(QString::number(codigo), tpTodos);
    // Membership is checked instead of equality, as other people may have the same digits in a
    // name.
    EXPECT_TRUE(ids().contains(juridica));
    dm->Pesquisar(QString::number(codigo), tpFisica);
    EXPECT_FALSE(ids().contains(juridica));

    // The kind also narrows a search by ids: two keys go in and the natural person alone comes
    // out.
    dm->Pesquisar(QStringList{fisica, juridica}, tpFisica);
    EXPECT_EQ(ids(), QStringList{fisica});
    dm->Pesquisar(QStringList{}, tpTodos);
    EXPECT_EQ(ids(), QStringList{fisica}) << "an empty list leaves the rows alone";

    // Success leaves the dataset on the person found, which the next line relies on. An unknown
    // code gives false and not an exception.
    EXPECT_TRUE(dm->AbrirPessoaPorCodigo(codigo));
    EXPECT_EQ(dm->PESSOA_ID->AsString(), juridica);
    EXPECT_FALSE(dm->AbrirPessoaPorCodigo(-5));
    dm->AbrirPorCPFCNPJ({u"98765432100"_s}, {});
    EXPECT_EQ(ids(), QStringList{fisica});
    // Two empty lists open the dataset with no rows, whereas Pesquisar with an empty list of ids
    // keeps the rows it had.
    dm->AbrirPorCPFCNPJ({}, {});
    EXPECT_TRUE(dm->cds->Active());
    EXPECT_TRUE(dm->cds->IsEmpty());

    EXPECT_EQ(TDmPessoaLookupClient::PessoaNomePorID(juridica), marca + u" Juridica"_s);
    // An unknown id throws, so a caller never mistakes a missing person for one with an empty
    // name.
    EXPECT_ANY_THROW(TDmPessoaLookupClient::PessoaNomePorID(u"00000000-0000-4000-9000-0000000000ff"_s));
}

// Follows one supply and one representation through insertion, editing and deletion, entirely in
// memory, watching defaults, the switch of commission kind and the permissions asked for.
TEST(Fornecedor, NovosFornecimentosETiposDeComissao)
{
    TProdutoTeste t;
    t.dm->cdsProduto->OpenEmpty();
    t.dm->cdsProduto->FetchDetails();
    t.dm->cdsProduto->Append();
    // Starting the product has its own permission check, so the log is emptied to begin with the
    // supply.
    t.autorizacao->verificacoes.clear();
    // Adicionar returns the new key, 36 characters for a GUID without braces, and leaves the row
    // in insert state so that the caller can fill it in before Post.
    const QString id = t.forn().Adicionar(u"00000000-0000-4000-9000-000000000001"_s, QString());
    EXPECT_EQ(id.size(), 36);
    EXPECT_TRUE(t.forn().IsTipoComissaoPercentual());
    EXPECT_EQ(t.forn().OVER_SOBRE->AsFloat(), 100);
    EXPECT_TRUE(t.forn().RESTITUI_LEI_KANDIR->AsBoolean());
    for (TField* f : {t.forn().PERCENTUAL_COMISSAO, t.forn().PERCENTUAL_OVER, t.forn().PERCENTUAL_TAXA_CC_DU,
                      t.forn().PERCENTUAL_TAXA_CC_RAV})
        EXPECT_EQ(f->AsFloat(), 0) << f->FieldName().toStdString();

    // Only one commission holds on a supply; a representation keeps both.
    t.forn().TIPO_COMISSAO->setAsString(u"V"_s);
    t.forn().VALOR_COMISSAO->setAsCurrency(Currency::fromCents(3550));
    t.forn().PERCENTUAL_COMISSAO->setAsFloat(4);
    // The change of kind does the clearing, not the writing of a value: 4 percent was accepted
    // while the kind was V. Going to P resets the 35.50 and keeps the 4; going back to V then
    // resets the 4.
    t.forn().TIPO_COMISSAO->setAsString(u"P"_s);
    EXPECT_EQ(t.forn().VALOR_COMISSAO->AsCurrency(), Currency());
    EXPECT_EQ(t.forn().PERCENTUAL_COMISSAO->AsFloat(), 4);
    t.forn().TIPO_COMISSAO->setAsString(u"V"_s);
    EXPECT_EQ(t.forn().PERCENTUAL_COMISSAO->AsFloat(), 0);
    t.forn().cdsFornecedor->Post();

    t.rep().Adicionar(u"00000000-0000-4000-9000-000000000002"_s);
    EXPECT_TRUE(t.rep().IsTipoComissaoPercentual());
    EXPECT_EQ(t.rep().OVER_SOBRE->AsFloat(), 100);
    t.rep().PERCENTUAL_COMISSAO->setAsFloat(2);
    t.rep().VALOR_COMISSAO->setAsCurrency(Currency::fromUnits(10));
    // Goes to V and back to P, the same switches that clear a supply, and both the 2 percent and
    // the 10 must survive.
    t.rep().TIPO_COMISSAO->setAsString(u"V"_s);
    t.rep().TIPO_COMISSAO->setAsString(u"P"_s);
    EXPECT_EQ(t.rep().PERCENTUAL_COMISSAO->AsFloat(), 2);
    EXPECT_EQ(t.rep().VALOR_COMISSAO->AsCurrency(), Currency::fromUnits(10));
    t.rep().cdsRepresentante->Post();
    // Two rows were added and two checks were logged, in that order. Setting fields on a row that
    // is still new asks for nothing more.
    EXPECT_EQ(t.autorizacao->verificacoes,
              (QStringList{QString::fromLatin1(PermissaoProduto::AdicionarFornecedor) + u'|',
                           QString::fromLatin1(PermissaoProduto::AdicionarRepresentante) + u'|'}));

    // Unchanged rows pass unchecked; a change and a deletion are checked.
    t.autorizacao->verificacoes.clear();
    // Edit followed by Post without a change must not ask for the edit permission.
    t.forn().cdsFornecedor->Edit();
    t.forn().cdsFornecedor->Post();
    EXPECT_TRUE(t.autorizacao->verificacoes.isEmpty());
    t.forn().cdsFornecedor->Edit();
    t.forn().DESCRICAO->setAsString(u"Bloqueio"_s);
    t.forn().cdsFornecedor->Post();
    t.rep().cdsRepresentante->Delete();
    EXPECT_EQ(t.autorizacao->verificacoes, (QStringList{QString::fromLatin1(PermissaoProduto::EditarFornecedor) + u'|',
                                                        QString::fromLatin1(PermissaoProduto::ExcluirRepresentante) + u'|'}));
    // The modules share this fake, so the loss of the right counts from the next check. Edit still
    // works; the refusal comes at Post.
    t.autorizacao->direitos.remove(QString::fromLatin1(PermissaoProduto::EditarFornecedor) + u'|');
    t.forn().cdsFornecedor->Edit();
    t.forn().DESCRICAO->setAsString(u"Outra"_s);
    EXPECT_THROW(t.forn().cdsFornecedor->Post(), EValidationError);
    // Leaves the edit state that the refused Post did not end, and drops the change.
    t.forn().cdsFornecedor->Cancel();
}

// Covers the searches among the supplies of one product, the hiding of a supply about to be
// merged, and the rule that can forbid a deletion.
TEST(Fornecedor, CiaAereaFiltroDoRemovidoERegraDeFaturamento)
{
    TProdutoTeste t;
    t.dm->cdsProduto->OpenEmpty();
    t.dm->cdsProduto->FetchDetails();
    t.dm->cdsProduto->Append();
    TQueryDataSet& ds = *t.forn().cdsFornecedor;
    const QString a = u"00000000-0000-4000-9000-00000000000a"_s, b = u"00000000-0000-4000-9000-00000000000b"_s;
    for (const auto& [pessoa, descricao, cia] :
         {std::tuple{a, QString(), u"ACL"_s}, std::tuple{a, u"Bloqueio"_s, QString()}, std::tuple{b, QString(), u"G3 "_s}}) {
        // The result is three supplies: a without description and with code ACL, a with Bloqueio
        // and no code, and b with a code that ends in a blank.
        t.forn().Adicionar(pessoa, descricao);
        if (!cia.isEmpty())
            t.forn().CODIGO_CIA_AEREA->setAsString(cia);
        ds.Post();
    }
    ds.First();
    // Case and outer blanks are ignored on both sides, so " g3  " finds the stored "G3 ".
    EXPECT_TRUE(t.forn().LocalizarPorCodigoCiaAerea(u" g3  "_s));
    EXPECT_EQ(t.forn().FORNECEDOR_ID->AsString(), b);
    EXPECT_FALSE(t.forn().LocalizarPorCodigoCiaAerea(u"   "_s));
    EXPECT_EQ(t.forn().FORNECEDOR_ID->AsString(), b) << "a blank code does not move";
    // A failed search also leaves the cursor where it was, on b.
    EXPECT_FALSE(t.forn().LocalizarPorCodigoCiaAerea(u"XYZ"_s));
    EXPECT_EQ(t.forn().FORNECEDOR_ID->AsString(), b);
    // With two arguments both must match: the right person under another product id is not found.
    EXPECT_TRUE(t.forn().LocalizarPessoa(t.dm->ID->AsString(), b));
    EXPECT_FALSE(t.forn().LocalizarPessoa(u"00000000-0000-4000-9000-0000000000aa"_s, b));
    // For a person with two supplies one key comes back; for a person with none the result is an
    // empty text.
    EXPECT_EQ(t.forn().FornecimentoIDPorPessoa(a).size(), 36);
    EXPECT_TRUE(t.forn().FornecimentoIDPorPessoa(u"00000000-0000-4000-9000-0000000000cc"_s).isEmpty());

    // The supply going away is hidden; another supply of the same supplier stays.
    t.forn().RemoverFornecedorASerExcluido(a, QString());
    QStringList vistos;
    // Each row becomes a short label from the last character of the supplier and the description,
    // as in "a/Bloqueio". Of the three rows, "a/" is the one hidden, because supplier and
    // description must both match.
    for (ds.First(); !ds.Eof(); ds.Next())
        vistos << t.forn().FORNECEDOR_ID->AsString().right(1) + u'/' + t.forn().DESCRICAO->AsString();
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{u"a/Bloqueio"_s, u"b/"_s}));

    // A billing rule of the supplier for the product stops the deletion.
    struct TRegras : IRegrasFaturamentoPessoa
    {
        // Answers yes for the one configured person, and asks that the product be filled in, so
        // the deletion has to pass both keys.
        bool PossuiRegraProduto(const QString& p, const QString& prod) override { return p == pessoa && !prod.isEmpty(); }
        QString pessoa;
    };
    auto regras = std::make_shared<TRegras>();
    regras->pessoa = b;
    // The deletion finds the rules through the registry. With none registered nothing stands in
    // its way, as the second Delete shows.
    TAppRegistry::Instance().Add<IRegrasFaturamentoPessoa>(regras, true);
    // Delete acts on the current row, so the cursor must stand on b, the supplier the rule names.
    ASSERT_TRUE(t.forn().LocalizarPessoa(b));
    EXPECT_EQ(mensagemDe([&] { ds.Delete(); }),
              u"Não é possível excluir, existe uma regra de faturamento vinculádo a este produto e fornecedor."_s);
    TAppRegistry::Instance().Remove<IRegrasFaturamentoPessoa>();
    ds.Delete();

    TDadosUnificacao dados;
    // Fills the structure handed in with the table to merge and the permission the merge requires.
    t.forn().ConfigUnificacao(dados);
    EXPECT_EQ(dados.Tabela, u"FORNECIMENTO"_s);
    EXPECT_EQ(dados.Permissao, QString::fromLatin1(PermissaoProduto::UnificarFornecedores));
}

// One record is taken through several kinds before it is saved, then a second one shows the rule
// for kind CV and its exception for the lookup.
TEST(Produto, NovosTiposEVerificacaoDeEdicao)
{
    TProdutoTeste t;
    TDmProduto& dm = *t.dm;
    dm.cdsProduto->OpenEmpty();
    dm.cdsProduto->FetchDetails();
    dm.cdsProduto->Append();
    t.autorizacao->verificacoes.clear();
    EXPECT_EQ(dm.TIPO->AsString(), u"OU"_s);
    EXPECT_EQ(dm.PASSAGEIROS->AsString(), u"0"_s);
    EXPECT_EQ(dm.SISTEMA->AsString(), u"0"_s);
    EXPECT_TRUE(dm.ATIVO->AsBoolean());
    dm.NOME->setAsString(u"Traslado"_s);
    dm.DESCRICAO->setAsString(u"Ida e volta"_s);
    // A refused Post leaves the record in insert state, so the lines below go on with the same
    // product.
    EXPECT_EQ(mensagemDe([&] { dm.cdsProduto->Post(); }), u"Você deve informar ao menos um fornecedor."_s);
    // Switching to PT clears the description written just before.
    dm.TIPO->setAsString(u"PT"_s);
    EXPECT_TRUE(dm.DESCRICAO->IsNull());
    dm.TIPO->setAsString(u"OP"_s);
    EXPECT_EQ(dm.PASSAGEIROS->AsString(), u"1"_s);
    // Still without a supplier, yet accepted: the demand made for OU does not hold for an own
    // operation.
    dm.cdsProduto->Post();
    EXPECT_TRUE(dm.IsOperacaoPropria());

    // A product of the tour-operator network may be created, but not changed once saved.
    dm.cdsProduto->Append();
    dm.NOME->setAsString(u"Pacote da rede"_s);
    dm.TIPO->setAsString(u"CV"_s);
    // Saved as inactive so that the active filter further down hides it.
    dm.ATIVO->setAsBoolean(false);
    dm.Fornecedor()->Adicionar(u"00000000-0000-4000-9000-000000000001"_s, QString());
    dm.Fornecedor()->cdsFornecedor->Post();
    dm.cdsProduto->Post();
    const QString cvc = dm.ID->AsString();
    // Folds the insertion into the loaded data, so the record counts as saved. The CVC rule then
    // applies to the edit that follows.
    dm.cdsProduto->MergeChangeLog();
    dm.cdsProduto->Edit();
    dm.NOME->setAsString(u"Outro nome"_s);
    EXPECT_EQ(mensagemDe([&] { dm.cdsProduto->Post(); }), u"Não é possível alterar produtos CVC."_s);
    dm.cdsProduto->Cancel();

    // Reactivated in the lookup only, and the next change is refused again.
    dm.FiltrarProdutosAtivos();
    EXPECT_FALSE(dm.cdsProduto->Locate(u"ID"_s, cvc));
    // Has to change ATIVO on a CV product, which the rule above forbids. The permission for that
    // is open during the call and closed again when it returns.
    dm.AdicionarProdutoInativoLookup(cvc);
    EXPECT_TRUE(dm.cdsProduto->Locate(u"ID"_s, cvc));
    EXPECT_TRUE(dm.ATIVO->AsBoolean());
    EXPECT_FALSE(dm.PermiteAlterarProdutoCVC());
    EXPECT_ANY_THROW(dm.AdicionarProdutoInativoLookup(u"00000000-0000-4000-9000-0000000000ff"_s));
    // The permission must also be closed when the call throws, or a later edit of such a product
    // would pass.
    EXPECT_FALSE(dm.PermiteAlterarProdutoCVC());
    // An empty id is accepted without an error, unlike an unknown one.
    dm.AdicionarProdutoInativoLookup(QString());

    t.autorizacao->direitos.clear();
    // Without "Editar" a new product cannot even start.
    EXPECT_THROW(dm.cdsProduto->Append(), EValidationError);
    // The refused insertion leaves no half-started record behind.
    EXPECT_EQ(dm.cdsProduto->State(), TDataSetState::dsBrowse);
}

// Five products mix kind and active flag so that each filter, and the two together, give a
// different set.
TEST(Produto, FiltrosERetencaoLeiKandir)
{
    TProdutoTeste t;
    TDmProduto& dm = *t.dm;
    dm.cdsProduto->OpenEmpty();
    dm.cdsProduto->FetchDetails();
    for (const auto& [id, tipo, ativo] : {std::tuple{QString::fromLatin1(ProdutoConsts::PassagemAerea), u"PA"_s, true},
                                          std::tuple{u"00000000-0000-4000-9000-000000000101"_s, u"OP"_s, false},
                                          std::tuple{u"00000000-0000-4000-9000-000000000102"_s, u"OP"_s, true},
                                          std::tuple{u"00000000-0000-4000-9000-000000000103"_s, u"OU"_s, false},
                                          std::tuple{QString::fromLatin1(ProdutoConsts::Cambio), u"OU"_s, true}}) {
        dm.cdsProduto->Append();
        dm.ID->setAsString(id);
        // The name is the end of the id, so the lists expected below can be matched to the rows:
        // the id ending in 101 is called "101".
        dm.NOME->setAsString(id.right(3));
        dm.TIPO->setAsString(tipo);
        dm.ATIVO->setAsBoolean(ativo);
        // Kinds other than OP are refused at Post when they have no supplier.
        if (tipo != u"OP"_s) {
            dm.Fornecedor()->Adicionar(u"00000000-0000-4000-9000-000000000001"_s, QString());
            dm.Fornecedor()->cdsFornecedor->Post();
        }
        dm.cdsProduto->Post();
        // As if saved: the next product fetches its own supplies.
        dm.Fornecedor()->cdsFornecedor->MergeChangeLog();
        dm.cdsProduto->MergeChangeLog();
    }
    const auto visiveis = [&] {
        QStringList l;
        for (dm.cdsProduto->First(); !dm.cdsProduto->Eof(); dm.cdsProduto->Next())
            l << dm.NOME->AsString();
        l.sort();
        return l;
    };
    dm.FiltrarProdutosAtivos();
    dm.FiltrarProdutosDiferenteDeOperacaoPropria();
    // The two filters add up. 101 and 103 fall out as inactive and 102 as an own operation, which
    // leaves two of the five.
    EXPECT_EQ(visiveis(), (QStringList{u"63a"_s, u"d78"_s}));
    // Turning the filter off also forgets its conditions. That is why the inactive 103 returns
    // when just the second filter is applied.
    dm.cdsProduto->setFiltered(false);
    dm.FiltrarProdutosDiferenteDeOperacaoPropria();
    EXPECT_EQ(visiveis(), (QStringList{u"103"_s, u"63a"_s, u"d78"_s}));
    dm.cdsProduto->setFiltered(false);

    dm.cdsProduto->First();
    // Besides answering, it moves to the product found. 101 is an own operation too, but inactive,
    // so the cursor ends on 102.
    EXPECT_TRUE(dm.ExisteProdutoAtivoOperacaoPropria());
    EXPECT_EQ(dm.NOME->AsString(), u"102"_s);
    EXPECT_TRUE(dm.PossuiRetencaoLeiKandir(QString::fromLatin1(ProdutoConsts::PassagemAerea)));
    EXPECT_FALSE(dm.PossuiRetencaoLeiKandir(QString::fromLatin1(ProdutoConsts::Cambio))) << "exists, not one of the three";
    // Holds because the previous query moved the cursor to that product.
    EXPECT_TRUE(dm.IsCambio());
    EXPECT_FALSE(dm.PossuiRetencaoLeiKandir(QString::fromLatin1(ProdutoConsts::SeguroViagem))) << "not in the list";
}

// Adds a representative to a whole product in one save, then provokes the two duplicate errors
// that the server reports.
TEST_F(ProdutosServidor, FornecimentosGravadosRepresentantesEDuplicados)
{
    const QString marca = nomeUnico("Forn");
    const QString f1 = novaPessoa(marca + u" 1"_s), f2 = novaPessoa(marca + u" 2"_s), f3 = novaPessoa(marca + u" 3"_s);
    const QString rep = novaPessoa(marca + u" Rep"_s, "F");
    const QString produto = novoProduto(marca, {f1, f2, f3});
    // The representative already represents the second supply.
    valorDemo("INSERT INTO representacao (fornecimento_id, representante_id) SELECT fornecimento_id, '" + rep.toUtf8() +
              "' FROM fornecimento WHERE fornecedor_id = '" + f2.toUtf8() + "' RETURNING 1");

    // Counts the saves that pass through it. It is declared before the modules that use it, so it
    // outlives them.
    TConexaoDemoContada conexao;
    TProdutoTeste t;
    // All three levels get the counting connection; a dataset left on the usual one would escape
    // the count.
    for (TQueryDataSet* ds : {t.dm->cdsProduto, t.forn().cdsFornecedor, t.rep().cdsRepresentante})
        ds->setClientConnection(conexao.semPosse());
    t.abrir(produto);
    ASSERT_EQ(t.forn().cdsFornecedor->RecordCount(), 3);
    ASSERT_TRUE(t.forn().LocalizarPessoa(f1));
    EXPECT_EQ(t.forn().NOME->AsString(), marca + u" 1"_s) << "the joined name";

    // Completes the first and third supplies and skips the second, where the representative
    // already is. Both new rows travel in a single save, and the query below then finds three.
    t.forn().AdicionarRepresentante(rep);
    EXPECT_EQ(conexao.gravacoes, 1);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM representacao r JOIN fornecimento f USING (fornecimento_id) WHERE f.produto_id = '" +
                        produto.toUtf8() + "' AND r.representante_id = '" + rep.toUtf8() + "'"),
              u"3"_s);
    EXPECT_FALSE(t.rep().cdsRepresentante->Active()) << "the details closed again";
    t.forn().AdicionarRepresentante(rep);
    EXPECT_EQ(conexao.gravacoes, 1) << "nothing missing: nothing saved";

    // Supplier and description repeated; representative repeated.
    t.forn().Adicionar(f1, QString());
    // The repeated pair is accepted locally; it is the save that fails.
    t.forn().cdsFornecedor->Post();
    EXPECT_EQ(mensagemDe([&] { t.dm->cdsProduto->ApplyUpdates(0); }), u"Fornecedor e Descrição já cadastrados neste produto."_s);
    // Drops the refused row, which would otherwise go along with the next save and fail again.
    t.forn().cdsFornecedor->CancelUpdates();
    t.forn().LocalizarPessoa(f1);
    // Opens the representatives again, since AdicionarRepresentante closed them. The supplier is
    // located once more so that the new row is attached to f1.
    t.dm->cdsProduto->FetchDetails();
    t.forn().LocalizarPessoa(f1);
    // The representative has been on this supply since the bulk addition above, so this row
    // repeats it.
    t.rep().Adicionar(rep);
    t.rep().cdsRepresentante->Post();
    EXPECT_EQ(mensagemDe([&] { t.dm->cdsProduto->ApplyUpdates(0); }), u"Representante já cadastrado neste fornecedor."_s);
}

// The shared products lookup was read before a product was registered (by another user or
// window): a miss reads it again once before the key counts as missing. A key the server does
// not have still fails with the same message, and a lookup holding changes of its own is not
// read again (the changes stay).
TEST_F(ProdutosServidor, LookupCompartilhadoAchaProdutoCadastradoDepois)
{
    TLookup& lookup = GetLookup();
    // The lookup is shared by the whole process and another test may have registered or opened it
    // first, hence this check and the one on Active.
    if (!lookup.ClassesRegistradas().contains(&TDmProduto::staticMetaObject))
        lookup.Registrar<TDmProduto>();
    TDmProduto& produtos = *lookup.Obter<TDmProduto>();
    TQueryDataSet& cds = *produtos.cdsProduto;
    if (!cds.Active())
        produtos.OpenLookups();
    TConexaoDemoContada conexao;
    cds.setClientConnection(conexao.semPosse());
    // The shared lookup outlives the counter: back to the program's connection.
    struct TDevolverConexao
    {
        TQueryDataSet& cds;
        // Runs before conexao is destroyed, because devolver is declared after it, and also when a
        // failed ASSERT ends the test early. The shared dataset is thus not left pointing at a
        // dead connection.
        ~TDevolverConexao() { cds.setClientConnection(nullptr); }
    } devolver{cds};
    // The text starts with the prefix of mensagemDe, as the error expected here is a plain
    // Exception and not a validation error.
    const auto naoEncontrado = [](const QString& id) -> QString {
        return u"Exception: Registro não encontrado: cdsProduto - "_s + id;
    };

    const QString marca = nomeUnico("Cadastrado depois");
    const QString novo = novoProduto(marca, {novaPessoa(marca)});
    // LocateRecordByPk looks through the rows already held and does not ask the server, so a miss
    // here sets up the case under test.
    ASSERT_FALSE(cds.LocateRecordByPk(novo)) << "read before the product existed";
    EXPECT_EQ(mensagemDe([&] { cds.FindRecordByPK(novo); }), QString());
    EXPECT_EQ(produtos.NOME->AsString(), marca);
    // A single request reached the server, made by the reading that followed the miss.
    EXPECT_EQ(conexao.buscas, QStringList{u"dspProduto"_s});
    conexao.buscas.clear();
    cds.FindRecordByPK(novo);
    EXPECT_TRUE(conexao.buscas.isEmpty()) << "a key held is not asked for";

    const QString inexistente = u"00000000-0000-4000-9000-0000000000fe"_s;
    EXPECT_EQ(mensagemDe([&] { cds.FindRecordByPK(inexistente); }), naoEncontrado(inexistente));
    EXPECT_EQ(conexao.buscas, QStringList{u"dspProduto"_s}) << "asked once";

    conexao.buscas.clear();
    cds.FindRecordByPK(novo);
    cds.Edit();
    produtos.NOME->setAsString(marca + u" editado"_s);
    // Posted without events so that the product rules stay out of the way; what the test needs is
    // one pending change.
    TDataSetHelper::PostSemEventos(cds);
    const QString outro = novoProduto(marca + u" 2"_s, {});
    // The product exists on the server, but reading again would discard the pending name. The
    // search therefore fails without a request, and the change count stays at one.
    EXPECT_EQ(mensagemDe([&] { cds.FindRecordByPK(outro); }), naoEncontrado(outro));
    EXPECT_TRUE(conexao.buscas.isEmpty());
    EXPECT_EQ(cds.ChangeCount(), 1);
    cds.FindRecordByPK(novo);
    EXPECT_EQ(produtos.NOME->AsString(), marca + u" editado"_s);
    // The lookup goes back to other tests, so the edited name must not stay in it.
    cds.CancelUpdates();
}

// Logs in a second user without rights over products and sends changes to a product and to its
// supply through that user's connection.
TEST_F(ProdutosServidor, ServidorRecusaQuemNaoPodeEditarProdutos)
{
    const QString marca = nomeUnico("Sem permissao");
    const QString f1 = novaPessoa(marca);
    const QString produto = novoProduto(marca, {f1});
    const QByteArray senha = QByteArrayLiteral("senha-balcao-produtos");
    // A random number keeps the login from clashing with one created by an earlier run on the same
    // database.
    const QString login = u"balcao%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    LocalTestServer::instance().server().createUser(login, senha, u"demo"_s, false);
    // The login takes the place of the program's user: given back when the test ends.
    const auto usuarioAntes = TAppRegistry::Instance().TryGet<IUsuarioAtual>();
    // The destructor gives the former user back on every way out of the test, and removes the
    // entry when there was none.
    struct TDevolverUsuario
    {
        std::shared_ptr<IUsuarioAtual> antes;
        ~TDevolverUsuario()
        {
            if (antes)
                TAppRegistry::Instance().Add<IUsuarioAtual>(antes, true);
            else
                TAppRegistry::Instance().Remove<IUsuarioAtual>();
        }
    } devolver{usuarioAntes};
    TClientConnectionRest balcao;
    // The issuer and the address must be known before Login can use them.
    balcao.SetEmissor(LocalTestServer::instance().server().settings().issuer);
    balcao.ConfigurarConexao(LocalTestServer::instance().address());
    balcao.Login(login, QString::fromLatin1(senha));
    // Puts the fixture's connection back as the one of the program, so that balcao serves just the
    // three datasets given it below.
    TAppRegistry::Instance().AddComponent<IClientConnection>(&connection(), true);

    // The client's checks let everything through: the server is the one to refuse.
    TProdutoTeste t;
    // The deleter does nothing because balcao lives on the stack and is not the dataset's to
    // delete. It is declared before t and so outlives the datasets.
    for (TQueryDataSet* ds : {t.dm->cdsProduto, t.forn().cdsFornecedor, t.rep().cdsRepresentante})
        ds->setClientConnection({&balcao, [](IClientConnection*) {}});
    t.abrir(produto);
    t.dm->cdsProduto->Edit();
    t.dm->NOME->setAsString(marca + u" alterado"_s);
    t.dm->cdsProduto->Post();
    EXPECT_EQ(mensagemDe([&] { t.dm->cdsProduto->ApplyUpdates(0); }), u"Você não tem permissão para executar esta tarefa."_s);
    // Without this the refused name would be sent again with the supply, and the second refusal
    // would say nothing about the supply itself.
    t.dm->cdsProduto->CancelUpdates();
    t.forn().LocalizarPessoa(f1);
    t.forn().cdsFornecedor->Edit();
    t.forn().PERCENTUAL_COMISSAO->setAsFloat(9);
    t.forn().cdsFornecedor->Post();
    EXPECT_EQ(mensagemDe([&] { t.dm->cdsProduto->ApplyUpdates(0); }), u"Você não tem permissão para executar esta tarefa."_s);
    // Reads name and commission in one query. The cast to float8 prints a plain 0, so the expected
    // text is the original name followed by 0, with neither the new name nor the 9.
    EXPECT_EQ(valorDemo("SELECT nome || ' ' || (SELECT percentual_comissao::float8 FROM fornecimento WHERE produto_id = p.id) "
                        "FROM produto p WHERE id = '" + produto.toUtf8() + "'"),
              marca + u" 0"_s);
}

// Builds one tax rule for a payer, checks its totals and their format, saves it, and then asks the
// module whether tax is withheld in several situations.
TEST_F(ProdutosServidor, RegrasDeRetencaoTotaisEAplicacao)
{
    GetLookup().Registrar<TDmFornecedorLeiKandirLookupClient>();
    const QString marca = nomeUnico("Pagante");
    const QString pagante = novaPessoa(marca);
    const QString fornecedor = novaPessoa(marca + u" Aérea"_s);
    const QString aereo = QString::fromLatin1(ProdutoConsts::PassagemAerea);
    const QString naLei = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + aereo.toUtf8() + "', '" +
                                    fornecedor.toUtf8() + "') RETURNING fornecimento_id");
    // Same supplier and product as naLei, but with the refund flag off; the description keeps the
    // pair from being a duplicate.
    const QString foraDaLei = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id, descricao, restitui_lei_kandir) VALUES ('" +
                                        aereo.toUtf8() + "', '" + fornecedor.toUtf8() + "', 'Sem restituição', false) RETURNING fornecimento_id");
    // The lookup may have been read before these supplies existed.
    GetLookup().Obter<TDmFornecedorLeiKandirLookupClient>()->cds->ReOpen();

    std::unique_ptr<TDmPessoaProdutoImpostoClient> dm(TCustomDM::Criar<TDmPessoaProdutoImpostoClient>());
    // The payer is new, so this opens the dataset without rows and ready for the insertion.
    dm->cds->GetRecordsByField(dm->PESSOA_ID, pagante);
    dm->cds->Append();
    for (TField* f : dm->CamposPercentuais())
        EXPECT_EQ(f->AsFloat(), 0) << f->FieldName().toStdString();
    // The percentages start at zero, but this flag starts undecided, and RetemISS later reads the
    // null as no.
    EXPECT_TRUE(dm->RETER_ISS->IsNull());
    dm->PESSOA_ID->setAsString(pagante);
    dm->PRODUTO_ID->setAsString(aereo);
    // Names for the last two arguments of Imposto, which are also the two of Total; the first
    // argument of Imposto is the tax.
    const int valor = 0, nacional = 0, inter = 1;
    dm->Imposto(0, valor, nacional)->setAsFloat(1.5);
    dm->Imposto(1, valor, nacional)->setAsFloat(1);
    dm->Imposto(2, valor, nacional)->setAsFloat(3);
    dm->Imposto(3, valor, nacional)->setAsFloat(0.65);
    EXPECT_EQ(dm->Total(valor, nacional)->FieldName(), u"PERCENTUAL_VALOR_NACIONAL"_s);
    // 1.5 + 1 + 3 + 0.65 gives 6.15. The total follows each value as it is set, with no call to
    // recalculate, and the total for inter stays at zero.
    EXPECT_EQ(dm->Total(valor, nacional)->AsFloat(), 6.15);
    EXPECT_EQ(dm->Total(valor, inter)->AsFloat(), 0);
    EXPECT_EQ(dm->Total(valor, nacional)->DisplayText(), u" 6,15%"_s);
    // Shows at least two and at most four decimals: 0.12345 becomes 0,1235 and 1234.5 becomes
    // 1.234,50. A minus sign stands before the blank that opens a positive number.
    EXPECT_EQ(TDmPessoaProdutoImpostoClient::FormatarPercentual(-0.12345), u"- 0,1235%"_s);
    EXPECT_EQ(TDmPessoaProdutoImpostoClient::FormatarPercentual(1234.5), u" 1.234,50%"_s);
    dm->cds->Post();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    // The total is stored in a column of its own and not just shown, here with six decimals.
    EXPECT_EQ(valorDemo("SELECT percentual_valor_nacional::text FROM pessoa_produto_imposto WHERE pessoa_id = '" + pagante.toUtf8() + "'"),
              u"6.150000"_s);

    // An empty supply id asks about person and product alone. With an id, the supply's own flag
    // must agree as well.
    EXPECT_TRUE(dm->PossuiRetencao(pagante, aereo, QString()));
    EXPECT_TRUE(dm->PossuiRetencao(pagante, aereo, naLei));
    EXPECT_FALSE(dm->PossuiRetencao(pagante, aereo, foraDaLei)) << "the supply does not take part";
    EXPECT_FALSE(dm->PossuiRetencao(u"  "_s, aereo, QString()));
    EXPECT_FALSE(dm->PossuiRetencao(pagante, QString::fromLatin1(ProdutoConsts::SeguroViagem), QString()));
    EXPECT_FALSE(dm->RetemISS(pagante, aereo)) << "never set";
    // Called to stand on the payer's rule before the edit; the answer is not used.
    dm->PossuiRetencao(pagante, aereo, QString());
    dm->cds->Edit();
    dm->RETER_ISS->setAsBoolean(true);
    dm->cds->Post();
    EXPECT_EQ(mensagemDe([&] { dm->cds->ApplyUpdates(0); }), QString());
    EXPECT_TRUE(dm->RetemISS(pagante, aereo));
    // The mark is a name and not a person's key, so no rule is found and the answer is no.
    EXPECT_FALSE(dm->RetemISS(marca, aereo));

    // One rule per person and product.
    dm->cds->Append();
    dm->PESSOA_ID->setAsString(pagante);
    dm->PRODUTO_ID->setAsString(aereo);
    // Accepted locally; the repetition comes to light when the row is saved.
    dm->cds->Post();
    EXPECT_EQ(mensagemDe([&] { dm->cds->ApplyUpdates(0); }),
              u"Retenção da Lei Kandir adicionada mais de uma vez para o mesmo produto."_s);
}

} // namespace
