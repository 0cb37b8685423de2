// Payables paid by one cheque on the local server: the cheque form's preset (payee, amount,
// accounts shared by the entries' companies), one movement of its own value per entry in one
// save, everything refused before it is settled, a cancelled form and a refused save, the print
// offered again after a failure, the cheque printer's result codes through a print queue into a
// file, and the cheque's cells on the dot-matrix text and the PDF.
#include "BillingServerTest.h"
#include "FormsTestSupport.h"
#include "TextoPdf.h"

#include "billing/BematechDP20.h"
#include "billing/ChequeDataClient.h"
#include "billing/ChequeReportData.h"
#include "billing/ImpressaoCheque.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "reports/Extensos.h"
#include "reports/SaidaRelatorio.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Payment method id that movimento() expects in forma_pagamento_id for the movements the cheque
// creates.
const QString FormaCheque = u"253484f0-ebce-4db0-ac21-7e221cd49a2b"_s;
// One name, two uses: it is stored as the printer port parameter and registered with TBematechDP20
// as a queue that writes to a file. The two must match for a print to reach the file.
const QString FilaCheque = u"Cheques Teste"_s;

// Call sites splice the result straight into SQL and add no quotes of their own, so the literal
// returned here has to carry them.
QByteArray chqSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// The dot-matrix text the cheque would print, kept instead of a printer.
class TSaidaMatricialGravada : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport&) override { ++visualizacoes; }
    bool Imprimir(TRelatorio&) override { return false; }
    // The text is recorded before the result is returned, so a print answered with false still
    // leaves its entry in textos.
    bool ImprimirTexto(TRelatorio&, const QString& texto) override
    {
        textos << texto;
        return imprimir;
    }
    QStringList textos;
    int visualizacoes = 0;
    bool imprimir = true;
};

// What the cheque form saw when it opened.
struct TChequeAberto
{
    // Empty when the form opens without a preset payee, as happens when the entries belong to
    // different persons.
    QString favorecidoID;
    Currency valor;
    QStringList contas;
};

class ImpressaoChequeServidor : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skipped base set-up leaves nothing to work on, so no SQL runs and no hook is
        // installed. TearDown makes the same check, because the person ids would still be empty
        // there.
        if (IsSkipped())
            return;
        registrarCadastros();
        // md5 gives 32 hex digits, which PostgreSQL casts to a uuid, so the same text names the
        // same account on each run.
        ContaBradescoCheques = valorDemo("SELECT md5('cheques-demo-conta-compartilhada')::uuid::text");
        conta = ContaBradescoCheques;
        pessoaA = novaPessoa("Fornecedor A");
        pessoaB = novaPessoa("Fornecedor B");
        padrao(u"icMatricial"_s);
        GetParamManager().SetParamValue(u"PortaImpressoraCheque"_s, FilaCheque);
        pdf = pasta.filePath(u"cheque.pdf"_s);
        // Maps the queue name to a file in the temporary directory; the tests then judge a print
        // by whether that file exists.
        TBematechDP20::RegistrarFilaArquivo(FilaCheque, pdf);
        saida = std::make_shared<TSaidaMatricialGravada>();
        TSaidaRelatorio::Instalar(saida);
        // Stands in for the cheque form. It copies the preset into aberto before it changes
        // anything, so a cancelled form is recorded too, and only then fills in the fields. The
        // lambda holds this fixture's pointer in a static hook, hence the reset in TearDown.
        TBaseImpressaoCheque::OnEditarCheque = [this](TDmCheque& c) {
            ++formularios;
            aberto.favorecidoID = c.FAVORECIDO_ID->AsString();
            aberto.valor = c.VALOR->AsCurrency();
            aberto.contas.clear();
            TQueryDataSet& contas = *c.ContasCorrentes();
            // Leaves the ids in dataset order, so a test that compares them sorts both sides
            // first.
            for (contas.First(); !contas.Eof(); contas.Next())
                aberto.contas << contas.FieldByName(u"CONTA_ID"_s).AsString();
            if (!confirmar)
                return false;
            c.CONTA_ID->setAsString(conta);
            c.NUMERO->setAsInteger(4711);
            c.DATA->setAsDate(dataCheque);
            // Picks a payee only where the preset left none. For a single person the preset id
            // stays, while the payee's name below is overwritten in both cases.
            if (c.FAVORECIDO_ID->IsNull())
                c.FAVORECIDO_ID->setAsString(pessoaA);
            c.FAVORECIDO->setAsString(u"Fornecedor Escolhido"_s);
            // The row must be posted before true is returned, so that the caller finds the values
            // in the dataset and not in a pending edit.
            c.cdsCheque->Post();
            return true;
        };
        // Records question and reason as one string, so an empty reason shows as a trailing " | ".
        // Without aoPerguntar the answer is no, which ends the offer to print again.
        TBaseImpressaoCheque::OnPerguntar = [this](const QString& pergunta, const QString& motivo) {
            perguntas << pergunta + u" | "_s + motivo;
            return aoPerguntar ? aoPerguntar() : false;
        };
        // The hook receives the message first and the title second; they are stored the other way
        // round, as in "Alerta: Dados enviados...".
        TBaseImpressaoCheque::OnInformar = [this](const QString& m, const QString& t) { informados << t + u": "_s + m; };
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The hooks are static and outlive the fixture. Left in place, they would call into a
        // destroyed object at the next cheque printed in this process.
        TBaseImpressaoCheque::OnEditarCheque = nullptr;
        TBaseImpressaoCheque::OnPerguntar = nullptr;
        TBaseImpressaoCheque::OnInformar = nullptr;
        TBematechDP20::RemoverFilaArquivo(FilaCheque);
        TSaidaRelatorio::Instalar(nullptr);
        // Parameters are shared state as well: several tests switch the standard or the port, so
        // both go back to fixed values here.
        padrao(u"icMatricial"_s);
        GetParamManager().SetParamValue(u"PortaImpressoraCheque"_s, u"COM1"_s);
        // Nothing of this test stays open for the lists of the next ones.
        executarDemo("UPDATE financeiro SET cancelado = '1' WHERE pessoa_id IN (" + chqSql(pessoaA) + ", " +
                     chqSql(pessoaB) + ")");
        TBillingServerTest::TearDown();
    }

    static void padrao(const QString& valor) { GetParamManager().SetParamValue(u"PadraoImpressaoCheque"_s, valor); }

    static QString novaPessoa(const char* nome)
    {
        return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + chqSql(nomeUnico(nome)) +
                         ", 'F') RETURNING pessoa_id");
    }

    // A stored open payable of the person with one category line of the whole value.
    static QString pagar(const QString& pessoa, const QByteArray& valor, const QString& empresa = EmpresaCentral,
                         bool liquidado = false)
    {
        // valor is spliced in without quotes, so it must be plain SQL number text such as
        // "100.10". A settled entry differs only in liquidacao, the column that liquidado() looks
        // at.
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id, "
            "liquidacao) VALUES (" + chqSql(empresa) + ", 'Serviço', current_date + 5, current_date, " + valor + ", " +
            valor + ", 'D', " + chqSql(pessoa) + ", " + (liquidado ? "current_date" : "NULL") +
            ") RETURNING financeiro_id");
        // The single category line carries the same value as the entry, so the two totals agree.
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     chqSql(id) + ", " + chqSql(billingdemo::Despesa) + ", 'D', " + valor + ")");
        return id;
    }

    // Opens a module holding just the given entries. It talks to the server through the fixture's
    // conexao, which is how a test can count saves in gravacoes; the module must therefore be gone
    // before the fixture is, as it is when held in a test's local variable.
    std::unique_ptr<TDmFinanceiro> modulo(const QStringList& ids)
    {
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // Answers with the same two companies whatever it is asked, so permissions do not decide
        // the outcome of these tests.
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral, EmpresaPraia}; };
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
        // The condition has to be added before Open, otherwise the dataset would load without the
        // restriction to these ids.
        dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, ids);
        dm->cdsFinanceiro->Open();
        return dm;
    }

    // toInt turns text that is not a number into 0, so a query without a result counts as none.
    static int quantos(const QByteArray& sql) { return valorDemo(sql).toInt(); }
    static bool liquidado(const QString& id)
    {
        // Both conditions must hold for the count to be 1: an id that does not exist reads as not
        // settled, not as an error.
        return quantos("SELECT count(*) FROM financeiro WHERE liquidacao IS NOT NULL AND financeiro_id = " + chqSql(id)) == 1;
    }
    // The entry's movements: account, method, value, cheque number and date.
    static QStringList movimentos(const QString& id)
    {
        // abs drops the sign of the stored value and the cast fixes two decimals, so an entry paid
        // with "80" reads 80.00. The rows have no ORDER BY; the comparisons rely on one movement
        // per entry.
        return Consultar("SELECT conta_id, forma_pagamento_id, abs(valor_origem)::numeric(18,2), cheque_numero, data "
                         "FROM conta_movimento WHERE financeiro_id = " + chqSql(id));
    }
    QString movimento(const QString& conta, const char* valor) const
    {
        // Must keep the column order of the SELECT in movimentos(), since the two are compared as
        // whole strings joined by a bar.
        return QStringList{conta, FormaCheque, QString::fromLatin1(valor), u"4711"_s,
                           dataCheque.toString(u"yyyy-MM-dd"_s)}.join(u'|');
    }

    TConexaoDemoContada conexao;
    // Deleted with its contents when the fixture is destroyed, so a PDF never survives into the
    // next test.
    QTemporaryDir pasta;
    QString pdf;
    QString pessoaA, pessoaB;
    std::shared_ptr<TSaidaMatricialGravada> saida;
    int formularios = 0;
    TChequeAberto aberto;
    bool confirmar = true;
    QString ContaBradescoCheques;
    // The account the simulated form picks. Tests change it between prints to match the company of
    // the entries.
    QString conta;
    // Three days ahead on purpose of comparison: a movement dated today instead of with the
    // cheque's date would not match movimento().
    QDate dataCheque = QDate::currentDate().addDays(3);
    QStringList perguntas, informados;
    std::function<bool()> aoPerguntar;
};

TEST_F(ImpressaoChequeServidor, DuasPessoasUmChequeDaSomaComUmMovimentoDeCadaValor)
{
    const QString central = pagar(pessoaA, "100.10");
    const QString praia = pagar(pessoaB, "250.25", EmpresaPraia);
    std::unique_ptr<TDmFinanceiro> dm = modulo({central, praia});
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 2);
    int liquidacoesAvisadas = 0;
    dm->OnLiquidacaoAlterada = [&] { ++liquidacoesAvisadas; };
    // Taken after the payables are inserted and the module is open, so the difference later counts
    // just the saves made by the print.
    const int antes = conexao.gravacoes;

    TImpressaoCheque cheque;
    cheque.SetFinanceiro(dm.get());
    cheque.ImprimirMultiplos();

    EXPECT_EQ(formularios, 1);
    EXPECT_EQ(aberto.favorecidoID, QString()) << "two persons: the payee is picked in the form";
    // 100.10 + 250.25 = 350.35, that is 35035 cents.
    EXPECT_EQ(aberto.valor, Currency::fromCents(35035));
    // Only the current accounts both companies share (the dollar account too).
    aberto.contas.sort();
    QStringList compartilhadas{ContaDolar, ContaBradescoCheques};
    compartilhadas.sort();
    EXPECT_EQ(aberto.contas, compartilhadas);
    EXPECT_EQ(conexao.gravacoes, antes + 1) << "both entries saved in one call";
    EXPECT_TRUE(liquidado(central));
    EXPECT_TRUE(liquidado(praia));
    EXPECT_EQ(movimentos(central), QStringList{movimento(ContaBradescoCheques, "100.10")});
    EXPECT_EQ(movimentos(praia), QStringList{movimento(ContaBradescoCheques, "250.25")});
    EXPECT_EQ(liquidacoesAvisadas, 0) << "the settlement event stays detached while the cheque is made";
    EXPECT_TRUE(dm->OnLiquidacaoAlterada) << "and comes back afterwards";
    EXPECT_FALSE(dm->Movimentacoes()->cds->Active()) << "the details are closed again";
    ASSERT_EQ(saida->textos.size(), 1);
    EXPECT_TRUE(saida->textos.first().contains(u"350,35"_s)) << saida->textos.first().toStdString();
    EXPECT_TRUE(saida->textos.first().contains(u"São Paulo"_s)) << "the holder's city\n" << saida->textos.first().toStdString();
    EXPECT_TRUE(perguntas.isEmpty());

    // One entry: the payee is its person.
    const QString so = pagar(pessoaB, "80");
    std::unique_ptr<TDmFinanceiro> um = modulo({so});
    // The same cheque object is used again with another module. Had the first total been kept, the
    // form would open with 430.35 instead of 80.
    cheque.SetFinanceiro(um.get());
    conta = ContaBBMatriz;
    cheque.Imprimir();
    EXPECT_EQ(aberto.favorecidoID, pessoaB);
    EXPECT_EQ(aberto.valor, Currency::fromUnits(80)) << "the amount starts again at each print";
    EXPECT_EQ(movimentos(so), QStringList{movimento(ContaBBMatriz, "80.00")});
}

TEST_F(ImpressaoChequeServidor, RecusadoAntesDeLiquidar)
{
    // A company of no account at all shares none with the head office.
    const QString semConta = u"7e5f8c74-4d90-4f63-9c20-7b5e0f4d9c33"_s;
    // ON CONFLICT lets the insert pass when the company is still there from a run that stopped
    // before its clean-up.
    executarDemo("INSERT INTO empresa (empresa_id, nome) VALUES (" + chqSql(semConta) +
                 ", 'Filial Sem Conta') ON CONFLICT DO NOTHING");
    struct Caso
    {
        const char* nome;
        // A function and not a list of ids, so that the payables are inserted only when their own
        // case runs.
        std::function<QStringList()> lancamentos;
        QString padrao;
        QString porta;
        bool abreFormulario;
        QString mensagem;
    };
    // The first five cases fail before the form opens. The last one needs the form, because the
    // city comes with the account chosen in it; even so the refusal must arrive before anything is
    // settled.
    const Caso casos[] = {
        {"liquidado", [&] { return QStringList{pagar(pessoaA, "10"), pagar(pessoaA, "20", EmpresaCentral, true)}; },
         u"icMatricial"_s, FilaCheque, false, u"Não é possível imprimir cheque para um lançamento liquidado."_s},
        {"sem conta compartilhada", [&] { return QStringList{pagar(pessoaA, "10"), pagar(pessoaA, "20", semConta)}; },
         u"icMatricial"_s, FilaCheque, false,
         u"Não existem contas correntes disponíveis para as empresas selecionadas"_s},
        {"padrão desconhecido", [&] { return QStringList{pagar(pessoaA, "10")}; }, u"icLaser"_s, FilaCheque, false,
         u"Padrão de impressão de cheque inválido."_s},
        {"sem porta", [&] { return QStringList{pagar(pessoaA, "10")}; }, u"icBematechDP20"_s, QString(), false,
         u"Porta da Impressora não configurada."_s},
        {"fila desconhecida", [&] { return QStringList{pagar(pessoaA, "10")}; }, u"icBematechDP20"_s,
         u"COM1"_s, false, u"Não foi possível inicializar a porta de impressão."_s},
        {"titular sem cidade", [&] { return QStringList{pagar(pessoaA, "10", EmpresaPraia)}; }, u"icBematechDP20"_s,
         FilaCheque, true, u"Cidade não preenchida no cadastro da empresa do sistema"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList ids = c.lancamentos();
        // State of each entry before the attempt: its movements plus one word for settled or open.
        // One comparison afterwards then covers both.
        std::map<QString, QStringList> antes;
        for (const QString& id : ids)
            antes[id] = movimentos(id) << (liquidado(id) ? u"liquidado"_s : u"aberto"_s);
        std::unique_ptr<TDmFinanceiro> dm = modulo(ids);
        padrao(c.padrao);
        GetParamManager().SetParamValue(u"PortaImpressoraCheque"_s, c.porta);
        // Matters only to the case that opens the form; the others are refused before an account
        // is picked.
        conta = ContaItauPraia;
        // SetUp runs once for the whole table, so the counter has to start again for each case.
        formularios = 0;
        TImpressaoCheque cheque;
        cheque.SetFinanceiro(dm.get());
        EXPECT_EQ(mensagemFinanceira([&] { cheque.ImprimirMultiplos(); }), c.mensagem);
        EXPECT_EQ(formularios, c.abreFormulario ? 1 : 0);
        // No pending change may remain in the dataset, or a later save of the module would settle
        // the entry after all.
        EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
        for (const QString& id : ids)
            EXPECT_EQ(movimentos(id) << (liquidado(id) ? u"liquidado"_s : u"aberto"_s), antes[id]);
        EXPECT_TRUE(saida->textos.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The company goes with its entries: no other test lists it.
    executarDemo("DELETE FROM financeiro WHERE empresa_id = " + chqSql(semConta) +
                 "; DELETE FROM empresa WHERE empresa_id = " + chqSql(semConta));
}

TEST_F(ImpressaoChequeServidor, FormularioCanceladoESalvarRecusadoNaoMudamNada)
{
    const QString id = pagar(pessoaA, "55.50");
    // Read before the module loads the entry, so it is the stamp of the row version the module
    // will try to save.
    const QString carimbo = valorDemo("SELECT atualizado_em FROM financeiro WHERE financeiro_id = " + chqSql(id));

    std::unique_ptr<TDmFinanceiro> dm = modulo({id});
    TImpressaoCheque cheque;
    cheque.SetFinanceiro(dm.get());
    confirmar = false;
    // Cancelling ends in its own exception type, which lets a caller tell it apart from a refusal
    // with a message.
    EXPECT_THROW(cheque.ImprimirMultiplos(), EImpressaoCancelada);
    EXPECT_EQ(formularios, 1);

    // Someone else changed the entry meanwhile: the server refuses the save.
    confirmar = true;
    // Runs after the module was opened, so the module now holds an outdated copy of the row.
    executarDemo("UPDATE financeiro SET descricao = 'Serviço alterado' WHERE financeiro_id = " + chqSql(id));
    // The text of the refusal is not compared; it is kept to explain a failure of the next check.
    const QString recusa = mensagemFinanceira([&] { cheque.ImprimirMultiplos(); });
    EXPECT_FALSE(liquidado(id)) << recusa.toStdString();
    EXPECT_TRUE(movimentos(id).isEmpty());
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0) << "the local changes are cancelled";
    EXPECT_TRUE(dm->LIQUIDACAO->IsNull());
    EXPECT_TRUE(saida->textos.isEmpty()) << "nothing printed";
    // The save was refused, so the new stamp comes from the update above. This confirms that the
    // conflict was real.
    EXPECT_NE(valorDemo("SELECT atualizado_em FROM financeiro WHERE financeiro_id = " + chqSql(id)), carimbo);
}

TEST_F(ImpressaoChequeServidor, FalhaDeImpressaoDepoisDeSalvarPedeParaImprimirNovamente)
{
    const QString id = pagar(pessoaA, "1875.40");
    padrao(u"icBematechDP20"_s);
    // The queue's file cannot be written until the user is asked.
    TBematechDP20::RegistrarFilaArquivo(FilaCheque, pasta.filePath(u"sem/pasta/cheque.pdf"_s));
    // Runs between the two attempts: it points the queue at a writable path and answers yes, so
    // the second attempt succeeds.
    aoPerguntar = [this] {
        TBematechDP20::RegistrarFilaArquivo(FilaCheque, pdf);
        return true;
    };
    std::unique_ptr<TDmFinanceiro> dm = modulo({id});
    TImpressaoCheque cheque;
    cheque.SetFinanceiro(dm.get());
    cheque.Imprimir();

    // Exactly one question means the repeated print went through; another failure would have asked
    // again.
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.first().startsWith(u"O cheque não foi impresso. Deseja imprimir novamente? | "
                                             u"Erro de Comunicação com a Impressora."_s))
        << perguntas.first().toStdString();
    EXPECT_EQ(informados, QStringList{u"Alerta: Dados enviados para a impressora com sucesso."_s});
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(liquidado(id));
    EXPECT_EQ(movimentos(id).size(), 1) << "settled once, printed twice";

    // Declined: the entry stays paid, nothing more is asked.
    const QString outro = pagar(pessoaA, "10");
    std::unique_ptr<TDmFinanceiro> dm2 = modulo({outro});
    cheque.SetFinanceiro(dm2.get());
    padrao(u"icMatricial"_s);
    // The text output now reports failure without any error message, which is why the question
    // below ends in an empty reason.
    saida->imprimir = false;
    aoPerguntar = nullptr;
    // Drops the question of the first half, so the list compared below holds only the new one.
    perguntas.clear();
    cheque.Imprimir();
    EXPECT_EQ(perguntas, QStringList{u"O cheque não foi impresso. Deseja imprimir novamente? | "_s});
    EXPECT_TRUE(liquidado(outro));
}

TEST_F(ImpressaoChequeServidor, CodigosDaImpressoraDeCheques)
{
    TBematechDP20 impressora;
    impressora.OnImpresso = [this](const QString& m) { informados << m; };
    const QDate data(2026, 3, 9);
    // Returns the message of the refusal, or an empty string when the cheque is printed; the table
    // uses an empty mensagem to mean success.
    const auto imprimir = [&](const QString& banco, const Currency& valor, const QString& cidade, const QDate& d) {
        return mensagemFinanceira(
            [&] { impressora.ImprimirChequeBematechDP20(banco, u"Gráfica Litoral"_s, valor, cidade, d, QString()); });
    };
    const QString erroComunicacao = u"Erro de Comunicação com a Impressora. \r\n\r\nverifique se a impressora está "
                                    u"ligada, se o cabo está conectado e se a porta configurada está correta."_s;
    struct Caso
    {
        const char* nome;
        QString banco;
        Currency valor;
        QString cidade;
        QDate data;
        QString arquivo;
        QString mensagem;
    };
    const Caso casos[] = {
        {"impresso", u"237"_s, Currency::fromCents(187540), u"Florianópolis"_s, data, pdf, QString()},
        {"banco fora do cadastro", u"999"_s, Currency::fromUnits(10), u"Florianópolis"_s, data, pdf,
         u"Banco 999 não encontrado no arquivo de bancos."_s},
        {"data ilegível", u"237"_s, Currency::fromUnits(10), u"Florianópolis"_s, QDate(), pdf, u"Parâmetro Inválido."_s},
        {"arquivo sem pasta", u"237"_s, Currency::fromUnits(10), u"Florianópolis"_s, data,
         pasta.filePath(u"sem/pasta.pdf"_s), erroComunicacao},
        {"sem banco", QString(), Currency::fromUnits(10), u"Florianópolis"_s, data, pdf,
         u"Conta bancária não possui banco configurado."_s},
        {"valor zero", u"237"_s, Currency(), u"Florianópolis"_s, data, pdf, u"Valor Inválido."_s},
        {"sem cidade", u"237"_s, Currency::fromUnits(10), u" "_s, data, pdf,
         u"Cidade não preenchida no cadastro da empresa do sistema"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this, the file of the first, successful case would make the later refusals look
        // as if they had printed.
        QFile::remove(pdf);
        informados.clear();
        TBematechDP20::RegistrarFilaArquivo(FilaCheque, c.arquivo);
        EXPECT_EQ(imprimir(c.banco, c.valor, c.cidade, c.data), c.mensagem);
        EXPECT_EQ(informados, c.mensagem.isEmpty() ? QStringList{u"Dados enviados para a impressora com sucesso."_s}
                                                   : QStringList());
        // Checks pdf and not c.arquivo: the case with a missing folder must not fall back to the
        // earlier path either.
        EXPECT_EQ(QFile::exists(pdf), c.mensagem.isEmpty());
    }

    // The texts as the printer reads them.
    ASSERT_EQ(impressora.Bematech_DP_IniciaPorta(FilaCheque.toLatin1()), 1);
    struct Bruto
    {
        const char* valor;
        const char* data;
        int codigo;
    };
    // Accepted are an amount with a comma, two decimals and no thousands point, and a real date in
    // eight digits, day first. The -2 cases break one rule each: a thousands point, one decimal,
    // 31 February, and a day without its leading zero.
    for (const Bruto& b : {Bruto{"1875,40", "09032026", 1}, Bruto{"1.875,40", "09032026", -2},
                           Bruto{"12,5", "09032026", -2}, Bruto{"12,50", "31022026", -2}, Bruto{"12,50", "9032026", -2}}) {
        SCOPED_TRACE(b.valor + std::string(" ") + b.data);
        EXPECT_EQ(impressora.Bematech_DP_ImprimeCheque("237", b.valor, "x", "y", b.data, ""), b.codigo);
    }
    impressora.Bematech_DP_FechaPorta();
    // The arguments are valid, so the 0 comes from the closed port and not from a rejected
    // parameter, which would give -2.
    EXPECT_EQ(impressora.Bematech_DP_ImprimeCheque("237", "1,00", "x", "y", "09032026", ""), 0) << "port closed";
    EXPECT_EQ(impressora.Bematech_DP_IniciaPorta("COM1"), 0);
    // The result has no thousands point, the form the printer call accepts above.
    EXPECT_EQ(TBematechDP20::ValorImpressora(Currency::fromCents(123456789)), QByteArray("1234567,89"));
    // An amount too small for two decimals still gives a complete "0,00", not an empty text.
    EXPECT_EQ(TBematechDP20::ValorImpressora(Currency::fromRaw(5)), QByteArray("0,00"));
}

// The words of an amount over 57 characters go on two lines, each item at its cell.
TEST_F(ImpressaoChequeServidor, ChequeNasCelulasDoFormulario)
{
    TLocaleBrasil brasil;
    std::unique_ptr<TDmCheque> cheque(TCustomDM::Criar<TDmCheque>());
    cheque->SetEmpresas({EmpresaCentral});
    // The cheque is built in memory from an empty dataset and one appended row, so no payable is
    // needed or settled.
    cheque->cdsCheque->OpenEmpty();
    cheque->cdsCheque->Append();
    cheque->CONTA_ID->setAsString(ContaBradescoCheques);
    cheque->NUMERO->setAsInteger(12);
    cheque->DATA->setAsDate(QDate(2026, 3, 9));
    const Currency valor = Currency::fromCents(187540);
    cheque->VALOR->setAsCurrency(valor);
    cheque->FAVORECIDO->setAsString(u"Gráfica Litoral Impressos Ltda."_s);
    cheque->cdsCheque->Post();
    // Neither bank nor city was set above; both follow from the account chosen in CONTA_ID.
    EXPECT_EQ(cheque->BANCO->AsString(), u"237"_s);
    EXPECT_EQ(cheque->CIDADE->AsString(), u"São Paulo"_s);

    const QString extenso = Extenso(valor);
    // With 57 characters or fewer, mid(57) would be empty and the checks of the second line would
    // pass without testing anything.
    ASSERT_GT(extenso.size(), 57) << extenso.toStdString();
    std::unique_ptr<TDmChequeReport> relatorio(TCustomDM::Criar<TDmChequeReport>());
    const QStringList linhas = relatorio->TextoMatricial(cheque.get()).split(u'\n');
    ASSERT_EQ(linhas.size(), 19) << "rows 0 to 17 and the last line break";
    // Checks the text at its column and that nothing but blanks stands to its left. Columns above
    // 40 skip the blank check, because row 7 holds city, day, month and year side by side. A
    // missing row reads as an empty string and fails the comparison.
    const auto celula = [&](int linha, int coluna, const QString& texto) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(linhas.value(linha).mid(coluna, texto.size()), texto) << linhas.value(linha).toStdString();
        EXPECT_TRUE(linhas.value(linha).left(coluna).trimmed().isEmpty() || coluna > 40);
    };
    celula(0, 56, u"1.875,40"_s);
    // The first 57 characters start at column 9; the rest continues on the next row at column 3.
    celula(2, 9, extenso.left(57));
    celula(3, 3, extenso.mid(57));
    celula(5, 3, u"Gráfica Litoral Impressos Ltda."_s);
    // The city is aligned to the right, ending just before column 42: "São Paulo" has 9
    // characters, so it starts at 33 and fills 33 to 41.
    celula(7, 42 - 9, u"São Paulo"_s);
    celula(7, 43, u"09"_s);
    celula(7, 47, u"março"_s);
    celula(7, 62, u"2026"_s);
    // The year starts at 62 and has 4 digits, so a length of 66 means nothing follows it.
    EXPECT_EQ(linhas.value(7).size(), 66);

    // The same cells on the PDF (1 cell: 7.2 pt across, 12 pt down).
    QFile::remove(pdf);
    TBematechDP20 impressora;
    TBematechDP20::RegistrarFilaArquivo(FilaCheque, pdf);
    impressora.ImprimirChequeBematechDP20(u"237"_s, u"Gráfica Litoral Impressos Ltda."_s, valor, u"São Paulo"_s,
                                          QDate(2026, 3, 9), QString());
    QProcess p;
    // Needs the pdftotext program on the path. If it cannot start, waitForFinished returns false
    // and the test stops at the assertion.
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Finds the first word with exactly this text and converts its upper left corner from points
    // to cells: an xMin of 403.2 gives column 56.
    const auto posicao = [&](const QString& palavra) {
        static const QRegularExpression re(u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
        for (auto it = re.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(3) == palavra)
                return QPointF(m.captured(1).toDouble() / 7.2, m.captured(2).toDouble() / 12.0);
        }
        // Lies outside the tolerances of all cells checked below, row 0 included, so a word that
        // is not found fails instead of passing by chance.
        return QPointF(-1, -1);
    };
    // pdftotext lists single words, so the texts are looked up by one word. The right-aligned city
    // is found by its last word: "Paulo" has 5 letters and starts at 42 - 5 = 37.
    const struct { const char* palavra; int coluna; int linha; } itens[] = {
        {"1.875,40", 56, 0}, {"Gráfica", 3, 5}, {"Paulo", 42 - 5, 7}, {"09", 43, 7}, {"março", 47, 7}, {"2026", 62, 7}};
    for (const auto& i : itens) {
        SCOPED_TRACE(i.palavra);
        const QPointF c = posicao(QString::fromUtf8(i.palavra));
        EXPECT_NEAR(c.x(), i.coluna, 0.3);
        // Half a row, 6 pt, is allowed because yMin is the top of the word's box, which need not
        // sit exactly on the row's edge.
        EXPECT_NEAR(c.y(), i.linha, 0.5);
    }
    EXPECT_NEAR(posicao(extenso.section(u' ', 0, 0)).x(), 9, 0.3);
    const QString texto = pdfParaTexto(pdf);
    // The cut at 57 may fall next to a space, so both halves are trimmed before they are searched
    // in the extracted text.
    EXPECT_TRUE(texto.contains(extenso.left(57).trimmed())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(extenso.mid(57).trimmed())) << texto.toStdString();
}

} // namespace
