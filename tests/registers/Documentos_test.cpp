/*
 * Runs the Brazilian document validators, the phone helpers and the WhatsApp host parameter over
 * tables of inputs. Each validator has two faces: Valido answers true or false, and Validar raises
 * its own exception type with a message for the user. The tables check that both agree on the same
 * input. The phone tests cover the link built for a number and the display text of dataset fields,
 * which must leave the stored value alone.
 */
#include "data/ParamManager.h"
#include "platform/ClientDataSet.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"
#include "registers/CelularUtils.h"
#include "registers/CertidaoNascimentoUtils.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "registers/ParametrosCadastro.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The message a validator raises, or empty when it accepts.
template<class E, class F>
std::string recusa(F&& validar)
{
    // Exceptions of type E alone are turned into text; another type passes through and fails the
    // test, so the exception class is checked along with the message.
    try {
        validar();
    } catch (const E& e) {
        return e.message().toStdString();
    }
    return {};
}

} // namespace

TEST(Documentos, CPF)
{
    // Eleven digits with marks in the wrong places get the formatting message, while a wrong digit
    // count gets the general one. For 123456789 the weights 10 down to 2 sum to 210, remainder 1,
    // so the first check digit is 0; the weights 11 down to 2 then sum to 255, remainder 2, so the
    // second is 11 - 2 = 9.
    struct Caso
    {
        const char16_t* cpf;
        const char* mensagem; // empty: valid
    } casos[] = {
        {u"123.456.789-09", ""},
        {u"12345678909", ""},
        {u"123.456.789-0", "CPF inválido."},
        {u"123456789", "CPF inválido."},
        {u"123-456.789.09", "Formatação do CPF inválida."},
        {u"111.111.111-11", "CPF inválido."},
        {u"00000000000", "CPF inválido."},
        {u"12345678900", "CPF inválido."},  // second check digit wrong
        {u"12345678919", "CPF inválido."},  // first check digit wrong
        {u"123.456.78a-09", "CPF inválido."}, // well placed marks, ten digits
        {u"", "CPF inválido."},
    };
    for (const Caso& c : casos) {
        const QString cpf = QString::fromUtf16(c.cpf);
        EXPECT_EQ(recusa<ECPFInvalido>([&] { TCPFUtils::Validar(cpf); }), c.mensagem) << cpf.toStdString();
        EXPECT_EQ(TCPFUtils::Valido(cpf), std::string(c.mensagem).empty()) << cpf.toStdString();
    }
}

TEST(Documentos, CNPJNumericoEAlfanumerico)
{
    // Letters count as their ASCII code minus 48, so A is 17 and digits keep their value. For
    // 12ABC34501DE the weighted sum is 459, remainder 8, giving 11 - 8 = 3; with that 3 included
    // the second sum is 424, remainder 6, giving 5, hence the ending 35.
    struct Caso
    {
        const char16_t* cnpj;
        bool valido;
    } casos[] = {
        {u"11.222.333/0001-81", true},
        {u"11222333000181", true},
        {u"00000000000000", true},            // no repeated-digit rule
        {u"1122233300018", false},            // 13 digits
        {u"11.222.333/0001-82", false},
        {u"12.ABC.345/01DE-35", true},        // letters in the base, from July 2026
        {u"12abc34501de35", true},            // lower case is upper-cased
        {u"12ABC34501DE36", false},
        {u"12ABC34501DEA5", false},           // a check digit must be a digit
        {u"12ÁBC34501DE35", false},           // no accented letters
        {u"11 222 333 0001 81", true},        // punctuation and blanks ignored
        // Only ASCII letters and digits: "ı" and "ſ" upper-case to I and S, and passed as them.
        {u"12IBC34501DE10", true},
        {u"12\u0131BC34501DE10", false},
        {u"12ibc34501de10", true},
        {u"12SBC34501DE48", true},
        {u"12\u017FBC34501DE48", false},
        {u"11222333000\u0661\u0668\u0661", false}, // Arabic-Indic digits
        {u"\uFF11\uFF11222333000181", false},       // full-width digits
        {u"17.BR6.JFD/5DMR-67", true},
    };
    for (const Caso& c : casos) {
        const QString cnpj = QString::fromUtf16(c.cnpj);
        EXPECT_EQ(TCNPJUtils::Valido(cnpj), c.valido) << cnpj.toStdString();
        if (!c.valido) {
            EXPECT_EQ(recusa<ECNPJInvalido>([&] { TCNPJUtils::Validar(cnpj); }), "CNPJ Inválido.");
        }
    }
}

TEST(Documentos, CNPJGeradoENumericoEValido)
{
    // The generated number differs from call to call, so many rounds are needed to catch a check
    // digit that comes out wrong for some bases.
    for (int i = 0; i < 500; ++i) {
        const QString cnpj = TCNPJUtils::Gerar();
        ASSERT_EQ(cnpj.size(), 14);
        ASSERT_TRUE(std::all_of(cnpj.begin(), cnpj.end(), [](QChar c) { return c.isDigit(); })) << cnpj.toStdString();
        ASSERT_TRUE(TCNPJUtils::Valido(cnpj)) << cnpj.toStdString();
    }
}

TEST(Documentos, CertidaoDeNascimento)
{
    // 32 digits, of which the last two, 78, are the check digits. The failing cases below change
    // them one at a time: 88 breaks the first and 79 the second.
    const QString valida = u"10453901552013100345000012345678"_s;
    struct Caso
    {
        QString matricula;
        bool valida;
    } casos[] = {
        {valida, true},
        {u"104539 01 55 2013 1 00345 000 0123456 78"_s, true},      // blanks inside
        {u"104539.01.55.2013.1.00345.000.0123456-78"_s, true},     // dots inside
        {valida.left(31), false},                                   // 31 digits
        {u"11111111111111111111111111111111"_s, false},             // 32 equal digits
        {valida.left(30) + u"88"_s, false},                         // check digits wrong
        {valida.left(31) + u"9"_s, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TCertidaoNascimentoUtils::Valido(c.matricula), c.valida) << c.matricula.toStdString();
        if (!c.valida) {
            EXPECT_EQ(recusa<ECertidaoNascimentoInvalido>([&] { TCertidaoNascimentoUtils::Validar(c.matricula); }),
                      "Número da matrícula da certidão de nascimento inválida.");
        }
    }
}

TEST(Documentos, LinkDoWhatsApp)
{
    // A number that starts with + keeps its own country code, even after leading blanks; the
    // others get 55 in front. An empty number therefore leaves the bare 55.
    const QString base = u"https://%1/send?phone="_s.arg(TParametrosCadastro::HostWhatsApp());
    EXPECT_EQ(TCelularUtils::ConfigurarNumeroCelular(u"+1 555 0100"_s), base + u"15550100"_s);
    EXPECT_EQ(TCelularUtils::ConfigurarNumeroCelular(u"(11) 98765-4321"_s), base + u"5511987654321"_s);
    EXPECT_EQ(TCelularUtils::ConfigurarNumeroCelular(u"  +55 11 98765-4321 "_s), base + u"5511987654321"_s);
    EXPECT_EQ(TCelularUtils::ConfigurarNumeroCelular(QString()), base + u"55"_s);
}

TEST(Documentos, HostDoWhatsAppEUmaConfiguracao)
{
    // A local manager, so registering the parameters here does not touch the one the application
    // shares.
    TParamManager params;
    TParametrosCadastro::RegistrarParametros(params);
    EXPECT_TRUE(params.HasParam(TParametrosCadastro::ParamHostWhatsApp()));
    EXPECT_EQ(params.GetParamValue(TParametrosCadastro::ParamHostWhatsApp()).toString(), u"api.whatsapp.com"_s);
}

TEST(Documentos, TelefoneFormatadoSoNaExibicao)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"TELEFONE"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"CELULAR"_s, TFieldType::ftString, 20);
    ds.CreateDataSet();
    // Declared after the dataset and so destroyed before it: an object owned by dono is gone
    // before the fields it works on.
    QObject dono;
    new TFormatadorNumeroTelefone(&dono, {&ds.FieldByName(u"TELEFONE"_s), &ds.FieldByName(u"CELULAR"_s)});
    // 0800 has to be told apart before the length is used: 08001234567 has 11 digits like a mobile
    // number, and 0800123456 has 10 like a landline, yet neither gets an area code in parentheses.
    // A text that fits no pattern is shown as stored.
    struct Caso
    {
        const char16_t* guardado;
        const char16_t* exibido;
    } casos[] = {
        {u"1134567890", u"(11) 3456-7890"},
        {u"11987654321", u"(11) 98765-4321"},
        {u"08001234567", u"0800 123 4567"},
        {u"0800123456", u"0800123456"},
        {u"551134567890", u"551134567890"},     // 12 digits: bare
        {u"+1 555 0100", u"+1 555 0100"},
        {u"(11) 3456-7890", u"(11) 3456-7890"},
        {u"123", u"123"},
    };
    for (const Caso& c : casos) {
        ds.Append();
        ds.FieldByName(u"TELEFONE"_s).setAsString(QString::fromUtf16(c.guardado));
        ds.FieldByName(u"CELULAR"_s).setAsString(QString::fromUtf16(c.guardado));
        ds.Post();
        for (const QString& nome : {u"TELEFONE"_s, u"CELULAR"_s}) {
            const TField& f = ds.FieldByName(nome);
            EXPECT_EQ(f.DisplayText(), QString::fromUtf16(c.exibido)) << nome.toStdString();
            EXPECT_EQ(f.Text(), QString::fromUtf16(c.guardado)) << "the editor shows what is stored";
        }
    }
}
