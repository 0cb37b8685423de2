#pragma once

#include "billing/RemessaZinvoBancosVO.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// An error answer of the bank-billing service.
struct TErroZinvoBancos
{
    QString error;
    QString erros;
    QList<TErroBoleto> erros_boletos;
    QStringList erros_remessa;

    // None of the four members carries anything.
    bool Vazio() const;
    // Blank → nullopt; anything but such an object raises Exception "Marshalling error".
    static std::optional<TErroZinvoBancos> FromJSON(const QByteArray& Corpo);
    // The error an answer tells: none when its body is blank, unreadable or tells nothing.
    static std::optional<TErroZinvoBancos> Ler(const QByteArray& Corpo);

    // EValidationError with erros when it is not empty; else, with error, "Falha ao executar
    // operação.|<error>"; else nothing.
    static void VerificarErros(const TErroZinvoBancos& Erros);
};
