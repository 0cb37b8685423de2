// A CVC salesperson file of about 10 MB (50 000 lines) against 40 000 registered persons, read,
// matched and saved in one batch by TCVCImportacaoVendedor on the tests' local server, against a
// hand-written pass over the same file in the same run: split, hash match on one query, libpq
// COPY into temporary tables and one statement per kind of change. Lines: 30 000 persons found
// by CPF (only the code written), 10 000 placeholders found by code (filled), 10 000 new persons
// with their salesperson rows. Every round starts from the same registered persons.
#include "BenchLocalServer.h"
#include "BenchRatios.h"
#include "CVCTeste.h"

#include "imports/CVCImportacao.h"
#include "imports/RegistrarImports.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The SQL below repeats these sizes as fixed ranges: the reset of placeholders covers codes 600000
// to 609999, exactly 10 000, and new persons are looked for from 800000 to 899999. A larger count
// here needs wider ranges there.
constexpr int kNomeadas = 30000;
constexpr int kProvisorias = 10000;
constexpr int kNovas = 10000;
constexpr double kRazaoMaxima = 3.0;

// linhaBench writes its 22 fields in this order. A column added or moved here must be added or
// moved there too, since both importers read the same file.
const char* const kCabecalhoPessoasCVC =
    "CD_PESSOA;ID_CNPJ;CD_CNPJ;CD_CNPJ_FILIAL;CD_CNPJ_DIGITO;NM_PESSOA;NM_FANTASIA;RG;IE;NR_DDI;NR_DDD;NR_TELEFONE;"
    "DT_NASCIMENTO;TP_ENDERECO;NM_ENDERECO;NR_ENDERECO;NM_BAIRRO;DS_COMPLEMENTO;NM_CIDADE;UF;CD_CEP;EMAIL";

// The registered named persons hold CPFs 61xxxxxxx11, the placeholders codes 600000 on; the file
// gives the named persons codes 700000 on, the placeholders CPFs 62xxxxxxx22 and the new persons
// codes 800000 on with CPFs 63xxxxxxx33.
QString linhaBench(int codigo, int baseCPF, const char* digito, const QString& nome)
{
    // For code 700005 with base 610000005 and digits 11, the CPF is 61000000511, the RG 10700005,
    // the telephone 30700005, the street number 700005 % 5000 = 5 and the flat 700005 % 300 = 105.
    // The postal code has seven digits, as if its leading zero had been lost, so a reader has to
    // pad it to eight.
    return u"%1;F;%2;0;%3;%4;;%5;;55;11;%6;01/02/1980;RUA;DAS PALMEIRAS DO JARDIM BOTANICO DE BENCH;%7;"
           u"VILA MARIANA DE BENCH;APTO %8 BLOCO B;São Paulo;SP;4101000;vendedor.%1@bench-cvc.example"_s
        .arg(codigo)
        .arg(baseCPF)
        .arg(QLatin1String(digito), nome)
        .arg(10000000 + codigo)
        .arg(30000000 + codigo % 70000000)
        .arg(codigo % 5000)
        .arg(codigo % 300);
}

QByteArray arquivoBench()
{
    // The lines come in three blocks, not mixed, and the file ends with a line break. The indexes
    // stay below 30 000, so adding them to the base never changes the two leading CPF digits that
    // the SQL filters on.
    QStringList l{QString::fromLatin1(kCabecalhoPessoasCVC)};
    for (int i = 0; i < kNomeadas; ++i)
        l << linhaBench(700000 + i, 610000000 + i, "11", u"VENDEDOR NOMEADO %1 DA SILVA PEREIRA"_s.arg(i));
    for (int j = 0; j < kProvisorias; ++j)
        l << linhaBench(600000 + j, 620000000 + j, "22", u"VENDEDOR PROVISORIO %1 DOS SANTOS"_s.arg(j));
    for (int k = 0; k < kNovas; ++k)
        l << linhaBench(800000 + k, 630000000 + k, "33", u"VENDEDOR NOVO %1 DE OLIVEIRA"_s.arg(k));
    return (l.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// Both tests are needed: a registered named person has a CPF but no code, and a placeholder has a
// code but no CPF.
const QByteArray kPessoasBench = "(cpf LIKE '61%' OR cpf LIKE '62%' OR cpf LIKE '63%' OR codigo_cvc BETWEEN 600000 AND 899999)";

// The search path goes out with every statement, so a call does not depend on what the connection
// ran before.
void executarBench(PGconn* db, const QByteArray& sql) { PgTestCluster::exec(db, "SET search_path TO demo, public; " + sql); }

// The registered persons as every round finds them. The round's new persons are referenced only
// by their own salesperson rows and the round's log, and dozens of unindexed references to a
// person made their deletion take minutes: deleted with the references' checks off.
void restaurarPessoasBench(PGconn* db)
{
    // The salesperson rows go first, because their selection still reads the persons. The replica
    // role turns off the foreign key triggers for the two deletions only. Afterwards the named
    // persons lose the code that the round wrote, and each placeholder gets its code back as its
    // name, which is the mark importarManual uses to know that a person still has to be filled in.
    executarBench(db, "SET session_replication_role = replica; DELETE FROM vendedor WHERE vendedor_id IN (SELECT "
                      "pessoa_id FROM pessoa WHERE cpf LIKE '63%' OR codigo_cvc BETWEEN 800000 AND 899999); DELETE FROM "
                      "pessoa WHERE cpf LIKE '63%' OR codigo_cvc BETWEEN 800000 AND 899999; SET session_replication_role "
                      "= DEFAULT; UPDATE pessoa SET codigo_cvc = NULL WHERE cpf LIKE '61%'; "
                      "UPDATE pessoa SET nome = codigo_cvc::text, cpf = NULL, rg = NULL, telefone = NULL, "
                      "data_nascimento = NULL, endereco = NULL, numero = NULL, bairro = NULL, complemento = NULL, "
                      "cidade_id = NULL, cep = NULL, email = NULL WHERE codigo_cvc BETWEEN 600000 AND 609999");
}

// Uses a test fixture outside the test runner: the empty TestBody only makes the class concrete,
// and Iniciar and Terminar call SetUp and TearDown by hand. Iniciar must run before a benchmark
// reads cidade or arquivo.
class TAmbientePessoasCVC : public TImportacaoServidorTeste
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        SetUp();
        RegistrarImports();
        auto db = PgTestCluster::instance().connect();
        executarBench(db.get(), "DELETE FROM vendedor WHERE vendedor_id IN (SELECT pessoa_id FROM pessoa WHERE " +
                                    kPessoasBench + "); DELETE FROM pessoa WHERE " + kPessoasBench);
        // generate_series includes its upper end, hence the counts less one. Person i gets CPF
        // 610000000 + i followed by 11, the same one that arquivoBench writes for line i, and a
        // placeholder has its code as its name. ANALYZE gives the planner the new table size
        // before the first round.
        executarBench(db.get(),
                      "INSERT INTO pessoa (nome, tipo, cpf) SELECT 'REGISTRADO ' || i, 'F', (610000000 + i)::text || '11' "
                      "FROM generate_series(0, " + QByteArray::number(kNomeadas - 1) + ") i; "
                      "INSERT INTO pessoa (nome, razao_social, tipo, codigo_cvc) SELECT (600000 + j)::text, "
                      "(600000 + j)::text, 'J', 600000 + j FROM generate_series(0, " +
                          QByteArray::number(kProvisorias - 1) + ") j; ANALYZE pessoa");
        cidade = valorDemo("SELECT cidade_id FROM cidade WHERE nome = 'São Paulo' LIMIT 1").toUtf8();
        // When the city is absent, the value becomes the null mark of the COPY text format. The
        // manual pass puts it into its rows unescaped, so it has to be a valid COPY field already.
        if (cidade.isEmpty())
            cidade = "\\N";
        arquivo = arquivoBench();
    }
    // The cluster is this program's own and goes with it: the persons are left in place (their
    // deletion took minutes).
    void Terminar() { TearDown(); }
    // The round's download folder with the file in it.
    QString prepararPasta(QTemporaryDir& pasta) const
    {
        // Written again for each round, because importarManual deletes the file once it has
        // finished.
        const QString caminho = pasta.filePath(u"Vendedor_bench.txt"_s);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(arquivo);
        return caminho;
    }
    QByteArray cidade, arquivo;
};

// Points into the optional held by main. It is set in the start-up callback, before the benchmarks
// use it.
TAmbientePessoasCVC* g_ambientePessoas = nullptr;
TAmostras g_importador, g_manual;

// What a round must leave: 50 000 coded persons, 10 000 new salespeople, the placeholders filled;
// empty when it did, else the counts found.
QString conferirRodada(PGconn* db)
{
    const auto r = PgTestCluster::exec(
        db, "SET search_path TO demo, public; SELECT (SELECT count(*) FROM pessoa WHERE codigo_cvc BETWEEN 600000 AND "
            "899999), (SELECT count(*) FROM vendedor v JOIN pessoa p ON p.pessoa_id = v.vendedor_id WHERE p.cpf LIKE "
            "'63%'), (SELECT count(*) FROM pessoa WHERE codigo_cvc BETWEEN 600000 AND 609999 AND cpf LIKE '62%' AND "
            "nome LIKE 'VENDEDOR PROVISORIO%')");
    // A failed query gives a text too, so the caller needs only one test for every kind of
    // failure.
    if (!r || PQntuples(r.get()) != 1)
        return u"consulta falhou"_s;
    const int codigos = QByteArray(PQgetvalue(r.get(), 0, 0)).toInt(), vendedores = QByteArray(PQgetvalue(r.get(), 0, 1)).toInt(),
              provisorias = QByteArray(PQgetvalue(r.get(), 0, 2)).toInt();
    // The restore clears the codes of the named persons, so the total 30 000 + 10 000 + 10 000 =
    // 50 000 is reached only if the round wrote them again. The placeholders are checked by their
    // new name as well, since their codes were there from the start.
    if (codigos == kNomeadas + kProvisorias + kNovas && vendedores == kNovas && provisorias == kProvisorias)
        return {};
    return u"códigos %1, vendedores novos %2, provisórias preenchidas %3"_s.arg(codigos).arg(vendedores).arg(provisorias);
}

void BM_ImportacaoVendedores(benchmark::State& state)
{
    auto db = PgTestCluster::instance().connect();
    for (auto _ : state) {
        restaurarPessoasBench(db.get());
        QTemporaryDir pasta;
        g_ambientePessoas->prepararPasta(pasta);
        QStringList log;
        TCVCImportacao importacao(&log, pasta.path());
        // The restore, the writing of the file and the construction of the importer stay outside
        // the clock, and so does the check that follows.
        const auto t0 = std::chrono::steady_clock::now();
        importacao.ImportarVendedores();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const QString erro = conferirRodada(db.get());
        // A good run is expected to leave exactly one log line; more or fewer count as a failure,
        // and the lines are joined into the message.
        if (log.size() != 1 || !erro.isEmpty()) {
            state.SkipWithError(qPrintable(u"a importação não gravou o esperado: "_s + erro + u" | "_s + log.join(u" | "_s)));
            return;
        }
        // Stored only after the check, so a round that saved the wrong rows never enters the
        // ratio.
        guardarAmostra(g_importador, s);
        state.SetIterationTime(s);
    }
    state.counters["MB"] = double(g_ambientePessoas->arquivo.size()) / 1e6;
}
BENCHMARK(BM_ImportacaoVendedores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

QByteArray copiaTexto(const QString& s)
{
    QByteArray b = s.toUtf8();
    // The backslash has to be replaced first; otherwise the backslashes added for tabs and line
    // breaks would be doubled in turn. A tab inside a value then becomes a backslash and a t, and
    // cannot be taken for a column break.
    b.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return b.isEmpty() ? QByteArray("\\N") : b;
}

// Sends the whole text in one piece and reports whether the server accepted it. Empty data is
// still a valid COPY of no rows.
bool copiar(PGconn* db, const QByteArray& comando, const QByteArray& dados)
{
    PGresult* r = PQexec(db, comando.constData());
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!ok || PQputCopyData(db, dados.constData(), int(dados.size())) != 1 || PQputCopyEnd(db, nullptr) != 1)
        return false;
    bool tudo = true;
    // Results must be read until null, or the connection stays busy and refuses the next command.
    // A rejected row shows up here and not in the send calls.
    while (PGresult* fim = PQgetResult(db)) {
        tudo = tudo && PQresultStatus(fim) == PGRES_COMMAND_OK;
        PQclear(fim);
    }
    return tudo;
}

// The same file by hand.
bool importarManual(PGconn* db, const QString& caminho, const QByteArray& cidade)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Skipping empty parts drops the piece after the final line break, so the header is element 0
    // and every other element is a person.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QHash<QString, int> coluna;
    const QStringList cab = linhas.first().split(u';');
    for (int i = 0; i < cab.size(); ++i)
        coluna.insert(cab.at(i), i);
    struct TLinha
    {
        QStringList v;
        QString codigo, cpf;
    };
    std::vector<TLinha> dados;
    dados.reserve(size_t(linhas.size()));
    QByteArray cpfs, codigos;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        TLinha l;
        l.v = linhas.at(i).split(u';');
        l.codigo = l.v.at(coluna.value(u"CD_PESSOA"_s));
        // The two parts are padded on the left to 9 and 2 digits before they are joined, which
        // restores zeros lost in the file: 610000005 and 11 give 61000000511.
        l.cpf = l.v.at(coluna.value(u"CD_CNPJ"_s)).rightJustified(9, u'0') + l.v.at(coluna.value(u"CD_CNPJ_DIGITO"_s)).rightJustified(2, u'0');
        // The comma goes before every element but the first. CPFs are quoted as text, while codes
        // go bare as integers.
        if (!cpfs.isEmpty()) {
            cpfs += ',';
            codigos += ',';
        }
        cpfs += '\'';
        cpfs += l.cpf.toLatin1();
        cpfs += '\'';
        codigos += l.codigo.toLatin1();
        dados.push_back(std::move(l));
    }
    const QByteArray consulta = "SET search_path TO demo, public; SELECT pessoa_id, nome, cpf, codigo_cvc FROM pessoa "
                                "WHERE cpf IN (" + cpfs + ") OR codigo_cvc IN (" + codigos + ")";
    PGresult* r = PQexec(db, consulta.constData());
    // Both maps hold row numbers of r and not copies of the data, so r must stay alive until the
    // loop over the file has ended.
    QHash<QString, int> porCodigo, porCPF;
    for (int i = 0; i < PQntuples(r); ++i) {
        // PQgetvalue returns an empty string for null, so without this test all the persons
        // without a code would share one empty key.
        if (!PQgetisnull(r, i, 3))
            porCodigo.insert(QString::fromLatin1(PQgetvalue(r, i, 3)), i);
        if (!PQgetisnull(r, i, 2))
            porCPF.insert(QString::fromLatin1(PQgetvalue(r, i, 2)), i);
    }
    QByteArray atualizar, inserir;
    const auto campo = [&](const TLinha& l, const char* nome) { return l.v.at(coluna.value(QString::fromLatin1(nome))); };
    // The filled columns of a line, tab-separated.
    const auto preenchimento = [&](const TLinha& l) {
        const QString cep = campo(l, "CD_CEP").trimmed();
        // The order must match the columns of the temporary tables from nome to complemento. The
        // fixed date is the 01/02/1980 of every generated line, already in ISO form.
        const QString valores[] = {campo(l, "NM_PESSOA"), campo(l, "RG"), campo(l, "NR_DDD") + u' ' + campo(l, "NR_TELEFONE"),
                                   u"1980-02-01"_s, campo(l, "TP_ENDERECO") + u' ' + campo(l, "NM_ENDERECO"),
                                   campo(l, "NR_ENDERECO"), campo(l, "NM_BAIRRO"), campo(l, "DS_COMPLEMENTO")};
        QByteArray b;
        for (const QString& v : valores) {
            b += copiaTexto(v);
            b += '\t';
        }
        // Added without copiaTexto, which would escape the backslash of a null mark and turn it
        // into plain text.
        b += cidade;
        b += '\t';
        // Restores the leading zero: 4101000 becomes 04101000.
        b += copiaTexto(cep.size() < 8 ? cep.rightJustified(8, u'0') : cep);
        b += '\t';
        b += copiaTexto(campo(l, "EMAIL"));
        return b;
    };
    for (const TLinha& l : dados) {
        int achada = porCodigo.value(l.codigo, -1);
        if (achada < 0)
            achada = porCPF.value(l.cpf, -1);
        QByteArray& destino = achada >= 0 ? atualizar : inserir;
        // A registered person is filled in only while the name is still the code: 600005 named
        // '600005' is filled, but 'REGISTRADO 5' keeps its data and gets just the code.
        const bool preencher = achada < 0 || QString::fromUtf8(PQgetvalue(r, achada, 1)) == l.codigo;
        destino += achada >= 0 ? QByteArray(PQgetvalue(r, achada, 0)) : QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        destino += '\t';
        destino += l.codigo.toLatin1();
        // Both branches must give 15 fields. After the id, the code and the flag come 12 more: the
        // CPF and the 11 fields of preenchimento here, or 12 null marks in the other branch.
        if (preencher) {
            destino += "\t1\t";
            destino += l.cpf.toLatin1();
            destino += '\t';
            destino += preenchimento(l);
        } else
            destino += "\t0\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N";
        destino += '\n';
    }
    PQclear(r);
    const QByteArray colunas = "(pessoa_id char(36), codigo_cvc integer, preencher boolean, cpf char(11), nome text, rg text, "
                               "telefone text, data_nascimento date, endereco text, numero text, bairro text, "
                               "complemento text, cidade_id char(36), cep char(8), email text)";
    // The transaction opened here ends with the COMMIT of the last statement. ON COMMIT DROP then
    // removes both tables, so the next round can create them again under the same names.
    const QByteArray temporarias = "BEGIN; CREATE TEMP TABLE cvc_atualizar " + colunas +
                                   " ON COMMIT DROP; CREATE TEMP TABLE cvc_inserir " + colunas + " ON COMMIT DROP";
    PQclear(PQexec(db, temporarias.constData()));
    if (!copiar(db, "COPY cvc_atualizar FROM STDIN", atualizar) || !copiar(db, "COPY cvc_inserir FROM STDIN", inserir))
        return false;
    PGresult* fim = PQexec(db,
        "UPDATE pessoa p SET codigo_cvc = a.codigo_cvc, cpf = CASE WHEN a.preencher THEN a.cpf ELSE p.cpf END, "
        "nome = CASE WHEN a.preencher THEN a.nome ELSE p.nome END, rg = CASE WHEN a.preencher THEN a.rg ELSE p.rg END, "
        "telefone = CASE WHEN a.preencher THEN a.telefone ELSE p.telefone END, data_nascimento = CASE WHEN a.preencher "
        "THEN a.data_nascimento ELSE p.data_nascimento END, endereco = CASE WHEN a.preencher THEN a.endereco ELSE "
        "p.endereco END, numero = CASE WHEN a.preencher THEN a.numero ELSE p.numero END, bairro = CASE WHEN a.preencher "
        "THEN a.bairro ELSE p.bairro END, complemento = CASE WHEN a.preencher THEN a.complemento ELSE p.complemento END, "
        "cidade_id = CASE WHEN a.preencher THEN a.cidade_id ELSE p.cidade_id END, cep = CASE WHEN a.preencher THEN a.cep "
        "ELSE p.cep END, email = CASE WHEN a.preencher THEN a.email ELSE p.email END FROM cvc_atualizar a "
        "WHERE p.pessoa_id = a.pessoa_id; "
        "INSERT INTO pessoa (pessoa_id, tipo, codigo_cvc, cpf, nome, rg, telefone, data_nascimento, endereco, numero, "
        "bairro, complemento, cidade_id, cep, email) SELECT pessoa_id, 'F', codigo_cvc, cpf, nome, rg, telefone, "
        "data_nascimento, endereco, numero, bairro, complemento, cidade_id, cep, email FROM cvc_inserir; "
        "INSERT INTO vendedor (vendedor_id) SELECT pessoa_id FROM cvc_inserir; COMMIT");
    // PQexec returns the result of the last command and an error ends the string early, so this
    // status is good only if the COMMIT was reached.
    const bool ok = PQresultStatus(fim) == PGRES_COMMAND_OK;
    PQclear(fim);
    QFile::remove(caminho);
    return ok;
}

void BM_ManualCopyLibpq(benchmark::State& state)
{
    auto db = PgTestCluster::instance().connect();
    for (auto _ : state) {
        restaurarPessoasBench(db.get());
        QTemporaryDir pasta;
        const QString caminho = g_ambientePessoas->prepararPasta(pasta);
        // The clock covers reading, matching, saving and the removal of the file; the restore
        // before it and the check after it are left out.
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = importarManual(db.get(), caminho, g_ambientePessoas->cidade);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const QString erro = conferirRodada(db.get());
        if (!ok || !erro.isEmpty()) {
            state.SkipWithError(qPrintable(erro + QString::fromUtf8(PQerrorMessage(db.get()))));
            return;
        }
        guardarAmostra(g_manual, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ManualCopyLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object exists. A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Held in an optional so that the start-up callback can build it and the closing one can
    // destroy it, rather than leaving both to the scope of main.
    std::optional<TAmbientePessoasCVC> ambiente;
    return rodarBenchmarks<QGuiApplication>(
        argc, argv,
        [&] {
            ambiente.emplace().Iniciar();
            g_ambientePessoas = &*ambiente;
        },
        [&] {
            // Read before the reset, since arquivo goes away with the environment.
            const qsizetype bytes = ambiente->arquivo.size();
            ambiente->Terminar();
            ambiente.reset();
            return relatarRazao(u"Arquivo de vendedores CVC de %1 MB (%2 linhas) contra %3 pessoas cadastradas"_s
                                    .arg(double(bytes) / 1e6, 0, 'f', 1)
                                    .arg(kNomeadas + kProvisorias + kNovas)
                                    .arg(kNomeadas + kProvisorias),
                                "TCVCImportacaoVendedor", g_importador, "split, hash e COPY libpq", g_manual,
                                kRazaoMaxima, 0);
        });
}
