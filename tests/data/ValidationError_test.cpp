/*
 * Checks how validation errors split their text into headline and explanation, and that rethrowing
 * keeps the exact class.
 */
#include "data/ValidationError.h"

#include <gtest/gtest.h>

TEST(ValidationError, HeadlineSplitsAtFirstBar)
{
    const EValidationError e(QStringLiteral("Título|Explicação|com barra"));
    EXPECT_EQ(e.headline(), QStringLiteral("Título"));
    EXPECT_EQ(e.explanation(), QStringLiteral("Explicação|com barra"));
    const EValidationAlert plain(QStringLiteral("Só explicação"));
    EXPECT_TRUE(plain.headline().isEmpty());
    EXPECT_EQ(plain.explanation(), QStringLiteral("Só explicação"));
}

TEST(ValidationError, RaiseKeepsDynamicType)
{
    const EAccessDenied denied(QStringLiteral("Sem acesso"));
    // Raising through the base reference must not slice the object down to Exception, or handlers
    // for EAccessDenied would miss it.
    const Exception& base = denied;
    EXPECT_THROW(base.raise(), EAccessDenied);
}
