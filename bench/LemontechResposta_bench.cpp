/*
 * Times two ways of reading the same generated search answer: the service's reader, which fills
 * its records, and a libxml2 walk, which fills flat structures. Both go through one timing
 * template, which takes the number of requests read and the last flight number and rejects a run
 * where either is wrong. The walk converts even some values it does not keep, so that its work
 * stays close to a full reading. The samples of each side feed the ratio reported at the end.
 */
#include "BenchRatios.h"
#include "suppliers/LeitorLemontech.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>

#include <libxml/parser.h>

#include <cstring>

using namespace Qt::StringLiterals;

// A search answer of 5 000 travel requests (two passengers, a flight booking of two flights with
// fares, payments and tickets, a hotel and a car each) read by the service's reader into its
// records, against a hand-written libxml2 walk of the same elements into plain values.
namespace {

constexpr int kSolicitacoes = 5000;
// The limit handed to the report for the reader's time against the walk's.
constexpr double kMaximo = 2.0;

// One text shared by both sides. The reference stays valid for the whole process.
const QByteArray& resposta()
{
    static const QByteArray r = []() -> QByteArray {
        QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<S:Body><ns2:pesquisarSolicitacaoResponse xmlns:ns2=\"http://lemontech.teste/selfbooking/wsselfbooking/services\">"
                       "<resultadoAcao>SUCESSO</resultadoAcao><numeroSolicitacoes>5000</numeroSolicitacoes>";
        for (int i = 1; i <= kSolicitacoes; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Passenger ids are the request number with 1 or 2 added at the end: request 12 has
            // passengers 121 and 122. The flight booking refers to both and the hotel to the
            // first. The second flight's number, 1510, is what medir() looks for.
            t += "<solicitacao><idSolicitacao>" + n + "</idSolicitacao><dataCriacaoSv>2026-03-13T17:45:10.500-03:00</dataCriacaoSv>"
                 "<dataConclusao>2026-03-14T10:15:00-03:00</dataConclusao><centroDeCusto>CC-100</centroDeCusto><nacional>true</nacional>"
                 "<codigoCliente>CLI-" + n + "</codigoCliente><passageiros>"
                 "<passageiro><idPassageiro>" + n + "1</idPassageiro><nome>Ana</nome><sobrenome>Souza</sobrenome><cpf>39053344705</cpf></passageiro>"
                 "<passageiro><idPassageiro>" + n + "2</idPassageiro><nome>Bruno</nome><sobrenome>Lima</sobrenome><cpf>11144477735</cpf></passageiro>"
                 "</passageiros><aereos><aereo><id>" + n + "</id><localizador>LOC" + n + "</localizador><idPassageiroRef>" + n +
                 "1</idPassageiroRef><idPassageiroRef>" + n + "2</idPassageiroRef><aereoTarifa><classe>EXECUTIVA</classe>"
                 "<aereoTarifaPax><tarifa>100.10</tarifa><taxa>30.5</taxa><taxaDu>12.34</taxaDu></aereoTarifaPax>"
                 "<aereoTarifaPax><tarifa>50</tarifa><taxa>30.5</taxa><taxaDu>0</taxaDu></aereoTarifaPax></aereoTarifa>"
                 "<aereoSeguimento><origem>GRU</origem><destino>SSA</destino>"
                 "<aereoVoo><origem>GRU</origem><dataSaida>2026-04-01T07:00:00-03:00</dataSaida><destino>BSB</destino>"
                 "<dataChegada>2026-04-01T08:35:00-03:00</dataChegada><cia><sigla>XA</sigla></cia><ciaOperacao><sigla>XA</sigla></ciaOperacao>"
                 "<numeroVoo>1402</numeroVoo><idClasse>2</idClasse></aereoVoo>"
                 "<aereoVoo><origem>BSB</origem><dataSaida>2026-04-01T09:10:00-03:00</dataSaida><destino>SSA</destino>"
                 "<dataChegada>2026-04-01T11:40:00-03:00</dataChegada><cia><sigla>XA</sigla></cia><ciaOperacao><sigla>XB</sigla></ciaOperacao>"
                 "<numeroVoo>1510</numeroVoo><idClasse>2</idClasse></aereoVoo></aereoSeguimento>"
                 "<formaPagamento><autorizacao>A1</autorizacao><numero>4111111111111111</numero><parcelas>3</parcelas><valor>361.45</valor>"
                 "<formaPagameno>VI</formaPagameno></formaPagamento>"
                 "<aereoBilhete><bilhete>127240000000" + n + "</bilhete></aereoBilhete><aereoBilhete><bilhete>127250000000" + n +
                 "</bilhete></aereoBilhete><selfbook>true</selfbook><cancelado>false</cancelado>"
                 "<consolidadora><nome>Consolidadora</nome><identificadorIntegracao>315</identificadorIntegracao></consolidadora></aereo></aereos>"
                 "<hoteis><hotel><id>880</id><nome>Hotel Mar Azul</nome><tipoApartamento>DUPLO</tipoApartamento>"
                 "<checkIn>2026-04-01T14:00:00-03:00</checkIn><checkOut>2026-04-04T12:00:00-03:00</checkOut><localizador>HTL-" + n +
                 "</localizador><diaria>200.00</diaria><taxa>15.5</taxa><idPassageiroRef>" + n + "1</idPassageiroRef>"
                 "<local>Av. Oceânica, 100</local><cancelado>false</cancelado></hotel></hoteis>"
                 "<carros><carro><id>330</id><modelo>Compacto</modelo><nomeLocadora>Locadora Sol</nomeLocadora>"
                 "<dataRetirada>2026-04-01T12:00:00-03:00</dataRetirada><dataDevolucao>2026-04-04T10:00:00-03:00</dataDevolucao>"
                 "<localizador>CAR-" + n + "</localizador><diaria>99.9</diaria><taxa>10</taxa><taxaservico>25</taxaservico>"
                 "<quantidadeDiaria>3</quantidadeDiaria><cancelado>false</cancelado></carro></carros>"
                 "<statusSolicitacao>CONCLUIDA</statusSolicitacao><idCliente>77</idCliente></solicitacao>";
        }
        return t + "</ns2:pesquisarSolicitacaoResponse></S:Body></S:Envelope>";
    }();
    return r;
}

TAmostras g_leitor, g_libxml;

// Times one call of f, which has to return the number of requests read and the last flight's
// number. Whatever f builds is destroyed before it returns, so both sides also pay for releasing
// their records.
template <class F>
void medir(benchmark::State& state, TAmostras& amostras, F&& f)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto [lidas, ultimoVoo] = f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The count shows that no request was lost, and the flight number, taken from the last
        // request, shows that the nested levels were read down to the end. The sample is kept only
        // after this test.
        if (lidas != kSolicitacoes || ultimoVoo != u"1510"_s) {
            state.SkipWithError("respostas não lidas");
            return;
        }
        amostras.add(s);
        // The benchmark uses manual time, so this value is the one it reports; the test above is
        // not in it.
        state.SetIterationTime(s);
    }
}

void BM_LeitorLemontech(benchmark::State& state)
{
    medir(state, g_leitor, [] {
        const Lemontech::pesquisarSolicitacaoResponse r = TLeitorLemontech::LerEnvelope(resposta());
        // A reference into the record tree, so the result has to be formed while r still exists.
        // The pair holds its own copy of the flight number, which outlives the tree.
        const auto& voos = r.solicitacao.back().aereos->aereo[0].aereoSeguimento[0].aereoVoo;
        return std::pair{int(r.solicitacao.size()), voos.back().numeroVoo.valor()};
    });
}
// A single pass over the 5000 requests, with the time given by medir().
BENCHMARK(BM_LeitorLemontech)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same values as plain fields.
struct TVooM
{
    // The airline fields hold the text found inside cia and ciaOperacao, such as XA and XB, with
    // no level of their own.
    QString origem, destino, cia, ciaOperacao, numeroVoo;
    QDateTime saida, chegada;
    int idClasse = 0;
};
struct TPaxM
{
    int id = 0;
    QString nome, sobrenome, cpf;
};
// One request with its levels flattened: flight booking, hotel and car have no structures of their
// own. A single field keeps the last value read, while the lists gather values in document order.
// That is enough for the generated answer, which has one of each booking in a request.
struct TSolicitacaoM
{
    int id = 0, idCliente = 0;
    QDateTime criacao, conclusao;
    QString centroCusto, codigoCliente, status, localizador, classe, consolidadora, hotel, apartamento, localHotel, locadora,
        modelo, localizadorHotel, localizadorCarro;
    bool nacional = false;
    QList<TPaxM> pax;
    // Flight and hotel references together: request 12 gives 121, 122 and 121.
    QList<int> refs;
    // One entry for each passenger fare, matched by position: the second fare is 50 in tarifas,
    // 30.5 in taxas and 0 in taxasDu.
    QList<Currency> tarifas, taxas, taxasDu;
    QList<TVooM> voos;
    QList<QString> bilhetes;
    QString autorizacao, numeroCartao, formaPagamento;
    int parcelas = 0, diarias = 0;
    Currency valorPagamento, diaria, taxa, diariaCarro, taxaCarro, servicoCarro;
    QDateTime checkIn, checkOut, retirada, devolucao;
};

// Needs no test of the node type, because filhos() passes on elements only.
bool e(xmlNode* n, const char* nome) { return std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0; }
// libxml2 returns a new string that the caller must release; it is copied into the QString first.
QString s(xmlNode* n)
{
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}
// Text that is not a number gives 0.
int i(xmlNode* n) { return s(n).toInt(); }
// The amounts of the answer have a decimal point, as in 100.10, so the separators are not given.
// Text that does not parse gives a default Currency.
Currency c(xmlNode* n) { return Currency::parse(s(n)).value_or(Currency()); }
// Uses the reader class's own date function on the raw text, so the walk accepts the same date
// format. The value starts as an invalid QDateTime.
QDateTime d(xmlNode* n)
{
    QDateTime r;
    xmlChar* t = xmlNodeGetContent(n);
    TLeitorLemontech::LerDataHora(reinterpret_cast<const char*>(t), r);
    xmlFree(t);
    return r;
}
// Calls f for the element children in document order and passes over text nodes. Each level is
// walked once and every child is compared by name, instead of being searched for again for each
// field.
template <class F>
void filhos(xmlNode* n, F&& f)
{
    for (xmlNode* x = n->children; x; x = x->next)
        if (x->type == XML_ELEMENT_NODE)
            f(x);
}

void BM_LemontechLibxml(benchmark::State& state)
{
    medir(state, g_libxml, [] {
        const QByteArray& dados = resposta();
        // The NONET option keeps libxml2 from fetching anything over the network. The size is
        // passed as an int, which the function requires.
        xmlDoc* doc = xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr, XML_PARSE_NONET);
        QList<TSolicitacaoM> lista;
        xmlNode* body = nullptr;
        // Keeps the last element child found. The envelope has only its body, and the body only
        // the response, so no name is compared at these two levels.
        filhos(xmlDocGetRootElement(doc), [&](xmlNode* x) { body = x; });
        xmlNode* resp = nullptr;
        filhos(body, [&](xmlNode* x) { resp = x; });
        // The result and count elements that come before the requests are passed over here.
        filhos(resp, [&](xmlNode* x) {
            if (!e(x, "solicitacao"))
                return;
            // Filled through references by all the nested lambdas below, so it has to live until
            // the request has been walked completely.
            TSolicitacaoM m;
            filhos(x, [&](xmlNode* y) {
                // The first matching name wins and an element with no match is ignored. The names
                // must equal those of the generated answer letter by letter, or the field silently
                // keeps its default.
                if (e(y, "idSolicitacao")) m.id = i(y);
                else if (e(y, "dataCriacaoSv")) m.criacao = d(y);
                else if (e(y, "dataConclusao")) m.conclusao = d(y);
                else if (e(y, "centroDeCusto")) m.centroCusto = s(y);
                else if (e(y, "nacional")) m.nacional = s(y) == u"true"_s;
                else if (e(y, "codigoCliente")) m.codigoCliente = s(y);
                else if (e(y, "statusSolicitacao")) m.status = s(y);
                else if (e(y, "idCliente")) m.idCliente = i(y);
                else if (e(y, "passageiros")) {
                    // Each child counts as a passenger without its name being compared. The
                    // structure is new for each one, so a missing field cannot take over the
                    // previous passenger's value.
                    filhos(y, [&](xmlNode* p) {
                        TPaxM pax;
                        filhos(p, [&](xmlNode* z) {
                            if (e(z, "idPassageiro")) pax.id = i(z);
                            else if (e(z, "nome")) pax.nome = s(z);
                            else if (e(z, "sobrenome")) pax.sobrenome = s(z);
                            else if (e(z, "cpf")) pax.cpf = s(z);
                        });
                        m.pax.append(pax);
                    });
                } else if (e(y, "aereos")) {
                    filhos(y, [&](xmlNode* a) {
                        // A value cast to void is converted and thrown away: the flat structure
                        // has no field for it, but the cost of reading it still belongs in the
                        // measurement.
                        filhos(a, [&](xmlNode* z) {
                            if (e(z, "localizador")) m.localizador = s(z);
                            else if (e(z, "id")) (void)i(z);
                            else if (e(z, "idPassageiroRef")) m.refs.append(i(z));
                            else if (e(z, "selfbook") || e(z, "cancelado")) (void)(s(z) == u"true"_s);
                            else if (e(z, "aereoTarifa")) {
                                // The class stands once beside the passenger fares, so it goes to
                                // a single field while the amounts of each fare are appended.
                                filhos(z, [&](xmlNode* t) {
                                    if (e(t, "classe")) m.classe = s(t);
                                    else if (e(t, "aereoTarifaPax"))
                                        filhos(t, [&](xmlNode* v) {
                                            if (e(v, "tarifa")) m.tarifas.append(c(v));
                                            else if (e(v, "taxa")) m.taxas.append(c(v));
                                            else if (e(v, "taxaDu")) m.taxasDu.append(c(v));
                                        });
                                });
                            } else if (e(z, "aereoSeguimento")) {
                                // The segment's own origin and destination are read and dropped;
                                // those kept are the ones of each flight inside it.
                                filhos(z, [&](xmlNode* g) {
                                    if (e(g, "origem") || e(g, "destino")) (void)s(g);
                                    else if (e(g, "aereoVoo")) {
                                        TVooM v;
                                        // The airline elements hold a single child, so its text is
                                        // taken without comparing the name.
                                        filhos(g, [&](xmlNode* w) {
                                            if (e(w, "origem")) v.origem = s(w);
                                            else if (e(w, "destino")) v.destino = s(w);
                                            else if (e(w, "dataSaida")) v.saida = d(w);
                                            else if (e(w, "dataChegada")) v.chegada = d(w);
                                            else if (e(w, "cia")) filhos(w, [&](xmlNode* q) { v.cia = s(q); });
                                            else if (e(w, "ciaOperacao")) filhos(w, [&](xmlNode* q) { v.ciaOperacao = s(q); });
                                            else if (e(w, "numeroVoo")) v.numeroVoo = s(w);
                                            else if (e(w, "idClasse")) v.idClasse = i(w);
                                        });
                                        // Appended once its fields are filled. Document order is
                                        // kept, which puts flight 1510 after 1402, as the final
                                        // check needs.
                                        m.voos.append(v);
                                    }
                                });
                            } else if (e(z, "formaPagamento")) {
                                filhos(z, [&](xmlNode* f) {
                                    if (e(f, "autorizacao")) m.autorizacao = s(f);
                                    else if (e(f, "numero")) m.numeroCartao = s(f);
                                    else if (e(f, "parcelas")) m.parcelas = i(f);
                                    else if (e(f, "valor")) m.valorPagamento = c(f);
                                    else if (e(f, "formaPagameno")) m.formaPagamento = s(f);
                                });
                            } else if (e(z, "aereoBilhete")) {
                                // Each ticket element has one child with the number, so the two
                                // elements of a request give two entries.
                                filhos(z, [&](xmlNode* b) { m.bilhetes.append(s(b)); });
                            } else if (e(z, "consolidadora")) {
                                filhos(z, [&](xmlNode* k) { m.consolidadora = s(k); });
                            }
                        });
                    });
                } else if (e(y, "hoteis")) {
                    // Names such as id, localizador and taxa also occur in flights and cars. They
                    // do not mix, because each kind of booking is walked in its own branch and
                    // writes to its own fields; only the passenger references share a list.
                    filhos(y, [&](xmlNode* h) {
                        filhos(h, [&](xmlNode* z) {
                            if (e(z, "id")) (void)i(z);
                            else if (e(z, "nome")) m.hotel = s(z);
                            else if (e(z, "tipoApartamento")) m.apartamento = s(z);
                            else if (e(z, "checkIn")) m.checkIn = d(z);
                            else if (e(z, "checkOut")) m.checkOut = d(z);
                            else if (e(z, "localizador")) m.localizadorHotel = s(z);
                            else if (e(z, "diaria")) m.diaria = c(z);
                            else if (e(z, "taxa")) m.taxa = c(z);
                            else if (e(z, "idPassageiroRef")) m.refs.append(i(z));
                            else if (e(z, "local")) m.localHotel = s(z);
                            else if (e(z, "cancelado")) (void)(s(z) == u"true"_s);
                        });
                    });
                } else if (e(y, "carros")) {
                    // The daily rate and the fee go to fields apart from the hotel's: 99.9 and 10
                    // here against 200.00 and 15.5 there.
                    filhos(y, [&](xmlNode* r) {
                        filhos(r, [&](xmlNode* z) {
                            if (e(z, "id")) (void)i(z);
                            else if (e(z, "modelo")) m.modelo = s(z);
                            else if (e(z, "nomeLocadora")) m.locadora = s(z);
                            else if (e(z, "dataRetirada")) m.retirada = d(z);
                            else if (e(z, "dataDevolucao")) m.devolucao = d(z);
                            else if (e(z, "localizador")) m.localizadorCarro = s(z);
                            else if (e(z, "diaria")) m.diariaCarro = c(z);
                            else if (e(z, "taxa")) m.taxaCarro = c(z);
                            else if (e(z, "taxaservico")) m.servicoCarro = c(z);
                            else if (e(z, "quantidadeDiaria")) m.diarias = i(z);
                            else if (e(z, "cancelado")) (void)(s(z) == u"true"_s);
                        });
                    });
                }
            });
            // Moved, so that the lists and strings of the request are handed over and not copied.
            // Nothing reads m afterwards.
            lista.append(std::move(m));
        });
        // Nothing in the list points into the document, as each text was copied or converted.
        // Freeing it here keeps that cost inside the measured time.
        xmlFreeDoc(doc);
        // The last flight of the last request, as on the reader's side. Taking it needs at least
        // one request with a flight, which the generated answer provides.
        return std::pair{int(lista.size()), lista.back().voos.back().numeroVoo};
    });
}
BENCHMARK(BM_LemontechLibxml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// There is nothing to prepare, so the first callback is empty. The report runs after the
// benchmarks, when both sets of samples are filled, and its result is handed back through
// rodarBenchmarks as the exit code.
int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"Resposta de 5 000 solicitações lida em registros"_s, "leitor Lemontech", g_leitor, "libxml2", g_libxml,
                            kMaximo, 1);
    });
}
