/*
 * Sets up one local server with seeded sales and one peer with a fixed answer, then times two ways
 * of listing and marking the same requests. The manual walk runs first and leaves its row and mark
 * counts in globals; the data module's run is refused unless it reaches the same counts, so the
 * registration order matters. Each run takes its own time with a steady clock and stores it as a
 * sample, and the final report compares the two sets of samples.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "ParLemontech.h"
#include "data/QueryDataSet.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Field.h"
#include "suppliers/DmLemontechIntegracao.h"
#include "suppliers/LeitorLemontech.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

#include <libxml/parser.h>

using namespace Qt::StringLiterals;

// A day's search of 5 000 travel requests listed and marked by the import data module (the call
// to the service's loopback peer, the answer read, the rows listed and their locators looked up
// in one query of the local server, 500 of them already sold), against a hand-written libxml2
// walk of the same answer into the same rows plus the one locator query through libpq.
namespace {

constexpr int kSolicitacoes = 5000;
// Sale lines seeded, not rows marked: some of their locators belong to cancelled requests, which
// are not listed.
constexpr int kVendidos = 500;
constexpr double kMaxRatio = 3.0;

// Every tenth request is cancelled, which leaves 4500 of the 5000 to list. Each has two
// passengers, so the passenger text needs its " +1" ending, and a hotel locator besides the air
// one.
QByteArray solicitacoes()
{
    QByteArray t;
    for (int i = 1; i <= kSolicitacoes; ++i) {
        const QByteArray n = QByteArray::number(i);
        t += "<solicitacao><idSolicitacao>" + n + "</idSolicitacao><dataConclusao>2026-03-14T12:00:00-03:00</dataConclusao>"
             "<passageiros><passageiro><idPassageiro>1</idPassageiro><nome>Ana</nome><sobrenome>Souza</sobrenome></passageiro>"
             "<passageiro><idPassageiro>2</idPassageiro><nome>Bruno</nome><sobrenome>Lima</sobrenome></passageiro></passageiros>"
             "<aereos><aereo><id>1</id><localizador>LMB" + n + "</localizador><aereoTarifa><classe>ECONOMICA</classe>"
             "<aereoTarifaPax><tarifa>100</tarifa></aereoTarifaPax></aereoTarifa><aereoSeguimento><aereoVoo><origem>GRU</origem>"
             "<destino>SSA</destino><numeroVoo>1400</numeroVoo></aereoVoo></aereoSeguimento></aereo></aereos>"
             "<hoteis><hotel><id>2</id><localizador>HTL" + n + "</localizador><diaria>200</diaria></hotel></hoteis>"
             "<statusSolicitacao>" + (i % 10 == 0 ? "CANCELADA" : "CONCLUIDA") + "</statusSolicitacao></solicitacao>";
    }
    return t;
}

const QByteArray& envelope()
{
    // Built once. ambiente() already asks for it while preparing the peer, so the timed walk finds
    // it ready and does not pay for building it.
    static const QByteArray e = []() -> QByteArray {
        // The return type is written out so that the joined pieces become a QByteArray of their
        // own even where Qt's string builder makes + yield a temporary proxy. The 5000 in
        // numeroSolicitacoes is plain text and has to follow kSolicitacoes.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
               "<ns2:pesquisarSolicitacaoResponse xmlns:ns2=\"" + QByteArray::fromStdString(TParLemontech::Servico()) +
               "\"><resultadoAcao>SUCESSO</resultadoAcao><numeroSolicitacoes>5000</numeroSolicitacoes>" + solicitacoes() +
               "</ns2:pesquisarSolicitacaoResponse></S:Body></S:Envelope>";
    }();
    return e;
}

// What both benchmarks share: the manual one takes the database connection from the server, the
// module takes the client connection and the peer's address.
struct TAmbiente
{
    std::unique_ptr<TBenchLocalServer> servidor;
    std::unique_ptr<TParLemontech> par;
    std::shared_ptr<TClientConnectionRest> conexao;
};

TAmbiente& ambiente()
{
    // Left to the end of the process: the peer's thread and the server outlive the benchmarks.
    static TAmbiente& a = *new TAmbiente;
    // The initializer of a static runs once, so later calls to ambiente() skip the whole
    // preparation.
    static const bool preparado = [] {
        TAmbiente& r = a;
        r.servidor = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_lemontech.json"_s);
        PGconn* db = r.servidor->db();
        // Every tenth listed request was sold already: its air locator is on a sale line.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, empresa_id, pagante_id, data_venda) "
                                    "SELECT md5('venda-lemontech-bench')::uuid::text, p.pessoa_id, e.empresa_id, p.pessoa_id, current_date "
                                    "FROM (SELECT pessoa_id FROM pessoa LIMIT 1) p, (SELECT empresa_id FROM empresa LIMIT 1) e");
        // The sale id is the same md5 expression as in the insert above, which ties the lines to
        // that sale. The locators are LMB9, LMB18 and so on up to LMB4500. Those with g a multiple
        // of 10, such as LMB90, fall on cancelled requests, so at most 450 of the 4500 listed rows
        // can be marked.
        const QByteArray linhas = "INSERT INTO vendas_produtos (vendas_id, produto_id, data_inicio, fornecimento_id, tipo, documento, "
                                  "data_emissao) SELECT md5('venda-lemontech-bench')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a', "
                                  "current_date, md5('fornecimento-aereo-azul')::uuid::text, 'PA', 'LMB' || (g * 9), DATE '2026-03-14' "
                                  "FROM generate_series(1, " + QByteArray::number(kVendidos) + ") g";
        TBenchLocalServer::exec(db, linhas.constData());
        // Refreshes the planner's statistics after the bulk insert, so that the locator queries
        // are planned for the table's real size.
        TBenchLocalServer::exec(db, "ANALYZE vendas_produtos");
        r.servidor->start();
        r.conexao = r.servidor->conectar();
        registrarServicosBench(r.conexao.get());
        // The client side and the peer below take their certificates from the same authority
        // object.
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        Lemontech::TNamespacesLemontech::DefinirRaiz(QString::fromLatin1(TParLemontech::Raiz));
        r.par = std::make_unique<TParLemontech>(AutoridadeLemontech().ac);
        r.par->responder(envelope().toStdString());
        return true;
    }();
    Q_UNUSED(preparado);
    return a;
}

// Written by the manual run and read by the module's run and by the report.
TAmostras g_modulo, g_manual;
int g_linhas = 0, g_marcadas = 0;

void BM_DmLemontech(benchmark::State& state)
{
    TAmbiente& a = ambiente();
    for (auto _ : state) {
        std::unique_ptr<TDmLemontechIntegracao> dm(TCustomDM::Criar<TDmLemontechIntegracao>());
        // Each dataset needs the shared connection before the search below. This and the creation
        // of the module come before the clock starts.
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(a.conexao);
        dm->URL = a.par->endereco();
        dm->Usuario = QString::fromStdString(a.par->Usuario);
        dm->Senha = QString::fromStdString(a.par->Senha);
        dm->DadosAdicionais = u"{\"api_key\":\"%1\"}"_s.arg(QString::fromStdString(a.par->Chave));
        // The same day serves as start and end, which makes it a one-day search.
        const QDateTime dia(QDate(2026, 3, 14), QTime(0, 0));
        const auto t0 = std::chrono::steady_clock::now();
        dm->ConsultarVendas(dia, dia);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int marcadas = 0;
        // Counts the marked rows after the clock has stopped, so that the check costs the module
        // nothing.
        for (dm->cdsVendas->First(); !dm->cdsVendas->Eof(); dm->cdsVendas->Next())
            marcadas += dm->VendasStatus->AsInteger() != 0 ? 1 : 0;
        if (dm->cdsVendas->RecordCount() != g_linhas || marcadas != g_marcadas) {
            state.SkipWithError("linhas ou marcas diferentes das de referência");
            return;
        }
        guardarAmostra(g_modulo, segundos);
        state.SetIterationTime(segundos);
    }
}

// Tests the node type first, as text between elements is a node too. libxml2 keeps the namespace
// prefix apart from the name, so "Body" matches S:Body.
bool e(xmlNode* n, const char* nome) { return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0; }
// Gives the first direct child of that name, or null. A null node also gives null, so calls can be
// nested without testing each level.
xmlNode* filho(xmlNode* n, const char* nome)
{
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (e(c, nome))
            return c;
    return nullptr;
}
// A missing node gives an empty string. The content is a copy that belongs to the caller, hence
// the xmlFree once QString has taken its own.
QString s(xmlNode* n)
{
    xmlChar* t = n ? xmlNodeGetContent(n) : nullptr;
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

struct TLinha
{
    QString documento, passageiro, localizador;
    QDate data;
    int status = 0;
};

// The same rows by hand, then one query of the locators and the marks from a hash table.
void BM_LibxmlLibpq(benchmark::State& state)
{
    // Taken before the clock starts, so that the preparation is not measured even when this is the
    // first call.
    PGconn* db = ambiente().servidor->db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QByteArray& dados = envelope();
        // The document owns all nodes reached below; it can be freed after the loop because the
        // rows hold strings of their own.
        xmlDoc* doc = xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlNode* resposta = filho(filho(xmlDocGetRootElement(doc), "Body"), "pesquisarSolicitacaoResponse");
        QList<TLinha> linhas;
        QHash<QString, int> porDocumento;
        for (xmlNode* sol = resposta->children; sol; sol = sol->next) {
            if (!e(sol, "solicitacao") || s(filho(sol, "statusSolicitacao")) == u"CANCELADA"_s)
                continue;
            TLinha l;
            l.documento = s(filho(sol, "idSolicitacao"));
            QDateTime d;
            xmlChar* t = xmlNodeGetContent(filho(sol, "dataConclusao"));
            TLeitorLemontech::LerDataHora(reinterpret_cast<const char*>(t), d);
            xmlFree(t);
            // The day is that of the local time zone, not of the offset written in the answer.
            l.data = d.toLocalTime().date();
            int n = 0;
            // Walks on from the first passenger through its siblings: the first gives the name and
            // the others are only counted. Ana Souza and Bruno Lima become "Ana Souza +1".
            for (xmlNode* p = filho(filho(sol, "passageiros"), "passageiro"); p; p = p->next)
                if (e(p, "passageiro") && n++ == 0)
                    l.passageiro = s(filho(p, "nome")) + u' ' + s(filho(p, "sobrenome"));
            if (n > 1)
                l.passageiro += u" +"_s + QString::number(n - 1);
            l.localizador = s(filho(filho(filho(sol, "aereos"), "aereo"), "localizador"));
            // A repeated request number is dropped and the first row kept.
            if (porDocumento.contains(l.documento))
                continue;
            porDocumento.insert(l.documento, int(linhas.size()));
            linhas.append(l);
        }
        xmlFreeDoc(doc);
        // Gives 'LMB1','LMB2' and so on, with a comma before each item but the first, so one query
        // covers all rows.
        QByteArray lista;
        for (const TLinha& l : linhas)
            lista += (lista.isEmpty() ? "'" : ",'") + l.localizador.toLatin1() + '\'';
        const QByteArray sql = "SELECT vp.documento, vp.data_emissao FROM vendas_produtos vp JOIN vendas v ON v.id = vp.vendas_id "
                               "WHERE vp.status <> 2 AND vp.documento IN (" + lista + ")";
        PGresult* r = PQexec(db, sql.constData());
        QHash<QString, int> vendidos;
        for (int i = 0; i < PQntuples(r); ++i)
            vendidos[QString::fromLatin1(PQgetvalue(r, i, 0))]++;
        PQclear(r);
        int marcadas = 0;
        for (TLinha& l : linhas)
            if (vendidos.contains(l.localizador)) {
                l.status = 1;
                ++marcadas;
            }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Left for the module's run, which compares its own counts with these.
        g_linhas = int(linhas.size());
        g_marcadas = marcadas;
        guardarAmostra(g_manual, segundos);
        state.SetIterationTime(segundos);
    }
}

// The reference first: it gives the rows and marks the module must reach.
BENCHMARK(BM_LibxmlLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
// One iteration each, timed by the value given to SetIterationTime and not by the library's own
// clock.
BENCHMARK(BM_DmLemontech)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// The environment is prepared in the first callback, ahead of the benchmarks. The second reads the
// samples and counts they left, and its result is the value the run hands back.
int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { ambiente(); }, [] {
        const QString oQue = QString::asprintf("%d solicitações listadas e marcadas (%d linhas, %d já vendidas)", kSolicitacoes, g_linhas,
                                               g_marcadas);
        return relatarRazao(oQue, "TDmLemontechIntegracao", g_modulo, "libxml2 e libpq", g_manual, kMaxRatio, 1);
    });
}
