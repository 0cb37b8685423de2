/*
 * Puts the same remittance job through two routes on one local server and sets their times side by
 * side at the end. Both benchmarks give MedirLote a lot from prepararLote, a body to run and the
 * check conferirLote, which looks at the database rows and at the file in the lot's own folder.
 * The server, its connection and the billing account are shared through lotes(), whose first call
 * also fills in the payer and holder data the bank file needs. The samples gathered in g_remessa
 * and g_libpq meet in main, where relatarRazao turns them into the reported result.
 */
#include "BenchBoletos.h"
#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/CobrancaRemessaCobreBem.h"
#include "billing/GerarRemessa.h"
#include "billing/cobranca/Cnab.h"
#include "billing/cobranca/DigitosBoleto.h"
#include "platform/Field.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

// A remittance of 10 000 issued receivables of the engine's billing account through TGerarRemessa
// and the local server (the checks, the billing account kept, the documents, the file and one save
// of the bank numbers, the entries' state and the sequence), against hand-written libpq doing the
// same reads (entries, payers, category lines, billing account) and writes in one transaction,
// with the CNAB writer called directly.
namespace {

constexpr double kMaximo = 3.0;
// Both routes use this one billing account: novoLote ties the entries to it, Gerar receives it,
// and the libpq body reads it and raises its sequence. The sequence therefore moves on from lot to
// lot and does not start afresh.
const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03";

int quantidade()
{
    // An unset variable or one that is not a number reads as 0, so it falls back to 10000, as a
    // negative value does; 500 gives lots of 500. The lot's creation, its check and the report
    // title all ask here, so the variable must not change during a run.
    const int n = qEnvironmentVariableIntValue("ZINVO_BENCH_REMESSA");
    return n > 0 ? n : 10000;
}

TBenchLancamentosLote& lotes()
{
    // The lambda runs once, on the first call, and the person and account updates are done before
    // a caller gets the reference. Later calls return the same object and so the same server.
    static TBenchLancamentosLote l = [] {
        TBenchLancamentosLote r(u"bench_remessa.json"_s, "Bench sacado remessa");
        PGconn* db = r.Servidor().db();
        // A payer and a holder with what the bank file needs.
        TBenchLocalServer::exec(db, "UPDATE pessoa SET cpf = NULL WHERE cpf = '73916425846'");
        // The statement before this one takes the CPF away from whoever holds it, so that two
        // people do not end up with it. The city is looked up by its IBGE code; if no row matches,
        // the subquery yields null and the payer is left without a city.
        TBenchLocalServer::execParams(db, "UPDATE pessoa SET cpf = '73916425846', endereco = 'Rua das Acácias', numero = "
                                          "'120', bairro = 'Centro', cep = '88010000', cidade_id = (SELECT cidade_id FROM "
                                          "cidade WHERE codigo_ibge = '4205407' LIMIT 1) WHERE pessoa_id = $1",
                                      {r.Pessoa()});
        // The payer also becomes the account's holder. The libpq query reaches the holder's name
        // and CPF through conta.titular_id, so without this update those two columns would depend
        // on whatever the account held before.
        TBenchLocalServer::execParams(db, "UPDATE conta SET titular_id = $1 WHERE conta_id = "
                                          "'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01'",
                                      {r.Pessoa()});
        return r;
    }();
    return l;
}

// A lot of issued receivables on the engine's account, numbered by the server.
QByteArray novoLote(const QByteArray& Marca)
{
    PGconn* db = lotes().Servidor().db();
    lotes().CriarLote(Marca, quantidade(), BenchBoletos::Empresa.toLatin1(), "C", BenchBoletos::Categoria);
    // The description is the key by which both routes and the check find the lot again. A due date
    // 30 days ahead keeps the entries clear of the libpq body's test that refuses overdue ones.
    TBenchLocalServer::execParams(db, "UPDATE financeiro SET conta_boleto_id = $1, boleto_emitido = '1', "
                                      "vencimento = current_date + 30 WHERE descricao = $2",
                                  {kContaCobranca, Marca});
    return Marca;
}

// Every entry of the lot waits for the return with its bank number, and one file was written.
bool conferir(const QByteArray& Marca, const QString& Pasta)
{
    // Both conditions must hold for a row to count, so one entry left in its old state or with a
    // bank number of another length makes the total fall short of quantidade().
    const QByteArray sql = "SELECT count(*) FROM financeiro WHERE descricao = '" + Marca +
                           "' AND cobranca_situacao = 2 AND length(boleto_nosso_numero) = 17";
    PGresult* r = PQexec(lotes().Servidor().db(), sql.constData());
    // A failed query has no row to read, which becomes an empty text and then 0. As quantidade()
    // is at least 1, that case fails the check too.
    const bool ok = QByteArray(PQgetvalue(r, 0, 0)).toInt() == quantidade();
    PQclear(r);
    int arquivos = 0;
    // The search goes into subfolders because the libpq body writes to one below the lot's folder.
    // A second .rem file fails the check just as a missing one does.
    QDirIterator it(Pasta, {u"*.rem"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++arquivos;
    }
    return ok && arquivos == 1;
}

TAmostras g_remessa, g_libpq;

// The lot owns its temporary folder, and QTemporaryDir deletes the folder when destroyed. The
// check therefore has to run while the lot is still alive; the unique_ptr lets a lot be moved
// without touching the folder.
struct TLoteRemessa
{
    QByteArray marca;
    std::unique_ptr<QTemporaryDir> pasta;
};

TLoteRemessa prepararLote(const QByteArray& Prefixo)
{
    // The two benchmarks share this counter: if one call gets 1, the next gets 2, whichever side
    // makes it. Lots are matched by the full description, so "Bench remessa 1" does not pick up
    // "Bench remessa 10".
    static int lote = 0; // across repetitions too: each lot is new
    return {novoLote(Prefixo + QByteArray::number(++lote)), std::make_unique<QTemporaryDir>()};
}

bool conferirLote(TLoteRemessa& Lote) { return conferir(Lote.marca, Lote.pasta->path()); }

void BM_RemessaCobreBem(benchmark::State& state)
{
    // Being static, the connection is opened on the first run, ahead of MedirLote, and stays open
    // for later repetitions.
    static const std::shared_ptr<TClientConnectionRest> conn = BenchBoletos::Conectar(lotes());
    // The handler belongs to the class, not to an object, so this empty one stays in place for the
    // rest of the process.
    TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = [](const QString&, const QString&, int, const QString&) {};
    BenchBoletos::MedirLote<TLoteRemessa>(
        state, g_remessa, [] { return prepararLote("Bench remessa "); },
        [](TLoteRemessa& l) {
            // A new data module per lot starts without records or conditions from the one before.
            std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
            dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
            dm->EmpresasComPermissao = [](const QString&) { return QStringList{BenchBoletos::Empresa}; };
            // The condition goes in before Open so that it shapes what is loaded; added
            // afterwards, entries of earlier lots would already have been read.
            dm->cdsFinanceiro->AddCondition(dm->DESCRICAO, qcEqual, QString::fromLatin1(l.marca));
            dm->cdsFinanceiro->Open();
            TGerarRemessa remessa(*dm);
            remessa.Gerar(QString::fromLatin1(kContaCobranca), l.pasta->path());
        },
        conferirLote, "remessa não gerada");
}

std::vector<std::vector<QByteArray>> consultar(PGconn* db, const char* sql, const QByteArray& parametro)
{
    // The single parameter goes as text with its type left to the server, and the final 0 asks for
    // text results. A null column therefore arrives as an empty text.
    PGresult* r = PQexecParams(db, sql, 1, nullptr, std::array<const char*, 1>{parametro.constData()}.data(), nullptr,
                               nullptr, 0);
    std::vector<std::vector<QByteArray>> linhas(static_cast<size_t>(PQntuples(r)));
    for (int i = 0; i < PQntuples(r); ++i)
        for (int j = 0; j < PQnfields(r); ++j)
            linhas[size_t(i)].push_back(PQgetvalue(r, i, j));
    // The cells were copied into byte arrays above, so the rows stay valid once the result is
    // released. A failed query gives an empty list, which the callers' at(0) turns into an
    // exception.
    PQclear(r);
    return linhas;
}

void BM_RemessaCobreBemLibpq(benchmark::State& state)
{
    PGconn* db = lotes().Servidor().db();
    BenchBoletos::MedirLote<TLoteRemessa>(
        state, g_libpq, [] { return prepararLote("Bench remessa libpq "); },
        [db](TLoteRemessa& l) {
            try {
                // The indexes l[0] to l[7] below follow this column order, so a column put in the
                // middle shifts the ones after it.
                const auto lidas = TBenchLancamentosLote::LerLote(
                    db, l.marca, "financeiro_id, valor_final, boleto_numero, vencimento, emissao, numero, liquidacao, "
                               "cobranca_situacao, pessoa_id",
                    {"SELECT * FROM financeiro_categoria WHERE financeiro_id = ANY($1)"});
                // The IN list brings a payer once, however many entries point to that person, and
                // the left joins keep a payer who has no city or state.
                const auto pessoas = consultar(db, "SELECT p.pessoa_id, p.nome, p.cpf, p.endereco, p.numero, p.bairro, "
                                                   "p.cep, c.nome, e.sigla FROM pessoa p LEFT JOIN cidade c ON c.cidade_id = "
                                                   "p.cidade_id LEFT JOIN estado e ON e.estado_id = c.estado_id WHERE "
                                                   "p.pessoa_id IN (SELECT pessoa_id FROM financeiro WHERE descricao = $1)",
                                               l.marca);
                const auto conta = consultar(db, "SELECT cc.carteira, cc.cobre_bem_config1, cc.cobre_bem_config2, "
                                                 "cc.cobre_bem_config3, cc.cobre_bem_config4, cc.cobre_bem_layout_remessa, "
                                                 "cc.ultima_remessa, t.nome, t.cpf FROM conta_cobranca cc JOIN conta c ON "
                                                 "c.conta_id = cc.conta_id LEFT JOIN pessoa t ON t.pessoa_id = c.titular_id "
                                                 "WHERE cc.conta_cobranca_id = $1",
                                             kContaCobranca);
                auto motor = CoContaCorrente::Create();
                const auto& c = conta.at(0);
                motor->setCodigoBanco(u"001"_s);
                motor->Carteira = QString::fromUtf8(c[0]);
                // Columns 1 to 4 fill positions 0 to 3, which is why the layout comes next at c[5]
                // and the last sequence number at c[6].
                for (int i = 0; i < 4; ++i)
                    motor->Configuracao[i] = QString::fromUtf8(c[size_t(1 + i)]);
                motor->LayoutRemessa.Layout = QString::fromUtf8(c[5]);
                // The file carries the number after the stored one: with 41 stored it goes out as
                // 42, and the update in the transaction below then stores 42.
                motor->LayoutRemessa.NumeroSequencial = c[6].toInt() + 1;
                motor->NomeCedente = QString::fromUtf8(c[7]);
                motor->CpfCnpjCedente = QString::fromUtf8(c[8]);
                // The lots are created for one payer, so the first row serves all the documents.
                const auto& p = pessoas.at(0);
                const QDate hoje = QDate::currentDate();
                for (const auto& l : lidas) {
                    const QDate vencimento = QDate::fromString(QString::fromLatin1(l[3]), Qt::ISODate);
                    // Refuses an entry that is overdue, already settled (l[6] has a date) or in a
                    // state other than 0 or 1; one due today passes. This happens before the file
                    // and the transaction, so one bad entry leaves the whole lot unwritten.
                    if (vencimento < hoje || !l[6].isEmpty() || !(l[7] == "0" || l[7] == "1"))
                        throw Exception(u"título inválido"_s);
                    TDocumentoCobranca& d = motor->AdicionarDocumento();
                    d.Id = QString::fromLatin1(l[0]);
                    d.NumeroBoleto = d.NossoNumero = QString::fromLatin1(l[2]);
                    d.NumeroDocumento = QString::fromUtf8(l[5]);
                    d.DataVencimento = vencimento.toString(u"dd/MM/yyyy"_s);
                    d.DataDocumento = QDate::fromString(QString::fromLatin1(l[4]), Qt::ISODate).toString(u"dd/MM/yyyy"_s);
                    d.Valor = *Currency::parse(QString::fromLatin1(l[1]));
                    d.NomeSacado = QString::fromUtf8(p[1]);
                    d.CpfCnpjSacado = QString::fromUtf8(p[2]);
                    // Street and number share one field in the document, for example "Rua das
                    // Acácias, 120".
                    d.Endereco = QString::fromUtf8(p[3]) + u", "_s + QString::fromUtf8(p[4]);
                    d.Bairro = QString::fromUtf8(p[5]);
                    d.Cep = QString::fromUtf8(p[6]);
                    d.Cidade = QString::fromUtf8(p[7]);
                    d.Estado = QString::fromUtf8(p[8]);
                    d.EspecieDocumento = u"DM"_s;
                    d.Aceite = u"N"_s;
            }
                const QString dir = l.pasta->filePath(u"Remessa libpq/"_s);
                QDir().mkpath(dir);
                const TCnab::TArquivoRemessa arquivo = TCnab::GerarRemessa(*motor, QDateTime::currentDateTime());
                QFile f(dir + arquivo.Nome);
                // A short write counts as a failure as well, and no row has been changed at this
                // point.
                if (!f.open(QIODevice::WriteOnly) || f.write(arquivo.Conteudo) != arquivo.Conteudo.size())
                    throw Exception(u"arquivo não gravado"_s);
                f.close();
                // The transaction starts after the file is on disk, and the new sequence and the
                // entries' numbers become visible together at the commit.
                TBenchLocalServer::exec(db, "BEGIN");
                TBenchLocalServer::execParams(db, "UPDATE conta_cobranca SET ultima_remessa = ultima_remessa + 1 WHERE "
                                                  "conta_cobranca_id = $1",
                                              {kContaCobranca});
                // The bank numbers are taken from the documents after GerarRemessa has run, not
                // from the rows read at the start. State 2 is the one conferir counts.
                for (const TDocumentoCobranca& d : motor->Documentos)
                    TBenchLocalServer::execParams(db, "UPDATE financeiro SET boleto_nosso_numero = $2, cobranca_situacao = 2 "
                                                      "WHERE financeiro_id = $1",
                                                  {d.Id.toLatin1(), d.NossoNumero.toLatin1()});
                TBenchLocalServer::exec(db, "COMMIT");
            } catch (...) {
                // The connection is shared with later lots, and PostgreSQL refuses further
                // statements in a failed transaction until it is rolled back. If the error came
                // before BEGIN, the server merely warns. The exception then goes on to the caller.
                PQclear(PQexec(db, "ROLLBACK"));
                throw;
            }
        },
        conferirLote, "remessa não gerada");
}

// With manual time the library reports what the benchmark sets itself, and the fixed count of one
// keeps it from repeating the work to reach a minimum time.
BENCHMARK(BM_RemessaCobreBem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RemessaCobreBemLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this must come first.
    // A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { lotes(); }, [] {
        return relatarRazao(u"remessa de %1 títulos pela conta do motor de boletos"_s.arg(quantidade()), "TGerarRemessa",
                            g_remessa, "libpq", g_libpq, kMaximo, 1);
    });
}
