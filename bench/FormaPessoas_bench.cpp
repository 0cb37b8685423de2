#include "BenchRatios.h"
#include "suppliers/LeitorForma.h"

#include <QCoreApplication>
#include <QList>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

// The passengers of a period as the service answers them (5 000), read by the answer reader and
// listed as the person list shows them (id, first name and surname, by name), against a
// hand-written nlohmann walk of the same keys into the same rows.
namespace {

constexpr int kPessoas = 5000;
constexpr double kMaximo = 2.0;

const QString& resposta()
{
    static const QString r = [] {
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        for (int i = 1; i <= kPessoas; ++i)
            lista.push_back({{"IdPassageiro", std::to_string(100000 + i)},
                             {"Nome", "PASSAGEIRO " + std::to_string((i * 7919) % kPessoas)},
                             {"Sobrenome", "DA SILVA SOUZA"},
                             {"Nascimento", "1985-04-12"},
                             {"Inscricao", "2024-05-02 10:00:00"}});
        return QString::fromStdString(nlohmann::ordered_json{{"results", lista}, {"error", ""}}.dump());
    }();
    return r;
}

struct TLinhaPessoa
{
    QString Codigo, Nome;
};

void ordenar(QList<TLinhaPessoa>& Linhas)
{
    std::sort(Linhas.begin(), Linhas.end(), [](const TLinhaPessoa& a, const TLinhaPessoa& b) { return a.Nome < b.Nome; });
}

TAmostras g_leitor, g_manual;

template <class F>
void medir(benchmark::State& state, TAmostras& amostras, F&& f)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QList<TLinhaPessoa> linhas = f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas.size() != kPessoas || linhas.front().Nome != u"PASSAGEIRO 0 DA SILVA SOUZA"_s) {
            state.SkipWithError("pessoas não lidas");
            return;
        }
        amostras.add(s);
        state.SetIterationTime(s);
    }
}

void BM_LeitorForma(benchmark::State& state)
{
    medir(state, g_leitor, [] {
        QList<TLinhaPessoa> linhas;
        const auto r = Forma::TLeitorForma::LerPessoaVenda(resposta());
        linhas.reserve(r->results.size());
        for (const Forma::TPessoaVenda& p : r->results)
            linhas.append({p.IdPassageiro, p.Nome + u' ' + p.Sobrenome});
        ordenar(linhas);
        return linhas;
    });
}
BENCHMARK(BM_LeitorForma)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FormaNlohmann(benchmark::State& state)
{
    medir(state, g_manual, [] {
        QList<TLinhaPessoa> linhas;
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(resposta().toStdString());
        const auto& lista = j["results"];
        linhas.reserve(qsizetype(lista.size()));
        for (const auto& p : lista)
            linhas.append({QString::fromStdString(p["IdPassageiro"].get<std::string>()),
                           QString::fromStdString(p["Nome"].get<std::string>()) + u' ' +
                               QString::fromStdString(p["Sobrenome"].get<std::string>())});
        ordenar(linhas);
        return linhas;
    });
}
BENCHMARK(BM_FormaNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"5 000 passageiros de um período lidos e listados"_s, "leitor Forma", g_leitor, "nlohmann", g_manual, kMaximo, 1);
    });
}
