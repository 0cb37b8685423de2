// The franchisees' service invoices from the master statement against the local server: issue
// date by the setting, item text, one person fetch, movement-date order, a refused taker document
// or invoice, and the one save of invoices and lines.
#include "ListaExtratoCVCTeste.h"
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCExtratoMasterViewModel.h"
#include "imports/CVCUtils.h"
#include "imports/DmExtratoCVC.h"
#include "imports/NotaFiscalGeradorCVCMasterFranqueado.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/RegistrarInvoices.h"
#include "platform/Field.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The movement and boarding dates differ, so an invoice's issue date tells which of the two was
// used.
const QDate MasterMovimento(2019, 3, 3);
const QDate MasterEmbarque(2019, 3, 20);

// Fixture for the invoice generation. A test inserts people and statement lines by SQL, opens them
// with extrato, hands that module to a TCVCExtratoMasterViewModel and runs gerar. The outcome is
// then checked in three places: the module's own rows, the OnNFsEmitidas callback and the
// database.
class CVCExtratoMasterNotasFiscais : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        // Comes before the people are inserted, because rows with the same documents may remain
        // from an interrupted run.
        limpar();
        cvcPrepararListaExtrato();
        // A static local is initialised once per program run, while the fixture is built anew for
        // each test. That keeps the invoice registration from being repeated.
        static const bool registrado = [] {
            RegistrarInvoices(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        // Other tests in the same program may have registered these settings already, so the check
        // avoids a second registration.
        if (!GetParamManager().HasParam(u"EmitirNFsMasterDataEmbarque"_s))
            TCVCUtils::RegistrarParametros(GetParamManager());
        FEmpresaAnterior = GetParamManager().CompanyID();
        FModeloAnterior = GetParamManager().GetParamValue(u"DescricaoItemNF"_s);
        GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
        GetParamManager().SetParamValue(u"DescricaoItemNF"_s, u"Intermediação de {PRODUTO}"_s);
        FAna = pessoa("Master Teste Ana", "F", "73916420534");
        FViagens = pessoa("Master Teste Viagens", "J", "73649152000193");
        // Differs from the valid company number above only in its last two digits, 00 in place of
        // 93. Those are the check digits, so the number has the right length but fails validation.
        FInvalida = pessoa("Master Teste Invalida", "J", "73649152000100");
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Some tests register a counting connection that is a local of the test body and is
            // gone by now. The demo connection has to be back in the registry before anything else
            // uses it.
            TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
            limpar();
            GetParamManager().SetParamValue(u"EmitirNFsMasterDataEmbarque"_s, false);
            GetParamManager().SetParamValue(u"DescricaoItemNF"_s, FModeloAnterior);
            GetParamManager().SetCompanyID(FEmpresaAnterior);
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar()
    {
        // The order follows the references: statement lines point at invoices, items belong to
        // invoices, and invoices point at people. People are also matched by document, so a row
        // with one of these numbers under another name goes too.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9996%'; "
                     "DELETE FROM nota_fiscal_item WHERE nota_fiscal_id IN (SELECT nota_fiscal_id FROM nota_fiscal "
                     "WHERE documento LIKE '9996%'); DELETE FROM nota_fiscal WHERE documento LIKE '9996%'; "
                     "DELETE FROM pessoa WHERE nome LIKE 'Master Teste %' OR cpf = '73916420534' OR cnpj LIKE '736491520001%'");
    }
    static QString pessoa(const char* Nome, const char* Tipo, const char* Documento)
    {
        // Type J puts the document in the cnpj column, any other type in cpf. The name is stored
        // as razao_social too, and the database returns the new id.
        const QByteArray campo = QByteArray(Tipo) == "J" ? "cnpj" : "cpf";
        return valorDemo("INSERT INTO pessoa (nome, razao_social, tipo, " + campo + ") VALUES ('" + Nome + "', '" + Nome +
                         "', '" + Tipo + "', '" + Documento + "') RETURNING pessoa_id");
    }
    // A pass-through line of the central company; Dias moves its movement date on.
    static QString linha(const char* Recibo, const QString& Contratante, int Dias = 0, const char* Saldo = "150.25")
    {
        // Dias moves the movement date alone; the boarding date stays on 20 March. The invoice id
        // is left out and so starts as NULL, which the refusal tests rely on. The id of the new
        // line is returned.
        return valorDemo(
            "INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, data_embarque, tipo_movimento_id, "
            "excluido, importado, produto, nome_pacote, contratante_id, saldo, total_lancamentos, comissao_calculada, "
            "deposito) VALUES ('" + financedemo::EmpresaCentral.toUtf8() + "', '" + Recibo + "', '" +
            MasterMovimento.addDays(Dias).toString(Qt::ISODate).toUtf8() + "', '" +
            MasterEmbarque.toString(Qt::ISODate).toUtf8() + "', 19, '0', '1', 'PACOTE MASTER', 'NORDESTE 7 NOITES', '" +
            Contratante.toUtf8() + "', " + Saldo + ", 1200.00, 100, 0) RETURNING cvc_extrato_id");
    }
    // The statement module on the test's lines.
    static std::unique_ptr<TDmExtratoCVC> extrato()
    {
        std::unique_ptr<TDmExtratoCVC> e(TCustomDM::Criar<TDmExtratoCVC>());
        TQueryDataSet& ds = *e->cdsCVCExtrato;
        // The generation works on the lines this module holds, so the condition limits it to the
        // test's receipts. The rows are read at Open: a line inserted later is not in the module,
        // and one deleted later still is.
        ds.AddCondition(u"C.NUMERO_RECIBO LIKE '9996%'"_s);
        ds.Open();
        return e;
    }
    // Runs the generation; the message of its refusal, empty when it passed.
    static QString gerar(TCVCExtratoMasterViewModel& vm)
    {
        // Only validation errors become a message. Any other exception passes through and fails
        // the test, so an empty result means that GerarNFs returned normally.
        try {
            vm.GerarNFs();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }

    // These ids belong to the people made in the set-up. limpar deletes those people, so a test
    // that calls it again has to create its own with pessoa and not use these fields.
    QString FAna, FViagens, FInvalida;
    QVariant FEmpresaAnterior, FModeloAnterior;
};

// The invoice's date follows the boarding-date setting; the line points at its invoice.
TEST_F(CVCExtratoMasterNotasFiscais, DataDeEmissaoPelaConfiguracao)
{
    struct Caso
    {
        bool Embarque;
        QDate Esperada;
    };
    for (const Caso& c : {Caso{true, MasterEmbarque}, Caso{false, MasterMovimento}}) {
        limpar();
        const QString pessoaId = pessoa("Master Teste Ana", "F", "73916420534");
        const QString id = linha("99960001", pessoaId);
        GetParamManager().SetParamValue(u"EmitirNFsMasterDataEmbarque"_s, c.Embarque);
        auto e = extrato();
        // Works on the module held by e, so e is declared first and destroyed last.
        TCVCExtratoMasterViewModel vm(*e);
        ASSERT_EQ(gerar(vm), QString());
        EXPECT_EQ(valorDemo("SELECT data_emissao FROM nota_fiscal WHERE documento = '99960001'"),
                  c.Esperada.toString(Qt::ISODate));
        // The join runs over the saved invoice id, so a line without its link gives no row and not
        // "t". The person, name and document are compared in the same query.
        EXPECT_EQ(valorDemo("SELECT n.pessoa_id = '" + pessoaId.toUtf8() + "' AND n.nome_razao_social = 'Master Teste Ana' "
                            "AND n.cpf_cnpj = '73916420534' FROM cvc_extrato c JOIN nota_fiscal n USING (nota_fiscal_id) "
                            "WHERE c.cvc_extrato_id = '" + id.toUtf8() + "'"),
                  u"t"_s);
        // The flag that marks a run in progress has to be off again afterwards; the refusal tests
        // check the same on their way out.
        EXPECT_FALSE(e->Importando());
    }
}

// The template's tags of the line filled, the sale's ones empty; values from balance and total.
TEST_F(CVCExtratoMasterNotasFiscais, TextoEValoresDoItem)
{
    struct Caso
    {
        QString Modelo, Esperado;
    };
    // {pacote} in lower case is filled as well, so letter case in a tag doesn't matter. The line
    // has no sale, so the number, period, passengers and total tags vanish and the text ends in
    // "venda .".
    const Caso casos[] = {
        {u"Pacote {pacote}, recibo {DOCUMENTO}, venda {NUMERO_VENDA}{PERIODO}{PASSAGEIROS}{VALOR_TOTAL}."_s,
         u"Pacote NORDESTE 7 NOITES, recibo 99960001, venda ."_s},
        {u"Intermediação de {PRODUTO}"_s, u"Intermediação de PACOTE MASTER"_s},
    };
    for (const Caso& c : casos) {
        limpar();
        linha("99960001", pessoa("Master Teste Ana", "F", "73916420534"));
        GetParamManager().SetParamValue(u"DescricaoItemNF"_s, c.Modelo);
        auto e = extrato();
        TCVCExtratoMasterViewModel vm(*e);
        ASSERT_EQ(gerar(vm), QString());
        // The balance of 150.25 becomes the value of both item and invoice, while the line's total
        // of 1200.00 goes to the item's service total. The four decimals are how the database
        // returns these columns as text.
        EXPECT_EQ(linhasDemo("SELECT i.descricao, i.valor_total, i.valor_total_servico, n.valor_total FROM nota_fiscal n "
                             "JOIN nota_fiscal_item i USING (nota_fiscal_id) WHERE n.documento = '99960001'"),
                  (QList<QStringList>{{c.Esperado, u"150.2500"_s, u"1200.0000"_s, u"150.2500"_s}}));
    }
}

// An empty template leaves the item without text: the run stops on the item's own check and
// saves nothing.
TEST_F(CVCExtratoMasterNotasFiscais, ModeloVazio)
{
    linha("99960001", FAna);
    GetParamManager().SetParamValue(u"DescricaoItemNF"_s, QString());
    auto e = extrato();
    // An empty template gives an empty text even when the product and document are known. This
    // pins down the cause of the refusal checked next.
    EXPECT_EQ(TNotaFiscalUtils::DescricaoItem(u"P"_s, u"1"_s, u"X"_s, {}, {}, {}, {}), QString());
    TCVCExtratoMasterViewModel vm(*e);
    const QString erro = gerar(vm);
    EXPECT_TRUE(erro.contains(u"Descrição"_s)) << erro.toStdString();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento = '99960001'"), u"0"_s);
}

// Three lines of two contractors: one person fetch, one save of invoices and lines, invoices in
// movement-date order while the list keeps its own.
TEST_F(CVCExtratoMasterNotasFiscais, UmaBuscaDePessoasEUmaGravacao)
{
    TConexaoDemoContada conexao;
    // Registered before extrato builds the module, so that the module's fetches and saves go
    // through the counting connection.
    TAppRegistry::Instance().Add<IClientConnection>(conexao.semPosse(), true);
    // The offsets 2, 0 and 1 put the receipts in the movement order 2, 3, 1. That differs from the
    // receipt order, so the two can't be confused in the checks.
    linha("99960001", FAna, 2);
    linha("99960002", FViagens, 0);
    linha("99960003", FAna, 1);
    auto e = extrato();
    TQueryDataSet& ds = *e->cdsCVCExtrato;
    ds.setIndexFieldNames(u"NUMERO_RECIBO"_s);
    // Opening the list has already fetched data, so the counters start again here and cover the
    // generation alone.
    conexao.buscas.clear();
    conexao.gravacoes = 0;

    TCVCExtratoMasterViewModel vm(*e);
    QStringList emitidas;
    vm.OnNFsEmitidas = [&](TDmNotaFiscal& NF) {
        for (NF.cdsNotaFiscal->First(); !NF.cdsNotaFiscal->Eof(); NF.cdsNotaFiscal->Next())
            emitidas << NF.DOCUMENTO->AsString() + u'/' + NF.NOME_RAZAO_SOCIAL->AsString();
    };
    ASSERT_EQ(gerar(vm), QString());
    // Two of the three lines share a contractor, and still there is one fetch for everybody, not
    // one per line or per person.
    EXPECT_EQ(conexao.buscas.count(u"dspPessoa"_s), 1) << conexao.buscas.join(u',').toStdString();
    EXPECT_EQ(conexao.gravacoes, 1);
    EXPECT_EQ(emitidas, (QStringList{u"99960002/Master Teste Viagens"_s, u"99960003/Master Teste Ana"_s,
                                     u"99960001/Master Teste Ana"_s}));
    // The generation needs the lines by movement date, yet the list must come back with its own
    // index and row order.
    EXPECT_EQ(ds.IndexFieldNames(), u"NUMERO_RECIBO"_s);
    QStringList ordem;
    for (ds.First(); !ds.Eof(); ds.Next())
        ordem << e->NUMERO_RECIBO->AsString();
    EXPECT_EQ(ordem, (QStringList{u"99960001"_s, u"99960002"_s, u"99960003"_s}));
    EXPECT_EQ(ds.ChangeCount(), 0);
    // Counts the lines whose saved id leads to an invoice with their own receipt number and
    // contractor. A count of 3 rules out ids swapped between lines.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato c JOIN nota_fiscal n ON n.nota_fiscal_id = c.nota_fiscal_id "
                        "AND n.documento = c.numero_recibo AND n.pessoa_id = c.contratante_id WHERE c.numero_recibo LIKE '9996%'"),
              u"3"_s);
}

// A refused taker document or invoice stops the run on its line: nothing saved, no id kept.
TEST_F(CVCExtratoMasterNotasFiscais, RecusaNaoGravaNada)
{
    struct Caso
    {
        const char* Nome;
        bool CNPJInvalido;
        const char* Saldo;
        QString Mensagem;
    };
    // The first case is refused by the check of the taker's document, the second by the invoice's
    // own check of its value. Both must leave the same state behind.
    const Caso casos[] = {
        {"CNPJ inválido", true, "150.25",
         u"O CPF ou CNPJ do contratante vinculado ao recibo 99960002 é inválido. Corrija antes de gerar as notas "
         "fiscais."_s},
        {"saldo negativo", false, "-10.00", u"Valor da nota fiscal deve ser maior ou igual a zero."_s},
    };
    for (const Caso& c : casos) {
        // Deletes the statement lines and nothing else: limpar would also remove the people from
        // the set-up, whose ids are used below.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9996%'");
        TConexaoDemoContada conexao;
        TAppRegistry::Instance().Add<IClientConnection>(conexao.semPosse(), true);
        linha("99960001", FAna, 0);
        // The faulty line is the second of three by movement date. The first has been handled by
        // the time of the refusal, so the checks show that its work is undone too.
        linha("99960002", c.CNPJInvalido ? FInvalida : FViagens, 1, c.Saldo);
        linha("99960003", FAna, 2);
        auto e = extrato();
        TCVCExtratoMasterViewModel vm(*e);
        bool emitidas = false;
        vm.OnNFsEmitidas = [&](TDmNotaFiscal&) { emitidas = true; };
        EXPECT_EQ(gerar(vm), c.Mensagem) << c.Nome;
        EXPECT_FALSE(emitidas) << c.Nome;
        // No save at all was sent, so the refusal came before the server was involved and not
        // through a rollback there.
        EXPECT_EQ(conexao.gravacoes, 0) << c.Nome;
        EXPECT_EQ(e->cdsCVCExtrato->ChangeCount(), 0) << c.Nome;
        for (e->cdsCVCExtrato->First(); !e->cdsCVCExtrato->Eof(); e->cdsCVCExtrato->Next())
            EXPECT_TRUE(e->NOTA_FISCAL_ID->IsNull()) << c.Nome;
        EXPECT_FALSE(e->Importando()) << c.Nome;
        EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento LIKE '9996%'"), u"0"_s) << c.Nome;
        EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato WHERE numero_recibo LIKE '9996%' AND nota_fiscal_id IS NOT NULL"),
                  u"0"_s) << c.Nome;
        // The counting connection ends with this pass of the loop, so the demo one is put back
        // now; otherwise the registry would keep pointing at a destroyed object.
        TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
    }
}

// A save the server refuses (a line gone meanwhile) keeps no invoice and leaves the list's lines
// without pending ids.
TEST_F(CVCExtratoMasterNotasFiscais, GravacaoRecusadaPeloServidor)
{
    linha("99960001", FAna, 0);
    const QString outra = linha("99960002", FViagens, 1);
    auto e = extrato();
    // Deleted after the list was opened, so the module still holds the line and both invoices are
    // made. The server then finds no row to update for the second one and refuses the whole save.
    executarDemo("DELETE FROM cvc_extrato WHERE cvc_extrato_id = '" + outra.toUtf8() + "'");
    TCVCExtratoMasterViewModel vm(*e);
    bool emitidas = false;
    vm.OnNFsEmitidas = [&](TDmNotaFiscal&) { emitidas = true; };
    const QString erro = gerar(vm);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(erro.contains(u"modificados por outro usuário"_s)) << erro.toStdString();
    EXPECT_FALSE(emitidas);
    EXPECT_FALSE(e->Importando());
    // The invoice ids had been set on the lines before the save. They have to be taken back, or a
    // later save of the list would send links to invoices that don't exist.
    EXPECT_EQ(e->cdsCVCExtrato->ChangeCount(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento LIKE '9996%'"), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato WHERE numero_recibo LIKE '9996%' AND nota_fiscal_id IS NOT NULL"),
              u"0"_s);
}

// Nothing shown, nothing made: no person fetch, no invoice.
TEST_F(CVCExtratoMasterNotasFiscais, SemLinhas)
{
    auto e = extrato();
    TCVCExtratoMasterViewModel vm(*e);
    int chamadas = 0;
    // Adds one for the call plus the number of invoices. A total of 1 therefore means a single
    // call with no invoices; 0 would mean no call, and 2 could mean one invoice or two calls.
    vm.OnNFsEmitidas = [&](TDmNotaFiscal& NF) { chamadas += 1 + NF.cdsNotaFiscal->RecordCount(); };
    EXPECT_EQ(gerar(vm), QString());
    EXPECT_EQ(chamadas, 1);
}

} // namespace
