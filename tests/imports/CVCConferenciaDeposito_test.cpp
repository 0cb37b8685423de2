// The deposit check's data against the local server: the period's sides, the closed-sales
// condition, the company, the linked-sale mark and the balance the provider works out; the
// screen offscreen and its menu module.
#include "FormsTestSupport.h"
#include "DireitosCatalogoTeste.h"
#include "ListaExtratoCVCTeste.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "imports/ui/FormConferenciaDeposito.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModule.h"

#include <QCheckBox>

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "imports/DmCVCConferenciaDeposito.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// linha dates its rows by an offset from this day, so the period cases can be worked out from it:
// an offset of -5 is 5 June 2019 and 5 is 15 June.
const QDate DiaConferencia(2019, 6, 10);

// Fixture for the deposit check. A test inserts statement lines with linha, then searches either
// through the data module (pesquisar) or through the screen (pesquisarDia, or the form's own
// calls). The database holds other rows too, so receipts here start with 9996: limpar deletes by
// that prefix and the list checks skip whatever lacks it. A new test has to keep to the prefix, or
// its rows stay behind and its results are ignored.
class CVCConferenciaDeposito : public TImportacaoServidorTeste
{
protected:
    // Cleans before the test as well as after it, so lines left by an interrupted run can't enter
    // the lists. The current company is saved before it is switched, because TearDown puts that
    // value back.
    void SetUpImportacao() override
    {
        limpar();
        cvcPrepararListaExtrato();
        FEmpresaAnterior = GetParamManager().CompanyID();
        GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    }
    void TearDown() override
    {
        // A skipped test may not have reached SetUpImportacao, in which case FEmpresaAnterior is
        // still an empty variant and must not become the current company. The base TearDown runs
        // either way, and last, after the clean-up SQL.
        if (!IsSkipped()) {
            limpar();
            GetParamManager().SetCompanyID(FEmpresaAnterior);
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar()
    {
        // The second statement removes the sale product that VendaVinculadaNoEditor inserts. It is
        // matched by its exact document number, so another test that adds products needs its own
        // clean-up here.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9996%'; "
                     "DELETE FROM vendas_produtos WHERE documento = '99960020'");
    }
    static void linha(const char* Recibo, int Dias, const QString& Venda = {}, const char* Deposito = "0",
                      const char* Desconto = "0", const QString& Empresa = financedemo::EmpresaCentral)
    {
        // An empty Venda is written as SQL NULL, which gives a line without a sale; an empty
        // string in quotes would be a value instead. Deposito and Desconto go in without quotes,
        // so they must be valid SQL numbers such as 700 or 20.
        executarDemo("INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, tipo_movimento_id, "
                     "venda_id, excluido, importado, produto, deposito, total_descontos) VALUES ('" +
                     Empresa.toUtf8() + "', '" + Recibo + "', '" +
                     DiaConferencia.addDays(Dias).toString(Qt::ISODate).toUtf8() + "', 0, " +
                     (Venda.isEmpty() ? QByteArray("NULL") : "'" + Venda.toUtf8() + "'") + ", '0', '1', 'PACOTE', " +
                     Deposito + ", " + Desconto + ")");
    }
    // Receipts listed, sorted, with their linked-sale mark.
    static QStringList pesquisar(const QVariant& Inicio, const QVariant& Fim, bool Fechadas,
                                 TDmCVCConferenciaDeposito* Dm = nullptr)
    {
        // Owns the module made when the caller passes none, and frees it on return. A caller that
        // wants to read the fields of a found row passes its own module, which stays open
        // afterwards.
        std::unique_ptr<TDmCVCConferenciaDeposito> proprio;
        if (!Dm) {
            proprio.reset(TCustomDM::Criar<TDmCVCConferenciaDeposito>());
            Dm = proprio.get();
        }
        TQueryDataSet& ds = *Dm->cdsConferencia;
        ds.Close();
        // A module passed in may already carry the conditions of an earlier search. They are
        // dropped while the dataset is closed and the new ones added before Open, so the query
        // runs with this call's filter alone.
        ds.ClearConditions();
        Dm->AdicionarCondicoes(Inicio, Fim, Fechadas);
        ds.Open();
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (Dm->NUMERO_RECIBO->AsString().startsWith(u"9996"_s))
                r << Dm->NUMERO_RECIBO->AsString() + (Dm->VENDA_VINCULADA->AsBoolean() ? u"+"_s : u"-"_s);
        // Sorted as text so that the expected lists don't depend on the order in which the query
        // returns the rows.
        r.sort();
        return r;
    }

    // The screen on the test's day, open and deleted sales too.
    static void pesquisarDia(TFormConferenciaDeposito& form)
    {
        // The defaults come first because they tick the closed-sales box; called later, they would
        // undo the choices below. The box is cleared because a line without a sale is not listed
        // while it is ticked.
        form.PreencherFiltroPadrao();
        form.CheckBoxVendasFechadas->setChecked(false);
        form.Periodo->SetDataInicio(DiaConferencia);
        form.Periodo->SetDataFim(DiaConferencia);
        form.ActionPesquisarExecute();
    }

    QVariant FEmpresaAnterior;
};

TEST_F(CVCConferenciaDeposito, PeriodoSituacaoEEmpresa)
{
    // The four lines differ in one respect each: a closed sale five days before, an open sale on
    // the day, no sale five days after, and a closed sale of another company. The last one is in
    // no expected list, which is what proves the company condition.
    const QString fechada = vendaSrvInserir("F").first, aberta = vendaSrvInserir("A").first;
    linha("99960001", -5, fechada);
    linha("99960002", 0, aberta);
    linha("99960003", 5);
    linha("99960004", 0, fechada, "0", "0", financedemo::EmpresaPraia);

    struct Caso
    {
        QVariant Inicio, Fim;
        bool Fechadas;
        QStringList Esperados;
    };
    // An empty side leaves the period open on that side, and a given side includes its own day.
    // With only the start set to 10 June, the line of 5 June drops out while those of 10 and 15
    // June stay. With Fechadas true, both the open sale and the line without a sale disappear.
    const Caso casos[] = {
        {QVariant(), QVariant(), true, {u"99960001+"_s}},
        {QVariant(), QVariant(), false, {u"99960001+"_s, u"99960002+"_s, u"99960003-"_s}},
        {DiaConferencia, QVariant(), false, {u"99960002+"_s, u"99960003-"_s}},
        {QVariant(), DiaConferencia, false, {u"99960001+"_s, u"99960002+"_s}},
        {DiaConferencia, DiaConferencia, false, {u"99960002+"_s}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(pesquisar(c.Inicio, c.Fim, c.Fechadas), c.Esperados)
            << c.Inicio.toString().toStdString() << " .. " << c.Fim.toString().toStdString() << ' ' << c.Fechadas;
}

// The balance: invoiced less retained, received, discount and deposit, plus the service fee.
TEST_F(CVCConferenciaDeposito, ValoresDaLinha)
{
    const QString venda = vendaSrvInserir("F").first;
    // The invoiced amount, the retained commission and the service fee are read from the sale; the
    // deposit of 700 and the discount of 20 come from the statement line inserted next.
    executarDemo("UPDATE vendas SET faturamento = 1000, comissao_intermediario = 50, taxa_servico = 30 WHERE id = '" +
                 venda.toUtf8() + "'");
    linha("99960010", 0, venda, "700", "20");
    std::unique_ptr<TDmCVCConferenciaDeposito> dm(TCustomDM::Criar<TDmCVCConferenciaDeposito>());
    ASSERT_EQ(pesquisar(DiaConferencia, DiaConferencia, true, dm.get()), QStringList{u"99960010+"_s});
    // pesquisar walks the dataset to its end, so the cursor has to be put back on the line before
    // its fields are read.
    ASSERT_TRUE(dm->cdsConferencia->Locate(u"NUMERO_RECIBO"_s, u"99960010"_s));
    EXPECT_EQ(dm->DEPOSITO->AsCurrency(), *Currency::parse(u"700"));
    EXPECT_EQ(dm->DESCONTO->AsCurrency(), *Currency::parse(u"20"));
    EXPECT_EQ(dm->FATURADO->AsCurrency(), *Currency::parse(u"1000"));
    EXPECT_EQ(dm->RETIDO->AsCurrency(), *Currency::parse(u"50"));
    EXPECT_EQ(dm->ACRESCIMO->AsCurrency(), *Currency::parse(u"30"));
    // Worked out: 1000 invoiced - 50 retained - 20 discount - 700 deposit + 30 service fee = 260.
    // The test records nothing received, so that part adds nothing.
    EXPECT_EQ(dm->SALDO->AsCurrency(), *Currency::parse(u"260"));
    EXPECT_EQ(dm->SITUACAO->AsString(), u"F"_s);
    EXPECT_EQ(dm->cdsConferencia->ChangeCount(), 0) << "the linked-sale mark leaves nothing to save";
}

// The screen: closed sales by default, either side of the period may be empty, a receipt
// without sale is flagged with its hint.
TEST_F(CVCConferenciaDeposito, Tela)
{
    // Declared before the form so that it outlives it; the last check of the test expects that
    // nothing was collected.
    TErrosTelaColetados erros;
    const QString fechada = vendaSrvInserir("F").first;
    linha("99960009", 0, fechada, "100");
    linha("99960010", 0, QString(), "40");
    TFormConferenciaDeposito form;
    form.PreencherFiltroPadrao();
    EXPECT_EQ(form.windowTitle(), u"Conferência Depósito"_s);
    EXPECT_TRUE(form.CheckBoxVendasFechadas->isChecked());
    form.Periodo->SetDataInicio(DiaConferencia);
    form.ActionPesquisarExecute();
    // This reference is used again after the second search, so the form has to keep the same data
    // module from one search to the next.
    TDmCVCConferenciaDeposito& c = *form.Conferencia();
    EXPECT_TRUE(c.cdsConferencia->Locate(u"NUMERO_RECIBO"_s, u"99960009"_s));
    // The receipt has no sale, so it can't meet the closed-sales condition. It appears once the
    // box is cleared and the search is run again.
    EXPECT_FALSE(c.cdsConferencia->Locate(u"NUMERO_RECIBO"_s, u"99960010"_s));

    form.CheckBoxVendasFechadas->setChecked(false);
    form.ActionPesquisarExecute();
    ASSERT_TRUE(c.cdsConferencia->Locate(u"NUMERO_RECIBO"_s, u"99960010"_s));
    EXPECT_FALSE(c.VENDA_VINCULADA->AsBoolean());
    TGridColumn* vinculada = form.GridView->GetColumnByFieldName(u"VENDA_VINCULADA"_s);
    ASSERT_NE(vinculada, nullptr);
    // The loop below calls the handler directly, so an unset one has to stop the test here.
    ASSERT_TRUE(vinculada->OnGetCellHint);
    const int registros = form.GridView->DataController()->RecordCount();
    QStringList dicas;
    for (int i = 0; i < registros; ++i) {
        const QString recibo = form.GridView->DataController()->Value(i, c.NUMERO_RECIBO).toString();
        if (!recibo.startsWith(u"9996"_s))
            continue;
        // Stands in for the mouse resting on the cell: the handler gets a row description built by
        // hand. The loop goes through records and not through displayed rows, so the same number
        // serves as both indexes.
        TGridRowInfo linhaGrade;
        linhaGrade.Index = i;
        linhaGrade.RecordIndex = i;
        QString dica;
        vinculada->OnGetCellHint(vinculada, linhaGrade, dica);
        // Receipt and hint are joined so that a linked line shows up as "99960009=" with nothing
        // after the sign. A hint given to the wrong line would then fail the comparison.
        dicas << recibo + u'=' + dica;
    }
    dicas.sort();
    EXPECT_EQ(dicas, (QStringList{u"99960009="_s, u"99960010=Este recibo não possui venda vinculada."_s}));
    EXPECT_EQ(c.NUMERO_RECIBO->Tag(), 25) << "receipts sort as numbers";
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// The receipts through the grid's sort on "Recibo": as numbers, 9 before 10.
TEST_F(CVCConferenciaDeposito, RecibosOrdenadosComoNumeros)
{
    TErrosTelaColetados erros;
    // Receipts of different lengths, chosen so that the two orders differ. As text they would come
    // out as 99960010, 999600100, 9996009, 9996011; as numbers 9996009 and 9996011 lead.
    for (const char* r : {"99960010", "9996009", "999600100", "9996011"})
        linha(r, 0);
    TFormConferenciaDeposito form;
    pesquisarDia(form);
    TGridColumn* recibo = form.GridView->GetColumnByFieldName(u"NUMERO_RECIBO"_s);
    ASSERT_NE(recibo, nullptr);
    recibo->SetSortOrder(soAscending);
    TGridDataController& dc = *form.GridView->DataController();
    QStringList ordem;
    for (int i = 0; i < dc.RowCount(); ++i) {
        // Row(i) follows the order on screen, and its RecordIndex leads to the data. Passing i
        // straight to Value would read the records without regard to the sort and prove nothing
        // about it.
        const QString r = dc.Value(dc.Row(i).RecordIndex, form.Conferencia()->NUMERO_RECIBO).toString();
        if (r.startsWith(u"9996"_s))
            ordem << r;
    }
    EXPECT_EQ(ordem, (QStringList{u"9996009"_s, u"9996011"_s, u"99960010"_s, u"999600100"_s}));
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// A double click opens the statement record; a sale linked there and saved shows the row
// "Válido" in the searched-again list.
TEST_F(CVCConferenciaDeposito, VendaVinculadaNoEditor)
{
    TErrosTelaColetados erros;
    RegistrarTelasImportacao();
    registrarDireitosQueFaltam();
    // The module manager is shared by the whole test program, so the statement module is
    // registered only when no earlier test has done it.
    if (!ModuleManager().FindModule(QString::fromLatin1(TDmExtratoCVC::ModuleIDExtratoCVC)))
        ModuleManager().RegisterModule(ModuleManager().CreateModule(u"TCVCExtratoModule"_s));
    const QString venda = vendaSrvInserir("F").first;
    // The product's documento repeats the receipt number of the line inserted next, which ties
    // this sale to that line. The product id occurs twice, once as itself and once inside the md5
    // that yields fornecimento_id, so both places must change together.
    executarDemo("INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, "
                 "data_inicio, data_fim, documento, passageiros, valor_unitario) VALUES (gen_random_uuid()::text, '" +
                 venda.toUtf8() + "', '580df238-2838-44ae-8e32-895c3ef8d33e', md5('fornecimento-cvc-' || "
                 "'580df238-2838-44ae-8e32-895c3ef8d33e')::uuid::text, 'CV', current_date, current_date + 5, "
                 "'99960020', '1', 1000)");
    linha("99960020", 0, QString(), "100");

    TFormConferenciaDeposito form;
    pesquisarDia(form);
    TDmCVCConferenciaDeposito& c = *form.Conferencia();
    TGridColumn* vinculada = form.GridView->GetColumnByFieldName(u"VENDA_VINCULADA"_s);
    ASSERT_NE(vinculada, nullptr);
    // Reads the grid afresh on each call, so the same lambda serves before the edit and after the
    // list is searched again. The text for a missing row keeps "not listed" apart from "wrong
    // mark" in a failure.
    const auto texto = [&] {
        TGridDataController& dc = *form.GridView->DataController();
        for (int i = 0; i < dc.RecordCount(); ++i)
            if (dc.Value(i, c.NUMERO_RECIBO).toString() == u"99960020"_s)
                return dc.DisplayText(i, vinculada);
        return u"(ausente)"_s;
    };
    EXPECT_EQ(texto(), u"Inválido"_s);
    ASSERT_TRUE(c.cdsConferencia->Locate(u"NUMERO_RECIBO"_s, u"99960020"_s));

    bool vinculou = false;
    // The callback has to be in place before AbrirRegistro opens the editor. An ASSERT inside it
    // leaves only the lambda, not the test; vinculou then stays false and the check after the call
    // reports it.
    AoAbrirEditor([&](TFormBaseEditDx& ed) {
        auto* f = dynamic_cast<TFormCVCExtratoMan*>(&ed);
        ASSERT_NE(f, nullptr);
        // The same action links and unlinks, and its caption tells which comes next. This text
        // confirms that the record still has no sale before the action runs.
        ASSERT_EQ(f->ActionVincularDesvincularVenda->text(), u"Vincular Venda"_s);
        f->ActionVincularDesvincularVendaExecute();
        vinculou = f->Extrato()->VENDA_ID->AsString() == venda;
        f->ActionOkExecute();
    });
    form.AbrirRegistro(nullptr);
    EXPECT_TRUE(vinculou);
    // Asks the database itself, so a link that exists only in the editor's memory would not pass.
    EXPECT_EQ(valorDemo("SELECT venda_id FROM cvc_extrato WHERE numero_recibo = '99960020'"), venda);
    EXPECT_EQ(texto(), u"Válido"_s);
    EXPECT_EQ(c.NUMERO_RECIBO->AsString(), u"99960020"_s) << "the list stays on the edited receipt";
    EXPECT_TRUE(c.VENDA_VINCULADA->AsBoolean());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// The module is created by its class name and asked for its menu category and caption. Its
// FormClass gives a function that builds the screen, and the cast at the end checks that it is
// this one.
TEST_F(CVCConferenciaDeposito, ModuloDoMenu)
{
    RegistrarTelasImportacao();
    registrarDireitosQueFaltam();
    ASSERT_TRUE(ModuleManager().HasModuleClass(u"TConferenciaDepositoModule"_s));
    std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TConferenciaDepositoModule"_s);
    auto* modulo = dynamic_cast<TVisualModule*>(m.get());
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->MenuCategory(), u"CVC"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"Conferência Depósito"_s);
    // No parent is passed, so the unique_ptr is the sole owner of the screen.
    std::unique_ptr<QWidget> tela(modulo->FormClass()(nullptr));
    EXPECT_NE(qobject_cast<TFormConferenciaDeposito*>(tela.get()), nullptr);
}

} // namespace
