// The CVC statement closing screens offscreen against the local server: the proposed period and
// the warning, the period rule on "Fechar", the total's colour, what a line opens, the hint and
// row-style tables, a close that opens its invoice, and the master's pass-through variant with
// its stored lines layout.
#include "ListaExtratoCVCTeste.h"
#include "FormsTestSupport.h"

#include "data/AppRegistry.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/cxGridUtils.h"
#include "imports/CVCFechamentoExtratoFechar.h"
#include "imports/CVCFechamentoExtratoViewModel.h"
#include "imports/DmCVCFechamentoExtratoClient.h"
#include "imports/DmExtratoCVC.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "imports/ui/CVCExtratoModule.h"
#include "imports/ui/FormFechamentoExtratoCVC.h"
#include "imports/ui/FormFechamentoExtratoCVCMaster.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Given to the parameter PessoaCVC by the test that really closes a period. The other tests leave
// that parameter at its default, and there a close stops with the message that the person is not
// defined.
const char* const PessoaCVCTela = "00aa557c-87a5-4b76-ba6a-36db40252006";

// What the stand-in modules were asked to open, in order ("venda:<id>", "recibo:<id>", ...).
QStringList& chamadasFechamento()
{
    static QStringList c;
    return c;
}

// Returning true tells the screen that the user saved, so it goes on as after a real edit and
// fetches the period again, with no window opened.
class TVendaModuleFechamento : public TBaseVendaModule
{
public:
    bool Editar(const QString& ID) override
    {
        chamadasFechamento() << u"venda:"_s + ID;
        return true;
    }
};

class TExtratoModuleFechamento : public TCVCExtratoModule
{
public:
    bool Editar(const QString& ID) override
    {
        chamadasFechamento() << u"recibo:"_s + ID;
        return true;
    }
};

class TFinanceiroModuleFechamento : public TFinanceiroModule
{
public:
    bool Editar(const QString& ID) override
    {
        chamadasFechamento() << u"financeiro:"_s + ID;
        return true;
    }
};

// The tests change three things that outlive them: rows with keys that begin with tela-fech-,
// parameters of the demo company, and the global module list. TearDown undoes each of them, so a
// test that sets a further parameter has to add it to the list there.
class TelasFechamentoExtratoCVC : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        cvcPrepararListaExtrato();
        RegistrarTelasImportacao();
        limpar();
        parametro(u"CVC_InicioValidacaoFechamento"_s, u"2025-01-01"_s);
        chamadasFechamento().clear();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            limpar();
            // Each parameter goes back to its default, whichever test changed it. A PessoaCVC left
            // set would break the test that expects the close to complain about a missing person.
            for (const char* nome : {"CVC_InicioValidacaoFechamento", "CVC_Agencia", "PessoaCVC"}) {
                TParamItem& item = GetParamManager().ParamByName(QString::fromLatin1(nome));
                item.SetValueByCompany(financedemo::EmpresaCentral, item.DefaultValue());
            }
            ModuleManager().Clear();
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void parametro(const QString& nome, const QVariant& valor)
    {
        GetParamManager().ParamByName(nome).SetValueByCompany(financedemo::EmpresaCentral, valor);
    }
    static void limpar()
    {
        // The order matters. The invoices are found through their items and the items through the
        // key of the statement line, so deleting the items first would leave the invoices with
        // nothing to find them by.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (SELECT financeiro_id FROM financeiro_item "
                     "WHERE cvc_extrato_id LIKE 'tela-fech-%'); "
                     "DELETE FROM financeiro_item WHERE cvc_extrato_id LIKE 'tela-fech-%'; "
                     "DELETE FROM cvc_extrato WHERE cvc_extrato_id LIKE 'tela-fech-%'");
    }
    // A statement line of the company; its key.
    static QString linha(const char* id, const char* data, const char* saldo, int tipo = 0, const QString& venda = {})
    {
        // The caller picks the key instead of the database: "01" gives the key tela-fech-01 and
        // the receipt 777001. The prefix is what limpar() deletes by. The balance goes into the
        // SQL as a bare number, so it is passed with a decimal point and no currency sign.
        const QString chave = u"tela-fech-"_s + QString::fromLatin1(id);
        executarDemo("INSERT INTO cvc_extrato (cvc_extrato_id, empresa_id, numero_recibo, data_movimentacao, "
                     "tipo_movimento_id, saldo, comissao_calculada, venda_id) VALUES ('" + chave.toUtf8() + "', '" +
                     financedemo::EmpresaCentral.toUtf8() + "', '7770" + id + "', '" + data + "', " +
                     QByteArray::number(tipo) + ", " + saldo + ", 10, " +
                     (venda.isEmpty() ? QByteArray("NULL") : "'" + venda.toUtf8() + "'") + ")");
        return chave;
    }
    // The stand-ins of the sales, statement and finance modules, alone in the module list.
    static void modulosDeTeste()
    {
        ModuleManager().Clear();
        const std::pair<const char*, const char*> ids[] = {
            {TDmBaseVendaClient::ModuleIDVendas, "Vendas"},
            {TDmExtratoCVC::ModuleIDExtratoCVC, "Extrato"},
            {TFinanceiroModule::ModuleIDFinanceiro, "Contas a Pagar/Receber"}};
        // The permissions are not removed in TearDown, so a second test finds them already there;
        // the check registers each id once.
        for (const auto& [id, nome] : ids)
            if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(id)))
                ModulePermissionManager().RegisterModulePermissions(
                    std::make_unique<TVisualModulePermission>(QString::fromLatin1(id), QString::fromLatin1(nome)));
        ModuleManager().RegisterModule(TModule::Criar<TVendaModuleFechamento>());
        ModuleManager().RegisterModule(TModule::Criar<TExtratoModuleFechamento>());
        ModuleManager().RegisterModule(TModule::Criar<TFinanceiroModuleFechamento>());
    }
    // Builds a screen with all rights and the proposed period, but neither shows it nor fetches.
    // Storing the grid is switched off so that the column tests see the built-in layout and not
    // one left by an earlier run.
    template <class TTela>
    static std::unique_ptr<TTela> tela()
    {
        auto t = std::make_unique<TTela>();
        auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
        autorizacao->todos = true;
        t->SetAutorizacao(autorizacao);
        t->SetStoreGrid(false);
        t->PreencherFiltroPadrao();
        return t;
    }
    // Replaces the proposed period and fetches, so the warning, the total and the lines afterwards
    // belong to these dates.
    static void pesquisar(TFormBaseFechamentoExtratoCVC& t, QDate inicio, QDate fim)
    {
        t.Periodo->SetDataInicio(inicio);
        t.Periodo->SetDataFim(fim);
        t.ActionPesquisarExecute();
    }
    // Gives the text of the refusal, or a null string when the close went through. Other kinds of
    // exception are not caught and fail the test.
    static QString mensagemFechar(TFormBaseFechamentoExtratoCVC& t)
    {
        try {
            t.ActionFecharExtratoExecute();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }
    // A double click on the current line's receipt number, as the user makes it.
    static void duploClique(TFormBaseFechamentoExtratoCVC& t)
    {
        // The handler is called directly with the focused row and the receipt column, so the row
        // has to be focused beforehand with selecionarLinha(). The flag has to come back true,
        // which means that the screen dealt with the click itself.
        TGridDataController* dc = t.GridViewDetalhes->DataController();
        bool tratado = false;
        t.GridViewDetalhes->OnCellDblClick(t.GridViewDetalhes, dc->Row(dc->FocusedRowIndex()),
                                           t.GridViewDetalhes->GetColumnByFieldName(u"NUMERO_RECIBO"_s), tratado);
        EXPECT_TRUE(tratado);
    }
    static bool vermelho(const QLabel& l) { return l.styleSheet().contains(u"red"_s); }
    // Locating the record moves the grid's focus, and the focused row is then made the only
    // selected one. Both are needed: the double click uses the focused row, while the visibility
    // of the actions follows the selection.
    static void selecionarLinha(TFormBaseFechamentoExtratoCVC& t, const QString& id)
    {
        TDmFechamentoExtratoCVCDetalhes& d = *t.Dados()->Detalhes();
        ASSERT_TRUE(d.cds->Locate(u"CVC_EXTRATO_ID"_s, id));
        TGridDataController* dc = t.GridViewDetalhes->DataController();
        dc->ClearSelection();
        dc->SelectRows(dc->FocusedRowIndex(), dc->FocusedRowIndex());
    }
};

TEST_F(TelasFechamentoExtratoCVC, PeriodoPropostoAvisoETotal)
{
    TErrosTelaColetados erros;
    linha("01", "2025-01-08", "500");
    linha("02", "2025-01-15", "-800");
    auto t = tela<TFormFechamentoExtratoCVC>();
    EXPECT_EQ(t->windowTitle(), u"Fechamento Extrato CVC"_s);
    // The proposal is the Monday to Sunday week of the earliest open line: Wednesday 8 January
    // gives the 6th to the 12th.
    EXPECT_EQ(t->Periodo->DataInicio(), QDate(2025, 1, 6));
    EXPECT_EQ(t->Periodo->DataFim(), QDate(2025, 1, 12));

    t->ActionPesquisarExecute();
    // isHidden() tells whether the item itself was hidden. isVisible() would be false here in
    // either case, because the form is never shown.
    EXPECT_TRUE(t->LayoutItemAviso->isHidden());
    // Of the two lines only the one of the 8th lies in the proposed week; the -800 of the 15th
    // comes in with the next search.
    EXPECT_EQ(t->Saldo(), *Currency::parse(u"500"));
    EXPECT_EQ(t->LabelValorTotal->text(), u"Valor Total: R$ 500,00"_s);
    EXPECT_FALSE(vermelho(*t->LabelValorTotal));

    // A later week while the 8th is open: warned, and the close refused before anything runs.
    pesquisar(*t, QDate(2025, 1, 13), QDate(2025, 1, 19));
    EXPECT_FALSE(t->LayoutItemAviso->isHidden());
    // The date in the warning is the Monday of the week with the open line, 06/01, and not the 8th
    // on which the line itself falls.
    EXPECT_EQ(t->LabelAviso->text(), u"Importante: Existem períodos anteriores em aberto desde 06/01/2025."_s);
    EXPECT_EQ(t->LabelValorTotal->text(), u"Valor Total: -R$ 800,00"_s);
    EXPECT_TRUE(vermelho(*t->LabelValorTotal));
    EXPECT_EQ(mensagemFechar(*t),
              u"Existem períodos anteriores em aberto desde 06/01/2025.\r\nFeche-os antes de continuar."_s);
    // The lines grid is filtered by day again after the refusal.
    EXPECT_TRUE(t->Dados()->cds->FilterDetails());

    // A week without lines: zero is not red, and the close goes straight to its own checks.
    pesquisar(*t, QDate(2025, 1, 20), QDate(2025, 1, 26));
    // The line of the 8th is still open, yet an empty week is not refused for it. The close gets
    // as far as the missing person, which shows that the rule about earlier periods was passed
    // over.
    EXPECT_TRUE(t->Dados()->cds->IsEmpty());
    EXPECT_EQ(t->Saldo(), Currency());
    EXPECT_FALSE(vermelho(*t->LabelValorTotal));
    EXPECT_EQ(mensagemFechar(*t), u"Pessoa CVC não definida nas configurações."_s);
    EXPECT_TRUE(t->Dados()->cds->FilterDetails());

    // Both dates are required.
    t->Periodo->EditFim->limpar();
    // The end date was cleared and the start is still filled, so one missing date is enough for
    // the refusal.
    EXPECT_THROW(t->AdicionarCondicoes(), EValidationError);
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(TelasFechamentoExtratoCVC, LinhaAbreReciboOuVenda)
{
    TErrosTelaColetados erros;
    modulosDeTeste();
    // The sale is left open on purpose: its situation decides the bold style further down, and its
    // line counts as invalid.
    const QString venda = vendaSrvInserir("A").first;
    const QString semVenda = linha("11", "2025-01-08", "120");
    const QString comVenda = linha("12", "2025-01-08", "300", 0, venda);
    auto t = tela<TFormFechamentoExtratoCVC>();
    t->ActionPesquisarExecute();
    ASSERT_EQ(t->Dados()->Detalhes()->cds->RecordCount(), 2);

    // Without a sale the double click has one place to go, the receipt, and the sale action is
    // hidden.
    selecionarLinha(*t, semVenda);
    t->ActionListUpdate();
    EXPECT_TRUE(t->ActionAbrirRecibo->isVisible());
    EXPECT_FALSE(t->ActionAbrirVenda->isVisible());
    duploClique(*t);
    selecionarLinha(*t, comVenda);
    t->ActionListUpdate();
    EXPECT_TRUE(t->ActionAbrirRecibo->isVisible());
    EXPECT_TRUE(t->ActionAbrirVenda->isVisible());
    duploClique(*t);
    // The double click on this line went to the sale, so the receipt is reached through its own
    // action, which stays available for a line with a sale.
    t->ActionAbrirReciboExecute();
    EXPECT_EQ(chamadasFechamento(),
              (QStringList{u"recibo:"_s + semVenda, u"venda:"_s + venda, u"recibo:"_s + comVenda}));
    // The period was fetched again after each edit, back on the same line.
    EXPECT_EQ(t->Dados()->Detalhes()->CVC_EXTRATO_ID->AsString(), comVenda);

    // Both actions need exactly one line, so they disappear with two selected.
    t->GridViewDetalhes->DataController()->SelectAll();
    t->ActionListUpdate();
    EXPECT_FALSE(t->ActionAbrirRecibo->isVisible());
    EXPECT_FALSE(t->ActionAbrirVenda->isVisible());

    // The open sale's line is invalid, the one without sale valid; each gets its hint and look.
    TDmFechamentoExtratoCVCDetalhes& d = *t->Dados()->Detalhes();
    // Located again so that the validity and the focused row read below belong to the line with
    // the sale, whatever the selection before did.
    ASSERT_TRUE(d.cds->Locate(u"CVC_EXTRATO_ID"_s, comVenda));
    EXPECT_FALSE(d.VALIDO->AsBoolean());
    // The dataset holds the movement type as text, and the screen turns it back into its number,
    // here 0. With that code an invalid line gets the general hint.
    EXPECT_EQ(t->CodigoTipoMovimento(d.TIPO_MOVIMENTO->AsString()), 0);
    TGridDataController* dc = t->GridViewDetalhes->DataController();
    const TGridRowInfo linhaVenda = dc->Row(dc->FocusedRowIndex());
    QString hint;
    // The grid's event is called by hand with the row and an empty text to fill. The start of the
    // hint is enough to know the general one, as its full wording is in the table test below.
    t->GridViewDetalhesColumnValido->OnGetCellHint(t->GridViewDetalhesColumnValido, linhaVenda, hint);
    EXPECT_TRUE(hint.startsWith(u"Saldo da venda está diferente do saldo do extrato."_s)) << hint.toStdString();
    const TGridStyle* estilo = nullptr;
    // Situation A with the positive balance 300 gives plain bold; a negative balance would give
    // the red bold.
    t->GridViewDetalhes->Styles.OnGetContentStyle(t->GridViewDetalhes, linhaVenda, nullptr, estilo);
    EXPECT_EQ(estilo, &TDmRepositorioDx::Instance().cxStyleNegrito);
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST(TelasFechamentoExtratoCVCTabelas, DicaDaValidade)
{
    const QString estornos = u"Em casos de estornos, verifique se o produto foi cancelado e os saldos foram removidos."_s;
    const QString excluir = u"Se a venda não estiver ligada a outra fatura, você pode excluí-la."_s;
    // The general hint is put together from the two shorter texts above, which the codes 12 to 14
    // use without its first two lines. A change of wording there therefore touches both groups.
    const QString padrao = u"Saldo da venda está diferente do saldo do extrato.\r\n"
                           "Verifique se a venda está fechada e se as formas de pagamento estão corretas.\r\n"_s +
                           estornos + u"\r\n"_s + excluir;
    const QString opfax = u"Para OPFAX sem baixa ou estorno a venda deve estar aberta e o seu produto ativo"_s;
    // For an invalid line the code picks the text and the OPFAX balance plays no part: code 2 with
    // a balance of 5 gets the same text as code 1 with 0. Codes 0 and 19 and a missing code fall
    // back to the general hint. A valid line has no hint, except that code 1 with a balance of
    // -0.01 still points out the difference.
    const struct
    {
        bool valido;
        std::optional<int> codigo;
        const char* saldoOpfax;
        QString esperado;
    } casos[] = {
        {false, 1, "0", opfax},
        {false, 2, "5", opfax},
        {false, 12, "0", estornos + u"\r\n"_s + excluir},
        {false, 13, "0", estornos + u"\r\n"_s + excluir},
        {false, 14, "0", estornos + u"\r\n"_s + excluir},
        {false, 17, "0",
         u"O produto da venda vinculada com a recuperação de comissão precisa estar cancelado e o saldo da venda precisa ser 0."_s},
        {false, 0, "0", padrao},
        {false, 19, "0", padrao},
        {false, std::nullopt, "0", padrao},
        {true, std::nullopt, "0", QString()},
        {true, 1, "-0.01",
         u"Saldo da venda está diferente do saldo da OPFAX.\r\nAdicione o campo Saldo OPFAX na consulta para conferir o "
         "valor com o saldo da venda."_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFormFechamentoExtratoCVC::HintValido(c.valido, c.codigo, *Currency::parse(QString::fromLatin1(c.saldoOpfax))),
                  c.esperado)
            << c.valido << " " << c.codigo.value_or(-1);
}

TEST(TelasFechamentoExtratoCVCTabelas, EstiloDaLinha)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    // C is grey whatever the sign. Otherwise a negative balance adds red and A adds bold, so A
    // with -0.0001 is red and bold while A with zero is just bold. A null balance counts as not
    // negative. The row with -5.0 passes a plain double, which has to work like a Currency.
    const struct
    {
        const char* situacao;
        QVariant saldo;
        const TGridStyle* esperado;
    } casos[] = {
        {"C", QVariant::fromValue(*Currency::parse(u"-1")), &r.cxStyleCinza},
        {"C", QVariant::fromValue(*Currency::parse(u"1")), &r.cxStyleCinza},
        {"A", QVariant::fromValue(*Currency::parse(u"-0.0001")), &r.cxStyleVermelhoNegrito},
        {"A", QVariant::fromValue(Currency()), &r.cxStyleNegrito},
        {"A", QVariant(), &r.cxStyleNegrito},
        {"F", QVariant::fromValue(*Currency::parse(u"-5")), &r.cxStyleVermelho},
        {"", QVariant(-5.0), &r.cxStyleVermelho},
        {"F", QVariant::fromValue(*Currency::parse(u"5")), nullptr},
        {"", QVariant(), nullptr},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFormFechamentoExtratoCVC::EstiloLinha(QString::fromLatin1(c.situacao), c.saldo), c.esperado)
            << c.situacao << " " << c.saldo.toString().toStdString();
}

TEST_F(TelasFechamentoExtratoCVC, FecharAbreAFaturaERegistraOsEventos)
{
    TErrosTelaColetados erros;
    modulosDeTeste();
    // Both parameters are set before the screen is made. The person in particular is required,
    // since the close is refused without it.
    parametro(u"CVC_Agencia"_s, true);
    parametro(u"PessoaCVC"_s, QString::fromLatin1(PessoaCVCTela));
    // Lines without a sale go in as items of their own.
    linha("21", "2025-01-08", "600");
    linha("22", "2025-01-10", "400");
    auto t = tela<TFormFechamentoExtratoCVC>();
    QStringList eventos;
    // Both hooks write to one list, so the check below also fixes their order: the tracked event
    // first, then the one registered for user and company.
    t->ViewModel().RastrearEvento = [&](const QString& e) { eventos << e; };
    t->ViewModel().RegistrarEventoUsuarioEmpresa = [&](TEventosAnalytics e) { eventos << NomeEventoAnalytics(e); };
    t->ActionPesquisarExecute();
    // The upper dataset has one record per day, so the lines of the 8th and the 10th give two, and
    // the total adds 600 and 400.
    ASSERT_EQ(t->Dados()->cds->RecordCount(), 2);
    EXPECT_EQ(t->Saldo(), *Currency::parse(u"1000"));
    t->ActionFecharExtratoExecute();

    // Stops here if nothing or more than one thing was opened, because the id taken from the first
    // call is used in all the queries below.
    ASSERT_EQ(chamadasFechamento().size(), 1);
    const QString id = chamadasFechamento().value(0).mid(u"financeiro:"_s.size());
    // mid() cuts off a fixed number of characters whatever they are. Putting the prefix back and
    // comparing proves that it was the finance module that was called.
    EXPECT_EQ(chamadasFechamento().value(0), u"financeiro:"_s + id);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item WHERE financeiro_id = '" + id.toUtf8() + "'"), u"2"_s);
    // Closing date Sunday 12 January: issued Monday 13, due Wednesday 15.
    EXPECT_EQ(valorDemo("SELECT emissao || ' ' || vencimento FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"),
              u"2025-01-13 2025-01-15"_s);
    EXPECT_EQ(eventos, (QStringList{u"Extrato CVC Fechado"_s, u"extrato_cvc_fechado"_s}));
    // The period was fetched again: closed, empty, filtered by day.
    EXPECT_TRUE(t->Dados()->cds->IsEmpty());
    EXPECT_TRUE(t->Dados()->cds->FilterDetails());
    EXPECT_EQ(t->Saldo(), Currency());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// Layout files of this test in a folder of its own.
class TPastaLayoutsFechamento
{
public:
    // APPDATA is pointed at a temporary folder for as long as the object lives. It has to exist
    // before the screens whose layout is stored and has to outlive them.
    TPastaLayoutsFechamento() : FAnterior(qgetenv("APPDATA")) { qputenv("APPDATA", QFile::encodeName(FPasta.path())); }
    ~TPastaLayoutsFechamento()
    {
        // qgetenv() gives a null array for a variable that was not set. It is then removed again,
        // since writing it back would leave an empty variable in place of none.
        if (FAnterior.isNull())
            qunsetenv("APPDATA");
        else
            qputenv("APPDATA", FAnterior);
    }

private:
    // The body of the destructor runs before the members go, so the variable is restored first and
    // the folder deleted afterwards.
    QTemporaryDir FPasta;
    QByteArray FAnterior;
};

TEST_F(TelasFechamentoExtratoCVC, MasterSomenteRepasseComLayoutGuardado)
{
    TErrosTelaColetados erros;
    TPastaLayoutsFechamento pasta;
    linha("31", "2025-01-08", "600");
    // Type 19 is what the pass-through variant lists. The type-0 line of 600 on the day before is
    // the counterpart: it must be missing from the records and from the total of 45.
    const QString repasse = linha("32", "2025-01-09", "45", 19);
    auto t = tela<TFormFechamentoExtratoCVCMaster>();
    EXPECT_EQ(t->windowTitle(), u"Master - Fechamento Extrato CVC"_s);
    EXPECT_TRUE(t->SomenteRepasse());
    // Its own earliest open line is the 9th: the same week.
    EXPECT_EQ(t->Periodo->DataInicio(), QDate(2025, 1, 6));
    t->ActionPesquisarExecute();
    ASSERT_EQ(t->Dados()->cds->RecordCount(), 1);
    EXPECT_EQ(t->Saldo(), *Currency::parse(u"45"));
    TQueryDataSet& linhas = *t->Dados()->Detalhes()->cds;
    ASSERT_EQ(linhas.RecordCount(), 1);
    EXPECT_EQ(t->Dados()->Detalhes()->CVC_EXTRATO_ID->AsString(), repasse);
    QStringList colunas;
    // The column with the row numbers is left out, so the captions compared are those of the day's
    // data.
    for (TGridColumn* c : t->GridView->VisibleColumns())
        if (c != t->GridViewColumnNumeroLinha)
            colunas << c->Caption();
    EXPECT_EQ(colunas, (QStringList{u"Data Movimentação"_s, u"Comissão Calculada"_s, u"Saldo"_s}));
    EXPECT_TRUE(t->GridViewDetalhesColumnValido->Visible());
    EXPECT_TRUE(t->GridViewDetalhesColumnConferido->Visible());
    // This screen was built with layout storing off. It is closed before the part that tests
    // storing, which makes its own screens.
    t.reset();

    // A column moved in the lines grid is where the user left it after closing and reopening.
    const auto abrir = [] {
        // Unlike tela(), this leaves layout storing on and shows the window. The short wait lets
        // work queued by the showing run before the columns are read or moved.
        auto m = std::make_unique<TFormFechamentoExtratoCVCMaster>();
        auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
        autorizacao->todos = true;
        m->SetAutorizacao(autorizacao);
        m->show();
        QTest::qWait(20);
        return m;
    };
    // Counts among the visible columns in their present order, so it is the place the user sees.
    // If the column were hidden the result would be the number of visible columns, not -1.
    const auto posicao = [](TFormBaseFechamentoExtratoCVC& m) {
        const auto visiveis = m.GridViewDetalhes->VisibleColumns();
        TGridColumn* tipo = m.GridViewDetalhes->GetColumnByFieldName(u"TIPO_MOVIMENTO"_s);
        return int(std::find(visiveis.begin(), visiveis.end(), tipo) - visiveis.begin());
    };
    auto m = abrir();
    const int antes = posicao(*m);
    // The column must not be first to begin with, or finding it first later would prove nothing.
    ASSERT_GT(antes, 0);
    m->GridViewDetalhes->GetColumnByFieldName(u"TIPO_MOVIMENTO"_s)->SetIndex(0);
    EXPECT_EQ(posicao(*m), 0);
    // Destroying the screen closes it, and by then the new order has to be stored. The next one is
    // a new object, so it can only know the order from what was stored.
    m.reset();
    m = abrir();
    EXPECT_EQ(posicao(*m), 0);
    m.reset();
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(TelasFechamentoExtratoCVC, ColunasDasLinhas)
{
    auto t = tela<TFormFechamentoExtratoCVC>();
    QStringList visiveis, editaveis;
    for (TGridColumn* c : t->GridViewDetalhes->VisibleColumns())
        visiveis << c->FieldName();
    // Goes through all columns and not just the visible ones, so a hidden column that could be
    // edited would be noticed too.
    for (int i = 0; i < t->GridViewDetalhes->ColumnCount(); ++i)
        if (TGridColumn* c = t->GridViewDetalhes->Columns(i); c->Editing())
            editaveis << c->FieldName();
    // The first eight columns are fixed in order and so is the last. What lies between them is
    // left open, so a column can be added there without touching this test.
    EXPECT_EQ(visiveis.mid(0, 8), (QStringList{u"SALDO"_s, u"VALIDO"_s, u"CONFERIDO"_s, u"DATA_MOVIMENTACAO"_s,
                                                u"NUMERO_RECIBO"_s, u"VENDA_NUMERO"_s, u"TIPO_MOVIMENTO"_s,
                                                u"TOTAL_LANCAMENTOS"_s}));
    EXPECT_EQ(visiveis.last(), u"SALDO_PENDENTE"_s);
    EXPECT_FALSE(visiveis.contains(u"SITUACAO"_s));
    // SALDO_OPFAX starts out hidden, which fits the hint for code 1 that asks the user to add that
    // field to the query.
    EXPECT_FALSE(visiveis.contains(u"SALDO_OPFAX"_s));
    EXPECT_EQ(editaveis, QStringList{u"CONFERIDO"_s});
    EXPECT_TRUE(t->GridViewDetalhes->OptionsSelection.MultiSelect);
    EXPECT_FALSE(t->GridViewDetalhes->OptionsData.Inserting);
    EXPECT_FALSE(t->GridViewDetalhes->OptionsData.Deleting);
    // Compared by address: the column has to use the shared check box of the repository and not
    // one of its own. The cast gives both pointers the same base type.
    EXPECT_EQ(t->GridViewDetalhesColumnConferido->Properties(),
              static_cast<TEditItem*>(TDmRepositorioDx::Instance().cxEditRepositoryCheckBoxItem));
}

TEST_F(TelasFechamentoExtratoCVC, TelasRegistradasPeloNome)
{
    // The screens are found by the text of their class name, in the registry and in the module
    // catalogue. Renaming a class therefore means changing these strings as well, which the
    // compiler does not notice. The registration itself happens in SetUpImportacao().
    for (const char* nome : {"TFormFechamentoExtratoCVC", "TFormFechamentoExtratoCVCMaster"}) {
        const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(QString::fromLatin1(nome));
        ASSERT_NE(classe, nullptr) << nome;
        EXPECT_STREQ(classe->className(), nome);
        EXPECT_TRUE(bool(TModuloCatalogo::FormClassPorNome(QString::fromLatin1(nome)))) << nome;
    }
}

} // namespace
