// The return screen on the local server: the account is required, the bank-fee column follows
// the account, a run fills the grid and ends with its message; the already-settled dialog
// answers its choice, or cancel when closed.
#include "BillingServerTest.h"
#include "FormsTestSupport.h"

#include "billing/ProcessarRetornoDataClient.h"
#include "billing/ProcessarRetornoIntf.h"
#include "billing/ui/FormProcessarRetorno.h"
#include "billing/ui/FormProcessarRetornoLancamentoLiquidado.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the bank-return screen and its dialog on the test database with the file reader and the
// file chooser replaced. The fixture writes a dummy file and installs both static hooks; the
// form's action then takes the path from the chooser hook and lets TLeitorTela fill cdsRetorno
// with two fixed rows. A row finds its entry only if receber has inserted a receivable with the
// same boleto number. Message dialogs are answered by a scoped TRespostaAutomaticaDialogo, which
// has to exist before the action is triggered and lasts until its block ends.
const QString ContaServicoTela = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04"_s;

// Two rows: a payment of the test's receivable and a title the system does not know.
class TLeitorTela : public IProcessarRetorno
{
public:
    // Only a reference is kept, so the data module must outlive the reader.
    explicit TLeitorTela(TDmProcessarRetorno& p) : FP(p) {}
    // Ignores the file names and builds the dataset anew, so the text that SetUp writes to the
    // file has no bearing on the rows.
    void Processar(const QStringList&) override
    {
        TQueryDataSet& cds = *FP.cdsRetorno;
        cds.Close();
        cds.CreateDataSet();
        // 72001 is the number the first test inserts as a receivable; 72999 is inserted by no test
        // here, which makes it the unknown title.
        for (const qint64 n : {qint64(72001), qint64(72999)}) {
            cds.Append();
            FP.BoletoNumero->setAsLargeInt(n);
            FP.TipoOcorrencia->setAsInteger(2);
            FP.Pagamento->setAsBoolean(true);
            FP.DataOcorrencia->setAsDate(QDate(2026, 12, 15));
            FP.DataCredito->setAsDate(QDate(2026, 12, 16));
            // Equals the value of 100 that receber gives the entry, so the payment matches it
            // exactly.
            FP.ValorCredito->setAsCurrency(Currency::fromUnits(100));
            FP.Ocorrencia->setAsString(u"06 Liquidação"_s);
            cds.Post();
        }
    }

private:
    TDmProcessarRetorno& FP;
};

class FormProcessarRetornoServidor : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it touches the parameters.
        if (IsSkipped())
            return;
        using namespace billingdemo;
        GetParamManager().SetParamValue(u"CategoriaPadraoAcrescimo"_s, ReceitaComissao);
        GetParamManager().SetParamValue(u"CategoriaPadraoDesconto"_s, Despesa);
        GetParamManager().SetParamValue(u"CategoriaPadraoTaxaBanco"_s, DespesaEnergia);
        arquivo = pasta.filePath(u"tela.ret"_s);
        // The local QFile closes when SetUp returns, so the content is on disk before a test
        // renames or processes the file.
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write("linha\r\n");
        // The reader is chosen without looking at the account, so every wallet gets the same two
        // rows.
        TDmProcessarRetorno::CriarLeitor = [](TDmProcessarRetorno& d, TDmContaCobrancaClient&) {
            return std::make_unique<TLeitorTela>(d);
        };
        TFormProcessarRetorno::OnEscolherArquivos = [this](QWidget*) { return QStringList{arquivo}; };
    }
    void TearDown() override
    {
        // The hooks are static and outlive the fixture. The chooser lambda holds this, so leaving
        // it installed would give the next test a dangling pointer.
        TDmProcessarRetorno::CriarLeitor = nullptr;
        TFormProcessarRetorno::OnEscolherArquivos = nullptr;
        // The ids are random, so the rows are found by the fixed description that receber writes.
        // A skipped test inserted nothing and does not go to the database.
        if (!IsSkipped())
            executarDemo("DELETE FROM financeiro WHERE descricao = 'Retorno da tela'");
        TBillingServerTest::TearDown();
    }
    // Inserts an uncancelled credit entry of 100 on the service wallet, together with one category
    // line for the same 100, and returns its new id. It falls due five days before the occurrence
    // date of the reader's rows.
    static QString receber(int boleto)
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, "
                     "movimento, pessoa_id, numero, cancelado, tipo, boleto_numero, conta_boleto_id, cobranca_situacao) "
                     "VALUES ('" + id.toUtf8() + "', '" + financedemo::EmpresaCentral.toUtf8() +
                     "', 'Retorno da tela', DATE '2026-12-10', DATE '2026-12-01', 100, 100, 'C', " +
                     billingdemo::Marina.toUtf8() + ", 'RT-" + QByteArray::number(boleto) + "', '0', 'normal', " +
                     QByteArray::number(boleto) + ", '" + ContaServicoTela.toUtf8() + "', 3); " +
                     "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES ('" +
                     id.toUtf8() + "', '" + billingdemo::Receita.toUtf8() + "', 'R', 100)");
        return id;
    }

    // Removes the directory with its content when the fixture is destroyed, so renamed files need
    // no cleanup of their own.
    QTemporaryDir pasta;
    QString arquivo;
};

} // namespace

TEST_F(FormProcessarRetornoServidor, ContaTaxaEProcessamento)
{
    receber(72001);
    TFormProcessarRetorno f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.show();
    // The method is called directly, not through the action, so that the exception reaches this
    // catch. ADD_FAILURE reports a run that did not throw.
    try {
        f.ProcessarArquivo();
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione a conta que deseja processar retorno."_s);
    }
    QString titulo;
    // The refusal comes before the reader runs: the dataset has not even been opened.
    EXPECT_FALSE(f.Dm().cdsRetorno->Active());

    f.ComboConta->setValue(ContaServicoTela);
    ASSERT_EQ(f.ComboConta->Value().toString(), ContaServicoTela) << "the service wallet is offered";
    EXPECT_TRUE(f.GridView->GetColumnByFieldName(u"TaxaBanco"_s)->Visible());
    {
        const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            titulo = d.LabelTitulo()->text();
            return mrOk;
        });
        f.ActionProcessarArquivo->trigger();
    }
    // The unknown title has no entry: not an error, so the run ends as a success.
    EXPECT_EQ(titulo, u"Processamento concluído com sucesso."_s);
    ASSERT_EQ(f.GridView->DataController()->RecordCount(), 2);
    // The finished run has renamed tela.ret to tela.ret.processado, the mark by which a later run
    // recognises the file.
    EXPECT_TRUE(QFile::exists(arquivo + u".processado"_s));
    TDmProcessarRetorno& d = f.Dm();
    d.cdsRetorno->First();
    EXPECT_FALSE(d.FinanceiroID->IsNull());
    // The action depends on the current row of cdsRetorno, so its state is refreshed after each
    // move: enabled on the row with an entry, disabled on the unknown title.
    f.ActionListUpdate();
    EXPECT_TRUE(f.ActionAbrirLancamento->isEnabled());
    d.cdsRetorno->Next();
    EXPECT_EQ(d.Pessoa->AsString(), u"<< Título não encontrado no sistema >>"_s);
    f.ActionListUpdate();
    EXPECT_FALSE(f.ActionAbrirLancamento->isEnabled());
    EXPECT_EQ(f.GridView->Columns(f.GridView->ColumnCount() - 1)->FieldName(), u"Valido"_s);
}

// The dialog shows the entry and the returned amount; "correct" is preselected, a choice is
// answered on OK and closing answers cancel.
TEST_F(FormProcessarRetornoServidor, DialogoLancamentoLiquidado)
{
    const QString id = receber(72002);
    TDmProcessarRetorno d;
    TQueryDataSet& cds = *d.Financeiro().cdsFinanceiro;
    // The condition has to be in place before Open, so that the query returns just the entry
    // inserted above.
    cds.AddCondition(d.Financeiro().FINANCEIRO_ID, qcEqual, id);
    cds.Open();
    d.cdsRetorno->CreateDataSet();
    d.cdsRetorno->Append();
    // 10150 cents are shown as "101,50", an amount that differs from the entry's 100 and so cannot
    // be mistaken for it among the labels.
    d.ValorCredito->setAsCurrency(Currency::fromCents(10150));
    d.cdsRetorno->Post();
    {
        TFormProcessarRetornoLancamentoLiquidado dialogo(d);
        EXPECT_TRUE(dialogo.RadioCorrigir->isChecked());
        QStringList textos;
        for (QLabel* l : dialogo.findChildren<QLabel*>())
            textos << l->text();
        EXPECT_TRUE(textos.contains(u"72002"_s));
        EXPECT_TRUE(textos.contains(u"101,50"_s));
        dialogo.RadioIgnorar->setChecked(true);
        // exec() blocks until the dialog closes, so the step that presses OK has to be registered
        // beforehand.
        AoAbrirModal([&](QWidget*) { dialogo.ActionOKExecute(); });
        dialogo.exec();
        EXPECT_EQ(dialogo.Opcao(), TOpcaoUsuarioRetorno::ouIgnorar);
    }
    // A fresh dialog, so the choice made in the first one cannot carry over. Nothing is selected
    // here, and cancelling must win over the preselected option.
    TFormProcessarRetornoLancamentoLiquidado dialogo(d);
    AoAbrirModal([&](QWidget*) { dialogo.ActionCancelarExecute(); });
    dialogo.exec();
    EXPECT_EQ(dialogo.Opcao(), TOpcaoUsuarioRetorno::ouCancelar);
}

// A file already processed asks before it runs again: declined, nothing is read; confirmed, it
// runs and keeps its name, no second suffix.
TEST_F(FormProcessarRetornoServidor, ArquivoJaProcessadoPergunta)
{
    receber(72003);
    const QString processado = arquivo + u".processado"_s;
    ASSERT_TRUE(QFile::rename(arquivo, processado));
    // Replaces the fixture's hook, which still returns the old name. The lambda refers to a local,
    // so it is valid only while this test body runs.
    TFormProcessarRetorno::OnEscolherArquivos = [&](QWidget*) { return QStringList{processado}; };
    TFormProcessarRetorno f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.show();
    f.ComboConta->setValue(ContaServicoTela);
    QStringList textos;
    {
        const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            textos << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            return mrNo;
        });
        f.ActionProcessarArquivo->trigger();
    }
    // The exact one-element list also proves that declining ends the run without a closing
    // message.
    EXPECT_EQ(textos, QStringList{u"Este arquivo de retorno já foi processado anteriormente. Deseja processá-lo novamente?"_s});
    EXPECT_FALSE(f.Dm().cdsRetorno->Active());
    textos.clear();
    {
        const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            textos << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            // The text is appended first, so the size is 1 while the question is answered and gets
            // yes; later dialogs get OK.
            return textos.size() == 1 ? mrYes : mrOk;
        });
        f.ActionProcessarArquivo->trigger();
    }
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[1].startsWith(u"Processamento concluído com sucesso."_s)) << textos[1].toStdString();
    // The reader supplies two rows whatever receivables exist, so this shows that the run took
    // place, not that a title was found.
    EXPECT_EQ(f.GridView->DataController()->RecordCount(), 2);
    EXPECT_TRUE(QFile::exists(processado));
    EXPECT_FALSE(QFile::exists(processado + u".processado"_s));
}
