/*
 * Fills an in-memory register of countries, states and cities, then times 10 000 typed names
 * resolved in two ways: through CidadeIDPorNome and through a multimap filled by hand. The
 * generators use fixed seeds, and both benchmarks take the same cities and searches from the
 * shared registro(). Each reports an error when a search finds no city. main hands the ratio of
 * the two times to printTargets with kMaxRatio as the limit, and the exit code is 0 when that
 * accepts it, 2 when it does not and 1 when the benchmarks themselves fail.
 */
#include "BenchRatios.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

// Resolving typed city names over a register the size of Brazil's (5 570 cities) through the
// city lookup, against a hand-written hash of the names already normalised.
namespace {

constexpr int kCidades = 5570;
constexpr int kBuscas = 10000;
constexpr double kMaxRatio = 3.0;

const QStringList kUFs = {u"AC"_s, u"AL"_s, u"AP"_s, u"AM"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                          u"MA"_s, u"MT"_s, u"MS"_s, u"MG"_s, u"PA"_s, u"PB"_s, u"PR"_s, u"PE"_s, u"PI"_s,
                          u"RJ"_s, u"RN"_s, u"RS"_s, u"RO"_s, u"RR"_s, u"SC"_s, u"SP"_s, u"SE"_s, u"TO"_s};
const QStringList kPartes = {u"São"_s, u"João"_s, u"Santa"_s, u"Conceição"_s, u"Itaú"_s, u"Açu"_s, u"Rio"_s,
                             u"Bonito"_s, u"Paraíso"_s, u"do"_s, u"Norte"_s, u"Céu"_s, u"Pé"_s, u"Boa"_s,
                             u"Vista"_s, u"Três"_s, u"Lagoas"_s, u"Ribeirão"_s, u"Jardim"_s, u"União"_s};

struct TCidadeGerada
{
    QString nome, uf;
};

// Each name is three random parts and the index, such as "São Rio Norte 41", so no two cities
// share a name even without accents and case. The 27 states go round in turn: city 26 is in TO and
// city 27 in AC again.
std::vector<TCidadeGerada> cidadesGeradas()
{
    std::vector<TCidadeGerada> cidades;
    std::mt19937 aleatorio(5570);
    for (int i = 0; i < kCidades; ++i) {
        QString nome;
        for (int p = 0; p < 3; ++p)
            nome += kPartes[int(aleatorio() % kPartes.size())] + u' ';
        nome += QString::number(i);
        cidades.push_back({nome, kUFs[i % kUFs.size()]});
    }
    return cidades;
}

// What users type: capitals, no accents, half with the state.
struct TBusca
{
    QString nome, uf;
};

// Draws from the register itself, so every search has an answer and a city may be searched more
// than once. The two remainders give a cycle of six: search 0 is in capitals with its state, 1 in
// lower case without it, 3 in capitals without it. The lower-case names keep their accents.
std::vector<TBusca> buscas(const std::vector<TCidadeGerada>& cidades)
{
    std::vector<TBusca> b;
    std::mt19937 aleatorio(10000);
    for (int i = 0; i < kBuscas; ++i) {
        const TCidadeGerada& c = cidades[aleatorio() % cidades.size()];
        QString nome = i % 3 == 0 ? TStringUtils::RemoverAcentos(c.nome).toUpper() : c.nome.toLower();
        b.push_back({nome, i % 2 == 0 ? c.uf : QString()});
    }
    return b;
}

// Declaration order matters: buscas reads cidades, which must be built first, and members are
// destroyed in reverse, so cidade goes before the estado it points to and estado before pais.
struct TRegistro
{
    std::unique_ptr<TDmPaisClient> pais{TCustomDM::Criar<TDmPaisClient>()};
    std::unique_ptr<TDmEstadoClient> estado{TCustomDM::Criar<TDmEstadoClient>()};
    std::unique_ptr<TDmCidadeClient> cidade{TCustomDM::Criar<TDmCidadeClient>()};
    std::vector<TCidadeGerada> cidades = cidadesGeradas();
    std::vector<TBusca> procuradas = buscas(cidades);

    TRegistro()
    {
        estado->setPaisLookup(pais.get());
        cidade->setEstadoLookup(estado.get());
        pais->cdsPais->OpenEmpty();
        pais->cdsPais->Append();
        pais->PAIS_ID->setAsString(TDmPaisClient::BrasilID());
        pais->NOME->setAsString(u"Brasil"_s);
        pais->cdsPais->Post();
        estado->cdsEstado->OpenEmpty();
        QHash<QString, QString> ids;
        for (const QString& uf : kUFs) {
            estado->cdsEstado->Append();
            estado->PAIS_ID->setAsString(TDmPaisClient::BrasilID());
            estado->SIGLA->setAsString(uf);
            estado->NOME->setAsString(uf);
            estado->cdsEstado->Post();
            // The id is read after Post and kept by abbreviation, the only thing a generated city
            // knows of its state.
            ids.insert(uf, estado->ESTADO_ID->AsString());
        }
        cidade->cdsCidade->OpenEmpty();
        for (const TCidadeGerada& c : cidades) {
            cidade->cdsCidade->Append();
            cidade->NOME->setAsString(c.nome);
            cidade->ESTADO_ID->setAsString(ids.value(c.uf));
            cidade->cdsCidade->Post();
        }
        cidade->cdsCidade->MergeChangeLog();
    }
};

// Built once, by the first benchmark that asks and before its timed loop.
TRegistro& registro()
{
    static TRegistro r;
    return r;
}

void BM_CidadeIDPorNome(benchmark::State& state)
{
    TRegistro& r = registro();
    int achadas = 0;
    for (auto _ : state) {
        achadas = 0;
        for (const TBusca& b : r.procuradas)
            achadas += r.cidade->CidadeIDPorNome(b.nome, b.uf).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(achadas);
    }
    // The count restarts in each iteration, so this judges the last one, where all 10 000 searches
    // must have been found.
    if (achadas != kBuscas)
        state.SkipWithError("cidade não encontrada");
    state.SetItemsProcessed(state.iterations() * kBuscas);
}
BENCHMARK(BM_CidadeIDPorNome)->Unit(benchmark::kMillisecond);

// By hand: the names normalised once into a hash, each search normalised and looked up there.
void BM_HashManual(benchmark::State& state)
{
    TRegistro& r = registro();
    struct TLinha
    {
        QString uf, id;
    };
    std::unordered_multimap<QString, TLinha> linhas;
    linhas.reserve(r.cidades.size());
    r.cidade->cdsCidade->First();
    // The vector and the dataset are walked side by side, which pairs names and ids correctly only
    // while the dataset returns its rows in the order TRegistro posted them.
    for (const TCidadeGerada& c : r.cidades) {
        linhas.emplace(TStringUtils::RemoverCaracteresEspeciais(c.nome).toCaseFolded(),
                       TLinha{c.uf, r.cidade->CIDADE_ID->AsString()});
        r.cidade->cdsCidade->Next();
    }
    int achadas = 0;
    for (auto _ : state) {
        achadas = 0;
        for (const TBusca& b : r.procuradas) {
            const QString nome = TStringUtils::RemoverCaracteresEspeciais(b.nome).toCaseFolded();
            const QString* id = nullptr;
            // Stops at the first row whose state fits; a search without a state takes the first
            // row of that name. The pointer stays valid because the map does not change during the
            // searches.
            for (auto [it, fim] = linhas.equal_range(nome); it != fim && !id; ++it)
                if (b.uf.isEmpty() || it->second.uf.compare(b.uf, Qt::CaseInsensitive) == 0)
                    id = &it->second.id;
            achadas += id ? 1 : 0;
        }
        benchmark::DoNotOptimize(achadas);
    }
    if (achadas != kBuscas)
        state.SkipWithError("cidade não encontrada");
    state.SetItemsProcessed(state.iterations() * kBuscas);
}
BENCHMARK(BM_HashManual)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const Target targets[] = {
        {"CidadeIDPorNome / hash", reporter.ratio("BM_CidadeIDPorNome", "BM_HashManual"), kMaxRatio, "x"},
    };
    return printTargets(targets) ? 0 : 2;
}
