// Remittance runs against the local server: the entries are checked, given the billing account and
// sent through the boleto engine or the local bank-billing service; what is saved and written.
#include "BillingWebTest.h"
#include "support/PastasTeste.h"

#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/CobrancaRemessaCobreBem.h"
#include "billing/CobrancaRemessaZinvoBancos.h"
#include "billing/GerarRemessa.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using json = nlohmann::ordered_json;

// The service wallet of the head office's Sicredi account (demo) and a CobreBemX wallet of the
// test's own Banco do Brasil account, set as the engine's fixtures of bank 001 are.
const QByteArray ContaServicoRemessa = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04";
// Fixed ids let SetUp run before each test on the same schema: the rows are inserted once, and
// later runs meet the conflict clauses.
const QByteArray ContaCobreBemRemessa = "7e5d0c1a-9b8f-4e2d-8c6b-5a4f3e2d1c01";
const QByteArray ContaBancariaRemessa = "7e5d0c1a-9b8f-4e2d-8c6b-5a4f3e2d1c02";
// This is an SQL expression, not a value, so it goes into statements without quotes around it.
const QByteArray JoaoRemessa = "md5('remessa-demo-sacado-joao')::uuid::text";

// A file that can't be opened reads as empty bytes.
QByteArray bytesDoArquivo(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the folder, by its path below it.
QStringList arquivosGerados(const QString& Pasta)
{
    // Only files are listed, so an empty folder left behind needs a check of its own. Sorting
    // makes the indexes predictable: a folder stamped 08h00m00s comes before one stamped 08h00m01s
    // when the names before the time are equal.
    QStringList r;
    QDirIterator it(Pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(Pasta).relativeFilePath(it.next());
    r.sort();
    return r;
}

// Each test creates its receivables with receber, loads them with abrir, runs the remittance
// through recusa and then reads the outcome from the database with estado and ultima and from the
// folder with arquivosGerados. The two wallets lead to the two ways of sending, the engine and the
// service.
class GerarRemessa : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        if (IsSkipped())
            return;
        // Read before a test can change it, because TearDown writes this number back to the demo
        // wallet.
        ultimaServico = valorDemo("SELECT ultima_remessa FROM conta_cobranca WHERE conta_cobranca_id = '" + ContaServicoRemessa + "'");
        // The account goes in first, since the company link and the wallet both refer to it. On
        // later runs the wallet already exists, so the conflict clause puts back what tests alter:
        // sequence 7 and layout CNAB400. The file names and sequences expected below count from
        // that 7.
        executarDemo("INSERT INTO conta (conta_id, descricao, tipo, banco_id, agencia, numero, digito, moeda, titular_id) "
                     "SELECT '" + ContaBancariaRemessa + "', 'BB Remessa', 'CCO', banco_id, '1234', '98765', 'X', 'BRL', "
                     "md5('remessa-demo-titular')::uuid::text FROM banco WHERE numero = '001' ON CONFLICT DO NOTHING; "
                     "INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES ('" + ContaBancariaRemessa + "', '" +
                     financedemo::EmpresaCentral.toUtf8() + "') ON CONFLICT DO NOTHING; "
                     "INSERT INTO conta_cobranca (conta_cobranca_id, conta_id, tipo, ativa, carteira, registrada, "
                     "cobre_bem_config1, cobre_bem_config2, cobre_bem_config3, cobre_bem_config4, cobre_bem_layout_remessa, "
                     "cobre_bem_tipo_documento, cobre_bem_remessa_aceite, ultima_remessa) VALUES ('" + ContaCobreBemRemessa +
                     "', '" + ContaBancariaRemessa + "', 'cobre_bem', true, '17', true, '1234-5', '98765-X', '1234567', '019', "
                     "'CNAB400', 'DM', 'N', 7) ON CONFLICT (conta_cobranca_id) DO UPDATE SET ultima_remessa = 7, "
                     "cobre_bem_layout_remessa = 'CNAB400'");
        // The lookup is shared beyond this test; once closed, it has to be opened again to be
        // used, after the rows above were written.
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // goes away. Each event is kept as one line, its four values joined by '|'.
        TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = [this](const QString& e, const QString& d, int n, const QString& det) {
            eventos << u"%1|%2|%3|%4"_s.arg(e, d).arg(n).arg(det);
        };
    }
    void TearDown() override
    {
        // Static hooks outlive the test: the first would point to a destroyed fixture, and a fixed
        // clock would stamp the runs of later tests.
        TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = nullptr;
        TCobrancaRemessaCobreBem::Agora = nullptr;
        if (!IsSkipped()) {
            // The entries are found by their description, so whatever receber or a test writes
            // there must stay 'Remessa de teste'. The saved sequence is pasted as a number, which
            // holds only when SetUp was not skipped and could read it.
            executarDemo("DELETE FROM financeiro WHERE descricao = 'Remessa de teste'; "
                         "UPDATE conta_cobranca SET ultima_remessa = " + ultimaServico.toUtf8() +
                         ", convenio = NULL, outras_configuracoes = NULL WHERE conta_cobranca_id = '" + ContaServicoRemessa + "'");
            web().reset();
        }
        TBillingWebTest::TearDown();
    }

    // A receivable of the test on that billing account (NULL for none), due in that many days.
    static QString receber(int boleto, int situacao, int dias, const QByteArray& conta, const char* extra = "",
                           const char* valor = "150")
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A boleto of 0 is stored as NULL, an entry not yet numbered, and an empty conta leaves
        // the billing account NULL. A negative dias gives a past due date. The category row
        // carries the entry's whole amount.
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, "
                     "movimento, pessoa_id, numero, cancelado, tipo, boleto_numero, conta_boleto_id, cobranca_situacao, "
                     "boleto_emitido) VALUES ('" + id.toUtf8() + "', '" + financedemo::EmpresaCentral.toUtf8() +
                     "', 'Remessa de teste', current_date + " + QByteArray::number(dias) + ", current_date - 3, " + valor +
                     ", " + valor + ", 'C', " + JoaoRemessa + ", 'RT-" + QByteArray::number(boleto) + "', '0', 'normal', " +
                     (boleto ? QByteArray::number(boleto) : QByteArray("NULL")) + ", " +
                     (conta.isEmpty() ? QByteArray("NULL") : "'" + conta + "'") + ", " + QByteArray::number(situacao) +
                     ", '1'); INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) "
                     "VALUES ('" + id.toUtf8() + "', '" + billingdemo::Receita.toUtf8() + "', 'R', " + valor + "); " + extra);
        // The extra statement has already run once at the end of the batch above, where the
        // literal '%1' matched no entry. Here it runs again with the real id in its place, which
        // is possible only now that the id is known.
        if (QByteArray(extra).contains("%1"))
            executarDemo(QString::fromUtf8(extra).arg(id).toUtf8());
        return id;
    }

    // The entries as the list would hold them.
    static std::unique_ptr<TDmFinanceiro> abrir(const QStringList& ids)
    {
        // The caller owns the module, and it must outlive the TGerarRemessa built on it, which
        // works on its dataset.
        std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
        TQueryDataSet& cds = *f->cdsFinanceiro;
        // Ids that match no entry leave the dataset empty, which the check for nothing to generate
        // relies on.
        cds.AddCondition(f->FINANCEIRO_ID, ids);
        cds.Open();
        return f;
    }

    static QString recusa(TBaseGerarRemessa& g, const QByteArray& conta, const QString& pasta)
    {
        // An empty result means the run went through. Other kinds of exception are not caught here
        // and fail the test.
        try {
            g.Gerar(QString::fromLatin1(conta), pasta);
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }

    // "state:nosso número:billing account" of the entry on the server.
    static QString estado(const QString& id)
    {
        // Joining with NULL gives NULL in SQL, so the number and the account are replaced by '-'
        // when absent. An unsent entry on a wallet reads "0:-:" and the wallet's id.
        return Consultar("SELECT cobranca_situacao || ':' || coalesce(boleto_nosso_numero, '-') || ':' || "
                         "coalesce(conta_boleto_id, '-') FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'")
            .value(0);
    }
    static int ultima(const QByteArray& conta)
    {
        return valorDemo("SELECT ultima_remessa FROM conta_cobranca WHERE conta_cobranca_id = '" + conta + "'").toInt();
    }

    QTemporaryDir pasta;
    QString ultimaServico;
    QStringList eventos;
};

} // namespace

// The checks stop the run in order before anything is saved; a pending write-off passes them
// though past due and settled.
TEST_F(GerarRemessa, VerificacoesDosTitulos)
{
    // The situation code and the days to the due date choose which check should stop the run;
    // extra adds what the insert can't set. An erro holding %1 names the boleto, and the number is
    // filled in at the comparison.
    const struct
    {
        const char* nome;
        int situacao;
        int dias;
        const char* extra;
        QString erro;
    } casos[] = {
        {"vencido", 0, -1, "", u"Não é possível gerar remessa com títulos vencidos."_s},
        {"liquidado", 1, 5, "UPDATE financeiro SET liquidacao = current_date WHERE financeiro_id = '%1'",
         u"Não é possível gerar remessa com títulos liquidados."_s},
        {"aguardando retorno", 2, 5, "",
         u"Boleto Nº %1: Situação de cobrança inválida|Não é possível gerar remessa para boletos com a situação de "
         "cobrança: Aguardando retorno."_s},
        {"registrado", 3, 5, "",
         u"Boleto Nº %1: Situação de cobrança inválida|Não é possível gerar remessa para boletos com a situação de "
         "cobrança: Registrado."_s},
    };
    // Each case uses two numbers, the valid entry's and then the faulty one's: 76001 and 76002 in
    // the first, 76005 and 76006 in the third. After both increments the counter holds the faulty
    // number, the one the message must name.
    int boleto = 76000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A valid entry goes along with the faulty one to show that the refusal covers the whole
        // run and not just the entry at fault.
        const QString ok = receber(++boleto, 0, 5, ContaServicoRemessa);
        const QString id = receber(++boleto, c.situacao, c.dias, ContaServicoRemessa, c.extra);
        auto f = abrir({ok, id});
        TGerarRemessa g(*f);
        // The number is filled in only where the text has a %1, since arg on a text without a
        // marker prints a warning.
        EXPECT_EQ(recusa(g, ContaServicoRemessa, pasta.path()), c.erro.contains(u"%1"_s) ? c.erro.arg(boleto) : c.erro);
        EXPECT_EQ(estado(ok), u"0:-:"_s + QString::fromLatin1(ContaServicoRemessa));
        EXPECT_TRUE(arquivosGerados(pasta.path()).isEmpty());
    }
    // A new random id matches no entry, so the run starts on an empty dataset.
    auto vazio = abrir({QUuid::createUuid().toString(QUuid::WithoutBraces)});
    TGerarRemessa g(*vazio);
    EXPECT_EQ(recusa(g, ContaServicoRemessa, pasta.path()), u"Não existe título para ser gerado."_s);
}

// The engine's file of a pending write-off equals the fixture the writer is checked against
// (bank 001, CNAB 400, sequence 8); the entry waits for the return with its bank number, the
// account's sequence is saved, the event counts the title. A second run uses the next number in
// a folder of its own moment.
TEST_F(GerarRemessa, CobreBemArquivoDaReferenciaESequencia)
{
    // The number, dates and amount are set to those in the expected file, which is compared byte
    // by byte. The fixed due date passes with time and the entry is cancelled, but situation 6,
    // the pending write-off, lets it through.
    const QString baixa = receber(101, 6, 0, ContaCobreBemRemessa,
                                  "UPDATE financeiro SET numero = 'FAT-101', vencimento = DATE '2026-04-10', "
                                  "emissao = DATE '2026-03-02', cancelado = '1' WHERE financeiro_id = '%1'",
                                  "1500");
    // The moment of the run goes into the folder's name, and a fixed clock makes that name
    // predictable.
    TCobrancaRemessaCobreBem::Agora = [] { return QDateTime(QDate(2026, 3, 3), QTime(8, 0)); };
    auto f = abrir({baixa});
    TGerarRemessa g(*f);
    ASSERT_EQ(recusa(g, ContaCobreBemRemessa, pasta.path()), QString());
    const QString descricao = u"Remessa BB Remessa 001 2026-03-03 08h00m00s/"_s;
    const QStringList gerados = arquivosGerados(pasta.path());
    // Stops here if the count differs, because the checks below index the list.
    ASSERT_EQ(gerados.size(), 1);
    // The wallet stood at 7 and the engine's file carries the number after the increment, hence
    // 000008. Only the start and the end of the path are compared.
    EXPECT_TRUE(gerados[0].startsWith(u"Remessa "_s) && gerados[0].endsWith(u" 2026-03-03 08h00m00s/001_000008.rem"_s))
        << gerados[0].toStdString();
    EXPECT_EQ(bytesDoArquivo(pasta.filePath(gerados[0])).toStdString(),
              bytesDoArquivo(PastaDadosTeste() + u"/remessa/001/CNAB400/baixa/expected.rem"_s).toStdString());
    // The bank number is the wallet's cobre_bem_config3 followed by the boleto number in ten
    // digits: 1234567 and 0000000101 give 12345670000000101. The situation goes from 6 to 2,
    // waiting for the return.
    EXPECT_EQ(estado(baixa), u"2:12345670000000101:"_s + QString::fromLatin1(ContaCobreBemRemessa));
    EXPECT_EQ(ultima(ContaCobreBemRemessa), 8);
    EXPECT_EQ(g.MensagemResultado(), u"Remessa gerada com sucesso em: %1/\r\n\r\nEnvie o arquivo para o banco."_s.arg(pasta.path()));
    EXPECT_EQ(eventos, QStringList{u"Remessa Gerada|CobreBem|1|1"_s});
    Q_UNUSED(descricao)

    const QString entrada = receber(102, 0, 10, ContaCobreBemRemessa);
    // One second later is enough for a second folder, which also sorts after the first, so the new
    // file is at index 1.
    TCobrancaRemessaCobreBem::Agora = [] { return QDateTime(QDate(2026, 3, 3), QTime(8, 0, 1)); };
    auto segunda = abrir({entrada});
    TGerarRemessa g2(*segunda);
    ASSERT_EQ(recusa(g2, ContaCobreBemRemessa, pasta.path()), QString());
    const QStringList depois = arquivosGerados(pasta.path());
    ASSERT_EQ(depois.size(), 2);
    EXPECT_TRUE(depois[1].endsWith(u" 2026-03-03 08h00m01s/001_000009.rem"_s)) << depois[1].toStdString();
    EXPECT_EQ(ultima(ContaCobreBemRemessa), 9);
    // An entry, not a write-off.
    EXPECT_EQ(bytesDoArquivo(pasta.filePath(depois[1])).split('\n').value(1).mid(108, 2), QByteArray("01"));
}

// Without a remittance layout the engine's run stops before the sequence moves; the billing
// account given to an entry without one stays.
TEST_F(GerarRemessa, CobreBemSemLayoutMantemAConta)
{
    // The change needs no undoing here, as SetUp puts the layout back before each test.
    executarDemo("UPDATE conta_cobranca SET cobre_bem_layout_remessa = NULL WHERE conta_cobranca_id = '" + ContaCobreBemRemessa + "'");
    // Neither a boleto number nor a billing account, so the run has to give it both.
    const QString semConta = receber(0, 0, 10, {});
    auto f = abrir({semConta});
    TGerarRemessa g(*f);
    // The refusal comes after the billing account was saved: preparing the entries and sending
    // them are separate steps, and the failure of the second does not undo the first.
    EXPECT_EQ(recusa(g, ContaCobreBemRemessa, pasta.path()), u"Layout de arquivo remessa não definido para esta conta."_s);
    // The registered wallet's entries wait for their registration.
    EXPECT_EQ(estado(semConta), u"1:-:"_s + QString::fromLatin1(ContaCobreBemRemessa));
    // An entry still without a number would read as 0 through the coalesce.
    EXPECT_NE(valorDemo("SELECT coalesce(boleto_numero, 0) FROM financeiro WHERE financeiro_id = '" + semConta.toUtf8() + "'"),
              u"0"_s)
        << "the server numbers the boleto";
    EXPECT_EQ(ultima(ContaCobreBemRemessa), 7);
    EXPECT_TRUE(arquivosGerados(pasta.path()).isEmpty());
}

namespace {

// The engine's run, with another user's change of the entry on the server just before it, so
// that its save is refused.
class TGerarRemessaConcorrente : public TGerarRemessa
{
public:
    TGerarRemessaConcorrente(TDmFinanceiro& f, const QString& id) : TGerarRemessa(f)
    {
        // The base constructor has already set the handler; it is copied before being replaced,
        // because a lambda calling the member itself would recurse without end.
        const TOnGerarRemessa cobreBem = OnGerarRemessaUsandoCobreBem;
        // Both are captured by value, so the handler doesn't depend on the constructor's arguments
        // still existing when the run calls it.
        OnGerarRemessaUsandoCobreBem = [cobreBem, id] {
            auto db = PgTestCluster::instance().connect();
            // The description is written with the value it already has, so TearDown still finds
            // the entry. PostgreSQL makes a new version of the row even when no value changes, and
            // that is enough for the module's later save to be refused.
            PgTestCluster::exec(db.get(), "SET search_path TO demo, public; UPDATE financeiro SET descricao = "
                                          "'Remessa de teste' WHERE financeiro_id = '" + id.toUtf8() + "'");
            // The engine runs only after the other change is in, so the file is written first and
            // the save then fails.
            cobreBem();
        };
    }
};

} // namespace

// A refused save after the file was written removes the dated folder with its file.
TEST_F(GerarRemessa, CobreBemFalhaAoGravarRemoveOArquivo)
{
    const QString id = receber(103, 0, 10, ContaCobreBemRemessa);
    auto f = abrir({id});
    TGerarRemessaConcorrente g(*f, id);
    const QString erro = recusa(g, ContaCobreBemRemessa, pasta.path());
    // Only the ending is compared; what comes before it is the reason for the refusal, whose
    // wording this test leaves open.
    EXPECT_TRUE(erro.endsWith(u"\r\n\r\nO arquivo de remessa foi removido."_s)) << erro.toStdString();
    EXPECT_TRUE(arquivosGerados(pasta.path()).isEmpty());
    // The file listing skips folders, so the folder itself is checked for entries of either kind.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The entry, its lack of a bank number and the sequence are as they were before the run, so
    // the same remittance can be generated again with number 8.
    EXPECT_EQ(estado(id), u"0:-:"_s + QString::fromLatin1(ContaCobreBemRemessa));
    EXPECT_EQ(ultima(ContaCobreBemRemessa), 7);
    // The refused edits must not stay pending in the client's dataset, where a later save would
    // send them again.
    EXPECT_TRUE(f->cdsFinanceiro->ChangeCount() == 0);
}

// The service gets the sequence before the increment, each title with its movement, amounts and
// dates as text; its file is written with CR LF and no byte-order mark, the entries wait for the
// return with the service's numbers.
TEST_F(GerarRemessa, ServicoPedidoEArquivo)
{
    // The starting sequence is fixed so that the request and the file name can be checked by
    // number. TearDown puts the sequence back and clears the other two columns.
    executarDemo("UPDATE conta_cobranca SET ultima_remessa = 7, convenio = '38201', outras_configuracoes = 'posto=03' WHERE conta_cobranca_id = '" +
                 ContaServicoRemessa + "'");
    // The situation decides the movement sent: 6 goes as baixa, 0 as entrada and 8 as alteracao.
    // The write-off is 30 days past due and must still pass, and its 180.5 must reach the service
    // as 180.50.
    const QString baixa = receber(77001, 6, -30, ContaServicoRemessa, "", "180.5");
    const QString entrada = receber(77002, 0, 10, ContaServicoRemessa);
    const QString alteracao = receber(77003, 8, 10, ContaServicoRemessa);
    auto f = abrir({baixa, entrada, alteracao});
    TGerarRemessa g(*f);
    ASSERT_EQ(recusa(g, ContaServicoRemessa, pasta.path()), QString());
    const QList<QByteArray> corpos = web().requestBodies(u"POST"_s, u"bancos/remessa"_s);
    // The three titles travel in a single request.
    ASSERT_EQ(corpos.size(), 1);
    const json remessa = json::parse(corpos[0].toStdString())["remessa"];
    // The service receives 7, the number before the increment, while the engine's file is named
    // after the incremented one. The account ends at 8 either way.
    EXPECT_EQ(remessa["sequencial_remessa"], "7");
    EXPECT_EQ(remessa["codigo_banco"], "748");
    EXPECT_EQ(remessa["cedente"], "Agência Viagens Ltda");
    QStringList tipos;
    for (const json& p : remessa["pagamentos"])
        tipos << QString::fromStdString(p["numero_boleto"].get<std::string>() + ":" + p["tipo_ocorrencia"].get<std::string>() +
                                        ":" + p["valor"].get<std::string>());
    EXPECT_EQ(tipos.join(u' '), u"77001:baixa:180.50 77002:entrada:150.00 77003:alteracao:150.00"_s);
    // Position 1 is the entrada, the title due ten days from now; the date goes as year, month and
    // day.
    EXPECT_EQ(remessa["pagamentos"][1]["data_vencimento"],
              QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s).toStdString());

    // The service's file lies directly in the chosen folder, without the dated subfolder of the
    // engine's runs.
    ASSERT_EQ(arquivosGerados(pasta.path()), QStringList{u"748_000007.rem"_s});
    const QByteArray conteudo = bytesDoArquivo(pasta.filePath(u"748_000007.rem"_s));
    EXPECT_FALSE(conteudo.startsWith("\xEF\xBB\xBF"));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(conteudo.count("\r\n"), conteudo.count('\n'));
    // Empty content would pass the comparison above with zero on both sides, so some lines are
    // required.
    EXPECT_GT(conteudo.count("\r\n"), 4);
    for (const QString& id : {baixa, entrada, alteracao})
        EXPECT_TRUE(estado(id).startsWith(u"2:"_s)) << estado(id).toStdString();
    EXPECT_EQ(ultima(ContaServicoRemessa), 8);
}

// Scripted answers of the service: two LF lines become CR LF lines; a name that would leave the
// chosen folder is refused before anything is saved; complaints about titles fill ERRO_REMESSA.
TEST_F(GerarRemessa, ServicoRespostas)
{
    executarDemo("UPDATE conta_cobranca SET convenio = '38201', outras_configuracoes = 'posto=03' WHERE conta_cobranca_id = '" + ContaServicoRemessa + "'");
    // Builds a successful answer for boleto 77101, whose bank number the service gives as N1.
    // json::array keeps the single numbering a list, since bare braces could be read as an object.
    const auto resposta = [](const char* nome, const char* arquivo) {
        return json{{"remessa", {{"arquivo", arquivo}, {"nome", nome},
                                 {"numeracao", json::array({{{"numero_boleto", "77101"}, {"nosso_numero", "N1"}}})}}}};
    };
    // An empty erro marks the case that goes through; the arquivos listed are those expected under
    // the chosen folder, and erroRemessa is the text expected on the entry itself.
    const struct
    {
        const char* nome;
        int status;
        json corpo;
        QString erro;
        QStringList arquivos;
        QString erroRemessa;
    } casos[] = {
        {"duas linhas", 200, resposta("R1.REM", "01REMESSA\n9TRAILER\n"), {}, {u"R1.REM"_s}, {}},
        {"fora da pasta", 200, resposta("../fora.rem", "X\n"), u"Nome de arquivo de remessa inválido: ../fora.rem"_s, {}, {}},
        {"caminho absoluto", 200, resposta("/tmp/fora.rem", "X\n"), u"Nome de arquivo de remessa inválido: /tmp/fora.rem"_s,
         {}, {}},
        {"sem nome", 200, resposta("", "X\n"), u"Nome de arquivo de remessa inválido: "_s, {}, {}},
        {"erros dos títulos", 422,
         json{{"erros_boletos", json::array({{{"numero_boleto", 77101}, {"mensagens", {"CEP inválido"}}}})}},
         u"Existem títulos com dados inválidos.|Verifique os erros passando o mouse sobre o ícone adicionado a direita "
         "dos títulos"_s,
         {}, u"CEP inválido"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The chosen folder is a subfolder of base that does not exist yet, so the successful case
        // also needs the run to create it. A file named ../fora.rem would land in base itself,
        // inside what is listed below.
        QTemporaryDir base;
        const QString destino = base.filePath(u"remessas"_s);
        // The first case moves the sequence and the others must not, so each is compared with the
        // value just before its own run.
        const int antes = ultima(ContaServicoRemessa);
        // The number is the same in each case because the scripted answers refer to boleto 77101;
        // that is how the numbering or the complaint finds its entry.
        const QString id = receber(77101, 0, 10, ContaServicoRemessa);
        auto f = abrir({id});
        TGerarRemessa g(*f);
        // Despite its name, the call serves for successful answers too: the status comes from the
        // case and may be 200.
        web().failNext(c.status, 1, u"bancos/remessa"_s, QByteArray::fromStdString(c.corpo.dump()));
        EXPECT_EQ(recusa(g, ContaServicoRemessa, destino), c.erro);
        EXPECT_EQ(arquivosGerados(base.path()), QStringList(c.arquivos.isEmpty() ? QStringList() : QStringList{u"remessas/"_s + c.arquivos[0]}));
        // The absolute path lies outside base, where the listing above can't see it.
        EXPECT_FALSE(QFile::exists(u"/tmp/fora.rem"_s));
        // The fields are read from the current row, so the dataset goes back to its only entry.
        f->cdsFinanceiro->First();
        EXPECT_EQ(f->ERRO_REMESSA->AsString(), c.erroRemessa);
        // A refused file name is not the title's fault, so the entry stays valid; only the
        // complaint about the title marks it invalid.
        EXPECT_EQ(f->BOLETO_VALIDO->AsBoolean(), c.erroRemessa.isEmpty());
        if (c.erro.isEmpty()) {
            EXPECT_EQ(bytesDoArquivo(destino + u"/R1.REM"_s), QByteArray("01REMESSA\r\n9TRAILER\r\n"));
            EXPECT_EQ(estado(id), u"2:N1:"_s + QString::fromLatin1(ContaServicoRemessa));
            EXPECT_EQ(ultima(ContaServicoRemessa), antes + 1);
        } else {
            // A refusal leaves the entry unsent and without a bank number, though the service had
            // answered with one.
            EXPECT_EQ(estado(id), u"0:-:"_s + QString::fromLatin1(ContaServicoRemessa));
            EXPECT_EQ(ultima(ContaServicoRemessa), antes);
        }
        // Removed at once so that the next case can create boleto 77101 again without two entries
        // sharing the number.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'");
    }
}
