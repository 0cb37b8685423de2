#pragma once

#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A boleto to register with the bank-billing service; sent with its keys in this order.
struct TBoletoVO
{
    QString id;
    QString codigo_banco;
    QString codigo_ceb;
    QString cedente;
    QString cedente_endereco;
    QString documento_cedente;
    QString sacado;
    QString sacado_documento;
    QString sacado_endereco;
    Currency valor;
    QString agencia;
    QString conta_corrente;
    QString carteira;
    QString convenio;
    QString variacao;
    QString especie_documento;
    QString boleto_numero;
    QDate data_documento;
    QDate data_vencimento;
    QString instrucoes_boleto;
    QString local_pagamento;
    Currency multa_atraso;
    Currency juros_dia_mes;
    QString dias_protesto;
    QString banco_emite_boleto;     // "S" / "N"
    QString banco_gera_nosso_numero; // "S" / "N"
    QString aceite;
    QString numero_ultima_remessa;
    QString outras_configuracoes;
    QString avalista;
    QString avalista_documento;
    QString documento;
    QString demonstrativo;

    nlohmann::ordered_json ToJSON() const;
};

struct TListaBoletosVO
{
    QList<TBoletoVO> boletos;

    nlohmann::ordered_json ToJSON() const;
};

// The printable data the service answers for a registered boleto.
struct TRetornoDadosBoletoVO
{
    QString banco; // with its check digit, as printed
    QString carteira;
    QString variacao;
    QString codigo_cedente;
    QString cedente;
    QString cedente_endereco;
    QString documento_cedente;
    QString sacado;
    QString sacado_endereco;
    QString sacado_documento;
    QString local_pagamento;
    QString codigo_barras;
    QString boleto_numero;
    QString nosso_numero_boleto;
    QString linha_digitavel;
    QString instrucoes_pagamento;
    QString avalista;
    QString avalista_documento;
    QString especie_documento;
    QString aceite;
    QString moeda_sigla;
};

struct TRetornoBoletoVO
{
    QString id; // the request item's
    std::optional<TRetornoDadosBoletoVO> boleto;
    QString error; // non-empty when this boleto failed
};

struct TListaRetornosBoletos
{
    QList<TRetornoBoletoVO> boletos;

    // Blank → nullopt; anything but such an object raises Exception "Marshalling error".
    static std::optional<TListaRetornosBoletos> FromJSON(const QByteArray& Corpo);
};
