#pragma once

#include "platform/DataPacket.h"

// A field of a packet built by hand: its name, type and, for texts and fixed binaries, size.
inline TPacketField campoDePacote(const QString& nome, TFieldType tipo, int tamanho = 0)
{
    TPacketField f;
    f.name = nome;
    f.dataType = tipo;
    f.size = tamanho;
    return f;
}
