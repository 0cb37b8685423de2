/*
 * Reads one XML export held in memory by two routes and compares the time they take. Both
 * benchmarks turn the text from exportacao() into a vector of TLinha, and medir passes each body
 * to medirConferido together with listado, which tells whether the rows came out right. The two
 * routes must therefore build the passenger text by the same rule. Their samples go into g_visao
 * and g_libxml, which main hands to relatarRazao.
 */
#include "BenchRatios.h"
#include "BenchXml.h"
#include "suppliers/ReserveExportacao.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <chrono>
#include <cstring>

using namespace Qt::StringLiterals;

// An export of 5 000 bookings (three passengers, two flight legs, the full info block) loaded and
// listed through the typed view — number, issue date, passenger text, as the query lists them —
// against a hand-written libxml2 walk of the same elements.
namespace {

// Also the order number of the last booking, which listado relies on. The report title in main
// spells the count out as text, so the two have to change together.
constexpr int kReservas = 5000;
constexpr double kMaximo = 2.0;

const QByteArray& exportacao()
{
    // Built on the first call and kept, so both readers get the very same bytes.
    static const QByteArray r = []() -> QByteArray {
        QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><reservas>";
        for (int i = 1; i <= kReservas; ++i) {
            // The counter makes the fields of a booking distinct: booking 7 has order 7, code
            // ABC7, ticket 9577 and passenger ids 71, 72 and 73.
            const QByteArray n = QByteArray::number(i);
            t += "<reserva><info><pedido>" + n + "</pedido><solicitante>Ana Souza</solicitante><codemissor>E1</codemissor>"
                 "<emissor>Carla</emissor><datareserva>20240301</datareserva><datapedido>20240301</datapedido>"
                 "<dataemissao>05/03/2024</dataemissao><tipo>1</tipo><obs>Sem bagagem</obs><codreserva>ABC" + n + "</codreserva>"
                 "<formapgto>5</formapgto><formapgtofornecedor>1</formapgtofornecedor><autorizacaocartao>4111</autorizacaocartao>"
                 "<tarifa>1.234,56</tarifa><taxas>50,00</taxas><taxaservico>10,00</taxaservico><comissao>12,00</comissao>"
                 "<fee>100,00</fee><moeda>BRL</moeda><ccusto>CC-42</ccusto><projeto>Sul</projeto><multa>0</multa>"
                 "<origemreserva res=\"WEB\">portal</origemreserva><emissao stkt=\"S\">1</emissao></info><paxs>"
                 "<pax><nome>ANA</nome><bilhetes><bilhete><numero>957" + n + "</numero></bilhete></bilhetes><idpax>" + n + "1</idpax></pax>"
                 "<pax><nome>BRUNO</nome><idpax>" + n + "2</idpax></pax><pax><nome>CAIO</nome><idpax>" + n + "3</idpax></pax></paxs>"
                 "<autorizacao>A</autorizacao><aereos>"
                 "<aereo><codcia>G3</codcia><datainicial>05/03/2024</datainicial><horainicial>08:10</horainicial><codorigem>CGH</codorigem>"
                 "<coddestino>SDU</coddestino><classe>Y</classe><voo>G31234</voo></aereo>"
                 "<aereo><codcia>G3</codcia><datainicial>06/03/2024</datainicial><horainicial>17:05</horainicial><codorigem>SDU</codorigem>"
                 "<coddestino>CGH</coddestino><classe>Y</classe><voo>G31235</voo></aereo></aereos></reserva>";
        }
        return t + "</reservas>";
    }();
    return r;
}

struct TLinha
{
    int pedido = 0;
    QDate data;
    QString passageiro;
};

TAmostras g_visao, g_libxml;

// The rows as the query lists them.
bool listado(const std::vector<TLinha>& linhas)
{
    // The size is compared first, so back() is not reached on an empty list. The last order number
    // shows that the rows kept the document's order, and "ANA +2" stands for the first of three
    // passengers and the two after her.
    return int(linhas.size()) == kReservas && linhas.back().pedido == kReservas && linhas.back().passageiro == u"ANA +2"_s;
}

template <class F>
void medir(benchmark::State& state, TAmostras& amostras, F&& f)
{
    // Message and check are fixed here, so the two benchmarks differ in their reading body and
    // sample set alone.
    medirConferido(state, amostras, "reservas não listadas", f, listado);
}

void BM_VisaoReserve(benchmark::State& state)
{
    medir(state, g_visao, [] {
        Reserve::TReserveExportacao x(exportacao());
        const Reserve::TXMLReservasType reservas = x.ObterReservas();
        std::vector<TLinha> linhas;
        linhas.reserve(size_t(reservas.Count()));
        for (int i = 0; i < reservas.Count(); ++i) {
            const Reserve::TXMLReservaType r = reservas.Items(i);
            const Reserve::TXMLInfoType info = r.info();
            const Reserve::TXMLPaxsType paxs = r.paxs();
            // No passengers give an empty text, one gives the bare name, and three give "ANA +2".
            QString p = paxs.Count() ? paxs.Items(0).nome() : QString();
            if (paxs.Count() > 1)
                p += u" +"_s + QString::number(paxs.Count() - 1);
            linhas.push_back({info.pedido(), Reserve::LerData(info.dataemissao()), p});
        }
        return linhas;
    });
}
// One iteration reads the whole export once; the time is the one set by hand, not the library's
// own clock.
BENCHMARK(BM_VisaoReserve)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ReserveLibxml(benchmark::State& state)
{
    medir(state, g_libxml, [] {
        const QByteArray& t = exportacao();
        // The encoding is left null, so libxml2 takes it from the XML declaration. The flags
        // forbid network access and silence error messages.
        xmlDocPtr doc = xmlReadMemory(t.constData(), int(t.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
        std::vector<TLinha> linhas;
        // The bookings are siblings under the root. Text nodes, such as white space between
        // elements, can sit among them and are passed over.
        for (xmlNodePtr r = xmlDocGetRootElement(doc)->children; r; r = r->next) {
            if (r->type != XML_ELEMENT_NODE)
                continue;
            xmlNodePtr info = FilhoXmlBench(r, "info");
            TLinha l;
            l.pedido = TextoXmlBench(FilhoXmlBench(info, "pedido")).toInt();
            l.data = QDate::fromString(TextoXmlBench(FilhoXmlBench(info, "dataemissao")), u"dd/MM/yyyy"_s);
            int n = 0;
            // The type test stands first, so text nodes do not raise n. The first passenger found
            // at n = 0 gives the name while the rest are merely counted: three leave n at 3, and
            // the suffix becomes n - 1 = 2.
            for (xmlNodePtr p = FilhoXmlBench(r, "paxs")->children; p; p = p->next)
                if (p->type == XML_ELEMENT_NODE && n++ == 0)
                    l.passageiro = TextoXmlBench(FilhoXmlBench(p, "nome"));
            if (n > 1)
                l.passageiro += u" +"_s + QString::number(n - 1);
            linhas.push_back(std::move(l));
        }
        // Frees the whole tree in one go, once the last node pointer has been used.
        xmlFreeDoc(doc);
        return linhas;
    });
}
BENCHMARK(BM_ReserveLibxml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The empty argument means there is nothing to prepare: the document is built when a reader
    // first asks for it.
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"Exportação de 5 000 reservas lida e listada"_s, "visão Reserve", g_visao, "libxml2", g_libxml, kMaximo, 1);
    });
}
