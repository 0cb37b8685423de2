// The master franchisee's statement list offscreen against the local server: its conditions
// (pass-through lines of the current company, invoice situation, date field), the refusals of
// "Gerar Notas Fiscais" on the last search's values, the generation over the rows the grid's
// filter leaves, and its menu module.
#include "DireitosCatalogoTeste.h"
#include "ListaExtratoCVCTeste.h"
#include "FormsTestSupport.h"
#include "JanelaPrincipalTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridTableView.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/CVCUtils.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/CVCExtratoModule.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "imports/ui/FormCVCExtratoMasterCon.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RegistrarInvoices.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "platform/Field.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModule.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/MainForm.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Works the list form as a user would, setting filters and executing actions, over statement lines
// written by SQL. The usual path is linha to store, pesquisar to search and recibos to read what
// was fetched, while recusa runs the generation and turns a refusal into a value. Two tests put
// their own function in FGerarNFs, and the one through the main window lets the real generation
// run. The current company and the boarding-date setting are shared by the whole process, so the
// fixture sets them up and puts them back.
const QDate DiaMovimento(2019, 3, 3);
// Differs from the movement day, so a search by one date field can never find a line through the
// other.
const QDate DiaEmbarque(2019, 3, 20);

class TelasExtratoCVCMaster : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        // Also cleaned before the test, because a run that was broken off never reached its
        // TearDown and would leave its lines in the lists.
        limpar();
        cvcPrepararListaExtrato();
        // Read before the company is changed, since TearDown needs the former value. The list
        // shows only lines of the current company, so it has to be the one linha uses by default.
        FEmpresaAnterior = GetParamManager().CompanyID();
        GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
        // The parameter manager outlives each test, so the parameters are registered only when an
        // earlier test has not done it.
        if (!GetParamManager().HasParam(u"EmitirNFsMasterDataEmbarque"_s))
            TCVCUtils::RegistrarParametros(GetParamManager());
    }
    void TearDown() override
    {
        // A skipped test may never have reached SetUpImportacao. There would then be no saved
        // company to restore and perhaps no server to clean.
        if (!IsSkipped()) {
            limpar();
            // One test turns the setting on and could stop halfway, so it is switched off here
            // whatever happened.
            GetParamManager().SetParamValue(u"EmitirNFsMasterDataEmbarque"_s, false);
            GetParamManager().SetCompanyID(FEmpresaAnterior);
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar()
    {
        // The order matters: the statement lines and the items go before the invoices they point
        // to, and the items are found through those invoices, so they must be deleted while the
        // invoices still exist. The contractor goes last. Every receipt and invoice of these tests
        // starts with 9997, which is what keeps other data out of the deletion.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9997%'; "
                     "DELETE FROM nota_fiscal_item WHERE nota_fiscal_id IN (SELECT nota_fiscal_id FROM nota_fiscal "
                     "WHERE documento LIKE '9997%'); DELETE FROM nota_fiscal WHERE documento LIKE '9997%'; "
                     "DELETE FROM pessoa WHERE nome = 'Master Tela Contratante' OR cpf = '73916420453'");
    }

    // A statement line moved on 3 March, boarding on 20 March; its key.
    static QString linha(const char* Recibo, int Tipo, const char* NotaFiscal = nullptr,
                         const QString& Empresa = financedemo::EmpresaCentral, const QString& Contratante = {})
    {
        // A null NotaFiscal becomes SQL NULL, which is what the list takes as an invoice not
        // generated; any text counts as generated. Tipo 19 makes a pass-through line, the only
        // kind this list shows. An empty Contratante is stored as NULL too.
        return valorDemo(
            "INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, data_embarque, tipo_movimento_id, "
            "excluido, importado, produto, comissao_calculada, deposito, saldo, nota_fiscal_id, contratante_id) VALUES ('" +
            Empresa.toUtf8() + "', '" + Recibo + "', '" + DiaMovimento.toString(Qt::ISODate).toUtf8() + "', '" +
            DiaEmbarque.toString(Qt::ISODate).toUtf8() + "', " + QByteArray::number(Tipo) +
            ", '0', '1', 'PACOTE MASTER', 100, 0, 80, " +
            (NotaFiscal ? "'" + QByteArray(NotaFiscal) + "'" : QByteArray("NULL")) + ", " +
            (Contratante.isEmpty() ? QByteArray("NULL") : "'" + Contratante.toUtf8() + "'") + ") RETURNING cvc_extrato_id");
    }

    static std::unique_ptr<TFormCVCExtratoMasterCon> lista() { return cvcListaExtrato<TFormCVCExtratoMasterCon>(); }
    // Sets every filter before searching, so nothing is left over from an earlier search. DataDe
    // is 0 for the movement date and 1 for boarding; SituacaoNF is 0 for all lines, 1 for those
    // with an invoice and 2 for those without. Both ends of the period get the same day.
    static void pesquisar(TFormCVCExtratoMasterCon& l, int DataDe, int SituacaoNF, const QDate& Dia)
    {
        l.ComboDataDe->setCurrentIndex(DataDe);
        l.ComboSituacaoNF->setCurrentIndex(SituacaoNF);
        l.Periodo->SetDataInicio(Dia);
        l.Periodo->SetDataFim(Dia);
        l.ActionPesquisarExecute();
    }
    static QStringList recibos(TFormCVCExtratoMasterCon& l) { return cvcRecibosListados(l); }
    // The refusal of "Gerar Notas Fiscais" and its control; empty when it passed.
    static std::pair<QString, QObject*> recusa(TFormCVCExtratoMasterCon& l)
    {
        // Only a validation error counts as a refusal. Anything else passes through and fails the
        // test, so an unexpected error is not mistaken for one.
        try {
            l.ActionGerarNFExecute();
        } catch (const EValidationError& e) {
            return {e.message(), e.component()};
        }
        return {};
    }

    QVariant FEmpresaAnterior;
};

// Only the current company's pass-through lines, by invoice situation and by either date.
TEST_F(TelasExtratoCVCMaster, CondicoesDaPesquisa)
{
    TErrosTelaColetados erros;
    // Four lines that differ in one respect each: the first has no invoice, the second has one,
    // the third is of another type and the fourth belongs to another company. The last two must
    // not appear in any search.
    linha("99970001", 19);
    linha("99970002", 19, "nf-teste-1");
    linha("99970003", 0);
    linha("99970004", 19, nullptr, financedemo::EmpresaPraia);

    auto l = lista();
    EXPECT_EQ(l->windowTitle(), u"Master - Extrato"_s);
    EXPECT_FALSE(l->ActionFecharVendas->isVisible());
    EXPECT_EQ(l->ComboDataDe->currentText(), u"Movimentação"_s);
    struct Caso
    {
        int DataDe, SituacaoNF;
        QDate Dia;
        QStringList Esperados;
    };
    // The last two cases cross the date field with the other day: searching by boarding on 3 March
    // finds nothing, as the lines board on the 20th, and searching by movement on 20 March finds
    // nothing either.
    const Caso casos[] = {
        {0, 0, DiaMovimento, {u"99970001"_s, u"99970002"_s}},
        {0, 1, DiaMovimento, {u"99970002"_s}},
        {0, 2, DiaMovimento, {u"99970001"_s}},
        {1, 2, DiaEmbarque, {u"99970001"_s}},
        {1, 0, DiaMovimento, {}},
        {0, 0, DiaEmbarque, {}},
    };
    for (const Caso& c : casos) {
        pesquisar(*l, c.DataDe, c.SituacaoNF, c.Dia);
        EXPECT_EQ(recibos(*l), c.Esperados) << c.DataDe << ' ' << c.SituacaoNF << ' ' << c.Dia.toString().toStdString();
    }
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// Both checks read the last search, not the combos as they are now.
TEST_F(TelasExtratoCVCMaster, RecusasDeGerarNotasFiscais)
{
    TErrosTelaColetados erros;
    linha("99970001", 19);
    auto l = lista();
    int geracoes = 0;
    // Replaces the real generation with a counter, so a search that passes the checks writes no
    // invoices and the number of passes can be compared at the end.
    l->FGerarNFs = [&](TFormCVCExtratoMasterCon&) { ++geracoes; };

    // "[ Todas ]" is refused even though no line shown has an invoice.
    pesquisar(*l, 0, 0, DiaMovimento);
    l->ActionListUpdate();
    // The action is enabled as soon as there are rows. The invoice situation is checked only when
    // it runs, so that the user gets a message and not a dead button.
    EXPECT_TRUE(l->ActionGerarNF->isEnabled());
    // Changes the combo without searching again. The rows still come from the search for all
    // lines, so the refusal must stay.
    l->ComboSituacaoNF->setCurrentIndex(2);
    auto [mensagem, controle] = recusa(*l);
    EXPECT_EQ(mensagem, u"É necessário pesquisar somente recibos com a Nota Fiscal não gerada."_s);
    EXPECT_EQ(controle, l->ComboSituacaoNF);

    // Boarding-date setting on: a search by movement date is refused, also after switching the combo.
    GetParamManager().SetParamValue(u"EmitirNFsMasterDataEmbarque"_s, true);
    pesquisar(*l, 0, 2, DiaMovimento);
    // The combo now shows the boarding date, but the rows were fetched by movement date, and that
    // is what the check has to use.
    l->ComboDataDe->setCurrentIndex(1);
    std::tie(mensagem, controle) = recusa(*l);
    EXPECT_EQ(mensagem, u"A pesquisa foi feita por data de movimentação mas a geração das notas fiscais utilizará a "
                        "data de embarque como data de emissão. Por favor efetue a pesquisa pela data de embarque"_s);
    EXPECT_EQ(controle, l->ComboDataDe);
    pesquisar(*l, 1, 2, DiaEmbarque);
    // The search by boarding date agrees with the setting, so this call goes through and raises
    // the counter.
    EXPECT_TRUE(recusa(*l).first.isEmpty());

    // Setting off: a search by boarding date is refused the other way round.
    GetParamManager().SetParamValue(u"EmitirNFsMasterDataEmbarque"_s, false);
    // No new search is made: the one just accepted becomes unsuitable only because the setting
    // changed, so the setting is read at each call.
    std::tie(mensagem, controle) = recusa(*l);
    EXPECT_EQ(mensagem, u"A pesquisa foi feita por data de embarque mas a geração das notas fiscais utilizará a "
                        "data de movimentação como data de emissão. Por favor efetue a pesquisa pela data de "
                        "movimentação"_s);
    // Of the four attempts only the one by boarding date with the setting on reached the
    // generation; each refusal stopped before it.
    EXPECT_EQ(geracoes, 1);

    // No row: nothing to generate from.
    pesquisar(*l, 0, 1, DiaMovimento);
    l->ActionListUpdate();
    EXPECT_FALSE(l->ActionGerarNF->isEnabled());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// The generation meets the rows the grid's filter leaves, selected or not, and the list is
// searched again afterwards.
TEST_F(TelasExtratoCVCMaster, GeracaoSobreAsLinhasFiltradas)
{
    TErrosTelaColetados erros;
    const QString a = linha("99970001", 19), b = linha("99970002", 19), c = linha("99970003", 19);
    auto l = lista();
    QStringList vistos;
    // Stands in for the generation: it walks the list's data set, notes each receipt it meets and
    // marks that line as invoiced on the server. The mark lets the search that follows show which
    // lines were left.
    l->FGerarNFs = [&](TFormCVCExtratoMasterCon& Lista) {
        TDmExtratoCVC& e = *Lista.Extrato();
        for (e.cdsCVCExtrato->First(); !e.cdsCVCExtrato->Eof(); e.cdsCVCExtrato->Next()) {
            vistos << e.NUMERO_RECIBO->AsString();
            executarDemo("UPDATE cvc_extrato SET nota_fiscal_id = 'nf-teste' WHERE cvc_extrato_id = '" +
                         e.CVC_EXTRATO_ID->AsString().toUtf8() + "'");
        }
    };
    pesquisar(*l, 0, 2, DiaMovimento);
    // All three lines must be there before the filter is set; otherwise two receipts seen later
    // would prove nothing about the filter.
    ASSERT_EQ(recibos(*l).size(), 3);
    TGridColumn* recibo = l->GridView->GetColumnByFieldName(u"NUMERO_RECIBO"_s);
    ASSERT_NE(recibo, nullptr);
    // The filter is on the grid only and leaves 99970001 and 99970003. The search conditions stay
    // as they were, so the data fetched still includes 99970002.
    l->GridView->DataController()->Filter().AddItem(recibo, foNotEqual, u"99970002"_s);
    l->GridView->DataController()->Filter().SetActive(true);
    l->ActionGerarNFExecute();
    // The order of the rows is not part of what is tested.
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{u"99970001"_s, u"99970003"_s}));
    // The filter hides exactly the line expected next, so it has to be removed before the
    // refreshed list is read.
    l->GridView->DataController()->Filter().Clear();
    EXPECT_EQ(recibos(*l), QStringList{u"99970002"_s}) << "the refreshed search leaves the invoiced lines out";
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    (void)a, (void)b, (void)c;
}

// Through the main window: the menu's list generates the invoices of the lines it shows, opens
// the invoice list on exactly those and, searched again, no longer lists the lines.
TEST_F(TelasExtratoCVCMaster, GeracaoPelaJanelaPrincipal)
{
    TErrosTelaColetados erros;
    // A static initialiser runs once in the process, so the invoice registration is not repeated
    // when the test is.
    static const bool registrado = [] {
        RegistrarInvoices(GetParamManager());
        return true;
    }();
    Q_UNUSED(registrado);
    RegistrarTelasImportacao();
    registrarDireitosQueFaltam();
    TNotaFiscalModule::Registrar();
    // The invoice module is registered only if there is no instance yet, since the module manager
    // is shared and another test may have done it already.
    if (!TNotaFiscalModule::Instancia())
        ModuleManager().RegisterModule(ModuleManager().CreateModule(u"TNotaFiscalModule"_s));
    // The invoices are checked by their client's name, so the lines need a contractor. The name
    // and the document number are the ones limpar deletes by.
    const QString contratante = valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES ('Master Tela Contratante', 'F', "
                                          "'73916420453') RETURNING pessoa_id");
    linha("99970001", 19, nullptr, financedemo::EmpresaCentral, contratante);
    linha("99970002", 19, nullptr, financedemo::EmpresaCentral, contratante);
    // Already invoiced, so the search for lines without an invoice leaves it out and the
    // generation must not touch it.
    linha("99970003", 19, "nf-teste-1", financedemo::EmpresaCentral, contratante);

    TParamManager& params = GetParamManager();
    RegistrarParametrosJanelaPrincipal();
    TModuleManager modulos;
    TExpressBarsFactory fabrica(modulos, params);
    const auto janela = TFormMain::Criar<TFormMain>(fabrica, modulos, params);
    QTabWidget* abas = janela->PageControl();
    std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TCVCExtratoMasterModule"_s);
    auto* modulo = dynamic_cast<TVisualModule*>(m.get());
    ASSERT_NE(modulo, nullptr);
    janela->show();
    janela->AbrirModule(modulo);
    // Lets pending events run, so that the tab opened for the module is in place before its list
    // is looked up.
    QCoreApplication::processEvents();
    auto* l = abas->currentWidget()->findChild<TFormCVCExtratoMasterCon*>();
    ASSERT_NE(l, nullptr);
    l->SetStoreGrid(false);
    pesquisar(*l, 0, 2, DiaMovimento);
    ASSERT_EQ(recibos(*l), (QStringList{u"99970001"_s, u"99970002"_s}));
    // Refreshes the enabled state by hand after the search. It matters here because a disabled
    // QAction ignores trigger() and the test would go on with nothing generated.
    l->ActionListUpdate();
    ASSERT_TRUE(l->ActionGerarNF->isEnabled());
    // FGerarNFs was not replaced, so this runs the real generation, as a click in the menu's list
    // would.
    l->ActionGerarNF->trigger();
    // Stops here on any collected error, as the checks below need the invoice tab that a
    // successful generation opens.
    ASSERT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();

    // Only the start of the caption is compared, because what follows it is not fixed by the test.
    EXPECT_TRUE(abas->tabText(abas->currentIndex()).startsWith(u"Notas Fiscais Geradas em "_s))
        << abas->tabText(abas->currentIndex()).toStdString();
    auto* notas = abas->currentWidget()->findChild<TFormNotaFiscalCon*>();
    ASSERT_NE(notas, nullptr);
    // Each entry joins the invoice's document, which is the receipt number, with its client's
    // name, so both are checked in one comparison. Two entries also mean that the invoice of
    // 99970003 is not listed.
    QStringList documentos;
    TDmNotaFiscal& nf = *notas->NotaFiscal();
    for (nf.cdsNotaFiscal->First(); !nf.cdsNotaFiscal->Eof(); nf.cdsNotaFiscal->Next())
        documentos << nf.DOCUMENTO->AsString() + u'/' + nf.NOME_RAZAO_SOCIAL->AsString();
    documentos.sort();
    EXPECT_EQ(documentos, (QStringList{u"99970001/Master Tela Contratante"_s, u"99970002/Master Tela Contratante"_s}));
    // Follows the key stored in each line and also requires the invoice's number to equal the
    // receipt. Two invoices linked to each other's lines would satisfy the first condition but not
    // the second.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato c JOIN nota_fiscal n ON n.nota_fiscal_id = c.nota_fiscal_id "
                        "AND n.documento = c.numero_recibo WHERE c.numero_recibo IN ('99970001', '99970002')"),
              u"2"_s);
    EXPECT_EQ(recibos(*l), QStringList()) << "the refreshed \"Não gerada\" search leaves the invoiced lines out";
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// The catalogue's "Master - Extrato" of "CVC" is this module with the statement's editor.
TEST_F(TelasExtratoCVCMaster, ModuloDoMenu)
{
    RegistrarTelasImportacao();
    registrarDireitosQueFaltam();
    ASSERT_TRUE(ModuleManager().HasModuleClass(u"TCVCExtratoMasterModule"_s));
    std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TCVCExtratoMasterModule"_s);
    // The editor class is read through TEntityModule, so a module of a simpler kind would not do
    // and stops the test here.
    auto* modulo = dynamic_cast<TEntityModule*>(m.get());
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->ID(), u"0a70ebd5-9197-4825-82ba-f93916828198"_s) << "ids are kept in lower case without braces";
    EXPECT_EQ(modulo->MenuCategory(), u"CVC"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"Master - Extrato"_s);
    EXPECT_EQ(modulo->ManFormClass(), &TFormCVCExtratoMan::staticMetaObject);
    // Created without a parent, so the test owns the form and the unique_ptr deletes it.
    std::unique_ptr<QWidget> lista(modulo->GetFormInstance(nullptr, nullptr));
    auto* form = qobject_cast<TFormCVCExtratoMasterCon*>(lista.get());
    ASSERT_NE(form, nullptr);
    // The module has to give its form a statement data module by itself; in the other list tests
    // cvcListaExtrato does that.
    EXPECT_NE(form->Extrato(), nullptr);
}

} // namespace
