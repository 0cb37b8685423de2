// A 1,000-page report, one master band per row, prepared and exported to PDF, against
// QPdfWriter drawing the same texts at the same positions by hand, in the same run.
#include "BenchRatios.h"
#include "BenchTextosPdf.h"

#include "platform/ClientDataSet.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioDataSet.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioLayout.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPaginas = 1000;
// A4 is 297 mm high; less 20 of margins, 10 of header and 8 of footer, 259 remain, and 43 rows
// fill 258. A change to the heights in the layout needs a new count here, or the page check below
// fails.
constexpr int kLinhasPorPagina = 43; // 259 mm of rows of 6 mm
constexpr int kLinhas = kPaginas * kLinhasPorPagina;
constexpr double kRazaoMaxima = 1.5;

// The name Lancamento and the field names must match those TDados registers.
const char* layout = R"J({"relatorio": "Bench", "paginas": [{"papel": "A4", "margens": 10, "bandas": [
  {"tipo": "cabecalhoPagina", "altura": 10, "objetos": [
    {"tipo": "texto", "largura": 190, "altura": 6, "texto": "Lançamentos do período", "fonte": {"tamanho": 12, "negrito": true}}]},
  {"tipo": "dados", "dados": "Lancamento", "altura": 6, "objetos": [
    {"tipo": "texto", "x": 0, "largura": 20, "altura": 5, "texto": "[Lancamento.\"ID\"]"},
    {"tipo": "texto", "x": 22, "largura": 120, "altura": 5, "texto": "[Lancamento.\"NOME\"]"},
    {"tipo": "texto", "x": 145, "largura": 45, "altura": 5, "texto": "[Lancamento.\"VALOR\"]", "formato": "#,##0.00",
     "alinhamento": "direita"}]},
  {"tipo": "rodapePagina", "altura": 8, "objetos": [
    {"tipo": "texto", "y": 2, "largura": 190, "altura": 5, "texto": "Página [Page#] de [TotalPages#]", "alinhamento": "direita"}]}
]}]})J";

struct TDados
{
    TDados()
    {
        ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
        ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
        ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
        ds.CreateDataSet();
        for (int i = 1; i <= kLinhas; ++i) {
            ds.Append();
            ds.Fields(0)->setAsInteger(i);
            ds.Fields(1)->setAsString(u"Cliente %1 - viagem %2"_s.arg(i % 977).arg(i));
            // The remainder keeps values below 100,000.00: row 10000 gives 12370000 cents, which
            // wraps to 2370000, or 23,700.00.
            ds.Fields(2)->setAsCurrency(Currency::fromCents(int64_t(i) * 1237 % 10000000));
            ds.Post();
        }
        ds.MergeChangeLog();
        conjunto.setDataSet(&ds);
        relatorio.AdicionarDataSet(&conjunto);
        TRelatorioLayout::CarregarDeTexto(relatorio, QByteArray(layout), u"bench"_s);
    }
    // The order matters: conjunto is given the address of ds, and relatorio that of conjunto.
    // Members are destroyed in reverse, so each one outlives its user.
    TClientDataSet ds;
    TRelatorioDataSet conjunto{u"Lancamento"_s};
    TRelatorio relatorio;
    QTemporaryDir pasta;
};

TDados& dados()
{
    static TDados d;
    return d;
}

TAmostras g_relatorio, g_direto;


void BM_RelatorioPrepararEExportarPDF(benchmark::State& state)
{
    TDados& d = dados();
    const QString arquivo = d.pasta.filePath(u"relatorio.pdf"_s);
    for (auto _ : state) {
        // The clock covers preparing and exporting together; the page count is checked after it
        // has stopped.
        const auto t0 = std::chrono::steady_clock::now();
        d.relatorio.Preparar();
        TRelatorioExportacaoPDF::Exportar(d.relatorio.Preparado(), arquivo, d.relatorio.Nome);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_relatorio, s);
        state.SetIterationTime(s);
        // With another number of pages the time per page and the comparison would mean nothing, so
        // the run is marked as failed.
        if (d.relatorio.Preparado().Count() != kPaginas) {
            state.SkipWithError("número de páginas inesperado");
            return;
        }
    }
    // Seconds to milliseconds, then per page: 2 s over 1000 pages is 2 ms.
    state.counters["ms_por_pagina"] = g_relatorio * 1000 / kPaginas;
}
BENCHMARK(BM_RelatorioPrepararEExportarPDF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same texts, fonts and positions, drawn straight onto a PDF writer.
void BM_QPdfWriterDireto(benchmark::State& state)
{
    TDados& d = dados();
    // Normally the pages are left from the other benchmark; when a filter runs this one alone,
    // they are prepared here, before any timing.
    if (d.relatorio.Preparado().Count() != kPaginas)
        d.relatorio.Preparar();
    // Texts and positions are gathered outside the loop, so the baseline pays only for drawing and
    // writing.
    const TPaginasTexto paginas = textosDasPaginas(d.relatorio.Preparado());
    const QString arquivo = d.pasta.filePath(u"direto.pdf"_s);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        desenharTextosPdf(paginas, arquivo);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_direto, s);
        state.SetIterationTime(s);
    }
    state.counters["ms_por_pagina"] = g_direto * 1000 / kPaginas;
}
// With manual time, the library reports what SetIterationTime was given, so work outside the two
// clock readings does not count.
BENCHMARK(BM_QPdfWriterDireto)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Declared in main so that the argument storage lasts through the whole run.
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    // Initialize has removed the flags it knows, so whatever is left is a mistake and ends the
    // program with 1.
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    // Fills the 43000 rows and loads the layout now, so that the first benchmark does not pay for
    // it. It comes after the application object, which Qt needs for fonts.
    dados();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both sample sets must be complete by now; the result of the comparison becomes the exit
    // status.
    return relatarRazao(u"Relatório de %1 páginas preparado e exportado"_s.arg(kPaginas), "relatório", g_relatorio,
                        "QPdfWriter direto", g_direto, kRazaoMaxima, 0);
}
