/*
 * Runs real programs such as sh, printf and pwd through TShellUtils, so these tests need a
 * Unix-like system with them on the PATH. Two settings outlive a single test, the desktop opener
 * and the base address of TAjuda, and a test that changes one has to put it back before the next
 * test runs.
 */
#include "data/Ajuda.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Restores the desktop opener after a test replaced it.
struct OpenerGuard
{
    // Read when the guard is constructed, so the guard has to be declared before the first
    // SetOpener.
    QString saved = TShellUtils::Opener();
    ~OpenerGuard() { TShellUtils::SetOpener(saved); }
};

} // namespace

TEST(ShellUtils, ExecuteAndWaitReturnsExitCode)
{
    EXPECT_EQ(TShellUtils::ExecuteAndWait(u"sh"_s, {u"-c"_s, u"exit 3"_s}), 3);
    EXPECT_EQ(TShellUtils::ExecuteAndWait(u"true"_s, {}), 0);
}

TEST(ShellUtils, ProgramThatCannotStart)
{
    try {
        TShellUtils::ExecuteAndWait(u"/nao/existe"_s, {u"-x"_s});
        FAIL() << "no exception";
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível executar o comando: /nao/existe -x: "_s))
            << e.what();
    }
    EXPECT_THROW(TShellUtils::ExecuteAndWaitGetOutput(u"/nao/existe"_s, {}), EValidationError);
}

TEST(ShellUtils, OutputJoinsChannelsAndDecodesWindows1252)
{
    // The octal escapes are the bytes E9 and 80, which are é and € in Windows-1252 but invalid as
    // UTF-8. "dois" goes to stderr and still has to land between the two stdout pieces.
    const QString out = TShellUtils::ExecuteAndWaitGetOutput(
        u"sh"_s, {u"-c"_s, u"printf 'um '; printf 'dois ' >&2; printf '\\351\\200'"_s});
    EXPECT_EQ(out, u"um dois é€"_s);
}

TEST(ShellUtils, ArgumentsAreNeverShellText)
{
    // A shell would split at the semicolon and run id; the text comes back unchanged because
    // printf receives it as one argument.
    const QString out = TShellUtils::ExecuteAndWaitGetOutput(u"printf"_s, {u"%s"_s, u"a; echo injetado $(id)"_s});
    EXPECT_EQ(out, u"a; echo injetado $(id)"_s);
}

TEST(ShellUtils, WorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = TShellUtils::ExecuteAndWaitGetOutput(u"pwd"_s, {}, dir.path());
    EXPECT_EQ(out.trimmed(), dir.path());
}

TEST(ShellUtils, TryExecute)
{
    OpenerGuard guard;
    EXPECT_TRUE(TShellUtils::TryExecute(u"true"_s));
    EXPECT_FALSE(TShellUtils::TryExecute(QString()));
    // a URL goes to the opener; an opener that cannot start is a failure
    TShellUtils::SetOpener(u"true"_s);
    EXPECT_TRUE(TShellUtils::TryExecute(u"https://exemplo.com.br/"_s));
    TShellUtils::SetOpener(u"/nao/existe/xdg-open"_s);
    EXPECT_FALSE(TShellUtils::TryExecute(u"https://exemplo.com.br/"_s));
    try {
        TShellUtils::Execute(u"relatorio.pdf"_s);
        FAIL() << "no exception";
    } catch (const EValidationError& e) {
        // The opener that cannot start is still set here, so opening a document fails too.
        EXPECT_EQ(e.message(), u"Não foi possível executar o comando: relatorio.pdf."_s);
    }
}

TEST(Ajuda, UrlFromTheConfiguredBase)
{
    EXPECT_EQ(TAjuda::GerarURL(u"artigo-1"_s), u"https://ajuda.zinvo.com.br/artigo-1"_s);
    TAjuda::SetEnderecoBase([] { return u"https://outro.exemplo/ajuda/"_s; });
    EXPECT_EQ(TAjuda::GerarURL(u"x"_s), u"https://outro.exemplo/ajuda/x"_s);
    // A null function brings the default address back for later tests.
    TAjuda::SetEnderecoBase(nullptr);
    EXPECT_EQ(TAjuda::EnderecoBase(), TAjuda::EnderecoPadrao);
}
