/*
 * Measures reading a fare workbook and importing one, each against a hand-written counterpart. A
 * Python script writes the workbooks into a temporary folder: one large file shared by both
 * readers, and a new small one with fresh names for each import round. The reading pair runs
 * inside one benchmark through medirEmPares, while the import and the libpq inserts are separate
 * benchmarks that share the round counter. Both import benchmarks need the test environment, which
 * main() hands to rodarComAmbiente through gAmbiente.
 */
#include "BenchLocalServer.h"
#include "BenchRatios.h"
#include "ComissoesServidorTeste.h"

#include "commissions/PriceSurfer.h"
#include "commissions/PriceSurferImportacao.h"
#include "data/ZinvoLib.h"
#include "sales/VendaConsts.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <freexl.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Reading a 10 000-row fare spreadsheet (xls) into its records against a bare FreeXL loop that
// turns the same cells into texts and dates and checks nothing; and importing a smaller one on the
// tests' local server (each booking is its own sale save) against hand-written libpq inserts of
// the same persons, supplies, representations and closed sales in one transaction. The workbooks
// are written by python3-xlwt, as the reader's fixtures are. main() prints both ratios.
namespace {

// The reader is asked for the confirmed bookings, 6 667 of these rows since 3 333 are cancelled,
// while the FreeXL loop turns the cells of all 10 000 and the header into text.
constexpr int kLinhas = 10000;
// Two thirds confirmed: 100 sales a round.
constexpr int kLinhasImportacao = 150;
constexpr int kHoteis = 50;

// Header row and one row per booking, every third cancelled.
const char* const kGerador = R"PY(
import datetime, sys, xlwt
cab = ["Localizador", "Criação", "Check-in", "Check-out", "Cliente", "Agência", "Cidade", "Agente",
       "Líquido antes da conversão", "Líquido", "Líquido Agência", "PVP", "Fornecedor", "Números do fornecedor",
       "Estado", "Comisão", "Hotel", "Cidade", "País", "Noites", "Ctd. Quartos", "Tipos de Quartos", "Regimes",
       "Hospedes", "Data de Nascimento", "Observações", "Prazo Penalidade de Cancelamento", "Data de Pagamento"]
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Reservas")
data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
for c, v in enumerate(cab):
    ws.write(0, c, v)
D = datetime.datetime
t = sys.argv[3] if len(sys.argv) > 3 else ""
for r in range(1, int(sys.argv[2]) + 1):
    l = ["PS%06d" % r, D(2025, 3, 1 + r % 28), D(2025, 4, 1 + r % 28), D(2025, 5, 1 + r % 28), "SILVA, JOSE %s%d" % (t, r),
         "Agência Central%s, Ltda" % t, "São Paulo", "Maria Lima%s" % t, "EUR 1.%03d,50" % (r % 1000), "USD 2.%03d,25" % (r % 1000),
         "USD 2.%03d,75" % (r % 1000), "2.500,00", "Fornecedor Sol%s" % t, "123, %d" % r,
         "Cancelado" if r % 3 == 0 else "Confirmado", 10, "Hotel Atlântico %s%d" % (t, r % 50), "Lisboa", "Portugal", 5, 1,
         "Duplo", "Café da manhã", "Ana Souza%s, Bruno Lima%s" % (t, t), "", "Sem observações", D(2025, 4, 1), ""]
    for c, v in enumerate(l):
        if v == "":
            continue
        ws.write(r, c, v, data) if isinstance(v, D) else ws.write(r, c, v)
wb.save(sys.argv[1])
)PY";

// The workbook of `linhas` rows whose names carry `marca` (new persons for each import round).
QString gerarPlanilha(QTemporaryDir& pasta, int linhas, const QString& marca)
{
    // The mark is part of the file name too, so the rounds' workbooks lie side by side in the
    // folder and none replaces another.
    const QString c = pasta.filePath(u"reservas%1.xls"_s.arg(marca));
    QProcess p;
    // After -c the script sees the path as argv[1], the row count as argv[2] and the mark as
    // argv[3]; the order must match the script. An empty mark leaves the names without one.
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kGerador), c, QString::number(linhas), marca});
    // Waits up to 300 000 ms, five minutes. A process that doesn't start, runs too long, ends with
    // an error or leaves no file gives an empty path, which callers must test before use.
    if (!p.waitForFinished(300000) || p.exitCode() != 0 || !QFile::exists(c)) {
        std::fprintf(stderr, "python3-xlwt não gerou a planilha: %s\n", p.readAllStandardError().constData());
        return QString();
    }
    return c;
}

QTemporaryDir& pasta()
{
    // Created on first use and deleted with its workbooks when the static is destroyed at the end
    // of the program.
    static QTemporaryDir p;
    return p;
}

const QString& arquivo()
{
    // Written once and then shared by both readers, so they work on the same file. An empty path
    // from a failed attempt is kept as well: the script isn't run again.
    static const QString caminho = gerarPlanilha(pasta(), kLinhas, QString());
    return caminho;
}

TAmostras gLeitor, gFreeXL;

void lerComLeitor()
{
    TPriceSurfer p;
    // The list names the states to take, here the confirmed ones. A new TPriceSurfer for each call
    // means no records carry over from one measurement to the next.
    p.CarregarPlanilhaExcel(arquivo(), {u"Confirmado"_s});
    benchmark::DoNotOptimize(p.Registros().size());
}

// Every cell of the used range as text or date, as a hand-written reader would keep it.
void lerComFreeXL()
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(arquivo()).constData(), &h) != FREEXL_OK)
        return;
    // FreeXL answers for the active worksheet, so the sheet is chosen before its size and cells
    // are asked for. The generated workbook has one sheet, index 0.
    freexl_select_active_worksheet(h, 0);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    freexl_worksheet_dimensions(h, &linhas, &colunas);
    std::vector<QString> textos;
    // One allocation for the whole sheet: 10 001 rows with the header by 28 columns is 280 028
    // texts. The cast makes the product a size_t before it can wrap in 32 bits.
    textos.reserve(size_t(linhas) * colunas);
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                textos.push_back(QString::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                textos.push_back(QString::number(v.value.double_value));
                break;
            // FreeXL hands dates over as text already, so they share the branch of the strings.
            // fromUtf8 makes a copy, which is needed because the text belongs to the handle closed
            // below.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                textos.push_back(QString::fromUtf8(v.value.text_value));
                break;
            // Empty cells, which the script leaves unwritten, still add an empty text, so the work
            // per row stays that of a full record.
            default:
                textos.emplace_back();
            }
        }
    freexl_close(h);
    benchmark::DoNotOptimize(textos.size());
}

void BM_PlanilhaTarifas(benchmark::State& state)
{
    // This first call also writes the workbook, so the script's run time stays out of the
    // measurement.
    if (arquivo().isEmpty()) {
        state.SkipWithError("workbook not written");
        return;
    }
    medirEmPares(state, gLeitor, gFreeXL, lerComLeitor, lerComFreeXL);
}
// Three fixed iterations instead of a minimum time; medirEmPares fills the samples of both sides.
BENCHMARK(BM_PlanilhaTarifas)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

TAmostras gImportacao, gLibpq;
// Shared by the import and the insert benchmarks, so no two rounds of a run get the same mark.
int gRodada = 0;

// The demo user as the sales' active salesperson, and the registers the import looks persons up in.
class TAmbientePlanilha : public TComissoesServerTest
{
public:
    // The test framework declares TestBody as pure virtual. An empty one lets the fixture be
    // created and driven outside a test run.
    void TestBody() override {}
    // Opens SetUp to callers outside the fixture and prepares what both import benchmarks need.
    // SetUp comes first because the statements after it run on the server it brings up.
    void Iniciar()
    {
        SetUp();
        // A demo user who is already a salesperson is made active instead of raising a duplicate
        // key. DO UPDATE also makes RETURNING give a row in both cases, which DO NOTHING would
        // not.
        valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + LocalTestServer::instance().demoUserId().toUtf8() +
                  "') ON CONFLICT (vendedor_id) DO UPDATE SET ativo = true RETURNING vendedor_id");
        registrarCadastros();
        vendedor = LocalTestServer::instance().demoUserId().toUtf8();
        // The product's own type, kept because the hand-written inserts must fill
        // vendas_produtos.tipo themselves.
        tipoHospedagem = valorDemo("SELECT tipo FROM produto WHERE id = '" +
                                   QByteArray(TPriceSurferImportacao::ProdutoHospedagemID) + "'").toUtf8();
    }
    void Terminar() { TearDown(); }
    QByteArray vendedor, tipoHospedagem;
};

// Null until the environment is set up through main(). BM_InsertsLibpq uses it without a test, so
// it can't run outside rodarComAmbiente.
TAmbientePlanilha* gAmbiente = nullptr;

// The process id separates runs and the number separates rounds. Process 4711 in round 2 gives
// "R4711x2 ", and its trailing space keeps the mark apart from the row number that follows, as in
// "SILVA, JOSE R4711x2 17".
QString marcaRodada(int rodada) { return u"R%1x%2 "_s.arg(QCoreApplication::applicationPid()).arg(rodada); }

void BM_ImportarPlanilha(benchmark::State& state)
{
    for (auto _ : state) {
        const int rodada = ++gRodada;
        // Written before the clock starts. The new mark gives the round persons the database
        // doesn't have, so it pays for creating them instead of finding those of an earlier round.
        const QString planilha = gerarPlanilha(pasta(), kLinhasImportacao, marcaRodada(rodada));
        if (planilha.isEmpty()) {
            state.SkipWithError("workbook not written");
            return;
        }
        TPriceSurferImportacao imp;
        imp.NomeArquivo = planilha;
        QStringList avisos;
        // Warnings are collected, not shown; a single one fails the round, since a booking the
        // import complained about makes the time useless for comparison.
        imp.OnAlerta = [&](const QString& t) { avisos << t; };
        const auto t0 = std::chrono::steady_clock::now();
        imp.Importar();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Rows 3, 6, ... 150 are cancelled, so 150 - 150 / 3 = 100 sales are expected. The share
        // follows the script's r % 3 and must change with it.
        if (imp.VendasCadastradas().size() != kLinhasImportacao - kLinhasImportacao / 3 || !avisos.isEmpty()) {
            state.SkipWithError("a importação não registrou uma venda por reserva confirmada");
            return;
        }
        guardarAmostra(gImportacao, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ImportarPlanilha)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Quotes a text as an SQL literal, doubling the apostrophes inside: D'Ávila becomes 'D''Ávila'. An
// empty text gives ''.
QByteArray textoSQL(const QString& s) { return '\'' + s.toUtf8().replace('\'', "''") + '\''; }
// Ids made here let one row name another before either is inserted, so the whole batch can be put
// together without asking the database for keys.
QByteArray novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(); }

// The same records read by the reader, then by hand: each person once, a supply and a
// representation per hotel, a closed sale per confirmed booking with its line, guests and the
// agency's billing, multi-row inserts in one transaction.
void BM_InsertsLibpq(benchmark::State& state)
{
    auto db = PgTestCluster::instance().connect();
    const QByteArray vendedor = gAmbiente->vendedor;
    const QByteArray empresa = financedemo::EmpresaCentral.toLatin1();
    const QByteArray hospedagem = TPriceSurferImportacao::ProdutoHospedagemID;
    for (auto _ : state) {
        // Takes the next number and adds 500, so round 2 of the run is marked 502 and its persons
        // differ from those of the import.
        const int rodada = 500 + ++gRodada;
        const QString planilha = gerarPlanilha(pasta(), kLinhasImportacao, marcaRodada(rodada));
        // The clock starts before the workbook is read because Importar() reads its file within
        // its own time as well.
        const auto t0 = std::chrono::steady_clock::now();
        TPriceSurfer leitor;
        leitor.CarregarPlanilhaExcel(planilha, {u"Confirmado"_s});
        QHash<QString, QByteArray> pessoaDe; // type|name -> id
        QByteArray pessoas, fornecimentos, representacoes, vendas, linhas, passageiros, pagamentos, itens;
        const auto juntar = [](QByteArray& destino, const QByteArray& linha) {
            if (!destino.isEmpty())
                destino += ',';
            destino += linha;
        };
        // Gives the id of a person and queues its row the first time the name is seen. The key
        // joins type and lower-case name, so "Hotel Sol" and "HOTEL SOL" of type J are one person,
        // while the same name under F is another.
        const auto pessoa = [&](const char* tipo, const QString& nome) {
            const QString chave = QString::fromLatin1(tipo) + u'|' + nome.toLower();
            auto it = pessoaDe.constFind(chave);
            if (it != pessoaDe.constEnd())
                return *it;
            const QByteArray id = novoId();
            juntar(pessoas, "('" + id + "', " + textoSQL(nome) + ", '" + tipo + "')");
            return *pessoaDe.insert(chave, id);
        };
        QHash<QByteArray, std::pair<QByteArray, QByteArray>> doHotel; // hotel -> supply, representation
        for (const auto& r : leitor.Registros()) {
            const QByteArray cliente = pessoa("F", r->Cliente), agencia = pessoa("J", r->Agencia);
            const QByteArray agente = pessoa("J", r->Agente), fornecedor = pessoa("J", r->Fornecedor);
            const QByteArray hotel = pessoa("J", r->Hotel);
            // The client isn't named in the sale, whose payer is the agency. The call above still
            // matters, because it queues the client's row in pessoas.
            Q_UNUSED(cliente);
            // Each hotel name falls on two confirmed rows, so the 100 bookings need 50 supplies
            // and 50 representations; later bookings of a hotel reuse the pair.
            if (!doHotel.contains(hotel)) {
                const QByteArray f = novoId(), rep = novoId();
                juntar(fornecimentos, "('" + f + "', '" + hospedagem + "', '" + hotel + "')");
                juntar(representacoes, "('" + rep + "', '" + f + "', '" + fornecedor + "')");
                doHotel.insert(hotel, {f, rep});
            }
            QStringList hospedes = r->Hospedes;
            // Without guests the client travels alone, which also keeps the number of shares below
            // from being zero.
            if (hospedes.isEmpty())
                hospedes << r->Cliente;
            const QByteArray venda = novoId(), linha = novoId(), pagamento = novoId();
            const QByteArray total = r->LiquidoAgencia.toString(2).toLatin1();
            juntar(vendas, "('" + venda + "', '" + vendedor + "', '" + agencia + "', '" + agencia + "', '" + agente + "', '" +
                               empresa + "', '" + r->Criacao.date().toString(Qt::ISODate).toLatin1() + "', 'F')");
            juntar(linhas, "('" + linha + "', '" + venda + "', '" + hospedagem + "', '" + doHotel[hotel].first + "', '" +
                               hotel + "', '" + doHotel[hotel].second + "', '" + fornecedor + "', '" +
                               r->CheckIn.date().toString(Qt::ISODate).toLatin1() + "', '" +
                               r->CheckOut.date().toString(Qt::ISODate).toLatin1() + "', " + textoSQL(r->FornecedorNumeros) +
                               ", 'USD', '" + gAmbiente->tipoHospedagem + "', " + textoSQL(r->TiposQuartos) + ", " + textoSQL(r->Regime) + ", " + total + ")");
            // Both net values are divided among the guests. The last guest takes parte + resto, so
            // what the division leaves over isn't lost: two guests get parte and parte + resto.
            Currency parte, resto, parteAgencia, restoAgencia;
            DividirEmParcelas(int(hospedes.size()), parte, resto, r->Liquido);
            DividirEmParcelas(int(hospedes.size()), parteAgencia, restoAgencia, r->LiquidoAgencia);
            for (qsizetype i = 0; i < hospedes.size(); ++i) {
                const bool ultimo = i == hospedes.size() - 1;
                const Currency v = ultimo ? parte + resto : parte, a = ultimo ? parteAgencia + restoAgencia : parteAgencia;
                // The fee is the agency's share less the net share. A booking with USD 2.017,25
                // net and USD 2.017,75 for the agency spreads a fee of 0.50 over its guests.
                juntar(passageiros, "('" + linha + "', '" + pessoa("F", hospedes[i].trimmed()) + "', " + v.toString(2).toLatin1() + ", " +
                                        (a - v).toString(2).toLatin1() + ")");
            }
            // One payment per booking, whose id the billing item below carries; the item also
            // names the sale line, so it links the two.
            juntar(pagamentos, "('" + pagamento + "', '" + agencia + "', " + total + ", 'C')");
            juntar(itens, "('" + linha + "', '" + agencia + "', '" + empresa + "', 'C', 'FAT', " + total + ", '" + pagamento + "')");
        }
        // Rows that others refer to come first: persons, supplies, representations, sales, lines,
        // then guests and billing. Each list must hold at least one row, as VALUES with nothing
        // after it is a syntax error, so a workbook without confirmed bookings would fail here.
        const QByteArray sql =
            "SET search_path TO demo, public; BEGIN; "
            "INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES " + pessoas + "; "
            "INSERT INTO fornecimento (fornecimento_id, produto_id, fornecedor_id) VALUES " + fornecimentos + "; "
            "INSERT INTO representacao (representacao_id, fornecimento_id, representante_id) VALUES " + representacoes + "; "
            "INSERT INTO vendas (id, vendedor_id, pagante_id, intermediario_id, solicitante_id, empresa_id, data_venda, "
            "situacao) VALUES " + vendas + "; "
            "INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, fornecedor_id, "
            "representacao_id, representante_id, data_inicio, data_fim, documento, moeda_venda, tipo, tipo_acomodacao, regime, "
            "valor_unitario) VALUES " + linhas + "; "
            "INSERT INTO vendas_produtos_passageiros (vendas_produtos_id, pessoa_id, valor, fee_agencia) VALUES " +
            passageiros + "; "
            "INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, pessoa_id, valor, cliente_fornecedor) "
            "VALUES " + pagamentos + "; "
            "INSERT INTO financeiro_item (vendas_produtos_id, pessoa_id, empresa_id, cliente_fornecedor, tipo, valor, "
            "financeiro_item_pagamento_id) VALUES " + itens + "; COMMIT";
        PgTestCluster::exec(db.get(), sql);
        // Read after the COMMIT, so the time includes making the rows durable, as the import's
        // saves do.
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(gLibpq, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_InsertsLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// The callback reports both pairs, with 1.5 as the limit for reading and 3.0 for importing, and
// returns the worse code, so one pair beyond its limit is enough to show in the exit code.
int main(int argc, char** argv)
{
    return rodarComAmbiente<TAmbientePlanilha, QGuiApplication>(argc, argv, gAmbiente, [] {
        const int leitura = relatarRazao(u"Planilha de tarifas %1 linhas"_s.arg(kLinhas), "leitor", gLeitor, "FreeXL",
                                         gFreeXL, 1.5, 1);
        const int importacao = relatarRazao(u"Importação de %1 linhas"_s.arg(kLinhasImportacao), "importação",
                                            gImportacao, "inserts libpq", gLibpq, 3.0, 1);
        return std::max(leitura, importacao);
    });
}
