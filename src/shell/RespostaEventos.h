#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

// The answer of one notification poll ("/events"), read whole before anything is handed on:
// {"error":"","timeout":"","timestamp":<position>,"events":[{"timestamp":n,"category":"...",
// "data":{"UserID":"...","Providers":"..."}}]}.
struct TRespostaEventos
{
    struct TEvento
    {
        QString Providers;
        QString UsuarioID;
    };

    // The position the next poll asks from: the server's own after a time-out; else the greatest
    // event position, never past the position the server answered. Positions are the server's
    // clock in milliseconds: one more than a day ahead of the later of the old position and this
    // computer's clock would silence the notices for good, and is refused (the old one is kept).
    qint64 Posicao = 0;
    // The first position refused so; -1 when none was.
    qint64 PosicaoRecusada = -1;
    static constexpr qint64 ToleranciaPosicaoMs = qint64(24) * 60 * 60 * 1000;
    // Whether any event lies past the position asked from (at a position not refused).
    bool Novos = false;
    // This customer's notices, oldest first, each (providers, author) once.
    std::vector<TEvento> Eventos;

    // Raises Exception "Erro ao obter eventos: ..." for an error answer and for a body that is
    // blank or unreadable. Events of another category are left out; their position still counts.
    // AgoraMs: this computer's clock (milliseconds since the epoch), the current one when negative.
    static TRespostaEventos Ler(QByteArrayView Corpo, const QString& Schema, qint64 Timestamp, qint64 AgoraMs = -1);
};
