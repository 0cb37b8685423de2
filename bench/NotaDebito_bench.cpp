/*
 * Times the text that the debit note module builds for an air sale held in memory and compares it
 * with a formatter written out by hand. Each benchmark fills its own copy of the same sale, and
 * the module's text must equal the manual text before its timing loop may run. The reporter then
 * gives the ratio of the two times, which main passes on with the limit and turns into the exit
 * code.
 */
#include "BenchRatios.h"
#include "VendaMemoria.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

// The debit note's text of an air line of 500 passengers and 50 segments with every column
// chosen, against a hand-written formatter of the same lines over the same rows.
namespace {

constexpr int kPassageiros = 500;
constexpr int kTrechos = 50;
constexpr double kMaxRatio = 2.0;

// Fills one product line, then its passengers and segments, in the constructor, so building the
// sale stays outside the timed loops.
struct TNotaBench
{
    TNotaBench()
    {
        TParamManager& params = GetParamManager();
        const QString nome = QString::fromLatin1(TNotaDebitoPersonalizadaData::ParamCamposNotaDebitoPersonalizada);
        // A fixture is built on every benchmark call while the parameters are held outside it, so
        // the column list is registered once and found again later.
        if (!params.HasParam(nome))
            params.RegisterParam(nome, u"Passageiros;TotalTaxas;TaxaDURAV;DescontoTaxaDURAV;ValorTotal;Trechos"_s,
                                 TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
        TDmPassageiroVenda& p = m.passageiro();
        venda = m.venda.get();
        TQueryDataSet& l = *venda->cdsVendasProdutos;
        l.Append();
        l.FieldByName(u"PRODUTO_ID"_s).setAsString(u"d0000000-0000-4000-8000-000000000001"_s);
        l.FieldByName(u"TIPO"_s).setAsString(u"PA"_s);
        l.FieldByName(u"PASSAGEIROS"_s).setAsString(u"1"_s);
        l.FieldByName(u"FORNECIMENTO_ID"_s).setAsString(u"f0000000-0000-4000-8000-000000000001"_s);
        l.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2027, 3, 10));
        l.Post();
        // Amounts vary by row, so the formatter does not see one repeated value: passenger 0 has
        // 1000.00 and 50.25 of tax, passenger 499 has 1184.63 and 55.24.
        for (int i = 0; i < kPassageiros; ++i) {
            p.cds->Append();
            p.NOME_EMISSAO->setAsString(u"PASSAGEIRO %1"_s.arg(i));
            p.PASSAGEIRO_NOME->setAsString(u"PASSAGEIRO %1"_s.arg(i));
            p.cds->FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(100000 + i * 37));
            p.cds->FieldByName(u"TAXA1"_s).setAsCurrency(Currency::fromCents(5025 + i));
            p.cds->FieldByName(u"TAXA_DU"_s).setAsCurrency(Currency::fromCents(3000));
            p.cds->Post();
        }
        TDmTrechoAereoClient& t = *venda->TrechoAereo();
        // Even rows fly GRU to LIS and odd rows return, one per day: row 0 leaves on 10/03/2027 as
        // flight 1000, row 49 on 28/04/2027 as flight 1049.
        for (int i = 0; i < kTrechos; ++i) {
            t.cds->Append();
            t.ORIGEM->setAsString(i % 2 ? u"LIS"_s : u"GRU"_s);
            t.DESTINO->setAsString(i % 2 ? u"GRU"_s : u"LIS"_s);
            t.SAIDA->setAsDateTime(QDateTime(QDate(2027, 3, 10).addDays(i), QTime(8, 15)));
            t.CHEGADA->setAsDateTime(QDateTime(QDate(2027, 3, 10).addDays(i), QTime(19, 40)));
            t.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
            t.VOO_NUMERO->setAsString(QString::number(1000 + i));
            t.CLASSE->setAsString(u"Y"_s);
            t.cds->Post();
        }
        // Adding the detail rows may leave the product line out of browse state; posting it again
        // closes that edit before the text is read.
        if (l.State() != TDataSetState::dsBrowse)
            l.Post();
    }
    TVendaMemoria m;
    // Borrowed from m, which owns it, so it is valid as long as this fixture lives.
    TDmBaseVendaClient* venda = nullptr;
};

// A column that is missing or null counts as zero, so sums such as DU plus RAV work when one part
// is absent.
Currency moeda(TDataSet& ds, const char* campo)
{
    TField* f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// The same lines written by hand: fixed columns, every value column chosen.
QString textoManual(TDmBaseVendaClient& v)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Pads on the left up to the width but does not cut, so a longer amount would push the rest of
    // the line to the right.
    const auto valor = [](Currency c, int largura) {
        return TImpressaoPersonalizada::FormatarValor(c).rightJustified(largura, u' ');
    };
    QString r;
    TDataSet& p = *v.Produto()->FPassageiro->cds;
    // The widths here and in the rows must match: 51, 31 and 20 for the texts, then 12, 12, 12, 12
    // and 13 for the amounts.
    r += u"Passageiro"_s.leftJustified(51) + u"Documento"_s.leftJustified(31) + u"Centro de Custo"_s.leftJustified(20) +
         u"       Valor Total Taxas Taxa DU/RAV Desc DU/RAV  Valor Total\n"_s;
    for (p.First(); !p.Eof(); p.Next()) {
        const Currency desconto = moeda(p, "DESCONTO_TAXA_DU") + moeda(p, "DESCONTO_TAXA_RAV");
        // The cost centre is cut to 19 characters inside a column of 20, which leaves a blank
        // before the amount.
        r += p.FieldByName(u"PASSAGEIRO_NOME"_s).AsString().leftJustified(51) +
             p.FieldByName(u"DOCUMENTO"_s).AsString().leftJustified(31) +
             p.FieldByName(u"CENTRO_CUSTO"_s).AsString().left(19).leftJustified(20) + valor(moeda(p, "VALOR_CLIENTE"), 12) +
             valor(moeda(p, "TOTAL_TAXAS"), 12) + valor(moeda(p, "TAXA_DU") + moeda(p, "TAXA_RAV"), 12) +
             valor(desconto, 12) + valor(moeda(p, "VALOR_TOTAL"), 13) + u'\n';
    }
    r += u'\n';
    TDmTrechoAereoClient& t = *v.TrechoAereo();
    // Some locale data ends short day names with a dot; dropping it gives "qua 10/03/2027 08:15",
    // 20 characters, which exactly fills the arrival column and leaves two blanks in the departure
    // one.
    const auto quando = [&](TField* f) {
        QString dia = br.dayName(f->AsDateTime().date().dayOfWeek(), QLocale::ShortFormat);
        if (dia.endsWith(u'.'))
            dia.chop(1);
        return QString(dia + u' ' + br.toString(f->AsDateTime(), u"dd/MM/yyyy hh:mm"_s));
    };
    r += u"Cia  Voo         Classe  Origem                                          Saída                 "
         "Destino                                         Chegada             \n"_s;
    // Airport names are cut to 43 characters: with a three-letter code and a space that makes 47
    // of the 48 columns.
    for (t.cds->First(); !t.cds->Eof(); t.cds->Next())
        r += t.CODIGO_CIA_AEREA->AsString().leftJustified(5) + t.VOO_NUMERO->AsString().leftJustified(12) +
             t.CLASSE->AsString().leftJustified(8) +
             QString(t.ORIGEM->AsString() + u' ' + t.AEROPORTO_ORIGEM->AsString().left(43)).leftJustified(48) +
             QString(quando(t.SAIDA)).leftJustified(22) +
             QString(t.DESTINO->AsString() + u' ' + t.AEROPORTO_DESTINO->AsString().left(43)).leftJustified(48) +
             QString(quando(t.CHEGADA)).leftJustified(20) + u'\n';
    r += u'\n';
    return r;
}

void BM_TextoNotaDebito(benchmark::State& state)
{
    TNotaBench b;
    TNotaDebitoPersonalizadaData dados(*b.venda);
    const QString manual = textoManual(*b.venda);
    // Different texts would make the ratio meaningless, so a mismatch skips the loop. This call
    // also keeps any first-call work out of the timing.
    if (dados.TextoDetalhesNotaDebido() != manual)
        state.SkipWithError("os textos diferem");
    for (auto _ : state)
        benchmark::DoNotOptimize(dados.TextoDetalhesNotaDebido());
}
BENCHMARK(BM_TextoNotaDebito)->Unit(benchmark::kMillisecond);

void BM_TextoManual(benchmark::State& state)
{
    TNotaBench b;
    for (auto _ : state)
        benchmark::DoNotOptimize(textoManual(*b.venda));
}
BENCHMARK(BM_TextoManual)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const Target targets[] = {
        {"nota de débito: texto / formatador manual", reporter.ratio("BM_TextoNotaDebito", "BM_TextoManual"), kMaxRatio,
         "x"},
    };
    // Exit code 1 means the benchmarks did not run, 2 that the target check failed.
    return printTargets(targets) ? 0 : 2;
}
