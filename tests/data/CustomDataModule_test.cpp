/*
 * Checks the behaviour a data module base class adds to its datasets: handlers wired at creation,
 * the refusal to edit records of a deactivated company, user messages in place of server errors,
 * import mode and permissions. A small module with orders, items and history is built through the
 * base class factory, with fakes standing in for the current user, the company list and the
 * authorisation service. Server refusals are simulated by handing a reconcile packet to a dataset
 * that has one pending change. The fakes record the questions they get, so the tests can also tell
 * who was asked and for what.
 */
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/CustomDataModule.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TUsuarioFixo : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"u1"_s, u"Maria Operadora"_s, u"maria@exemplo.com"_s}; }
};

// Only the ids in disponiveis count as active. The questions are kept in order, which lets a test
// see whose company was looked up.
class TEmpresasFixas : public IEmpresaDisponiveis
{
public:
    QSet<QString> disponiveis{u"emp-ativa"_s};
    QStringList perguntas;
    bool Disponivel(const QString& EmpresaID) override
    {
        perguntas << EmpresaID;
        return disponiveis.contains(EmpresaID);
    }
};

class TAutorizacaoFixa : public IAutorizacao
{
public:
    QStringList perguntas;
    // Grants a single permission whatever the company, and logs each question as
    // permission@company so that both arguments can be checked in one comparison.
    bool HasPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        perguntas << PermissionID + u'@' + EmpresaID;
        return PermissionID == u"ver-log"_s;
    }
    void CheckPermission(const QString&, const QString&) override {}
};

} // namespace

// An order with its items; the items have a handler of their own for new records, the orders
// have none. "Unificacao" is the table the module merges, when set.
class TDmPedidoTeste : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor reachable through Qt's meta-object system, which also
    // supplies the class name the permission hook receives.
    Q_INVOKABLE explicit TDmPedidoTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        // The order of the AddDataSet calls is the order in which QueryDataSets lists them, and
        // the creation test depends on it.
        pedido = AddDataSet(u"cdsPedido"_s);
        pedido->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        numero = pedido->CreateField(u"NUMERO"_s, TFieldType::ftInteger);
        empresa = pedido->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
        empresaNome = pedido->CreateField(u"EMPRESA_NOME"_s, TFieldType::ftString, 60);
        cadastradoPor = pedido->CreateField(u"CADASTRADO_POR_NOME"_s, TFieldType::ftString, 60);
        pedido->setEmpresaField(empresa);
        pedido->setEmpresaNomeField(empresaNome);
        // Installed here, before the module is wired, so the counter shows whether the base class
        // keeps an existing handler when it adds its own check.
        pedido->BeforeEdit = [this](TDataSet&) { ++antesDeEditar; };

        item = AddDataSet(u"cdsItem"_s);
        item->CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
        produto = item->CreateField(u"PRODUTO"_s, TFieldType::ftString, 60);
        itemCadastradoPor = item->CreateField(u"CADASTRADO_POR_NOME"_s, TFieldType::ftString, 60);
        // The items have no company field, so the edit check has to reach the company through this
        // link.
        item->setMaster(pedido);
        // Having this handler is what makes the items eligible for the automatic user name; the
        // orders go without one to cover the opposite case.
        item->OnNewRecord = [this](TDataSet&) { produto->setAsString(u"padrão"_s); };

        historico = AddDataSet(u"cdsHistorico"_s);
        // A nested dataset field next to a plain one, to show that only the nested one is hidden
        // at creation.
        aninhado = historico->CreateField(u"ITENS"_s, TFieldType::ftDataSet);
        historico->CreateField(u"TEXTO"_s, TFieldType::ftString, 20);

        SetDataSet(pedido);
    }

    // An empty table name means that the module does not merge records.
    void ConfigUnificacao(TDadosUnificacao& Dados) override { Dados.Tabela = unificacao; }
    // Samples the wiring at the moment the module's own creation code runs; looking after creation
    // could not tell the order of the two.
    void DataModuleCreate() override { criadoComFiacao = bool(pedido->OnReconcileError); }

    // Uninitialised until the constructor body runs, so a pointer added here needs its assignment
    // there too.
    TQueryDataSet *pedido, *item, *historico;
    TField *numero, *empresa, *empresaNome, *cadastradoPor, *produto, *itemCadastradoPor, *aninhado;
    int antesDeEditar = 0;
    bool criadoComFiacao = false;
    QString unificacao;
};

namespace {

class CustomDataModule : public ::testing::Test
{
protected:
    // The user is registered before the module exists and stays in the global registry until
    // TearDown. The history dataset is left closed, so a test that needs rows in it must open it
    // first.
    void SetUp() override
    {
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioFixo>(), true);
        // Braces and capitals are given on purpose: ModuleID is expected without braces and in
        // lower case.
        dm.reset(TCustomDM::Criar<TDmPedidoTeste>(nullptr, u"{A1B2C3D4-0000-4000-8000-00000000ABCD}"_s));
        dm->setEmpresas(empresas);
        for (TQueryDataSet* ds : {dm->pedido, dm->item})
            ds->OpenEmpty();
    }
    void TearDown() override { TAppRegistry::Instance().Remove<IUsuarioAtual>(); }

    // One saved order, in browse state.
    void umPedido(int numero, const QString& empresa = u"emp-ativa"_s)
    {
        // Posts one order and then merges the change log, so the order counts as already saved. A
        // later ChangeCount of 1 is then the test's own change and not this insertion.
        TQueryDataSet& p = *dm->pedido;
        p.Append();
        p.FieldByName(u"PEDIDO_ID"_s).setAsString(u"p"_s + QString::number(numero));
        dm->numero->setAsInteger(numero);
        // An empty argument stands for a null company, which the edit check treats differently
        // from an unknown id.
        if (empresa.isEmpty())
            dm->empresa->Clear();
        else
            dm->empresa->setAsString(empresa);
        // Filled even when the company is null, so the name alone must not trigger a refusal.
        dm->empresaNome->setAsString(u"Agência "_s + empresa);
        p.Post();
        p.MergeChangeLog();
    }

    // Applies the pending change of ds and answers it with one refused row.
    void recusar(TClientDataSet& ds, TUpdateKind kind, const QString& message)
    {
        (void)ds.Delta();
        // The packet answers row 0, so callers must leave exactly one pending change, of the same
        // kind as the one passed in.
        TReconcilePacket packet;
        TReconcileRow row;
        row.rowIndex = 0;
        row.updateKind = kind;
        row.message = message;
        packet.rows.push_back(row);
        ds.Reconcile(packet);
    }

    std::shared_ptr<TEmpresasFixas> empresas = std::make_shared<TEmpresasFixas>();
    std::unique_ptr<TDmPedidoTeste> dm;
};

TEST_F(CustomDataModule, CriacaoLigaOsDataSetsAntesDoCodigoDoModulo)
{
    // Set inside DataModuleCreate, so this proves that the handlers were there before the module's
    // own code ran.
    EXPECT_TRUE(dm->criadoComFiacao);
    EXPECT_EQ(dm->ModuleID(), u"a1b2c3d4-0000-4000-8000-00000000abcd"_s);
    EXPECT_EQ(dm->DataSet(), dm->pedido);
    // The lookup ignores case: the dataset was added as cdsItem.
    EXPECT_EQ(dm->FindDataSet(u"CDSITEM"_s), dm->item);
    EXPECT_EQ(dm->QueryDataSets(), (QList<TQueryDataSet*>{dm->pedido, dm->item, dm->historico}));
    for (int i = 0; i < dm->DataSetCount(); ++i) {
        EXPECT_TRUE(dm->DataSets(i)->OnReconcileError) << dm->DataSets(i)->Name().toStdString();
        EXPECT_TRUE(dm->DataSets(i)->OnPostError) << dm->DataSets(i)->Name().toStdString();
    }
    EXPECT_FALSE(dm->aninhado->Visible());
    EXPECT_TRUE(dm->historico->FieldByName(u"TEXTO"_s).Visible());
    // Only a dataset with a handler of its own gets the new-record chain.
    EXPECT_FALSE(dm->pedido->OnNewRecord);
    EXPECT_TRUE(dm->item->OnNewRecord);
}

TEST_F(CustomDataModule, CadastradoPorNomeVazioApareceComoSistema)
{
    umPedido(1);
    EXPECT_EQ(dm->cadastradoPor->DisplayText(), u"Sistema"_s);
    EXPECT_EQ(dm->cadastradoPor->Text(), u"Sistema"_s);
    EXPECT_EQ(dm->cadastradoPor->AsString(), QString());
    dm->pedido->Edit();
    dm->cadastradoPor->setAsString(u"João"_s);
    dm->pedido->Post();
    EXPECT_EQ(dm->cadastradoPor->DisplayText(), u"João"_s);
}

TEST_F(CustomDataModule, NovoRegistroRecebeONomeDoUsuarioDepoisDoProprioEvento)
{
    umPedido(1);
    dm->item->Append();
    // Both values present means that the item's own handler ran and the user name was added
    // without replacing it.
    EXPECT_EQ(dm->produto->AsString(), u"padrão"_s);
    EXPECT_EQ(dm->itemCadastradoPor->AsString(), u"Maria Operadora"_s);
    dm->item->Cancel();
    // The order has no handler of its own and so is not filled.
    EXPECT_TRUE(dm->cadastradoPor->IsNull());
}

TEST_F(CustomDataModule, EdicaoDeEmpresaDesativadaRecusada)
{
    // A null company is editable, while an id missing from the available set is refused. For
    // emp-fechada the message ends in the company name, Agência emp-fechada, or in the bare id
    // once the name field is taken away.
    const struct
    {
        const char* nome;
        QString empresa; // empty: null
        bool comNome;
        bool recusa;
        QString mensagemEmpresa;
    } casos[] = {
        {"ativa", u"emp-ativa"_s, true, false, {}},
        {"desativada", u"emp-fechada"_s, true, true, u"Agência emp-fechada"_s},
        {"sem empresa", QString(), true, false, {}},
        // Without a name field the message names the company by its id.
        {"sem campo de nome", u"emp-fechada"_s, false, true, u"emp-fechada"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Leaves just the order of this case in the dataset, whatever the previous case did.
        dm->pedido->EmptyDataSet();
        umPedido(7, c.empresa);
        // Set after the order is posted, so the name is present in the record and only the link to
        // its field is missing.
        dm->pedido->setEmpresaNomeField(c.comNome ? dm->empresaNome : nullptr);
        const int antes = dm->antesDeEditar;
        if (c.recusa) {
            try {
                dm->pedido->Edit();
                ADD_FAILURE() << "a edição começou";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), u"O lançamento selecionado não pode ser editado, pois pertence a uma empresa "
                                       "desativada (%1)."_s.arg(c.mensagemEmpresa));
            }
            // The refusal comes before the state changes, so no Cancel is needed here.
            EXPECT_EQ(dm->pedido->State(), TDataSetState::dsBrowse);
        } else {
            dm->pedido->Edit();
            EXPECT_EQ(dm->pedido->State(), TDataSetState::dsEdit);
            dm->pedido->Cancel();
        }
        // The module's own handler runs before the check, whatever it decides.
        EXPECT_EQ(dm->antesDeEditar, antes + 1);
    }
    dm->pedido->setEmpresaNomeField(dm->empresaNome);
}

TEST_F(CustomDataModule, DetalheUsaAEmpresaDoMestre)
{
    // Inserting an item under a deactivated company goes through; only the later Edit is refused.
    umPedido(1, u"emp-fechada"_s);
    dm->item->Append();
    dm->produto->setAsString(u"x"_s);
    dm->item->Post();
    EXPECT_THROW(dm->item->Edit(), EValidationError);
    EXPECT_EQ(empresas->perguntas.last(), u"emp-fechada"_s);
}

TEST_F(CustomDataModule, ErroAoGravarComMensagemRegistrada)
{
    dm->numero->setRequired(true);
    const QString erro = u"O campo 'NUMERO' deve ter um valor."_s;
    dm->pedido->Append();
    // The dataset's own required check raises after the before-post steps (which would refuse
    // an empty NUMERO with their own message), so the number goes away in BeforePost.
    dm->numero->setAsInteger(1);
    // Runs on each Post, so the number has to be set again before the second attempt.
    dm->pedido->BeforePost = [this](TDataSet&) { dm->numero->Clear(); };
    // Unregistered: the dataset's own error stands.
    try {
        dm->pedido->Post();
        ADD_FAILURE() << "gravou";
    } catch (const EValidationError&) {
        ADD_FAILURE() << "virou validação";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), erro);
    }
    // The key is the whole error text, here in capitals, which shows that registered messages are
    // matched without regard to case.
    dm->pedido->AddErrorMessage(erro.toUpper(), u"Informe o número do pedido."_s);
    // The failed Post left the new record in edit, so it can be completed and posted again without
    // another Append.
    dm->numero->setAsInteger(1);
    try {
        dm->pedido->Post();
        ADD_FAILURE() << "gravou";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Informe o número do pedido."_s);
    }
    dm->pedido->Cancel();
    // The handler would otherwise go on clearing NUMERO at every Post.
    dm->pedido->BeforePost = nullptr;
    dm->numero->setRequired(false);
}

// One server refusal: the pending change to prepare, the raw server text, and the text and type of
// the exception expected for it.
struct CasoReconcile
{
    const char* nome;
    TUpdateKind kind;
    QString mensagem;
    // Expected: empty exception text means nothing is raised.
    QString esperado;
    bool validacao; // EValidationError (else a plain Exception)
};

TEST_F(CustomDataModule, ErrosDoServidorViramMensagensDoUsuario)
{
    // Holds the constraint name in quotes; the registered message is found through that name
    // inside the longer server text.
    const QString unico = u"duplicate key value violates unique constraint \"uk_pedido_numero\""_s;
    const QString fk = u"update or delete on table \"pedido\" violates foreign key constraint \"fk_item_pedido\" on table "
                       "\"item\""_s;
    const QString relacionados = u"Desculpe, não é possível excluir este item. \r\nExistem registros relacionados em "
                                 "outras partes do sistema."_s;
    const QString outroUsuario = u"Não foi possível gravar suas alterações.\r\n\r\nOs dados foram modificados por outro "
                                 "usuário enquanto você estava visualizando."_s;
    // The same text can lead to different results depending on the kind of change. A foreign key
    // error becomes the related-records message only for a deletion, and a missing record means
    // another user's change only for an edit or a deletion. Anything without a translation keeps
    // the server text behind the dataset name, as in cdsPedido: disk full, and is not a validation
    // error. In the server's own validation text the marker is dropped up to the first occurrence
    // only, and #Date(2024-01-31)# becomes 31/01/2024.
    const CasoReconcile casos[] = {
        {"restrição registrada, inclusão", TUpdateKind::ukInsert, unico, u"Número já usado.\r\n\r\n42"_s, true},
        {"restrição registrada, alteração mostra o valor novo", TUpdateKind::ukModify, unico,
         u"Número já usado.\r\n\r\n43"_s, true},
        {"restrição registrada em português", TUpdateKind::ukInsert,
         u"ERRO:  duplicar valor da chave viola a restrição de unicidade \"UK_PEDIDO_NUMERO\""_s,
         u"Número já usado.\r\n\r\n42"_s, true},
        {"restrição registrada sem campo", TUpdateKind::ukInsert,
         u"new row for relation \"pedido\" violates check constraint \"ck_pedido_numero\""_s,
         u"Número precisa ser positivo."_s, true},
        {"duplicado", TUpdateKind::ukInsert, u"duplicate key value violates unique constraint \"pedido_unq_codigo\""_s,
         u"Cadastro duplicado não permitido: duplicate key value violates unique constraint \"pedido_unq_codigo\""_s, true},
        {"tempo esgotado", TUpdateKind::ukModify, u"canceling statement due to statement timeout"_s,
         u"Desculpe, não foi possível processar sua solicitação.|Já estamos verificando o problema, tente novamente em "
         "alguns instantes."_s,
         true},
        {"tempo esgotado em português", TUpdateKind::ukInsert,
         u"cancelando comando devido ao tempo limite (timeout) do comando"_s,
         u"Desculpe, não foi possível processar sua solicitação.|Já estamos verificando o problema, tente novamente em "
         "alguns instantes."_s,
         true},
        {"validação do servidor", TUpdateKind::ukModify,
         u"P0001 ERRO: ValidationError: Período fechado em #Date(2024-01-31)#. ValidationError: fim"_s,
         u"Período fechado em 31/01/2024. ValidationError: fim"_s, true},
        {"chave estrangeira na exclusão", TUpdateKind::ukDelete, fk, relacionados, true},
        {"chave estrangeira na alteração", TUpdateKind::ukModify, fk, u"cdsPedido: "_s + fk, false},
        {"alterado por outro usuário", TUpdateKind::ukModify, u"Record not found or changed by another user"_s,
         outroUsuario, true},
        {"excluído por outro usuário", TUpdateKind::ukDelete, u"Record not found or changed by another user"_s,
         outroUsuario, true},
        {"não encontrado na inclusão", TUpdateKind::ukInsert, u"Record not found or changed by another user"_s,
         u"cdsPedido: Record not found or changed by another user"_s, false},
        {"desconhecido", TUpdateKind::ukInsert, u"disk full"_s, u"cdsPedido: disk full"_s, false},
    };
    // Registered with a field, so the field's value follows the message after a blank line: 42 for
    // the insertion, 43 for the edit. The name differs in case from the server texts and must
    // still match.
    dm->pedido->AddErrorMessage(u"UK_Pedido_Numero"_s, u"Número já usado."_s, dm->numero);
    // Same key in another case: the first registration wins, so this text must not appear in a
    // result.
    dm->pedido->AddErrorMessage(u"uk_pedido_numero"_s, u"Segunda mensagem, nunca usada."_s);
    // Without a field, the message stands alone with no value appended.
    dm->pedido->AddErrorMessage(u"ck_pedido_numero"_s, u"Número precisa ser positivo."_s);
    for (const CasoReconcile& c : casos) {
        SCOPED_TRACE(c.nome);
        dm->pedido->EmptyDataSet();
        umPedido(42);
        // Produces the single pending change that the refusal will answer, starting from a saved
        // order number 42.
        switch (c.kind) {
        case TUpdateKind::ukInsert:
            // The saved order has to go, since an insertion must be the only record and the only
            // change.
            dm->pedido->EmptyDataSet();
            dm->pedido->Append();
            dm->numero->setAsInteger(42);
            dm->pedido->Post();
            break;
        case TUpdateKind::ukModify:
            dm->pedido->Edit();
            dm->numero->setAsInteger(43);
            dm->pedido->Post();
            break;
        case TUpdateKind::ukDelete: dm->pedido->Delete(); break;
        }
        // Cleared so that the comparison after the refusal cannot pass on a message left from the
        // previous case.
        dm->pedido->setReconcileMessage({});
        try {
            recusar(*dm->pedido, c.kind, c.mensagem);
            ADD_FAILURE() << "nada foi levantado";
        } catch (const EValidationError& e) {
            // Which clause is reached is part of the check: validacao tells whether the error was
            // translated for the user or passed on as a general one.
            EXPECT_TRUE(c.validacao);
            EXPECT_EQ(e.message(), c.esperado);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.validacao) << e.message().toStdString();
            EXPECT_EQ(e.message(), c.esperado);
        }
        // Keeps the raw server text, while the exception carries the translated one.
        EXPECT_EQ(dm->pedido->ReconcileMessage(), c.mensagem);
        // Nothing was merged: the change waits for the next save.
        EXPECT_EQ(dm->pedido->ChangeCount(), 1);
    }
}

TEST_F(CustomDataModule, TempoEsgotadoTemTituloEExplicacao)
{
    umPedido(1);
    dm->pedido->Edit();
    dm->numero->setAsInteger(2);
    dm->pedido->Post();
    try {
        recusar(*dm->pedido, TUpdateKind::ukModify, u"canceling statement due to statement timeout"_s);
        FAIL();
    } catch (const EValidationError& e) {
        // The timeout message holds both parts separated by a bar; the text before it is the
        // headline and the text after it the explanation.
        EXPECT_EQ(e.headline(), u"Desculpe, não foi possível processar sua solicitação."_s);
        EXPECT_EQ(e.explanation(), u"Já estamos verificando o problema, tente novamente em alguns instantes."_s);
    }
}

TEST_F(CustomDataModule, AcaoSkipSoGuardaAMensagem)
{
    umPedido(1);
    dm->pedido->Delete();
    // With this action the refusal raises nothing. The message is still stored and the deletion
    // stays pending.
    dm->pedido->ProposedReconcileAction = TReconcileAction::raSkip;
    EXPECT_NO_THROW(recusar(*dm->pedido, TUpdateKind::ukDelete, u"Record not found or changed by another user"_s));
    EXPECT_EQ(dm->pedido->ReconcileMessage(), u"Record not found or changed by another user"_s);
    EXPECT_EQ(dm->pedido->ChangeCount(), 1);
}

TEST_F(CustomDataModule, ExclusaoComChaveEstrangeiraEmModuloQueUnifica)
{
    const QString fk = u"update or delete on table \"pedido\" violates foreign key constraint \"fk\""_s;
    // The foreign key error is held back only when three conditions meet: the module names a table
    // to merge, exactly one record is selected, and the refused dataset is the module's main one.
    // Each of the other cases breaks one of them.
    const struct
    {
        const char* nome;
        QString tabela;
        int selecionados;
        bool principal;
        bool levanta;
    } casos[] = {
        {"um selecionado", u"pedido"_s, 1, true, false},
        {"dois selecionados", u"pedido"_s, 2, true, true},
        {"sem unificação", QString(), 1, true, true},
        {"outro dataset", u"pedido"_s, 1, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        dm->unificacao = c.tabela;
        dm->setRegistrosSelecionados(c.selecionados);
        // Does not look at the dataset, so it is also true in the last case, where the error is
        // raised all the same.
        EXPECT_EQ(dm->PermiteUnificacao(), !c.tabela.isEmpty() && c.selecionados == 1);
        TQueryDataSet& ds = c.principal ? *dm->pedido : *dm->item;
        ds.EmptyDataSet();
        if (c.principal) {
            umPedido(1);
        } else {
            // The item is merged before it is deleted, like the order in umPedido, so that the
            // pending change is a deletion of a saved row.
            ds.Append();
            dm->produto->setAsString(u"x"_s);
            ds.Post();
            ds.MergeChangeLog();
        }
        ds.Delete();
        if (c.levanta)
            EXPECT_THROW(recusar(ds, TUpdateKind::ukDelete, fk), EValidationError);
        else
            EXPECT_NO_THROW(recusar(ds, TUpdateKind::ukDelete, fk));
    }
}

TEST_F(CustomDataModule, ImportacaoDesligaOsControlesDeTodosOsDataSets)
{
    dm->BeginImport();
    EXPECT_TRUE(dm->Importando());
    // The history dataset is still closed here, so the controls are switched off whether or not a
    // dataset is open.
    for (int i = 0; i < dm->DataSetCount(); ++i)
        EXPECT_TRUE(dm->DataSets(i)->ControlsDisabled());
    dm->EndImport();
    EXPECT_FALSE(dm->Importando());
    for (int i = 0; i < dm->DataSetCount(); ++i)
        EXPECT_FALSE(dm->DataSets(i)->ControlsDisabled());
}

TEST_F(CustomDataModule, PermissoesRegistradasParaAClasseEOModulo)
{
    auto autorizacao = std::make_shared<TAutorizacaoFixa>();
    QStringList pedidos;
    // Returns nullopt for an id it does not know, which leaves that module without permission ids.
    // The id arrives already normalised, without braces and in lower case.
    TCustomDM::PermissoesRegistradas = [&](const QMetaObject& classe, const QString& moduleID) -> std::optional<TDmPermissoes> {
        pedidos << QString::fromLatin1(classe.className()) + u'/' + moduleID;
        if (moduleID != u"a1b2c3d4-0000-4000-8000-00000000abcd"_s)
            return std::nullopt;
        return TDmPermissoes{u"editar"_s, u"excluir"_s, u"restaurar"_s, u"ver-log"_s};
    };
    GetParamManager().SetCompanyID(u"empresa-1"_s);
    std::unique_ptr<TDmPedidoTeste> comPermissao(
        TCustomDM::Criar<TDmPedidoTeste>(nullptr, u"{A1B2C3D4-0000-4000-8000-00000000ABCD}"_s));
    std::unique_ptr<TDmPedidoTeste> semPermissao(TCustomDM::Criar<TDmPedidoTeste>(nullptr, u"outro"_s));
    // The hook is static and captures locals of this test by reference, so it must go before they
    // do.
    TCustomDM::PermissoesRegistradas = nullptr;
    GetParamManager().SetCompanyID(QVariant());

    // One question per module, asked during creation: the hook is already gone at this point.
    EXPECT_EQ(pedidos, (QStringList{u"TDmPedidoTeste/a1b2c3d4-0000-4000-8000-00000000abcd"_s, u"TDmPedidoTeste/outro"_s}));
    comPermissao->setAutorizacao(autorizacao);
    semPermissao->setAutorizacao(autorizacao);
    EXPECT_EQ(comPermissao->PermissaoVisualizarLogID(), u"ver-log"_s);
    // The company is part of the question, so it has to be set when the permission is checked.
    GetParamManager().SetCompanyID(u"empresa-1"_s);
    EXPECT_TRUE(comPermissao->PossuiPermissaoVisualizarLog());
    GetParamManager().SetCompanyID(QVariant());
    EXPECT_FALSE(semPermissao->PossuiPermissaoVisualizarLog());
    // No id: the permissions service is not asked.
    EXPECT_EQ(autorizacao->perguntas, QStringList{u"ver-log@empresa-1"_s});
}

TEST_F(CustomDataModule, CampoAdicionalTemORotuloDaConfiguracao)
{
    // The parameters live in a global manager, so the static guard registers them only once even
    // if the test is repeated in the same process.
    static const bool registrados = [] {
        GetParamManager().RegisterParam(u"DmTesteRotuloExtra"_s, u"Centro de custo"_s, TParamSystemScope::ssGlobal,
                                        TParamPersistenceScope::psSession);
        GetParamManager().RegisterParam(u"DmTesteRotuloVazio"_s, QString(), TParamSystemScope::ssGlobal,
                                        TParamPersistenceScope::psSession);
        return true;
    }();
    ASSERT_TRUE(registrados);
    dm->ConfigurarCampoAdicional(dm->empresaNome, u"DmTesteRotuloExtra"_s);
    EXPECT_EQ(dm->empresaNome->DisplayLabel(), u"Centro de custo"_s);
    EXPECT_TRUE(dm->empresaNome->Visible());
    // An empty label in the configuration means that the extra field is not in use, and it is
    // hidden.
    dm->ConfigurarCampoAdicional(dm->empresaNome, u"DmTesteRotuloVazio"_s);
    EXPECT_FALSE(dm->empresaNome->Visible());
}

} // namespace

#include "CustomDataModule_test.moc"
