/*
 * Runs the issue of boletos from entries in the demo database to the slip dataset, the PDF, the
 * stored columns and the remittance file. CobrancaBoletoServidor seeds two entries and captures
 * the preview as a PDF; emissao reads entries into a fresh TDmFinanceiro and configures a
 * TCobrancaBoleto over it, whose GerarBoletos the tests call. CobrancaBoletoMotor moves the
 * entries to the engine's account, and CobrancaBoletoServico sends three of them to a local web
 * service that can be given ready answers. Database changes must come before emissao, and the
 * shared billing-account lookup must be closed after a change to conta_cobranca, or the run works
 * with old rows. Static hooks, parameters and accounts outlive a test, so guards and TearDown put
 * them back.
 */
#include "CodigosPdf.h"
#include "BoletosBancos.h"
#include "LocalTestServer.h"
#include "TextoPdf.h"
#include "DocumentosVendaTeste.h"
#include "MoedaTeste.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/BoletoUtils.h"
#include "billing/CobrancaBoleto.h"
#include "billing/CobrancaBoletoZinvoBancos.h"
#include "billing/ZinvoBancosRESTClient.h"
#include "billing/CobrancaBoletoCobreBem.h"
#include "billing/cobranca/ContaCorrente.h"
#include "billing/CobrancaBoletoPJBank.h"
#include "billing/ConfiguradorLancamentoBoleto.h"
#include "billing/FinanceiroBoleto.h"
#include "billing/FormatadorDadosBoleto.h"
#include "billing/RegistrarBilling.h"
#include "support/AutorizacaoFalsa.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/DataSetTypes.h"
#include "data/QueryDataSet.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/PessoaDataClient.h"
#include "reports/SaidaRelatorio.h"

#include <QCheckBox>
#include <cmath>
#include <QFile>
#include <QDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// The preview of the bundle, written to a PDF file instead of shown.
class TSaidaPDF : public TSaidaRelatorio
{
public:
    // Takes the pages the report has already prepared, so the page count and the PDF come from the
    // same layout run. arquivo must be set before the first preview; vezes lets a test tell a
    // second preview from a leftover of the first.
    void Visualizar(TCustomDmReport& modulo) override
    {
        ++vezes;
        paginas = modulo.Report().Preparado().Count();
        TRelatorioExportacaoPDF::Exportar(modulo.Report().Preparado(), arquivo, modulo.Report().Nome);
    }
    // Printing reports false and does nothing, so no test reaches a printer.
    bool Imprimir(TRelatorio&) override { return false; }
    int vezes = 0;
    int paginas = 0;
    QString arquivo;
};

// Demo sale 98001 with open client entries on the demo Banco do Brasil billing account
// (agreement 1234567, wallet 17): slip 90 of 1500.00 due on 07/01/2027 and slip 91 of 200.00 due
// on 07/02/2027.
class CobrancaBoletoServidor : public TDocumentosVendaTeste
{
protected:
    void SetUp() override
    {
        TDocumentosVendaTeste::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be asked
        // for here before the database is touched.
        if (IsSkipped())
            return;
        // The static initialiser makes the registration happen once per process, although SetUp
        // runs for each test of this fixture and of those derived from it.
        static const bool registrado = [] {
            RegistrarBilling(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        // The ids are md5 of fixed names, so tests and TearDown can name the rows again without
        // reading them back. Rows left by an interrupted run do not break the insert: the conflict
        // clause keeps them as they are.
        executarDemo(R"(
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, venda_id, tipo, boleto_numero, conta_boleto_id)
SELECT md5('boleto-fin-' || f.n)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Venda 98001', f.vencimento,
       DATE '2026-12-18', f.valor, f.valor, 'C', md5('docvenda-beatriz')::uuid::text, f.numero, '0',
       md5('docvenda')::uuid::text, 'fatura_cliente', f.boleto, 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'
  FROM (VALUES (1, 1500::numeric, '9800190', 90, DATE '2027-01-07'),
               (2, 200::numeric, '9800191', 91, DATE '2027-02-07')) AS f (n, valor, numero, boleto, vencimento)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo,
                             valor, pessoa_id, vencimento, produto)
SELECT md5('boleto-item-' || i.n)::uuid::text, md5('boleto-fin-' || i.n)::uuid::text,
       md5('docvenda-PA')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'C', 'FAT', i.valor,
       md5('docvenda-beatriz')::uuid::text, DATE '2027-01-07', 'Passagem Aérea'
  FROM (VALUES (1, 1500::numeric), (2, 200::numeric)) AS i (n, valor)
ON CONFLICT DO NOTHING;)");
        abrirVenda("docvenda");
        // From here on the report preview of the process goes to this object. It is shared, so the
        // fixture can still read the counts and the path after the sale's print has finished.
        saida = std::make_shared<TSaidaPDF>();
        saida->arquivo = pasta.filePath(u"boletos.pdf"_s);
        TSaidaRelatorio::Instalar(saida);
    }

    // The print dialog answered with only that document ticked.
    static void escolher(const QString& documento)
    {
        // The dialog is matched by the text of its check boxes, and the other boxes are unticked
        // explicitly because they may start ticked. The document name is captured by value, since
        // the hook runs after this function has returned.
        TFormVendaImpresssoMultipla::OnExecutar = [documento](TFormVendaImpresssoMultipla& f) {
            for (QCheckBox* c : f.Itens())
                c->setChecked(c->text() == documento);
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        // The hook is static and would otherwise answer the dialog of later tests. The item rows
        // go before the entries they point to, and a skipped test has inserted nothing to delete.
        TFormVendaImpresssoMultipla::OnExecutar = nullptr;
        t.reset();
        if (!IsSkipped())
            executarDemo("DELETE FROM financeiro_item WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, "
                         "md5('boleto-fin-2')::uuid::text); DELETE FROM financeiro WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, "
                         "md5('boleto-fin-2')::uuid::text)");
        TDocumentosVendaTeste::TearDown();
    }

    // The entries read fresh from the server and an issue of their boletos set up over them.
    struct TEmissao
    {
        // The order of the members matters: cobranca is configured over *financeiro and, being
        // declared later, is destroyed first when the struct goes out of scope.
        std::unique_ptr<TDmFinanceiro> financeiro;
        std::unique_ptr<TCobrancaBoleto> cobranca;
    };
    static TEmissao emissao(const QStringList& ids)
    {
        TEmissao e{std::unique_ptr<TDmFinanceiro>(TCustomDM::Criar<TDmFinanceiro>()), std::make_unique<TCobrancaBoleto>()};
        TQueryDataSet& cds = *e.financeiro->cdsFinanceiro;
        // The condition must be added before Open, which then fetches just the given entries. Rows
        // changed in the database after this call are not seen by the issue, so tests alter them
        // first.
        cds.AddCondition(&cds.FieldByName(u"FINANCEIRO_ID"_s), ids);
        cds.Open();
        e.cobranca->Configurar(*e.financeiro, TTipoImpressaoCobranca::ticBoleto);
        return e;
    }
    // What refuses the issue of the entries' boletos, in that order; empty when they issue. The
    // billing accounts are read again.
    static QString recusa(const QStringList& ids)
    {
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
        TEmissao e = emissao(ids);
        // Only a validation error is turned into text. An EAbort or any other exception goes
        // through to the test and fails it, so an empty result means the run really ended.
        try {
            e.cobranca->GerarBoletos(ids);
        } catch (const EValidationError& erro) {
            return erro.message();
        }
        return {};
    }

    // Gives the id that the SQL writes as md5('boleto-fin-n'), so idFin(1) is the entry of slip 90
    // and idFin(2) that of slip 91.
    static QString idFin(int n) { return idDemo(QByteArray(QByteArray("boleto-fin-") + QByteArray::number(n)).constData()); }

    QTemporaryDir pasta;
    std::shared_ptr<TSaidaPDF> saida;
};

} // namespace

// The sale's print of its boletos: a page per slip with its typeable line, the number and the
// issued flag written to the entries; the carnê puts both slips on one page in due-date order.
TEST_F(CobrancaBoletoServidor, BoletoECarneDaVenda)
{
    // The page texts are read with this external program; without it the test is skipped rather
    // than failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The typeable line of slip 90. Its last ten digits are the amount in cents, 0000150000 for
    // 1500.00, so a wrong amount changes the line as well.
    const QString linha90 = u"00190.00009 01234.567004 00000.090175 2 16840000150000"_s;
    escolher(u"Boleto"_s);
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiBoleto);
    ASSERT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->paginas, 2);
    // With the variable set, the PDFs are copied under that prefix for viewing. It has no part in
    // the checks, and QFile::copy does not replace a file that is already there.
    if (qEnvironmentVariableIsSet("ZINVO_BOLETO_PDF"))
        QFile::copy(saida->arquivo, qEnvironmentVariable("ZINVO_BOLETO_PDF") + u"-boleto.pdf"_s);
    const QString texto = pdfParaTexto(saida->arquivo);
    EXPECT_TRUE(texto.contains(linha90)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"001-9"_s));
    EXPECT_TRUE(texto.contains(u"1500,00"_s));
    EXPECT_TRUE(texto.contains(u"Recibo do Pagador"_s));
    EXPECT_TRUE(texto.contains(u"Ficha de Compensação"_s));
    // Sorted by slip number inside the aggregate, so the text does not depend on the order of the
    // rows. The stored number is the agreement 1234567 followed by the slip in ten digits: 90
    // gives 0000000090.
    EXPECT_EQ(valorDemo("SELECT string_agg(boleto_nosso_numero || ':' || boleto_emitido, ',' ORDER BY boleto_numero) "
                        "FROM financeiro WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, "
                        "md5('boleto-fin-2')::uuid::text)"),
              u"12345670000000090:1,12345670000000091:1"_s);

    // A reprint builds the same slips from the stored numbers.
    escolher(u"Carnê"_s);
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiCarne);
    ASSERT_EQ(saida->vezes, 2);
    EXPECT_EQ(saida->paginas, 1);
    if (qEnvironmentVariableIsSet("ZINVO_BOLETO_PDF"))
        QFile::copy(saida->arquivo, qEnvironmentVariable("ZINVO_BOLETO_PDF") + u"-carne.pdf"_s);
    const QString carne = pdfParaTexto(saida->arquivo);
    // indexOf gives -1 for a text that is not found, so the two comparisons below prove both that
    // the slips are present and that the earlier due date comes first.
    const qsizetype primeiro = carne.indexOf(linha90);
    const qsizetype segundo = carne.indexOf(u"00190.00009 01234.567004 00000.091173"_s);
    EXPECT_GE(primeiro, 0) << carne.toStdString();
    EXPECT_GT(segundo, primeiro);
    EXPECT_TRUE(carne.contains(u"200,00"_s));
}

// What refuses an issue, before any slip is made and leaving the entries as they were.
TEST_F(CobrancaBoletoServidor, LancamentosRecusados)
{
    struct Caso
    {
        // An UPDATE without its WHERE: the loop adds the condition, so that just the entry of slip
        // 90 is spoiled and slip 91 stays valid.
        const char* sql;
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"UPDATE financeiro SET movimento = 'D'", u"Não é possível gerar boleto para uma conta a pagar."_s},
        {"UPDATE financeiro SET liquidacao = DATE '2026-12-18'",
         u"Não é possível gerar boleto para uma conta a pagar/receber liquidada."_s},
        // Beside the other entry's bank-service account: a mix of back-ends.
        {"UPDATE financeiro SET conta_boleto_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02'",
         u"Não é possível gerar boletos utilizando Zinvo Bancos e PJBank ao mesmo tempo."_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        executarDemo(QByteArray(c.sql) + " WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        // Puts back all three columns that the cases touch, whichever one this case changed, and
        // does so even when the test leaves early.
        const auto restaurar = qScopeGuard([] {
            executarDemo("UPDATE financeiro SET movimento = 'C', liquidacao = NULL, conta_boleto_id = "
                         "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01' WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        });
        TEmissao e = emissao({idFin(1), idFin(2)});
        TCobrancaBoleto& cobranca = *e.cobranca;
        try {
            // The valid entry goes first and the spoiled one second. The empty dataset checked
            // below then shows that the refusal comes before a slip is kept for the valid entry.
            cobranca.GerarBoletos({idFin(2), idFin(1)});
            ADD_FAILURE() << "issued";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        EXPECT_TRUE(cobranca.Boletos().cdsBoletos->IsEmpty());
        // Nothing made, nothing to hand to the bundle.
        try {
            // Preparar with no slips must throw before it calls the function that receives the
            // pages; being called at all is a failure.
            cobranca.Preparar([](TRelatorio*) { ADD_FAILURE() << "pages handed over"; });
            ADD_FAILURE() << "prepared";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"A emissão de boletos e cheques não está disponível nesta versão."_s);
        }
    }
    // Counted once after all the cases: not one of the refused runs may have left the issued flag
    // on either entry.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro WHERE boleto_emitido = '1' AND financeiro_id IN "
                        "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)"),
              u"0"_s);
}

// The billing state of an entry decides whether its boleto prints, the billing account allowing
// an unregistered issue or not; one run never mixes back-ends.
TEST_F(CobrancaBoletoServidor, SituacaoDaCobrancaEMisturaDeContas)
{
    const QString com = u"É necessário enviar a remessa e processar o retorno antes de emitir o boleto com as alterações."_s;
    const QString aguarde = u"Os boletos estão sendo emitidos. Aguarde alguns instantes e tente novamente."_s;
    struct Caso
    {
        int situacao;
        const char* emitido;
        const char* conta; // the entry's billing account
        bool semRegistro;  // the account allows an unregistered issue
        QString mensagem;  // empty: the boleto prints
    };
    // Two accounts with different back-ends, the bank service and the fintech. The same billing
    // state can give a different message on each.
    const char* bb = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01";
    const char* fintech = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02";
    // Rows with the same state show what the other columns decide. State 8 on the bank account is
    // refused until the account allows an unregistered issue; on the fintech account it asks the
    // user to wait. State 4 is refused on both accounts, and state 7 prints when the boleto had
    // been issued before. States 5, 6 and 12 are refused as invalid values even with the
    // unregistered issue allowed.
    const std::vector<Caso> casos = {
        {8, "1", bb, false, com},
        {8, "1", bb, true, {}},
        {8, "1", fintech, false, aguarde},
        {0, "0", bb, false, {}},
        {3, "0", bb, false, {}},
        {1, "0", bb, false, u"É necessário enviar a remessa e processar o retorno antes de emitir o boleto para esta carteira."_s},
        {1, "0", fintech, false, aguarde},
        {1, "0", bb, true, {}},
        {2, "0", bb, false, u"Não é possível emitir o boleto para título antes de processar o retorno da remessa."_s},
        {2, "0", bb, true, {}},
        {4, "0", bb, false, u"Não é possível emitir o boleto para título rejeitado."_s},
        {4, "0", fintech, false, u"Não é possível emitir o boleto para título rejeitado."_s},
        {7, "0", bb, true, u"Não é possível imprimir o boleto para títulos baixados."_s},
        {7, "1", bb, false, {}}, // issued before: printed again
        {5, "0", bb, true, u"Valor inválido: registro_situacao=5"_s},
        {6, "0", bb, true, u"Valor inválido: registro_situacao=6"_s},
        {12, "0", bb, true, u"Valor inválido: registro_situacao=12"_s},
    };
    // One statement restores both accounts: the column takes the result of the comparison, true
    // for the fintech account and false for the other.
    const auto restaurarContas = qScopeGuard([] {
        executarDemo("UPDATE conta_cobranca SET permite_emissao_sem_registro = (conta_cobranca_id = "
                     "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02') WHERE conta_cobranca_id IN "
                     "('d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01', 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02')");
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.situacao << " emitido " << c.emitido << " " << c.conta << " "
                                        << c.semRegistro);
        // Changes the account before recusa runs, which closes the lookup and so makes the new
        // permission take effect.
        executarDemo(QByteArray("UPDATE conta_cobranca SET permite_emissao_sem_registro = ") +
                     (c.semRegistro ? "true" : "false") + " WHERE conta_cobranca_id = '" + c.conta + "'");
        executarDemo("UPDATE financeiro SET cobranca_situacao = " + QByteArray::number(c.situacao) + ", boleto_emitido = '" +
                     c.emitido + "', conta_boleto_id = '" + c.conta + "' WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        // Returns the entry to state 0, not issued, on the bank account, so the next row of the
        // table starts from the same point.
        const auto restaurar = qScopeGuard([] {
            executarDemo("UPDATE financeiro SET cobranca_situacao = 0, boleto_emitido = '0', conta_boleto_id = "
                         "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01' WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        });
        // An empty and a null QString compare equal, so the {} of the table matches the empty
        // answer of a run that issued.
        EXPECT_EQ(recusa({idFin(1)}), c.mensagem);
    }

    // Both entries of one run on accounts of two back-ends.
    const std::pair<const char*, QString> misturas[] = {
        {"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02", u"Não é possível gerar boletos utilizando Zinvo Bancos e PJBank ao mesmo tempo."_s},
        {"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03", u"Não é possível gerar boletos utilizando Cobre Bem e Zinvo Bancos ao mesmo tempo."_s},
    };
    for (const auto& [conta, mensagem] : misturas) {
        SCOPED_TRACE(conta);
        // Only the second entry moves; the first is back on the bank account after the loop above.
        // The next pass overwrites the same column and TearDown deletes the row, so nothing is
        // restored here.
        executarDemo(QByteArray("UPDATE financeiro SET conta_boleto_id = '") + conta +
                     "' WHERE financeiro_id = md5('boleto-fin-2')::uuid::text");
        EXPECT_EQ(recusa({idFin(1), idFin(2)}), mensagem);
    }
}

// The fee in reais over the boleto's rate, at four decimals with ties to even; a rate that cannot
// divide is refused.
TEST(FinanceiroBoleto, TaxaPeloCambioDoBoleto)
{
    struct Caso
    {
        const char* valor;
        const char* taxa;
        double cambio;
        const char* esperado; // null: refused
    };
    // The result is valor + taxa / cambio. 5.00 / 6 = 0.83333 gives 0.8333; 1 / 32 = 0.03125 is a
    // tie and goes down to 0.0312, while 3 / 32 = 0.09375 is a tie that goes up to 0.0938; 10.5 +
    // 1 / 0.25 = 14.5. NaN has its own row because a test for zero or less would let it through.
    const Caso casos[] = {
        {"0", "5.00", 6.0, "0.8333"},   {"0", "1.00", 32.0, "0.0312"},  // 0.03125: the even neighbour
        {"0", "3.00", 32.0, "0.0938"},  {"100", "2.50", 1.0, "102.5"},
        {"10.5", "1.00", 0.25, "14.5"}, {"0", "1.00", 0.0, nullptr},
        {"0", "1.00", -2.0, nullptr},   {"0", "1.00", std::nan(""), nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " + " << c.taxa << " / " << c.cambio);
        // The parse result is used without a check, so the amounts in the table must be valid
        // decimal texts with a point.
        const Currency valor = *Currency::parse(QString::fromLatin1(c.valor));
        const Currency taxa = *Currency::parse(QString::fromLatin1(c.taxa));
        if (!c.esperado) {
            try {
                TFinanceiroBoleto::ValorFinalComTaxa(valor, taxa, c.cambio);
                ADD_FAILURE() << "divided";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), u"Informe o câmbio do Boleto."_s);
            }
            continue;
        }
        EXPECT_EQ(TFinanceiroBoleto::ValorFinalComTaxa(valor, taxa, c.cambio), *Currency::parse(QString::fromLatin1(c.esperado)));
    }
}

// The fee written on the entry with its category line and the issued flag, applied to the server;
// without the fee's category nothing is written.
TEST_F(CobrancaBoletoServidor, TaxaDeCobrancaGravadaNoLancamento)
{
    // Gives the entry a category line of its own value, so that the fee must appear as a second
    // line beside it and not in its place.
    executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, descricao, valor) "
                 "VALUES (md5('boleto-fin-1')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 'Venda', 1500)");
    const QString antes = GetParamManager().GetParamValue(u"CategoriaPadraoTaxaCobranca"_s).toString();
    // The parameter belongs to the whole process. The guard is declared after antes, so it runs
    // while the old value it captured by reference still exists.
    const auto restaurar = qScopeGuard([&] { GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, antes); });
    // The three options together charge the fee, mark the entry as issued and send the changes to
    // the server, which is why the checks can read the result with SQL.
    const auto todas = TFinanceiroBoleto::oeCobrarTaxaBoleto | TFinanceiroBoleto::oeEmitir | TFinanceiroBoleto::oeApplyUpdates;
    // Reads the entry as "final value|issued flag|category lines", the lines in their stored
    // order. The casts fix the number of decimals, so the texts can be compared literally.
    const QByteArray gravado = "SELECT f.valor_final::numeric(19,4) || '|' || f.boleto_emitido || '|' || "
                               "(SELECT string_agg(c.descricao || '=' || c.valor::numeric(19,2), ',' ORDER BY c.ordem) "
                               "FROM financeiro_categoria c WHERE c.financeiro_id = f.financeiro_id) "
                               "FROM financeiro f WHERE f.financeiro_id = md5('boleto-fin-1')::uuid::text";

    GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, QString());
    {
        TEmissao e = emissao({idFin(1)});
        // ConfigurarBoleto is given no id and works on the dataset's current entry, so the entry
        // is located first.
        e.financeiro->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, idFin(1));
        try {
            TFinanceiroBoleto::ConfigurarBoleto(*e.financeiro, Currency::fromCents(500), todas);
            ADD_FAILURE() << "charged";
        } catch (const EValidationError& erro) {
            EXPECT_EQ(erro.message(), u"Categoria padrão para taxa de cobrança não definida."_s);
        }
    }
    // The issued flag is still 0: the missing category stops the whole step, not just the fee.
    EXPECT_EQ(valorDemo(gravado), u"1500.0000|0|Venda=1500.00"_s);

    // No fee: only the flag.
    GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s);
    {
        TEmissao e = emissao({idFin(1)});
        e.financeiro->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, idFin(1));
        // A zero fee with all the options set changes the flag alone; the value stays 1500 and no
        // category line is added.
        TFinanceiroBoleto::ConfigurarBoleto(*e.financeiro, Currency(), todas);
    }
    EXPECT_EQ(valorDemo(gravado), u"1500.0000|1|Venda=1500.00"_s);
    {
        TEmissao e = emissao({idFin(1)});
        e.financeiro->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, idFin(1));
        TFinanceiroBoleto::ConfigurarBoleto(*e.financeiro, Currency::fromCents(500), todas);
    }
    // 1500 + 5.00 = 1505, with the fee on its own line. The flag was already 1 from the step
    // before, so the call charges what it is given and leaves the decision about a reprint to its
    // caller.
    EXPECT_EQ(valorDemo(gravado), u"1505.0000|1|Venda=1500.00,Taxa de cobrança=5.00"_s);
}

// Without "Imprimir boleto" in the company of one of the entries nothing is issued, whichever
// entry comes first; with it in the entries' companies the same run issues.
TEST_F(CobrancaBoletoServidor, ImprimirBoletoEmCadaEmpresaDosLancamentos)
{
    const QString praia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
    // Moves the second entry to another company, so that the run covers two companies and the
    // right has to be held in both.
    executarDemo("UPDATE financeiro SET empresa_id = '" + praia.toUtf8() +
                 "' WHERE financeiro_id = md5('boleto-fin-2')::uuid::text");
    const QString matriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
    const QString imprimir = QString::fromLatin1(TCobrancaBoleto::PermissaoImprimirBoleto);
    // Runs once with the right missing in the first entry's company and once in the second's,
    // which shows that the check is not limited to the entry the run starts with.
    for (const auto& [comDireito, semDireito] : {std::pair{praia, matriz}, std::pair{matriz, praia}}) {
        SCOPED_TRACE(semDireito.toStdString());
        TEmissao e = emissao({idFin(1), idFin(2)});
        // The fake authorisation holds exact "permission|company" keys, and what is not in the set
        // is refused. It must be installed before GerarBoletos, since the rights are asked during
        // the run.
        e.financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{imprimir + u'|' + comDireito}));
        try {
            e.cobranca->GerarBoletos({idFin(1), idFin(2)});
            ADD_FAILURE() << "issued";
        } catch (const EValidationError& erro) {
            EXPECT_EQ(erro.message(), u"Sem permissão: "_s + imprimir + u'|' + semDireito);
        }
        EXPECT_TRUE(e.cobranca->Boletos().cdsBoletos->IsEmpty());
    }
    // Checked before the run that succeeds, because that one sets the flag on both entries.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro WHERE boleto_emitido = '1' AND financeiro_id IN "
                        "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)"),
              u"0"_s);
    TEmissao e = emissao({idFin(1), idFin(2)});
    // A first issue through the bank service also needs "Gerar boletos" in each of them.
    const QString gerar = QString::fromLatin1(TCobrancaBoletoPJBank::PermissaoGerarBoletos);
    // Printing is allowed in both companies but generating in one of them only, so the entry of
    // the other company refuses the run.
    e.financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{imprimir + u'|' + praia, imprimir + u'|' + matriz, gerar + u'|' + praia}));
    try {
        e.cobranca->GerarBoletos({idFin(1), idFin(2)});
        ADD_FAILURE() << "issued without the right to generate";
    } catch (const EValidationError& erro) {
        EXPECT_EQ(erro.message(), u"Você não tem permissão para gerar boletos."_s);
    }
    e = emissao({idFin(1), idFin(2)});
    e.financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{
        imprimir + u'|' + praia, imprimir + u'|' + matriz, gerar + u'|' + praia, gerar + u'|' + matriz}));
    // With both rights in both companies the same entries issue, so the refusals above came from
    // the rights and not from the data.
    EXPECT_TRUE(e.cobranca->GerarBoletos({idFin(1), idFin(2)}));
}

// Entries without a billing account get one per company, asked once for all the entries of the
// company; an empty answer stops the run and writes nothing.
TEST_F(CobrancaBoletoServidor, ContaCobrancaPerguntadaUmaVezPorEmpresa)
{
    const QString praia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
    const QString matriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
    const QString bb = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s;
    // Shows the accounts of both entries in slip order, with a dash for an entry that has none.
    const QByteArray contas = "SELECT string_agg(coalesce(conta_boleto_id, '-'), ',' ORDER BY boleto_numero) FROM financeiro "
                              "WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)";
    struct Caso
    {
        QString empresa2;        // the company of the second entry
        QStringList perguntas;   // the companies asked, in order
        QString resposta;        // the account answered
        QString gravado;
    };
    // Two entries of one company give one question, and entries of two companies give two, in the
    // order of the entries. The empty answer must leave both accounts unset.
    const std::vector<Caso> casos = {
        {matriz, {matriz}, bb, bb + u","_s + bb},
        {praia, {matriz, praia}, bb, bb + u","_s + bb},
        {matriz, {matriz}, QString(), u"-,-"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa2.toStdString() + " " + c.resposta.toStdString());
        // Clears both accounts again in each case, undoing what the case before stored. Only the
        // second entry changes company; the CASE keeps the first in its own.
        executarDemo("UPDATE financeiro SET conta_boleto_id = NULL, empresa_id = CASE WHEN financeiro_id = "
                     "md5('boleto-fin-2')::uuid::text THEN '" + c.empresa2.toUtf8() + "' ELSE empresa_id END "
                     "WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)");
        TEmissao e = emissao({idFin(1), idFin(2)});
        e.financeiro->setNaoValidarCategorias(true); // as the run does
        QStringList perguntas;
        TConfiguradorLancamentoBoleto configurador;
        configurador.OnSelecionarConta = [&](const QString& empresa) {
            perguntas << empresa;
            return c.resposta;
        };
        // The entries are in reais, so asking for an exchange rate is a failure.
        configurador.OnBoletoCambio = [](TDmFinanceiro&) {
            ADD_FAILURE() << "rate asked for reais";
            return false;
        };
        try {
            // The two expectations complement each other: returning is right only with an account
            // answered, and EAbort only with an empty answer.
            configurador.ConfigurarLancamento(*e.financeiro, {idFin(1), idFin(2)});
            EXPECT_FALSE(c.resposta.isEmpty()) << "not stopped";
        } catch (const EAbort&) {
            EXPECT_TRUE(c.resposta.isEmpty()) << "stopped";
        }
        EXPECT_EQ(perguntas, c.perguntas);
        EXPECT_EQ(valorDemo(contas), c.gravado);
        // No change may be left pending in the dataset: a run that went through has sent its
        // changes, and a stopped one keeps none that a later save could write by accident.
        EXPECT_EQ(e.financeiro->cdsFinanceiro->ChangeCount(), 0);
    }
}

// The account for a company's entries: none that may issue is refused, one is taken without a
// question, several are offered to the user.
TEST_F(CobrancaBoletoServidor, SelecaoDaContaCobranca)
{
    const auto restaurar = qScopeGuard([] { TCobrancaBoleto::EscolherContaCobranca = nullptr; });
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    TCobrancaBoleto cobranca;
    QStringList oferecidas;
    // Stands in for the user's choice. It notes the accounts offered and answers the first one, or
    // an empty id if there were none. Since it fills oferecidas, an empty list also proves that no
    // question was asked.
    TCobrancaBoleto::EscolherContaCobranca = [&](TDmConta& Contas) {
        for (Contas.cdsContaBoleto->First(); !Contas.cdsContaBoleto->Eof(); Contas.cdsContaBoleto->Next())
            oferecidas << Contas.BOLETO_CONTA_COBRANCA_ID->AsString();
        return oferecidas.value(0);
    };
    try {
        // A company id that has no accounts: the refusal must come before the chooser is called.
        cobranca.SelecionarContaCobranca(u"00000000-0000-4000-8000-000000000000"_s);
        ADD_FAILURE() << "an account for a company without accounts";
    } catch (const EValidationError& erro) {
        EXPECT_EQ(erro.message(), u"Não existe nenhuma conta habilitada para emissão de boletos sem registro."_s);
    }
    EXPECT_TRUE(oferecidas.isEmpty());

    // The head office: the registered Banco do Brasil and Sicredi wallets do not issue
    // unregistered; the CobreBemX wallet does, alone unless the registered one is allowed to.
    const QString matriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
    // A single account that may issue is returned directly, which the still empty list confirms.
    EXPECT_EQ(cobranca.SelecionarContaCobranca(matriz), u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03"_s);
    EXPECT_TRUE(oferecidas.isEmpty());
    executarDemo("UPDATE conta_cobranca SET permite_emissao_sem_registro = true "
                 "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'");
    const auto contaDeVolta = qScopeGuard([] {
        executarDemo("UPDATE conta_cobranca SET permite_emissao_sem_registro = false "
                     "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'");
    });
    // The earlier calls have opened the lookup, which still holds the old permission; closing it
    // makes the next call read the changed account.
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    const QString escolhida = cobranca.SelecionarContaCobranca(matriz);
    // Sorted before comparing, since the order in which the accounts are offered is not part of
    // the rule.
    oferecidas.sort();
    EXPECT_EQ(oferecidas, (QStringList{u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s, u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03"_s}));
    EXPECT_TRUE(oferecidas.contains(escolhida));
}

// An entry in dollars asks the boleto's rate even with its account set: cancelling issues
// nothing; confirming prints the amount in reais.
TEST_F(CobrancaBoletoServidor, CambioDoBoletoEmDolares)
{
    // The amount in dollars is 1500 with a rate of 1, so a boleto printed without asking would
    // show 1500 as if it were reais.
    executarDemo("UPDATE financeiro SET moeda = 'USD', boleto_cambio = 1, boleto_valor = 1500 "
                 "WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
    const auto restaurar = qScopeGuard([] { TCobrancaBoleto::EditarCambioBoleto = nullptr; });
    int perguntas = 0;
    // Answers as a user who cancels the rate dialog; the run must end in EAbort, which is not
    // reported as a validation error.
    TCobrancaBoleto::EditarCambioBoleto = [&](TDmFinanceiro&) {
        ++perguntas;
        return false;
    };
    {
        TEmissao e = emissao({idFin(1), idFin(2)});
        EXPECT_THROW(e.cobranca->GerarBoletos({idFin(1), idFin(2)}), EAbort);
        EXPECT_TRUE(e.cobranca->Boletos().cdsBoletos->IsEmpty());
    }
    // One question for two entries: the one in reais is not asked about, and the run stops at the
    // first cancel.
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro WHERE boleto_emitido = '1' AND financeiro_id IN "
                        "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)"),
              u"0"_s);

    // Answers as a user who types 5.25 and confirms. It edits the run's current entry, and the run
    // must then work out the amount in reais from the new rate.
    TCobrancaBoleto::EditarCambioBoleto = [&](TDmFinanceiro& f) {
        ++perguntas;
        f.cdsFinanceiro->Edit();
        f.BOLETO_CAMBIO->setAsFloat(5.25);
        f.cdsFinanceiro->Post();
        return true;
    };
    TEmissao e = emissao({idFin(1)});
    EXPECT_TRUE(e.cobranca->GerarBoletos({idFin(1)}));
    EXPECT_EQ(perguntas, 2);
    TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
    ASSERT_EQ(b.RecordCount(), 1);
    // 1500 dollars × 5.25 = 7875.00 reais.
    EXPECT_EQ(b.FieldByName(u"VALOR"_s).AsCurrency(), moeda("7875"));
    // The amount is in the bar code too: positions 10–19.
    EXPECT_EQ(b.FieldByName(u"CODIGO_BARRAS"_s).AsString().mid(9, 10), u"0000787500"_s);
    // The rate, the amount in reais and the flag are stored on the entry, so a later print can
    // start from the same figures.
    EXPECT_EQ(valorDemo("SELECT boleto_cambio::numeric(10,2) || '|' || boleto_valor::numeric(10,2) || '|' || boleto_emitido "
                        "FROM financeiro WHERE financeiro_id = md5('boleto-fin-1')::uuid::text"),
              u"5.25|7875.00|1"_s);
}

// A payer marked for it pays the account's fee on the first issue only; the usage event goes once,
// for the run that issued.
TEST_F(CobrancaBoletoServidor, TaxaNaPrimeiraEmissaoEEventoUmaVez)
{
    executarDemo("UPDATE pessoa SET cobrar_taxa_boleto = '1' WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
    // Both entries get a category line equal to their value, so the fee line can be told from it
    // in the stored text.
    executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, descricao, valor) "
                 "VALUES (md5('boleto-fin-1')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 'Venda', 1500), "
                 "(md5('boleto-fin-2')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 'Venda', 200)");
    const QString antes = GetParamManager().GetParamValue(u"CategoriaPadraoTaxaCobranca"_s).toString();
    // Restores the payer's mark and the process-wide parameter, which the fixture's TearDown does
    // not touch.
    const auto restaurar = qScopeGuard([&] {
        executarDemo("UPDATE pessoa SET cobrar_taxa_boleto = '0' WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
        GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, antes);
    });
    GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a709"_s);
    // The fee belongs to the billing account and is read through the lookup, so the lookup is
    // closed to start from the stored account.
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    // The %1 stands for the slip's index and is filled through QString::arg at each check; the
    // coalesce keeps an entry without category lines from turning the whole text into null.
    const QByteArray gravado = "SELECT f.valor_final::numeric(19,4) || '|' || f.boleto_emitido || '|' || "
                               "coalesce((SELECT string_agg(c.descricao || '=' || c.valor::numeric(19,2), ',' ORDER BY c.ordem) "
                               "FROM financeiro_categoria c WHERE c.financeiro_id = f.financeiro_id), '') "
                               "FROM financeiro f WHERE f.financeiro_id = md5('boleto-fin-%1')::uuid::text";
    int eventos = 0;
    // The first pass issues and the second is a reprint over entries read again, so it sees the
    // stored flag.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        TEmissao e = emissao({idFin(1), idFin(2)});
        e.cobranca->OnRegistrarEvento = [&](TEventosAnalytics evento) {
            EXPECT_EQ(evento, TEventosAnalytics::boleto_emitido_at);
            ++eventos;
        };
        // GerarBoletos answers true for a first issue and false for a reprint, although the
        // reprint builds the slips too.
        EXPECT_EQ(e.cobranca->GerarBoletos({idFin(1), idFin(2)}), vez == 0);
        // The counter lives outside the loop, so after the second pass it still has to be 1.
        EXPECT_EQ(eventos, 1);
        TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
        ASSERT_EQ(b.RecordCount(), 2);
        b.First();
        EXPECT_EQ(b.FieldByName(u"VALOR"_s).AsCurrency(), moeda("1503.5"));
        // 1500 + 3.50 = 1503.50 in both passes: had the reprint charged again, the second pass
        // would read 1507.00 and show two fee lines.
        EXPECT_EQ(valorDemo(QString::fromLatin1(gravado).arg(1).toUtf8()), u"1503.5000|1|Venda=1500.00,Taxa de cobrança=3.50"_s);
        EXPECT_EQ(valorDemo(QString::fromLatin1(gravado).arg(2).toUtf8()), u"203.5000|1|Venda=200.00,Taxa de cobrança=3.50"_s);
    }
}

// Account patterns filled in any case of their placeholders.
TEST(FormatadorDadosBoleto, MarcadoresEmQualquerCaixa)
{
    // The fields are given by position: agency 1234 with digit 5, account 678 with digit 9, wallet
    // 17 and the code 445566. The first pattern therefore gives 1234-5/6789. A placeholder that
    // occurs twice is replaced twice, and an unknown one such as [OUTRO] stays as written.
    const TDadosCedente cedente{u"1234"_s, u"5"_s, u"678"_s, u"9"_s, u"17"_s, u"445566"_s};
    const std::pair<QString, QString> casos[] = {
        {u"[agencia]-[AGENCIA_DV]/[CONTA][CONTA_DV]"_s, u"1234-5/6789"_s},
        {u"[Carteira] [codigo_cedente] [AGENCIA][AGENCIA]"_s, u"17 445566 12341234"_s},
        {u"sem marcadores [OUTRO]"_s, u"sem marcadores [OUTRO]"_s},
    };
    for (const auto& [padrao, esperado] : casos)
        EXPECT_EQ(TFormatadorDadosBoleto::FormatarCedente(padrao, cedente), esperado) << padrao.toStdString();
    EXPECT_EQ(TFormatadorDadosBoleto::FormatarNossoNumero(u"[carteira]/[NOSSO_NUMERO]"_s, {u"00000090"_s, u"17"_s}),
              u"17/00000090"_s);
}

// The exported boleto names both parties with their documents and addresses (the beneficiary is
// the holder of the billing account's current account) and prints the bank's logo for its name.
TEST_F(CobrancaBoletoServidor, PartesDoBoletoNoPdf)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The beneficiary is taken from the holder of the current account, which the demo leaves
    // empty; the guard below sets it back to null.
    executarDemo("UPDATE conta SET titular_id = md5('docvenda-valeverde')::uuid::text "
                 "WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01'");
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE conta SET titular_id = NULL WHERE conta_id = 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01'");
    });
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    TEmissao e = emissao({idFin(1)});
    ASSERT_TRUE(e.cobranca->GerarBoletos({idFin(1)}));
    TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
    // The bank's name is left empty when there is a logo, so the report does not print both. The
    // last check of this test looks for the same thing in the PDF.
    EXPECT_TRUE(b.FieldByName(u"BANCO"_s).AsString().isEmpty());
    EXPECT_FALSE(b.FieldByName(u"LOGO"_s).AsBytes().isEmpty());
    const QString arquivo = pasta.filePath(u"partes.pdf"_s);
    // Exports directly from the issue, without the preview that the fixture installs.
    e.cobranca->Exportar(arquivo);
    // pdftotext gives single blanks ("( ) Mudou-se") and its own line breaks.
    const QString texto = pdfParaTexto(arquivo).simplified();
    for (const QString& esperado :
         {u"Protocolo de Entrega"_s, u"Recebemos o bloqueto"_s, u"de características acima"_s, u"(  ) Mudou-se"_s,
          u"(  ) Número não existe"_s, u"Recibo do Pagador"_s, u"Ficha de Compensação"_s,
          // the payer
          u"Beatriz Lemos Andrade - CPF/CNPJ: 111.444.777-35"_s, u"Rua Harmonia, 88 - Vila Madalena"_s,
          u"05435-000 São Paulo - SP"_s,
          // the beneficiary
          u"Vale Verde Engenharia Ltda. - CPF/CNPJ: 11.444.777/0001-61"_s, u"Avenida Brigadeiro Faria Lima"_s})
        EXPECT_TRUE(texto.contains(esperado.simplified())) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Banco do Brasil"_s)) << "the logo replaces the bank's name";
}

// The after-due text of a fintech boleto: the fine with its amount, the month's interest by the day.
TEST(CobrancaBoletoPJBank, InstrucaoComMultaEJuros)
{
    const QString intermediario = u"Intermediado por: PJBank Pagamentos SA CNPJ: 18.191.228/0001-71"_s;
    struct Caso
    {
        const char *valor, *multa, *juros;
        QString depois; // after the intermediary line; empty: nothing after it
    };
    // The daily rate is the monthly one over 30: 1 / 30 = 0.0333 %, shown as 0,033%, which on
    // 100.00 is 0.0333 a day. The fine on 1500 at 2.5 % is 37.50. A zero rate drops its sentence,
    // and with both at zero the intermediary line stands alone.
    const Caso casos[] = {
        {"100", "2", "1", u"Após vencimento: Multa 2,00% = R$ 2,00. Juros 0,033% a.d.= R$ 0,0333/dia"_s},
        {"100", "0", "1", u"Após vencimento: Juros 0,033% a.d.= R$ 0,0333/dia"_s},
        {"1500", "2.5", "0", u"Após vencimento: Multa 2,50% = R$ 37,50"_s},
        {"100", "0", "0", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " " << c.multa << " " << c.juros);
        EXPECT_EQ(TCobrancaBoletoPJBank::Instrucao(moeda(c.valor), moeda(c.multa), moeda(c.juros)),
                  c.depois.isEmpty() ? intermediario : intermediario + u"\r\n"_s + c.depois);
    }
}

// Entries of the fintech account print from what they hold: PJBank's bank, the line and its bar
// code, the PIX code; nothing is written back, and a reprint prints again. A first issue needs
// "Gerar boletos" in the entries' company.
TEST_F(CobrancaBoletoServidor, BoletosPJBankDosLancamentos)
{
    // The line is derived from the bar code with the application's own helpers, so both belong to
    // the same slip and the test can expect this exact code back from the stored line.
    const QString codigo1 = TBoletoUtils::CodigoBarras(u"481"_s, QDate(2027, 1, 7), moeda("1500"), u"0000000000000000000090001"_s);
    const QString linha1 = TBoletoUtils::LinhaDigitavel(codigo1);
    const QString pix = u"00020101021226800014br.gov.bcb.pix2558pix.example.com/qr/v2/cobv/0001"_s;
    // The CASE expressions have no ELSE, so the second entry ends with neither line nor PIX code:
    // a boleto registered but not yet answered. Both move to the fintech account.
    executarDemo("UPDATE financeiro SET conta_boleto_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02', boleto_nosso_numero = "
                 "'0000090001', boleto_linha_digitavel = CASE WHEN financeiro_id = md5('boleto-fin-1')::uuid::text THEN '" +
                 linha1.toUtf8() + "' END, qrcode = CASE WHEN financeiro_id = md5('boleto-fin-1')::uuid::text THEN '" +
                 pix.toUtf8() + "' END WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)");
    // Rates and beneficiary code are set on the account to be seen in the slip; the guard returns
    // them to their stored state.
    executarDemo("UPDATE conta_cobranca SET multa_atraso = 2, juros_atraso = 1, cedente_codigo = '7788' "
                 "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02'");
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE conta_cobranca SET multa_atraso = 0, juros_atraso = 0, cedente_codigo = NULL "
                     "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02'");
    });
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    const QString matriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
    const QString imprimir = QString::fromLatin1(TCobrancaBoleto::PermissaoImprimirBoleto) + u'|' + matriz;
    const QString gerar = QString::fromLatin1(TCobrancaBoletoPJBank::PermissaoGerarBoletos) + u'|' + matriz;
    {
        TEmissao e = emissao({idFin(1), idFin(2)});
        // The right to print alone is not enough here, since neither entry has been issued before.
        e.financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{imprimir}));
        try {
            e.cobranca->GerarBoletos({idFin(1), idFin(2)});
            ADD_FAILURE() << "issued";
        } catch (const EValidationError& erro) {
            EXPECT_EQ(erro.message(), u"Você não tem permissão para gerar boletos."_s);
        }
    }
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        TEmissao e = emissao({idFin(1), idFin(2)});
        e.financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{imprimir, gerar}));
        // True in both passes, unlike the other back-ends: nothing is written to the entries, so
        // the second run is no different from the first.
        EXPECT_TRUE(e.cobranca->GerarBoletos({idFin(1), idFin(2)}));
        TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
        ASSERT_EQ(b.RecordCount(), 2);
        b.First();
        EXPECT_EQ(b.FieldByName(u"BANCO_COM_DIGITO"_s).AsString(), u"481-2"_s);
        EXPECT_EQ(b.FieldByName(u"BANCO_CONTA"_s).AsString(), u"481"_s);
        EXPECT_FALSE(b.FieldByName(u"LOGO"_s).AsBytes().isEmpty());
        EXPECT_EQ(b.FieldByName(u"LINHA_DIGITAVEL"_s).AsString(), linha1);
        EXPECT_EQ(b.FieldByName(u"CODIGO_BARRAS"_s).AsString(), codigo1);
        EXPECT_EQ(b.FieldByName(u"QRCODE"_s).AsString(), pix);
        EXPECT_EQ(b.FieldByName(u"CODIGO_CEDENTE"_s).AsString(), u"7788"_s);
        // On 1500.00 the fine of 2 % is 30.00, and 1 % a month over 30 days gives 0.50 a day.
        EXPECT_EQ(b.FieldByName(u"INSTRUCAO"_s).AsString(),
                  u"Intermediado por: PJBank Pagamentos SA CNPJ: 18.191.228/0001-71\r\n"
                  "Após vencimento: Multa 2,00% = R$ 30,00. Juros 0,033% a.d.= R$ 0,5000/dia"_s);
        b.Next();
        // Its line has not come yet: no bar code.
        EXPECT_TRUE(b.FieldByName(u"LINHA_DIGITAVEL"_s).AsString().isEmpty());
        EXPECT_TRUE(b.FieldByName(u"CODIGO_BARRAS"_s).AsString().isEmpty());
        // The run must leave the entries untouched in memory as well, or a later save by the
        // caller would write to them.
        EXPECT_EQ(e.financeiro->cdsFinanceiro->ChangeCount(), 0);
    }
    // The issued flag stays 0 even after two successful runs, which is what sets this back-end
    // apart.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro WHERE boleto_emitido = '1' AND financeiro_id IN "
                        "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)"),
              u"0"_s);
}

// An entry without account nor number: the chosen account numbers it on the server, and its slip
// carries that number.
TEST_F(CobrancaBoletoServidor, ContaEscolhidaNumeraOBoleto)
{
    // Removes both the account and the number, so the run has to ask for the one before it can
    // obtain the other.
    executarDemo("UPDATE financeiro SET conta_boleto_id = NULL, boleto_numero = NULL "
                 "WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
    // With this permission the company has more than one account that may issue, which is what
    // brings up the question answered by the hook below.
    executarDemo("UPDATE conta_cobranca SET permite_emissao_sem_registro = true "
                 "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'");
    const auto restaurar = qScopeGuard([] {
        TCobrancaBoleto::EscolherContaCobranca = nullptr;
        executarDemo("UPDATE conta_cobranca SET permite_emissao_sem_registro = false "
                     "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'");
    });
    TCobrancaBoleto::EscolherContaCobranca = [](TDmConta&) { return u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s; };
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    // Read before the run, because issuing uses up the number. A counter that is still null counts
    // from 1.
    const QString proximo = valorDemo("SELECT coalesce(proximo_boleto, 1) FROM conta WHERE conta_id = "
                                      "'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01'");
    TEmissao e = emissao({idFin(1)});
    ASSERT_TRUE(e.cobranca->GerarBoletos({idFin(1)}));
    EXPECT_EQ(valorDemo("SELECT boleto_numero FROM financeiro WHERE financeiro_id = md5('boleto-fin-1')::uuid::text"), proximo);
    TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
    EXPECT_EQ(b.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString(), proximo);
    // The slip must be built with the number given during this run: the agreement 1234567 and that
    // number go through the same helper the application uses.
    EXPECT_EQ(b.FieldByName(u"NOSSO_NUMERO"_s).AsString(),
              TBoletoUtils::NossoNumeroBancoBrasil(u"1234567"_s, proximo.toInt()));
}

// The demo's fintech boleto prints again from its stored line and PIX payload.
TEST_F(CobrancaBoletoServidor, BoletoPJBankDaDemonstracao)
{
    GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    const QString id = idDemo("lista-boleto-fintech");
    TEmissao e = emissao({id});
    EXPECT_TRUE(e.cobranca->GerarBoletos({id})); // a fintech run answers whether it holds rows
    TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
    ASSERT_EQ(b.RecordCount(), 1);
    // The code is rebuilt from the stored typeable line. Positions 10 to 19 hold the amount in
    // cents, here 0000039000 for 390.00.
    EXPECT_EQ(b.FieldByName(u"CODIGO_BARRAS"_s).AsString(), u"48191168500000390000000000000000000000093003"_s);
    EXPECT_TRUE(b.FieldByName(u"QRCODE"_s).AsString().startsWith(u"000201"_s));
    EXPECT_EQ(b.FieldByName(u"NOSSO_NUMERO"_s).AsString(), u"00093003"_s);
}

// Each kind of billing account has its back-end; an account without a kind reads as the bank
// service's, and a kind left without one is refused.
TEST_F(CobrancaBoletoServidor, ClasseCobrancaPorTipoDeConta)
{
    // A data module of its own instead of the shared lookup, so the blank record can be appended
    // and cancelled without other code seeing it.
    std::unique_ptr<TDmContaCobrancaClient> conta(TCustomDM::Criar<TDmContaCobrancaClient>());
    conta->cds->OpenEmpty();
    conta->cds->Append();
    conta->TIPO->setAsString(QString());
    EXPECT_EQ(conta->Tipo(), TContaCobrancaTipo::ccZinvoBancos);
    conta->cds->Cancel();

    TEmissao e = emissao({idFin(1)});
    TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
    // ClasseCobranca returns a factory, which is called here with the run's entries, the accounts
    // and the slip dataset. The object it makes lives until the end of the checking statement,
    // long enough for the cast.
    const auto gerador = [&](TContaCobrancaTipo tipo) {
        return TCobrancaBoleto::ClasseCobranca(tipo)(*e.financeiro, TTipoImpressaoCobranca::ticBoleto, contas,
                                                     e.cobranca->Boletos());
    };
    EXPECT_TRUE(dynamic_cast<TCobrancaBoletoZinvoBancos*>(gerador(TContaCobrancaTipo::ccZinvoBancos).get()));
    EXPECT_TRUE(dynamic_cast<TCobrancaBoletoPJBank*>(gerador(TContaCobrancaTipo::ccPJBank).get()));
    // Keeps the registered factory to put it back. The registry is static, so a missing back-end
    // would break later tests that use this kind of account.
    const TCobrancaBoleto::TFabricaCobranca antes = TCobrancaBoleto::ClasseCobranca(TContaCobrancaTipo::ccCobreBem);
    TCobrancaBoleto::RegistrarClasseCobranca(TContaCobrancaTipo::ccCobreBem, nullptr);
    const auto restaurar = qScopeGuard([&] { TCobrancaBoleto::RegistrarClasseCobranca(TContaCobrancaTipo::ccCobreBem, antes); });
    try {
        // The refusal comes from looking the kind up, before any factory is called.
        TCobrancaBoleto::ClasseCobranca(TContaCobrancaTipo::ccCobreBem);
        ADD_FAILURE() << "a back-end for the kind";
    } catch (const EValidationError& erro) {
        EXPECT_EQ(erro.message(), u"Tipo da conta cobrança inválido"_s);
    }
}

// The caller's current entry is current again after a run, issued or refused.
TEST_F(CobrancaBoletoServidor, LancamentoAtualRestaurado)
{
    for (bool recusado : {true, false}) {
        SCOPED_TRACE(recusado);
        if (recusado)
            executarDemo("UPDATE financeiro SET movimento = 'D' WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        // The run walks away from it: the refusal stops on the first entry, the issue ends on the second.
        const QString atual = recusado ? idFin(2) : idFin(1);
        TEmissao e = emissao({idFin(1), idFin(2)});
        ASSERT_TRUE(e.financeiro->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, atual));
        // The ids are given in the order that makes the run stop or end on the other entry, so the
        // current one can only be right afterwards if the run restores it.
        if (recusado)
            EXPECT_THROW(e.cobranca->GerarBoletos({idFin(2), idFin(1)}), EValidationError);
        else
            EXPECT_TRUE(e.cobranca->GerarBoletos({idFin(1), idFin(2)}));
        EXPECT_EQ(e.financeiro->FINANCEIRO_ID->AsString(), atual);
        // Makes the first entry a receivable again after the refused pass, which the next pass
        // needs in order to issue.
        executarDemo("UPDATE financeiro SET movimento = 'C' WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
    }
}

namespace {

// A plain C string, because it is joined into QByteArray statements and turned into a QString for
// Locate.
const char* const ContaMotor = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03";

class CobrancaBoletoMotor : public CobrancaBoletoServidor
{
protected:
    // Both demo entries, with their category lines, on the engine's billing account (Banco do
    // Brasil, agreement 7654321, wallet 18), not issued; the fixture removes them afterwards.
    static auto entradasNaContaDoMotor()
    {
        // The category lines equal the entry values, so the tests that charge a fee start from
        // entries whose categories add up.
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, descricao, valor) "
                     "VALUES (md5('boleto-fin-1')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 'Venda', 1500), "
                     "(md5('boleto-fin-2')::uuid::text, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 'Venda', 200)");
        // Clears the flag and the bank number, so the next run counts as a first issue and has to
        // take its number from the engine.
        executarDemo(
        QByteArray("UPDATE financeiro SET conta_boleto_id = '") + ContaMotor +
        "', boleto_emitido = '0', boleto_nosso_numero = NULL WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, "
        "md5('boleto-fin-2')::uuid::text)");
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
        // The caller must keep the returned guard in a named variable: a discarded one would run
        // at once. At the end it closes the lookup, dropping account values edited in memory, and
        // removes the static event hook.
        return qScopeGuard([] {
            GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
            TCobrancaBoletoCobreBem::OnTrackEvent = nullptr;
        });
    }
};

} // namespace

// An engine account issues both slips: the engine's nosso número and the issued flag stored, the
// payer's fee charged on the first run only, the usage event once; a reprint answers false. The
// printed bar code reads back as the engine's, and the printed line gives it again.
TEST_F(CobrancaBoletoMotor, ContaDoMotorEmiteGravaECobraTaxaUmaVez)
{
    // Declared before the guard below and therefore destroyed after it: the stored account values
    // go back first, and the lookup is closed once they are right.
    const auto restaurarContas = entradasNaContaDoMotor();
    executarDemo("UPDATE pessoa SET cobrar_taxa_boleto = '1' WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
    executarDemo(QByteArray("UPDATE conta_cobranca SET taxa_boleto = 2 WHERE conta_cobranca_id = '") + ContaMotor + "'");
    const QString antes = GetParamManager().GetParamValue(u"CategoriaPadraoTaxaCobranca"_s).toString();
    const auto restaurar = qScopeGuard([&] {
        executarDemo("UPDATE pessoa SET cobrar_taxa_boleto = '0' WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
        executarDemo(QByteArray("UPDATE conta_cobranca SET taxa_boleto = 0 WHERE conta_cobranca_id = '") + ContaMotor + "'");
        GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, antes);
    });
    GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a709"_s);
    // The expected e-mail is read from the database, so the test does not depend on what the demo
    // payer has there.
    const QString email = valorDemo("SELECT coalesce(email, '') FROM pessoa WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
    QStringList eventos;
    // Joins the four arguments of the event into one text, so a single comparison covers the kind
    // of event, the back-end, the number of slips and the detail.
    TCobrancaBoletoCobreBem::OnTrackEvent = [&](const QString& e, const QString& d, int n, const QString& detalhes) {
        eventos << u"%1|%2|%3|%4"_s.arg(e, d).arg(n).arg(detalhes);
    };
    const QByteArray gravado = "SELECT boleto_nosso_numero || '|' || boleto_emitido || '|' || valor_final::numeric(19,2) "
                               "FROM financeiro WHERE financeiro_id = md5('boleto-fin-%1')::uuid::text";
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        TEmissao e = emissao({idFin(1), idFin(2)});
        EXPECT_EQ(e.cobranca->GerarBoletos({idFin(1), idFin(2)}), vez == 0);
        // The list is created outside the loop, so the second pass also proves that the reprint
        // sent no event of its own.
        EXPECT_EQ(eventos, QStringList{u"Boletos Emitidos|CobreBem|2|Banco: 001-9 Carteira: 18"_s});
        // The number is the agreement 7654321 and slip 90 in ten digits. The value is 1500 plus
        // the fee of 2.00, unchanged after the reprint.
        EXPECT_EQ(valorDemo(QString::fromLatin1(gravado).arg(1).toUtf8()), u"76543210000000090|1|1502.00"_s);
        EXPECT_EQ(valorDemo(QString::fromLatin1(gravado).arg(2).toUtf8()), u"76543210000000091|1|202.00"_s);
        TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
        ASSERT_EQ(b.RecordCount(), 2);
        b.First();
        const auto campo = [&b](const char* nome) { return b.FieldByName(QString::fromLatin1(nome)).AsString(); };
        EXPECT_EQ(b.FieldByName(u"VALOR"_s).AsCurrency(), moeda("1502"));
        EXPECT_EQ(campo("NOSSO_NUMERO"), u"76543210000000090"_s);
        EXPECT_EQ(campo("BANCO_COM_DIGITO"), u"001-9"_s);
        EXPECT_EQ(campo("CODIGO_CEDENTE"), u"1234-5 / 98765-0"_s);
        // Four short fields checked in one comparison: wallet 18, document kind DM, acceptance N
        // and the currency sign.
        EXPECT_EQ(campo("CARTEIRA") + campo("ESPECIE_DOC") + campo("ACEITE") + campo("ESPECIE"), u"18DMNR$"_s);
        EXPECT_EQ(campo("LOCAL_PAGAMENTO"), TDmBoleto::LocalPagamentoPadrao);
        EXPECT_TRUE(campo("INSTRUCAO").startsWith(u"Taxa de Cobrança: R$ 2,00\r\n"_s)) << campo("INSTRUCAO").toStdString();
        EXPECT_EQ(campo("EMAIL"), email);
        // The last 25 digits of the bar code are six zeros, the 17-digit bank number and wallet
        // 18.
        EXPECT_EQ(campo("CODIGO_BARRAS").mid(19), u"0000007654321000000009018"_s);
        // The typeable line is the same code rearranged, so turning it back must give the stored
        // bar code exactly.
        EXPECT_EQ(TBoletoUtils::ExtrairNumeroCodigoBarras(campo("LINHA_DIGITAVEL")), campo("CODIGO_BARRAS"));
        // Reading codes from rendered pages needs extra tools, so this part runs only where they
        // are found, and once, since the reprint shows the same slips.
        if (vez == 0 && FerramentasLeituraPdf()) {
            QStringList codigos;
            for (b.First(); !b.Eof(); b.Next())
                codigos << campo("CODIGO_BARRAS");
            codigos.sort();
            const QString pdf = pasta.filePath(u"motor.pdf"_s);
            e.cobranca->Exportar(pdf);
            QTemporaryDir paginas;
            const QList<QStringList> lidos = LerCodigosPdf(pdf, paginas);
            // Two pages are required before the lists are indexed. The filter then keeps the texts
            // of exactly 44 digits, leaving out other codes a page may carry.
            ASSERT_EQ(lidos.size(), 2);
            EXPECT_EQ(QStringList(lidos[0] + lidos[1]).filter(QRegularExpression(u"^\\d{44}$"_s)).join(u','),
                      codigos.join(u','));
        }
    }
}

// What the engine is given per bank and wallet: the banks' own properties and the title's, the
// CEB number, fine and daily interest with their instruction lines, the payers' e-mail, the bank
// code as printed. The billing account is changed in the lookup only.
TEST_F(CobrancaBoletoMotor, DocumentosDoMotorPorBancoECarteira)
{
    const auto restaurarContas = entradasNaContaDoMotor();
    // The cases change the first slip's number and the second entry's payer in the database, while
    // the account itself is edited only in memory.
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE financeiro SET boleto_numero = 90 WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        executarDemo("UPDATE financeiro SET pessoa_id = md5('docvenda-beatriz')::uuid::text WHERE financeiro_id = "
                     "md5('boleto-fin-2')::uuid::text");
    });
    struct Caso
    {
        // The columns a case leaves out count as well: an empty wallet extension or a short config
        // overwrites what the case before put in the account.
        QString banco, carteira, ceb;
        QStringList config;
        const char* multa;
        const char* juros;
        QString propriedadesTitulo;
        bool doisPagadores;
        TPropriedadesEspeciais propriedades; // of the first document
        // An empty number means that it is not compared for that bank.
        QString nossoNumero, bancoImpresso;
    };
    // The numbers show how each bank builds its own. For 085 it is account 00123456 and slip 90 in
    // nine digits. For 001 with extension 12 it is agreement 7654321, then 0012, then slip 345 in
    // six digits: 76543210012000345. Without the extension the slip takes the ten digits after the
    // agreement.
    const std::vector<Caso> casos = {
        {u"104"_s, u"CR"_s, {}, {u"1234"_s, u"005507"_s}, nullptr, nullptr, {}, false,
         {{u"DataInicioMulta"_s, u"07/01/2027"_s}}, u"240000000000000900"_s, u"104-0"_s},
        {u"001"_s, u"17-7"_s, {}, {u"1234-5"_s, u"98765-0"_s, u"7654321"_s}, "2", "3", u"A=1\r\nA=2"_s, false,
         {{u"DataJurosMora"_s, u"07/01/2027"_s}, {u"A"_s, u"1"_s}, {u"A"_s, u"1"_s}}, u"76543210000000090"_s, u"001-9"_s},
        {u"748"_s, u"A"_s, {}, {u"0710"_s, u"03"_s, u"38201"_s}, nullptr, nullptr, {}, false,
         {{u"CodigoPracaSacado"_s, u"000000"_s}}, {}, u"748-X"_s},
        {u"085"_s, u"01"_s, {}, {u"0101"_s, u"00123456"_s, u"112233"_s}, nullptr, nullptr, {}, true, {},
         u"00123456000000090"_s, u"085-1"_s},
        {u"001"_s, u"18"_s, u"12"_s, {u"1234-5"_s, u"98765-0"_s, u"7654321"_s}, nullptr, nullptr, {}, false, {},
         u"76543210012000345"_s, u"001-9"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.toStdString() + " " + c.carteira.toStdString());
        // The case with the wallet extension uses slip 345, the others slip 90. Clearing the flag
        // and the number makes each pass a first issue.
        executarDemo(QByteArray("UPDATE financeiro SET boleto_emitido = '0', boleto_nosso_numero = NULL, boleto_numero = ") +
                     (c.ceb.isEmpty() ? "90" : "345") + " WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        // One case gives the second entry another payer; the rest set the usual payer again, so
        // the order of the cases does not matter.
        executarDemo(QByteArray("UPDATE financeiro SET boleto_emitido = '0', boleto_nosso_numero = NULL, pessoa_id = ") +
                     (c.doisPagadores ? "md5('cliente-financeiro-marina')" : "md5('docvenda-beatriz')") +
                     "::uuid::text WHERE financeiro_id = md5('boleto-fin-2')::uuid::text");
        TEmissao e = emissao({idFin(1), idFin(2)});
        TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
        // Closing and reopening loads the stored accounts. The edits below must come after this
        // and before GerarBoletos, which reads the account from this same lookup.
        contas.cds->Close();
        contas.OpenLookups();
        ASSERT_TRUE(contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, QString::fromLatin1(ContaMotor)));
        contas.cds->Edit();
        contas.BANCO_NUMERO->setAsString(c.banco);
        contas.CARTEIRA->setAsString(c.carteira);
        contas.CODIGO_CEB->setAsString(c.ceb);
        // QStringList::value gives an empty text past the end, so the five settings are all
        // written and none stays from the account as stored.
        for (int i = 0; i < 5; ++i)
            contas.COBRE_BEM_CONFIG[i]->setAsString(c.config.value(i));
        contas.MULTA_ATRASO->setAsString(QString::fromLatin1(c.multa ? c.multa : "0"));
        contas.JUROS_ATRASO->setAsString(QString::fromLatin1(c.juros ? c.juros : "0"));
        contas.COBRE_BEM_PROP_ESP_TITULO->setAsString(c.propriedadesTitulo);
        contas.cds->Post();

        ASSERT_TRUE(e.cobranca->GerarBoletos({idFin(1), idFin(2)}));
        // The documents handed to the engine are not visible in the slips, so the test reaches the
        // engine through the bank back-end. The cast fails if the account was given another kind
        // of back-end.
        auto* motor = dynamic_cast<TBaseCobrancaCobreBem*>(e.cobranca->CobrancaBanco());
        ASSERT_NE(motor, nullptr);
        const std::vector<TDocumentoCobranca>& docs = motor->CobreBem().Documentos;
        ASSERT_EQ(docs.size(), size_t(2));
        EXPECT_EQ(docs[0].Propriedades, c.propriedades);
        EXPECT_EQ(docs[0].Indicador, c.banco == u"748"_s ? 0 : 1);
        TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
        b.First();
        if (!c.nossoNumero.isEmpty()) {
            EXPECT_EQ(b.FieldByName(u"NOSSO_NUMERO"_s).AsString(), c.nossoNumero);
        }
        EXPECT_EQ(b.FieldByName(u"BANCO_COM_DIGITO"_s).AsString(), c.bancoImpresso);
        // With two payers in the run the slips carry no e-mail; with one payer they carry that
        // payer's.
        EXPECT_EQ(b.FieldByName(u"EMAIL"_s).AsString().isEmpty(), c.doisPagadores);
        // The fine is checked on the first document (1500.00) and the interest on the second
        // (200.00), so that both amounts come out round.
        if (c.juros) {
            // 3 % a month on 200.00: 0.1 % and 0.20 a day; 2 % of 1500.00 as the fine.
            EXPECT_EQ(docs[1].PercentualJurosDia, moeda("0.1"));
            EXPECT_EQ(docs[1].ValorJurosDia, moeda("0.2"));
            EXPECT_EQ(docs[0].ValorMulta, moeda("30"));
            EXPECT_EQ(docs[0].TextoInstrucao,
                      u"Após vencimento cobrar multa de 2,00%\r\nJuros de 3,00% ao mês\r\n"_s);
        }
        // Drops the values edited in memory, so that neither the next case nor another reader of
        // the lookup sees them.
        contas.cds->Close();
    }
}

// Stored data that cannot give a boleto, and an account whose bank the engine has no layout
// for, are told to the user with what is missing. (The server numbers every entry it stores.)
TEST_F(CobrancaBoletoMotor, ContaDoMotorRecusaDadosIncompletos)
{
    const auto restaurarContas = entradasNaContaDoMotor();
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE financeiro SET numero = '9800190', boleto_numero = 90 WHERE financeiro_id = "
                     "md5('boleto-fin-1')::uuid::text");
    });
    // The message names the payer, so the name is read from the database instead of being written
    // into the test.
    const QString nome = valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = md5('docvenda-beatriz')::uuid::text");
    struct Caso
    {
        const char* sql;
        QString banco;
        QString mensagem;
    };
    // The first case fails on the entry's own data. The second has good data but a bank for which
    // the engine has no boleto; its message has two parts separated by a bar, the advice and the
    // engine's reason.
    const std::vector<Caso> casos = {
        {"boleto_numero = 0", {}, u"Não é possível emitir o boleto de %1: boleto sem número."_s.arg(nome)},
        {"boleto_numero = 90", u"341"_s,
         u"Erro ao gerar os boletos, verifique a configuração da conta.|Emissão de boletos não disponível para o banco 341."_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // Sets the columns to good values first, so a case breaks one thing only; the next
        // statement applies it.
        executarDemo(QByteArray("UPDATE financeiro SET numero = '9800190', boleto_numero = 90, boleto_emitido = '1' "
                                "WHERE financeiro_id = md5('boleto-fin-1')::uuid::text"));
        executarDemo(QByteArray("UPDATE financeiro SET ") + c.sql + " WHERE financeiro_id = md5('boleto-fin-1')::uuid::text");
        TEmissao e = emissao({idFin(1)});
        TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
        contas.cds->Close();
        contas.OpenLookups();
        // Only the case that names a bank edits the account, and in the lookup alone.
        if (!c.banco.isEmpty()) {
            ASSERT_TRUE(contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, QString::fromLatin1(ContaMotor)));
            contas.cds->Edit();
            contas.BANCO_NUMERO->setAsString(c.banco);
            contas.cds->Post();
        }
        // Stays empty if the run issues, and then the comparison below fails, since both cases
        // expect a text.
        QString mensagem;
        try {
            e.cobranca->GerarBoletos({idFin(1)});
        } catch (const EValidationError& erro) {
            mensagem = erro.message();
        }
        EXPECT_EQ(mensagem, c.mensagem);
        contas.cds->Close();
    }
}

namespace {

// The run's three entries through the bank service: the fixture's two and slip 92 of 50.00 of
// the same payer, with wallet variation 019 on the billing account.
class CobrancaBoletoServico : public CobrancaBoletoServidor
{
protected:
    void SetUp() override
    {
        CobrancaBoletoServidor::SetUp();
        // The parent's SetUp may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        // The third entry has no sale, unlike the fixture's two, so the run also covers an entry
        // on its own. The wallet variation is set here because the printed wallet is built from
        // both.
        executarDemo(R"(
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, tipo, boleto_numero, conta_boleto_id)
VALUES (md5('boleto-fin-3')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Avulso', DATE '2027-03-07',
        DATE '2026-12-18', 50, 50, 'C', md5('docvenda-beatriz')::uuid::text, '9800192', '0', 'avulso', 92,
        'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01')
ON CONFLICT DO NOTHING;
UPDATE conta_cobranca SET variacao = '019' WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01';)");
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
        // The hook is static and captures this test object, so TearDown has to remove it before
        // the object is destroyed.
        TBaseCobrancaBoletoZinvoBancos::OnTrackEvent = [this](const QString& e, const QString& d, int n, const QString& det) {
            eventos << u"%1|%2|%3|%4"_s.arg(e, d).arg(n).arg(det);
        };
    }
    void TearDown() override
    {
        TBaseCobrancaBoletoZinvoBancos::OnTrackEvent = nullptr;
        if (!IsSkipped()) {
            web().reset();
            // Removes what this SetUp added and resets the variation before the parent deletes its
            // own two entries.
            executarDemo("DELETE FROM financeiro WHERE financeiro_id = md5('boleto-fin-3')::uuid::text; "
                         "UPDATE conta_cobranca SET variacao = NULL "
                         "WHERE conta_cobranca_id = 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'");
        }
        CobrancaBoletoServidor::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }
    // The ids are in slip order. The dataset may return the entries in another order, so tests
    // about the order of sending read it from the dataset.
    static QStringList ids() { return {idFin(1), idFin(2), idFin(3)}; }
    // "nosso número:issued" of slips 90, 91 and 92.
    static QString gravados()
    {
        // A dash stands for an entry without a bank number, which keeps it in the list: string_agg
        // leaves out nulls, and the position would be lost.
        return valorDemo("SELECT string_agg(coalesce(boleto_nosso_numero, '-') || ':' || boleto_emitido, ',' "
                         "ORDER BY boleto_numero) FROM financeiro WHERE financeiro_id IN (md5('boleto-fin-1')::uuid::text, "
                         "md5('boleto-fin-2')::uuid::text, md5('boleto-fin-3')::uuid::text)");
    }
    static void desfazerEmissao()
    {
        // Lets several cases in one test start from a first issue over the same rows.
        executarDemo("UPDATE financeiro SET boleto_emitido = '0', boleto_nosso_numero = NULL WHERE financeiro_id IN "
                     "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text, md5('boleto-fin-3')::uuid::text)");
    }
    // A service answer item for that entry and slip, numbered "NN<slip>".
    static json item(int n, int boleto, const char* erro = nullptr)
    {
        // The id ties an answer to its entry, whatever its place in the list. With an error the
        // item has no "boleto" part, as in a refused slip; otherwise number 90 is answered as
        // NN90, which cannot be confused with a number worked out locally.
        json i = {{"id", idFin(n).toStdString()}};
        if (erro) {
            i["error"] = erro;
            return i;
        }
        i["boleto"] = {{"banco", "001-9"},
                       {"carteira", "17"},
                       {"variacao", " "},
                       {"codigo_cedente", "1234 / 98765"},
                       {"boleto_numero", std::to_string(boleto)},
                       {"nosso_numero_boleto", "NN" + std::to_string(boleto)},
                       {"linha_digitavel", "linha"},
                       {"moeda_sigla", "R$"}};
        return i;
    }
    // Like recusa, but over an issue the caller keeps, so its slips can still be examined after
    // the run. Exceptions other than a validation error pass through.
    static QString emitir(TEmissao& e)
    {
        try {
            e.cobranca->GerarBoletos(ids());
        } catch (const EValidationError& erro) {
            return erro.message();
        }
        return {};
    }

    QStringList eventos;
};

} // namespace

// Three entries go in one request in the dataset's order; the local service computes them with the
// engine (the Banco do Brasil lines the interim back-end gave), the numbers are stored, the slips
// print the wallet with its variation and the bar codes read back as the answer's; the usage event
// names the last slip's bank and wallet. A reprint sends again, stores the number the new answer
// gives, answers false and sends no event.
TEST_F(CobrancaBoletoServico, EmissaoPeloServicoEReimpressao)
{
    TEmissao e = emissao(ids());
    // The order is taken from the dataset and not from ids(), because it is the dataset's order
    // that the request has to follow.
    QStringList ordem;
    TQueryDataSet& cds = *e.financeiro->cdsFinanceiro;
    for (cds.First(); !cds.Eof(); cds.Next())
        ordem << e.financeiro->BOLETO_NUMERO->AsString();
    // The service is shared by the process, so the test counts the requests this run adds instead
    // of expecting a total.
    const qsizetype antes = web().requestBodies(u"POST"_s, u"bancos/boletos"_s).size();
    ASSERT_EQ(emitir(e), QString());
    const QList<QByteArray> pedidos = web().requestBodies(u"POST"_s, u"bancos/boletos"_s);
    // Exactly one more request for three entries. It also makes sure that back() below is the body
    // this run sent.
    ASSERT_EQ(pedidos.size(), antes + 1);
    QStringList enviados;
    const json pedido = json::parse(pedidos.back().toStdString());
    for (const json& b : pedido["boletos"])
        enviados << QString::fromStdString(b["boleto_numero"].get<std::string>());
    EXPECT_EQ(enviados, ordem);
    EXPECT_EQ(gravados(), u"12345670000000090:1,12345670000000091:1,12345670000000092:1"_s);
    TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
    ASSERT_EQ(b.RecordCount(), 3);
    QStringList linhas, carteiras, codigos;
    for (b.First(); !b.Eof(); b.Next()) {
        linhas << b.FieldByName(u"LINHA_DIGITAVEL"_s).AsString();
        carteiras << b.FieldByName(u"CARTEIRA"_s).AsString();
        codigos << b.FieldByName(u"CODIGO_BARRAS"_s).AsString();
        EXPECT_EQ(b.FieldByName(u"BANCO_COM_DIGITO"_s).AsString(), u"001-9"_s);
        EXPECT_EQ(b.FieldByName(u"ESPECIE"_s).AsString(), u"R$"_s);
    }
    // The same line the sale's print gives for slip 90, so the amount, due date and number reach
    // the service unchanged.
    EXPECT_TRUE(linhas.contains(u"00190.00009 01234.567004 00000.090175 2 16840000150000"_s)) << linhas.join(u',').toStdString();
    // All three slips show wallet and variation joined, 17 and 019 as 17-019.
    EXPECT_EQ(carteiras, QStringList(3, u"17-019"_s));
    EXPECT_EQ(eventos, QStringList{u"Boletos Emitidos|Zinvo Bancos|3|Banco: 001 Carteira: 17-019"_s});
    if (FerramentasLeituraPdf()) {
        const QString pdf = pasta.filePath(u"servico.pdf"_s);
        e.cobranca->Exportar(pdf);
        QTemporaryDir paginas;
        QStringList lidos;
        // Flattens the pages into one list; the filter then keeps the 44-digit codes, which must
        // be those of the answer.
        for (const QStringList& pagina : LerCodigosPdf(pdf, paginas))
            lidos << pagina;
        codigos.sort();
        EXPECT_EQ(lidos.filter(QRegularExpression(u"^\\d{44}$"_s)), codigos);
    }

    // The reprint: the service's new number is stored.
    json novo = {{"boletos", json::array({item(3, 92), item(1, 90), item(2, 91)})}};
    // Despite the name this is also the way to give a ready answer: status 200, for one request to
    // this path, with the given body.
    web().failNext(200, 1, u"bancos/boletos"_s, QByteArray::fromStdString(novo.dump()));
    // A new issue over entries read again, so that the run sees the flags stored by the first and
    // counts as a reprint.
    TEmissao r = emissao(ids());
    EXPECT_FALSE(r.cobranca->GerarBoletos(ids()));
    EXPECT_EQ(web().requestBodies(u"POST"_s, u"bancos/boletos"_s).size(), antes + 2);
    // The numbers of the first run are replaced by those of the new answer, each under its own
    // slip although the answer came in another order.
    EXPECT_EQ(gravados(), u"NN90:1,NN91:1,NN92:1"_s);
    EXPECT_EQ(eventos.size(), 1);
}

// Answers in any order are matched by id; a missing or failed item is reported after the others
// were stored with their numbers (a retry must not register them again).
TEST_F(CobrancaBoletoServico, RespostasCasadasPorId)
{
    const struct
    {
        const char* nome;
        json itens;
        QString erro;
        QString gravado;
    } casos[] = {
        {"invertida", json::array({item(3, 92), item(2, 91), item(1, 90)}), {}, u"NN90:1,NN91:1,NN92:1"_s},
        {"sem o segundo", json::array({item(3, 92), item(1, 90)}),
         u"O retorno referente ao boleto 91 não foi encontrado."_s, u"NN90:1,-:0,NN92:1"_s},
        {"erro no terceiro", json::array({item(1, 90), item(3, 0, "Carteira recusada"), item(2, 91)}),
         u"Erro ao emitir boletos.|Carteira recusada"_s, u"NN90:1,NN91:1,-:0"_s},
        {"item sem id", json::array({item(1, 90), item(2, 91), json{{"boleto", item(3, 92)["boleto"]}}}),
         u"O retorno referente ao boleto 92 não foi encontrado."_s, u"NN90:1,NN91:1,-:0"_s},
    };
    // In the failing cases the entries that were answered well must still be stored: with the
    // second item missing, slips 90 and 92 have their numbers and slip 91 has neither number nor
    // flag. The item without an id is treated as missing, even though its contents would fit slip
    // 92.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this the second case would be a reprint, and its missing slip would still show
        // the number stored by the first.
        desfazerEmissao();
        eventos.clear();
        // The answer serves one request only, so a second request in the same run would not be
        // answered with it.
        web().failNext(200, 1, u"bancos/boletos"_s, QByteArray::fromStdString(json{{"boletos", c.itens}}.dump()));
        TEmissao e = emissao(ids());
        // The error is compared in full: a missing item names its slip, while a refused one
        // carries the service's text after the bar.
        EXPECT_EQ(emitir(e), c.erro);
        EXPECT_EQ(gravados(), c.gravado);
        if (c.erro.isEmpty()) {
            // An empty variation after trimming prints the wallet alone.
            TClientDataSet& b = *e.cobranca->Boletos().cdsBoletos;
            b.First();
            EXPECT_EQ(b.FieldByName(u"CARTEIRA"_s).AsString(), u"17"_s);
        }
    }
}

// The local service's answer per item: the engine's numbers for a supported bank, the item's own
// error for a missing agency or account or a bank the engine does not issue for.
TEST(BoletosBancos, ItensDoServicoLocal)
{
    // A complete item that the engine can compute. The values are texts, the amount and dates
    // included, as in the request.
    const json base = {{"id", "a"},          {"codigo_banco", "001"},       {"codigo_ceb", ""},
                       {"sacado_documento", "11144477735"},
                       {"valor", "1500.00"},    {"agencia", "1234"},           {"conta_corrente", "98765"},
                       {"carteira", "17"},      {"convenio", "1234567"},       {"variacao", "019"},
                       {"boleto_numero", "90"}, {"data_documento", "2026-12-18"}, {"data_vencimento", "2027-01-07"}};
    // Each case replaces one key of the base item. The first sets the id to the value it already
    // has, so it stays the good item. A blank account number, not just an empty one, counts as
    // missing.
    const struct
    {
        const char* chave;
        const char* valor;
        const char* erro; // null: computed
    } casos[] = {
        {"id", "a", nullptr},
        {"agencia", "", "Agência não informada."},
        {"conta_corrente", " ", "Conta corrente não informada."},
        {"codigo_banco", "999", "Banco 999 não suportado."},
    };
    // All the items go in one request, so the good one is answered beside three that fail and must
    // not be affected by them.
    json pedido = {{"boletos", json::array()}};
    for (const auto& c : casos) {
        json b = base;
        b[c.chave] = c.valor;
        pedido["boletos"].push_back(b);
    }
    bool ok = false;
    const json r = TBoletosBancos::emitir(pedido, ok);
    ASSERT_TRUE(ok);
    // One answer per item and in the same order, which the loop below relies on when it uses one
    // index for both lists.
    ASSERT_EQ(r["boletos"].size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].chave);
        const json& item = r["boletos"][i];
        if (casos[i].erro) {
            // The error belongs to the item and the request as a whole is still accepted. Such an
            // item must not carry a "boleto" part, or the caller could take it for issued.
            EXPECT_EQ(item.value("error", ""), casos[i].erro);
            EXPECT_FALSE(item.contains("boleto"));
            continue;
        }
        const json& b = item["boleto"];
        // Pins the number of fields as well, so one added to or dropped from the answer is noticed
        // here.
        EXPECT_EQ(b.size(), 21u);
        EXPECT_EQ(b["banco"], "001-9");
        EXPECT_EQ(b["moeda_sigla"], "R$");
        EXPECT_EQ(b["nosso_numero_boleto"], "12345670000000090");
        EXPECT_EQ(b["linha_digitavel"], "00190.00009 01234.567004 00000.090175 2 16840000150000");
        // The document was sent as bare digits and comes back punctuated, ready to print.
        EXPECT_EQ(b["sacado_documento"], "111.444.777-35");
        EXPECT_EQ(b["variacao"], "019");
    }
    // The comma makes the call run first and then reads the flag it set: a request without
    // "boletos" is refused as a whole.
    EXPECT_FALSE((TBoletosBancos::emitir(json{{"outra", 1}}, ok), ok));
}

// The service remittance over slips 90 and 91: the service's numbering stored with the state
// waiting for the return and the next remittance number of the account, saved together before the
// file is written; every failure leaves the server's entries and counter as they were.
TEST_F(CobrancaBoletoServico, RemessaDoServico)
{
    const QByteArray conta = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01";
    executarDemo("UPDATE conta_cobranca SET layout_remessa = 'CNAB400' WHERE conta_cobranca_id = '" + conta + "'");
    const auto restaurar = qScopeGuard([&] {
        executarDemo("UPDATE conta_cobranca SET layout_remessa = NULL WHERE conta_cobranca_id = '" + conta + "'");
    });
    // Reads in one text what must change together: the account's last remittance number, then
    // "bank number:billing state" of slips 90 and 91.
    const QByteArray estado = "SELECT (SELECT ultima_remessa FROM conta_cobranca WHERE conta_cobranca_id = '" + conta +
                              "') || '|' || string_agg(coalesce(boleto_nosso_numero, '-') || ':' || cobranca_situacao, ',' "
                              "ORDER BY boleto_numero) FROM financeiro WHERE financeiro_id IN "
                              "(md5('boleto-fin-1')::uuid::text, md5('boleto-fin-2')::uuid::text)";
    const QString inicial = valorDemo(estado);
    // The part before the first bar is the remittance number at the start, needed to check the
    // step of one and to put it back at the end.
    const QString ultima = inicial.section(u'|', 0, 0);
    // A good answer for both slips, except that the number of slip 91 is the caller's: a blank
    // gives the refusal for a missing number, R91 the successful case.
    const auto numeracao = [](const char* n91) {
        return json{{"remessa",
                     {{"arquivo", "01REMESSA"}, {"nome", "CB0001.REM"},
                      {"numeracao", json::array({{{"numero_boleto", "90"}, {"nosso_numero", "R90"}},
                                                 {{"numero_boleto", "91"}, {"nosso_numero", n91}}})}}}};
    };
    // The case that succeeds stands last, because it changes the counter and the entries that the
    // failing cases compare with their first state. Errors per slip may give the slip as a number
    // or as text, and a slip that is not in the run, such as 7, is passed over.
    const struct
    {
        const char* nome;
        int status;
        json resposta;
        QString erro;
        QString errosRemessa; // ERRO_REMESSA of 90 and 91 in the run's entries
    } casos[] = {
        {"número desconhecido", 200,
         json{{"remessa", {{"arquivo", "x"}, {"nome", "y"}, {"numeracao", json::array({{{"numero_boleto", "9"}, {"nosso_numero", "R9"}}})}}}},
         u"Boleto 9 não encontrado."_s, u"|"_s},
        {"sem nosso número", 200, numeracao(" "), u"Nosso número para o boleto 91 não foi gerado"_s, u"|"_s},
        {"sem remessa", 200, json{{"outra", 1}}, u"Falha ao executar operação."_s, u"|"_s},
        {"erros da remessa", 422, json{{"erros_remessa", {"Convênio inválido", "Carteira inválida"}}},
         u"Convênio inválido\r\nCarteira inválida"_s, u"|"_s},
        {"erros dos boletos", 422,
         json{{"erros_boletos",
               json::array({{{"numero_boleto", 91}, {"mensagens", {"CEP inválido", "Sem endereço"}}},
                            {{"numero_boleto", 7}, {"mensagens", {"não é daqui"}}},
                            {{"numero_boleto", 90}, {"mensagens", {"CPF inválido"}}}})}},
         u"Existem títulos com dados inválidos.|Verifique os erros passando o mouse sobre o ícone adicionado a direita "
         "dos títulos"_s,
         u"CPF inválido|CEP inválido\r\nSem endereço"_s},
        {"gerada", 200, numeracao("R91"), {}, u"|"_s},
    };
    QStringList eventos;
    TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = [&](const QString& e, const QString& d, int n, const QString& det) {
        eventos << u"%1|%2|%3|%4"_s.arg(e, d).arg(n).arg(det);
    };
    const auto semEvento = qScopeGuard([] { TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = nullptr; });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The entries are read again for each case, so the error texts put on them by the case
        // before are gone.
        TEmissao e = emissao({idFin(1), idFin(2)});
        // A private copy of the accounts, placed on the one to use: the remittance works on the
        // current record and raises its counter there.
        std::unique_ptr<TDmContaCobrancaClient> contas(TCustomDM::Criar<TDmContaCobrancaClient>());
        contas->OpenLookups();
        contas->cds->FindRecordByPK(QString::fromLatin1(conta));
        std::unique_ptr<TDmPessoaClient> sacados(TCustomDM::Criar<TDmPessoaClient>());
        TBaseCobrancaRemessaZinvoBancos remessa(*e.financeiro, *contas);
        QList<TInformacaoArquivo> salvos;
        // Collects the file instead of writing it, so the folder name used below is never created
        // by this test.
        remessa.FOnSalvarArquivoRemessa = [&](const TInformacaoArquivo& a) { salvos << a; };
        // Only the bank code is filled in; the answers are ready-made and do not depend on what is
        // sent.
        remessa.FOnConfigurarRemessa = [](TDmPessoaClient&) {
            TRemessaVO r;
            r.remessa.codigo_banco = u"001"_s;
            return r;
        };
        web().failNext(c.status, 1, u"bancos/remessa"_s, QByteArray::fromStdString(c.resposta.dump()));
        // A mark that was there before the run: a failure must leave the list alone, while success
        // replaces its contents with the instructions to the user.
        QStringList resultado{u"antes"_s};
        QString erro;
        try {
            remessa.GerarRemessa(u"/tmp/remessas"_s, *sacados, resultado);
        } catch (const Exception& x) {
            erro = x.message();
        }
        EXPECT_EQ(erro, c.erro);
        TQueryDataSet& cds = *e.financeiro->cdsFinanceiro;
        QStringList errosRemessa;
        for (const QString& id : {idFin(1), idFin(2)}) {
            // The errors are kept on the run's entries and not in the database, so they are read
            // from the dataset, slip 90 first. Several messages of one slip are joined with line
            // breaks.
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            errosRemessa << e.financeiro->ERRO_REMESSA->AsString();
        }
        EXPECT_EQ(errosRemessa.join(u'|'), c.errosRemessa);
        if (!c.erro.isEmpty()) {
            // Neither the database nor the account in memory may move on after a failure, or the
            // next file would skip a number.
            EXPECT_EQ(valorDemo(estado), inicial);
            EXPECT_EQ(contas->ULTIMA_REMESSA->AsString(), ultima);
            EXPECT_TRUE(salvos.isEmpty());
            EXPECT_EQ(resultado, QStringList{u"antes"_s});
            continue;
        }
        const QString aguardando = QString::number(int(TCobrancaSituacao::csAguardandoRetorno));
        // The counter rises by one, and both entries have the number from the answer and the state
        // that waits for the bank's return; %2 is used twice for that state.
        EXPECT_EQ(valorDemo(estado), u"%1|R90:%2,R91:%2"_s.arg(ultima.toInt() + 1).arg(aguardando));
        ASSERT_EQ(salvos.size(), 1);
        // Folder, name and contents in one text: the folder comes from the call, the other two
        // from the answer.
        EXPECT_EQ(salvos[0].Diretorio + u'|' + salvos[0].Nome + u'|' + salvos[0].Conteudo, u"/tmp/remessas|CB0001.REM|01REMESSA"_s);
        EXPECT_EQ(resultado, (QStringList{u"Remessa gerada com sucesso em: /tmp/remessas"_s, QString(),
                                          u"Envie o arquivo para o banco."_s}));
        // The list gathers over all the cases, so one entry here also shows that the failed ones
        // sent no event.
        EXPECT_EQ(eventos, QStringList{u"Remessa Gerada|Zinvo Bancos|1|2"_s});
    }
    // The counter is not among the columns TearDown restores, so it goes back to its first value
    // for the tests that follow.
    executarDemo("UPDATE conta_cobranca SET ultima_remessa = " + ultima.toUtf8() + " WHERE conta_cobranca_id = '" + conta + "'");
}

// An account without a remittance layout is refused before the service is asked.
TEST_F(CobrancaBoletoServico, RemessaSemLayout)
{
    // The billing account has no remittance layout unless a test sets one, so no preparation of
    // the data is needed.
    TEmissao e = emissao({idFin(1)});
    std::unique_ptr<TDmContaCobrancaClient> contas(TCustomDM::Criar<TDmContaCobrancaClient>());
    contas->OpenLookups();
    contas->cds->FindRecordByPK(u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s);
    std::unique_ptr<TDmPessoaClient> sacados(TCustomDM::Criar<TDmPessoaClient>());
    TBaseCobrancaRemessaZinvoBancos remessa(*e.financeiro, *contas);
    // Both hooks are set, so a hook left empty cannot be the reason for the refusal.
    remessa.FOnSalvarArquivoRemessa = [](const TInformacaoArquivo&) {};
    remessa.FOnConfigurarRemessa = [](TDmPessoaClient&) { return TRemessaVO(); };
    QStringList resultado;
    try {
        remessa.GerarRemessa(u"/tmp"_s, *sacados, resultado);
        ADD_FAILURE() << "generated";
    } catch (const EValidationError& erro) {
        EXPECT_EQ(erro.message(), u"Layout de Arquivo Remessa não definido para esta conta."_s);
    }
    // An absolute count, not a difference: it relies on TearDown resetting the local service after
    // each test of this fixture.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"bancos/remessa"_s), 0);
}
