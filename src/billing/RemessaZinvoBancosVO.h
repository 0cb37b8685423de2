#pragma once

#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// One boleto of a remittance; its keys go out in this order.
struct TPagamentoRemessaVO
{
    Currency valor;
    QDate data_emissao;
    QDate data_vencimento;
    QString numero_boleto;
    QString documento_sacado;
    QString nome_sacado;
    QString logradouro_sacado;
    QString numero_sacado;
    QString complemento_sacado;
    QString bairro_sacado;
    QString cep_sacado;
    QString cidade_sacado;
    QString uf_sacado;
    Currency percentual_mora_ao_mes;
    QString dias_protesto;
    Currency percentual_multa;
    QString documento;
    QString tipo_ocorrencia; // "entrada", "baixa", "alteracao"
    QString especie_titulo;
    QString instrucoes_boleto;

    nlohmann::ordered_json ToJSON() const;
};

struct TDadosRemessaVO
{
    QString codigo_banco;
    QString cedente;
    QString agencia;
    QString digito_agencia;
    QString conta_corrente;
    QString digito_conta;
    QString nome_cedente;
    QString documento_cedente;
    QString logradouro_cedente;
    QString numero_cedente;
    QString complemento_cedente;
    QString bairro_cedente;
    QString cidade_cedente;
    QString uf_cedente;
    QString cep_cedente;
    QString convenio;
    QString carteira;
    QString variacao;
    QString particularidades;
    QString sequencial_remessa;
    QString instrucoes;
    QList<TPagamentoRemessaVO> pagamentos;

    nlohmann::ordered_json ToJSON() const;
};

struct TRemessaVO
{
    TDadosRemessaVO remessa;

    nlohmann::ordered_json ToJSON() const;
};

// The service's complaints about one boleto.
struct TErroBoleto
{
    int numero_boleto = 0;
    QStringList mensagens;

    // The member of the object; raises "Marshalling error" for anything but a list of them.
    static QList<TErroBoleto> Ler(const nlohmann::ordered_json& Objeto, const char* Chave);
};

struct TNumeracao
{
    QString numero_boleto;
    QString nosso_numero;
};

struct TDadosRetornoRemessaVO
{
    QString arquivo; // the file's content
    QString nome;    // the file's name
    QList<TNumeracao> numeracao;
};

struct TRetornoRemessaVO
{
    QString erros;
    QList<TErroBoleto> erros_boletos;
    QStringList erros_remessa;
    std::optional<TDadosRetornoRemessaVO> remessa;

    // Blank → nullopt; anything but such an object raises Exception "Marshalling error".
    static std::optional<TRetornoRemessaVO> FromJSON(const QByteArray& Corpo);
};
