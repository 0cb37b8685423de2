#pragma once

#include "suppliers/LemontechTipos.h"

#include <QByteArray>

#include <libxml/tree.h>
#include <nlohmann/json.hpp>

// Reads the search answer of the self-booking service into its records. Tolerant of what it does
// not model: an element of no known name is skipped with everything under it, so the records of
// the answer that nothing reads (other services, transfers, coach trips, expenses…) cost nothing
// and a newer service version still reads. A value that is not of its type (a date that is no
// date, an enumeration text the service never declared) stops the reading with "Retorno do web
// service inválido: %s".
class TLeitorLemontech
{
public:
    TLeitorLemontech() = delete;

    // From the answer element itself (`pesquisarSolicitacaoResponse`, any namespace).
    static Lemontech::pesquisarSolicitacaoResponse Ler(xmlNodePtr Resposta);
    // From the envelope as it arrives: read without entities, DTDs or network; a fault raises
    // with its text.
    static Lemontech::pesquisarSolicitacaoResponse LerEnvelope(const QByteArray& Envelope);

    // Every present element as a JSON member of its name (nil as null, enumerations and amounts
    // as their text, date-times with their offset), lists as arrays; absent and empty ones left
    // out.
    static nlohmann::ordered_json ParaJSON(const Lemontech::pesquisarSolicitacaoResponse& Resposta);

    // "2026-12-20T10:20:30.123-03:00" as a date-time of that offset ("Z": UTC; none: local).
    static bool LerDataHora(std::string_view Texto, QDateTime& Valor);
};
