/*
 * Runs bank remittance and return files through the local billing service by way of its REST
 * client. Requests start from one Banco do Brasil sample that each case copies and alters; the
 * answers are checked down to column positions in the generated file. Return files are read from
 * the test data folder and compared as parsed titles. Failures are checked twice, by the message
 * that reaches the caller and by the detailed error the client's handler stored in the fixture.
 */
#include "BillingWebTest.h"
#include "MoedaTeste.h"
#include "support/PastasTeste.h"

#include "billing/ZinvoBancosRESTClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test makes its clients through cliente(), and they all report into the one FErro, so a test
// can look at the error after the client itself is gone.
class CnabServidor : public TBillingWebTest
{
protected:
    // The client with a handler that keeps the service's error answer.
    std::unique_ptr<TZinvoBancosRESTClient> cliente()
    {
        auto c = std::make_unique<TZinvoBancosRESTClient>();
        // The handler only stores the error and returns, which leaves the client to end the call
        // with its general message. It captures the fixture, so a client must not outlive the
        // test.
        c->SetOnErro([this](const TErroZinvoBancos& e) { FErro = e; });
        return c;
    }
    // Holds the last error reported and is not cleared between calls; each new error replaces the
    // whole value, lists included.
    TErroZinvoBancos FErro;
};

// One title with complete payer data, so a case can blank a single field and get just that
// complaint. Documents and postal code are bare digits, and the two percentages are a monthly
// interest and a flat fine.
TPagamentoRemessaVO pagamento(const QString& Numero, const char* Valor)
{
    TPagamentoRemessaVO p;
    p.valor = moeda(Valor);
    p.data_emissao = QDate(2026, 3, 2);
    p.data_vencimento = QDate(2026, 4, 10);
    p.numero_boleto = Numero;
    p.documento_sacado = u"12345678909"_s;
    p.nome_sacado = u"João da Silva"_s;
    p.logradouro_sacado = u"Rua das Acácias"_s;
    p.numero_sacado = u"120"_s;
    p.bairro_sacado = u"Centro"_s;
    p.cep_sacado = u"88010000"_s;
    p.cidade_sacado = u"Florianópolis"_s;
    p.uf_sacado = u"SC"_s;
    p.percentual_mora_ao_mes = moeda("1.00");
    p.percentual_multa = moeda("2.00");
    p.dias_protesto = u"5"_s;
    p.tipo_ocorrencia = u"entrada"_s;
    p.especie_titulo = u"DM"_s;
    return p;
}

// A valid request with two titles, 101 and 102. It is returned by value, so each case can change
// its own copy without touching the others.
TRemessaVO remessaBB()
{
    TRemessaVO r;
    // A reference into r: what is set through d is what the function returns.
    TDadosRemessaVO& d = r.remessa;
    d.codigo_banco = u"001"_s;
    d.cedente = u"Agência Viagens Ltda"_s;
    d.nome_cedente = u"Agência Viagens Ltda"_s;
    d.documento_cedente = u"12345678000195"_s;
    d.agencia = u"1234"_s;
    d.digito_agencia = u"5"_s;
    d.conta_corrente = u"98765"_s;
    d.digito_conta = u"X"_s;
    // Seven digits, which makes the bank's title number 17 digits long: agreement plus ten digits.
    d.convenio = u"1234567"_s;
    d.carteira = u"17"_s;
    d.variacao = u"019"_s;
    d.sequencial_remessa = u"7"_s;
    d.pagamentos << pagamento(u"101"_s, "1500.00") << pagamento(u"102"_s, "89.90");
    return r;
}

} // namespace

// The service writes the file with LF line ends, names it and numbers each title as the engine
// does; a return file of the fixtures comes back as the titles the client reads.
TEST_F(CnabServidor, RemessaERetornoPeloServicoLocal)
{
    const auto resposta = cliente()->GerarArquivoRemessa(remessaBB());
    // Both levels are optional, so both are checked before anything is dereferenced; the stored
    // error explains a failure.
    ASSERT_TRUE(resposta.has_value() && resposta->remessa.has_value()) << FErro.erros.toStdString();
    // Bank code, then the remittance sequence padded to six digits: 7 becomes 000007.
    EXPECT_EQ(resposta->remessa->nome, u"001_000007.rem"_s);
    const QString arquivo = resposta->remessa->arquivo;
    EXPECT_FALSE(arquivo.contains(u'\r'));
    const QStringList linhas = arquivo.split(u'\n', Qt::SkipEmptyParts);
    // File header and batch header, three segments for each of the two titles, then batch trailer
    // and file trailer: 10 lines.
    ASSERT_EQ(linhas.size(), 2 + 2 * 3 + 2);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 240);
    ASSERT_EQ(resposta->remessa->numeracao.size(), 2);
    EXPECT_EQ(resposta->remessa->numeracao[0].numero_boleto, u"101"_s);
    EXPECT_EQ(resposta->remessa->numeracao[0].nosso_numero, u"12345670000000101"_s);
    EXPECT_EQ(linhas[2].mid(37, 20).trimmed(), u"12345670000000101"_s);
    // The next segment carries the payer, in capitals and without accents: "João da Silva" was
    // sent.
    EXPECT_EQ(linhas[3].mid(33, 40).trimmed(), u"JOAO DA SILVA"_s);

    // The other banks' accounts from the same header: 748 in CNAB 400 with its post, 104's
    // beneficiary code as the agreement.
    TRemessaVO r748Pedido = remessaBB();
    r748Pedido.remessa.codigo_banco = u"748"_s;
    r748Pedido.remessa.agencia = u"0710"_s;
    r748Pedido.remessa.convenio = u"38201"_s;
    // Bank-specific settings travel as comma-separated key=value pairs in one string; here layout
    // switches the file to 400-column lines.
    r748Pedido.remessa.particularidades = u"layout=CNAB400,posto=03,byte_nosso_numero=2"_s;
    const auto r748 = cliente()->GerarArquivoRemessa(r748Pedido);
    ASSERT_TRUE(r748.has_value() && r748->remessa.has_value()) << FErro.erros.toStdString();
    EXPECT_EQ(r748->remessa->nome, u"748_000007.rem"_s);
    EXPECT_EQ(r748->remessa->arquivo.split(u'\n', Qt::SkipEmptyParts).front().size(), 400);
    EXPECT_EQ(r748->remessa->numeracao[1].nosso_numero.size(), 9);
    TRemessaVO caixa = remessaBB();
    caixa.remessa.codigo_banco = u"104"_s;
    caixa.remessa.convenio = u"005507"_s;
    const auto r104 = cliente()->GerarArquivoRemessa(caixa);
    ASSERT_TRUE(r104.has_value() && r104->remessa.has_value()) << FErro.erros.toStdString();
    // The prefix 24 and then 101 padded to fifteen digits; what may follow is left unchecked.
    EXPECT_TRUE(r104->remessa->numeracao[0].nosso_numero.startsWith(u"24000000000000101"_s));

    const QString pasta = PastaDadosTeste() + u"/retorno/001/CNAB240/"_s;
    const auto pago = cliente()->ProcessarRetorno(u"CNAB240"_s, u"001"_s, pasta + u"liquidacao/input.ret"_s, {});
    ASSERT_TRUE(pago.has_value()) << FErro.erros.toStdString();
    // Stops the test here if the count differs, since titulos[0] is read next.
    ASSERT_EQ(pago->titulos.size(), 1);
    const TRetornoTituloVO& t = pago->titulos[0];
    EXPECT_EQ(t.nosso_numero, u"12345670000000101"_s);
    EXPECT_EQ(t.numero_boleto, u"101"_s);
    EXPECT_EQ(t.tipo_ocorrencia, u"liquidacao"_s);
    EXPECT_EQ(t.ocorrencia, u"Liquidação"_s);
    // Dates arrive as ISO text and amounts as text with a decimal point, whatever form the bank's
    // file gives them.
    EXPECT_EQ(t.data_ocorrencia, u"2026-04-10"_s);
    EXPECT_EQ(t.data_credito, u"2026-04-11"_s);
    EXPECT_EQ(t.vencimento, u"2026-04-10"_s);
    EXPECT_EQ(t.valor, u"1500.00"_s);
    // The credit is 2.50 above the title's 1500.00, so the two amounts cannot be swapped
    // unnoticed.
    EXPECT_EQ(t.valor_credito, u"1502.50"_s);
    EXPECT_EQ(t.conta_com_dv, u"98765-X"_s);
    EXPECT_EQ(t.agencia, u"1234-5"_s);

    const auto rejeitado = cliente()->ProcessarRetorno(u"CNAB240"_s, u"001"_s, pasta + u"rejeicao/input.ret"_s, {});
    ASSERT_TRUE(rejeitado.has_value());
    ASSERT_EQ(rejeitado->titulos.size(), 1);
    EXPECT_EQ(rejeitado->titulos[0].tipo_ocorrencia, u"rejeicao"_s);
    // One rejection can carry several reasons; the second is checked, which shows that reading
    // goes on past the first.
    ASSERT_EQ(rejeitado->titulos[0].motivo_ocorrencia.size(), 2);
    EXPECT_EQ(rejeitado->titulos[0].motivo_ocorrencia[1].codigo, u"48"_s);
    EXPECT_EQ(rejeitado->titulos[0].motivo_ocorrencia[1].descricao, u"CEP Inválido"_s);

    const auto sicredi = cliente()->ProcessarRetorno(u"CNAB400"_s, u"748"_s,
                                                     PastaDadosTeste() + u"/retorno/748/CNAB400/baixa/input.ret"_s, {});
    ASSERT_TRUE(sicredi.has_value());
    ASSERT_EQ(sicredi->titulos.size(), 1);
    EXPECT_EQ(sicredi->titulos[0].tipo_ocorrencia, u"baixa"_s);
    // For this bank the account comes back without a dash and digit, unlike 98765-X above.
    EXPECT_EQ(sicredi->titulos[0].conta_com_dv, u"38201"_s);
}

// Titles without payer data are named in "erros_boletos"; a header without agreement or of a
// layout the bank does not take in "erros_remessa"; a malformed return file in "erros".
TEST_F(CnabServidor, ErrosDaRemessaEDoRetorno)
{
    // Index 1 is title 102; title 101 stays complete and must not appear among the errors.
    TRemessaVO semSacado = remessaBB();
    semSacado.remessa.pagamentos[1].cep_sacado.clear();
    semSacado.remessa.pagamentos[1].nome_sacado.clear();
    EXPECT_EQ(mensagem([&] { cliente()->GerarArquivoRemessa(semSacado); }), u"Falha ao executar operação."_s);
    ASSERT_EQ(FErro.erros_boletos.size(), 1);
    // A number here, though the request sends it as text.
    EXPECT_EQ(FErro.erros_boletos[0].numero_boleto, 102);
    // Both gaps are reported at once, name before postal code, although they were cleared in the
    // other order.
    EXPECT_EQ(FErro.erros_boletos[0].mensagens,
              (QStringList{u"Nome do sacado não informado."_s, u"CEP do sacado não informado."_s}));

    TRemessaVO semConvenio = remessaBB();
    semConvenio.remessa.convenio.clear();
    EXPECT_EQ(mensagem([&] { cliente()->GerarArquivoRemessa(semConvenio); }), u"Falha ao executar operação."_s);
    EXPECT_EQ(FErro.erros_remessa, QStringList{u"Convênio da conta não informado."_s});

    TRemessaVO layout = remessaBB();
    layout.remessa.codigo_banco = u"033"_s;
    // The same setting that bank 748 accepts in the test above is refused for 033.
    layout.remessa.particularidades = u"layout=CNAB400"_s;
    EXPECT_EQ(mensagem([&] { cliente()->GerarArquivoRemessa(layout); }), u"Falha ao executar operação."_s);
    EXPECT_EQ(FErro.erros_remessa, QStringList{u"Layout de remessa CNAB400 não disponível para o banco 033."_s});

    const QString truncado = PastaDadosTeste() + u"/retorno/001/CNAB240/linha-truncada/input.ret"_s;
    // Built by hand instead of through cliente() because the handler matters: with VerificarErros
    // the service's own text reaches the caller in place of the general message. That text names
    // the file without its folder, and the line with its actual and expected length.
    auto c = std::make_unique<TZinvoBancosRESTClient>();
    c->SetOnErro(&TZinvoBancosRESTClient::VerificarErros);
    EXPECT_EQ(mensagem([&] { c->ProcessarRetorno(u"CNAB240"_s, u"001"_s, truncado, {}); }),
              u"Arquivo de retorno inválido: input.ret, linha 4: a linha tem 200 posições em vez de 240."_s);
}
