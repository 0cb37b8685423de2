/*
 * Builds one CSV text in memory and times two ways of turning it into dataset rows. The first
 * passes it through the reader, the label mapping and the loader; the second decodes it, splits it
 * and writes the fields directly. Both start each iteration with a new empty dataset and take the
 * same shared bytes. The benchmark names tie the registrations to main(), which looks the two
 * times up by name for the ratio.
 */
#include "BenchRatios.h"
#include "data/QueryDataSet.h"
#include "forms/CargaImportacao.h"
#include "forms/LeitorCSV.h"
#include "forms/MapeamentoImportacao.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

// Reading a 100,000-line CSV file and loading it into the import dataset, against a hand-written
// split-and-append loop over the same bytes that parses the same Brazilian formats but checks
// nothing (no quotes, no column counts, no messages). main() prints the ratio.
namespace {

constexpr int kLinhas = 100000;

const QByteArray& arquivoCsv()
{
    // Built on the first call and kept for the process, so the reference returned stays valid and
    // both loops see identical bytes.
    static const QByteArray dados = [] {
        QByteArray r = "Nome;Documento;Nascimento;Quantidade;Valor;Ativo\r\n";
        // A starting capacity, not a limit: longer lines just make the array grow.
        r.reserve(kLinhas * 64);
        for (int i = 1; i <= kLinhas; ++i) {
            r += "Cliente Agência São João " + QByteArray::number(i) + ';';
            r += QByteArray::number(10000000000LL + i * 7919LL) + ';';
            // The day runs from 1 to 28, so it exists in every month. Line i = 1 reads
            // 10000007919;02/02/1951;1;1.001,01;Sim after the name.
            r += QByteArray::number(1 + i % 28).rightJustified(2, '0') + '/' +
                 QByteArray::number(1 + i % 12).rightJustified(2, '0') + '/' + QByteArray::number(1950 + i % 60) + ';';
            r += QByteArray::number(i % 1000) + ';';
            r += QByteArray::number(i % 100) + '.' + QByteArray::number(i % 1000).rightJustified(3, '0') + ',' +
                 QByteArray::number(i % 100).rightJustified(2, '0') + ';';
            r += (i % 3 ? "Sim" : "Não");
            r += "\r\n";
        }
        return r;
    }();
    return dados;
}

// The display labels repeat the CSV headings word for word, for the mapping by label; the manual
// loop finds the same fields by name.
std::unique_ptr<TQueryDataSet> novoDataSet()
{
    auto ds = std::make_unique<TQueryDataSet>();
    ds->CreateField(u"NOME"_s, TFieldType::ftString, 60)->setDisplayLabel(u"Nome"_s);
    ds->CreateField(u"DOCUMENTO"_s, TFieldType::ftString, 20)->setDisplayLabel(u"Documento"_s);
    ds->CreateField(u"NASCIMENTO"_s, TFieldType::ftDate)->setDisplayLabel(u"Nascimento"_s);
    ds->CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger)->setDisplayLabel(u"Quantidade"_s);
    ds->CreateField(u"VALOR"_s, TFieldType::ftBCD)->setDisplayLabel(u"Valor"_s);
    ds->CreateField(u"ATIVO"_s, TFieldType::ftBoolean)->setDisplayLabel(u"Ativo"_s);
    ds->OpenEmpty();
    return ds;
}

void BM_ImportacaoCsv(benchmark::State& state)
{
    const QByteArray& dados = arquivoCsv();
    for (auto _ : state) {
        // Creating the dataset here, and destroying it below, stay out of the measured time.
        state.PauseTiming();
        auto ds = novoDataSet();
        state.ResumeTiming();
        const TTabelaImportacao tabela = TLeitorCSV::LerDados(dados);
        const auto mapa = TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(*ds));
        const int n = TCargaImportacao::Carregar(*ds, tabela, mapa);
        // A load that dropped rows would look faster than it is, so the count has to match.
        if (n != kLinhas)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
// MinTime adds "/min_time:2.000" to the benchmark's name, and main() looks it up with that suffix:
// change both together.
BENCHMARK(BM_ImportacaoCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DividirEAcrescentarManual(benchmark::State& state)
{
    const QByteArray& dados = arquivoCsv();
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = novoDataSet();
        state.ResumeTiming();
        TField& nome = ds->FieldByName(u"NOME"_s);
        TField& documento = ds->FieldByName(u"DOCUMENTO"_s);
        TField& nascimento = ds->FieldByName(u"NASCIMENTO"_s);
        TField& quantidade = ds->FieldByName(u"QUANTIDADE"_s);
        TField& valor = ds->FieldByName(u"VALOR"_s);
        TField& ativo = ds->FieldByName(u"ATIVO"_s);
        const QString texto = QString::fromUtf8(dados);
        // The text ends in a line break, and SkipEmptyParts drops the empty piece after it.
        const QStringList linhas = texto.split(u"\r\n"_s, Qt::SkipEmptyParts);
        // Starts at 1 to pass over the heading line.
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QStringList c = linhas[i].split(u';');
            ds->Append();
            nome.setValue(c[0]);
            documento.setValue(c[1]);
            nascimento.setValue(QDate::fromString(c[2], u"dd/MM/yyyy"_s));
            quantidade.setValue(c[3].toInt());
            // Comma and point are given explicitly, for amounts such as 1.001,01; one that does
            // not parse becomes a default Currency.
            valor.setValue(QVariant::fromValue(Currency::parse(c[4], u',', u'.').value_or(Currency())));
            ativo.setValue(c[5] == u"Sim"_s);
            ds->Post();
        }
        if (ds->RecordCount() != kLinhas)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DividirEAcrescentarManual)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// Exits with 1 when the benchmarks do not run or the ratio misses its target, otherwise with 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const Target targets[] = {
        {"CSV 100k read+load / split+append", reporter.ratio("BM_ImportacaoCsv/min_time:2.000", "BM_DividirEAcrescentarManual/min_time:2.000"), 2,
         "x"},
    };
    const bool allMet = printTargets(targets);
    return allMet ? 0 : 1;
}
