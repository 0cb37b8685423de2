#pragma once

#include <QString>

// One entry of a send: one message to these addresses ("," or ";" between them), with its own
// HTML text when the send uses individual texts.
struct TDestinatario
{
    QString Enderecos;
    QString Nome;
    QString Texto;
};
