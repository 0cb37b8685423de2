// The one runner of the CVC statement imports against the local server: every folder
// data/cvc-extrato/<case>/ holds one or more statement files (Extrato_<case>*.txt, imported in
// name order, each with its Pax_ file when there is one) and expected.json: "opcoes" (the day of
// the import, the start-date setting, the answer to the retroactive question, SQL run before the
// imports and between the first two, the files imported twice) and "resultado",
// what PostgreSQL holds afterwards (rows, sales, payments, persons, file register) with the log
// and the error of each file. Receipts are 77xxxxxx, person codes 77xxx.
// ZINVO_REGRAVAR_CASOS=1 rewrites "resultado" from what the import gives.
#include "CasosPastaCVC.h"
#include "CVCTeste.h"
#include "support/PastasTeste.h"

#include "data/LookupData.h"
#include "data/ParamItem.h"
#include "data/QueryDataSet.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using jsonCVC = nlohmann::ordered_json;

// One text per row of the query (a string_agg over "\n").
jsonCVC linhasDemoCVC(const QByteArray& sql)
{
    // The query must give a single text column. string_agg skips NULL rows, and an empty result
    // becomes '' through coalesce, which SkipEmptyParts turns into an empty array instead of one
    // blank entry.
    jsonCVC r = jsonCVC::array();
    // ORDER BY t sorts on the finished text, so the list does not depend on the order in which the
    // server returns the rows.
    const QString texto = valorDemo("SELECT coalesce(string_agg(t, E'\\n' ORDER BY t), '') FROM (" + sql + ") AS x(t)");
    for (const QString& l : texto.split(u'\n', Qt::SkipEmptyParts))
        r.push_back(l.toStdString());
    return r;
}

// What the server holds of the test receipts and persons.
jsonCVC gravadoCVC()
{
    // Each query builds its row with ||, where a single NULL makes the whole text NULL and drops
    // the row from the list. A nullable column added here therefore needs its own coalesce.
    jsonCVC r;
    // The LEFT JOINs keep rows that have no sale or persons. After "linha", 'nao' means no sale
    // line is linked, 'sim' that the linked line carries the same receipt, and 'outra' that it
    // carries another receipt or none.
    r["extrato"] = linhasDemoCVC(
        "SELECT e.numero_recibo || ' t' || e.tipo_movimento_id || ' ' || e.data_movimentacao || ' lanc ' || "
        "e.total_lancamentos::numeric(12,2) || ' dep ' || e.deposito::numeric(12,2) || ' saldo ' || e.saldo::numeric(12,2) || "
        "' saldo_opfax ' || e.saldo_opfax::numeric(12,2) || ' [' || coalesce(e.produto, '') || '] [' || "
        "coalesce(e.nome_pacote, '') || '] vend ' || coalesce(pv.codigo_cvc::text, '-') || ' interm ' || "
        "coalesce(pi.codigo_cvc::text, '-') || ' contr ' || coalesce(pc.nome, '-') || ' venda ' || "
        "coalesce(v.situacao, '-') || ' linha ' || CASE WHEN e.vendas_produtos_id IS NULL THEN 'nao' WHEN vp.documento = "
        "e.numero_recibo THEN 'sim' ELSE 'outra' END || ' imp ' || e.importado FROM cvc_extrato e "
        "LEFT JOIN pessoa pv ON pv.pessoa_id = e.vendedor_id LEFT JOIN pessoa pi ON pi.pessoa_id = e.intermediario_id "
        "LEFT JOIN pessoa pc ON pc.pessoa_id = e.contratante_id LEFT JOIN vendas v ON v.id = e.venda_id "
        "LEFT JOIN vendas_produtos vp ON vp.vendas_produtos_id = e.vendas_produtos_id WHERE e.numero_recibo LIKE '77%'");
    // Sales are found through the receipt on their line, so one whose documento was cleared by
    // limparExtratoCVC no longer shows. Line breaks in descricao become ' / ' because
    // linhasDemoCVC splits its text on them.
    r["vendas"] = linhasDemoCVC(
        "SELECT vp.documento || ' ' || v.situacao || ' [' || p.nome || '] cvc ' || coalesce(p.codigo_cvc::text, '-') || "
        "' unit ' || vp.valor_unitario::numeric(12,2) || ' taxas ' || vp.taxas_unitario::numeric(12,2) || ' abat ' || "
        "vp.abatimentos::numeric(12,2) || ' com ' || vp.valor_comissao::numeric(12,2) || ' comint ' || "
        "vp.valor_comissao_intermediario::numeric(12,2) || ' [' || coalesce(vp.nome_pacote, '') || '] ' || "
        "vp.data_inicio || ' ' || coalesce(vp.data_fim::text, '-') || ' data ' || v.data_venda::date || ' pag ' || "
        "coalesce(pp.nome, '-') || ' vend ' || coalesce(pv.codigo_cvc::text, '-') || ' forn ' || f.fornecedor_id || "
        "' [' || coalesce(replace(vp.descricao, E'\\n', ' / '), '') || ']' FROM vendas v "
        "JOIN vendas_produtos vp ON vp.vendas_id = v.id JOIN produto p ON p.id = vp.produto_id "
        "JOIN fornecimento f ON f.fornecimento_id = vp.fornecimento_id LEFT JOIN pessoa pp ON pp.pessoa_id = v.pagante_id "
        "LEFT JOIN pessoa pv ON pv.pessoa_id = v.vendedor_id WHERE vp.documento LIKE '77%'");
    // Items of value zero are left out. An item without a payment record stays in the list, with
    // empty brackets in place of the details.
    r["pagamentos"] = linhasDemoCVC(
        "SELECT vp.documento || ' ' || fi.cliente_fornecedor || ' ' || coalesce(fi.tipo, '') || ' ' || "
        "fi.valor::numeric(12,2) || ' [' || coalesce(pg.detalhes, '') || ']' FROM financeiro_item fi "
        "JOIN vendas_produtos vp ON vp.vendas_produtos_id = fi.vendas_produtos_id LEFT JOIN financeiro_item_pagamento pg "
        "ON pg.financeiro_item_pagamento_id = fi.financeiro_item_pagamento_id WHERE vp.documento LIKE '77%' "
        "AND fi.valor <> 0");
    // The code range is the same one limparExtratoCVC clears, so persons of earlier cases,
    // stripped of their codes, do not appear.
    r["pessoas"] = linhasDemoCVC(
        "SELECT p.codigo_cvc || ' ' || p.tipo || ' [' || p.nome || '] ' || coalesce(p.cpf, '') || coalesce(p.cnpj, '') || "
        "CASE WHEN EXISTS (SELECT 1 FROM vendedor v WHERE v.vendedor_id = p.pessoa_id) THEN ' vendedor' ELSE '' END || "
        "' sexo ' || coalesce(p.sexo, '-') || ' fone ' || coalesce(p.telefone, '-') || ' vend ' || "
        "coalesce((SELECT pv.codigo_cvc::text FROM pessoa pv WHERE pv.pessoa_id = p.vendedor_id), '-') "
        "FROM pessoa p WHERE p.codigo_cvc BETWEEN 77000 AND 77999");
    // The escaped underscore is a literal one; unescaped, LIKE would take it for any single
    // character.
    r["arquivos"] = linhasDemoCVC("SELECT cvc_arquivo FROM cvc_arquivo WHERE cvc_arquivo LIKE 'Extrato\\_77%'");
    return r;
}

// Runs while gtest registers the parameterized tests, before any fixture is set up, so it may use
// only the file system. A new folder becomes a new case without a change in the code.
std::vector<std::string> casosExtratoCVC()
{
    std::vector<std::string> r;
    const QDir raiz(PastaDadosTeste() + u"/cvc-extrato"_s);
    for (const QString& c : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.push_back(c.toStdString());
    return r;
}

// The parameter is the name of the case folder. Cleaning runs both before and after each test, so
// what an interrupted run left behind does not reach the next result.
class CVCImportacaoExtrato : public TImportacaoServidorTeste, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        limparExtratoCVC();
        cvcTiposMovimentoTeste();
        GetParamManager().ParamByName(u"CVC_Agencia"_s).SetValueByCompany(financedemo::EmpresaCentral, true);
        // The same person id is compared with the supplier of the sale lines in the demo test
        // below.
        GetParamManager().ParamByName(u"PessoaCVC"_s).SetValueByCompany(financedemo::EmpresaCentral,
                                                                         u"00aa557c-87a5-4b76-ba6a-36db40252006"_s);
    }
    void TearDown() override
    {
        // TearDown also runs when the set-up was skipped, and the parameters may not be registered
        // then.
        if (GetParamManager().HasParam(u"CVC_Agencia"_s)) {
            GetParamManager().ParamByName(u"CVC_Agencia"_s).SetValueByCompany(financedemo::EmpresaCentral, false);
            GetParamManager().ParamByName(u"PessoaCVC"_s).SetValueByCompany(financedemo::EmpresaCentral, QString());
            // An invalid QVariant empties the start date, so the "inicio" of one case does not
            // carry over to the next.
            GetParamManager().ParamByName(u"CVC_InicioImportacaoExtratos"_s)
                .SetValueByCompany(financedemo::EmpresaCentral, QVariant());
        }
        if (!IsSkipped())
            limparExtratoCVC();
        TImportacaoServidorTeste::TearDown();
    }

public:
    // Rows, files and links of earlier runs go; the sales stay, no longer on a test receipt, and
    // their persons give up the file's codes and documents (other tests register those again).
    static void limparExtratoCVC()
    {
        // Clearing documento is what hides old sales from gravadoCVC, which looks for receipts
        // starting with 77. Repeating these statements is harmless, as the second time they match
        // nothing.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '77%'; "
                     "DELETE FROM cvc_arquivo WHERE cvc_arquivo LIKE 'Extrato\\_77%'; "
                     "UPDATE vendas_produtos SET documento = NULL WHERE documento LIKE '77%'; "
                     "UPDATE pessoa SET codigo_cvc = NULL, cpf = NULL, cnpj = NULL WHERE codigo_cvc BETWEEN 77000 AND 77999");
    }
};

} // namespace

// Applies the options of the case, imports its files one after the other while collecting error,
// log and questions, then reads the database once after the last file and compares everything as a
// single JSON text.
TEST_P(CVCImportacaoExtrato, Caso)
{
    const QString caso = QString::fromStdString(GetParam());
    const QString pasta = PastaDadosTeste() + u"/cvc-extrato/"_s + caso + u'/';
    const QString caminhoEsperado = pasta + u"expected.json"_s;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the
    // assertion below reports as a plain test failure.
    jsonCVC esperado = jsonCVC::parse(bytesArquivoCVC(caminhoEsperado).toStdString(), nullptr, false);
    ASSERT_FALSE(esperado.is_discarded()) << "expected.json";
    const jsonCVC opcoes = esperado.value("opcoes", jsonCVC::object());
    if (opcoes.contains("inicio"))
        GetParamManager().ParamByName(u"CVC_InicioImportacaoExtratos"_s)
            .SetValueByCompany(financedemo::EmpresaCentral,
                               QDate::fromString(QString::fromStdString(opcoes["inicio"].get<std::string>()), Qt::ISODate));
    // Runs after the fixture's cleaning, so rows prepared here are still there for the first
    // import.
    if (opcoes.contains("antes"))
        executarDemo(QByteArray::fromStdString(opcoes["antes"].get<std::string>()));

    jsonCVC resultado;
    jsonCVC importacoes = jsonCVC::array();
    QStringList arquivos = QDir(pasta).entryList({u"Extrato_*.txt"_s}, QDir::Files, QDir::Name);
    // The whole list is appended, not each file doubled: a, b becomes a, b, a, b.
    if (opcoes.value("repetir", false))
        arquivos += arquivos;
    for (qsizetype n = 0; n < arquivos.size(); ++n) {
        const QString& nome = arquivos.at(n);
        // "entre" runs once, before the second entry of the list. With a single file that needs
        // "repetir"; otherwise there is no second entry and the SQL never runs.
        if (n == 1 && opcoes.contains("entre"))
            executarDemo(QByteArray::fromStdString(opcoes["entre"].get<std::string>()));
        // A new data module for each file: what one import hands to the next has to come through
        // the database, not through members left filled.
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        QStringList log;
        dm->setLog(&log);
        // The day is fixed, 2026-03-20 unless the case gives another, so the result does not
        // change with the date of the run.
        const QDate hoje = QDate::fromString(QString::fromStdString(opcoes.value("hoje", "2026-03-20")), Qt::ISODate);
        dm->Hoje = [hoje] { return hoje; };
        QStringList perguntas;
        // The handler is set only when the case has an answer. It keeps a reference to perguntas,
        // which must therefore live until ImportarExtrato returns.
        if (opcoes.contains("retroativa")) {
            const bool resposta = opcoes["retroativa"].get<bool>();
            dm->OnConfirmarImportacaoRetroativa = [&perguntas, resposta](const QString& p) {
                perguntas << p;
                return resposta;
            };
        }
        const QStringList linhas = TCVCArquivoTexto::Linhas(bytesArquivoCVC(pasta + nome));
        // Extrato_77v1.txt, for example, looks for Pax_77v1.txt in the same folder.
        QString pax = nome;
        pax.replace(u"Extrato_"_s, u"Pax_"_s);
        const bool temPax = QFile::exists(pasta + pax);
        // A missing Pax_ file is passed on as a null pointer, which keeps it distinct from one
        // that exists but has no lines.
        const QStringList passageiros = temPax ? TCVCArquivoTexto::Linhas(bytesArquivoCVC(pasta + pax)) : QStringList();
        QString erro;
        dm->setImportando(true);
        // Errors are recorded, not rethrown, so the remaining files are still imported and
        // setImportando(false) is reached. EAbort is caught first and gets a fixed text instead of
        // its message.
        try {
            dm->ImportarExtrato(linhas, nome, temPax ? &passageiros : nullptr);
        } catch (const EAbort&) {
            erro = u"(interrompida)"_s;
        } catch (const Exception& e) {
            erro = e.message();
        }
        dm->setImportando(false);
        jsonCVC imp{{"arquivo", nome.toStdString()}, {"erro", erro.toStdString()}, {"log", jsonCVC::array()}};
        // Sale numbers come from the server's sequence.
        static const QRegularExpression numeroVenda(u"(Venda Nº |excluir venda )\\d+"_s);
        // Each line is copied because replace changes it: "Venda Nº 1234" is stored as "Venda Nº
        // #", which keeps the text equal from run to run.
        for (QString l : log)
            imp["log"].push_back(l.replace(numeroVenda, u"\\1#"_s).toStdString());
        // Only the number of questions is kept, and the key is absent when none was asked.
        if (!perguntas.isEmpty())
            imp["perguntas"] = perguntas.size();
        importacoes.push_back(imp);
    }
    resultado["importacoes"] = importacoes;
    // Held in a named variable because items() only refers to the object; looping over a temporary
    // would leave that reference dangling.
    const jsonCVC gravado = gravadoCVC();
    for (const auto& [chave, valor] : gravado.items())
        resultado[chave] = valor;
    // The variable only has to exist, whatever its value. In this mode "opcoes" is kept,
    // "resultado" is replaced and nothing is compared, so the rewritten files must be read before
    // they are trusted.
    if (qEnvironmentVariableIsSet("ZINVO_REGRAVAR_CASOS")) {
        esperado["resultado"] = resultado;
        QFile f(caminhoEsperado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(esperado.dump(2) + "\n"));
        return;
    }
    // The comparison is on text, and ordered_json keeps keys in insertion order, so the order of
    // keys in expected.json counts too. A file without "resultado" gives "null" here and fails.
    EXPECT_EQ(resultado.dump(2), esperado["resultado"].dump(2));
}

INSTANTIATE_TEST_SUITE_P(Pastas, CVCImportacaoExtrato, ::testing::ValuesIn(casosExtratoCVC()),
                         nomeCasoCVC);

namespace {

// Reuses the set-up and cleaning for tests without a folder. They are TEST_F, so GetParam() must
// not be called in them.
class CVCExtratoDemo : public CVCImportacaoExtrato
{
};

// What the local server's demo holds of its imported statement file: the shape an import leaves.
TEST_F(CVCExtratoDemo, TheDemoFileHoldsTheRowsSalesAndPaymentsOfAnImportAndCannotBeImportedAgain)
{
    // The receipts 661000_ lie outside the 77 range, so the cleaning leaves them alone. Payments
    // are joined in the order C, F, as in "C2000.00 F-2000.00", and a dash stands for no direct
    // payment. Receipt 6610005 has two rows, one for each movement type.
    const jsonCVC linhas = linhasDemoCVC(
        "SELECT e.numero_recibo || ' t' || e.tipo_movimento_id || ' venda ' || coalesce(v.situacao, '-') || ' linha ' || "
        "CASE WHEN vp.vendas_produtos_id IS NULL THEN '-' ELSE (vp.documento = e.numero_recibo)::text || ' ' || p.nome || "
        "' ' || (vp.fornecedor_id = '00aa557c-87a5-4b76-ba6a-36db40252006')::text || ' ' || vp.valor_unitario::numeric(12,2) "
        "END || ' cvc ' || coalesce((SELECT string_agg(fi.cliente_fornecedor || fi.valor::numeric(12,2), ' ' ORDER BY "
        "fi.cliente_fornecedor) FROM financeiro_item fi JOIN financeiro_item_pagamento pg ON pg.financeiro_item_pagamento_id"
        " = fi.financeiro_item_pagamento_id WHERE fi.vendas_produtos_id = vp.vendas_produtos_id AND pg.detalhes = "
        "'Direto na CVC'), '-') || ' contr ' || coalesce(c.codigo_cvc::text, '-') || ' vend ' || "
        "coalesce(s.codigo_cvc::text, '-') || ' imp ' || e.importado FROM cvc_extrato e "
        "LEFT JOIN vendas v ON v.id = e.venda_id LEFT JOIN vendas_produtos vp ON vp.vendas_produtos_id = e.vendas_produtos_id "
        "LEFT JOIN produto p ON p.id = vp.produto_id LEFT JOIN pessoa c ON c.pessoa_id = e.contratante_id "
        "LEFT JOIN pessoa s ON s.pessoa_id = e.vendedor_id WHERE e.numero_recibo LIKE '661000_'");
    // The amount not deposited is paid to CVC directly; a receipt deposited in full has no such payment.
    EXPECT_EQ(linhas.dump(1), jsonCVC::array({
                                  "6610001 t0 venda F linha true Produto CVC true 3200.00 cvc C2000.00 F-2000.00 contr 66701 vend 66501 imp 1",
                                  "6610002 t0 venda F linha true Produto CVC true 5400.00 cvc C5400.00 F-5400.00 contr 66702 vend 66501 imp 1",
                                  "6610003 t0 venda F linha true Produto CVC true 1850.00 cvc - contr 66703 vend 66501 imp 1",
                                  "6610004 t6 venda - linha - cvc - contr 66701 vend 66501 imp 1",
                                  "6610005 t2 venda - linha - cvc - contr 66702 vend 66501 imp 1",
                                  "6610005 t3 venda - linha - cvc - contr 66702 vend 66501 imp 1",
                              }).dump(1));

    // The file's name is registered: the real import of a file of that name saves nothing.
    const QString pasta = PastaDadosTeste() + u"/cvc-extrato/versao-1/"_s;
    const QStringList extrato = TCVCArquivoTexto::Linhas(bytesArquivoCVC(pasta + u"Extrato_77v1.txt"_s));
    // Makes sure a real statement was read, so that a refusal below cannot come from an empty list
    // of lines.
    ASSERT_GT(extrato.size(), 1);
    std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
    QStringList log;
    dm->setLog(&log);
    dm->Hoje = [] { return QDate(2026, 3, 20); };
    QString erro;
    dm->setImportando(true);
    try {
        // The lines are those of the versao-1 case; only the name is that of the demo file, so the
        // name is what this import is refused for.
        dm->ImportarExtrato(extrato, u"Extrato_demo_cvc.txt"_s, nullptr);
    } catch (const Exception& e) {
        erro = e.message();
    }
    dm->setImportando(false);
    // The refusal may arrive as an exception or as a log entry; the check fails only when both are
    // empty.
    EXPECT_FALSE(erro.isEmpty() && log.isEmpty()) << "a second import of the demo file went through";
    // The lines carry receipts starting with 77 and the set-up removed earlier ones, so any row
    // counted here would have been saved by this import.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato WHERE numero_recibo LIKE '77%'"), u"0"_s);
    limparExtratoCVC();
}

} // namespace
