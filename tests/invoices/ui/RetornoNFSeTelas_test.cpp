// The dialogs of an NFS-e return offscreen: the batch chooser against the local server, the
// question of a manual return, the batch number of a reversal and the batch editor; and the whole
// manual return through them.
#include "NFSeServerTest.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "invoices/NotaFiscalEletronicaRetorno.h"
#include "invoices/NotaFiscalLoteDataClient.h"
#include "invoices/NotaFiscalReverterEmissao.h"
#include "invoices/ui/FormNFEEditorArquivo.h"
#include "invoices/ui/FormNotaFiscalReverterEmissao.h"
#include "invoices/ui/FormNotaFiscalSelecionarLote.h"
#include "invoices/ui/FormPerguntaLoteProcessado.h"
#include "invoices/ui/NotaFiscalProcessamentoRetorno.h"
#include "nfse/CidadesNFE.h"
#include "platform/Field.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

// Runs f on the next modal dialog of class D once it is shown (other windows, such as the progress
// dialog, may come first).
template <class D>
void naProximaJanelaRetorno(std::function<void(D&)> f, int Tentativas = 200)
{
    // The first try comes as soon as the event loop runs, later ones every 25 ms. With the default
    // of 200 tries it gives up after about 5 seconds (200 x 25 ms). It must be called before the
    // blocking call that opens the dialog.
    QTimer::singleShot(Tentativas == 200 ? 0 : 25, [f = std::move(f), Tentativas]() mutable {
        if (auto* janela = qobject_cast<D*>(QApplication::activeModalWidget()))
            return f(*janela);
        // At zero the test is marked as failed and no further timer is started, so the search
        // cannot go on for ever.
        ASSERT_GT(Tentativas, 0) << "no dialog " << D::staticMetaObject.className();
        // f is moved on to the next try, which is why the lambda is mutable; this copy must not be
        // called afterwards.
        naProximaJanelaRetorno<D>(std::move(f), Tentativas - 1);
    });
}

// The message ValidarEntradas of the dialog stops with (empty when it passes).
QString recusa(TFormBaseDialog& Dialogo)
{
    try {
        // Runs only the validation, without closing the dialog, so one open dialog can be checked
        // several times with different input.
        Dialogo.ValidarEntradas();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST(FormPerguntaLoteProcessado, ExigeUmaOpcaoEResponde)
{
    naProximaJanelaRetorno<TFormPerguntaLoteProcessado>([](TFormPerguntaLoteProcessado& d) {
        EXPECT_EQ(d.windowTitle(), u"Processamento de lote na prefeitura"_s);
        // Neither option is chosen at first, so the user cannot confirm an answer that was never
        // given.
        EXPECT_EQ(recusa(d), u"Selecione uma opção para informar se o lote foi processado com sucesso."_s);
        d.RadioNao()->setChecked(true);
        EXPECT_EQ(recusa(d), QString());
        d.ButtonOK()->click();
    });
    EXPECT_FALSE(TFormPerguntaLoteProcessado::Perguntar());
    naProximaJanelaRetorno<TFormPerguntaLoteProcessado>([](TFormPerguntaLoteProcessado& d) {
        d.RadioSim()->setChecked(true);
        d.ButtonOK()->click();
    });
    EXPECT_TRUE(TFormPerguntaLoteProcessado::Perguntar());
    naProximaJanelaRetorno<TFormPerguntaLoteProcessado>([](TFormPerguntaLoteProcessado& d) { d.ButtonCancelar()->click(); });
    // Cancelling throws instead of returning false, so the caller cannot take it for "Não".
    EXPECT_THROW(TFormPerguntaLoteProcessado::Perguntar(), EAbort);
}

TEST(FormNotaFiscalReverterEmissao, NumeroInteiroDoLote)
{
    // Never executed: the validation and the field can be checked on a dialog that was only
    // constructed.
    TFormNotaFiscalReverterEmissao d;
    EXPECT_EQ(d.windowTitle(), u"Reverter Emissão"_s);
    EXPECT_EQ(recusa(d), u"Informe o número do lote."_s);
    // Only digits are typed; leading zeros are not part of the number.
    d.EditLote()->setText(u"0012"_s);
    EXPECT_EQ(recusa(d), QString());
    EXPECT_EQ(d.Lote(), u"12"_s);
    // validate takes both arguments by reference and may change them, so they have to be
    // variables.
    QString decimal = u"12,5"_s;
    int posicao = 0;
    EXPECT_NE(d.EditLote()->validator()->validate(decimal, posicao), QValidator::Acceptable);
}

// The edited text replaces the batch (CR LF kept) and is saved where the user chose; cancelling
// keeps the batch.
TEST(FormNFEEditorArquivo, TextoEditadoSubstituiOLoteESalva)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"lote.xml"_s);
    QString lote = u"<Lote>\r\n<Rps>1</Rps>\r\n</Lote>"_s;
    naProximaJanelaRetorno<TFormNFEEditorArquivo>([&](TFormNFEEditorArquivo& d) {
        EXPECT_EQ(d.windowTitle(), u"Editar Arquivo"_s);
        // The editor works with plain line feeds, so the CR LF pairs of the batch are gone here
        // and must be put back on the way out.
        EXPECT_EQ(d.MemoNF()->toPlainText(), u"<Lote>\n<Rps>1</Rps>\n</Lote>"_s);
        EXPECT_EQ(d.MemoNF()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(d.MemoNF()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        d.MemoNF()->setPlainText(u"<Lote>\n<Rps>2</Rps>\n</Lote>"_s);
        // Replaces the file dialog. It is set before OK is clicked, because the click is what asks
        // for the path.
        d.OnEscolherArquivo = [&] { return arquivo; };
        d.ButtonOK()->click();
    });
    EXPECT_TRUE(TFormNFEEditorArquivo::Editar(lote));
    // The edit was entered with line feeds only; both the string and the file must carry CR LF
    // again.
    EXPECT_EQ(lote, u"<Lote>\r\n<Rps>2</Rps>\r\n</Lote>"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read without text mode, so the CR bytes are really compared.
    EXPECT_EQ(f.readAll(), QByteArray("<Lote>\r\n<Rps>2</Rps>\r\n</Lote>"));

    // No file chosen: nothing saved, the edit still goes out.
    naProximaJanelaRetorno<TFormNFEEditorArquivo>([&](TFormNFEEditorArquivo& d) {
        d.MemoNF()->setPlainText(u"<Lote/>"_s);
        d.OnEscolherArquivo = [] { return QString(); };
        d.ButtonOK()->click();
    });
    EXPECT_TRUE(TFormNFEEditorArquivo::Editar(lote));
    EXPECT_EQ(lote, u"<Lote/>"_s);
    naProximaJanelaRetorno<TFormNFEEditorArquivo>([&](TFormNFEEditorArquivo& d) {
        d.MemoNF()->setPlainText(u"perdido"_s);
        d.ButtonCancelar()->click();
    });
    // Cancelled: the result is false and lote still holds the text of the previous edit, not
    // "perdido".
    EXPECT_FALSE(TFormNFEEditorArquivo::Editar(lote));
    EXPECT_EQ(lote, u"<Lote/>"_s);
}

// Fixture of the return tests: registers the cities once, selects one for every test, and offers
// helpers to create waiting batches and to read the chooser's grid.
class RetornoNFSeTelas : public TNFSeServerTest
{
protected:
    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        // The base SetUp may have skipped the test, and returning from it does not end this
        // function.
        if (IsSkipped())
            return;
        // Held in a static so the cities are registered once per process, however many tests run.
        static const bool cidades = [] {
            RegistrarNotasFiscaisEletronicas();
            return true;
        }();
        Q_UNUSED(cidades);
        definir("NFECidade", u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}"_s);
    }
    // Invoices of the head office waiting in the batch.
    static QStringList aguardandoNoLote(int Quantidade, const QByteArray& Lote)
    {
        QStringList ids;
        for (int i = 0; i < Quantidade; ++i) {
            const QString id = inserirNota("NE", {"100.00"});
            // The invoice is inserted as NE and then moved to AR with its batch number, the state
            // in which the chooser looks for it.
            executarDemo("UPDATE nota_fiscal SET cpf_cnpj = '11444777000161', situacao = 'AR', nfse_lote = '" + Lote +
                         "' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
            ids << id;
        }
        return ids;
    }
    static QStringList lotesDaGrade(TFormNotaFiscalSelecionarLote& d)
    {
        // Reads through the grid's data controller, so the order is the one the user sees.
        QStringList r;
        TGridDataController& c = *d.GridView()->DataController();
        for (int i = 0; i < c.RecordCount(); ++i)
            r << c.Value(i, d.Lotes().NUMERO_LOTE).toString();
        return r;
    }
    static int registro(TFormNotaFiscalSelecionarLote& d, const QString& Lote)
    {
        // The row index that ChangeRecordSelection expects, or -1 when the batch is not listed.
        return lotesDaGrade(d).indexOf(Lote);
    }
};

// The chooser lists the company's batches awaiting an answer in numeric order and takes exactly
// one; "Processar Manualmente" takes it for a manual return; a reverted batch appears at once.
TEST_F(RetornoNFSeTelas, SelecaoDeLote)
{
    // These numbers tell the two orders apart: as text "9731" comes before "974", as numbers 974
    // comes first.
    aguardandoNoLote(2, "9731");
    aguardandoNoLote(1, "974");
    TFormNotaFiscalSelecionarLote d;
    d.Abrir();
    EXPECT_EQ(d.windowTitle(), u"Selecione um lote"_s);
    EXPECT_FALSE(d.GridView()->OptionsView.Header);
    const QStringList lotes = lotesDaGrade(d);
    // Checks for its own batches only, because the database may hold others that are waiting.
    ASSERT_TRUE(lotes.contains(u"9731"_s) && lotes.contains(u"974"_s)) << lotes.join(u',').toStdString();
    EXPECT_LT(lotes.indexOf(u"974"_s), lotes.indexOf(u"9731"_s));
    // The batch has two invoices but takes one row.
    EXPECT_EQ(lotes.count(u"9731"_s), 1);

    TGridDataController& c = *d.GridView()->DataController();
    c.ClearSelection();
    EXPECT_EQ(recusa(d), u"Selecione um lote para processar o retorno."_s);
    // With two rows selected the refusal is the same as with none; taking 974 out again leaves
    // just 9731 for the action.
    c.ChangeRecordSelection(registro(d, u"974"_s), true);
    c.ChangeRecordSelection(registro(d, u"9731"_s), true);
    EXPECT_EQ(recusa(d), u"Selecione um lote para processar o retorno."_s);
    c.ChangeRecordSelection(registro(d, u"974"_s), false);
    d.ActionProcessarManualmente()->trigger();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.LoteSelecionado(), u"9731"_s);
    EXPECT_EQ(d.TipoProcessamento(), TTipoProcessamentoRetorno::tprManual);

    const QStringList emitidas = aguardandoNoLote(1, "9751");
    // Once issued, the batch no longer awaits an answer, so the chooser must not list it until it
    // is reverted.
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM' WHERE nfse_lote = '9751'");
    TFormNotaFiscalSelecionarLote outra;
    outra.Abrir();
    EXPECT_FALSE(lotesDaGrade(outra).contains(u"9751"_s));
    // Skips the dialog that asks for the number and reverts the batch directly.
    outra.OnReverterEmissao = [] { TNotaFiscalReverterEmissao().Execute(u"9751"_s); };
    outra.ActionReverterEmissao()->trigger();
    // The same open dialog now lists the batch, so it read its rows again after the reversal. It
    // also stays unaccepted, as reverting is not choosing.
    EXPECT_TRUE(lotesDaGrade(outra).contains(u"9751"_s));
    EXPECT_NE(outra.result(), QDialog::Accepted);
}

// The manual return through its dialogs: "Não" marks every invoice of the batch; cancelling the
// question changes nothing.
TEST_F(RetornoNFSeTelas, RetornoManualPelosDialogos)
{
    const QStringList ids = aguardandoNoLote(2, "9761");
    // Does one complete return with a fresh data module and gives back the message shown, or an
    // empty string if there was none.
    const auto processar = [](const std::function<void(TFormPerguntaLoteProcessado&)>& Responder) {
        const std::unique_ptr<TDmNotaFiscal> nf = modulo();
        TNotaFiscalProcessamentoRetorno processamento(*nf);
        // Answers in place of the chooser, which has its own test; only the question dialog is
        // real here.
        processamento.OnSelecionarLote = [](QString& Lote, TTipoProcessamentoRetorno& Tipo) {
            Lote = u"9761"_s;
            Tipo = TTipoProcessamentoRetorno::tprManual;
            return true;
        };
        // Armed just before Executar, which blocks while the question is open.
        naProximaJanelaRetorno<TFormPerguntaLoteProcessado>(Responder);
        QString mensagem;
        processamento.NotaFiscalEletronica().OnExibirMensagem = [&](const QString& m) { mensagem = m; };
        processamento.Executar();
        return mensagem;
    };
    // Status and error text of each invoice in one string; coalesce keeps a null error from
    // turning the whole result into null.
    const auto situacoes = [&] {
        QStringList r;
        for (const QString& id : ids)
            r << valorDemo("SELECT situacao || ' ' || coalesce(erros, '') FROM nota_fiscal WHERE nota_fiscal_id = '" +
                           id.toUtf8() + "'");
        return r;
    };
    EXPECT_EQ(processar([](TFormPerguntaLoteProcessado& d) { d.ButtonCancelar()->click(); }), QString());
    // The space after AR is the separator followed by an empty error text.
    EXPECT_EQ(situacoes(), (QStringList{u"AR "_s, u"AR "_s}));
    EXPECT_EQ(processar([](TFormPerguntaLoteProcessado& d) {
                  d.RadioNao()->setChecked(true);
                  d.ButtonOK()->click();
              }),
              u"Operação concluída, mas algumas notas não foram processadas."_s);
    // "Não" sends the invoices back to NE with the reason in erros, ending in a line break, and
    // both invoices of the batch get the same text.
    const QString esperado = u"NE - Retorno processado manualmente com erros.\r\n"_s;
    EXPECT_EQ(situacoes(), (QStringList{esperado, esperado}));
}

} // namespace
