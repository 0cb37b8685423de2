#pragma once

#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QDate>
#include <QString>

// A boleto that cannot be computed or read: the message says why, for the user.
ZINVO_DECLARE_EXCEPTION(ECobranca, Exception)

// The parts of a 44-digit bar code.
struct TCodigoBarrasLido
{
    QString Banco;
    QChar Moeda;
    int Fator = 0;
    Currency Valor;
    QString CampoLivre;
};

// The numbers of a Brazilian bank slip: the 44-digit bar code (bank, currency, general check
// digit, due-date factor, value, the bank's 25-digit free field) and its typeable line with the
// three modulo-10 checks.
class TDigitosBoleto
{
public:
    static constexpr char MoedaReal = '9';
    // 99.999.999,99: the ten value digits of the bar code.
    static constexpr qint64 CentavosMaximo = 9999999999LL;

    // Digits weighted 2, 1, 2, … from the right, the digits of each product summed.
    static int Modulo10(const QString& Digitos);
    // The sum of the digits weighted 2 to 9 (then 2 again) from the right, modulo 11.
    static int RestoModulo11(const QString& Digitos);
    // 11 less that remainder; 0, 10 and 11 give 1 (the bar code's general digit).
    static int Modulo11CodigoBarras(const QString& Digitos);
    // 11 less that remainder; 10 and 11 give 0 (most banks' own digits).
    static int Modulo11(const QString& Digitos);
    // The bank code's own check digit as printed beside it ("001" → "001-9").
    static QString BancoComDigito(const QString& Banco);
    // Days since 07/10/1997; from 22/02/2025 on the count restarts at 1000 after 9999. A null
    // date has factor 0 (no due date).
    static int FatorVencimento(const QDate& Vencimento);
    // The due date of a factor: of the dates that have it, the one nearest to the reference day;
    // null for factor 0.
    static QDate DataDoFator(int Fator, const QDate& Referencia);
    // The bar code from its parts; ECobranca when a part does not fit.
    static QString CodigoBarras(const QString& Banco, const QDate& Vencimento, Currency Valor, const QString& CampoLivre);
    // "AAAAA.AAAAD BBBBB.BBBBBD CCCCC.CCCCCD D FFFFVVVVVVVVVV" of a 44-digit bar code.
    static QString LinhaDigitavel(const QString& CodigoBarras);
    // The bar code back from a typeable line, blanks and dots ignored; empty for an empty line,
    // ECobranca unless it is 47 digits whose check digits hold.
    static QString ExtrairNumeroCodigoBarras(const QString& LinhaDigitavel);
    // The parts of a bar code; ECobranca unless it is 44 digits whose general digit holds.
    static TCodigoBarrasLido LerCodigoBarras(const QString& CodigoBarras);

    // Banco do Brasil's free field: a seven-digit agreement carries a 17-digit "nosso número"
    // (agreement and a 10-digit sequence) after six zeros; a shorter one an 11-digit number, the
    // branch and the account. The wallet closes it.
    static QString CampoLivreBancoBrasil(const QString& Convenio, const QString& NossoNumero, const QString& Agencia,
                                         const QString& Conta, const QString& Carteira);
    // Banco do Brasil's "nosso número" of a boleto number: the agreement followed by the number,
    // 17 digits for a seven-digit agreement, else 11.
    static QString NossoNumeroBancoBrasil(const QString& Convenio, int BoletoNumero);
    // The same for a number given as digits (a CEB one: the CEB and the number).
    static QString NossoNumeroBancoBrasil(const QString& Convenio, const QString& Numero);

    static bool SoDigitos(const QString& Texto);
    static QString SomenteNumeros(const QString& Texto);
};
