/*
 * Drives the REST client of the bank-billing service, and the catalogue object that uses it,
 * against a local web server. A test queues the server's next answers with failNext where it needs
 * a special one, calls a client method, and then checks the returned value, the text of the error
 * raised, or the requests the server recorded. Request counts and recorded bodies are compared as
 * absolute numbers, so a test relies on the server's record starting empty. Answers must be queued
 * before the call that is meant to receive them.
 */
#include "BillingWebTest.h"
#include "MoedaTeste.h"
#include "support/PastasTeste.h"
#include "support/QtPrinters.h"

#include "billing/DadosBancos.h"
#include "billing/ZinvoBancosRESTClient.h"
#include "data/AppRegistry.h"
#include "finance/DadosBancosIntf.h"
#include "shell/RestClientConfigurador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Returns a whole file from the test data folder. One that cannot be opened is a failure and
// yields an empty array, so the comparison using it fails too. The name may climb out of the
// folder with "..", as the catalogue test does.
QByteArray fixture(const QString& nome)
{
    QFile f(PastaDadosTeste() + u'/' + nome);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

class ZinvoBancos : public TBillingWebTest
{
protected:
    // The client as the boleto back-ends hold it: the service's errors through VerificarErros.
    static std::unique_ptr<TZinvoBancosRESTClient> cliente()
    {
        auto c = std::make_unique<TZinvoBancosRESTClient>();
        c->SetOnErro(&TZinvoBancosRESTClient::VerificarErros);
        return c;
    }
    // Queues one catalogue answer with this status and body, loads the catalogue and returns the
    // text of the error raised. With ComOnErro false the client gets no handler, which shows what
    // it says on its own.
    static QString erroCatalogo(int Status, const QByteArray& Corpo, bool ComOnErro = true)
    {
        // The second argument is how many requests get this answer; later ones reach the server's
        // normal reply.
        web().failNext(Status, 1, u"bancos/dados_bancos"_s, Corpo);
        auto c = ComOnErro ? cliente() : std::make_unique<TZinvoBancosRESTClient>();
        return mensagem([&] { c->CarregarDadosBancos(); });
    }
};

} // namespace

TEST_F(ZinvoBancos, RespostasDeErroDoServico)
{
    const QString falha = u"Falha ao executar operação."_s;
    // With both keys present the text of "erros" is the whole message. With "error" alone the
    // general text comes first, then a bar, then the service's words. The case with comOnErro
    // false sends a usable "erros" and still gets the general text, which proves that the handler
    // is what reads the body.
    const struct
    {
        int status;
        QByteArray corpo;
        bool comOnErro;
        QString esperado;
    } casos[] = {
        {422, R"({"error":"Banco fora do ar","erros":"Carteira inválida"})", true, u"Carteira inválida"_s},
        {422, R"({"error":"Banco fora do ar"})", true, u"Falha ao executar operação.|Banco fora do ar"_s},
        // The handler lets it pass: the error body is not read as the catalogue.
        {422, R"({"erros_boletos":[{"numero_boleto":7,"mensagens":["Sacado sem CPF"]}]})", true, falha},
        {422, R"({"erros_remessa":["Sem pagamentos"]})", true, falha},
        // Nothing the service tells, or not its answer at all.
        {500, R"({"status":"500"})", true, falha},
        {500, "", true, falha},
        {502, "<html><body>Bad gateway</body></html>", true, falha},
        {422, R"({"erros":"Carteira inválida"})", false, falha},
        {407, "", true, TRestClientConfigurador::MensagemErroProxy()},
    };
    // The cases have no names, so a failure prints the status and body to tell them apart.
    for (const auto& c : casos)
        EXPECT_EQ(erroCatalogo(c.status, c.corpo, c.comOnErro), c.esperado) << c.status << " " << c.corpo.toStdString();
}

TEST_F(ZinvoBancos, RespostasQueNaoSaoOObjetoEsperado)
{
    auto c = cliente();
    // A successful answer holding nothing but white space is no value, not an error.
    web().failNext(200, 1, u"bancos/dados_bancos"_s, "  \r\n");
    EXPECT_FALSE(c->CarregarDadosBancos().has_value());
    // Five ways to be wrong: an array at the top, a page that is not JSON, an object where the
    // list of banks belongs, a number as a bank code, and text in a wallet's registered flag.
    const QByteArray ruins[] = {"[]", "<html><body>Manutenção</body></html>", R"({"bancos":{}})",
                                R"({"bancos":[{"codigo":1}]})", R"({"bancos":[{"carteiras":[{"registrada":"S"}]}]})"};
    for (const QByteArray& corpo : ruins) {
        web().failNext(200, 1, u"bancos/dados_bancos"_s, corpo);
        EXPECT_EQ(mensagem([&] { c->CarregarDadosBancos(); }), u"Marshalling error"_s) << corpo.toStdString();
    }
    // The return-file call applies the same rule: a list holding a number is not the object it
    // expects.
    web().failNext(200, 1, u"bancos/retorno"_s, "[1]");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"RET.TXT"_s);
    // The file has to exist, because one that cannot be read raises its own error before anything
    // is sent. Its content does not matter here, so it stays empty.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(mensagem([&] { c->ProcessarRetorno(u"CNAB400"_s, u"001"_s, arquivo, {}); }), u"Marshalling error"_s);
}

TEST_F(ZinvoBancos, UmTokenVencidoERenovadoERepetido)
{
    auto c = cliente();
    // One refusal is queued, so the repeated request gets the real catalogue. The count of 2 below
    // is the refused request plus its repeat; an error reaching the caller would fail the test.
    web().failNext(401, 1, u"bancos/dados_bancos"_s);
    const auto lista = c->CarregarDadosBancos();
    ASSERT_TRUE(lista.has_value());
    EXPECT_EQ(lista->bancos.size(), 5);
    EXPECT_EQ(web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s), 2);
}

// Nothing is queued, so the server answers with its own catalogue. The last check compares it with
// the JSON file under server/webapi, and key order counts there because ordered_json keeps keys in
// sequence.
TEST_F(ZinvoBancos, CatalogoDoServidorLocal)
{
    // The client is destroyed at the end of this statement, so the list has to stand on its own
    // for the checks below.
    const auto lista = cliente()->CarregarDadosBancos();
    ASSERT_TRUE(lista.has_value());
    QStringList codigos;
    for (const TBancoVO& b : lista->bancos)
        codigos << b.codigo;
    EXPECT_EQ(codigos, (QStringList{u"001"_s, u"033"_s, u"085"_s, u"104"_s, u"748"_s}));
    const TBancoVO& bb = lista->bancos[0];
    ASSERT_EQ(bb.carteiras.size(), 2);
    EXPECT_EQ(bb.carteiras[0].codigo, u"17"_s);
    EXPECT_TRUE(bb.carteiras[0].registrada);
    EXPECT_FALSE(bb.carteiras[1].registrada);
    EXPECT_EQ(bb.remessas, (QStringList{u"CNAB240"_s, u"CNAB400"_s}));
    EXPECT_TRUE(bb.outras_configuracoes.contains(u"tipo_cobranca=simples"_s));
    // What was read writes back as the service sent it.
    EXPECT_EQ(lista->ToJSON(), json::parse(fixture(u"../../../server/webapi/dados_bancos.json"_s).toStdString()));
}

// Request bodies are compared byte for byte with the fixture files, so changing a value set here,
// or the order in which fields are written, means changing the fixture as well.
TEST_F(ZinvoBancos, CorposDosPedidosComoAsFixturas)
{
    auto c = cliente();
    TListaBoletosVO boletos;
    EXPECT_FALSE(c->EmitirBoletos(boletos).has_value());
    EXPECT_EQ(web().requestCount(u"POST"_s, u"bancos/boletos"_s), 0) << "an empty list sends nothing";

    TBoletoVO b;
    b.id = u"f1"_s;
    b.codigo_banco = u"001"_s;
    b.cedente = u"Agência Modelo Ltda."_s;
    b.sacado = u"Marina Souza"_s;
    b.valor = moeda("1234.5");
    b.carteira = u"17"_s;
    b.boleto_numero = u"123"_s;
    b.data_documento = QDate(2026, 3, 5);
    b.data_vencimento = QDate(2026, 4, 10);
    // Zero and an amount with eight digits before the decimal point join the plain one above, so
    // the fixture pins how such values are written.
    b.multa_atraso = moeda("0");
    b.juros_dia_mes = moeda("99999999.99");
    b.dias_protesto = u"5"_s;
    b.banco_emite_boleto = u"N"_s;
    b.banco_gera_nosso_numero = u"S"_s;
    b.outras_configuracoes = u"a=1,b=2"_s;
    boletos.boletos << b;
    // The reply need not match the request: one boleto is sent and two results come back. The
    // second has an error and no "boleto" object, which must read as an empty optional.
    web().failNext(200, 1, u"bancos/boletos"_s,
                   R"({"boletos":[{"id":"f1","boleto":{"banco":"001-9","nosso_numero_boleto":"17000000123",)"
                   R"("linha_digitavel":"00190.00009"},"error":""},{"id":"f2","error":"Sacado sem CPF"}]})");
    const auto retorno = c->EmitirBoletos(boletos);
    ASSERT_TRUE(retorno.has_value());
    ASSERT_EQ(retorno->boletos.size(), 2);
    ASSERT_TRUE(retorno->boletos[0].boleto.has_value());
    EXPECT_EQ(retorno->boletos[0].boleto->nosso_numero_boleto, u"17000000123"_s);
    EXPECT_FALSE(retorno->boletos[1].boleto.has_value());
    EXPECT_EQ(retorno->boletos[1].error, u"Sacado sem CPF"_s);

    TRemessaVO remessa;
    remessa.remessa.codigo_banco = u"748"_s;
    remessa.remessa.cedente = u"Agência Modelo Ltda."_s;
    remessa.remessa.sequencial_remessa = u"7"_s;
    remessa.remessa.particularidades = u"posto=02"_s;
    TPagamentoRemessaVO p;
    // Three decimals, one more than cents, so the fixture also settles what becomes of the extra
    // digit.
    p.valor = moeda("10.005");
    p.data_emissao = QDate(2026, 1, 31);
    p.data_vencimento = QDate(2026, 2, 28);
    p.numero_boleto = u"44"_s;
    p.percentual_mora_ao_mes = moeda("1");
    p.percentual_multa = moeda("2.5");
    p.tipo_ocorrencia = u"entrada"_s;
    remessa.remessa.pagamentos << p;
    // The error keys are present but empty, and that must not count as a failure.
    web().failNext(200, 1, u"bancos/remessa"_s,
                   R"({"erros":"","erros_boletos":[],"erros_remessa":[],"remessa":{"arquivo":"01REMESSA","nome":"CB0101.REM",)"
                   R"("numeracao":[{"numero_boleto":"44","nosso_numero":"260000044"}]}})");
    const auto rr = c->GerarArquivoRemessa(remessa);
    ASSERT_TRUE(rr.has_value() && rr->remessa.has_value());
    EXPECT_EQ(rr->remessa->nome, u"CB0101.REM"_s);
    ASSERT_EQ(rr->remessa->numeracao.size(), 1);
    EXPECT_EQ(rr->remessa->numeracao[0].nosso_numero, u"260000044"_s);

    const QList<QByteArray> corposBoletos = web().requestBodies(u"POST"_s, u"bancos/boletos"_s);
    // One body although EmitirBoletos ran twice, since the empty list sent nothing.
    ASSERT_EQ(corposBoletos.size(), 1);
    // Trimming drops the line end after the fixture's text; the recorded body is compared
    // untouched.
    EXPECT_EQ(corposBoletos[0], fixture(u"zinvo_bancos_boletos.json"_s).trimmed());
    const QList<QByteArray> corposRemessa = web().requestBodies(u"POST"_s, u"bancos/remessa"_s);
    ASSERT_EQ(corposRemessa.size(), 1);
    EXPECT_EQ(corposRemessa[0], fixture(u"zinvo_bancos_remessa.json"_s).trimmed());
}

TEST_F(ZinvoBancos, RetornoVaiComoFormularioComOArquivo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"CB0402.RET"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("02RETORNO01COBRANCA\r\n9\r\n");
    f.close();
    web().failNext(200, 1, u"bancos/retorno"_s,
                   R"({"titulos":[{"nosso_numero":"260000044","numero_boleto":"44","data_credito":"2026-03-02",)"
                   R"("valor_credito":"10.01","tipo_ocorrencia":"liquidacao","motivo_ocorrencia":[{"codigo":"00",)"
                   R"("descricao":"Pago"}]}]})");
    // The commas and extra equals signs in the particulars must arrive as one unsplit form field.
    const auto titulos = cliente()->ProcessarRetorno(u"CNAB400"_s, u"748"_s, arquivo, u"posto=02,a=b=c"_s);
    ASSERT_TRUE(titulos.has_value());
    ASSERT_EQ(titulos->titulos.size(), 1);
    EXPECT_EQ(titulos->titulos[0].valor_credito, u"10.01"_s);
    ASSERT_EQ(titulos->titulos[0].motivo_ocorrencia.size(), 1);
    EXPECT_EQ(titulos->titulos[0].motivo_ocorrencia[0].descricao, u"Pago"_s);

    const QList<QByteArray> corpos = web().requestBodies(u"POST"_s, u"bancos/retorno"_s);
    ASSERT_EQ(corpos.size(), 1);
    // The server records the form as a JSON array of its parts. Both the order of the parts and
    // the order of keys inside them count in the comparison.
    const json partes = json::parse(corpos[0].toStdString());
    EXPECT_EQ(partes, json::parse(R"([
        {"name":"arquivo","filename":"CB0402.RET","content_type":"text/plain","content":"02RETORNO01COBRANCA\r\n9\r\n"},
        {"name":"codigo_banco","filename":"","content_type":"","content":"748"},
        {"name":"particularidades","filename":"","content_type":"","content":"posto=02,a=b=c"},
        {"name":"tipo","filename":"","content_type":"","content":"CNAB400"}])"));

    // A file that cannot be read is named, and nothing is sent.
    const QString falta = pasta.filePath(u"falta.ret"_s);
    // Just the start of the message is fixed, leaving room for a reason after the file name.
    EXPECT_TRUE(mensagem([&] { cliente()->ProcessarRetorno(u"CNAB400"_s, u"748"_s, falta, {}); })
                    .startsWith(u"Não foi possível ler o arquivo de retorno \"%1\""_s.arg(falta)));
    // Still the one upload made above.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"bancos/retorno"_s), 1);
}

TEST_F(ZinvoBancos, CatalogoCarregadoUmaVezPorObjeto)
{
    std::unique_ptr<IDadosBancos> dados = NovoDadosBancos();
    ASSERT_TRUE(dynamic_cast<TDadosBancos*>(dados.get()));
    // A blank answer leaves nothing loaded: the next call asks again.
    web().failNext(200, 2, u"bancos/dados_bancos"_s, "");
    EXPECT_EQ(dados->ObterDadosDoBanco(u"001"_s), nullptr);
    EXPECT_EQ(dados->GetListaBancos(), nullptr);
    EXPECT_EQ(web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s), 2);

    // The third request succeeds and its list is kept. The lookups that follow, the unknown codes
    // included, are answered from it, so the count stays at 3.
    const TBancoVO* sicredi = dados->ObterDadosDoBanco(u"748"_s);
    ASSERT_NE(sicredi, nullptr);
    EXPECT_EQ(sicredi->carteiras.size(), 2);
    EXPECT_EQ(dados->ObterDadosDoBanco(u"999"_s), nullptr);
    EXPECT_EQ(dados->ObterDadosDoBanco(u"1"_s), nullptr) << "exact code";
    EXPECT_EQ(dados->GetListaBancos()->bancos.size(), 5);
    EXPECT_EQ(web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s), 3);
    // Another object asks once more.
    EXPECT_NE(NovoDadosBancos()->ObterDadosDoBanco(u"001"_s), nullptr);
    // The kept list belongs to one object: the new one had to load its own, which makes 4.
    EXPECT_EQ(web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s), 4);
}
