/*
 * Pins the rules for user names, passwords and e-mail addresses by calling the functions directly,
 * with no server or database. ValidarUsuario and ValidarSenha answer with an empty string for a
 * good value and with the message to show for a bad one, whereas ValidarEmails raises
 * EValidationError. The generators are held to the same rules: generated passwords go back through
 * ValidarSenha.
 */
#include "data/ValidationError.h"
#include "registers/ControleUsuarioSenha.h"
#include "registers/EmailUtils.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Length runs from 5 to 50 characters, tried on both sides of each end: 4 and 51 fail, 5 and 50
// pass.
TEST(UsuarioSenha, RegraDoUsuario)
{
    struct Caso
    {
        QString usuario;
        bool valido;
    } casos[] = {
        {u"abcd"_s, false},                      // 4 letters
        {u"abcde"_s, true},
        {QString(50, u'a'), true},
        {QString(51, u'a'), false},
        {u"Abcde"_s, false},                     // one capital
        {u"ana-maria_2.silva"_s, true},          // every allowed sign
        {u"ana maria"_s, false},
        {u"joão.silva"_s, false},                // accented letter
        {u"a\\b-c"_s, false},                    // the class's "-" is no range
        {u"ana+maria"_s, false},
        {QString(), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TControleUsuarioSenha::ValidarUsuario(c.usuario).isEmpty(), c.valido) << c.usuario.toStdString();
    EXPECT_EQ(TControleUsuarioSenha::ValidarUsuario(u"abc"_s), TControleUsuarioSenha::MensagemUsuario());
}

// A password takes 6 to 20 characters with at least one digit and one non-digit: "abcde1" just
// fits, while "ab1" has both kinds but is too short.
TEST(UsuarioSenha, RegraDaSenha)
{
    struct Caso
    {
        QString senha;
        bool valida;
    } casos[] = {
        {u"abcdef"_s, false},                    // six letters
        {u"123456"_s, false},                    // six digits
        {u"abcde1"_s, true},
        {u"!?@&%1"_s, true},                     // any non-digit counts
        {u"ab1"_s, false},
        {QString(19, u'a') + u'1', true},        // 20
        {QString(20, u'a') + u'1', false},       // 21
        {u"çãõéá1"_s, true},
        {QString(), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TControleUsuarioSenha::ValidarSenha(c.senha).isEmpty(), c.valida) << c.senha.toStdString();
    EXPECT_EQ(TControleUsuarioSenha::ValidarSenha(u"abc"_s), TControleUsuarioSenha::MensagemSenha());
}

TEST(UsuarioSenha, UsuarioDerivadoDoNome)
{
    // Three letters are below the minimum of 5, so ".zinvo" is added, giving 9 characters.
    EXPECT_EQ(TControleUsuarioSenha::GerarUsuario(u"Ana"_s), u"ana.zinvo"_s);
    EXPECT_EQ(TControleUsuarioSenha::GerarUsuario(u"João da Silva"_s), u"joao.da.silva"_s);
    // Characters are replaced one by one: "ª" and the space after it give a dot each, and runs of
    // dots are not merged.
    EXPECT_EQ(TControleUsuarioSenha::GerarUsuario(u"Mª Júlia"_s), u"m..julia"_s);
    EXPECT_EQ(TControleUsuarioSenha::GerarUsuario(u"José  Araújo"_s), u"jose..araujo"_s);
    EXPECT_EQ(TControleUsuarioSenha::GerarUsuario(u"Ed"_s), u"ed.zinvo"_s);
}

TEST(UsuarioSenha, SenhasGeradasValidasEUniformes)
{
    const QString alfabeto = QString::fromUtf16(TControleUsuarioSenha::AlfabetoSenha);
    ASSERT_EQ(alfabeto.size(), 68);
    QSet<QChar> vistos;
    QSet<QString> senhas;
    // 10000 passwords of 10 characters make 100000 draws, about 1470 for each of the 68
    // characters, so one missing from vistos cannot be put down to chance.
    for (int i = 0; i < 10000; ++i) {
        const QString s = TControleUsuarioSenha::GerarSenha();
        ASSERT_EQ(s.size(), 10);
        ASSERT_TRUE(TControleUsuarioSenha::ValidarSenha(s).isEmpty()) << s.toStdString();
        for (QChar c : s) {
            ASSERT_TRUE(alfabeto.contains(c)) << s.toStdString();
            vistos.insert(c);
        }
        senhas.insert(s);
    }
    EXPECT_EQ(vistos.size(), 68) << "every character of the alphabet is drawn";
    EXPECT_EQ(senhas.size(), 10000);
}

TEST(Email, EnderecosUmAUm)
{
    struct Caso
    {
        QString email;
        bool valido;
    } casos[] = {
        {u"ana@agencia.com.br"_s, true},
        {u"ana.maria+viagens@agencia-sul.tur.br"_s, true},
        {u"a_b@x.io"_s, true},
        {u"ana@agencia"_s, false},               // no dot after "@"
        {u"joão@agencia.com"_s, false},          // non-ASCII letter
        {u"ana@agencia.com-"_s, false},          // ends in "-"
        {u"ana@@agencia.com"_s, false},
        {u"ana@agencia.com "_s, false},
        {u"@agencia.com"_s, false},
        {QString(), false},
    };
    // EmailValido judges the text exactly as given, hence the failure on a trailing space;
    // trimming is left to SepararEmails.
    for (const Caso& c : casos)
        EXPECT_EQ(EmailValido(c.email), c.valido) << c.email.toStdString();
}

TEST(Email, ListasDeEnderecos)
{
    // Commas and semicolons both separate; parts are trimmed and empty ones dropped.
    EXPECT_EQ(SepararEmails(u"  ana@a.com ,; bia@b.com.br ; "_s), (QStringList{u"ana@a.com"_s, u"bia@b.com.br"_s}));
    EXPECT_TRUE(EmailsValidos(u"ana@a.com; bia@b.com.br,caio@c.net"_s));
    EXPECT_FALSE(EmailsValidos(u"ana@a.com; bia@b"_s));
    EXPECT_TRUE(EmailsValidos(u" ;, ; "_s)) << "separators only: no address is invalid";
    // Blank text fails although a list of bare separators passes, so an empty field is not taken
    // for a valid list.
    EXPECT_FALSE(EmailsValidos(u"   "_s));
    EXPECT_NO_THROW(ValidarEmails(u"ana@a.com"_s));
    try {
        ValidarEmails(u"ana"_s);
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Endereço de e-mail inválido."_s);
    }
}
