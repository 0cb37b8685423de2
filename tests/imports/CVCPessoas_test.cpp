// The one runner of the CVC person files against the local server: every folder
// data/cvc-pessoas/<case>/ holds the files of the download folder (Vendedor_*.txt,
// Intermediario_*.txt, imported as the import screen does: salespeople first), persons-before.json
// (the persons registered before: pessoa columns, "vendedor" for a salesperson row, "atualizar"
// to change an existing person instead), persons-after.json (what PostgreSQL holds afterwards of
// the test's persons) and log.txt (the log, the error and the files left in the folder).
// Codes are 78xxx, documents begin with 780. ZINVO_REGRAVAR_CASOS=1 rewrites the two results.
#include "CasosPastaCVC.h"
#include "CVCTeste.h"
#include "support/PastasTeste.h"

#include "data/ParamManager.h"
#include "imports/CVCImportacao.h"
#include "imports/RegistrarImports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using jsonPessoasCVC = nlohmann::ordered_json;

// Each call opens its own connection, so the search path has to be set along with the statement
// and ends with it.
void executarDemoCVC(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
}

// The persons a case may touch: its codes, its documents and the names it registers. The cases'
// documents begin with 78000: a wider prefix caught the random CNPJ of another test's supplier.
const QByteArray kPessoasDoCaso = "(p.codigo_cvc BETWEEN 78000 AND 78999 OR p.cpf LIKE '78000%' OR p.cnpj LIKE '78000%' "
                                  "OR p.cpf = '12345678901' OR p.nome LIKE 'CVC Teste%' OR p.nome LIKE '78___')";

// Persons tied to a company are kept and lose just their code; the others are deleted. Salesperson
// rows go first, as they are found through the persons. The shared condition uses the alias p,
// which every query that includes it must give to pessoa.
void limparPessoasCVC()
{
    executarDemoCVC("UPDATE pessoa p SET codigo_cvc = NULL WHERE p.empresa_id IS NOT NULL AND p.codigo_cvc BETWEEN 78000 AND "
                    "78999; DELETE FROM vendedor WHERE vendedor_id IN (SELECT p.pessoa_id FROM pessoa p WHERE p.empresa_id "
                    "IS NULL AND " + kPessoasDoCaso + "); DELETE FROM pessoa p WHERE p.empresa_id IS NULL AND " +
                    kPessoasDoCaso);
}

// Null columns are stripped, and a CASE without ELSE gives null, so "vendedor" and "empresa"
// appear as true or not at all. The rows are ordered by code and name, and ordered_json keeps the
// keys as the server sent them, so the dumped text can be compared directly. Without rows the
// result is an empty list.
jsonPessoasCVC pessoasGravadasCVC()
{
    const QString texto = valorDemo(
        "SELECT coalesce(jsonb_agg(j ORDER BY o1, o2), '[]') FROM (SELECT jsonb_strip_nulls(jsonb_build_object("
        "'codigo_cvc', p.codigo_cvc, 'tipo', p.tipo, 'nome', p.nome, 'razao_social', p.razao_social, 'cpf', p.cpf, "
        "'cnpj', p.cnpj, 'rg', p.rg, 'ie', p.ie, 'telefone', p.telefone, 'data_nascimento', p.data_nascimento, "
        "'endereco', p.endereco, 'numero', p.numero, 'bairro', p.bairro, 'complemento', p.complemento, "
        "'cidade', c.nome, 'cep', p.cep, 'email', p.email, "
        "'vendedor', CASE WHEN EXISTS (SELECT 1 FROM vendedor v WHERE v.vendedor_id = p.pessoa_id) THEN true END, "
        "'empresa', CASE WHEN p.empresa_id IS NOT NULL THEN true END)) AS j, p.codigo_cvc AS o1, p.nome AS o2 "
        "FROM pessoa p LEFT JOIN cidade c ON c.cidade_id = p.cidade_id WHERE " + kPessoasDoCaso + ") AS x");
    return jsonPessoasCVC::parse(texto.toStdString());
}

// A text column's literal, or NULL.
QByteArray literalPessoaCVC(const jsonPessoasCVC& v)
{
    if (v.is_null())
        return "NULL";
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    // Numbers go into the statement as written in the JSON, without quotes, while texts below are
    // quoted.
    if (v.is_number())
        return QByteArray::fromStdString(v.dump());
    return TSQLUtils::FormatarTexto(QString::fromStdString(v.get<std::string>())).toUtf8();
}

// Keys serve directly as column names, so a case can set any column of pessoa without a change
// here.
void registrarPessoasAntes(const jsonPessoasCVC& pessoas)
{
    for (const auto& p : pessoas) {
        QByteArrayList colunas, valores, pares;
        for (const auto& [chave, valor] : p.items()) {
            // These two keys steer the helper and are not columns.
            if (chave == "vendedor" || chave == "atualizar")
                continue;
            colunas << QByteArray::fromStdString(chave);
            valores << literalPessoaCVC(valor);
            pares << QByteArray::fromStdString(chave) + " = " + literalPessoaCVC(valor);
        }
        // The value is the pessoa_id of a row that already exists. After the update the loop moves
        // on, so "vendedor" has no effect on such an entry.
        if (p.contains("atualizar")) {
            executarDemoCVC("UPDATE pessoa SET " + pares.join(", ") + " WHERE pessoa_id = '" +
                            QByteArray::fromStdString(p["atualizar"].get<std::string>()) + "'");
            continue;
        }
        const QString id = valorDemo("INSERT INTO pessoa (" + colunas.join(", ") + ") VALUES (" + valores.join(", ") +
                                     ") RETURNING pessoa_id");
        ASSERT_FALSE(id.isEmpty()) << p.dump();
        if (p.value("vendedor", false))
            valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + id.toUtf8() + "') RETURNING vendedor_id");
    }
}

// Runs when the suite is instantiated, before the fixture exists. A new folder becomes a new case
// without a change to the code.
std::vector<std::string> casosPessoasCVC()
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u"/cvc-pessoas"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.push_back(c.toStdString());
    return r;
}

// Cleaning both before and after a case means that rows left by an interrupted run don't reach the
// next one.
class CVCPessoas : public TImportacaoServidorTeste, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        limparPessoasCVC();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            limparPessoasCVC();
        TImportacaoServidorTeste::TearDown();
    }
};

} // namespace

TEST_P(CVCPessoas, Caso)
{
    const QString pasta = PastaDadosTeste() + u"/cvc-pessoas/"_s + QString::fromStdString(GetParam()) + u'/';
    // With exceptions turned off, invalid JSON gives a discarded value, which the next line
    // reports as a failed test.
    const jsonPessoasCVC antes = jsonPessoasCVC::parse(bytesArquivoCVC(pasta + u"persons-before.json"_s).toStdString(),
                                                       nullptr, false);
    ASSERT_FALSE(antes.is_discarded()) << "persons-before.json";
    registrarPessoasAntes(antes);

    QTemporaryDir download;
    ASSERT_TRUE(download.isValid());
    for (const QString& nome : QDir(pasta).entryList({u"*.txt"_s}, QDir::Files))
        if (nome != u"log.txt"_s) {
            // The importer works on copies, so the case folder stays as it is whatever happens to
            // the files.
            ASSERT_TRUE(QFile::copy(pasta + nome, download.filePath(nome))) << nome.toStdString();
        }

    QStringList log;
    QString erro;
    // The importer receives the address of the log, so the list has to outlive it.
    TCVCImportacao importacao(&log, download.path());
    try {
        // An error among the salespeople also skips the intermediaries. It doesn't fail the test
        // by itself: it becomes part of the text compared with log.txt, so a case can expect it.
        importacao.ImportarVendedores();
        importacao.ImportarIntermediarios();
    } catch (const EAbort&) {
        erro = u"(interrompida)"_s;
    } catch (const Exception& e) {
        erro = e.message();
    }
    QStringList resultadoLog = log;
    // Line breaks inside the message become " / ", which keeps the error on a single line.
    if (!erro.isEmpty())
        resultadoLog << u"-- erro: "_s + QString(erro).replace(u"\r\n"_s, u" / "_s);
    const QStringList restantes = QDir(download.path()).entryList(QDir::Files, QDir::Name);
    // Written even when no file is left, sorted by name so that the text is the same on each run.
    resultadoLog << u"-- restantes: "_s + restantes.join(u", "_s);
    const QString textoLog = resultadoLog.join(u'\n') + u'\n';
    const std::string depois = pessoasGravadasCVC().dump(2) + "\n";

    // In this mode the results replace the expected files and the test returns before comparing,
    // so a pass says nothing about whether they are right.
    if (qEnvironmentVariableIsSet("ZINVO_REGRAVAR_CASOS")) {
        QFile l(pasta + u"log.txt"_s), p(pasta + u"persons-after.json"_s);
        ASSERT_TRUE(l.open(QIODevice::WriteOnly) && p.open(QIODevice::WriteOnly));
        l.write(textoLog.toUtf8());
        p.write(QByteArray::fromStdString(depois));
        return;
    }
    EXPECT_EQ(textoLog.toStdString(), bytesArquivoCVC(pasta + u"log.txt"_s).toStdString());
    EXPECT_EQ(depois, bytesArquivoCVC(pasta + u"persons-after.json"_s).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Pastas, CVCPessoas, ::testing::ValuesIn(casosPessoasCVC()),
                         nomeCasoCVC);
