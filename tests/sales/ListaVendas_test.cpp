/*
 * Checks which sales a user gets to see and how the sales list builds its search, styles its rows
 * and shows its columns. Users, rights and sales are written straight to the test database and
 * then read through a sale module or through the list form. The restriction to a user's own sales
 * is tested twice: on the server, with conditions that ask for more, and in the form, where the
 * salesperson is fixed. The fixture registers what the form needs, builds it for a given
 * connection, user and rights, and puts the demo user back afterwards.
 */
#include "VendaServidorTeste.h"

#include "FormsTestSupport.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/GridDataController.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/DataSource.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/RegistrarRegisters.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/ui/BaseVendaModule.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormBaseVendaCon.h"
#include "shell/AutorizacaoDataClient.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Held in some company.
const QString Consultar = QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores) + u'|';

// A system user of the demo customer, without any right, with a session of his own.
struct TUsuarioVendas
{
    QString id;
    // Owned here and only borrowed by the datasets, so this struct must outlive the modules and
    // forms that use it.
    std::unique_ptr<TClientConnectionRest> conexao;
};

TUsuarioVendas lvUsuario()
{
    TUsuarioVendas u;
    // A random number from 100000 to 999998 (the upper bound is excluded) makes it unlikely that a
    // login is already taken in the database.
    const QString login = u"vendas-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    u.id = LocalTestServer::instance().server().createUser(login, "senha-vendas-1", u"demo"_s, false);
    // The user becomes a salesperson under the same id, which lets the tests use u.id as the
    // vendedor_id of a sale. A row that already exists is left alone.
    valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + u.id.toUtf8() + "') ON CONFLICT DO NOTHING RETURNING 1");
    u.conexao = std::make_unique<TClientConnectionRest>();
    u.conexao->SetEmissor(LocalTestServer::instance().server().settings().issuer);
    u.conexao->ConfigurarConexao(LocalTestServer::instance().address());
    u.conexao->Login(login, u"senha-vendas-1"_s);
    // The program stays the demo user's, with full access.
    TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
    DmAutorizacao().SetFullAccess(true);
    return u;
}

// A sale straight in the schema for that salesperson and intermediary.
QString lvVenda(const QString& vendedor, const QString& intermediario = {}, const char* situacao = "A",
                const char* data = "current_date")
{
    const QString pagante = vendaSrvPessoa("Pagante");
    // Either the bare word NULL or a quoted id, ready to be joined into the statement. The date is
    // joined without quotes too, as it is an SQL expression such as current_date or DATE
    // '2020-01-10'.
    const QByteArray inter = intermediario.isEmpty() ? QByteArray("NULL") : "'" + intermediario.toUtf8() + "'";
    return valorDemo("INSERT INTO vendas (vendedor_id, intermediario_id, pagante_id, empresa_id, data_venda, situacao) "
                     "VALUES ('" + vendedor.toUtf8() + "', " + inter + ", '" + pagante.toUtf8() + "', '" +
                     financedemo::EmpresaCentral.toUtf8() + "', " + data + ", '" + situacao + "') RETURNING id");
}

// Walks the rows that are loaded now; as a set, the result does not depend on their order.
QSet<QString> lvIds(TDmBaseVendaClient& v)
{
    QSet<QString> ids;
    TDataSetHelper::ForEach(*v.cdsVendas, [&] { ids.insert(v.ID->AsString()); });
    return ids;
}

} // namespace

class ListaVendas : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be asked for
        // here before anything that needs the server is touched.
        if (IsSkipped())
            return;
        registrarCadastros();
        // In-memory tests leave the shared products empty: loaded again from the server.
        descartarCompartilhado<TDmProduto>();
        // A local static is initialised once per program, so the registrations run for the first
        // test only; later tests get the classes back through Manter().
        static const bool registrado = [] {
            registrarCompartilhados({&TDmVendaRepositorio::staticMetaObject});
            TBaseVendaModule::Registrar();
            return true;
        }();
        Q_UNUSED(registrado);
        TEmpresasDisponiveis::Instalar();
        // Has to come after the registrations above: it takes note of the classes registered at
        // this moment, in order to lend them to later server tests.
        TLookupsPorTeste::Manter();
    }
    // The list on a sale module talking as the user, with the given rights.
    std::unique_ptr<TFormBaseVendaCon> lista(IClientConnection* conexao, const QString& usuario,
                                             std::shared_ptr<TAutorizacaoFalsa> direitos)
    {
        // The companies offered are read with the program's rights, the demo user's.
        GetParamManager().SetUserID(LocalTestServer::instance().demoUserId());
        auto form = std::make_unique<TFormBaseVendaCon>();
        form->SetAutorizacao(direitos);
        auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(form.get());
        // The empty deleter makes this a borrowed pointer: releasing the last copy leaves the
        // connection alone, and the caller must keep it alive while the form is in use.
        const std::shared_ptr<IClientConnection> c{conexao, [](IClientConnection*) {}};
        for (TQueryDataSet* ds : vendaSrvDataSets(*dm))
            ds->setClientConnection(c);
        // The module gets the same rights as the form, so that both decide alike.
        dm->setAutorizacao(direitos);
        form->SetDataModule(dm);
        form->PreencherFiltroPadrao();
        // From here on the program's user is the one under test, and the filter is filled a second
        // time so that the defaults that depend on the user are his.
        GetParamManager().SetUserID(usuario);
        form->PreencherFiltroPadrao();
        return form;
    }
    void TearDown() override
    {
        // The user id is kept in a shared manager, so the one set by lista() would carry over into
        // the next test.
        if (!IsSkipped())
            GetParamManager().SetUserID(LocalTestServer::instance().demoUserId());
        VendaServidor::TearDown();
    }
};

TEST_F(ListaVendas, SemPermissaoOServidorSoEntregaAsVendasDoUsuario)
{
    TUsuarioVendas eu = lvUsuario();
    const QString outro = vendaSrvVendedor();
    // Three ties to the user: salesperson of the first sale, intermediary of the second, none to
    // the third.
    const QString minha = lvVenda(eu.id), comoIntermediario = lvVenda(outro, eu.id), alheia = lvVenda(outro);

    TVendaTeste t;
    const std::shared_ptr<IClientConnection> c{eu.conexao.get(), [](IClientConnection*) {}};
    for (TQueryDataSet* ds : vendaSrvDataSets(t.v()))
        ds->setClientConnection(c);
    // A condition that asks for everything, and one that names the other's sale.
    const QString condicoes[] = {u"1 = 1"_s, u"V.ID = '%1' OR 1 = 1"_s.arg(alheia), u"V.VENDEDOR_ID = '%1'"_s.arg(outro)};
    for (const QString& condicao : condicoes) {
        t.v().cdsVendas->Close();
        // Without this the condition of the previous pass would stay and narrow the next one.
        t.v().cdsVendas->ClearConditions();
        // The second condition holds an OR. AND binds tighter, so if the server joined it to its
        // own restriction without brackets, "OR 1 = 1" would let every sale through.
        t.v().cdsVendas->AddCondition(condicao);
        t.v().cdsVendas->Open();
        const QSet<QString> ids = lvIds(t.v());
        EXPECT_FALSE(ids.contains(alheia)) << condicao.toStdString();
        // Only "1 = 1" starts with that digit. It alone must return both of the user's sales; for
        // the other two the test asks only that the other's sale is absent.
        if (condicao.startsWith(u"1"_s)) {
            EXPECT_TRUE(ids.contains(minha));
            EXPECT_TRUE(ids.contains(comoIntermediario));
        }
    }
    // Opening the other's sale by its key finds nothing either.
    EXPECT_FALSE(t.v().AbrirVenda(alheia));
    // Shows that the refusal above comes from whose sale it is and not from a failure to open by
    // key.
    EXPECT_TRUE(t.v().AbrirVenda(minha));

    // With the right in some company every sale is read.
    const QByteArray grupo = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    // The group has no total access, so what the user gains comes from the single right given to
    // it next.
    valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', 'Vendas " +
              grupo.left(8) + "', '0') RETURNING 1");
    valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('b759fdc2-be77-4a37-88d8-2a06ad5d91f0', '" + grupo +
              "') RETURNING 1");
    // The link is for one company only, the one lvVenda puts its sales in.
    valorDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
              QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "', '" + eu.id.toUtf8() + "', '" + grupo + "', '" +
              financedemo::EmpresaCentral.toUtf8() + "') RETURNING 1");
    // The same connection is used without a new login, so a right granted during the session has
    // to count at the next query.
    EXPECT_TRUE(t.v().AbrirVenda(alheia));
}

TEST_F(ListaVendas, SemPermissaoOVendedorFicaFixoNoUsuario)
{
    TUsuarioVendas eu = lvUsuario();
    const QString outro = vendaSrvVendedor();
    const QString minha = lvVenda(eu.id), alheia = lvVenda(outro);
    // The shared list may have been loaded before these two salespeople were inserted; read again,
    // it includes them.
    GetLookup().Obter<TDmVendedor>()->cds->Refresh();

    auto semDireito = lista(eu.conexao.get(), eu.id, std::make_shared<TAutorizacaoFalsa>(QSet<QString>{}));
    EXPECT_FALSE(semDireito->ComboVendedores->isEnabled());
    EXPECT_EQ(semDireito->ComboVendedores->Value().toString(), eu.id);
    EXPECT_EQ(semDireito->VendedorEscolhido(), eu.id);
    semDireito->ActionPesquisarExecute();
    const QSet<QString> ids = lvIds(*semDireito->Venda());
    EXPECT_TRUE(ids.contains(minha));
    EXPECT_FALSE(ids.contains(alheia));
    // The form puts the salesperson into its own query as well, so the result does not rest on the
    // server's restriction alone.
    EXPECT_TRUE(semDireito->Venda()->cdsVendas->Where().contains(u"V.VENDEDOR_ID = '%1'"_s.arg(eu.id)));

    // With the right the combo is free and starts empty: every salesperson's sales.
    auto comDireito = lista(&conexaoDemo(), LocalTestServer::instance().demoUserId(),
                            std::make_shared<TAutorizacaoFalsa>(QSet<QString>{Consultar}));
    EXPECT_TRUE(comDireito->ComboVendedores->isEnabled());
    EXPECT_TRUE(comDireito->VendedorEscolhido().isEmpty());
    comDireito->ActionPesquisarExecute();
    EXPECT_TRUE(lvIds(*comDireito->Venda()).contains(alheia));
    // An empty choice must add no condition at all, rather than one comparing with an empty id.
    EXPECT_FALSE(comDireito->Venda()->cdsVendas->Where().contains(u"VENDEDOR_ID"_s));
}

TEST_F(ListaVendas, CondicoesDaPesquisa)
{
    auto form = lista(&conexaoDemo(), LocalTestServer::instance().demoUserId(),
                      std::make_shared<TAutorizacaoFalsa>(QSet<QString>{Consultar}));
    TQueryDataSet& ds = *form->Venda()->cdsVendas;
    // Starts from an empty query on every call, so the text returned holds just what the form adds
    // for its current filters. The query is not opened, and an error raised by the form passes
    // through to the caller.
    auto condicoes = [&] {
        ds.Close();
        ds.ClearConditions();
        form->AdicionarCondicoes();
        return ds.Where();
    };
    // Defaults: open and closed, the current company; the row limit of the sales lists.
    EXPECT_EQ(form->FComboSituacaoVenda->Selecionadas(), (QStringList{u"A"_s, u"F"_s}));
    QString where = condicoes();
    EXPECT_TRUE(where.contains(u"'A'"_s) && where.contains(u"'F'"_s) && !where.contains(u"'C'"_s)) << where.toStdString();
    EXPECT_EQ(ds.Limit(), TFormBaseVendaCon::LimiteVendas);
    EXPECT_EQ(TFormBaseVendaCon::LimiteVendas, 30000);

    // Every situation checked, one by one or through "all": no situation condition.
    for (bool todos : {false, true}) {
        // Each pass starts with nothing checked, so the second one does not profit from the
        // choices of the first.
        form->FComboSituacaoVenda->Limpar();
        if (todos)
            form->FComboSituacaoVenda->SelecionarOpcaoTodas();
        else
            for (const char* s : {"A", "F", "C"})
                form->FComboSituacaoVenda->Selecionar(QString::fromLatin1(s));
        where = condicoes();
        EXPECT_FALSE(where.contains(u"SITUACAO"_s, Qt::CaseInsensitive)) << todos << " " << where.toStdString();
    }

    // None checked.
    form->FComboSituacaoVenda->Limpar();
    try {
        condicoes();
        // Only reached if condicoes() returned; the failure is recorded here because no exception
        // would otherwise pass unnoticed.
        ADD_FAILURE() << "no situation checked was accepted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione uma situação."_s);
    }
    // Goes back to the default situations; with none checked, the calls below would be refused as
    // well.
    form->FComboSituacaoVenda->PreencherFiltroPadrao();

    // The period bounds the sale date; an end before the start is refused by the period.
    form->Periodo->SetDataInicio(QDate(2026, 3, 1));
    form->Periodo->SetDataFim(QDate(2026, 3, 31));
    where = condicoes();
    // Both bounds are inclusive, so sales of 1 and 31 March are found, and the dates are written
    // day first.
    EXPECT_TRUE(where.contains(u"#DATA_VENDA# >= '01/03/2026'"_s) && where.contains(u"#DATA_VENDA# <= '31/03/2026'"_s))
        << where.toStdString();
    // The row limit depends on the period: with both dates given the list is not limited, and with
    // both emptied the limit is back.
    EXPECT_FALSE(form->LimitarRegistros());
    form->Periodo->SetDataInicio(QDate());
    form->Periodo->SetDataFim(QDate());
    EXPECT_TRUE(form->LimitarRegistros());

    // A product chosen: the sales that have a line of it.
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // Stops the test if the product is not in the shared list, since the combo would then be given
    // a value it has no row for.
    ASSERT_TRUE(produtos->cdsProduto->Locate(u"ID"_s, u"39476d8f-d375-4daa-94ea-4136da2be63a"_s));
    form->ComboProduto->setValue(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    where = condicoes();
    EXPECT_TRUE(where.contains(u"VP.PRODUTO_ID = '39476d8f-d375-4daa-94ea-4136da2be63a'"_s)) << where.toStdString();
    EXPECT_FALSE(where.contains(u"INTERMEDIARIO_ID"_s)) << where.toStdString();
    // Until here only the text was compared; opening it shows that the server accepts the query
    // the form has built.
    ds.Open();
    EXPECT_GT(ds.RecordCount(), 0) << "the demo sales have air tickets";
    EXPECT_LE(ds.RecordCount(), TFormBaseVendaCon::LimiteVendas);
}

TEST_F(ListaVendas, EstilosDasLinhasERepositorio)
{
    auto form = lista(&conexaoDemo(), LocalTestServer::instance().demoUserId(),
                      std::make_shared<TAutorizacaoFalsa>(QSet<QString>{}));
    // Bold open, grey deleted, underlined printed (with the others).
    const struct
    {
        // The situation and whether the sale was printed go in; the three flags after them are the
        // looks expected. All six combinations are covered.
        const char* situacao;
        bool impresso, negrito, cinza, sublinhado;
    } casos[] = {
        {"A", false, true, false, false}, {"A", true, true, false, true}, {"F", false, false, false, false},
        {"F", true, false, false, true},  {"C", false, false, true, false}, {"C", true, false, true, true},
    };
    for (const auto& c : casos) {
        const TGridStyle* e = form->EstiloVenda(QString::fromLatin1(c.situacao), c.impresso);
        const QString caso = QString::fromLatin1(c.situacao) + (c.impresso ? u" impresso"_s : QString());
        // A closed sale that was not printed has nothing to stand out for, and the form answers
        // with no style instead of an empty one.
        if (!c.negrito && !c.cinza && !c.sublinhado) {
            EXPECT_EQ(e, nullptr) << caso.toStdString();
            continue;
        }
        // Has to stop the test, as the lines below dereference the style.
        ASSERT_NE(e, nullptr) << caso.toStdString();
        // A style may come without a font of its own, which counts as neither bold nor underlined.
        EXPECT_EQ(e->Font() && e->Font()->bold(), c.negrito) << caso.toStdString();
        EXPECT_EQ(e->Font() && e->Font()->underline(), c.sublinhado) << caso.toStdString();
        // Only the presence of a text colour is checked, not which grey it is.
        EXPECT_EQ(e->TextColor().has_value(), c.cinza) << caso.toStdString();
    }
    // Without the commission right the commission columns are gone; the summaries are there.
    for (const char* campo : {"VALOR_OVER", "COMISSAO_AGENCIA", "RECEITAS"})
        EXPECT_EQ(form->GridView->GetColumnByFieldName(QString::fromLatin1(campo)), nullptr) << campo;
    // Unlike the commission columns, which must not exist, this one has to be there but hidden.
    ASSERT_NE(form->GridViewRECIBO_IMPRESSO, nullptr);
    EXPECT_FALSE(form->GridViewRECIBO_IMPRESSO->Visible());
    const TGridSummary& s = form->GridView->DataController()->Summary();
    // Asserted before the items are read by index, so a shorter list ends the test instead of
    // being read past its end.
    ASSERT_EQ(s.DefaultGroupSummaryItemCount(), 2);
    EXPECT_EQ(s.DefaultGroupSummaryItem(0)->Format(), u"0 Vendas"_s);
    EXPECT_EQ(s.DefaultGroupSummaryItem(1)->Format(), u"R$ ,0.00;(R$ ,0.00)"_s);
    ASSERT_EQ(s.FooterSummaryItemCount(), 1);

    TDmVendaRepositorio r;
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemDestinoNavioTodos->Items(),
              QStringList{u"[ Todos ]"_s} + r.cxEditRepositoryComboBoxItemDestinoNavio->Items());
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemTransporteTodos->Items(),
              QStringList{u"[ Todos ]"_s} + r.cxEditRepositoryComboBoxItemTransporte->Items());
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemTransporte->Items().first(), u"Próprio"_s);
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemCategoriaQuarto->Items().first(), u"1 Domitório"_s);
    EXPECT_EQ(r.cxEditRepositoryImageComboBoxItemMoeda->DisplayText(u"CHF"_s), u"Franco Suiço"_s);
    r.SetVenda(form->Venda());
    EXPECT_EQ(r.dsProdutoVenda->DataSet(), form->Venda()->cdsVendasProdutos);
    // Taking the sale away must also clear the data source, which would otherwise keep pointing at
    // a dataset of a module that may be destroyed.
    r.SetVenda(nullptr);
    EXPECT_EQ(r.dsProdutoVenda->DataSet(), nullptr);
}

TEST_F(ListaVendas, VendasAbertasAteUmaData)
{
    const QString vendedor = vendaSrvVendedor();
    // With the limit at 31 January, the first sale fits, the second is open but too late, and the
    // third is early enough but closed.
    const QString aberta = lvVenda(vendedor, {}, "A", "DATE '2020-01-10'");
    const QString depois = lvVenda(vendedor, {}, "A", "DATE '2020-02-10'");
    const QString fechada = lvVenda(vendedor, {}, "F", "DATE '2020-01-05'");
    TBaseVendaModule modulo;
    TDmAutorizacao& autorizacao = DmAutorizacao();
    Q_UNUSED(autorizacao);
    // The module hands over a plain pointer and the test takes ownership of the form.
    std::unique_ptr<TFormBaseVendaCon> form(modulo.VendasAbertasAte(QDate(2020, 1, 31)));
    ASSERT_NE(form, nullptr);
    const QSet<QString> ids = lvIds(*form->Venda());
    EXPECT_TRUE(ids.contains(aberta));
    EXPECT_FALSE(ids.contains(depois));
    EXPECT_FALSE(ids.contains(fechada));
    // Goes through every row loaded, not just the three sales above, because the database may hold
    // other sales from before the date.
    TDataSetHelper::ForEach(*form->Venda()->cdsVendas, [&] {
        EXPECT_EQ(form->Venda()->SITUACAO->AsString(), u"A"_s);
        EXPECT_LE(form->Venda()->DATA_VENDA->AsDate(), QDate(2020, 1, 31));
        EXPECT_EQ(form->Venda()->EMPRESA_ID->AsString(), financedemo::EmpresaCentral);
    });
    // The form itself is never shown, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the filters were hidden within it.
    EXPECT_FALSE(form->LayoutControlFiltros->isVisibleTo(form.get()));
    // The expected text is formatted with the same default locale, so the check does not depend on
    // the machine's date format.
    EXPECT_EQ(TBaseVendaModule::TituloVendasAbertasAte(QDate(2020, 1, 31)),
              u"Vendas abertas até %1"_s.arg(QLocale().toString(QDate(2020, 1, 31), QLocale::ShortFormat)));
}
