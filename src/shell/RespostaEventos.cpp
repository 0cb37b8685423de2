/*
 * Turns the body of one poll into a position, a flag for news and a list of distinct notices. Ler
 * first raises for a blank, non-object or error answer, then works out the highest position it
 * will believe, and only then reads the time-out answer or the events. Position and content of an
 * event are judged apart: one with a refused position can still give a notice, and one of another
 * category can still move the position.
 */
#include "shell/RespostaEventos.h"

#include "platform/Exception.h"
#include "platform/JsonReader.h"
#include "shell/TrechoResposta.h"

#include <QDateTime>
#include <QSet>
#include <limits>
#include <optional>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// A missing member and one of another type both read as empty, so callers cannot tell them from an
// empty string.
QString textoDe(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A position: a whole number from 0 up; anything else is no position.
std::optional<qint64> posicaoDe(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    if (it == o.end() || !it->is_number_integer())
        return std::nullopt;
    // An unsigned value can exceed qint64; it is refused before the conversion could make it
    // negative.
    if (it->is_number_unsigned())
        return it->get<quint64>() > quint64(std::numeric_limits<qint64>::max()) ? std::nullopt
                                                                                : std::optional<qint64>(it->get<qint64>());
    const qint64 v = it->get<qint64>();
    return v < 0 ? std::nullopt : std::optional<qint64>(v);
}

} // namespace

TRespostaEventos TRespostaEventos::Ler(QByteArrayView Corpo, const QString& Schema, qint64 Timestamp, qint64 AgoraMs)
{
    if (Corpo.trimmed().isEmpty())
        throw Exception(u"Erro ao obter eventos: resposta vazia."_s);
    const json resposta = TJsonReader::parse(Corpo);
    if (!resposta.is_object())
        throw Exception(u"Erro ao obter eventos: resposta inválida."_s);
    const QString erro = textoDe(resposta, "error");
    if (!erro.isEmpty())
        throw Exception(u"Erro ao obter eventos: %1"_s.arg(TTrechoResposta::DeTexto(erro)));

    TRespostaEventos r;
    r.Posicao = Timestamp;
    if (AgoraMs < 0)
        AgoraMs = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 maximo = std::numeric_limits<qint64>::max();
    const qint64 base = std::max(Timestamp, AgoraMs);
    // Tests by subtraction because the sum itself could overflow. A base of 1,000,000 gives a
    // limit of 87,400,000.
    const qint64 limite = base > maximo - ToleranciaPosicaoMs ? maximo : base + ToleranciaPosicaoMs;
    const auto plausivel = [&](qint64 p) {
        if (p <= limite)
            return true;
        if (r.PosicaoRecusada < 0)
            r.PosicaoRecusada = p;
        return false;
    };
    const std::optional<qint64> servidor = posicaoDe(resposta, "timestamp");
    // On a time-out the server's position is taken even when it is lower than Timestamp; the
    // events path below can only move forward.
    if (!textoDe(resposta, "timeout").isEmpty()) {
        if (servidor && plausivel(*servidor))
            r.Posicao = *servidor;
        return r;
    }
    const auto eventos = resposta.find("events");
    if (eventos == resposta.end() || !eventos->is_array())
        return r;
    QSet<std::pair<QString, QString>> vistos;
    for (const json& evento : *eventos) {
        if (!evento.is_object())
            continue;
        // With Timestamp 100, a server position of 150 and events at 120 and 180, the second is
        // cut to 150, so Posicao ends at 150 and Novos is true.
        if (std::optional<qint64> ts = posicaoDe(evento, "timestamp")) {
            // A position past the server's own would skip whatever comes before it.
            if (servidor)
                ts = std::min(*ts, *servidor);
            // A refused position is no news: polling again at once would bring the same event back.
            if (plausivel(*ts)) {
                r.Novos = r.Novos || *ts > Timestamp;
                r.Posicao = std::max(r.Posicao, *ts);
            }
        }
        // Only this customer's notices concern us.
        if (textoDe(evento, "category") != Schema)
            continue;
        const auto dados = evento.find("data");
        if (dados == evento.end() || !dados->is_object())
            continue;
        TEvento e{textoDe(*dados, "Providers"), textoDe(*dados, "UserID")};
        // The set only detects repeats; the vector keeps the order in which the events came.
        if (!vistos.contains({e.Providers, e.UsuarioID})) {
            vistos.insert({e.Providers, e.UsuarioID});
            r.Eventos.push_back(std::move(e));
        }
    }
    return r;
}
