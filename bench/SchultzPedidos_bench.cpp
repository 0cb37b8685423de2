/*
 * Lists the open orders of one XML document in memory by two routes and compares their times.
 * documento() supplies the text to both, cancelled orders are left out, and each remaining order
 * becomes a TLinha with its voucher and the first plan's date and travellers. listado holds both
 * results to the same expected rows, so a change to the generated text must be carried over to it
 * and to kListados. The samples in g_visao and g_libxml end up in relatarRazao, called from main.
 */
#include "BenchRatios.h"
#include "BenchXml.h"
#include "suppliers/SchultzPedidosAgencia.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <chrono>
#include <cstring>

using namespace Qt::StringLiterals;

// An order document of 5 000 orders (two plans of two travellers each, every total and value)
// loaded and listed through the typed view — status, voucher, the first plan's issue date and
// passenger text, as the query lists them — against a hand-written libxml2 walk of the same
// elements.
namespace {

// The number of orders written, cancelled ones included. The title in main repeats it as text and
// does not follow a change here.
constexpr int kPedidos = 5000;
constexpr double kMaximo = 2.0;

const QByteArray& documento()
{
    static const QByteArray r = []() -> QByteArray {
        QByteArray t = "<?xml version=\"1.0\" encoding=\"utf-8\"?><PedidosAgencia>";
        // The same two travellers go into each plan. The tag Viajante appears at two levels, once
        // for the person and once inside for the name, so a search must start from the right
        // parent.
        const QByteArray viajantes =
            "<Viajante><IdViajante>11</IdViajante><Viajante>Ana Souza</Viajante><Idade>34</Idade><Cpf>529.982.247-25</Cpf>"
            "<ValorTaxas>R$ 12,50</ValorTaxas><ValorMoeda>600,00</ValorMoeda><ValorReais>R$ 3.259,26</ValorReais></Viajante>"
            "<Viajante><IdViajante>12</IdViajante><Viajante>Bruno Lima</Viajante><Idade>36</Idade><Cpf></Cpf>"
            "<ValorTaxas></ValorTaxas><ValorMoeda>400,00</ValorMoeda><ValorReais>2.172,84</ValorReais></Viajante>";
        for (int i = 1; i <= kPedidos; ++i) {
            const QByteArray plano = "<Plano><DataEmissao>04/03/2024</DataEmissao><DataInicial>10/03/2024</DataInicial>"
                                     "<DataFinal>15/03/2024</DataFinal><Dias>5</Dias><Produto>Pacote Orlando</Produto>"
                                     "<TpoProduto>PCT</TpoProduto><DscTpoProduto>Pacote</DscTpoProduto>" +
                                     viajantes + "<SiglaMoeda>USD</SiglaMoeda><ValorMoedaTotal>1000</ValorMoedaTotal></Plano>";
            // Every tenth order is cancelled, which includes the last one, number 5000. The plan
            // is added twice although the readers list the first alone, so the second is weight
            // the parser has to carry.
            t += "<Pedido><Voucher>" + QByteArray::number(i) + "</Voucher><Status>" + (i % 10 == 0 ? "Cancelado" : "Pedido") +
                 "</Status>" + plano + plano +
                 "<SiglaMoeda>USD</SiglaMoeda><ValorMoedaTotal>1000</ValorMoedaTotal><ValorReaisTotal>5.432,10</ValorReaisTotal>"
                 "<ValorTaxasTotal>0</ValorTaxasTotal><ValorFee>50</ValorFee><FormaPagamento>VISA</FormaPagamento>"
                 "<VlrComissaoAgencia>543,21</VlrComissaoAgencia></Pedido>";
        }
        return t + "</PedidosAgencia>";
    }();
    return r;
}

struct TLinha
{
    int voucher = 0;
    QDate data;
    QString passageiro;
};

// 5000 / 10 = 500 cancelled orders leave 4500 rows.
constexpr int kListados = kPedidos - kPedidos / 10;

TAmostras g_visao, g_libxml;

// The rows as the query lists them.
bool listado(const std::vector<TLinha>& linhas)
{
    // As order 5000 is cancelled, the last row must be voucher 4999. The count is tested first, so
    // back() is not called on an empty list.
    return int(linhas.size()) == kListados && linhas.back().voucher == kPedidos - 1 && linhas.back().passageiro == u"Ana Souza +1"_s &&
           linhas.back().data == QDate(2024, 3, 4);
}

template <class F>
void medir(benchmark::State& state, TAmostras& amostras, F&& f)
{
    // Gives both benchmarks the same check and failure message.
    medirConferido(state, amostras, "pedidos não listados", f, listado);
}

void BM_VisaoSchultz(benchmark::State& state)
{
    medir(state, g_visao, [] {
        // x stays in scope for the whole body because the typed orders are obtained from it.
        const std::unique_ptr<TNFERespostaXML> x = Schultz::CarregarPedidosAgencia(documento());
        const Schultz::TXMLPedidosAgenciaType pedidos = Schultz::GetPedidosAgencia(*x);
        std::vector<TLinha> linhas;
        // Reserves room for all 5000 orders, 500 more than are listed, so the vector does not grow
        // during the loop.
        linhas.reserve(size_t(pedidos.Count()));
        for (int i = 0; i < pedidos.Count(); ++i) {
            const Schultz::TXMLPedidoType p = pedidos.Items(i);
            if (p.Status() != u"Pedido"_s)
                continue;
            // Takes the first plan without asking for the count: the generated document gives each
            // order two.
            const Schultz::TXMLPlanoType plano = p.Plano().Items(0);
            const Schultz::TXMLViajanteTypeList viajantes = plano.Viajante();
            QString nome = viajantes.Count() ? viajantes.Items(0).Viajante() : QString();
            // The suffix counts the travellers after the first: two give "Ana Souza +1", and a
            // lone one gets no suffix.
            if (viajantes.Count() > 1)
                nome += u" +"_s + QString::number(viajantes.Count() - 1);
            linhas.push_back({p.Voucher(), Schultz::LerData(plano.DataEmissao()), nome});
        }
        return linhas;
    });
}
BENCHMARK(BM_VisaoSchultz)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_SchultzLibxml(benchmark::State& state)
{
    medir(state, g_libxml, [] {
        const QByteArray& t = documento();
        xmlDocPtr doc = xmlReadMemory(t.constData(), int(t.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
        std::vector<TLinha> linhas;
        for (xmlNodePtr p = xmlDocGetRootElement(doc)->children; p; p = p->next) {
            // The type is tested first, so the search for Status runs on elements alone. Leaving
            // cancelled orders here saves reading their plan.
            if (p->type != XML_ELEMENT_NODE || TextoXmlBench(FilhoXmlBench(p, "Status")) != u"Pedido"_s)
                continue;
            xmlNodePtr plano = FilhoXmlBench(p, "Plano");
            TLinha l;
            l.voucher = TextoXmlBench(FilhoXmlBench(p, "Voucher")).toInt();
            l.data = QDate::fromString(TextoXmlBench(FilhoXmlBench(plano, "DataEmissao")), u"dd/MM/yyyy"_s);
            int n = 0;
            // Travellers sit directly among the plan's other fields, with no list element around
            // them, so the name has to be tested as well. n++ comes last in the condition and so
            // counts travellers only: the first one gives the name, and two leave n at 2.
            for (xmlNodePtr v = plano->children; v; v = v->next)
                if (v->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(v->name), "Viajante") == 0 && n++ == 0)
                    l.passageiro = TextoXmlBench(FilhoXmlBench(v, "Viajante"));
            if (n > 1)
                l.passageiro += u" +"_s + QString::number(n - 1);
            // The row is not used again, so it is moved into the vector rather than copied.
            linhas.push_back(std::move(l));
        }
        // By now the rows are complete and no node pointer is needed any more.
        xmlFreeDoc(doc);
        return linhas;
    });
}
// Same settings as the typed view's benchmark, one pass with manual time, so the two samples are
// taken alike.
BENCHMARK(BM_SchultzLibxml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // No preparation step is passed, as the document is built on first use.
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"Documento de 5 000 pedidos lido e listado"_s, "visão Schultz", g_visao, "libxml2", g_libxml, kMaximo, 1);
    });
}
