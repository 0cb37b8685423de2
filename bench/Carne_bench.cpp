// A carnê of 1 000 Banco do Brasil slips (the tests' sample instalments, a month apart) (bank logo, Interleaved 2 of 5 bars) laid out by the
// boleto report and exported to PDF, against QPdfWriter drawing the same texts at the same places
// and the same libzint bars by hand, in the same run. At most 3 times the baseline.
#include "BenchRatios.h"
#include "BenchTextosPdf.h"
#include "billing/BoletosAmostra.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kParcelas = 1000;
constexpr double kRazaoMaxima = 3.0;

QTemporaryDir* g_pasta = nullptr;
TDmBoleto* g_boletos = nullptr;
TAmostras g_carne, g_direto;
int g_paginas = 0;
TPaginasTexto g_textos;
// Per page, where the bar codes went (mm) and their digits, in the order printed.
std::vector<std::vector<std::pair<QRectF, QString>>> g_barras;

// The bar codes of the prepared pages: the images as wide as a slip's bars, with the digits of
// the rows in print order.
void guardarBarras(const TRelatorioPreparado& Preparado)
{
    TClientDataSet& b = *g_boletos->cdsBoletos;
    b.First();
    for (const auto& p : Preparado.Paginas()) {
        auto& pagina = g_barras.emplace_back();
        for (const auto& op : p.Operacoes)
            if (op.tipo == TRelatorioOperacao::Tipo::Imagem && op.Retangulo.width() > 100) {
                pagina.emplace_back(op.Retangulo, b.FieldByName(u"CODIGO_BARRAS"_s).AsString());
                b.Next();
            }
    }
}

void BM_CarnePDF(benchmark::State& state)
{
    const QString arquivo = g_pasta->filePath(u"carne.pdf"_s);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TCobrancaImpressao impressao(*g_boletos->cdsBoletos, TTipoImpressaoCobranca::ticCarne);
        impressao.ExportarBoleto(arquivo);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_carne, s);
        state.SetIterationTime(s);
        TRelatorio& r = impressao.Relatorio().Report();
        g_paginas = r.Preparado().Count();
        if (g_textos.empty()) {
            g_textos = textosDasPaginas(r.Preparado());
            guardarBarras(r.Preparado());
        }
    }
    state.counters["paginas"] = g_paginas;
}
BENCHMARK(BM_CarnePDF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same texts and the same bars (libzint's pattern, two units for a wide element) straight
// onto a PDF writer.
void BM_QPdfWriterDireto(benchmark::State& state)
{
    const QString arquivo = g_pasta->filePath(u"direto.pdf"_s);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        desenharTextosPdf(g_textos, arquivo, [](QPainter& painter, size_t p, double k) {
            for (const auto& [retangulo, codigo] : g_barras[p]) {
                const std::vector<int> barras = TBoletoUtils::BarrasInterleaved2de5(codigo);
                int total = 0;
                for (int u : barras)
                    total += u;
                const double unidade = retangulo.width() / total;
                double x = retangulo.left();
                for (size_t i = 0; i < barras.size(); ++i) {
                    if (i % 2 == 0)
                        painter.fillRect(QRectF(x * k, retangulo.top() * k, barras[i] * unidade * k, retangulo.height() * k),
                                         Qt::black);
                    x += barras[i] * unidade;
                }
            }
        });
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_direto, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_QPdfWriterDireto)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    QTemporaryDir pasta;
    g_pasta = &pasta;
    TDmBoleto boletos;
    PreencherBoletosAmostra(boletos, kParcelas);
    g_boletos = &boletos;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return relatarRazao(u"Carnê de %1 parcelas (%2 páginas) preparado e exportado"_s.arg(kParcelas).arg(g_paginas), "carnê",
                        g_carne, "QPdfWriter direto", g_direto, kRazaoMaxima, 0);
}
