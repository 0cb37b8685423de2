#include "platform/LogMask.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MaskCase
{
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}


class LogMaskTest : public ::testing::TestWithParam<MaskCase>
{};

TEST_P(LogMaskTest, HidesSecretsOnly)
{
    const MaskCase& c = GetParam();
    const QString once = TLogMask::Apply(c.input);
    EXPECT_EQ(once, c.expected) << c.name;
    EXPECT_EQ(TLogMask::Apply(once), once) << c.name << ": masking twice must change nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogMaskTest,
    ::testing::Values(
        MaskCase{"JsonPassword", uR"({"login":"ana@x.y","password":"s3cr\"et","platform":"desktop"})"_s,
                 uR"({"login":"ana@x.y","password":"********","platform":"desktop"})"_s},
        MaskCase{"JsonSenhaAccentsAndCase", uR"({"Senha" : "abc", "numeroCartão": 4111})"_s,
                 uR"({"Senha" : "********", "numeroCartão": "********"})"_s},
        MaskCase{"JsonNestedObjectUnderSecretName", uR"({"auth":{"login":"a","password":"b"},"redirect":"/x"})"_s,
                 uR"({"auth":"********","redirect":"/x"})"_s},
        MaskCase{"JsonSecretInsideArray", uR"([{"access_token":"abc.def"},{"id":1}])"_s,
                 uR"([{"access_token":"********"},{"id":1}])"_s},
        MaskCase{"EscapedJsonInsideString", uR"({"body":"{\"client_secret\":\"xyz\",\"n\":1}"})"_s,
                 uR"({"body":"{\"client_secret\":\"********\",\"n\":1}"})"_s},
        MaskCase{"BearerHeader", u"Authorization: Bearer abcdefghijkl.mnop\r\nAccept: */*"_s,
                 u"Authorization: ********\r\nAccept: */*"_s},
        MaskCase{"BearerAlone", u"token enviado Bearer abcdefghij123"_s, u"token enviado Bearer ********"_s},
        MaskCase{"BasicAlone", u"Proxy: Basic dXNlcjpwYXNzd29yZA=="_s, u"Proxy: Basic ********"_s},
        MaskCase{"Jwt", u"claims de eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiIxIn0.c2lnbmF0dXJl ok"_s,
                 u"claims de ******** ok"_s},
        MaskCase{"KeyValuePairs", u"PGPASSWORD=abc host=x senha: 123 token='t t'"_s,
                 u"PGPASSWORD=******** host=x senha: ******** token=********"_s},
        MaskCase{"QueryString", u"GET /x?access_token=abc123&page=2"_s, u"GET /x?access_token=********&page=2"_s},
        MaskCase{"UrlPassword", u"proxy http://joao:segredo@proxy.local:3128"_s,
                 u"proxy http://joao:********@proxy.local:3128"_s},
        MaskCase{"SqlLiteral", u"UPDATE USUARIO SET SENHA = 'x1' WHERE ID = 3"_s,
                 u"UPDATE USUARIO SET SENHA = ******** WHERE ID = 3"_s},
        MaskCase{"CardNumberKeepsLastFour", u"cartão 4111 1111 1111 1111 aprovado"_s,
                 u"cartão **** **** **** 1111 aprovado"_s},
        MaskCase{"NumberFailingLuhnKept", u"pedido 4111111111111112"_s, u"pedido 4111111111111112"_s},
        MaskCase{"ShortNumbersKept", u"%125ms=DoGetRecords: TDm.cds ID = 12345678"_s,
                 u"%125ms=DoGetRecords: TDm.cds ID = 12345678"_s},
        MaskCase{"WordsWithoutValueKept", u"Senha esquecida com sucesso. Erro ao gerar token"_s,
                 u"Senha esquecida com sucesso. Erro ao gerar token"_s},
        MaskCase{"EmptyValueAtLineEndKept", u"Usuario: ana\r\nSenha: \r\nURL: x"_s, u"Usuario: ana\r\nSenha: \r\nURL: x"_s},
        MaskCase{"OrdinaryJsonKept", uR"({"pin_code_len":4,"shipping":"x","nome":"Ana"})"_s,
                 uR"({"pin_code_len":4,"shipping":"x","nome":"Ana"})"_s},
        MaskCase{"XmlHeadersOfAService",
                 u"<ns1:keyClient xmlns:ns1=\"urn:s\">k-123</ns1:keyClient><ns1:userName xmlns:ns1=\"urn:s\">ana</ns1:userName>"
                 u"<ns1:userPassword xmlns:ns1=\"urn:s\">p&amp;w</ns1:userPassword><token>t1</token><key>abc</key>"_s,
                 u"<ns1:keyClient xmlns:ns1=\"urn:s\">********</ns1:keyClient><ns1:userName xmlns:ns1=\"urn:s\">ana</ns1:userName>"
                 u"<ns1:userPassword xmlns:ns1=\"urn:s\">********</ns1:userPassword><token>********</token><key>********</key>"_s},
        MaskCase{"XmlCardElements", u"<CardNumber>1234 5678</CardNumber><autorizacaocartao>99887766</autorizacaocartao>"_s,
                 u"<CardNumber>********</CardNumber><autorizacaocartao>********</autorizacaocartao>"_s},
        // The card number of a payment has an ordinary name; the same name elsewhere is kept.
        MaskCase{"XmlPaymentNumber",
                 u"<numero>12</numero><formaPagamento><autorizacao>A1</autorizacao><numero>5500 0055 5555 5550</numero>"
                 u"<valor>10</valor></formaPagamento><formaPagamento/><numero>13</numero>"_s,
                 u"<numero>12</numero><formaPagamento><autorizacao>A1</autorizacao><numero>********</numero>"
                 u"<valor>10</valor></formaPagamento><formaPagamento/><numero>13</numero>"_s},
        MaskCase{"XmlOrdinaryElementsKept", u"<Senhas><nome>Ana</nome></Senhas><keyInfo>x</keyInfo>"_s,
                 u"<Senhas><nome>Ana</nome></Senhas><keyInfo>x</keyInfo>"_s},
        MaskCase{"UnterminatedJsonDoesNotCrash", uR"({"senha":"abc)"_s, uR"({"senha":"********")"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogMask, SecretNames)
{
    for (const QString& name : {u"senha"_s, u"ProxySenha"_s, u"password"_s, u"refresh_token"_s, u"CLIENT_SECRET"_s,
                                u"numero_cartao"_s, u"cartão"_s, u"Authorization"_s, u"cvv"_s, u"pin"_s, u"key"_s})
        EXPECT_TRUE(TLogMask::IsSecretName(name)) << name.toStdString();
    for (const QString& name : {u"nome"_s, u"shipping"_s, u"pin_code_len"_s, u"monkey"_s, u""_s})
        EXPECT_FALSE(TLogMask::IsSecretName(name)) << name.toStdString();
}

} // namespace
