#pragma once

#include <QString>

// The operating system as display text, for support information and usage events.
struct TVersaoSistema
{
    // e.g. "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64, x86_64)".
    static QString Descricao();
};
