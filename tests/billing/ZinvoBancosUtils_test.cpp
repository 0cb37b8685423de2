/*
 * Checks that settings typed one per line become a single comma-separated line, without the blanks
 * around them.
 */
#include "billing/ZinvoBancosUtils.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A billing account's other settings as the bank-billing service takes them.
TEST(ZinvoBancosUtils, FormatarConfiguracao)
{
    // A blank line between two settings stays as an empty entry, hence the double comma; a
    // trailing one disappears.
    const std::pair<QString, QString> casos[] = {
        {u" a=1 \r\nb=2"_s, u"a=1,b=2"_s},
        {u"a=1\r\n\r\nb=2"_s, u"a=1,,b=2"_s},
        {u"a=1\nb=2\n"_s, u"a=1,b=2"_s},
        {u"\r\n  chave=x=y \r\n"_s, u"chave=x=y"_s},
        {u"  \r\n "_s, QString()},
        {QString(), QString()},
    };
    for (const auto& [configuracao, esperado] : casos)
        EXPECT_EQ(TZinvoBancosUtils::FormatarConfiguracao(configuracao), esperado) << configuracao.toStdString();
}
