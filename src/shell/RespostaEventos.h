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
    // event position, never past the position the server answered.
    qint64 Posicao = 0;
    // Whether any event lies past the position asked from.
    bool Novos = false;
    // This customer's notices, oldest first, each (providers, author) once.
    std::vector<TEvento> Eventos;

    // Raises Exception "Erro ao obter eventos: ..." for an error answer and for a body that is
    // blank or unreadable. Events of another category are left out; their position still counts.
    static TRespostaEventos Ler(QByteArrayView Corpo, const QString& Schema, qint64 Timestamp);
};
