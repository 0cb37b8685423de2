/*
 * Times the CTA exporter over made-up card sales and compares it with a plain loop that builds the
 * same lines. Both sides read one data module, filled once by modulo(), and share its dataset's
 * cursor and index, so they have to run one after the other. The exporter's benchmark first checks
 * its lines against arquivoManual() and takes samples only when they are equal. Both benchmarks
 * leave their samples in file-level lists, which main() hands over for the ratio after the runs.
 */
#include "BenchRatios.h"

#include "commissions/CartaoPassagemExportacaoCPB_CTA.h"
#include "commissions/DmCartaoPassagemCTA_CPB.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

// The CTA file of 100 000 rows (validation, the split between a sale's payments and the
// records) against a hand-written loop formatting the same records over the same rows.
namespace {

constexpr int kLinhas = 100000;
constexpr double kMaxRatio = 2.0;

TDmCartaoPassagemCTA_CPB& modulo()
{
    // The lambda runs on the first call only, so both benchmarks get the same rows. They call
    // modulo() before starting their clocks, which keeps the filling out of the samples.
    static const std::unique_ptr<TDmCartaoPassagemCTA_CPB> dm = [] {
        std::unique_ptr<TDmCartaoPassagemCTA_CPB> d(TCustomDM::Criar<TDmCartaoPassagemCTA_CPB>());
        TQueryDataSet& ds = *d->cdsCPB_CTA;
        ds.OpenEmpty();
        // Three rows a sale: the fare of two passengers on one payment, the RAV fee on another.
        for (int i = 0; i < kLinhas; ++i) {
            // Row 7 gives venda 2 and papel 1, the second passenger; papel 2 is the fee row. As
            // 100 000 is not a multiple of 3, the last sale, 33333, has a single fare row.
            const int venda = i / 3, papel = i % 3;
            ds.Append();
            d->FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(u"pagamento-%1-%2"_s.arg(venda).arg(papel == 2));
            d->NUMERO_AUTORIZACAO->setAsString(u"AUT%1%2"_s.arg(venda, 6, 10, QChar(u'0')).arg(papel == 2 ? u'B' : u'A'));
            // Three digits of airline code and ten of number make 13 characters, so the shortening
            // of long tickets is exercised on every row.
            d->BILHETE->setAsString(u"957%1"_s.arg(1000000000 + i));
            d->DATA_VENDA->setAsDate(QDate(2026, 1, 1).addDays(venda % 300));
            d->VALOR_TRANSACAO->setAsFloat(papel == 2 ? 40.25 : 1234.567 + venda % 100);
            d->PASSAGEIRO->setAsString(u"Passageira de Número %1 da Silva"_s.arg(i));
            // The fee row takes the id of the sale's first passenger: row 8 gets passageiro-6.
            d->PASSAGEIRO_ID->setAsString(u"passageiro-%1"_s.arg(papel == 1 ? i : i - papel));
            d->CENTRO_CUSTO->setAsString(u"CC-%1"_s.arg(venda % 40));
            // The zero padding makes text order equal numeric order, so sorting on VENDA_ID keeps
            // the sales in the order they are added here.
            d->VENDA_ID->setAsString(u"venda-%1"_s.arg(venda, 6, 10, QChar(u'0')));
            d->NUMERO_VENDA->setAsInteger(venda + 1);
            d->OPERADORA_CARTAO->setAsString(u"Visa"_s);
            d->NUMERO_CARTAO->setAsString(u"4556737586899855"_s);
            d->CIA_AEREA->setAsString(u"Azul Celeste Linhas Aéreas"_s);
            d->ACORDO_EMPRESA->setAsFloat(0);
            d->DESCONTO_REBATE->setAsFloat(venda % 7);
            d->TARIFA->setAsFloat(800 + venda % 50);
            d->TAXA_EMBARQUE->setAsFloat(60.5);
            d->TRECHOS->setAsString(u"GRU/SDU//SDU/GRU"_s);
            d->CLASSE->setAsString(u"Y"_s);
            d->DATA_INICIO->setAsDate(QDate(2026, 6, 1).addDays(venda % 90));
            d->CODIGO_CIA_AEREA->setAsString(u"ACL"_s);
            d->NUMERO_IATA->setAsString(u"957"_s);
            d->TAXA_DU->setAsFloat(papel == 2 ? 0 : 25);
            d->TAXA_RAV->setAsFloat(papel == 2 ? 40 : 0);
            d->OUTRAS_TAXAS->setAsFloat(0.25);
            d->DESCONTO_TAXA_DU->setAsFloat(papel == 2 ? 0 : 5);
            d->DESCONTO_TAXA_RAV->setAsFloat(0);
            d->REFERENTE->setAsInteger(papel == 2 ? 1 : 0);
            ds.Post();
        }
        ds.First();
        return d;
    }();
    return *dm;
}

// Gives exactly largura characters: the final true cuts longer text, so the fields after it keep
// their columns.
QString texto(const QString& v, int largura)
{
    return v.leftJustified(largura, u' ', true);
}

QString valor(Currency v)
{
    return v.toString(2, u',').leftJustified(50, u' ');
}

// Pads but does not cut: a number with more than largura digits would lengthen the record.
QString digitos(qint64 v, int largura)
{
    return QString::number(v).rightJustified(largura, u'0');
}

QString data(const QDate& d)
{
    return d.toString(u"yyyyMMdd"_s);
}

// The same records written by hand: the sales whose fee went on a payment of its own first, then
// every row in the dataset's order.
QStringList arquivoManual(TDmCartaoPassagemCTA_CPB& d)
{
    TQueryDataSet& ds = *d.cdsCPB_CTA;
    // Whether a sale is split depends on all its rows, so a first pass gathers its authorisations
    // and fee mark before any row is written.
    QHash<QString, QSet<QString>> autorizacoes;
    QSet<QString> comTaxaRAV;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        autorizacoes[d.VENDA_ID->AsString()].insert(d.NUMERO_AUTORIZACAO->AsString());
        if (d.REFERENTE->AsInteger() == 1)
            comTaxaRAV.insert(d.VENDA_ID->AsString());
    }
    QStringList linhas;
    linhas.reserve(ds.RecordCount() + 2);
    // 1 + 8 + 30 + 1666 + 6 = 1711 characters, the length of the row records and the trailer too.
    // The date and name must be those exportador() supplies, or the comparison fails on this line.
    linhas << u"0"_s + data(QDate(2026, 12, 19)) + texto(u"Agência Central"_s, 30) + QString(1666, u' ') + u"000001"_s;
    // Counts rows from 1, so after the loop it is one more than the number of rows, 100001 here,
    // and goes into the trailer twice.
    int n = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
        const QString venda = d.VENDA_ID->AsString();
        // Both conditions are needed: sale 2 has two authorisations and a fee row, so it is split;
        // the last sale has neither and keeps all its amounts on its one row.
        const bool dividir = autorizacoes[venda].size() > 1 && comTaxaRAV.contains(venda);
        const bool rav = d.REFERENTE->AsInteger() == 1;
        QString bilhete = d.BILHETE->AsString();
        // 9571000000007 becomes 1000000007, which fills the ten columns exactly; left whole, it
        // would be cut to 9571000000.
        if (bilhete.size() > 11 && bilhete.startsWith(d.NUMERO_IATA->AsString()))
            bilhete.remove(0, 3);
        const Currency taxa = d.TAXA_DU->AsCurrency() + d.TAXA_RAV->AsCurrency() + d.OUTRAS_TAXAS->AsCurrency() -
                              d.DESCONTO_TAXA_DU->AsCurrency() - d.DESCONTO_TAXA_RAV->AsCurrency();
        QString l;
        l.reserve(1711);
        l += u"2"_s + texto(d.NUMERO_AUTORIZACAO->AsString(), 21) + u"0"_s + texto(bilhete, 10) +
             data(d.DATA_VENDA->AsDate()) + digitos(d.VALOR_TRANSACAO->AsCurrency().raw() / 100, 14) +
             texto(d.PASSAGEIRO->AsString(), 100) + texto(d.CENTRO_CUSTO->AsString(), 50);
        // In a split sale each amount appears on one side only. For sale 2, rows 6 and 7 carry the
        // fare of 802,00 and the 60,50 tax with charges of zero, while row 8 has zero for both and
        // charges of 40 + 0.25 = 40,25.
        l += QString(100, u' ') + texto(d.CIA_AEREA->AsString(), 50) + QString(50, u' ') +
             valor(d.DESCONTO_REBATE->AsCurrency()) + QString(50, u' ') +
             valor(dividir && rav ? Currency() : d.TARIFA->AsCurrency()) +
             valor(dividir && rav ? Currency() : d.TAXA_EMBARQUE->AsCurrency()) + texto(d.TRECHOS->AsString(), 50) +
             texto(d.CLASSE->AsString(), 50) + QString(900, u' ') + valor(dividir && !rav ? Currency() : taxa) +
             QString(50, u' ') + digitos(n, 6);
        linhas << l;
    }
    linhas << u"9"_s + digitos(n, 7) + QString(1697, u' ') + digitos(n, 6);
    return linhas;
}

TAmostras amostrasCTA, amostrasManual;

std::unique_ptr<TCartaoPassagemExportacaoCTA> exportador()
{
    auto e = std::make_unique<TCartaoPassagemExportacaoCTA>(&modulo());
    // Fixed name and date, so the header does not change with the day or the machine.
    e->ObterNomeEmpresa = [] { return u"Agência Central"_s; };
    e->ObterDataAtual = [] { return QDate(2026, 12, 19); };
    return e;
}

void BM_ArquivoCTA(benchmark::State& state)
{
    auto e = exportador();
    e->GerarArquivo();
    // The manual loop reads the rows in the order the generation has just left them. On a
    // difference the error makes the timed loop below run zero times, so no sample is stored.
    if (e->Arquivo() != arquivoManual(modulo()))
        state.SkipWithError("os arquivos diferem");
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        e->GerarArquivo();
        benchmark::DoNotOptimize(e->Arquivo().size());
        guardarAmostra(amostrasCTA, std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
    }
}
BENCHMARK(BM_ArquivoCTA)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ArquivoManual(benchmark::State& state)
{
    // In the order the CTA file leaves the rows, as the generation above does.
    modulo().cdsCPB_CTA->setIndexFieldNames(u"VENDA_ID"_s);
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const QStringList linhas = arquivoManual(modulo());
        benchmark::DoNotOptimize(linhas.size());
        guardarAmostra(amostrasManual, std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
    }
}
BENCHMARK(BM_ArquivoManual)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    return relatarRazao(u"Arquivo CTA de %1 linhas"_s.arg(kLinhas), "gerador", amostrasCTA, "laço manual",
                        amostrasManual, kMaxRatio, 0);
}
