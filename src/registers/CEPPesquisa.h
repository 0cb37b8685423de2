#pragma once

#include "registers/CEPUtils.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class TRestClientZinvo;

// One query of the postal-code service: GET "<address>/ws/<digits>/json/" with 5 s per phase.
// Lives on the thread that runs it; it reads no setting and touches no form or data client.
class TCEPPesquisa
{
public:
    explicit TCEPPesquisa(QString EnderecoServico);
    ~TCEPPesquisa();

    // The answer for the code (its digits are sent); an empty body gives an empty record and the
    // HTTP status does not matter. Any failure (network, time-out, unreadable body) is logged as
    // "Erro ao consultar CEP." and gives no result.
    std::optional<TDadosCEP> Pesquisar(const QString& CEP);

    // The body read by field name; blank gives an empty record, anything but a JSON object raises
    // "Marshalling error".
    static TDadosCEP LerResposta(const QByteArray& Corpo);

    static constexpr int TimeoutMs = 5000;

private:
    QString FEnderecoServico;
    std::shared_ptr<TRestClientZinvo> FRestClient;
};
