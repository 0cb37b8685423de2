/*
 * Times the person module against a direct nlohmann parse, both turning one JSON answer into a
 * list of ids and full names sorted by name. TDmFormaPessoasBench replaces the module's fetch with
 * the text from resposta(), so the module's own reading runs on it. Both benchmarks pass their
 * work as a function to medir, which times it, checks the list and stores the sample. The module
 * lives in TAmbienteFormaPessoas and is reached through g_ambiente, which must be set before
 * BM_LeitorForma runs.
 */
#include "BenchRatios.h"
#include "IntegracaoTeste.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "platform/Field.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"

#include <QCoreApplication>
#include <QList>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

// The passengers of a period as the service answers them (5 000), read by the person screen's
// module into its list (id, first name and surname capitalised) and taken out by name, against a
// hand-written nlohmann walk of the same keys into the same rows.
namespace {

constexpr int kPessoas = 5000;
constexpr double kMaximo = 2.0;

const QString& resposta()
{
    static const QString r = [] {
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        // 7919 shares no factor with 5000, so (i * 7919) % 5000 takes each value from 0 to 4999
        // once and out of order: i = 1 gives 2919, i = 2 gives 838, and i = 5000 gives 0. The
        // names are therefore distinct and the sort has work to do.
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

// The module over the answer in memory: the call itself is not measured.
class TDmFormaPessoasBench : public TDmFormaIntegracaoPessoa
{
public:
    using TDmFormaIntegracaoPessoa::TDmFormaIntegracaoPessoa;

protected:
    QString ObterJsonPassageirosAgencia(const QDateTime&, const QDateTime&) override { return resposta(); }
};

// The module reads the cities of the local server when it is made.
class TAmbienteFormaPessoas : public TImportacaoServidorTeste
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        // The module is made after SetUp because it needs the server while it is constructed;
        // Terminar undoes the two steps in reverse.
        SetUp();
        modulo.reset(TCustomDM::Criar<TDmFormaPessoasBench>());
    }
    void Terminar()
    {
        modulo.reset();
        TearDown();
    }
    std::unique_ptr<TDmFormaPessoasBench> modulo;
};

TAmbienteFormaPessoas* g_ambiente = nullptr;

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
        // Checked after the clock has stopped. Names compare as text, so the one with number 0
        // must be first once sorted. The size is tested first, which keeps front() off an empty
        // list. A failed check ends the benchmark without storing this sample.
        if (linhas.size() != kPessoas || linhas.front().Nome != u"Passageiro 0 Da Silva Souza"_s) {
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
        TDmFormaPessoasBench& modulo = *g_ambiente->modulo;
        // The override ignores both dates, so the period chosen here does not change the rows.
        const QDateTime dia(QDate(2024, 5, 1), QTime(0, 0));
        modulo.ConsultarPessoaVenda(dia, dia);
        QList<TLinhaPessoa> linhas;
        linhas.reserve(modulo.cdsPessoaVenda->RecordCount());
        TDataSetHelper::ForEach(*modulo.cdsPessoaVenda, [&] {
            linhas.append({modulo.cdsPessoaVendaID->AsString(), modulo.cdsPessoaVendaNome->AsString()});
        });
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
        // Name and surname are joined before capitalising: PASSAGEIRO 0 and DA SILVA SOUZA become
        // Passageiro 0 Da Silva Souza, the first name medir expects.
        for (const auto& p : lista)
            linhas.append({QString::fromStdString(p["IdPassageiro"].get<std::string>()),
                           TStringUtils::PrimeiraLetraMaiuscula(QString::fromStdString(p["Nome"].get<std::string>()) + u' ' +
                                                                QString::fromStdString(p["Sobrenome"].get<std::string>()))});
        ordenar(linhas);
        return linhas;
    });
}
BENCHMARK(BM_FormaNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return rodarComAmbiente<TAmbienteFormaPessoas, QCoreApplication>(argc, argv, g_ambiente, [] {
        return relatarRazao(u"5 000 passageiros de um período lidos e listados"_s, "módulo Forma", g_leitor, "nlohmann", g_manual,
                            kMaximo, 1);
    });
}
