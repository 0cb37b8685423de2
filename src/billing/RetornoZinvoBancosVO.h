#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct TMotivoOcorrencia
{
    QString codigo;
    QString descricao;
};

// One title of a return file as the service read it; values as it sent them (the return
// processing reads the dates and amounts).
struct TRetornoTituloVO
{
    QString nosso_numero;
    QString numero_boleto;
    QString data_credito;
    QString valor_credito;
    QString tipo_ocorrencia;
    QString ocorrencia;
    QString data_ocorrencia;
    QString vencimento;
    QString valor;
    QList<TMotivoOcorrencia> motivo_ocorrencia;
    QString conta_com_dv;
    QString agencia;
};

struct TListaRetornosTitulos
{
    QList<TRetornoTituloVO> titulos;

    // Blank → nullopt; anything but such an object raises Exception "Marshalling error".
    static std::optional<TListaRetornosTitulos> FromJSON(const QByteArray& Corpo);
};
