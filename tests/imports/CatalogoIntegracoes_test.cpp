// The one runner of the web API's integration catalogue: every folder data/catalogo/<case>/ holds
// the API's answer (answer.json), the descriptors it becomes, in order (expected.json), and the
// texts the log must show (expected.log, one a line; empty: no refusal or failure logged). A file
// "interna" makes the case run as an internal build.
#include "support/PastasTeste.h"

#include "LogCaptura.h"
#include "imports/ZinvoAPIIntegracoes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// QString becomes UTF-8 here, the encoding nlohmann::json expects in its strings, so accented
// captions compare intact.
std::string s(const QString& t) { return t.toStdString(); }

// An enumerator without its own case comes out as "text", so a new field type has to be added here
// before a case folder can tell it apart.
const char* tipoCampo(TTipoCampo t)
{
    switch (t) {
    case TTipoCampo::tcSenha: return "password";
    case TTipoCampo::tcToken: return "token";
    default: return "text";
    }
}

// The same fallback applies here: whatever is neither supplier nor searcher is written as "agent".
const char* tipoIntegracao(TTipoIntegracao t)
{
    switch (t) {
    case TTipoIntegracao::tpFornecedor: return "vendor";
    case TTipoIntegracao::tpBuscador: return "searcher";
    default: return "agent";
    }
}

// Projects a descriptor onto the JSON layout of expected.json. ordered_json keeps keys in
// insertion order and the test compares dumped text, so the keys of expected.json must follow the
// order used here. A descriptor field left out of this function is not checked by the folder
// cases, and adding one means updating every expected.json.
json descritor(const TIntegracaoZinvo& d)
{
    const TInfoConsultaVendas& c = d.Importacao.ConsultaVendas;
    // Starts as an explicit array so that a descriptor without additional fields gives [] and not
    // null.
    json campos = json::array();
    for (const TCampoAdicional& a : d.TelaCadastroIntegracao.CamposAdicionais) {
        json msgs = json::array();
        for (const QString& m : a.GrupoMensagens)
            msgs.push_back(s(m));
        campos.push_back({{"nome", s(a.Nome)}, {"descricao", s(a.Descricao)}, {"padrao", s(a.ValorPadrao)},
                          {"tipo", tipoCampo(a.Tipo)}, {"grupo", s(a.GrupoDescricao)}, {"mensagens", msgs}});
    }
    return {{"id", s(d.Fornecedor->ID())},
            {"descricao", s(d.Fornecedor->Descricao)},
            {"tipo", tipoIntegracao(d.Fornecedor->Tipo)},
            {"depreciado", d.Fornecedor->Depreciado},
            {"pessoa", s(d.Fornecedor->NomePessoa)},
            {"cnpj", s(d.Fornecedor->CNPJ)},
            {"importador", s(d.Importacao.ImportadorClass)},
            {"autenticacaoPorUsuario", d.Importacao.AutenticacaoPorUsuario},
            {"tela", s(c.FormClass)},
            {"legendas", {{"data", s(c.DescricaoCampos.Data)}, {"localizador", s(c.DescricaoCampos.Localizador)},
                          {"arquivo", s(c.DescricaoCampos.Arquivo)}}},
            {"mensagens", {{"informacao", s(c.Mensagem)}, {"depreciada", s(c.MensagemIntegracaoDepreciada)},
                           {"link", s(c.URILinkMensagemIntegracaoDepreciada)}, {"documento", s(c.LabelDocumento)}}},
            {"usuario", {{"usuario", s(d.TelaCadastroUsuario.UsuarioDescricao)}, {"senha", s(d.TelaCadastroUsuario.SenhaDescricao)},
                         {"ajuda", s(d.TelaCadastroUsuario.DescricaoAjuda)}}},
            {"ajuda", {{"consulta", s(c.URIAjuda)}, {"usuario", s(d.TelaCadastroUsuario.URIAjuda)},
                       {"cadastro", s(d.TelaCadastroIntegracao.URIAjuda)}}},
            {"campos", campos}};
}

// A missing file reads as empty. For expected.log that means no texts are expected; for
// expected.json the parse throws on empty input and the case fails.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Evaluated while gtest registers the tests, before a test body runs. A new folder becomes a case
// without a change here.
std::vector<std::string> casos()
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u"/catalogo"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.push_back(s(c));
    return r;
}

class CatalogoWebApi : public testing::TestWithParam<std::string>
{
};

} // namespace

TEST_P(CatalogoWebApi, Caso)
{
    const QString pasta = PastaDadosTeste() + u"/catalogo/"_s + QString::fromStdString(GetParam()) + u'/';
    const bool interna = QFile::exists(pasta + u"interna"_s);
    TLogCaptura& log = TLogCaptura::instance();
    // The log capture is shared by the whole process; without clearing it, a refusal logged by an
    // earlier case would count for this one.
    log.limpar();

    // The log is filled during this call, so the log checks further down must come after it.
    const auto descritores = TZinvoAPIIntegracoes::IntegracoesAPI(
        TZinvoAPIIntegracoesRestClient::LerResposta(ler(pasta + u"answer.json"_s)), interna);
    json obtido = json::array();
    for (const auto& d : descritores)
        obtido.push_back(descritor(*d));
    const json esperado = json::parse(ler(pasta + u"expected.json"_s).toStdString());
    // Comparing the indented text gives a readable diff, but it is strict: key order and the order
    // of the descriptors both count.
    EXPECT_EQ(obtido.dump(2), esperado.dump(2));

    const QString linhas = log.linhas().join(u'\n');
    // Each expected line is searched as a substring of the whole log, so timestamps or prefixes
    // need not be listed. Trimming drops the carriage return of a file saved with CRLF.
    const QStringList esperadas = QString::fromUtf8(ler(pasta + u"expected.log"_s)).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& l : esperadas)
        EXPECT_TRUE(linhas.contains(l.trimmed())) << s(l) << "\nlog:\n" << s(linhas);
    // Absence is checked just for cases that expect no texts. A case with an expected.log passes
    // even if the log holds further refusals, so list every one that matters.
    if (esperadas.isEmpty()) {
        EXPECT_FALSE(linhas.contains(u"Integração inválida"_s)) << s(linhas);
        EXPECT_FALSE(linhas.contains(CatalogoIntegracoes::TituloFalhaConsulta)) << s(linhas);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CatalogoWebApi, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             // gtest accepts only letters, digits and underscores in these names.
                             // Folders that differ just in punctuation collide: "a-b" and "a_b"
                             // both become "a_b", and gtest rejects duplicate names.
                             std::string n = i.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// Versions closer than 0.001 compare equal; otherwise the highest comes first.
TEST(CatalogoIntegracoesOrdem, MaiorVersaoPrimeiro)
{
    // Fills what an entry needs to become a descriptor; the id doubles as the description, so the
    // entries differ only in id and version.
    const auto entrada = [](const QString& id, qint64 versao) {
        CatalogoIntegracoes::TIntegration i;
        i.id = id;
        i.version = versao;
        i.register_.default_description = id;
        i.register_.kind = u"agent"_s;
        i.import.help_uri = u"ajuda"_s;
        i.import.filters.push_back({u"date"_s, u"Data"_s});
        return i;
    };
    std::vector<CatalogoIntegracoes::TIntegration> v{entrada(u"a"_s, 5000), entrada(u"b"_s, 17000),
                                                     entrada(u"c"_s, 12000), entrada(u"d"_s, -10000)};
    const auto r = TZinvoAPIIntegracoes::IntegracoesAPI(std::move(v), false);
    QStringList ids;
    for (const auto& d : r)
        ids << d->Fornecedor->ID();
    // From the input order 5000, 17000, 12000, -10000 the descending sort gives b, c, a, d; the
    // negative version is kept and goes last.
    EXPECT_EQ(ids, (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
}
