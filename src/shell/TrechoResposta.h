#pragma once

#include <QByteArrayView>
#include <QString>

// A bounded, readable excerpt of a server's answer for a message or the log: tags, scripts and
// styles of a page dropped, the common entities decoded, control characters and runs of blanks
// folded into one blank, at most Maximo characters (ending in "…" when cut). An error page of
// megabytes becomes a line, not a message box the size of the page.
class TTrechoResposta
{
public:
    TTrechoResposta() = delete;

    static constexpr int MaximoPadrao = 300;

    static QString De(QByteArrayView Corpo, int Maximo = MaximoPadrao);
    static QString DeTexto(const QString& Texto, int Maximo = MaximoPadrao);
    // Only the length bounded (a server's own message keeps its lines).
    static QString Limitado(const QString& Texto, int Maximo);
};
