/*
 * Checks that masking a log line hides the signature of a storage address yet keeps its expiry
 * readable, and that CODIGO_SEGURANCA counts as a secret name.
 */
#include "platform/LogMask.h"

#include <gtest/gtest.h>

TEST(LogMask, EnderecoAssinadoDoArmazenamentoNaoVaiParaOLog)
{
    const QString url = QStringLiteral("PUT http://127.0.0.1:5000/web/storage/demo/attachment/ab.gz?expira=1900000000&assinatura=Zx9-abc_DEF");
    const QString mascarado = TLogMask::Apply(url);
    EXPECT_FALSE(mascarado.contains(QStringLiteral("Zx9-abc_DEF"))) << mascarado.toStdString();
    EXPECT_TRUE(mascarado.contains(QStringLiteral("expira=1900000000")));
    EXPECT_TRUE(TLogMask::IsSecretName(QStringLiteral("CODIGO_SEGURANCA")));
}
