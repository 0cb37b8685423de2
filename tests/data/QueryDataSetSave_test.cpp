#include "data/AppRegistry.h"
#include "data/ApplyDataSetIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/FieldHelper.h"
#include "data/JSONHelpers.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/RESTApiVerbsIntf.h"
#include "data/SQLUtils.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Orders as fetched: rows inserted and merged, so they read as unchanged records.
class TPedidosSalvar : public TQueryDataSet
{
public:
    // Fields are created while the dataset is still closed; OpenEmpty then opens it without rows,
    // so no connection is needed.
    TPedidosSalvar()
    {
        setName(u"pedidos"_s);
        setProviderName(u"dspArvorePedido"_s);
        id = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        empresa = CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
        descricao = CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
        // The message for an empty required field quotes this label, not the column name, and
        // ObrigatorioDatasEInalterado compares the exact text.
        descricao->setDisplayLabel(u"Descrição"_s);
        inicio = CreateField(u"DATA_INICIO"_s, TFieldType::ftDate);
        valor = CreateField(u"VALOR"_s, TFieldType::ftBCD);
        excluido = CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 1);
        OpenEmpty();
        setPKField(id);
    }
    // Goes through the full Post, so blank-text handling, checks and permissions configured at
    // that moment apply to the new row. DATA_INICIO and VALOR stay Null, which later tests use as
    // their baseline.
    void adicionar(const QString& chave, const QString& emp, const QString& desc = u"pedido"_s,
                   const QString& exc = u"0"_s)
    {
        Append();
        id->setAsString(chave);
        empresa->setAsString(emp);
        descricao->setAsString(desc);
        excluido->setAsString(exc);
        Post();
    }
    // Rows added after this call remain inserts, and the tests for new records depend on that
    // difference.
    void buscado() { MergeChangeLog(); }
    // Returns false when the key is not found, so tests whose next steps depend on the move can
    // assert on it.
    bool ir(const QString& chave) { return Locate(u"PEDIDO_ID"_s, chave); }

    TField *id, *empresa, *descricao, *inicio, *valor, *excluido;
};

// Rows linked to an order through PEDIDO_ID. The tests use it as the detail dataset, and once,
// renamed, as a dependency.
class TItensSalvar : public TQueryDataSet
{
public:
    TItensSalvar()
    {
        setName(u"itens"_s);
        setProviderName(u"dspArvorePedidoItem"_s);
        id = CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
        pedido = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        quantidade = CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
        OpenEmpty();
        setPKField(id);
    }
    // The master key is written by the caller, so an item can be added to an order that is not the
    // current one.
    void adicionar(const QString& chave, const QString& mestre, int qtd)
    {
        Append();
        id->setAsString(chave);
        pedido->setAsString(mestre);
        quantidade->setAsInteger(qtd);
        Post();
    }

    TField *id, *pedido, *quantidade;
};

// The authorization object is shared with the dataset, so a test can change its rights after
// handing it over and the next check sees them. It starts without the rights the refusal tests
// need.
class QueryDataSetSave : public testing::Test
{
protected:
    void SetUp() override { pedidos.setAutorizacao(autorizacao); }

    std::shared_ptr<TAutorizacaoFalsa> autorizacao = std::make_shared<TAutorizacaoFalsa>();
    TPedidosSalvar pedidos;
};

// ---- before post -------------------------------------------------------------------------------

TEST_F(QueryDataSetSave, TextoEmBrancoViraNuloSoQuandoDigitado)
{
    // Three spaces are text the user typed, so the post turns them into Null.
    pedidos.adicionar(u"p1"_s, u"A"_s, u"   "_s);
    EXPECT_TRUE(pedidos.descricao->IsNull()); // typed in on insert
    // A blank text as the server holds it: written past the dataset's rules.
    TClientDataSet servidor;
    // The clone works on the same records as pedidos but is a plain TClientDataSet, so its Post
    // writes the two spaces without the blank-to-Null rule.
    servidor.CloneCursor(pedidos, true);
    servidor.Edit();
    servidor.FieldByName(u"DESCRICAO"_s).setAsString(u"  "_s);
    servidor.Post();
    // Merging makes the two spaces the fetched value; without it the text would still belong to a
    // pending insert.
    pedidos.buscado();
    ASSERT_EQ(pedidos.descricao->AsString(), u"  "_s);
    // A blank text that came from the server stays when another field changes.
    pedidos.Edit();
    // DESCRICAO is not written in this edit, so it equals its baseline and the post must leave it
    // alone.
    pedidos.valor->setAsCurrency(Currency::fromDouble(10));
    pedidos.Post();
    EXPECT_EQ(pedidos.descricao->AsString(), u"  "_s);
}

// A text written blank in an edit of a stored record is Null once posted, however the edit went.
TEST_F(QueryDataSetSave, TextoEmBrancoEscritoNaEdicaoViraNulo)
{
    struct TCaso
    {
        const char* nome;
        // Receives a record in edit state and must leave it in edit state, because the loop posts
        // it afterwards.
        std::function<void(TPedidosSalvar&)> editar;
    };
    const TCaso casos[] = {
        {"só o texto", [](TPedidosSalvar& p) { p.descricao->setAsString(u"   "_s); }},
        {"depois de outro texto",
         [](TPedidosSalvar& p) {
             // Two writes in one edit: the last one decides, and a space followed by a tab counts
             // as blank too.
             p.descricao->setAsString(u"outro"_s);
             p.descricao->setAsString(u" \t"_s);
         }},
        {"com outro campo",
         [](TPedidosSalvar& p) {
             p.valor->setAsCurrency(Currency::fromDouble(3));
             p.descricao->setAsString(u" "_s);
         }},
        {"post recusado antes das verificações e repetido",
         [](TPedidosSalvar& p) {
             p.descricao->setAsString(u"  "_s);
             // The handler stops the post early. The blank written before the refusal must still
             // be turned into Null by the repeated post, although the retry itself writes just
             // VALOR.
             p.OnCheckModified = [](TQueryDataSet&, bool&) { throw EValidationError(u"recusado"_s); };
             EXPECT_THROW(p.Post(), EValidationError);
             // Removed so that the loop's own Post can go through.
             p.OnCheckModified = nullptr;
             p.valor->setAsCurrency(Currency::fromDouble(2));
         }},
        {"post recusado depois das verificações e repetido",
         [](TPedidosSalvar& p) {
             // Here the refusal comes from the required check. The blank is written after it, and
             // EMPRESA_ID is filled again so that the repeated post passes.
             p.empresa->setRequired(true);
             p.empresa->Clear();
             EXPECT_THROW(p.Post(), EValidationError);
             p.descricao->setAsString(u"  "_s);
             p.empresa->setAsString(u"B"_s);
         }},
        {"registro já alterado antes",
         [](TPedidosSalvar& p) {
             // The first Post leaves the record modified but unmerged, so the second edit starts
             // from a record that already differs from the fetched one.
             p.valor->setAsCurrency(Currency::fromDouble(1));
             p.Post();
             p.Edit();
             p.descricao->setAsString(u"  "_s);
         }},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new dataset for each case keeps handlers and required flags of one case out of the
        // next.
        TPedidosSalvar p;
        p.setAutorizacao(autorizacao);
        p.adicionar(u"p1"_s, u"A"_s);
        p.buscado();
        p.Edit();
        c.editar(p);
        p.Post();
        EXPECT_TRUE(p.descricao->IsNull());
        // Guards against the rule touching text that is not blank.
        EXPECT_EQ(p.id->AsString(), u"p1"_s);
    }
}

// What an edit keeps of "changed since fetched" follows every write, post, cancel and new edit.
TEST_F(QueryDataSetSave, CampoAlteradoSegueAEdicao)
{
    pedidos.adicionar(u"p1"_s, u"A"_s);
    pedidos.adicionar(u"p2"_s, u"B"_s);
    pedidos.buscado();
    ASSERT_TRUE(pedidos.ir(u"p1"_s));
    // Each step, then what each field reads as changed; the kept answer must agree with a fresh one.
    const auto confere = [this](std::initializer_list<TField*> alterados) {
        for (int i = 0; i < pedidos.FieldCount(); ++i) {
            TField& f = *pedidos.Fields(i);
            SCOPED_TRACE(f.FieldName().toStdString());
            // Fields are matched by address. Those absent from the list must read as unchanged, so
            // each call checks the whole record and not just the field last written.
            const bool esperado = std::find(alterados.begin(), alterados.end(), &f) != alterados.end();
            EXPECT_EQ(pedidos.CampoAlterado(f), esperado);
            EXPECT_EQ(pedidos.CampoAlterado(f), TFieldHelper::Alterado(f));
        }
    };
    pedidos.Edit();
    confere({});
    pedidos.descricao->setAsString(u"novo"_s);
    confere({pedidos.descricao});
    // Writing the fetched value back makes the field unchanged again: the answer depends on the
    // values compared, not on whether a write took place.
    pedidos.descricao->setAsString(u"pedido"_s);
    confere({});
    pedidos.valor->setAsCurrency(Currency::fromDouble(5));
    confere({pedidos.valor});
    pedidos.Post();
    pedidos.Edit();
    // Posting does not move the baseline, only a merge does. VALOR was fetched as Null and now
    // holds 5, so a new edit starts with it already changed.
    confere({pedidos.valor});
    // Null is what was fetched, so clearing the field takes it back to its baseline.
    pedidos.valor->Clear();
    confere({});
    // Cancel brings back the posted 5, and with it the changed state that Clear had removed.
    pedidos.Cancel();
    pedidos.Edit();
    confere({pedidos.valor});
    pedidos.Cancel();
    // Another record: nothing of the first one's edit carries over.
    ASSERT_TRUE(pedidos.ir(u"p2"_s));
    pedidos.Edit();
    confere({});
    pedidos.empresa->setAsString(u"C"_s);
    confere({pedidos.empresa});
    pedidos.Post();
}

// The checks of a post follow the fields the dataset has now, not those of its first post.
TEST_F(QueryDataSetSave, CamposCriadosDepoisTambemSaoVerificados)
{
    pedidos.adicionar(u"p1"_s, u"A"_s);
    // The first post has already run its checks with the original fields. Closing here lets two
    // more be added, and any field list kept from that post would miss them.
    pedidos.Close();
    TField* observacao = pedidos.CreateField(u"OBSERVACAO"_s, TFieldType::ftString, 50);
    TField* entrega = pedidos.CreateField(u"DATA_ENTREGA"_s, TFieldType::ftDateTime);
    pedidos.OpenEmpty();
    pedidos.Append();
    pedidos.id->setAsString(u"p2"_s);
    observacao->setAsString(u"  "_s);
    // Year 50 lies outside the accepted range, while 2024 lies inside it. The refused post keeps
    // the insert open, so correcting the date and posting again completes the same record.
    entrega->setAsDateTime(QDateTime(QDate(50, 1, 1), QTime(10, 0)));
    EXPECT_THROW(pedidos.Post(), EValidationDateOutOfBounds);
    entrega->setAsDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    pedidos.Post();
    EXPECT_TRUE(observacao->IsNull());
}

TEST_F(QueryDataSetSave, ObrigatorioDatasEInalterado)
{
    pedidos.descricao->setRequired(true);
    pedidos.Append();
    pedidos.id->setAsString(u"p1"_s);
    try {
        pedidos.Post();
        FAIL() << "a required field was accepted empty";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"\"Descrição\" é obrigatório."_s);
    }
    // A refused post must not leave the insert state; the lines below go on filling the same
    // record.
    EXPECT_EQ(pedidos.State(), TDataSetState::dsInsert);
    pedidos.descricao->setAsString(u"x"_s);
    pedidos.inicio->setAsDate(QDate(50, 1, 1));
    EXPECT_THROW(pedidos.Post(), EValidationDateOutOfBounds);
    pedidos.inicio->setAsDate(QDate(2024, 5, 1));
    pedidos.Post();

    // Reported unmodified: no permission is asked, but the required check still runs.
    pedidos.PermissaoEdicaoID = u"editar"_s;
    // The flag arrives as false and the handler leaves it so, which makes the dataset treat the
    // edit as unmodified even though VALOR changes.
    pedidos.OnCheckModified = [](TQueryDataSet&, bool& modificado) { EXPECT_FALSE(modificado); };
    pedidos.Edit();
    pedidos.valor->setAsCurrency(Currency::fromDouble(3));
    pedidos.Post();
    pedidos.Edit();
    pedidos.descricao->Clear();
    EXPECT_THROW(pedidos.Post(), EValidationError);
    EXPECT_TRUE(autorizacao->verificacoes.isEmpty());
}

// ---- permissions -------------------------------------------------------------------------------

struct TPermissaoCase
{
    // Becomes the suffix of the generated test name, so it may hold only characters that
    // GoogleTest accepts there.
    const char* name;
    // Runs on a dataset whose current record is p1, merged, with company A and the edit permission
    // configured.
    std::function<void(TPedidosSalvar&, TAutorizacaoFalsa&)> acao;
    // The requests expected, in order, each written as permission, bar, company. A request made
    // without a company ends in the bar.
    QStringList verificacoes;
};

const TPermissaoCase permissaoCases[] = {
    {"NovoSoNaEmpresaNova", [](TPedidosSalvar& p, TAutorizacaoFalsa&) { p.adicionar(u"n1"_s, u"B"_s); }, {u"editar|B"_s}},
    {"MudancaDeEmpresaPedeAsDuas", [](TPedidosSalvar& p, TAutorizacaoFalsa&) {
         p.ir(u"p1"_s);
         p.Edit();
         // Moving p1 from A to B asks for the edit right twice: first for the company the record
         // leaves, then for the one it enters.
         p.empresa->setAsString(u"B"_s);
         p.Post();
     }, {u"editar|A"_s, u"editar|B"_s}},
    {"CampoComPermissaoPropria", [](TPedidosSalvar& p, TAutorizacaoFalsa&) {
         // A changed field with its own permission adds a request to the general one. VALOR going
         // from Null to 5 therefore gives the edit right for A and then the field's right for A.
         p.ConfigurarPermissaoEdicao(p.valor, u"valor"_s);
         p.ir(u"p1"_s);
         p.Edit();
         p.valor->setAsCurrency(Currency::fromDouble(5));
         p.Post();
     }, {u"editar|A"_s, u"valor|A"_s}},
    {"SemCampoEmpresaPedeSemEmpresa", [](TPedidosSalvar& p, TAutorizacaoFalsa&) {
         // Without a company field there is nothing to take a company from, so the request carries
         // an empty one.
         p.setEmpresaField(nullptr);
         p.ir(u"p1"_s);
         p.Edit();
         p.descricao->setAsString(u"y"_s);
         p.Post();
     }, {u"editar|"_s}},
    {"ExclusaoUsaAEmpresaDeOrigem", [](TPedidosSalvar& p, TAutorizacaoFalsa& a) {
         p.PermissaoExclusaoID = u"excluir"_s;
         p.ir(u"p1"_s);
         p.Edit();
         // The record is posted as B but was fetched as A, and the delete is checked against A.
         // Otherwise a user could move a record to a company where they hold the right and delete
         // it there.
         p.empresa->setAsString(u"B"_s);
         p.Post();
         // Drops the requests made by the edit, so that the list holds just those of the delete.
         a.verificacoes.clear();
         p.Delete();
     }, {u"excluir|A"_s}},
    {"ExclusaoDeNovoNaoPede", [](TPedidosSalvar& p, TAutorizacaoFalsa& a) {
         p.PermissaoExclusaoID = u"excluir"_s;
         // Not merged, so n1 is still an insert. Deleting it takes nothing away from the stored
         // data and asks for no right.
         p.adicionar(u"n1"_s, u"B"_s);
         a.verificacoes.clear();
         p.Delete();
     }, {}},
};

class PermissaoCase : public testing::TestWithParam<TPermissaoCase>
{
};

// Compares which rights were asked for and in what order; whether a missing right blocks the
// action is tested elsewhere.
TEST_P(PermissaoCase, VerificacoesPedidas)
{
    // Grants what the cases ask for, so no action is cut short by a refusal.
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>(QSet<QString>{
        u"editar|A"_s, u"editar|B"_s, u"editar|"_s, u"valor|A"_s, u"excluir|A"_s, u"excluir|B"_s});
    TPedidosSalvar p;
    p.setAutorizacao(autorizacao);
    // Added before the company field and the edit permission are set, so that this row leaves no
    // request in the list.
    p.adicionar(u"p1"_s, u"A"_s);
    p.buscado();
    p.setEmpresaField(p.empresa);
    p.PermissaoEdicaoID = u"editar"_s;
    GetParam().acao(p, *autorizacao);
    EXPECT_EQ(autorizacao->verificacoes, GetParam().verificacoes);
}

INSTANTIATE_TEST_SUITE_P(QueryDataSetSave, PermissaoCase, testing::ValuesIn(permissaoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Posting a detail first checks the edit right of its master, here for company A, and then the
// detail's own right.
TEST_F(QueryDataSetSave, MestrePrimeiroERecusaDeixaEmEdicao)
{
    TItensSalvar itens;
    pedidos.adicionar(u"p1"_s, u"A"_s);
    pedidos.buscado();
    pedidos.setEmpresaField(pedidos.empresa);
    pedidos.PermissaoEdicaoID = u"editar"_s;
    pedidos.AddDetail(&itens, itens.pedido);
    itens.setAutorizacao(autorizacao);
    itens.PermissaoEdicaoID = u"item"_s;
    itens.Append();
    itens.id->setAsString(u"i1"_s);
    EXPECT_THROW(itens.Post(), EValidationError); // the master's edit right is missing
    // One entry: once the master's right is refused, the item's right is not asked for.
    EXPECT_EQ(autorizacao->verificacoes, QStringList{u"editar|A"_s});
    EXPECT_EQ(itens.State(), TDataSetState::dsInsert);
    // The same pending insert is retried with the rights granted. Checks are made again from the
    // start, so the log holds the refused request followed by the two of the retry. The item's
    // request has no company because no company field was set on itens.
    autorizacao->direitos = {u"editar|A"_s, u"item|"_s};
    itens.Post();
    EXPECT_EQ(autorizacao->verificacoes, (QStringList{u"editar|A"_s, u"editar|A"_s, u"item|"_s}));
}

// ---- soft delete -------------------------------------------------------------------------------

TEST_F(QueryDataSetSave, ExclusaoLogicaPedeSoODireitoDeExcluir)
{
    pedidos.adicionar(u"p1"_s, u"A"_s);
    pedidos.buscado();
    pedidos.setEmpresaField(pedidos.empresa);
    pedidos.setExcluidoField(pedidos.excluido);
    pedidos.PermissaoEdicaoID = u"editar"_s;
    pedidos.PermissaoExclusaoID = u"excluir"_s;
    pedidos.PermissaoRestauracaoID = u"restaurar"_s;
    // Marking a record as deleted writes to a field, yet the edit right is withheld on purpose:
    // the delete right alone must be enough.
    autorizacao->direitos = {u"excluir|A"_s};
    pedidos.MarcarRegistroComoExcluido();
    EXPECT_TRUE(pedidos.RegistroExcluido());
    // The edit permission must still be configured after the operation, or later edits would go
    // unchecked.
    EXPECT_EQ(pedidos.PermissaoEdicaoID, u"editar"_s);
    EXPECT_EQ(autorizacao->verificacoes, QStringList{u"excluir|A"_s});
    pedidos.buscado(); // saved

    // Restoring needs the edit right and the restore right.
    autorizacao->verificacoes.clear();
    // A refused restore undoes itself completely: the mark stays and the dataset is back in browse
    // state, unlike a refused Post, which leaves the edit open.
    EXPECT_THROW(pedidos.MarcarRegistroComoAtivo(), EValidationError);
    EXPECT_TRUE(pedidos.RegistroExcluido());
    EXPECT_EQ(pedidos.State(), TDataSetState::dsBrowse);
    autorizacao->direitos << u"editar|A"_s;
    EXPECT_THROW(pedidos.MarcarRegistroComoAtivo(), EValidationError);
    // The restore right is asked for without a company, although the record has one and the edit
    // right is asked for with it.
    autorizacao->direitos << u"restaurar|"_s;
    pedidos.MarcarRegistroComoAtivo();
    EXPECT_FALSE(pedidos.RegistroExcluido());
    EXPECT_EQ(autorizacao->verificacoes.last(), u"restaurar|"_s);
}

TEST_F(QueryDataSetSave, RegistroExcluidoNaoSeEdita)
{
    autorizacao->direitos = {u"excluir|"_s};
    // Stored with the deleted mark already set. The mark field is assigned to the dataset later,
    // so this insert is not taken for an edit of a deleted record.
    pedidos.adicionar(u"p1"_s, u"A"_s, u"antes"_s, u"1"_s);
    pedidos.buscado();
    pedidos.setExcluidoField(pedidos.excluido);
    pedidos.PermissaoExclusaoID = u"excluir"_s;
    // The returned text becomes the prefix of the refusal message.
    pedidos.OnObterIdentificacaoRegistro = [] { return u"Pedido 7"_s; };
    pedidos.Edit();
    pedidos.descricao->setAsString(u"depois"_s);
    try {
        pedidos.Post();
        FAIL() << "a deleted record was edited";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Pedido 7: Não é possível editar registros excluidos."_s);
    }
    // Back in edit state with the values it had.
    EXPECT_EQ(pedidos.State(), TDataSetState::dsEdit);
    // This refusal also discards what was typed, whereas a failed required or date check keeps the
    // input for correction.
    EXPECT_EQ(pedidos.descricao->AsString(), u"antes"_s);
    pedidos.Cancel();

    // With this switch on, the same edit of the same deleted record is accepted.
    pedidos.PermitirAlterarRegistroExcluido = true;
    pedidos.Edit();
    pedidos.descricao->setAsString(u"depois"_s);
    pedidos.Post();
    EXPECT_EQ(pedidos.descricao->AsString(), u"depois"_s);
}

// The values that mean deleted and active follow the type of the field assigned: true and false
// for a boolean, the texts 1 and 0 by default.
TEST_F(QueryDataSetSave, FlagBooleanaTrocaOsValores)
{
    TQueryDataSet ds;
    TField* flag = ds.CreateField(u"EXCLUIDO"_s, TFieldType::ftBoolean);
    ds.setExcluidoField(flag);
    EXPECT_EQ(ds.ValorRegistroExcluido, QVariant(true));
    EXPECT_EQ(ds.ValorRegistroAtivo, QVariant(false));
    EXPECT_EQ(pedidos.ValorRegistroExcluido, QVariant(u"1"_s));
    EXPECT_EQ(pedidos.ValorRegistroAtivo, QVariant(u"0"_s));
}

// ---- constraint messages -----------------------------------------------------------------------

TEST_F(QueryDataSetSave, MensagensPorRestricao)
{
    // Constraint names are matched without regard to case, and the first registration wins: the
    // second call, in lower case, changes neither the message nor the field. Unknown names give an
    // empty message, and an empty name gives no field.
    pedidos.AddErrorMessage(u"UK_Arvore_Pedido_Numero"_s, u"Número já usado."_s, pedidos.descricao);
    pedidos.AddErrorMessage(u"uk_arvore_pedido_numero"_s, u"Outra."_s);
    EXPECT_EQ(pedidos.GetErrorMessage(u"UK_ARVORE_PEDIDO_NUMERO"_s), u"Número já usado."_s);
    EXPECT_EQ(pedidos.GetErrorField(u"uk_arvore_pedido_numero"_s), pedidos.descricao);
    EXPECT_EQ(pedidos.GetErrorMessage(u"outra"_s), QString());
    EXPECT_EQ(pedidos.GetErrorField(QString()), nullptr);
}

// ---- apply -------------------------------------------------------------------------------------

class TConexaoApply : public IClientConnection
{
public:
    int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) override
    {
        ++chamadas;
        recebidos = DataSets;
        maxErrors = MaxErrors;
        return resposta;
    }
    void GetRecords(const QString&, int, int&, int, const QString&, const QVariantList&, const QString&, QByteArray&) override
    {
        // Applying must not trigger a fetch, so a call here fails the test.
        ADD_FAILURE() << "no fetch expected";
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }

    int chamadas = 0, maxErrors = 0, resposta = 0;
    // Plain pointers owned by the datasets; valid just as long as those live.
    QList<IApplyDataSet*> recebidos;
};

TEST_F(QueryDataSetSave, ApplyUpdatesEntregaAArvoreAConexao)
{
    auto conexao = std::make_shared<TConexaoApply>();
    // A value other than zero, so that it can be followed through the result of ApplyUpdates and
    // into the after-event.
    conexao->resposta = 2;
    TItensSalvar itens;
    TPedidosSalvar cliente; // stands for the dependency
    pedidos.setClientConnection(conexao);
    pedidos.AddDetail(&itens, itens.pedido);
    pedidos.AddDependency(&cliente);
    QList<int> depois;
    pedidos.AfterApplyAllDetails = [&](int erros) { depois << erros; };

    EXPECT_EQ(pedidos.ApplyUpdates(7), 2);
    // A single root is passed. Details and dependencies are reached through it and not listed
    // beside it.
    ASSERT_EQ(conexao->recebidos.size(), 1);
    IApplyDataSet* raiz = conexao->recebidos[0];
    EXPECT_EQ(raiz, pedidos.ApplyDataSet());
    EXPECT_EQ(raiz->ProviderName(), u"dspArvorePedido"_s);
    EXPECT_EQ(raiz->GetDetail(0), itens.ApplyDataSet());
    EXPECT_EQ(raiz->Dependencies(), QList<IApplyDataSet*>{cliente.ApplyDataSet()});
    EXPECT_EQ(conexao->maxErrors, 7);
    EXPECT_EQ(depois, QList<int>{2});

    // A custom apply replaces the server's and is still reported.
    pedidos.OnCustomApplyUpdates = [](int maxErrors) { return maxErrors + 1; };
    // The handler receives 3 and returns 4, which is both the result and the number reported to
    // the event. The connection's call count stays at 1 from the first apply.
    EXPECT_EQ(pedidos.ApplyUpdates(3), 4);
    EXPECT_EQ(conexao->chamadas, 1);
    EXPECT_EQ(depois, (QList<int>{2, 4}));
}

// What the before-event supplies is added to the owner data under its own key, next to the
// existing content, and the after-event reads it back from there.
TEST_F(QueryDataSetSave, DadosDoDonoIdaEVolta)
{
    pedidos.BeforeApplyUpdates = [](TClientDataSet&, QVariant& dados) { dados = QVariantMap{{u"lote"_s, 12}}; };
    QVariant recebido;
    pedidos.AfterApplyUpdates = [&](TClientDataSet&, QVariant& dados) { recebido = dados; };
    IApplyDataSet* a = pedidos.ApplyDataSet();
    QByteArray owner = R"({"idempotencyKey":"k"})";
    a->DoBeforeApplyUpdates(owner);
    EXPECT_EQ(owner, QByteArray(R"({"idempotencyKey":"k","dados":{"lote":12}})"));
    a->DoAfterApplyUpdates(owner);
    EXPECT_EQ(recebido.toMap().value(u"lote"_s).toInt(), 12);
}

// ---- JSON export -------------------------------------------------------------------------------

class TVendaConverter : public TQueryDataSetToJsonConverter
{
public:
    // EMPRESA_ID and DATA_INICIO are left out of the mapping, so changing them must not reach the
    // document.
    explicit TVendaConverter(TQueryDataSet& ds) : TQueryDataSetToJsonConverter(&ds)
    {
        // The order here does not set the order of the output: the expected documents put
        // description before total, as the fields were created.
        Configurar(u"sales"_s, {{u"PEDIDO_ID"_s, u"id"_s}, {u"VALOR"_s, u"total"_s}, {u"DESCRICAO"_s, u"description"_s}});
    }
};

class TProdutoConverter : public TQueryDataSetToJsonConverter
{
public:
    // The flag decides whether deleted rows are reported as resource paths.
    explicit TProdutoConverter(TQueryDataSet& ds, bool excluidos) : TQueryDataSetToJsonConverter(&ds)
    {
        Configurar(u"products"_s, {{u"ITEM_ID"_s, u"id"_s}, {u"QUANTIDADE"_s, u"qty"_s}});
        GerarRecursosRegistrosExcluidos = excluidos;
    }
};

// Two sales and three items, all merged: V1 owns P1 and P2 with quantities 1 and 2, V2 owns P3
// with quantity 5.
class QueryDataSetToJson : public testing::Test
{
protected:
    void SetUp() override
    {
        vendas.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) { return std::make_unique<TVendaConverter>(ds); });
        itens.setQueryDataSetToJsonConverterClass(
            [](TQueryDataSet& ds) { return std::make_unique<TProdutoConverter>(ds, true); });
        vendas.AddDetail(&itens, itens.pedido);
        vendas.adicionar(u"V1"_s, u"A"_s);
        vendas.adicionar(u"V2"_s, u"A"_s);
        itens.adicionar(u"P1"_s, u"V1"_s, 1);
        itens.adicionar(u"P2"_s, u"V1"_s, 2);
        itens.adicionar(u"P3"_s, u"V2"_s, 5);
        vendas.buscado();
        itens.MergeChangeLog();
        // By default the export covers the current sale, so the tests start on V1 unless they
        // move.
        vendas.ir(u"V1"_s);
    }
    // The converter keeps a document once built, so a test that changes data afterwards must clear
    // it before calling this again.
    std::string gerar() { return TextoJSONUtf8(vendas.QueryDataSetToJsonConverter().Execute()).toStdString(); }
    // Tests call gerar() before reading these paths, and call it again after clearing the
    // converter.
    QStringList caminhos() { return vendas.QueryDataSetToJsonConverter().RecursosRegistrosExcluidos(); }

    TPedidosSalvar vendas;
    TItensSalvar itens;
};

TEST_F(QueryDataSetToJson, SemAlteracoesNadaAExportar)
{
    // Nothing to send is a JSON null, not an empty array.
    EXPECT_EQ(gerar(), "null");
    EXPECT_TRUE(caminhos().isEmpty());
}

TEST_F(QueryDataSetToJson, CamposAlteradosEDetalhesAninhados)
{
    vendas.Edit();
    vendas.valor->setAsCurrency(Currency::fromDouble(150.5));
    vendas.inicio->setAsDate(QDate(2024, 1, 2)); // not mapped
    vendas.Post();
    itens.Locate(u"ITEM_ID"_s, u"P2"_s);
    itens.Edit();
    itens.quantidade->setAsInteger(3);
    itens.Post();
    itens.Locate(u"ITEM_ID"_s, u"P3"_s); // another sale's item: not this record's
    itens.Edit();
    itens.quantidade->setAsInteger(9);
    itens.Post();
    // V1 and P2 carry their keys, though unchanged, so the receiver can tell which records the
    // values belong to. P1 has no change and is left out, and 150.5 is written with two decimals.
    EXPECT_EQ(gerar(), R"([{"id":"V1","total":150.50,"products":[{"id":"P2","qty":3}]}])");
    // The detail's position and filter come back.
    EXPECT_EQ(itens.id->AsString(), u"P3"_s);
    EXPECT_FALSE(itens.Filtered());

    // Cached until cleared.
    vendas.Edit();
    vendas.descricao->setAsString(u"nova"_s);
    vendas.Post();
    EXPECT_EQ(gerar(), R"([{"id":"V1","total":150.50,"products":[{"id":"P2","qty":3}]}])");
    vendas.QueryDataSetToJsonConverter().LimparInformacoesGeradas();
    EXPECT_EQ(gerar(), R"([{"id":"V1","description":"nova","total":150.50,"products":[{"id":"P2","qty":3}]}])");
}

// Money reaches the web API as the exact number of the field, never through a double.
TEST_F(QueryDataSetToJson, DinheiroSaiExato)
{
    // Pairs of value and expected text: at least two decimals, up to four when needed. For
    // 90071992547409.93 the nearest double is 90071992547409.9375, which would print as .94. The
    // last value is the largest 64-bit integer divided by 10000.
    const struct
    {
        const char* valor;
        const char* json;
    } casos[] = {{"90071992547409.93", "90071992547409.93"}, {"-0.1", "-0.10"}, {"12.3456", "12.3456"},
                 {"0", "0.00"}, {"922337203685477.5807", "922337203685477.5807"}};
    for (const auto& caso : casos) {
        vendas.Edit();
        vendas.valor->setAsCurrency(*Currency::parse(QString::fromLatin1(caso.valor)));
        vendas.Post();
        // Without this, each pass after the first would get the document of the pass before.
        vendas.QueryDataSetToJsonConverter().LimparInformacoesGeradas();
        EXPECT_EQ(gerar(), std::string(R"([{"id":"V1","total":)") + caso.json + "}]") << caso.valor;
    }
}

TEST_F(QueryDataSetToJson, SoCampoNaoMapeadoNaoExporta)
{
    vendas.Edit();
    vendas.empresa->setAsString(u"B"_s);
    vendas.Post();
    // A change limited to unmapped fields gives no document at all, rather than an object holding
    // just the key.
    EXPECT_EQ(gerar(), "null");
}

TEST_F(QueryDataSetToJson, InseridoETodosOsRegistros)
{
    // V3 is not merged, so it is exported as an insert; its Null total is omitted.
    vendas.adicionar(u"V3"_s, u"A"_s, u"terceira"_s);
    EXPECT_EQ(gerar(), R"([{"id":"V3","description":"terceira"}])");
    vendas.ir(u"V2"_s);
    vendas.Edit();
    vendas.valor->setAsCurrency(Currency::fromDouble(2));
    vendas.Post();
    vendas.ir(u"V1"_s);
    TQueryDataSetToJsonConverter& c = vendas.QueryDataSetToJsonConverter();
    c.LimparInformacoesGeradas();
    EXPECT_EQ(gerar(), "null"); // the current record has no change
    // No clearing is needed here: after a null result the next gerar() builds again. V1 is skipped
    // because it has no change, while V2 and V3 come out in record order.
    c.GerarJsonDeTodosRegistros = true;
    EXPECT_EQ(gerar(), R"([{"id":"V2","total":2.00},{"id":"V3","description":"terceira"}])");
}

TEST_F(QueryDataSetToJson, DetalheExcluidoDaCaminho)
{
    itens.Locate(u"ITEM_ID"_s, u"P2"_s);
    itens.Delete();
    itens.Locate(u"ITEM_ID"_s, u"P3"_s);
    itens.Delete(); // of V2: not under V1
    EXPECT_EQ(gerar(), "null");
    // The path is the sale's table and key followed by the item's table and key. Deletions are
    // reported here and not in the document, which stays null.
    EXPECT_EQ(caminhos(), QStringList{u"sales/V1/products/P2"_s});

    // Without deleted-record resources, or without a table, the detail gives nothing.
    itens.setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TProdutoConverter>(ds, false); });
    vendas.QueryDataSetToJsonConverter().LimparInformacoesGeradas();
    gerar();
    EXPECT_TRUE(caminhos().isEmpty());
}

TEST_F(QueryDataSetToJson, ExcluidosDoProprioDataSetEDasDependencias)
{
    TItensSalvar clientes;
    clientes.setName(u"clientes"_s);
    clientes.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) {
        // The base converter is enough when the mapping is given at creation; the dependency needs
        // no class of its own.
        auto c = std::make_unique<TQueryDataSetToJsonConverter>(&ds);
        c->Configurar(u"customers"_s, {{u"ITEM_ID"_s, u"id"_s}});
        c->GerarRecursosRegistrosExcluidos = true;
        return c;
    });
    // Customers belong to no sale, so the master key is left empty.
    clientes.adicionar(u"C1"_s, QString(), 1);
    clientes.adicionar(u"C2"_s, QString(), 1);
    clientes.MergeChangeLog();
    clientes.Locate(u"ITEM_ID"_s, u"C2"_s);
    clientes.Delete();
    vendas.AddDependency(&clientes);
    vendas.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) {
        auto c = std::make_unique<TVendaConverter>(ds);
        c->GerarRecursosRegistrosExcluidos = true;
        return c;
    });
    vendas.ir(u"V2"_s);
    vendas.Delete();

    // Deleted records of the dataset itself come first, whatever its current record; then those
    // of its dependencies.
    EXPECT_EQ(gerar(), "null");
    // A dependency's path starts at its own table, without the sale's key that a detail would
    // have.
    EXPECT_EQ(caminhos(), (QStringList{u"sales/V2"_s, u"customers/C2"_s}));
    // Reading the deleted rows must not leave them visible: both datasets started with two records
    // and still show the one that remains.
    EXPECT_EQ(vendas.RecordCount(), 1);
    EXPECT_EQ(clientes.RecordCount(), 1);
    // clientes is local to this test while vendas belongs to the fixture and outlives it, so the
    // link is removed before clientes is destroyed.
    vendas.RemoveDependency(&clientes);
}

TEST_F(QueryDataSetToJson, DetalheSemTabelaNaoContribui)
{
    itens.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) {
        auto c = std::make_unique<TProdutoConverter>(ds, true);
        // Undoes the mapping set by the constructor, leaving a converter without a table even
        // though deleted-record paths are switched on.
        c->Clear();
        return c;
    });
    itens.Edit();
    itens.quantidade->setAsInteger(4);
    itens.Post();
    itens.Delete();
    EXPECT_EQ(gerar(), "null");
    EXPECT_TRUE(caminhos().isEmpty());
}

TEST_F(QueryDataSetToJson, ConfiguracaoInvalida)
{
    TQueryDataSetToJsonConverter c(&vendas);
    EXPECT_THROW(c.Configurar(u"x"_s, {{u"NAO_EXISTE"_s, u"a"_s}}), Exception);
    // Field names are matched without regard to case, so both entries name the same field and the
    // second is rejected as a duplicate.
    EXPECT_THROW(c.Configurar(u"x"_s, {{u"VALOR"_s, u"a"_s}, {u"valor"_s, u"b"_s}}), EQueryDataSetError);
}

// ---- web-API mirror ----------------------------------------------------------------------------

class TVerbosFalsos : public IRESTApiVerbs
{
public:
    void Post(const QString& r, const json& j) override { registrar(u"Post "_s + r + u' ' + TextoJSON(j)); }
    void PostAsync(const QString& r, const json& j) override
    {
        chamadas << u"PostAsync "_s + r + u' ' + TextoJSON(j);
    }
    void Delete(const QString& r) override { registrar(u"Delete "_s + r); }
    void DeleteAsync(const QString& r) override { chamadas << u"DeleteAsync "_s + r; }
    void registrar(const QString& c)
    {
        // Logged before the throw, so that a refused request still shows up in the list.
        chamadas << c;
        if (falhar)
            throw EValidationError(u"A API recusou."_s);
    }

    QStringList chamadas;
    bool falhar = false;
};

// Leaves V1 with two pending changes, VALOR set to 7 and item P1 deleted, so that a save has one
// document and one deletion to send.
class QueryDataSetEspelho : public QueryDataSetToJson
{
protected:
    void SetUp() override
    {
        QueryDataSetToJson::SetUp();
        TAppRegistry::Instance().Add<IRESTApiVerbs>(verbos, true);
        vendas.Edit();
        vendas.valor->setAsCurrency(Currency::fromDouble(7));
        vendas.Post();
        itens.Locate(u"ITEM_ID"_s, u"P1"_s);
        itens.Delete();
    }
    // The registry is a single instance for the whole process, so the fake must be taken out or it
    // would still be found by later tests.
    void TearDown() override { TAppRegistry::Instance().Remove<IRESTApiVerbs>(); }

    std::shared_ptr<TVerbosFalsos> verbos = std::make_shared<TVerbosFalsos>();
};

TEST_F(QueryDataSetEspelho, AssincronoDepoisDoSave)
{
    // In the default mode the API hears nothing until the save has succeeded; the document goes
    // first and the deletions follow.
    vendas.DoBeforeMasterApplyUpdates();
    EXPECT_TRUE(verbos->chamadas.isEmpty());
    vendas.DoAfterMasterApplyUpdates();
    EXPECT_EQ(verbos->chamadas, (QStringList{u"PostAsync sales [{\"id\":\"V1\",\"total\":7.00}]"_s,
                                             u"DeleteAsync sales/V1/products/P1"_s}));
    // Once sent, the document is dropped, so the next save cannot send it again.
    EXPECT_TRUE(TQueryDataSetToJsonConverter::JsonVazio(vendas.QueryDataSetToJsonConverter().Json()));
}

TEST_F(QueryDataSetEspelho, SincronoAbortaOSave)
{
    // In this mode the requests go out before the save, so an API failure can still stop it.
    vendas.AbortApplyUpdatesWhenApiRequestFails = true;
    verbos->falhar = true;
    EXPECT_THROW(vendas.DoBeforeMasterApplyUpdates(), EValidationError);
    // The deletion is not attempted after the document is refused, and the prepared paths are
    // cleared, so the retry has to build everything again.
    EXPECT_EQ(verbos->chamadas, QStringList{u"Post sales [{\"id\":\"V1\",\"total\":7.00}]"_s});
    EXPECT_TRUE(vendas.QueryDataSetToJsonConverter().RecursosRegistrosExcluidos().isEmpty());
    verbos->falhar = false;
    verbos->chamadas.clear();
    vendas.DoBeforeMasterApplyUpdates();
    // Sends nothing more: the expected list holds the two synchronous requests of the before-hook
    // and no asynchronous ones.
    vendas.DoAfterMasterApplyUpdates();
    EXPECT_EQ(verbos->chamadas, (QStringList{u"Post sales [{\"id\":\"V1\",\"total\":7.00}]"_s,
                                             u"Delete sales/V1/products/P1"_s}));
}

TEST_F(QueryDataSetEspelho, SaveRecusadoNaoDeixaDocumentoVelho)
{
    vendas.DoBeforeMasterApplyUpdates(); // the server refuses: no after-hook
    vendas.Edit();
    vendas.valor->setAsCurrency(Currency::fromDouble(8));
    vendas.Post();
    // Must rebuild the document instead of reusing the one prepared for the refused save; a
    // leftover would send a total of 7.00 where 8.00 is now stored.
    vendas.DoBeforeMasterApplyUpdates();
    vendas.DoAfterMasterApplyUpdates();
    EXPECT_EQ(verbos->chamadas.first(), u"PostAsync sales [{\"id\":\"V1\",\"total\":8.00}]"_s);
}

} // namespace
