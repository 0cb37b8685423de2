#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

// The numbers of a Brazilian bank slip (computed by the boleto engine, TDigitosBoleto, and told
// here as EValidationError): the 44-digit bar code (bank, currency, general check
// digit, due-date factor, value, the bank's 25-digit free field), its typeable line with the three
// modulo-10 checks, and the bars of its Interleaved 2 of 5 symbol.
class TBoletoUtils
{
public:
    static constexpr char MoedaReal = '9';

    // Digits weighted 2, 1, 2, … from the right, the digits of each product summed.
    static int Modulo10(const QString& Digitos);
    // Digits weighted 2 to 9 from the right; 0, 10 and 11 give 1 (the bar code's general digit).
    static int Modulo11CodigoBarras(const QString& Digitos);
    // The bank code's own check digit as printed beside it ("001" → "001-9").
    static QString BancoComDigito(const QString& Banco);
    // Days since 07/10/1997; from 22/02/2025 on the count restarts at 1000 after 9999. A null
    // date has factor 0 (no due date).
    static int FatorVencimento(const QDate& Vencimento);
    // The bar code from its parts; EValidationError when a part does not fit.
    static QString CodigoBarras(const QString& Banco, const QDate& Vencimento, Currency Valor, const QString& CampoLivre);
    // "AAAAA.AAAAD BBBBB.BBBBBD CCCCC.CCCCCD D FFFFVVVVVVVVVV" of a 44-digit bar code.
    static QString LinhaDigitavel(const QString& CodigoBarras);
    // The bar code back from a typeable line, blanks and dots ignored; empty for an empty line,
    // EValidationError unless it is 47 digits whose check digits hold.
    static QString ExtrairNumeroCodigoBarras(const QString& LinhaDigitavel);

    // Banco do Brasil's free field: a seven-digit agreement carries a 17-digit "nosso número"
    // (agreement and a 10-digit sequence) after six zeros; a shorter one an 11-digit number, the
    // branch and the account. The wallet closes it.
    static QString CampoLivreBancoBrasil(const QString& Convenio, const QString& NossoNumero, const QString& Agencia,
                                         const QString& Conta, const QString& Carteira);
    // Banco do Brasil's "nosso número" of a boleto number: the agreement followed by the number,
    // 17 digits for a seven-digit agreement, else 11.
    static QString NossoNumeroBancoBrasil(const QString& Convenio, int BoletoNumero);

    // The bars and gaps of the Interleaved 2 of 5 symbol of the digits, left to right, starting with
    // a bar, in narrow units (wide = 2); EValidationError for an odd count or a non-digit.
    static std::vector<int> BarrasInterleaved2de5(const QString& Digitos);
    // The modules of the QR code of a PIX payload (UTF-8, error correction M), row by row, true
    // for dark; empty for an empty payload. EValidationError when it does not fit a QR code.
    static std::vector<std::vector<bool>> ModulosQRCode(const QString& Payload);
};
