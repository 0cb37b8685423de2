// The one runner of the CVC franchise files: every folder data/cvc/<kind>/<case>/ holds the
// file's bytes (input.txt) and what the readers make of it (expected.json). Kinds: "extrato"
// (the statement line reader), "tipo-movimento" (the movement-type file) and "notas-fiscais"
// (the service-invoice file; "arquivo.txt" names the file, "prefixo.txt" the company's prefix).
// ZINVO_REGRAVAR_CASOS=1 rewrites expected.json from what the readers give.
#include "CasosPastaCVC.h"
#include "support/PastasTeste.h"

#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/CVCLinhaNotaFiscal.h"
#include "imports/CVCTipoMovimentoArquivo.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// The result is UTF-8, which the JSON library requires when it writes text.
std::string textoCVC(const QString& t) { return t.toStdString(); }
// An invalid date becomes an empty text, so a missing date can be told apart in the JSON.
std::string dataCVC(const QDate& d) { return d.isValid() ? textoCVC(d.toString(u"yyyy-MM-dd"_s)) : std::string(); }

// The value, or {"erro": message} when the reader refuses it.
template<class F>
json valorOuErroCVC(F&& f)
{
    // Only the platform's Exception becomes data; any other exception leaves this function and
    // fails the test.
    try {
        return f();
    } catch (const Exception& e) {
        return json{{"erro", textoCVC(e.message())}};
    }
}

// Takes the first line as the header, which gives the version, and turns each later line that is
// not blank into one JSON object.
json lerExtratoCVC(const QStringList& linhas)
{
    // A fixed "now", so the 150-year limit of the birth dates does not move with the clock.
    const QDateTime agora(QDate(2026, 6, 1), QTime(12, 0));
    // Guards linhas.first(), which needs at least one line.
    if (linhas.isEmpty())
        return json{{"erro", "arquivo vazio"}};
    TCVCExtratoImportacaoHelper h(linhas.first(), u"Extrato_teste.txt"_s);
    json r{{"versao", h.Versao()}, {"linhas", json::array()}};
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        if (linhas.at(i).trimmed().isEmpty())
            continue;
        h.SetText(linhas.at(i), int(i + 1));
        json l;
        // Each value is wrapped on its own, so one refused field gives an "erro" in its place and
        // the others are still checked.
        l["NR_RECIBO"] = valorOuErroCVC([&] { return json(textoCVC(h.GetValue(u"nr_recibo"_s))); });
        l["NM_CONTRATANTE"] = valorOuErroCVC([&] { return json(textoCVC(h.GetValue(u"NM_CONTRATANTE"_s))); });
        l["DataLancamento"] = valorOuErroCVC([&] { return json(dataCVC(h.DataLancamento())); });
        l["CNPJ"] = valorOuErroCVC([&] { return json(textoCVC(h.CNPJ())); });
        l["CPF"] = valorOuErroCVC([&] { return json(textoCVC(h.CPF())); });
        l["VendedorTrocado"] = valorOuErroCVC([&] { return json(h.VendedorTrocado()); });
        // Below version 2 these keys are absent, not empty, and expected.json has to match that.
        if (h.Versao() >= 2) {
            l["Fone"] = valorOuErroCVC([&] { return json(textoCVC(h.Fone())); });
            l["DataNascimento"] = valorOuErroCVC([&] {
                const QDate d = h.DataNascimento(agora);
                // A birth date that is not valid is written as null, unlike DataLancamento, which
                // would give an empty text.
                return d.isValid() ? json(dataCVC(d)) : json(nullptr);
            });
        }
        r["linhas"].push_back(l);
    }
    return r;
}

// The whole reading is wrapped once, so a single refused line replaces the full list by one
// "erro".
json lerTiposCVC(const QStringList& linhas)
{
    return valorOuErroCVC([&] {
        json tipos = json::array();
        for (const auto& [id, descricao] : TCVCTipoMovimentoArquivo::Ler(linhas, u"TipoMovimento_teste.txt"_s))
            tipos.push_back(json::array({id, textoCVC(descricao)}));
        return json{{"tipos", tipos}};
    });
}

json lerNotasCVC(const QString& pasta, const QStringList& linhas)
{
    // Trimmed so that a line break at the end of the small text files does not become part of the
    // name or prefix.
    const QString nome = QString::fromUtf8(bytesArquivoCVC(pasta + u"arquivo.txt"_s)).trimmed();
    const QString prefixo = QString::fromUtf8(bytesArquivoCVC(pasta + u"prefixo.txt"_s)).trimmed();
    return valorOuErroCVC([&] {
        const TCVCArquivoNotaFiscal a = TCVCArquivoNotaFiscal::Ler(nome, linhas, prefixo);
        json notas = json::array();
        // The nested pairs make one JSON object per invoice. ValorTotal is written as text with
        // two decimals, so no floating-point rounding enters the comparison.
        for (const TCVCLinhaNotaFiscal& n : a.Linhas)
            notas.push_back({{"DataEmissao", dataCVC(n.DataEmissao)}, {"NomeRazaoSocial", textoCVC(n.NomeRazaoSocial)},
                             {"Endereco", textoCVC(n.Endereco)}, {"EnderecoNumero", textoCVC(n.EnderecoNumero)},
                             {"Bairro", textoCVC(n.Bairro)}, {"Complemento", textoCVC(n.Complemento)}, {"Cidade", textoCVC(n.Cidade)},
                             {"UF", textoCVC(n.UF)}, {"CEP", textoCVC(n.CEP)}, {"Email", textoCVC(n.Email)},
                             {"InscricaoEstadual", textoCVC(n.InscricaoEstadual)}, {"TipoDocumento", n.TipoDocumento},
                             {"Estrangeiro", n.Estrangeiro()}, {"CPFCNPJ", textoCVC(n.CPFCNPJ)},
                             {"InscricaoMunicipal", textoCVC(n.InscricaoMunicipal)}, {"Produto", textoCVC(n.Produto)},
                             {"ValorTotal", textoCVC(n.ValorTotal.toString(2))}, {"Recibo", textoCVC(n.Recibo)}});
        return json{{"aviso", textoCVC(a.Aviso)}, {"notas", notas}};
    });
}

// Lists the cases as "kind/case" from the two folder levels. A new folder becomes a test without
// any change here, but a new kind also needs a branch in the test.
std::vector<std::string> casosCVC()
{
    std::vector<std::string> r;
    const QDir raiz(PastaDadosTeste() + u"/cvc"_s);
    for (const QString& tipo : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& c : QDir(raiz.filePath(tipo)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            r.push_back(textoCVC(tipo + u'/' + c));
    return r;
}

// Adds nothing to the base; the parameter is the case's path, such as "extrato/" followed by the
// folder's name.
class CVCArquivos : public ::testing::TestWithParam<std::string>
{
};

} // namespace

TEST_P(CVCArquivos, Leitura)
{
    const QString caso = QString::fromStdString(GetParam());
    const QString pasta = PastaDadosTeste() + u"/cvc/"_s + caso + u'/';
    const QStringList linhas = TCVCArquivoTexto::Linhas(bytesArquivoCVC(pasta + u"input.txt"_s));
    const QString tipo = caso.section(u'/', 0, 0);
    json obtido;
    // The outer wrap catches a header refused while the helper is constructed; the fields have
    // their own wraps inside.
    if (tipo == u"extrato"_s)
        obtido = valorOuErroCVC([&] { return lerExtratoCVC(linhas); });
    else if (tipo == u"tipo-movimento"_s)
        obtido = lerTiposCVC(linhas);
    else if (tipo == u"notas-fiscais"_s)
        obtido = lerNotasCVC(pasta, linhas);
    else
        FAIL() << "tipo de arquivo desconhecido: " << textoCVC(tipo);
    // Ends before the comparison, so in this mode the test passes with whatever the readers gave,
    // and the changed files must be looked at by hand.
    if (qEnvironmentVariableIsSet("ZINVO_REGRAVAR_CASOS")) {
        QFile f(pasta + u"expected.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(obtido.dump(2) + "\n"));
        return;
    }
    // Parsing is told not to throw, so broken JSON gives a discarded value and the next line fails
    // with the file's name.
    const json esperado = json::parse(bytesArquivoCVC(pasta + u"expected.json"_s).toStdString(), nullptr, false);
    ASSERT_FALSE(esperado.is_discarded()) << "expected.json";
    // Comparing the indented texts makes a failure readable. Since ordered_json keeps insertion
    // order, the order of the keys counts as well.
    EXPECT_EQ(obtido.dump(2), esperado.dump(2));
}

// The folders are read when the tests are registered, before any of them runs. The naming function
// is needed because the slash in "kind/case" is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Pastas, CVCArquivos, ::testing::ValuesIn(casosCVC()),
                         nomeCasoCVC);

// Line breaks and encodings of the files, which state none.
TEST(CVCArquivoTexto, QuebrasECodificacao)
{
    // CRLF, LF and a lone CR each end a line; a break at the end adds no empty line, but an empty
    // line in the middle stays. A UTF-8 byte order mark is dropped. Bytes that are not valid UTF-8
    // are read as one byte per character: in "Jo\xE3o" the E3 becomes "ã".
    struct Caso { QByteArray bytes; QStringList linhas; } casos[] = {
        {"a;b\r\nc;d\r\n", {u"a;b"_s, u"c;d"_s}},
        {"a;b\nc;d", {u"a;b"_s, u"c;d"_s}},
        {"a;b\rc;d\r", {u"a;b"_s, u"c;d"_s}},
        {"a\n\nb", {u"a"_s, QString(), u"b"_s}},
        {"\xEF\xBB\xBFJo\xC3\xA3o\r\n", {u"João"_s}},
        {"Jo\xC3\xA3o", {u"João"_s}},
        {"Jo\xE3o;S\xC3O PAULO", {u"João;SÃO PAULO"_s}},
        {"", {}},
    };
    // A failure prints the bytes in hex, because line breaks and encodings would not be visible as
    // text.
    for (const Caso& c : casos)
        EXPECT_EQ(TCVCArquivoTexto::Linhas(c.bytes), c.linhas) << c.bytes.toHex().toStdString();
}
