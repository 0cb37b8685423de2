#include "support/PastasTeste.h"

#include <QByteArray>

// ZINVO_SOURCE_DIR reaches this one file only; the environment may point elsewhere (an installed
// copy of the fixtures).
QString PastaFonte()
{
    const QByteArray pasta = qgetenv("ZINVO_SOURCE_DIR");
    return pasta.isEmpty() ? QStringLiteral(ZINVO_SOURCE_DIR) : QString::fromLocal8Bit(pasta);
}
