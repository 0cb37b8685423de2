#pragma once

#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

// The cheque printer. Its vendor library is replaced by the cheque layout of the report layer,
// printed without dialog on the print queue the port setting names; the three operations keep
// the library's parameters (8-bit texts) and result codes.
class TBematechDP20
{
public:
    static constexpr int Impresso = 1;
    static constexpr int ErroComunicacao = 0;
    static constexpr int ParametroInvalido = -2;
    static constexpr int BancoDesconhecido = -3;

    TBematechDP20();
    ~TBematechDP20();
    TBematechDP20(const TBematechDP20&) = delete;
    TBematechDP20& operator=(const TBematechDP20&) = delete;

    // 0 when the queue is unknown.
    int Bematech_DP_IniciaPorta(const QByteArray& Porta);
    // 1 printed; 0 the print failed; -2 a value ("0,00") or date ("ddmmyyyy") not readable; -3 a
    // bank missing from the bank register.
    int Bematech_DP_ImprimeCheque(const QByteArray& Banco, const QByteArray& Valor, const QByteArray& Favorecido,
                                  const QByteArray& Cidade, const QByteArray& Data, const QByteArray& Mensagem);
    int Bematech_DP_FechaPorta();

    // Checks the data, opens the port of the setting PortaImpressoraCheque, prints and closes it;
    // each failure an exception with its message.
    void ImprimirChequeBematechDP20(const QString& ABanco, const QString& AFavorecido, const Currency& AValor,
                                    const QString& ACidade, const QDate& AData, const QString& AMensagem);

    // The value as the printer reads it: two decimals, "," and nothing else.
    static QByteArray ValorImpressora(const Currency& Valor);

    // A queue that prints into a PDF file (a print to file), known beside the system's queues.
    static void RegistrarFilaArquivo(const QString& Fila, const QString& Arquivo);
    static void RemoverFilaArquivo(const QString& Fila);

    // Told when the printer took the cheque (the message and the caption "Alerta").
    std::function<void(const QString& Mensagem)> OnImpresso;

private:
    QString FPorta;
    bool FPortaAberta = false;
};
