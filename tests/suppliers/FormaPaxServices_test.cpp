// The PaxServices answers as JSON (every key, absent keys, texts that cannot be mapped), the money
// and date texts inside them, and the five calls against the service's loopback peer: action,
// arguments in order, the token kept out of the session log, the fault texts a protected call shows.
#include "ParForma.h"
#include "ParLemontech.h"

#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Exception.h"
#include "platform/SiLogger.h"
#include "suppliers/FormaPaxServices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Forma;

namespace {

// Runs f and hands back the message of the Exception it raises, or a fixed text when it raises
// none, so one comparison checks both that the error came and what it says. Exceptions outside the
// Exception hierarchy are not caught here and fail the test that made the call.
QString mensagemForma(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return u"(nenhum erro)"_s;
}

// Each answer type is read from a record that fills its keys with different values, so two fields
// swapped in the mapping show up as a mismatch. The lists compared follow the same order on both
// sides; a field added to a record has to be added to both.
TEST(FormaLeitor, LeCadaChaveDasCincoRespostas)
{
    // The answer carries records and an error text together: the reader fills both and raises
    // nothing for the error, which leaves the decision about it to the caller.
    const auto vendas = TLeitorForma::LerPessoaVenda(
        uR"({"results":[{"IdPassageiro":"4411","Nome":"JOÃO","Sobrenome":"DA SILVA","Nascimento":"1980-01-02","Inscricao":"2024-05-01"}],
            "error":"Chave ou Token Inválido"})"_s);
    ASSERT_TRUE(vendas);
    // The size is asserted before indexing, since a failed ASSERT leaves the test while an EXPECT
    // would go on to read a record that is not there.
    ASSERT_EQ(vendas->results.size(), 1);
    EXPECT_EQ(vendas->results[0].IdPassageiro, u"4411"_s);
    EXPECT_EQ(vendas->results[0].Nome, u"JOÃO"_s);
    EXPECT_EQ(vendas->results[0].Sobrenome, u"DA SILVA"_s);
    EXPECT_EQ(vendas->results[0].Nascimento, u"1980-01-02"_s);
    EXPECT_EQ(vendas->results[0].Inscricao, u"2024-05-01"_s);
    EXPECT_EQ(vendas->error, u"Chave ou Token Inválido"_s);

    const auto pessoa = TLeitorForma::LerPessoa(
        uR"({"results":[{"Nome":"Ana","SobrenomeCompleto":"Maria","Sobrenome":"Souza","Rg":"12.345","Cpf":"123.456.789-09",
            "Email":"ana@ex.com","Sexo":"F","Logradouro":"Rua A","Numero":"10","Complemento":"ap 2","Bairro":"Centro",
            "Cidade":"Curitiba","Estado":"PR","Cep":"80000-000","Telefone":"4133334444","Celular":"41999998888",
            "TelefoneComercial":"4132221111","Passaporte":"BR123","Nascimento":"1990-03-05"},{"Nome":"Outra"}]})"_s);
    ASSERT_TRUE(pessoa);
    ASSERT_EQ(pessoa->results.size(), 2);
    const TPessoa& p = pessoa->results[0];
    const QStringList lidos{p.Nome,   p.SobrenomeCompleto, p.Sobrenome, p.Rg,       p.Cpf,     p.Email,
                            p.Sexo,   p.Logradouro,        p.Numero,    p.Complemento, p.Bairro, p.Cidade,
                            p.Estado, p.Cep,               p.Telefone,  p.Celular,  p.TelefoneComercial, p.Passaporte,
                            p.Nascimento};
    EXPECT_EQ(lidos, (QStringList{u"Ana"_s, u"Maria"_s, u"Souza"_s, u"12.345"_s, u"123.456.789-09"_s, u"ana@ex.com"_s, u"F"_s,
                                  u"Rua A"_s, u"10"_s, u"ap 2"_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s, u"80000-000"_s,
                                  u"4133334444"_s, u"41999998888"_s, u"4132221111"_s, u"BR123"_s, u"1990-03-05"_s}));
    // The second record has only a name. Its empty Cpf shows that an absent key stays empty and
    // that nothing is carried over from the record before it.
    EXPECT_TRUE(pessoa->results[1].Cpf.isEmpty());

    const auto pagante = TLeitorForma::LerPagante(
        uR"({"results":[{"Nome":"Carlos Souza","Rg":"99","Cpf":"98765432100","Email":"c@ex.com","Telefone":"1130000000",
            "TelefoneComercial":"1131111111","Ramal":"22","Observacao":"Pagar no boleto","Parentesco":"Pai"}]})"_s);
    ASSERT_TRUE(pagante);
    const TPagante& g = pagante->results.at(0);
    EXPECT_EQ((QStringList{g.Nome, g.Rg, g.Cpf, g.Email, g.Telefone, g.TelefoneComercial, g.Ramal, g.Observacao, g.Parentesco}),
              (QStringList{u"Carlos Souza"_s, u"99"_s, u"98765432100"_s, u"c@ex.com"_s, u"1130000000"_s, u"1131111111"_s,
                           u"22"_s, u"Pagar no boleto"_s, u"Pai"_s}));

    const auto viagens = TLeitorForma::LerViagem(
        uR"({"results":[{"IdCheckin":7001,"IdViagem":"V-55","Viagem":"DISNEY JULHO","De":"2024-07-10 08:30:00",
            "Ate":"2024-07-17","Inscricao":"2024-05-02 10:00:00","MnTaxa":"50,00","MnPgc":"20,00",
            "ValorNetoForma":"800,00","ValorTotalViagem":"950,00"}]})"_s);
    ASSERT_TRUE(viagens);
    const TViagem& v = viagens->results.at(0);
    // IdCheckin comes as a JSON number, while the money and dates of the same record stay texts
    // exactly as sent; turning them into amounts and dates is a separate step, done by LerValor
    // and LerDataHora.
    EXPECT_EQ(v.IdCheckin, 7001);
    EXPECT_EQ((QStringList{v.IdViagem, v.Viagem, v.De, v.Ate, v.Inscricao, v.MnTaxa, v.MnPgc, v.ValorNetoForma, v.ValorTotalViagem}),
              (QStringList{u"V-55"_s, u"DISNEY JULHO"_s, u"2024-07-10 08:30:00"_s, u"2024-07-17"_s, u"2024-05-02 10:00:00"_s,
                           u"50,00"_s, u"20,00"_s, u"800,00"_s, u"950,00"_s}));

    const auto pagamentos = TLeitorForma::LerPagamento(
        uR"({"results":[{"FormaPagamento":"Cartão de Crédito","Valor":"500,00","Vencimento":"2024-06-01",
            "CardNumber":"************1111","PaymentParc":3,"AuthNumber":"A1B2"},{"FormaPagamento":"Boleto","Valor":"450,00"}]})"_s);
    ASSERT_TRUE(pagamentos);
    ASSERT_EQ(pagamentos->results.size(), 2);
    const TPagamento& c = pagamentos->results[0];
    EXPECT_EQ((QStringList{c.FormaPagamento, c.Valor, c.Vencimento, c.CardNumber, c.AuthNumber}),
              (QStringList{u"Cartão de Crédito"_s, u"500,00"_s, u"2024-06-01"_s, u"************1111"_s, u"A1B2"_s}));
    EXPECT_EQ(c.PaymentParc, 3);
    // PaymentParc is absent from the Boleto record and reads as zero, so zero means that no number
    // of instalments was given.
    EXPECT_EQ(pagamentos->results[1].PaymentParc, 0);
}

// A null key and an absent key give the same result: an empty text, or zero for a number. A caller
// cannot tell them apart afterwards.
TEST(FormaLeitor, ChavesAusentesOuNulasFicamVaziasEZero)
{
    const auto v = TLeitorForma::LerViagem(uR"({"results":[{"IdViagem":null,"IdCheckin":null},{}]})"_s);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->results.size(), 2);
    EXPECT_TRUE(v->results[0].IdViagem.isEmpty());
    EXPECT_EQ(v->results[0].IdCheckin, 0);
    // No keys, a null list, an empty list and an unknown key are all valid answers without
    // records. The result itself is present and only its list is empty, unlike the blank texts
    // checked below, which give no result at all.
    for (const char16_t* texto : {u"{}", u"{\"results\":null}", u"{\"results\":[]}", u"{\"outra\":1}"}) {
        const auto r = TLeitorForma::LerPessoaVenda(QString::fromUtf16(texto));
        ASSERT_TRUE(r) << QString::fromUtf16(texto).toStdString();
        EXPECT_TRUE(r->results.isEmpty());
        EXPECT_TRUE(r->error.isEmpty());
    }
    // No answer at all is the caller's to tell.
    EXPECT_FALSE(TLeitorForma::LerPagamento(QString()));
    // A text of nothing but spaces and line breaks counts as blank, not as broken JSON, so it
    // gives no result instead of an error.
    EXPECT_FALSE(TLeitorForma::LerPagante(u"  \r\n"_s));
}

// The mapping is strict about types and converts nothing. The cases cover broken JSON, a root that
// is not an object, a list that is not an array of objects, a number where a text belongs, a text
// or fraction where an integer belongs, and 99999999999, which is beyond the 32-bit limit of
// 2147483647. Each gives the same message, whatever the cause.
TEST(FormaLeitor, TextoQueNaoSeMapeiaEhMarshallingError)
{
    const char16_t* casos[] = {
        u"não é JSON",
        u"{\"results\":[",
        u"[{\"IdCheckin\":1}]",
        u"\"texto\"",
        u"{\"results\":{\"IdCheckin\":1}}",
        u"{\"results\":[1,2]}",
        u"{\"results\":[{\"IdViagem\":55}]}",
        u"{\"results\":[{\"IdCheckin\":\"7001\"}]}",
        u"{\"results\":[{\"IdCheckin\":1.5}]}",
        u"{\"results\":[{\"IdCheckin\":99999999999}]}",
        u"{\"results\":[{\"De\":[\"2024-01-01\"]}]}",
    };
    for (const char16_t* texto : casos)
        EXPECT_EQ(mensagemForma([&] { TLeitorForma::LerViagem(QString::fromUtf16(texto)); }), u"Marshalling error"_s)
            << QString::fromUtf16(texto).toStdString();
    // The same strictness holds for the error key beside the list and for the integer of a
    // payment: false is not taken as an empty text, nor "3" as 3.
    EXPECT_EQ(mensagemForma([] { TLeitorForma::LerPessoaVenda(u"{\"error\":false}"_s); }), u"Marshalling error"_s);
    EXPECT_EQ(mensagemForma([] { TLeitorForma::LerPagamento(u"{\"results\":[{\"PaymentParc\":\"3\"}]}"_s); }), u"Marshalling error"_s);
}

// The raw value counts ten-thousandths, so 12,50 is 125000. A point is refused even as a thousands
// separator: 1.234,56 gives zero, not 1234.56. Unreadable texts raise no error, so a caller sees
// the same zero for "abc" as for a real "0".
TEST(FormaLeitor, ValoresSoComVirgulaDecimal)
{
    const std::pair<const char16_t*, qint64> casos[] = {
        {u"12,50", 125000}, {u"800,00", 8000000}, {u"-30,00", -300000}, {u"0", 0},
        {u"12.50", 0},      {u"1.234,56", 0},     {u"", 0},             {u"R$ 10,00", 0}, {u"abc", 0},
    };
    for (const auto& [texto, bruto] : casos)
        EXPECT_EQ(TLeitorForma::LerValor(QString::fromUtf16(texto)).raw(), bruto) << QString::fromUtf16(texto).toStdString();
}

// A date without a time is midnight. Unlike amounts, an unreadable date raises an error: an
// impossible day such as 2024-02-30 is not rolled into March, and the separator before the time
// must be a space, not a T.
TEST(FormaLeitor, DatasComHoraOpcional)
{
    EXPECT_EQ(TLeitorForma::LerDataHora(u"2024-03-05 14:30:00"_s), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(TLeitorForma::LerDataHora(u"2024-03-05"_s), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    for (const char16_t* texto : {u"05/03/2024", u"", u"2024-02-30", u"2024-03-05T14:30:00", u"2024-03-05 25:00:00"})
        EXPECT_THROW(TLeitorForma::LerDataHora(QString::fromUtf16(texto)), EConvertError) << QString::fromUtf16(texto).toStdString();
}

// The net value includes both charges, so they are taken out of it: 800 - 50 - 20 = 730. The fee
// is what the trip total has above the net value: 950 - 800 = 150.
TEST(FormaLeitor, ValoresDaViagemEPagamentosDeCartao)
{
    TViagem v;
    v.ValorNetoForma = u"800,00"_s;
    v.MnTaxa = u"50,00"_s;
    v.MnPgc = u"20,00"_s;
    v.ValorTotalViagem = u"950,00"_s;
    TValoresViagem r = ValoresViagem(v);
    EXPECT_EQ(r.Valor, Currency::fromCents(73000));
    EXPECT_EQ(r.Taxa1, Currency::fromCents(5000));
    EXPECT_EQ(r.Taxa2, Currency::fromCents(2000));
    EXPECT_EQ(r.Fee, Currency::fromCents(15000));
    v.ValorTotalViagem = u"780,00"_s;
    // A total below the net value gives a negative fee, 780 - 800 = -20, which is kept and not
    // raised to zero.
    EXPECT_EQ(ValoresViagem(v).Fee, Currency::fromCents(-2000));

    // A payment counts as a card one when its form contains "Cartão", with that capital and
    // accent, anywhere in the text, and its amount is above zero. The amount follows the decimal
    // comma rule, so "12.50" reads as zero and the payment is left out.
    const std::tuple<const char16_t*, const char16_t*, bool> casos[] = {
        {u"Cartão de Crédito", u"500,00", true}, {u"Boleto", u"450,00", false},     {u"Cartão", u"0", false},
        {u"Cartão", u"", false},                 {u"Cartão", u"12.50", false},      {u"cartão", u"10,00", false},
        {u"Cartao", u"10,00", false},            {u"Débito Cartão", u"0,01", true}, {u"Cartão", u"-5,00", false},
    };
    for (const auto& [forma, valor, cartao] : casos) {
        TPagamento p;
        p.FormaPagamento = QString::fromUtf16(forma);
        p.Valor = QString::fromUtf16(valor);
        EXPECT_EQ(PagamentoCartao(p), cartao) << p.FormaPagamento.toStdString() << " " << p.Valor.toStdString();
    }
}

// The passenger id arrives as text in the answers but the calls take an integer. An empty or
// partly numeric id raises an error instead of becoming zero, which would ask the service for
// another passenger.
TEST(FormaLeitor, IdDoPassageiroInteiro)
{
    EXPECT_EQ(PaxId(u"4411"_s), 4411);
    EXPECT_THROW(PaxId(u"44A"_s), EConvertError);
    EXPECT_THROW(PaxId(QString()), EConvertError);
}

// Each test gets its own peer, since the test framework builds a new fixture per test; the
// recorded requests therefore start empty and can be checked by position.
class FormaPaxServices : public testing::Test
{
protected:
    // The client is given the certificate of the same authority the peer is built with; this has
    // to be in place before a test makes its first call.
    void SetUp() override { TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem); }
    // The default host is static and outlives the fixture, so it is reset here; otherwise the
    // address set by one test would reach the tests that run after it.
    void TearDown() override { TEnderecoForma::DefinirHostPadrao(QString()); }

    std::unique_ptr<PaxServicesSoap> servico(const QString& url) { return GetPaxServicesSoap(false, url); }
    QString chave() const { return QString::fromStdString(par.Chave); }
    QString token() const { return QString::fromStdString(par.Token); }

    TParForma par{AutoridadeLemontech().ac};
};

TEST_F(FormaPaxServices, CadaOperacaoComAcaoArgumentosEmOrdemEResultadoJSON)
{
    // The ampersand and angle brackets have to survive the XML envelope: they must come back as
    // the same characters, not as entities or as markup. Operations given no answer here return an
    // empty result element.
    par.json("GetPaxData", R"({"results":[{"Nome":"Ana & <Bia>"}]})");
    par.json("GetTravelData", R"({"results":[{"IdCheckin":7}]})");
    const std::unique_ptr<PaxServicesSoap> s = servico(par.endereco());
    EXPECT_EQ(s->GetPaxData(4411, chave(), token()), uR"({"results":[{"Nome":"Ana & <Bia>"}]})"_s);
    EXPECT_EQ(s->GetTravelData(4411, chave(), token()), uR"({"results":[{"IdCheckin":7}]})"_s);
    // An empty result element is no answer.
    EXPECT_TRUE(s->GetPaxResponsibleData(4411, chave(), token()).isEmpty());
    EXPECT_TRUE(s->GetPaymentData(7, chave(), token()).isEmpty());
    EXPECT_TRUE(s->GetAgencyPaxData(chave(), token(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 31), QTime(0, 0)))
                    .isEmpty());

    const std::vector<TParSOAP::TPedido> pedidos = par.pedidos();
    // The requests are checked by position below, so their order must match the calls above: index
    // 0 is GetPaxData, 3 is GetPaymentData and 4 is GetAgencyPaxData.
    ASSERT_EQ(pedidos.size(), 5u);
    using Args = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pedidos[0].SOAPAction, "http://www.formaturismo.com.br/GetPaxData");
    EXPECT_EQ(TParForma::argumentos(pedidos[0].Corpo), (Args{{"paxId", "4411"}, {"key", par.Chave}, {"token", par.Token}}));
    EXPECT_EQ(pedidos[3].SOAPAction, "http://www.formaturismo.com.br/GetPaymentData");
    // Payments are asked for by check-in number, under the name preCheckinId, and not by passenger
    // id as in the first request.
    EXPECT_EQ(TParForma::argumentos(pedidos[3].Corpo), (Args{{"preCheckinId", "7"}, {"key", par.Chave}, {"token", par.Token}}));
    // Here the key and token come before the dates, while in the other requests checked they come
    // last. The dates go out with a T before the time, a form that LerDataHora refuses in answers.
    EXPECT_EQ(TParForma::argumentos(pedidos[4].Corpo), (Args{{"key", par.Chave},
                                                              {"token", par.Token},
                                                              {"buyStartDate", "2024-05-01T00:00:00"},
                                                              {"buyEndDate", "2024-05-31T00:00:00"}}));
    EXPECT_NE(pedidos[0].TipoConteudo.find("utf-8"), std::string::npos);
}

TEST_F(FormaPaxServices, EnderecoVazioUsaOPadrao)
{
    // The default host is set before the service is created with an empty address. Only the
    // composed address is read and no operation is called, so nothing needs to listen on that
    // port.
    TEnderecoForma::DefinirHostPadrao(u"127.0.0.1:1"_s);
    const std::unique_ptr<PaxServicesSoap> s = servico(QString());
    EXPECT_EQ(s->HTTPRIO().Endereco(), u"http://127.0.0.1:1/PaxServices.asmx"_s);
}

TEST_F(FormaPaxServices, FalhasDaChamadaProtegida)
{
    const std::unique_ptr<PaxServicesSoap> s = servico(par.endereco());
    // The text contains "Exception" inside a longer word, and that is enough: the technical detail
    // is replaced by a general message that points to the supplier. A fault without it, like the
    // next one, is shown as the server sent it, after the same prefix.
    par.falha("System.NullReferenceException: Object reference not set");
    EXPECT_EQ(mensagemForma([&] { ProtegerChamadaWS([&] { s->GetPaxData(1, chave(), token()); }); }),
              u"Erro na chamada ao web service: \r\n\r\nErro interno no servidor da Forma Turismo.\r\n"
              u"Se o problema persistir, entre em contato com a Forma Turismo."_s);
    par.falha("Passageiro bloqueado");
    EXPECT_EQ(mensagemForma([&] { ProtegerChamadaWS([&] { s->GetPaxData(1, chave(), token()); }); }),
              u"Erro na chamada ao web service: \r\n\r\nPassageiro bloqueado"_s);
    // Only the exact word names a server exception.
    par.falha("exception em minúsculas");
    EXPECT_EQ(mensagemForma([&] { ProtegerChamadaWS([&] { s->GetPaxData(1, chave(), token()); }); }),
              u"Erro na chamada ao web service: \r\n\r\nexception em minúsculas"_s);
    // A validation error of the caller passes unchanged; a text that cannot be mapped is shown too.
    EXPECT_EQ(mensagemForma([] { ProtegerChamadaWS([] { throw EValidationError(u"Usuário/senha inválido"_s); }); }),
              u"Usuário/senha inválido"_s);
    // The root is an array, so the reader raises its mapping error inside the protected call,
    // which adds the web service prefix to it just as it does to a fault of the server.
    EXPECT_EQ(mensagemForma([] { ProtegerChamadaWS([] { TLeitorForma::LerViagem(u"[]"_s); }); }),
              u"Erro na chamada ao web service: \r\n\r\nMarshalling error"_s);
}

TEST_F(FormaPaxServices, OTokenNaoVaiParaOLogDaSessao)
{
    TSiLogger& log = TSiLogger::instance();
    // The logger is a single shared instance, so the memory connection must be configured before
    // the call for the request to be recorded in it.
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=8192)\n"_s);
    par.json("GetPaxData", R"({"results":[]})");
    const std::unique_ptr<PaxServicesSoap> s = servico(par.endereco());
    s->GetPaxData(4411, chave(), token());
    // The content is copied before the configuration below switches the log off, which also keeps
    // the tests that follow from writing to this memory.
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    // Finding the operation name proves that the call was logged at all; without this check, an
    // empty log would also satisfy the one for the token.
    EXPECT_TRUE(registrado.contains("GetPaxData"));
    EXPECT_FALSE(registrado.contains("t0k3n"));
}

} // namespace
