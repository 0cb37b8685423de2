#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The bank-billing service's catalogue: every bank it serves with its wallets and layouts. Kept
// here, below the billing library, because the billing accounts read it.

struct TCarteiraVO
{
    QString codigo;
    QString descricao;
    bool registrada = false;
};

struct TBancoVO
{
    QString codigo; // the bank register's NUMERO
    QList<TCarteiraVO> carteiras;
    QStringList observacoes;
    QStringList retornos;
    QStringList remessas;
    QStringList outras_configuracoes;

    nlohmann::ordered_json ToJSON() const;
};

struct TListaBancosVO
{
    QList<TBancoVO> bancos;

    nlohmann::ordered_json ToJSON() const;
    // Blank → nullopt; anything but such an object raises Exception "Marshalling error".
    static std::optional<TListaBancosVO> FromJSON(const QByteArray& Corpo);
};
