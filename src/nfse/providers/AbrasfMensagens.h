#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

class THTTPRIO;

// The header and data message pair of the ABRASF 2.0x services: every operation is one
// document/literal wrapper "<Operacao>Request" in the service namespace holding nfseCabecMsg and
// nfseDadosMsg; the answer's outputXML is the city's document. SOAPAction: namespace, "/" and
// the operation.
class TAbrasfMensagens
{
public:
    TAbrasfMensagens() = delete;

    // The call on Rio at URL, inside the protected call; the caller is consumed. An empty
    // outputXML (or an empty answer) gives an empty text, which the steps refuse with the URL.
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Namespace, const QString& Operacao,
                          const QString& Cabecalho, const QString& Dados);
    // The wrapper of a request, as posted inside the Body.
    static QString Requisicao(const QString& Namespace, const QString& Operacao, const QString& Cabecalho, const QString& Dados);
    // outputXML of an answer envelope: its text, or its elements when the city sent them unescaped.
    static QString Saida(const QByteArray& Envelope);
    // A result part: its elements as XML when it has any, else its text.
    static QString TextoParte(xmlNodePtr No);
};
