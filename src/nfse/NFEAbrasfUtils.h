#pragma once

#include <QDateTime>
#include <QString>

#include <libxml/tree.h>

class TNFERespostaXML;

// What the ABRASF family shares outside its step classes.
class TNFEAbrasfUtils
{
public:
    TNFEAbrasfUtils() = delete;

    // The invoice's date sent as 09:00 of its day ("2024-05-01T09:00:00", no zone): the cities
    // reject an RPS dated before the start of their own working day.
    static QString ObterDataHoraEmissao(const QDateTime& DataEmissao);
    // "Codigo - Mensagem Correcao", the message and the correction only when given.
    static QString ObterMensagemErroRetorno(xmlNodePtr MensagemRetorno);
    // The answer's message: MensagemRetorno among the children of the root's first child.
    static xmlNodePtr NoMensagemRetorno(const TNFERespostaXML& Resposta);
    // The advice of a batch the city may or may not have taken ("Erro ao enviar RPS para a
    // prefeitura. …"), ending with that detail.
    static QString ErroEnvioRPS(const QString& Detalhe);
};
