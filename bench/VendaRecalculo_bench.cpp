/*
 * Compares the cost of a sale's own rules with plain arithmetic for two edits of the same sale,
 * and turns the result into an exit code. TVendaBench builds the sale in memory through the data
 * modules; TCopiaBench and TPlanoBench are constructed from a finished TVendaBench and work on
 * their own copy of its values. The benchmark functions alternate between two inputs, so that
 * consecutive iterations always bring a change. main picks the recorded times by benchmark name
 * and checks rules against structs only; the passes over datasets are timed but have no target.
 */
#include "BenchRatios.h"
#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/VendaHelper.h"

#include <QCoreApplication>

#include <array>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// An air line of 500 passengers and 20 segments in a sale, in memory. A rate change goes through
// the sale's rules (every passenger's sale values, the line's sums, retentions and totals, the
// sale's totals), and so does a segment moved a day (the line's period, the sale's dates).
// Against them a hand-written pass over plain structs of the same fields does the same arithmetic.
namespace {

constexpr int kPassageiros = 500;
constexpr int kTrechos = 20;
// Upper limit for the rules' time divided by the structs' time, shared by both targets in main: if
// the structs take 2 ms, the rules may take about 6 ms.
constexpr double kMaxRatio = 3.0;
// Alternating between two rates changes the field in each iteration. Neither equals the 5 stored
// by TVendaBench, so the first iteration is a change too. The parse results are dereferenced
// without a check, so both literals must parse.
const TDecimalFixo kCambios[] = {*TDecimalFixo::Parse(u"5,123456"_s, 6), *TDecimalFixo::Parse(u"5,234567"_s, 6)};

// Passenger sale value and its origin-currency twin; line field summed from the passengers' field.
constexpr auto& kParesPassageiro = vmParesPassageiro;
constexpr auto& kSomas = vmSomasPassageiros;
// Sale totals summed from the lines' fields of the same name.
constexpr const char* kTotaisVenda[] = {"TOTAL_DESCONTO", "TAXA_SERVICO", "TOTAL_PRODUTOS", "TOTAL_TAXAS", "FEE_AGENCIA",
                                        "TAXA_DU", "TAXA_RAV", "ABATIMENTOS", "RECEITAS", "FATURAMENTO", "RETENCAO_ISS"};

// The sale the rules work on, built in the order line, passengers, segments, since the other two
// belong to the line. Each benchmark function constructs its own, so edits made by one don't reach
// the next.
struct TVendaBench
{
    TVendaBench()
    {
        TDmPassageiroVenda& p = m.passageiro();
        venda = m.venda.get();
        TQueryDataSet& l = *venda->cdsVendasProdutos;
        l.Append();
        l.FieldByName(u"PRODUTO_ID"_s).setAsString(u"d0000000-0000-4000-8000-000000000001"_s);
        l.FieldByName(u"TIPO"_s).setAsString(u"PA"_s);
        l.FieldByName(u"PASSAGEIROS"_s).setAsString(u"1"_s);
        l.FieldByName(u"FORNECIMENTO_ID"_s).setAsString(u"f0000000-0000-4000-8000-000000000001"_s);
        l.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2027, 3, 10));
        l.FieldByName(u"MOEDA_ORIGEM"_s).setAsString(u"USD"_s);
        l.FieldByName(u"CAMBIO_OPERADORA"_s).setAsString(u"5"_s);
        l.FieldByName(u"PERCENTUAL_COMISSAO"_s).setAsString(u"7"_s);
        l.Post();
        for (int i = 0; i < kPassageiros; ++i) {
            p.cds->Append();
            p.NOME_EMISSAO->setAsString(u"PASSAGEIRO %1"_s.arg(i));
            // Only origin-currency amounts are written; the sale values are derived from them and
            // the rate. Passenger 0 gets 1,000.00 and passenger 499 gets 100000 + 499 * 37 =
            // 118463 cents, 1,184.63; the 500 amounts add up to 546,157.50.
            p.cds->FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsCurrency(Currency::fromCents(100000 + i * 37));
            p.cds->FieldByName(u"TAXA1_MOEDA_ORIGEM"_s).setAsCurrency(Currency::fromCents(5025 + i));
            p.cds->FieldByName(u"TAXA_DU_MOEDA_ORIGEM"_s).setAsCurrency(Currency::fromCents(3000));
            p.cds->Post();
        }
        TDmTrechoAereoClient& t = *venda->TrechoAereo();
        for (int i = 0; i < kTrechos; ++i) {
            t.cds->Append();
            t.ORIGEM->setAsString(i % 2 ? u"LIS"_s : u"GRU"_s);
            t.DESTINO->setAsString(i % 2 ? u"GRU"_s : u"LIS"_s);
            // One segment a day, from 10 March for i = 0 to 29 March for i = 19. The first row
            // therefore sets the line's start and the last one its end, which decides what changes
            // when the first row is moved.
            t.SAIDA->setAsDateTime(QDateTime(QDate(2027, 3, 10).addDays(i), QTime(8, 0)));
            t.CHEGADA->setAsDateTime(QDateTime(QDate(2027, 3, 10).addDays(i), QTime(18, 30)));
            t.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
            t.VOO_NUMERO->setAsInteger(100 + i);
            t.cds->Post();
        }
        // Adding segments may leave the line in edit, and that edit has to be closed before the
        // change logs are merged below.
        if (l.State() != TDataSetState::dsBrowse)
            l.Post();
        // As saved: the benchmark changes a stored sale.
        for (TQueryDataSet* ds : {venda->cdsVendas, venda->cdsVendasProdutos, p.cds, t.cds})
            ds->MergeChangeLog();
    }

    TVendaMemoria m;
    // Not owned: it points into m and is valid only while m lives.
    TDmBaseVendaClient* venda = nullptr;
};

// The same rows in plain datasets of the same fields, without rules: the hand-written pass.
struct TCopiaBench
{
    // Taken after the rules have filled the sale, so the copy starts with the same derived values.
    explicit TCopiaBench(TVendaBench& v)
    {
        copiar(*v.venda->cdsVendas, venda);
        copiar(*v.venda->cdsVendasProdutos, linha);
        copiar(*v.venda->Produto()->FPassageiro->cds, passageiros);
        copiar(*v.venda->TrechoAereo()->cds, trechos);
    }
    // Fields are paired by index, which relies on CopiarEstrutura giving destino the fields of
    // origem in the same order. Only fkData fields are copied. The final merge makes the appended
    // rows the baseline, so the timed edits start from unchanged rows.
    static void copiar(TQueryDataSet& origem, TQueryDataSet& destino)
    {
        TDataSetHelper::CopiarEstrutura(destino, origem);
        destino.OpenEmpty();
        TDataSetHelper::ForEachSemFiltro(origem, [&] {
            destino.Append();
            for (int i = 0; i < origem.FieldCount(); ++i)
                if (origem.Fields(i)->FieldKind() == TFieldKind::fkData)
                    destino.Fields(i)->setValue(origem.Fields(i)->Value());
            destino.Post();
        });
        destino.MergeChangeLog();
    }
    // Returns the field itself, so a value is that of the current row at the moment it is read.
    // linha has a single row here, and that row is the line being recalculated.
    TField& l(const char* n) { return linha.FieldByName(QString::fromLatin1(n)); }

    // The sale's totals from its lines.
    void totaisVenda()
    {
        Currency valorFinal, comissao, somas[std::size(kTotaisVenda)];
        QDate embarque, retorno;
        // Looked up once before the loop; a field follows the current row, so the same pointers
        // serve for further lines.
        std::vector<TField*> campos;
        for (const char* n : kTotaisVenda)
            campos.push_back(&l(n));
        TDataSetHelper::ForEach(linha, [&] {
            valorFinal += l("VALOR_TOTAL").AsCurrency();
            comissao += l("VALOR_COMISSAO").AsCurrency();
            for (size_t i = 0; i < campos.size(); ++i)
                somas[i] += campos[i]->AsCurrency();
            const QDate inicio = l("DATA_INICIO").AsDate(), fim = l("DATA_FIM").AsDate();
            // Earliest start and latest end. A line without a date is passed over, and an
            // accumulator that is still invalid takes the first valid date; if no line has one, it
            // is written as an invalid date.
            if (inicio.isValid() && (!embarque.isValid() || inicio < embarque))
                embarque = inicio;
            if (fim.isValid() && (!retorno.isValid() || fim > retorno))
                retorno = fim;
        });
        venda.Edit();
        // Only the final value is rounded to cents; the commission and the other totals are stored
        // as summed. TPlanoBench does the same.
        venda.FieldByName(u"VALOR_FINAL"_s).setAsCurrency(valorFinal.roundToCents());
        venda.FieldByName(u"COMISSAO_AGENCIA"_s).setAsCurrency(comissao);
        for (size_t i = 0; i < std::size(kTotaisVenda); ++i)
            venda.FieldByName(QString::fromLatin1(kTotaisVenda[i])).setAsCurrency(somas[i]);
        venda.FieldByName(u"DATA_EMBARQUE"_s).setAsDate(embarque);
        venda.FieldByName(u"DATA_RETORNO"_s).setAsDate(retorno);
        venda.Post();
    }

    // Recalculates what depends on the rate in the order of dependency: passengers, the line's
    // sums, the line's formulas, then the sale. The line stays in edit until all its fields are
    // written, and is posted before totaisVenda goes through it.
    void cambio(const TDecimalFixo& taxa)
    {
        linha.Edit();
        l("CAMBIO_OPERADORA").setValue(TDecimalFixo::ParaCampo(taxa));
        std::vector<std::pair<TField*, TField*>> pares;
        // In this loop and the one over pares, venda and origem are fields of a passenger, and
        // venda hides the member dataset. Resolving the names here spares 500 rows the repeated
        // lookup.
        for (const auto& [venda, origem] : kParesPassageiro)
            pares.emplace_back(&passageiros.FieldByName(QString::fromLatin1(venda)),
                               &passageiros.FieldByName(QString::fromLatin1(origem)));
        // The return type has to be spelled out: without it the lambda would return a TField by
        // value instead of the dataset's own field.
        const auto p = [this](const char* n) -> TField& { return passageiros.FieldByName(QString::fromLatin1(n)); };
        TField *valor = &p("VALOR"), *fee = &p("FEE_AGENCIA"), *t1 = &p("TAXA1"), *t2 = &p("TAXA2"), *du = &p("TAXA_DU"),
               *ddu = &p("DESCONTO_TAXA_DU"), *rav = &p("TAXA_RAV"), *drav = &p("DESCONTO_TAXA_RAV");
        TField *cliente = &p("VALOR_CLIENTE"), *taxas = &p("TOTAL_TAXAS"), *total = &p("VALOR_TOTAL");
        Currency somas[std::size(kSomas)];
        std::vector<TField*> somados;
        for (const auto& par : kSomas)
            somados.push_back(&p(par.second));
        TDataSetHelper::ForEach(passageiros, [&] {
            passageiros.Edit();
            // The converted values come first, because the three totals below read them back from
            // the same row. An amount of 1,000.00 at 5.234567 is 5,234.567 before any rounding in
            // ComCambio.
            for (const auto& [venda, origem] : pares)
                venda->setAsCurrency(TVendaHelper::ComCambio(origem->AsCurrency(), taxa));
            cliente->setAsCurrency(valor->AsCurrency() + fee->AsCurrency());
            taxas->setAsCurrency(t1->AsCurrency() + t2->AsCurrency());
            total->setAsCurrency(valor->AsCurrency() + fee->AsCurrency() + t1->AsCurrency() + t2->AsCurrency() +
                                 (du->AsCurrency() - ddu->AsCurrency()) + (rav->AsCurrency() - drav->AsCurrency()));
            passageiros.Post();
            for (size_t i = 0; i < somados.size(); ++i)
                somas[i] += somados[i]->AsCurrency();
        });
        // These are amounts of the line itself, not sums over passengers, so they are converted
        // from their own twins: DESCONTO is read from DESCONTO_MOEDA_ORIGEM.
        for (const char* n : {"ABATIMENTOS", "TAXA_SERVICO", "DESCONTO"})
            l(n).setAsCurrency(TVendaHelper::ComCambio(l(QByteArray(QByteArray(n) + "_MOEDA_ORIGEM").constData()).AsCurrency(), taxa));
        for (size_t i = 0; i < std::size(kSomas); ++i)
            l(kSomas[i].first).setAsCurrency(somas[i]);
        // Reads at the moment of the call, so a formula sees what was written above it. This fixes
        // the order below: the passengers' sums before the totals, and VALOR_COMISSAO before
        // RECEITAS.
        const auto c = [this](const char* n) { return l(n).AsCurrency(); };
        // Retentions without rules come to zero.
        for (const char* n : {"RETENCAO_SOBRE_VALOR", "RETENCAO_SOBRE_TX_SERVICO", "RETENCAO_SOBRE_TX_DURAV",
                              "RETENCAO_SOBRE_TX_EMBARQUE", "RETENCAO_TOTAL", "RETENCAO_TOTAL_MOEDA_ORIGEM", "RETENCAO_ISS",
                              "RETENCAO_ISS_MOEDA_ORIGEM"})
            l(n).setAsCurrency(Currency());
        // With products 100, fee 10 and rebates 5 the client total is 105. Adding taxes of 20, a
        // DU fee of 8 less its discount of 3, a service fee of 4 and taking off a discount of 2
        // gives a VALOR_TOTAL of 132.
        const Currency totalCliente = c("TOTAL_PRODUTOS") + c("FEE_AGENCIA") - c("ABATIMENTOS");
        l("VALOR_TOTAL").setAsCurrency(totalCliente + c("TOTAL_TAXAS") + (c("TAXA_DU") - c("DESCONTO_TAXA_DU")) +
                                       (c("TAXA_RAV") - c("DESCONTO_TAXA_RAV")) + c("TAXA_SERVICO") - c("DESCONTO"));
        l("VALOR_TOTAL_MOEDA_ORIGEM")
            .setAsCurrency(c("TOTAL_PRODUTOS_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM") + c("TOTAL_TAXAS_MOEDA_ORIGEM") +
                           (c("TAXA_DU_MOEDA_ORIGEM") - c("DESCONTO_TAXA_DU_MOEDA_ORIGEM")));
        // The percentage applies to the products alone, without fee or taxes: 7 on 1,000.00 gives
        // 70.00.
        l("VALOR_COMISSAO").setAsCurrency(
            TVendaHelper::AplicarPercentual(c("TOTAL_PRODUTOS"), TVendaHelper::Decimal(l("PERCENTUAL_COMISSAO")), 2));
        l("TOTAL_CLIENTE").setAsCurrency(totalCliente);
        l("TOTAL_CLIENTE_MOEDA_ORIGEM").setAsCurrency(c("TOTAL_PRODUTOS_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM"));
        l("TOTAL_DESCONTO").setAsCurrency(c("DESCONTO") + c("DESCONTO_TAXA_DU") + c("DESCONTO_TAXA_RAV"));
        l("RECEITAS").setAsCurrency(c("VALOR_COMISSAO") + c("VALOR_OVER") + (c("TAXA_DU") - c("DESCONTO_TAXA_DU")) +
                                    c("FEE_AGENCIA") + c("TAXA_SERVICO"));
        l("FATURAMENTO").setAsCurrency(c("TOTAL_PRODUTOS") + c("TAXA_SERVICO") + c("FEE_AGENCIA") +
                                       (c("TAXA_DU") - c("DESCONTO_TAXA_DU")) - c("ABATIMENTOS") - c("DESCONTO"));
        linha.Post();
        totaisVenda();
    }

    // Moves the first segment, then derives the line's period from all segments, since another row
    // may now be the earliest. Moved by +1, the first leaves on 11 March at 08:00, level with the
    // second, so the start goes from 10 to 11 March; -1 takes it back. The end stays at 29 March,
    // 18:30.
    void moverTrecho(int dias)
    {
        trechos.First();
        trechos.Edit();
        TField& saida = trechos.FieldByName(u"SAIDA"_s);
        TField& chegada = trechos.FieldByName(u"CHEGADA"_s);
        saida.setAsDateTime(saida.AsDateTime().addDays(dias));
        chegada.setAsDateTime(chegada.AsDateTime().addDays(dias));
        trechos.Post();
        QDateTime menor, maior;
        TDataSetHelper::ForEach(trechos, [&] {
            // The two fields used for the edit now follow the loop's current row. Null times are
            // left out, and an accumulator that is still invalid takes the first time found.
            if (!saida.IsNull() && (!menor.isValid() || saida.AsDateTime() < menor))
                menor = saida.AsDateTime();
            if (!chegada.IsNull() && (!maior.isValid() || chegada.AsDateTime() > maior))
                maior = chegada.AsDateTime();
        });
        linha.Edit();
        l("DATA_INICIO").setAsDate(menor.date());
        l("HORA_INICIO").setAsTime(menor.time());
        l("DATA_FIM").setAsDate(maior.date());
        l("HORA_FIM").setAsTime(maior.time());
        linha.Post();
        totaisVenda();
    }

    TQueryDataSet venda, linha, passageiros, trechos;
};

// The same arithmetic over plain structs, read from the sale once: the strongest hand-written
// pass (no dataset, no field lookup).
struct TPlanoBench
{
    struct TPassageiro
    {
        // Both arrays are indexed by position in kParesPassageiro: venda[i] is the converted value
        // of origem[i].
        Currency venda[std::size(kParesPassageiro)], origem[std::size(kParesPassageiro)];
        Currency cliente, taxas, total, taxasOrigem;
    };
    struct TTrecho
    {
        QDateTime saida, chegada;
    };
    // Names for positions in kParesPassageiro, which must list its pairs in this order. If the
    // table were reordered this would still compile, but the totals would add up the wrong
    // amounts.
    enum : size_t { Valor, Fee, Taxa1, Taxa2, TaxaDU, DescontoDU, TaxaRAV, DescontoRAV };

    // Loads the inputs once; v is not needed afterwards. The line's totals are not loaded and keep
    // their defaults until cambio computes them, so after moverTrecho alone only the dates carry
    // meaning.
    explicit TPlanoBench(TVendaBench& v)
    {
        TQueryDataSet& p = *v.venda->Produto()->FPassageiro->cds;
        TDataSetHelper::ForEachSemFiltro(p, [&] {
            TPassageiro x;
            for (size_t i = 0; i < std::size(kParesPassageiro); ++i) {
                x.venda[i] = p.FieldByName(QString::fromLatin1(kParesPassageiro[i].first)).AsCurrency();
                x.origem[i] = p.FieldByName(QString::fromLatin1(kParesPassageiro[i].second)).AsCurrency();
            }
            // Taken as stored, because the rate doesn't affect it; cambio only sums it for the
            // line's total in the origin currency.
            x.taxasOrigem = p.FieldByName(u"TOTAL_TAXAS_MOEDA_ORIGEM"_s).AsCurrency();
            passageiros.push_back(x);
        });
        TQueryDataSet& t = *v.venda->TrechoAereo()->cds;
        TDataSetHelper::ForEachSemFiltro(t, [&] {
            trechos.push_back({t.FieldByName(u"SAIDA"_s).AsDateTime(), t.FieldByName(u"CHEGADA"_s).AsDateTime()});
        });
        TQueryDataSet& l = *v.venda->cdsVendasProdutos;
        const auto c = [&l](const char* n) { return l.FieldByName(QString::fromLatin1(n)).AsCurrency(); };
        abatimentosOrigem = c("ABATIMENTOS_MOEDA_ORIGEM");
        taxaServicoOrigem = c("TAXA_SERVICO_MOEDA_ORIGEM");
        descontoOrigem = c("DESCONTO_MOEDA_ORIGEM");
        over = c("VALOR_OVER");
        percentualComissao = TVendaHelper::Decimal(l.FieldByName(u"PERCENTUAL_COMISSAO"_s));
    }

    // Follows the steps of TCopiaBench::cambio, but converts, totals and sums a passenger in one
    // pass of the loop. A change to a formula in one of the two has to be made in the other, or
    // they no longer measure the same arithmetic.
    void cambio(const TDecimalFixo& taxa)
    {
        cambioOperadora = taxa;
        Currency somaOrigem[std::size(kParesPassageiro)], somaVenda[std::size(kParesPassageiro)], taxas, taxasOrigem;
        for (TPassageiro& x : passageiros) {
            for (size_t i = 0; i < std::size(kParesPassageiro); ++i)
                x.venda[i] = TVendaHelper::ComCambio(x.origem[i], taxa);
            x.cliente = x.venda[Valor] + x.venda[Fee];
            x.taxas = x.venda[Taxa1] + x.venda[Taxa2];
            x.total = x.venda[Valor] + x.venda[Fee] + x.venda[Taxa1] + x.venda[Taxa2] +
                      (x.venda[TaxaDU] - x.venda[DescontoDU]) + (x.venda[TaxaRAV] - x.venda[DescontoRAV]);
            for (size_t i = 0; i < std::size(kParesPassageiro); ++i) {
                somaOrigem[i] += x.origem[i];
                somaVenda[i] += x.venda[i];
            }
            taxas += x.taxas;
            taxasOrigem += x.taxasOrigem;
        }
        abatimentos = TVendaHelper::ComCambio(abatimentosOrigem, taxa);
        taxaServico = TVendaHelper::ComCambio(taxaServicoOrigem, taxa);
        desconto = TVendaHelper::ComCambio(descontoOrigem, taxa);
        totalProdutos = somaVenda[Valor];
        fee = somaVenda[Fee];
        totalTaxas = taxas;
        taxaDU = somaVenda[TaxaDU];
        descontoDU = somaVenda[DescontoDU];
        taxaRAV = somaVenda[TaxaRAV];
        descontoRAV = somaVenda[DescontoRAV];
        retencoes = {};
        // Hides the member of the same name, hence the this-> in the assignment further down.
        const Currency totalCliente = totalProdutos + fee - abatimentos;
        valorTotal = totalCliente + totalTaxas + (taxaDU - descontoDU) + (taxaRAV - descontoRAV) + taxaServico - desconto;
        // RAV, rebates, service fee and discount are left out of the origin-currency total, as in
        // the dataset pass.
        valorTotalOrigem = somaOrigem[Valor] + somaOrigem[Fee] + taxasOrigem + (somaOrigem[TaxaDU] - somaOrigem[DescontoDU]);
        comissao = TVendaHelper::AplicarPercentual(totalProdutos, percentualComissao, 2);
        this->totalCliente = totalCliente;
        totalClienteOrigem = somaOrigem[Valor] + somaOrigem[Fee];
        totalDesconto = desconto + descontoDU + descontoRAV;
        receitas = comissao + over + (taxaDU - descontoDU) + fee + taxaServico;
        faturamento = totalProdutos + taxaServico + fee + (taxaDU - descontoDU) - abatimentos - desconto;
        totaisVenda();
    }

    void moverTrecho(int dias)
    {
        // front() needs at least one segment; the fixture supplies 20.
        trechos.front().saida = trechos.front().saida.addDays(dias);
        trechos.front().chegada = trechos.front().chegada.addDays(dias);
        QDateTime menor, maior;
        for (const TTrecho& t : trechos) {
            if (t.saida.isValid() && (!menor.isValid() || t.saida < menor))
                menor = t.saida;
            if (t.chegada.isValid() && (!maior.isValid() || t.chegada > maior))
                maior = t.chegada;
        }
        inicio = menor;
        fim = maior;
        totaisVenda();
    }

    // The sale's totals from its one line.
    void totaisVenda()
    {
        vendaValorFinal = valorTotal.roundToCents();
        vendaComissao = comissao;
        vendaTotais = {totalDesconto, taxaServico, totalProdutos, totalTaxas, fee, taxaDU, taxaRAV, abatimentos,
                       receitas, faturamento, retencoes[7]};
        // inicio and fim are set by moverTrecho. Before that they are null, and so are the dates
        // taken from them.
        embarque = inicio.date();
        retorno = fim.date();
    }

    std::vector<TPassageiro> passageiros;
    std::vector<TTrecho> trechos;
    TDecimalFixo cambioOperadora, percentualComissao;
    Currency abatimentosOrigem, taxaServicoOrigem, descontoOrigem, over;
    Currency abatimentos, taxaServico, desconto, totalProdutos, fee, totalTaxas, taxaDU, descontoDU, taxaRAV, descontoRAV;
    std::array<Currency, 8> retencoes;
    Currency valorTotal, valorTotalOrigem, comissao, totalCliente, totalClienteOrigem, totalDesconto, receitas,
        faturamento;
    QDateTime inicio, fim;
    Currency vendaValorFinal, vendaComissao;
    std::array<Currency, std::size(kTotaisVenda)> vendaTotais;
    QDate embarque, retorno;
};

void BM_CambioRegrasDaVenda(benchmark::State& state)
{
    TVendaBench v;
    TQueryDataSet& l = *v.venda->cdsVendasProdutos;
    int i = 0;
    for (auto _ : state) {
        l.Edit();
        // ++i % 2 picks 5.234567 first and then alternates. Setting the field and posting the line
        // are both timed, so rules that run at either point are counted.
        TVendaHelper::DefinirDecimal(l.FieldByName(u"CAMBIO_OPERADORA"_s), kCambios[++i % 2]);
        l.Post();
    }
    // Checked once, after the timed loop: a time measured on a sale without a positive total would
    // say nothing about the rules.
    if (v.venda->cdsVendas->FieldByName(u"VALOR_FINAL"_s).AsCurrency() <= Currency())
        state.SkipWithError("a venda não totalizou");
}
BENCHMARK(BM_CambioRegrasDaVenda)->Unit(benchmark::kMillisecond);

void BM_CambioLacoManual(benchmark::State& state)
{
    TVendaBench v;
    TCopiaBench c(v);
    int i = 0;
    for (auto _ : state)
        c.cambio(kCambios[++i % 2]);
}
BENCHMARK(BM_CambioLacoManual)->Unit(benchmark::kMillisecond);

void BM_CambioStructsManual(benchmark::State& state)
{
    TVendaBench v;
    TPlanoBench c(v);
    int i = 0;
    for (auto _ : state) {
        c.cambio(kCambios[++i % 2]);
        // Without this the compiler could drop work whose result is never read, and the pass would
        // look faster than it is.
        benchmark::DoNotOptimize(c.vendaValorFinal);
    }
}
BENCHMARK(BM_CambioStructsManual)->Unit(benchmark::kMillisecond);

void BM_TrechoRegrasDaVenda(benchmark::State& state)
{
    TVendaBench v;
    TDmTrechoAereoClient& t = *v.venda->TrechoAereo();
    int i = 0;
    for (auto _ : state) {
        // Alternating +1 and -1 brings the segment back, so the work stays the same. With +1
        // throughout, the start would stick at 11 March, the second segment's day, from the second
        // iteration on.
        const int dias = ++i % 2 ? 1 : -1;
        t.cds->First();
        t.cds->Edit();
        t.SAIDA->setAsDateTime(t.SAIDA->AsDateTime().addDays(dias));
        t.CHEGADA->setAsDateTime(t.CHEGADA->AsDateTime().addDays(dias));
        t.cds->Post();
        // If the segment's change has left the line in edit, posting it here keeps whatever runs
        // on that Post inside the measured time.
        if (v.venda->cdsVendasProdutos->State() != TDataSetState::dsBrowse)
            v.venda->cdsVendasProdutos->Post();
    }
}
BENCHMARK(BM_TrechoRegrasDaVenda)->Unit(benchmark::kMicrosecond);

void BM_TrechoLacoManual(benchmark::State& state)
{
    TVendaBench v;
    TCopiaBench c(v);
    int i = 0;
    for (auto _ : state)
        c.moverTrecho(++i % 2 ? 1 : -1);
}
BENCHMARK(BM_TrechoLacoManual)->Unit(benchmark::kMicrosecond);

void BM_TrechoStructsManual(benchmark::State& state)
{
    TVendaBench v;
    TPlanoBench c(v);
    int i = 0;
    for (auto _ : state) {
        c.moverTrecho(++i % 2 ? 1 : -1);
        benchmark::DoNotOptimize(c.embarque);
    }
}
BENCHMARK(BM_TrechoStructsManual)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    // The names must match the registered functions, as the recorded times are looked up by them.
    const Target targets[] = {
        {"câmbio: regras / structs", reporter.ratio("BM_CambioRegrasDaVenda", "BM_CambioStructsManual"), kMaxRatio, "x"},
        {"trecho: regras / structs", reporter.ratio("BM_TrechoRegrasDaVenda", "BM_TrechoStructsManual"), kMaxRatio, "x"},
    };
    // Exit code 2 stands for a missed target, apart from the 1 returned above when the benchmarks
    // did not run.
    return printTargets(targets) ? 0 : 2;
}
