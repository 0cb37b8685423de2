/*
 * Builds an air ticket sale in foreign currency through the real client modules, saves it, reopens
 * it and applies a chain of edits to rate, segments and passengers. After each step the stored
 * figures are checked twice: against sums and conversions worked out here, and against a snapshot
 * taken before a full recalculation, which must change nothing. The steps share one open sale, so
 * each starts from what the previous one left. Helpers that edit leave posting the line to
 * vrcGravarLinha, which has to run before vrcConferir. At the end the sale is saved and read into
 * a fresh module for comparison.
 */
#include "VendaMemoria.h"
#include "VendaServidorTeste.h"

#include "sales/VendaHelper.h"

#include <QMap>

// A rate change and a moved segment through the sale's rules, step after step, against what the
// figures must be: each passenger's sale side from his origin side and the line's rate, the
// line's sums of its passengers and its period from its segments, and whatever else a full
// recalculation of the line and the sale gives.

namespace {

// Both tables hold pairs of field names. In vrcPares the first is the sale side and the second the
// origin side of a passenger value; in vrcSomas the first is a field of the line and the second
// the passenger field it sums.
constexpr auto& vrcPares = vmParesPassageiro;
constexpr auto& vrcSomas = vmSomasPassageiros;

Currency vrcC(TQueryDataSet& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)).AsCurrency(); }

// Every stored field of every row, as text by key: what a recalculation must leave as it is.
using TFotoVenda = QMap<QString, QString>;

void vrcFotografar(TQueryDataSet& ds, const char* prefixo, TFotoVenda& foto)
{
    TDataSetHelper::ForEach(ds, [&] {
        // Prefix, primary key and field name together make the key, so rows of different datasets
        // with equal ids do not overwrite each other in the one map.
        const QString chave = QString::fromLatin1(prefixo) + ds.PKField()->AsString() + u'.';
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField& f = *ds.Fields(i);
            if (f.FieldKind() != TFieldKind::fkData)
                continue;
            // Null gets a text of its own, so a recalculation that turns null into zero or into an
            // empty string shows up as a change.
            QString texto = f.IsNull() ? u"<nulo>"_s : f.AsString();
            // Decimals are brought to six places before they become text, so the same number held
            // with a different scale, such as 5,1 and 5,100000, does not count as a difference.
            if (f.DataType() == TFieldType::ftFMTBcd && !f.IsNull())
                texto = TDecimalFixo::DeCampo(f.Value(), 6).value_or(TDecimalFixo()).Formatar(false);
            foto.insert(chave + f.FieldName(), texto);
        }
    });
}

TFotoVenda vrcFoto(TDmBaseVendaClient& v)
{
    TFotoVenda foto;
    vrcFotografar(*v.cdsVendas, "venda.", foto);
    vrcFotografar(*v.cdsVendasProdutos, "linha.", foto);
    vrcFotografar(*v.Produto()->FPassageiro->cds, "passageiro.", foto);
    vrcFotografar(*v.TrechoAereo()->cds, "trecho.", foto);
    return foto;
}

void vrcCompararFotos(const TFotoVenda& antes, const TFotoVenda& depois, const char* passo)
{
    // The keys are compared first because the loop walks only the old ones: a row that appears
    // during the recalculation would otherwise go unnoticed, and a missing one would read as empty
    // text.
    EXPECT_EQ(antes.keys(), depois.keys()) << passo;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), depois.value(it.key()).toStdString()) << passo << ": " << it.key().toStdString();
}

// The figures the line's rate and its passengers' origin values give, worked out here.
void vrcConferirPassageirosELinha(TDmBaseVendaClient& v, const char* passo)
{
    TQueryDataSet& l = *v.cdsVendasProdutos;
    TQueryDataSet& p = *v.Produto()->FPassageiro->cds;
    // The rate is read as a fixed decimal, not as currency, since a step below uses six decimals
    // (4,987654).
    const TDecimalFixo cambio = TVendaHelper::Decimal(l.FieldByName(u"CAMBIO_OPERADORA"_s), TVendaHelper::CasasCambio);
    Currency somas[std::size(vrcSomas)];
    TDataSetHelper::ForEach(p, [&] {
        const QString quem = p.FieldByName(u"NOME_EMISSAO"_s).AsString();
        for (const auto& [venda, origem] : vrcPares)
            EXPECT_EQ(vrcC(p, venda), TVendaHelper::ComCambio(vrcC(p, origem), cambio)) << passo << " " << quem.toStdString() << " " << venda;
        // The same identities must hold in both currencies: the first pass reads the sale fields,
        // the second those with the origin suffix. Sale totals are therefore sums of converted
        // parts.
        for (const QByteArray& sufixo : {QByteArray(), QByteArray("_MOEDA_ORIGEM")}) {
            const auto c = [&](const char* nome) { return vrcC(p, QByteArray(QByteArray(nome) + sufixo).constData()); };
            EXPECT_EQ(c("VALOR_CLIENTE"), c("VALOR") + c("FEE_AGENCIA")) << passo << " " << quem.toStdString();
            EXPECT_EQ(c("TOTAL_TAXAS"), c("TAXA1") + c("TAXA2")) << passo << " " << quem.toStdString();
            // Each discount lowers only its own fee. A passenger with VALOR 333,33, TAXA_RAV 10
            // and nothing else totals 343,33; a RAV discount of 4 would make it 339,33.
            EXPECT_EQ(c("VALOR_TOTAL"), c("VALOR") + c("FEE_AGENCIA") + c("TAXA1") + c("TAXA2") +
                                            (c("TAXA_DU") - c("DESCONTO_TAXA_DU")) + (c("TAXA_RAV") - c("DESCONTO_TAXA_RAV")))
                << passo << " " << quem.toStdString();
        }
        for (size_t i = 0; i < std::size(vrcSomas); ++i)
            somas[i] += vrcC(p, vrcSomas[i].second);
    });
    for (size_t i = 0; i < std::size(vrcSomas); ++i)
        EXPECT_EQ(vrcC(l, vrcSomas[i].first), somas[i]) << passo << " " << vrcSomas[i].first;
    // These three belong to the line and are converted from its own origin fields, not summed from
    // passengers. A service fee of 15,33 at 5,1234 is 78,541722 before any rounding in ComCambio.
    for (const char* nome : {"ABATIMENTOS", "TAXA_SERVICO", "DESCONTO"})
        EXPECT_EQ(vrcC(l, nome), TVendaHelper::ComCambio(vrcC(l, QByteArray(QByteArray(nome) + "_MOEDA_ORIGEM").constData()), cambio))
            << passo << " " << nome;
    // The period of the line runs from the first departure to the last arrival.
    TDmTrechoAereoClient& t = *v.TrechoAereo();
    // An invalid date means that no segment has been seen yet. Every segment is scanned because a
    // moved one may no longer stand in date order, so the first and last rows cannot be relied on
    // for the period.
    QDateTime saida, chegada;
    TDataSetHelper::ForEach(*t.cds, [&] {
        if (!saida.isValid() || t.SAIDA->AsDateTime() < saida)
            saida = t.SAIDA->AsDateTime();
        if (!chegada.isValid() || t.CHEGADA->AsDateTime() > chegada)
            chegada = t.CHEGADA->AsDateTime();
    });
    EXPECT_EQ(l.FieldByName(u"DATA_INICIO"_s).AsDate(), saida.date()) << passo;
    EXPECT_EQ(l.FieldByName(u"HORA_INICIO"_s).AsTime(), saida.time()) << passo;
    EXPECT_EQ(l.FieldByName(u"DATA_FIM"_s).AsDate(), chegada.date()) << passo;
    EXPECT_EQ(l.FieldByName(u"HORA_FIM"_s).AsTime(), chegada.time()) << passo;
    EXPECT_EQ(v.cdsVendas->FieldByName(u"DATA_EMBARQUE"_s).AsDate(), saida.date()) << passo;
    EXPECT_EQ(v.cdsVendas->FieldByName(u"DATA_RETORNO"_s).AsDate(), chegada.date()) << passo;
}

// Everything again from the origin values: the passengers' sums taken anew, the line's values,
// its period, its save and the sale's totals. Nothing of what the steps left may change.
void vrcRecalcularTudo(TDmBaseVendaClient& v, const char* passo)
{
    // The snapshot has to come before Edit, while the rows still hold what the step itself
    // produced.
    const TFotoVenda antes = vrcFoto(v);
    TQueryDataSet& l = *v.cdsVendasProdutos;
    // The line is opened because the two calls that follow write to its fields; the sale's totals
    // come after Post, so that they are taken from the finished line.
    l.Edit();
    v.AtualizarValoresProdutoComCambio();
    v.AtualizarPeriodoPorTrechos();
    l.Post();
    v.AtualizarValoresVenda();
    if (v.cdsVendas->State() != TDataSetState::dsBrowse)
        v.cdsVendas->Post();
    vrcCompararFotos(antes, vrcFoto(v), passo);
}

void vrcConferir(TDmBaseVendaClient& v, const char* passo)
{
    // The header may still be in edit after a step; posting it here lets the checks and the first
    // snapshot see settled values.
    if (v.cdsVendas->State() != TDataSetState::dsBrowse)
        v.cdsVendas->Post();
    // An open line means that a step forgot to post. It must be caught here, since the Edit and
    // Post in vrcRecalcularTudo would otherwise hide it.
    ASSERT_EQ(v.cdsVendasProdutos->State(), TDataSetState::dsBrowse) << passo;
    vrcConferirPassageirosELinha(v, passo);
    vrcRecalcularTudo(v, passo);
}

void vrcMoverTrecho(TDmBaseVendaClient& v, int indice, int dias)
{
    TDmTrechoAereoClient& t = *v.TrechoAereo();
    t.cds->First();
    // The index counts from zero in the dataset's current order, which need not be the order in
    // which the segments were entered.
    t.cds->MoveBy(indice);
    t.cds->Edit();
    // Departure and arrival move by the same number of days, so times of day and flight length
    // stay as they were.
    t.SAIDA->setAsDateTime(t.SAIDA->AsDateTime().addDays(dias));
    t.CHEGADA->setAsDateTime(t.CHEGADA->AsDateTime().addDays(dias));
    t.cds->Post();
}

void vrcCambio(TDmBaseVendaClient& v, const char* taxa)
{
    TQueryDataSet& l = *v.cdsVendasProdutos;
    // A segment moved earlier in the same step may have left the line in edit already. The edit
    // stays open on return, so further changes can join it before vrcGravarLinha posts.
    if (l.State() == TDataSetState::dsBrowse)
        l.Edit();
    l.FieldByName(u"CAMBIO_OPERADORA"_s).setAsString(QString::fromLatin1(taxa));
}

void vrcGravarLinha(TDmBaseVendaClient& v)
{
    if (v.cdsVendasProdutos->State() != TDataSetState::dsBrowse)
        v.cdsVendasProdutos->Post();
}

} // namespace

TEST_F(VendaServidor, CambioETrechosSeguemORecalculoCompleto)
{
    const QString fornecedor = vendaSrvPessoa("Companhia", "J");
    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendaSrvVendedor(), vendaSrvPessoa("Pagante"));
    TQueryDataSet& l = *v.cdsVendasProdutos;
    l.Append();
    t.p("PRODUTO_ID").setAsString(QString::fromLatin1(ProdutoConsts::PassagemAerea));
    t.p("FORNECIMENTO_ID").setAsString(psFornecimento(QString::fromLatin1(ProdutoConsts::PassagemAerea), fornecedor));
    t.p("FORNECEDOR_ID").setAsString(fornecedor);
    t.p("TIPO").setAsString(u"PA"_s);
    t.p("PASSAGEIROS").setAsString(u"1"_s);
    t.p("DESTINO").setAsString(u"Internacional"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 5, 2));
    t.p("MOEDA_ORIGEM").setAsString(u"USD"_s);
    t.p("CAMBIO_OPERADORA").setAsString(u"5,1234"_s);
    t.p("PERCENTUAL_COMISSAO").setAsString(u"7"_s);
    t.p("PERCENTUAL_OVER").setAsString(u"1,5"_s);
    t.p("TAXA_SERVICO_MOEDA_ORIGEM").setAsString(u"15,33"_s);
    t.p("ABATIMENTOS_MOEDA_ORIGEM").setAsString(u"2,5"_s);
    t.p("DESCONTO_MOEDA_ORIGEM").setAsString(u"1,07"_s);
    // Posted with its passengers: an air ticket needs them.

    // Origin values only (the sale side follows them); one passenger with nothing to convert and
    // one using every value, the discounts included.
    struct TPassageiroTeste
    {
        const char* nome;
        // Origin values in the order of vrcPares: the loop below writes entry i to the origin
        // field of pair i, so reordering that table changes what these numbers mean.
        const char* valores[8];
    };
    const TPassageiroTeste passageiros[] = {
        {"ANA", {"1000", "25", "85,5", "0", "40", "0", "0", "0"}},
        {"BRUNO", {"999,99", "0", "85,5", "12,35", "40", "3,33", "20", "1,11"}},
        {"CARLA", {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"DIEGO", {"0,01", "7,77", "0", "0,5", "0", "0", "0", "0"}},
    };
    TDmPassageiroVenda& pas = pasVenda(t);
    for (const TPassageiroTeste& x : passageiros) {
        pas.cds->Append();
        pas.NOME_EMISSAO->setAsString(QString::fromLatin1(x.nome));
        for (size_t i = 0; i < std::size(vrcPares); ++i)
            pas.cds->FieldByName(QString::fromLatin1(vrcPares[i].second)).setAsString(QString::fromLatin1(x.valores[i]));
        pas.cds->Post();
    }
    TDmTrechoAereoClient& tr = *v.TrechoAereo();
    // Departures fall on 2, 5, 8 and 11 May, alternating GRU to LIS and back, so the period starts
    // on 2 May at 8:15 and ends on 11 May at 19:40.
    for (int i = 0; i < 4; ++i) {
        tr.cds->Append();
        tr.ORIGEM->setAsString(i % 2 ? u"LIS"_s : u"GRU"_s);
        tr.DESTINO->setAsString(i % 2 ? u"GRU"_s : u"LIS"_s);
        tr.SAIDA->setAsDateTime(QDateTime(QDate(2027, 5, 2).addDays(3 * i), QTime(8, 15)));
        tr.CHEGADA->setAsDateTime(QDateTime(QDate(2027, 5, 2).addDays(3 * i), QTime(19, 40)));
        tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
        tr.VOO_NUMERO->setAsInteger(100 + i);
        tr.cds->Post();
    }
    vrcGravarLinha(v);
    vrcConferir(v, "nova");
    ASSERT_EQ(v.ApplyUpdates(), 0);

    // The sale as saved, in a module of its own: every step below changes a stored sale.
    TVendaTeste r;
    TDmBaseVendaClient& w = r.v();
    ASSERT_TRUE(w.AbrirVenda(v.ID->AsString()));
    // Checked before any step, so a difference caused by saving or loading is not blamed on the
    // first edit.
    vrcConferir(w, "relida");

    // Order matters: the steps build on each other's rates, dates and passengers. The text names
    // the step in a failure message.
    const std::pair<const char*, std::function<void()>> passos[] = {
        {"trecho adiantado", [&] { vrcMoverTrecho(w, 0, -1); vrcGravarLinha(w); }},
        {"câmbio", [&] { vrcCambio(w, "5,4321"); vrcGravarLinha(w); }},
        {"trecho e câmbio numa edição", [&] {
             // The last segment moves before the rate and another one after it, all within one
             // edit of the line, so neither change may undo the effect of the other.
             vrcMoverTrecho(w, 3, 2);
             vrcCambio(w, "4,987654");
             vrcMoverTrecho(w, 1, 1);
             vrcGravarLinha(w);
         }},
        {"câmbio e trecho numa edição", [&] {
             vrcCambio(w, "5,01");
             // With the rows in departure order, the segment of 1 May goes to 31 May. It stops
             // being the start and becomes the end, so the period turns into 6 to 31 May.
             vrcMoverTrecho(w, 0, 30);
             vrcGravarLinha(w);
         }},
        {"passageiro alterado e trecho", [&] {
             TDmPassageiroVenda& p = pasVenda(r);
             ASSERT_TRUE(p.cds->Locate(u"NOME_EMISSAO"_s, u"CARLA"_s));
             p.cds->Edit();
             // CARLA had only zeros until now. At the rate of 5,01 left by the previous step, this
             // tax is worth 50,0499 before rounding.
             p.cds->FieldByName(u"TAXA2_MOEDA_ORIGEM"_s).setAsString(u"9,99"_s);
             p.cds->Post();
             vrcMoverTrecho(w, 2, -1);
             vrcGravarLinha(w);
         }},
        {"câmbio de volta", [&] { vrcCambio(w, "5,1234"); vrcGravarLinha(w); }},
        {"trecho excluído", [&] {
             TDmTrechoAereoClient& t = *w.TrechoAereo();
             t.cds->First();
             // The period must now come from the three segments left, and no date is set by hand
             // to trigger that.
             t.cds->Delete();
             vrcGravarLinha(w);
         }},
        {"passageiro novo e câmbio", [&] {
             TDmPassageiroVenda& p = pasVenda(r);
             p.cds->Append();
             p.NOME_EMISSAO->setAsString(u"EVA"_s);
             // EVA is entered while the rate is 5,1234 and must follow the change to 5,55 below:
             // 333,33 becomes 1849,9815 before rounding.
             p.cds->FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsString(u"333,33"_s);
             p.cds->FieldByName(u"TAXA_RAV_MOEDA_ORIGEM"_s).setAsString(u"10"_s);
             p.cds->Post();
             vrcCambio(w, "5,55");
             vrcGravarLinha(w);
         }},
        {"dois câmbios seguidos", [&] {
             // The second rate must start from the origin values again: 1000 gives 5600 and then
             // 5700. Converting the already converted amount would compound the two rates.
             vrcCambio(w, "5,6");
             vrcGravarLinha(w);
             vrcCambio(w, "5,7");
             vrcMoverTrecho(w, 0, 1);
             vrcGravarLinha(w);
         }},
    };
    for (const auto& [nome, passo] : passos) {
        passo();
        vrcConferir(w, nome);
    }

    // Saved and read again, the rows are what the module held, and total the same.
    ASSERT_EQ(w.ApplyUpdates(), 0);
    TVendaTeste lida;
    ASSERT_TRUE(lida.v().AbrirVenda(v.ID->AsString()));
    // Compared before vrcConferir, which edits and posts the line again and would no longer show
    // the rows purely as read.
    vendaSrvCompararVenda(w, lida.v());
    vrcConferir(lida.v(), "gravada");
    // The sale has a single line, so its final value is that line's total, rounded to cents
    // because the line may carry more decimals.
    EXPECT_EQ(lida.v().cdsVendas->FieldByName(u"VALOR_FINAL"_s).AsCurrency(),
              lida.v().cdsVendasProdutos->FieldByName(u"VALOR_TOTAL"_s).AsCurrency().roundToCents());
}
