/*
 * Times the issue of 1 000 invoices along two paths and compares the seconds. Both paths run
 * through medir, which writes a fresh series to the database, calls the path, counts the requests
 * that reached the loopback service and deletes the rows. The module path opens the series in a
 * data module and hands that to the exporter; the engine path feeds a provider through callbacks
 * that read the same table. Both take their settings from the one parameter manager that conexao
 * fills, so conexao has to run first. The samples gather in two globals that main reads for the
 * ratio.
 */
#include "ACTeste.h"
#include "BenchNotasFiscais.h"
#include "ParSOAP.h"
#include "PrestadorTeste.h"

#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalEletronicaExportacao.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/NFEGinfes.h"
#include "platform/Field.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

// 1 000 service invoices issued to the loopback Ginfes service in 20 batches of 50: the whole
// issue on the invoice module (preparation, numbering, the engine's batches signed and posted, the
// write-back of every batch) against the engine alone generating, signing and posting the same
// batches of notes built from the same rows.
namespace {

// Has to be a whole multiple of kPorLote: medir expects kNotas / kPorLote requests, 1000 / 50 =
// 20. With 1010 notes the integer division would still give 20 although the last 10 need a batch
// of their own.
constexpr int kNotas = 1000;
constexpr int kPorLote = 50;
constexpr double kMaximo = 3.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kSaoCaetano = u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}"_s;
// Raised before each use, so the series run E1, E2 and so on, and no two iterations of a run share
// rows.
int g_serie = 0;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_emissao_nfse.json"_s);
        server->start();
        return server;
    }();
    return *s;
}

// The city's service: every batch gets its protocol.
struct TCidadeBench
{
    // Declared before par, which is given its address: members are destroyed in reverse order, so
    // the peer goes before the authority it points to.
    TACTeste acServidor{"AC Servidores Bench"};
    TACTeste acEmpresa{"AC Empresas Bench"};
    QTemporaryDir pasta;
    std::unique_ptr<TParSOAP> par;

    TCidadeBench()
    {
        // The file sits in pasta, and the fixture is a static object, so the path handed over here
        // stays valid while the benchmarks run.
        const QString ac = QDir(pasta.path()).filePath(u"ac.pem"_s);
        acServidor.GravarPEM(ac);
        TWebServiceUtils::DefinirAutoridades(ac);
        const QByteArray pfx = acEmpresa.PKCS12(acEmpresa.Emitir("Agencia Central", std::string(), 21), "s");
        // Both lambdas hold the certificate bundle by value, because the factory is called long
        // after this constructor has returned and its locals are gone. The password returned with
        // the bundle must be the one it was packed with above.
        TNFEBaseAssinadorLote::DefinirFabricaPadrao(
            [pfx] { return std::make_unique<TNFEAssinadorXML>([pfx] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
        par = std::make_unique<TParSOAP>(TParSOAP::TOpcoes{"127.0.0.1", &acServidor, nullptr});
        // Each request gets the same answer, whatever batch it carries. The protocol B-1 in it is
        // the value contarEmitidas later looks for in the rows, so the two must change together.
        par->verificador("/ginfes", [](const TParSOAP::TPedido&) -> std::optional<std::string> {
            const QString documento = u"<EnviarLoteRpsResposta xmlns=\"urn:resposta\"><NumeroLote>1</NumeroLote>"
                                      u"<DataRecebimento>2024-05-01T10:00:00</DataRecebimento><Protocolo>B-1</Protocolo>"
                                      u"</EnviarLoteRpsResposta>"_s;
            // The inner document travels as escaped text inside the return element, not as child
            // elements: toHtmlEscaped turns each < into &lt;, and the receiver has to unescape it
            // before it can parse it.
            const QString resposta = u"<ns1:RecepcionarLoteRpsV3Response xmlns:ns1=\"http://producao.ginfes.com.br\"><return>"_s +
                                     documento.toHtmlEscaped() + u"</return></ns1:RecepcionarLoteRpsV3Response>"_s;
            return resposta.toStdString();
        });
    }
};

TCidadeBench& cidade()
{
    static TCidadeBench c;
    return c;
}

// Prepares everything both benchmarks share, once, on the first call; later calls only return the
// same connection.
std::shared_ptr<TClientConnectionRest> conexao()
{
    static const std::shared_ptr<TClientConnectionRest> c = [] {
        auto conn = conexaoNotasFiscais(servidor());
        TParamManager& m = GetParamManager();
        RegistrarNFSe(m);
        RegistrarNotasFiscaisEletronicas();
        m.SetParamValue(u"NFECidade"_s, kSaoCaetano);
        // The first call of cidade() happens here, and its constructor also installs the
        // authorities and the signer factory, so these are in place before an invoice is issued.
        m.SetParamValue(u"NFEWebServiceURL"_s, cidade().par->endereco(u"/ginfes"_s));
        // This limit is what splits the 1 000 notes into the 20 requests medir checks for.
        m.SetParamValue(u"NFELimitePorLote"_s, kPorLote);
        m.SetParamValue(u"NFENumeroUltimoLote"_s, 0);
        m.SetParamValue(u"NFESimplesNacional"_s, false);
        m.SetParamValue(u"NFECodigoAtividade"_s, u"7911-2/00"_s);
        m.SetParamValue(u"NFECodigoServico"_s, u"09.02"_s);
        // This rate and the approximate tax percentage below have twins in the engine benchmark,
        // the 2 of AliquotaISS and the 10 in carregarNotas. Change them in pairs, or the two sides
        // will issue different notes.
        m.SetParamValue(u"ISS"_s, 2);
        m.SetParamValue(u"PercAproxTributos"_s, u"10"_s);
        return conn;
    }();
    return c;
}

// Fresh unissued invoices of a series of their own (the numbering's series too), one item each,
// to a company in Rio de Janeiro.
QByteArray novasNotas()
{
    // The series is a letter and digits only, which lets the queries of this benchmark join it
    // between quotes without escaping.
    const QByteArray serie = "E" + QByteArray::number(++g_serie);
    GetParamManager().SetParamValue(u"SerieRPS"_s, QString::fromLatin1(serie));
    inserirNotasFiscaisBench(servidor().db(), "bench-emissao", kEmpresa.toUtf8(), serie, kNotas, false,
                             {"Avenida Atlântica", "Copacabana", "22010000", "3304557", "2132850000"});
    return serie;
}

// Counts the rows that show the whole write-back: status, number, batch and the protocol the peer
// hands out. A row that lacks one of them is left out, so the total falls below kNotas and medir
// reports an error.
int contarEmitidas(const QByteArray& serie)
{
    PGresult* r = PQexec(servidor().db(), QByteArray("SELECT count(*) FROM nota_fiscal WHERE serie = '" + serie +
                                           "' AND situacao = 'AR' AND numero IS NOT NULL AND nfse_protocolo = 'B-1' "
                                           "AND nfse_lote IS NOT NULL").constData());
    const int n = atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    return n;
}

// Takes the series out after its measurement, so that the next one does not run over a table grown
// by 1 000 rows.
void apagar(const QByteArray& serie)
{
    TBenchLocalServer::exec(servidor().db(), QByteArray("DELETE FROM nota_fiscal WHERE serie = '" + serie + "'").constData());
}

TAmostras g_emissao, g_motor;
// The peer's request list is not emptied between iterations, so medir takes a difference: 20
// before and 40 after means 20 batches.
size_t g_pedidosAntes = 0;

// One issue per iteration over a fresh series; only the issue is timed. Every batch must reach the
// city, and for the module's side every row end "AR", numbered, with the protocol.
void medir(benchmark::State& state, TAmostras& amostras, bool ConfereGravacao,
           const std::function<void(const QByteArray& Serie)>& Emitir)
{
    for (auto _ : state) {
        // With manual time the reported figure is the one given to SetIterationTime; the pauses
        // keep the preparation and the checks out of the library's own CPU time.
        state.PauseTiming();
        const QByteArray serie = novasNotas();
        g_pedidosAntes = cidade().par->pedidos().size();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            Emitir(serie);
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const int lotes = int(cidade().par->pedidos().size() - g_pedidosAntes);
        // The engine's callbacks write nothing to the database, so for that side there is nothing
        // to count and kNotas stands in to let the comparison below pass.
        const int emitidas = ConfereGravacao ? contarEmitidas(serie) : kNotas;
        apagar(serie);
        state.ResumeTiming();
        // Tested before the sample is kept, so an incomplete issue ends the benchmark and never
        // enters the ratio.
        if (lotes != kNotas / kPorLote || emitidas != kNotas) {
            state.SkipWithError(qPrintable(u"lotes %1, emitidas %2"_s.arg(lotes).arg(emitidas)));
            return;
        }
        guardarAmostra(amostras, segundos);
        state.SetIterationTime(segundos);
    }
}

void BM_EmissaoNFSeModulo(benchmark::State& state)
{
    auto conn = conexao();
    medir(state, g_emissao, true, [&conn](const QByteArray& serie) {
        std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
        // Each data set must be pointed at the bench connection before Open below uses it.
        for (TQueryDataSet* ds : nf->QueryDataSets())
            ds->setClientConnection(conn);
        // Limits the data module to this iteration's series. Building the module, opening it and
        // exporting all fall inside the timed part.
        nf->cdsNotaFiscal->AddCondition(nf->SERIE, qcEqual, QString::fromLatin1(serie));
        nf->cdsNotaFiscal->Open();
        TNotaFiscalEletronicaExportacao exportacao(*nf);
        exportacao.Exportar();
    });
}
BENCHMARK(BM_EmissaoNFSeModulo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The notes of the rows, as the loader would give them, numbered in issue-date order.
void carregarNotas(PGconn* db, const QByteArray& serie, TListaNotasFiscais& l)
{
    // The columns are read below by position, from 0 for the id to 15 for natureza_operacao, so a
    // new one belongs at the end. The join gives one row per item, which equals one per note only
    // because each note has a single item. The date is formatted here so that it parses the same
    // under any server date style.
    PGresult* r = PQexec(db, QByteArray("SELECT n.nota_fiscal_id, n.serie, to_char(n.data_emissao, 'YYYY-MM-DD'), n.valor_total, "
                              "n.cpf_cnpj, n.nome_razao_social, n.endereco, n.endereco_numero, n.bairro, n.cep, "
                              "c.codigo_ibge, n.telefone, n.email, i.descricao, i.valor_total, n.natureza_operacao "
                              "FROM nota_fiscal n JOIN nota_fiscal_item i USING (nota_fiscal_id) LEFT JOIN cidade c ON "
                              "c.cidade_id = n.cidade_id WHERE n.serie = '" + serie + "' ORDER BY n.data_emissao, "
                              "n.nota_fiscal_id").constData());
    for (int i = 0; i < PQntuples(r); ++i) {
        // A null column arrives as an empty string, as PQgetvalue gives it.
        const auto v = [r, i](int c) { return QString::fromUtf8(PQgetvalue(r, i, c)); };
        TNFENotaFiscal& nf = *l.Add();
        nf.NFID = v(0);
        nf.NumeroNF = i + 1;
        nf.SerieNF = v(1);
        nf.DataEmissao = QDateTime(QDate::fromString(v(2), u"yyyy-MM-dd"_s), QTime());
        nf.NaturezaOperacao = v(15);
        nf.Situacao = u"NE"_s;
        const Currency valor = *Currency::parse(v(3));
        nf.ValorTotal = nf.ValorLiquido = nf.ValorTotalServico = valor;
        nf.PercentualAproxTributoMunicipal = Currency::fromUnits(10);
        nf.ValorAproxTributoMunicipal = TDmNotaFiscal::CalcularImposto(nf.PercentualAproxTributoMunicipal, valor);
        TNFETomador& t = nf.Tomador();
        t.setCPF_CNPJ(v(4));
        t.setRazaoSocial(v(5));
        t.setEndereco(v(6));
        t.setEnderecoNro(v(7));
        t.setBairro(v(8));
        t.setCEP(v(9));
        t.setCidade(u"Rio de Janeiro"_s);
        t.UF = u"RJ"_s;
        t.setCodigo_IBGE(v(10));
        t.setTelefone(v(11));
        t.setEmail(v(12));
        TNFENotaFiscalItem& item = nf.AdicionarItem();
        item.setDescricao(v(13));
        item.Valor = item.ValorTotalServico = *Currency::parse(v(14));
        // With one item per note, the item carries the whole of the note's approximate tax.
        item.ValorAproxTributos = nf.ValorAproxTributoMunicipal;
    }
    PQclear(r);
}

void BM_EmissaoNFSeMotor(benchmark::State& state)
{
    // Called for its effects: the parameters read by OnCarregarParametros and the signer come from
    // it, also when this benchmark is run alone.
    conexao();
    PGconn* db = servidor().db();
    medir(state, g_motor, false, [db](const QByteArray& serie) {
        TNFEBaseGinfes provedor;
        provedor.Criar();
        provedor.OnCarregarDadosPrestador = [](TNFEPrestador& p) {
            PreencherPrestadorTeste(p);
            p.Tipo = TNFETipoPessoa::tnpJuridica;
            p.setCodigo_IBGE(u"3550308"_s);
            p.AliquotaISS = Currency::fromUnits(2);
        };
        provedor.OnCarregarNotasFiscais = [db, &serie](TListaNotasFiscais& l) { carregarNotas(db, serie, l); };
        provedor.OnCarregarNotaFiscal = provedor.OnCarregarNotasFiscais;
        // Turns a rejected note into an exception that medir catches and reports, with the errors
        // of the first note in the list, or no detail if the list is empty.
        provedor.OnNotasInvalidas = [](TListaNotasFiscais& l) {
            throw Exception(u"notas inválidas: %1"_s.arg(l.Count() ? l.Items(0)->Erros().join(u"; "_s) : QString()));
        };
        provedor.OnNotasFiscaisGeradas = [](TListaNotasFiscais&) {};
        // Copies each setting the provider asks for from the shared manager, so the engine works
        // with the same address and batch limit as the module.
        provedor.OnCarregarParametros = [](TNFEParametroConfig& c) {
            for (const QString& chave : c.Chaves())
                c.GetParametro(chave).Valor = GetParamManager().GetParamValue(chave);
        };
        // Left empty so that the engine's run does not change the shared parameters.
        provedor.OnGravarParametros = [](TNFEParametroConfig&) {};
        provedor.ExportarRPS();
    });
}
BENCHMARK(BM_EmissaoNFSeMotor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The label spells out the counts, so it has to follow kNotas and kPorLote by hand.
    return rodarBenchmarks<QApplication>(argc, argv, [] { conexao(); }, [] {
        return relatarRazao(u"Emissão de 1 000 notas fiscais em 20 lotes de 50"_s, "módulo de notas fiscais", g_emissao,
                            "motor NFS-e sem módulo", g_motor, kMaximo, 1);
    });
}
