// The voucher of a sale with one lodging line of 200 passengers, bound to the open sale module,
// prepared and exported to PDF, against QPdfWriter drawing the same texts at the same positions by
// hand, in the same run. The sale lives on the local test server, as the sale documents' tests
// use it.
#include "BenchRatios.h"
#include "BenchTextosPdf.h"
#include "VendaServidorTeste.h"

#include "payments/RegistrarPayments.h"
#include "payments/VendaReportData.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioOperacao.h"
#include "platform/RelatorioPreparado.h"
#include "registers/RegistrarRegisters.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPassageiros = 200;
constexpr double kRazaoMaxima = 2.0;

// The tests' fixture, set up once outside a test run: the local server, the demo user and the
// program's settings.
class TAmbiente : public VendaServidor
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        SetUp();
        RegistrarRegisters(GetParamManager());
        RegistrarPayments(GetParamManager());
        // The demo sale's lodging line, with 200 passengers of its own.
        valorDemo("DELETE FROM vendas_produtos_passageiros WHERE vendas_produtos_passageiros_id LIKE 'bench-%' "
                  "RETURNING 1");
        valorDemo("INSERT INTO vendas_produtos_passageiros (vendas_produtos_passageiros_id, vendas_produtos_id, "
                  "passageiro_nome, valor, valor_total, valor_cliente) SELECT 'bench-' || i, md5('docvenda-DH')::uuid::text, "
                  "'Passageiro ' || lpad(i::text, 3, '0') || ' da Silva', 100, 100, 100 FROM generate_series(1, " +
                  QByteArray::number(kPassageiros) + ") AS i RETURNING 1");
        teste = std::make_unique<TVendaTeste>();
        if (!teste->v().AbrirVenda(valorDemo("SELECT md5('docvenda')::uuid::text")))
            throw std::runtime_error("venda de demonstração ausente");
        teste->v().AtualizarFinanceiroCliente();
    }
    void Terminar()
    {
        teste.reset();
        valorDemo("DELETE FROM vendas_produtos_passageiros WHERE vendas_produtos_passageiros_id LIKE 'bench-%' "
                  "RETURNING 1");
        TearDown();
    }
    std::unique_ptr<TVendaTeste> teste;
};

TAmbiente* g_ambiente = nullptr;
QTemporaryDir* g_pasta = nullptr;
TAmostras g_voucher, g_direto, g_completo;
int g_paginas = 0;


TPaginasTexto g_paginasTexto;

void guardarTextos(TRelatorio& r)
{
    if (g_paginasTexto.empty())
        g_paginasTexto = textosDasPaginas(r.Preparado());
}

// The voucher's pages laid out and written, its data bound from the open sale beforehand (the
// binding's server fetches are measured apart, by the whole action below).
void BM_VoucherPDF(benchmark::State& state)
{
    const QString arquivo = g_pasta->filePath(u"voucher.pdf"_s);
    std::unique_ptr<TDmVoucherReport> r(TCustomDM::Criar<TDmVoucherReport>());
    r->setVenda(&g_ambiente->teste->v());
    for (auto _ : state) {
        r->ConfigurarDados();
        const auto t0 = std::chrono::steady_clock::now();
        r->Report().Preparar();
        TRelatorioExportacaoPDF::Exportar(r->Report().Preparado(), arquivo, r->Report().Nome);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r->FinalizarDados();
        guardarAmostra(g_voucher, s);
        state.SetIterationTime(s);
        g_paginas = r->Report().Preparado().Count();
        guardarTextos(r->Report());
    }
    state.counters["paginas"] = g_paginas;
}
BENCHMARK(BM_VoucherPDF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The whole print as the sale editor runs it: module created, data fetched and bound, PDF written.
void BM_VoucherAcaoCompleta(benchmark::State& state)
{
    const QString arquivo = g_pasta->filePath(u"voucher-completo.pdf"_s);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<TDmVoucherReport> r(TCustomDM::Criar<TDmVoucherReport>());
        r->setVenda(&g_ambiente->teste->v());
        r->ExportarPDF(arquivo);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_completo, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_VoucherAcaoCompleta)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);


// The same texts, fonts and positions, drawn straight onto a PDF writer.
void BM_QPdfWriterDireto(benchmark::State& state)
{
    const QString arquivo = g_pasta->filePath(u"direto.pdf"_s);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        desenharTextosPdf(g_paginasTexto, arquivo);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_direto, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_QPdfWriterDireto)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
    TAmbiente ambiente;
    ambiente.Iniciar();
    g_ambiente = &ambiente;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ambiente.Terminar();
    if (!g_completo.empty())
        std::printf("A impressão inteira, com as buscas no servidor: %.1f ms (mediana de %zu)\n", g_completo * 1000,
                    g_completo.size());
    return relatarRazao(u"Voucher de %1 passageiros (%2 páginas) preparado e exportado"_s.arg(kPassageiros).arg(g_paginas),
                        "voucher", g_voucher, "QPdfWriter direto", g_direto, kRazaoMaxima, 0);
}
