/*
 * Times the grid's xlsx and text exports and a pivot calculation against hand-written equivalents
 * that read the same in-memory datasets. Each dataset is built once, on first use, by writing rows
 * into a data packet and loading it; the grid under test is likewise a shared static, bound to the
 * export dataset. Benchmarks fetch these before their loops, so setup stays out of the times they
 * hand to SetIterationTime. main runs the benchmarks first, then looks up the recorded results by
 * name, compares them in pairs and turns the verdict into the exit status.
 */
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/PivotGridData.h"
#include "forms/PivotGridField.h"
#include "forms/ui/Grid.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include "BenchRatios.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>

using namespace Qt::StringLiterals;

// The grid exports and the pivot against what a programmer would write by hand: libxlsxwriter
// fed the same cells straight from the dataset, a QTextStream loop, a std::unordered_map
// aggregation. main() prints the ratios and fails when one is off its target.
namespace {

using Clock = std::chrono::steady_clock;
// steady_clock never runs backwards, so the difference cannot be negative. The result is in
// seconds, the unit SetIterationTime expects.
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// With the caption row added this stays well below the 1,048,576 rows an xlsx sheet can hold, so
// raising it has a ceiling.
constexpr int kExportRows = 100000;
constexpr int kPivotRows = 1000000;

// The size matters only to the text fields here; the integer, money, date, float and boolean
// fields leave it at 0.
TPacketField campo(const QString& nome, TFieldType t, int tamanho = 0)
{
    TPacketField f;
    f.name = nome;
    f.dataType = t;
    f.size = tamanho;
    return f;
}

// 100 000 sales lines of 10 columns: integers, texts, money, a date, a float and a flag.
TClientDataSet& dadosExportacao()
{
    static TClientDataSet ds;
    // The dataset is static, so once it holds data later callers return here, and the grid and the
    // hand-written loops work on identical rows.
    if (ds.Active())
        return ds;
    QByteArray pacote;
    TDataPacketWriter w(pacote);
    // The write calls below carry no field name, so the ten values of a row must follow the order
    // and types of this header.
    w.writeHeader({campo(u"ID"_s, TFieldType::ftInteger), campo(u"CLIENTE"_s, TFieldType::ftString, 60),
                   campo(u"CIDADE"_s, TFieldType::ftString, 40), campo(u"VALOR"_s, TFieldType::ftBCD),
                   campo(u"QTD"_s, TFieldType::ftInteger), campo(u"DATA"_s, TFieldType::ftDate),
                   campo(u"TAXA"_s, TFieldType::ftFloat), campo(u"OBS"_s, TFieldType::ftString, 80),
                   campo(u"CODIGO"_s, TFieldType::ftInteger), campo(u"ATIVO"_s, TFieldType::ftBoolean)});
    const QString cidades[] = {u"São Paulo"_s, u"Recife"_s, u"Curitiba"_s, u"Belo Horizonte"_s, u"Porto Alegre"_s};
    // Values depend only on i, so every run produces the same data. For i = 1 the row is 2,
    // "Cliente 1 da Silva", Recife, 79.19, 1, 2 January 2024, 0.142857..., the instalments text,
    // 31 and false.
    for (int i = 0; i < kExportRows; ++i) {
        w.writeInt(i + 1);
        w.writeText(u"Cliente %1 da Silva"_s.arg(i % 5000));
        w.writeText(cidades[i % 5]);
        // The remainder keeps amounts between 0.00 and 9999.99: i = 200 gives 1,583,800 cents,
        // reduced to 583,800, or 5838.00.
        w.writeCurrency(Currency::fromCents((qint64(i) * 7919) % 1000000));
        w.writeInt(i % 17);
        w.writeDate(QDate(2024, 1, 1).addDays(i % 700));
        w.writeDouble((i % 1000) / 7.0);
        // Rows 0, 3, 6 and so on carry an ampersand, which has to be escaped in the XML inside an
        // xlsx file, so that path is measured too.
        w.writeText(i % 3 ? u"Pagamento em duas parcelas"_s : u"Voucher enviado & confirmado"_s);
        w.writeInt((i * 31) % 100000);
        w.writeBool(i % 2 == 0);
    }
    w.finish();
    ds.setData(pacote);
    return ds;
}

struct TGridBench
{
    TGrid grid;
    TGridTableView* view;
    TGridBench()
    {
        view = grid.CreateView<TGridTableView>();
        view->setObjectName(u"GridView"_s);
        grid.CreateLevel()->SetGridView(view);
        view->DataController()->SetDataSet(&dadosExportacao());
        CriarColunas(view);
    }
};

TGridBench& gridBench()
{
    // The dataset's static finishes construction inside the TGridBench constructor, before g
    // itself does, so at exit it is destroyed after the grid that points to it.
    static TGridBench g;
    return g;
}

QString arquivoBench(const char* nome)
{
    // The directory is created on the first call and removed with its contents when the static is
    // destroyed at exit. Repeated iterations reuse the same file name.
    static QTemporaryDir pasta;
    return pasta.filePath(QString::fromLatin1(nome));
}

void BM_ExportarGridXlsx(benchmark::State& state)
{
    // Taken before the loop, so that building the dataset and the grid on first use is not timed.
    TGridBench& g = gridBench();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GravarExportacaoGrid(&g.grid, teExcel, false, arquivoBench("grid.xlsx"));
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
}
// The iteration count and the manual timing become part of the reported name,
// BM_ExportarGridXlsx/iterations:3/manual_time. main looks results up by that text, so changing
// them here means changing it there.
BENCHMARK(BM_ExportarGridXlsx)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same cells through libxlsxwriter by hand: typed values read from the dataset.
void BM_LibxlsxwriterDireto(benchmark::State& state)
{
    TClientDataSet& ds = dadosExportacao();
    std::vector<TField*> campos;
    for (int i = 0; i < ds.FieldCount(); ++i)
        campos.push_back(ds.Fields(i));
    // The encoded path is kept in a variable because constData() points into it and is used again
    // in each iteration.
    const QByteArray caminho = QFile::encodeName(arquivoBench("direto.xlsx"));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lxw_workbook_options opcoes{};
        // In this mode libxlsxwriter keeps only the current row in memory and flushes it when a
        // later row starts, so cells must be written row by row from the top, as the loops below
        // do.
        opcoes.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(caminho.constData(), &opcoes);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // Formats belong to their workbook and are freed with it, so they are created again for
        // each iteration.
        lxw_format* negrito = workbook_add_format(wb);
        format_set_bold(negrito);
        lxw_format* moeda = workbook_add_format(wb);
        format_set_num_format(moeda, "#,##0.00");
        lxw_format* data = workbook_add_format(wb);
        format_set_num_format(data, "dd/mm/yyyy");
        for (size_t c = 0; c < campos.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), campos[c]->FieldName().toUtf8().constData(), negrito);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            for (size_t c = 0; c < campos.size(); ++c) {
                const QVariant v = ds.valueAt(r, *campos[c]);
                // Sheet row 0 holds the captions, so record 0 lands in row 1.
                const lxw_row_t linha = lxw_row_t(r + 1);
                const lxw_col_t coluna = lxw_col_t(c);
                switch (campos[c]->DataType()) {
                case TFieldType::ftInteger: worksheet_write_number(ws, linha, coluna, double(v.toLongLong()), nullptr); break;
                case TFieldType::ftFloat: worksheet_write_number(ws, linha, coluna, v.toDouble(), nullptr); break;
                case TFieldType::ftBCD: worksheet_write_number(ws, linha, coluna, v.value<Currency>().toDouble(), moeda); break;
                case TFieldType::ftBoolean: worksheet_write_boolean(ws, linha, coluna, v.toBool(), nullptr); break;
                case TFieldType::ftDate: {
                    const QDate d = v.toDate();
                    // A date cell is stored as a serial number and looks like a date only through
                    // its format: without it, 1 January 2024 would show as 45292.
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, linha, coluna, &dt, data);
                    break;
                }
                default: worksheet_write_string(ws, linha, coluna, v.toString().toUtf8().constData(), nullptr); break;
                }
            }
        }
        // Closing assembles and writes the file and frees the workbook, so it belongs inside the
        // timed part, and wb, ws and the formats are invalid afterwards.
        workbook_close(wb);
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
}
BENCHMARK(BM_LibxlsxwriterDireto)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportarGridTexto(benchmark::State& state)
{
    TGridBench& g = gridBench();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GravarExportacaoGrid(&g.grid, teTexto, false, arquivoBench("grid.txt"));
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
}
BENCHMARK(BM_ExportarGridTexto)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same lines by hand: each value formatted as the grid shows it, written by a QTextStream.
void BM_QTextStreamDireto(benchmark::State& state)
{
    TClientDataSet& ds = dadosExportacao();
    std::vector<TField*> campos;
    for (int i = 0; i < ds.FieldCount(); ++i)
        campos.push_back(ds.Fields(i));
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QFile f(arquivoBench("direto.txt"));
        if (!f.open(QIODevice::WriteOnly))
            state.SkipWithError("não abriu");
        QTextStream out(&f);
        // The first caption gets an empty prefix, so tabs stand only between columns and no line
        // ends with one.
        for (size_t c = 0; c < campos.size(); ++c)
            out << (c ? u"\t"_s : QString()) << campos[c]->FieldName();
        out << u'\n';
        for (int r = 0; r < ds.RecordCount(); ++r) {
            for (size_t c = 0; c < campos.size(); ++c) {
                if (c)
                    out << u'\t';
                const QVariant v = ds.valueAt(r, *campos[c]);
                switch (campos[c]->DataType()) {
                case TFieldType::ftBCD: out << v.value<Currency>().toString(2, u',', u'.'); break;
                // The locale supplies the decimal comma: 1/7 is written as "0,14".
                case TFieldType::ftFloat: out << brasil.toString(v.toDouble(), 'f', 2); break;
                case TFieldType::ftDate: out << v.toDate().toString(u"dd/MM/yyyy"_s); break;
                case TFieldType::ftBoolean: out << (v.toBool() ? u"Sim"_s : u"Não"_s); break;
                default: out << v.toString(); break;
                }
            }
            out << u'\n';
        }
        // The stream and the file each hold a buffer. Flushing the stream first and then closing
        // the file puts both writes inside the timed part.
        out.flush();
        f.close();
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
}
BENCHMARK(BM_QTextStreamDireto)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- pivot: 1 000 000 lines over salesperson x product, money summed ---------------------------

TClientDataSet& dadosPivot()
{
    static TClientDataSet ds;
    if (ds.Active())
        return ds;
    QByteArray pacote;
    TDataPacketWriter w(pacote);
    w.writeHeader({campo(u"VENDEDOR"_s, TFieldType::ftString, 60), campo(u"PRODUTO"_s, TFieldType::ftString, 40),
                   campo(u"VALOR"_s, TFieldType::ftBCD)});
    // The 62 names are formatted once up front; the row loop only picks from them.
    std::vector<QString> vendedores, produtos;
    for (int i = 0; i < 50; ++i)
        vendedores.push_back(u"Vendedor %1 Araújo"_s.arg(i));
    for (int i = 0; i < 12; ++i)
        produtos.push_back(u"Produto %1"_s.arg(i));
    // The two indexes reach all 600 salesperson and product pairs, since each run of three rows
    // with one product contains both odd and even i. Both aggregations therefore fill a complete
    // 50 by 12 table.
    for (int i = 0; i < kPivotRows; ++i) {
        w.writeText(vendedores[size_t((i * 7) % 50)]);
        w.writeText(produtos[size_t((i / 3) % 12)]);
        // The widening to qint64 is required: i * 7919 reaches about 7.9 billion, beyond a 32-bit
        // int.
        w.writeCurrency(Currency::fromCents((qint64(i) * 7919) % 500000));
    }
    w.finish();
    ds.setData(pacote);
    return ds;
}

void BM_PivotGrid_1M(benchmark::State& state)
{
    TClientDataSet& ds = dadosPivot();
    TPivotGridField vendedor, produto, valor;
    vendedor.SetFieldName(u"VENDEDOR"_s);
    vendedor.SetArea(faRow);
    produto.SetFieldName(u"PRODUTO"_s);
    produto.SetArea(faColumn);
    valor.SetFieldName(u"VALOR"_s);
    valor.SetArea(faData);
    TPivotGridData pivot;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        pivot.Calcular(&ds, {&vendedor, &produto, &valor}, TPivotGridData::TOpcoes());
        // Reading one cell inside the timed part uses the result, and it would also count work
        // that is put off until a value is asked for.
        benchmark::DoNotOptimize(pivot.Valor(0, 0, 0));
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kPivotRows);
}
BENCHMARK(BM_PivotGrid_1M)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The standard library has no hash for std::pair. The factor 31 makes the order of the two texts
// count; a collision costs only time, because the map still compares the full keys.
struct THashPar
{
    size_t operator()(const std::pair<QString, QString>& p) const { return qHash(p.first) * 31 + qHash(p.second); }
};

void BM_UnorderedMapAggregation_1M(benchmark::State& state)
{
    TClientDataSet& ds = dadosPivot();
    const TField& vendedor = ds.FieldByName(u"VENDEDOR"_s);
    const TField& produto = ds.FieldByName(u"PRODUTO"_s);
    const TField& valor = ds.FieldByName(u"VALOR"_s);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // A new map per iteration starts the sums afresh: operator[] creates a missing pair with 0
        // before adding. Raw integers are added, so no rounding enters the totals.
        std::unordered_map<std::pair<QString, QString>, int64_t, THashPar> somas;
        for (int r = 0; r < ds.RecordCount(); ++r)
            somas[{ds.valueAt(r, vendedor).toString(), ds.valueAt(r, produto).toString()}] +=
                ds.valueAt(r, valor).value<Currency>().raw();
        benchmark::DoNotOptimize(somas.size());
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kPivotRows);
}
BENCHMARK(BM_UnorderedMapAggregation_1M)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin on construction. A value
    // already set in the environment is kept, so the run can be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    // Each entry sets the component's time against the hand-written one, in that order; swapping
    // the names would invert the ratio. The names must match the registrations above exactly,
    // suffixes included.
    const Target alvos[] = {
        {"xlsx 100k x 10 / libxlsxwriter",
         reporter.ratio("BM_ExportarGridXlsx/iterations:3/manual_time", "BM_LibxlsxwriterDireto/iterations:3/manual_time"), 2, "x"},
        {"txt 100k x 10 / QTextStream loop",
         reporter.ratio("BM_ExportarGridTexto/iterations:5/manual_time", "BM_QTextStreamDireto/iterations:5/manual_time"), 2, "x"},
        {"pivot 1M x 2 / unordered_map",
         reporter.ratio("BM_PivotGrid_1M/iterations:3/manual_time", "BM_UnorderedMapAggregation_1M/iterations:3/manual_time"), 3, "x"},
    };
    const bool todos = printTargets(alvos);
    return todos ? 0 : 1;
}
