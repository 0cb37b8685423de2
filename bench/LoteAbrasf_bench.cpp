/*
 * Measures exporting 1 000 invoices into one XML batch file and marking them as exported in the
 * database, once through the invoice module and its export engine, once with hand-written libxml2
 * and libpq code. Both sides go through medir, which inserts a fresh series, times the export
 * function it was given, counts the marked rows and the files, and deletes the series again. The
 * server, the connection and the engine's parameters are created once and shared. The counter
 * g_lote links the parts: it names the series and numbers the batch on the manual side.
 */
#include "BenchNotasFiscais.h"
#include "GeradorAbrasfTeste.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/RegistrarNFSe.h"
#include "platform/Field.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

#include <libxml/xmlwriter.h>

using namespace Qt::StringLiterals;

// 1 000 service invoices exported as one ABRASF batch file of a city and written back in one
// save, through the engine on the invoice module and the local server, against a hand-written
// libxml2 writer over the same rows read with libpq and the same updates in one transaction.
namespace {

// Also given to the engine as NFELimitePorLote, so that a whole series fits one batch; medir
// accepts exactly one file per export.
constexpr int kNotas = 1000;
constexpr double kMaximo = 2.5;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
// The city factory is registered under this id and the NFECidade parameter holds the same one,
// which is how the parameter points to the registered city.
const QString kCidade = u"{5B0E2A71-9C3D-4E8F-A1B2-C3D4E5F6A7B8}"_s;
// Raised by novoLote for each new series. The manual side uses the current value as the batch
// number, both in the file and in the updates.
int g_lote = 0;

TBenchLocalServer& servidor()
{
    // Created and started on the first call and kept for the rest of the process; both sides and
    // the helpers below use its connection.
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_lote_abrasf.json"_s);
        server->start();
        return server;
    }();
    return *s;
}

std::shared_ptr<TClientConnectionRest> conexao()
{
    // The registration of the city and the parameters are done once, together with the connection,
    // because the lambda initialises a static. Further calls only hand out the same connection.
    static const std::shared_ptr<TClientConnectionRest> c = [] {
        auto conn = conexaoNotasFiscais(servidor());
        TParamManager& m = GetParamManager();
        RegistrarNFSe(m);
        ObterNFEManager().Registrar(
            std::make_unique<TCidadeLoaderFactory<TProvedorAbrasfArquivoTeste>>(kCidade, u"Cidade do Bench ABRASF, SP"_s));
        m.SetParamValue(u"NFECidade"_s, kCidade);
        m.SetParamValue(u"NFELimitePorLote"_s, kNotas);
        m.SetParamValue(u"NFESimplesNacional"_s, false);
        m.SetParamValue(u"NFECodigoAtividade"_s, u"7911-2/00"_s);
        m.SetParamValue(u"NFECodigoServico"_s, u"09.02"_s);
        // The rate must agree with the manual side, which has it as literals: the factor 5 in the
        // tax and 0.0500 in Aliquota.
        m.SetParamValue(u"ISS"_s, 5);
        return conn;
    }();
    return c;
}

// Fresh numbered invoices of a series of their own, one item each, waiting to be exported.
QByteArray novoLote()
{
    // Gives A1, A2, A3 and so on. No two iterations share a series, so the export, the count and
    // the delete can pick their rows by series alone.
    const QByteArray serie = "A" + QByteArray::number(++g_lote);
    inserirNotasFiscaisBench(servidor().db(), "bench-abrasf", kEmpresa.toUtf8(), serie, kNotas, true,
                             {"Rua Augusta", "Consolação", "01305000", "3550308", "1132850000"});
    return serie;
}

int contarExportadas(const QByteArray& serie)
{
    // Counts the rows that have both signs of a finished export, the situation AR and a batch
    // number. Both sides must leave their rows in this state.
    PGresult* r = PQexec(servidor().db(), QByteArray("SELECT count(*) FROM nota_fiscal WHERE serie = '" + serie +
                                           "' AND situacao = 'AR' AND nfse_lote IS NOT NULL").constData());
    const int n = atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    return n;
}

void apagar(const QByteArray& serie)
{
    // Keeps the table from growing with each iteration, which would make later exports read among
    // more rows than earlier ones.
    TBenchLocalServer::exec(servidor().db(), QByteArray("DELETE FROM nota_fiscal WHERE serie = '" + serie + "'").constData());
}

TAmostras g_motor, g_manual;

// One export per iteration over a fresh series: Exportar writes the batch file into the folder and
// the rows back; only that is timed. The rows must end "AR" with their batch and one file be there.
void medir(benchmark::State& state, TAmostras& amostras,
           const std::function<void(const QByteArray& Serie, const QString& Pasta)>& Exportar)
{
    for (auto _ : state) {
        // Inserting the series and creating the folder are preparation. The reported figure comes
        // from SetIterationTime, and the pause keeps this work off the library's own clock as
        // well.
        state.PauseTiming();
        const QByteArray serie = novoLote();
        // A new folder for each iteration, removed with its content at the end of it, so the file
        // count below cannot include an earlier export.
        QTemporaryDir pasta;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            Exportar(serie, pasta.path());
        } catch (const Exception& e) {
            // The manual side may have thrown between BEGIN and COMMIT on this connection. The
            // rollback ends that transaction; with none open, PostgreSQL merely answers with a
            // warning.
            PQclear(PQexec(servidor().db(), "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The figures are collected and the series is deleted before they are judged, so an
        // iteration that fails the check leaves no rows behind.
        const int exportadas = contarExportadas(serie);
        const int arquivos = int(QDir(pasta.path()).entryList({u"*.xml"_s}, QDir::Files).size());
        apagar(serie);
        state.ResumeTiming();
        if (exportadas != kNotas || arquivos != 1) {
            state.SkipWithError(qPrintable(u"exportadas %1, arquivos %2"_s.arg(exportadas).arg(arquivos)));
            return;
        }
        // Reached only with all rows marked and one file written, so incomplete exports add no
        // sample.
        guardarAmostra(amostras, segundos);
        state.SetIterationTime(segundos);
    }
}

void BM_LoteAbrasfMotor(benchmark::State& state)
{
    auto conn = conexao();
    medir(state, g_motor, [&conn](const QByteArray& serie, const QString& pasta) {
        // A new module per iteration starts without rows from the series before. Creating it and
        // connecting its data sets falls within the timed export.
        std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
        for (TQueryDataSet* ds : nf->QueryDataSets())
            ds->setClientConnection(conn);
        nf->cdsNotaFiscal->AddCondition(nf->SERIE, qcEqual, QString::fromLatin1(serie));
        nf->cdsNotaFiscal->Open();
        // Reading the invoices and their details counts as part of the engine's time, just as the
        // SELECT does on the manual side.
        nf->cdsNotaFiscal->FetchAllDetails(true);
        TNotaFiscalEletronica nfe(nf.get());
        // The exporter asks for its folder through this callback. Holding pasta by reference is
        // enough, because ExportarRPS is called while medir's call is still running.
        nfe.OnSolicitarDiretorioExportacao = [&pasta] { return pasta; };
        nfe.ExportarRPS();
    });
}
// One iteration is one export of 1 000 invoices; without the fixed count the library would choose
// the number of repetitions itself.
BENCHMARK(BM_LoteAbrasfMotor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void elemento(xmlTextWriterPtr w, const char* nome, const QByteArray& valor)
{
    // An empty value writes no element at all. PQgetvalue gives an empty string for NULL, so an
    // invoice without an e-mail gets no Email element instead of an empty one.
    if (!valor.isEmpty())
        xmlTextWriterWriteElement(w, BAD_CAST nome, BAD_CAST valor.constData());
}

void BM_LoteAbrasfManual(benchmark::State& state)
{
    PGconn* db = servidor().db();
    // Three steps under one clock: read the rows, write the file, mark the rows in one
    // transaction.
    medir(state, g_manual, [db](const QByteArray& serie, const QString& pasta) {
        // The code below reads columns by position, so the order of this list matters: 0 is the
        // id, 4 the total, 15 the item's description. The join gives one row per item, which
        // equals one per invoice here because each has a single item. The left joins keep invoices
        // whose city or state is not found.
        PGresult* r = PQexec(db, QByteArray("SELECT n.nota_fiscal_id, n.numero, n.serie, to_char(n.data_emissao, 'YYYY-MM-DD'), "
                                  "n.valor_total, n.cpf_cnpj, n.nome_razao_social, n.endereco, n.endereco_numero, "
                                  "n.bairro, c.codigo_ibge, e.sigla, n.cep, n.telefone, n.email, i.descricao, "
                                  "i.valor_total FROM nota_fiscal n JOIN nota_fiscal_item i USING (nota_fiscal_id) "
                                  "LEFT JOIN cidade c ON c.cidade_id = n.cidade_id LEFT JOIN estado e ON "
                                  "e.estado_id = c.estado_id WHERE n.serie = '" + serie + "' ORDER BY n.data_emissao, "
                                  "n.numero").constData());
        const QString arquivo = QDir(pasta).filePath(u"lote.xml"_s);
        xmlTextWriterPtr w = xmlNewTextWriterFilename(arquivo.toLocal8Bit().constData(), 0);
        xmlTextWriterSetIndent(w, 1);
        xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
        xmlTextWriterStartElement(w, BAD_CAST "EnviarLoteRpsEnvio");
        xmlTextWriterWriteAttribute(w, BAD_CAST "xmlns", BAD_CAST "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
        xmlTextWriterStartElement(w, BAD_CAST "LoteRps");
        xmlTextWriterWriteAttribute(w, BAD_CAST "Id", BAD_CAST "Lote");
        xmlTextWriterWriteAttribute(w, BAD_CAST "versao", BAD_CAST "1.00");
        elemento(w, "NumeroLote", QByteArray::number(g_lote));
        elemento(w, "Cnpj", "47058362000105");
        elemento(w, "InscricaoMunicipal", "31245678");
        // The count stands before the list in the file; it is known here because the whole result
        // has already been read.
        elemento(w, "QuantidadeRps", QByteArray::number(PQntuples(r)));
        xmlTextWriterStartElement(w, BAD_CAST "ListaRps");
        // Collected while the file is written and used for the updates, when the result they came
        // from has been cleared. QByteArray holds copies, so they outlive it.
        std::vector<QByteArray> ids;
        for (int i = 0; i < PQntuples(r); ++i) {
            const auto v = [r, i](int c) { return QByteArray(PQgetvalue(r, i, c)); };
            ids.push_back(v(0));
            // Money is handled in whole cents, and llround removes the binary error of atof. For
            // 1234.56, valor is 123456 and the tax is (123456 * 5 + 50) / 100 = 6173, written as
            // 61.73. Adding 50 rounds halves up for amounts that are not negative, and
            // rightJustified keeps two decimals, so 5 cents end in 05.
            const long long valor = llround(atof(PQgetvalue(r, i, 4)) * 100);
            const QByteArray total = QByteArray::number(valor / 100) + '.' + QByteArray::number(valor % 100).rightJustified(2, '0');
            const long long iss = (valor * 5 + 50) / 100;
            const QByteArray textoIss = QByteArray::number(iss / 100) + '.' + QByteArray::number(iss % 100).rightJustified(2, '0');
            xmlTextWriterStartElement(w, BAD_CAST "Rps");
            xmlTextWriterStartElement(w, BAD_CAST "InfRps");
            // Number, series and type run together: invoice 12 of series A3 gives Rps_12A31.
            xmlTextWriterWriteAttribute(w, BAD_CAST "Id", BAD_CAST QByteArray("Rps_" + v(1) + v(2) + "1").constData());
            xmlTextWriterStartElement(w, BAD_CAST "IdentificacaoRps");
            elemento(w, "Numero", v(1));
            elemento(w, "Serie", v(2));
            elemento(w, "Tipo", "1");
            xmlTextWriterEndElement(w);
            elemento(w, "DataEmissao", v(3) + "T09:00:00");
            elemento(w, "NaturezaOperacao", "1");
            elemento(w, "OptanteSimplesNacional", "2");
            elemento(w, "IncentivadorCultural", "2");
            elemento(w, "Status", "1");
            xmlTextWriterStartElement(w, BAD_CAST "Servico");
            xmlTextWriterStartElement(w, BAD_CAST "Valores");
            elemento(w, "ValorServicos", total);
            elemento(w, "IssRetido", "2");
            elemento(w, "ValorIss", textoIss);
            elemento(w, "BaseCalculo", total);
            elemento(w, "Aliquota", "0.0500");
            elemento(w, "ValorLiquidoNfse", total);
            xmlTextWriterEndElement(w);
            elemento(w, "ItemListaServico", "09.02");
            elemento(w, "CodigoTributacaoMunicipio", "7911200");
            elemento(w, "Discriminacao", v(15) + ": R$ " + total);
            elemento(w, "CodigoMunicipio", "3550308");
            xmlTextWriterEndElement(w);
            xmlTextWriterStartElement(w, BAD_CAST "Prestador");
            elemento(w, "Cnpj", "47058362000105");
            elemento(w, "InscricaoMunicipal", "31245678");
            xmlTextWriterEndElement(w);
            xmlTextWriterStartElement(w, BAD_CAST "Tomador");
            xmlTextWriterStartElement(w, BAD_CAST "IdentificacaoTomador");
            xmlTextWriterStartElement(w, BAD_CAST "CpfCnpj");
            elemento(w, "Cnpj", v(5));
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
            elemento(w, "RazaoSocial", v(6));
            xmlTextWriterStartElement(w, BAD_CAST "Endereco");
            elemento(w, "Endereco", v(7));
            elemento(w, "Numero", v(8));
            elemento(w, "Bairro", v(9));
            elemento(w, "CodigoMunicipio", v(10));
            elemento(w, "Uf", v(11));
            elemento(w, "Cep", v(12));
            xmlTextWriterEndElement(w);
            xmlTextWriterStartElement(w, BAD_CAST "Contato");
            elemento(w, "Telefone", v(13));
            elemento(w, "Email", v(14));
            // From here the ends close Contato, Tomador, InfRps and Rps, in that order.
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
        }
        // Also closes ListaRps, LoteRps and the root, which are still open. Freeing the writer
        // then closes the file, so it is complete when medir looks for it.
        xmlTextWriterEndDocument(w);
        xmlFreeTextWriter(w);
        PQclear(r);
        // One transaction for all the updates, so there is one commit instead of a thousand. An
        // exception in between leaves it open for the ROLLBACK in medir.
        TBenchLocalServer::exec(db, "BEGIN");
        const QByteArray lote = QByteArray::number(g_lote);
        for (const QByteArray& id : ids)
            TBenchLocalServer::execParams(db, "UPDATE nota_fiscal SET situacao = 'AR', nfse_lote = $1, erros = NULL "
                                              "WHERE nota_fiscal_id = $2", {lote, id});
        TBenchLocalServer::exec(db, "COMMIT");
    });
}
BENCHMARK(BM_LoteAbrasfManual)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The first function has the server, the connection and the parameters ready; the second
    // reports the samples that the two benchmarks left in the globals.
    return rodarBenchmarks<QApplication>(argc, argv, [] { conexao(); }, [] {
        return relatarRazao(u"Lote ABRASF de 1 000 notas fiscais gerado e gravado"_s, "motor NFS-e", g_motor,
                            "libxml2 + libpq", g_manual, kMaximo, 1);
    });
}
