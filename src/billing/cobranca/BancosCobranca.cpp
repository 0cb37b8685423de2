/*
 * Holds the boleto rules of five banks: captions of the settings, file layouts, the bank's number
 * for a boleto and the free field of its barcode. Obter picks the bank; the caller then gets the
 * number from NossoNumero and passes that same text to CampoLivre, which relies on its exact
 * length. Settings come from Conta.Configuracao by position, and what a position holds changes
 * from bank to bank, as Legenda tells. The helpers at the top bring values to fixed widths and
 * raise ECobranca when one does not fit, so that digits are not cut silently.
 */
#include "billing/cobranca/BancosCobranca.h"

#include "billing/cobranca/DigitosBoleto.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using D = TDigitosBoleto;

// A configuration value as the digits of a field of the layout: left-padded to its size;
// ECobranca naming the editor's caption when it is empty, not digits or too long. A check digit
// typed after "-" is left out.
QString campoNumerico(const TBancoCobranca& Banco, const IContaCorrente& Conta, int Indice, int Tamanho)
{
    // For a field of 8, "12.345-6" loses the "-6", then the dot, and becomes "00012345".
    QString texto = Conta.Configuracao[Indice].trimmed();
    if (const qsizetype traco = texto.indexOf(u'-'); traco >= 0)
        texto = texto.left(traco);
    texto.remove(u'.').remove(u' ');
    // The size is checked after the cleaning, so dots, spaces and the digit after "-" do not
    // count; the message still shows the value as it was typed.
    if (!D::SoDigitos(texto) || texto.size() > Tamanho)
        throw ECobranca(u"Configuração \"%1\" da conta cobrança inválida: \"%2\". Informe até %3 dígitos."_s.arg(
            Banco.Legenda(Indice).Legenda, Conta.Configuracao[Indice].trimmed()).arg(Tamanho));
    return texto.rightJustified(Tamanho, u'0');
}

// The sequence of the boleto as the bank's field of that size: the number given in the bank's
// form, else the boleto number.
QString sequenciaBoleto(const TDocumentoCobranca& Documento, int Tamanho)
{
    QString numero = D::SomenteNumeros(Documento.NossoNumero);
    if (numero.isEmpty())
        numero = D::SomenteNumeros(Documento.NumeroBoleto);
    // toLongLong gives 0 for a number too large for 64 bits, so such a number is refused here too,
    // along with zero itself.
    if (numero.isEmpty() || numero.toLongLong() <= 0)
        throw ECobranca(u"Número do boleto inválido: \"%1\"."_s.arg(Documento.NumeroBoleto));
    if (numero.size() > Tamanho) {
        // Leading zeros beyond the field are no part of the number.
        const qsizetype primeiro = numero.indexOf(QRegularExpression(u"[1-9]"_s));
        // For a field of 5, "000123" has 3 digits from its first non-zero one and ends as "00123",
        // while "123456" is refused. The search finds a digit because the value was proved
        // positive above.
        if (numero.size() - primeiro > Tamanho)
            throw ECobranca(u"Número do boleto grande demais para o banco: %1."_s.arg(numero));
        numero = numero.mid(primeiro);
    }
    return numero.rightJustified(Tamanho, u'0');
}

// The wallet's digits before any "-" ("17-7" → "17"), left-padded.
QString carteiraNumerica(const QString& Carteira, int Tamanho)
{
    QString c = Carteira.trimmed();
    if (const qsizetype traco = c.indexOf(u'-'); traco >= 0)
        c = c.left(traco);
    // A wallet made only of letters is left empty and refused below, which is why TBancoSicredi
    // reads its wallet without this helper.
    c = D::SomenteNumeros(c);
    if (c.isEmpty() || c.size() > Tamanho)
        throw ECobranca(u"Carteira da conta cobrança inválida: \"%1\"."_s.arg(Carteira));
    return c.rightJustified(Tamanho, u'0');
}

// Builds the editor's mask from the number of digits: 3 gives "999;0;_", and 0 gives no mask,
// leaving the entry free.
TLegendaConfiguracao legenda(const QString& Legenda, int Digitos, const QString& Dica)
{
    return {Legenda, Digitos > 0 ? QString(Digitos, u'9') + u";0;_"_s : QString(), Dica};
}

// The agreement in setting 2 rules the calculations: it starts the number, and its length decides
// whether the free field needs the agency and the account.
class TBancoBrasil final : public TBancoCobranca
{
public:
    QString Nome() const override { return u"Banco do Brasil S.A."_s; }
    // The index is the position read from Conta.Configuracao, and campoNumerico names the field in
    // its error by it, so a caption and its position must change together. An empty caption means
    // the bank has no setting there.
    TLegendaConfiguracao Legenda(int Indice) const override
    {
        switch (Indice) {
        case 0: return {u"Agência"_s, {}, u"Número da agência, com o dígito após \"-\""_s};
        case 1: return {u"Conta Corrente"_s, {}, u"Número da conta corrente, com o dígito após \"-\""_s};
        case 2: return legenda(u"Convênio"_s, 0, u"Convênio de cobrança de 4, 6 ou 7 dígitos"_s);
        case 3: return legenda(u"Variação da carteira"_s, 3, u"Variação da carteira de cobrança (ex.: 019)"_s);
        default: return {};
        }
    }
    QStringList LayoutsRemessa() const override { return {u"CNAB240"_s, u"CNAB400"_s}; }
    QStringList LayoutsRetorno() const override { return {u"CNAB240"_s, u"CNAB400"_s}; }
    // Only trimmed: the digit after "-" stays here, while campoNumerico drops it for the free
    // field.
    QString Agencia(const IContaCorrente& Conta) const override { return Conta.Configuracao[0].trimmed(); }
    QString Cedente(const IContaCorrente& Conta) const override { return Conta.Configuracao[1].trimmed(); }
    QString NossoNumero(const IContaCorrente& Conta, const TDocumentoCobranca& Documento) const override
    {
        // The agreement followed by the number given (a CEB one: CEB and sequence).
        QString numero = D::SomenteNumeros(Documento.NossoNumero);
        if (numero.isEmpty())
            numero = D::SomenteNumeros(Documento.NumeroBoleto);
        // The digits go on at their own length: nothing here pads or checks them, since
        // sequenciaBoleto is not used for this bank.
        return D::NossoNumeroBancoBrasil(Conta.Configuracao[2], numero);
    }
    QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca&, const QString& NossoNumero) const override
    {
        QString agencia, conta;
        // With an agreement of 7 digits both texts stay empty, so a missing or malformed agency or
        // account does not stop the boleto. With other lengths they must fit 4 and 8 digits.
        if (D::SomenteNumeros(Conta.Configuracao[2]).size() != 7) {
            agencia = campoNumerico(*this, Conta, 0, 4);
            conta = campoNumerico(*this, Conta, 1, 8);
        }
        return D::CampoLivreBancoBrasil(Conta.Configuracao[2], NossoNumero, agencia, conta, carteiraNumerica(Conta.Carteira, 2));
    }
};

// "9", the beneficiary code (7), the 13-digit number with its digit, IOF (0 but for insurers)
// and the wallet (3).
class TBancoSantander final : public TBancoCobranca
{
public:
    QString Nome() const override { return u"Banco Santander (Brasil) S.A."_s; }
    TLegendaConfiguracao Legenda(int Indice) const override
    {
        switch (Indice) {
        case 0: return {u"Agência"_s, {}, u"Número da agência"_s};
        case 1: return {u"Conta Corrente"_s, {}, u"Número da conta corrente, com o dígito após \"-\""_s};
        case 2: return legenda(u"Código do Beneficiário"_s, 7, u"Código do beneficiário de 7 dígitos"_s);
        case 3: return legenda(u"IOF"_s, 1, u"0 para todos os clientes; seguradoras informam o percentual"_s);
        default: return {};
        }
    }
    QStringList LayoutsRemessa() const override { return {u"CNAB240"_s}; }
    QStringList LayoutsRetorno() const override { return {u"CNAB240"_s}; }
    QString Agencia(const IContaCorrente& Conta) const override { return Conta.Configuracao[0].trimmed(); }
    // The beneficiary code stands here, not the account in setting 1.
    QString Cedente(const IContaCorrente& Conta) const override { return Conta.Configuracao[2].trimmed(); }
    QString NossoNumero(const IContaCorrente&, const TDocumentoCobranca& Documento) const override
    {
        // Twelve digits: a number given with its digit loses it and gets it again.
        QString numero = D::SomenteNumeros(Documento.NossoNumero);
        if (numero.size() == 13)
            numero.chop(1);
        // sequenciaBoleto takes the number from a document, so the cleaned one goes in a copy. If
        // it is empty, the boleto number is still used instead.
        TDocumentoCobranca d = Documento;
        d.NossoNumero = numero;
        // Boleto 123 gives "000000000123"; the check digit follows as the thirteenth, the length
        // CampoLivre counts on.
        const QString seq = sequenciaBoleto(d, 12);
        return seq + QString::number(D::Modulo11(seq));
    }
    QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca&, const QString& NossoNumero) const override
    {
        const QString iof = Conta.Configuracao[3].trimmed().isEmpty() ? u"0"_s : campoNumerico(*this, Conta, 3, 1);
        // The widths add up to the 25 digits of a free field: 1 + 7 + 13 + 1 + 3. The number is
        // inserted as it comes, so it must be the 13 digits NossoNumero returned.
        return u"9"_s + campoNumerico(*this, Conta, 2, 7) + NossoNumero + iof + carteiraNumerica(Conta.Carteira, 3);
    }
};

// The agreement (6), the account with its digit (8) and a 9-digit sequence as the number, the
// wallet (2).
class TBancoAilos final : public TBancoCobranca
{
public:
    QString Nome() const override { return u"Ailos"_s; }
    TLegendaConfiguracao Legenda(int Indice) const override
    {
        switch (Indice) {
        case 0: return {u"Cooperativa"_s, {}, u"Número da cooperativa (agência)"_s};
        case 1: return legenda(u"Conta Corrente com dígito"_s, 8, u"Conta corrente com o dígito, 8 dígitos"_s);
        case 2: return legenda(u"Convênio"_s, 6, u"Convênio de cobrança de 6 dígitos"_s);
        default: return {};
        }
    }
    QStringList LayoutsRemessa() const override { return {u"CNAB240"_s}; }
    QStringList LayoutsRetorno() const override { return {u"CNAB240"_s}; }
    QString Agencia(const IContaCorrente& Conta) const override { return Conta.Configuracao[0].trimmed(); }
    QString Cedente(const IContaCorrente& Conta) const override { return Conta.Configuracao[1].trimmed(); }
    QString NossoNumero(const IContaCorrente& Conta, const TDocumentoCobranca& Documento) const override
    {
        QString numero = D::SomenteNumeros(Documento.NossoNumero);
        const QString conta = D::SomenteNumeros(Conta.Configuracao[1]).rightJustified(8, u'0');
        // Seventeen digits starting with the account are a number read back in full. With account
        // 12345678, "12345678000000123" keeps "000000123", and the account is put in front again
        // below. Without this cut, the whole text would be taken as a sequence and be too long for
        // 9 digits.
        if (numero.size() == 17 && numero.startsWith(conta))
            numero = numero.mid(8);
        TDocumentoCobranca d = Documento;
        d.NossoNumero = numero;
        return campoNumerico(*this, Conta, 1, 8) + sequenciaBoleto(d, 9);
    }
    QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca&, const QString& NossoNumero) const override
    {
        // 6 + 17 + 2 digits make the 25 of the free field.
        return campoNumerico(*this, Conta, 2, 6) + NossoNumero + carteiraNumerica(Conta.Carteira, 2);
    }
};

// The beneficiary code (6) and its digit, the 17-digit number in three parts with its two
// constants between them, the free field's own digit. The number is "2", "4" (the beneficiary
// prints) or "1" (the bank prints) and a 15-digit sequence, then its digit.
class TBancoCaixa final : public TBancoCobranca
{
public:
    QString Nome() const override { return u"Caixa Econômica Federal"_s; }
    QString LocalPagamento() const override { return u"Preferencialmente nas casas lotéricas até o valor limite"_s; }
    TLegendaConfiguracao Legenda(int Indice) const override
    {
        switch (Indice) {
        case 0: return legenda(u"Agência"_s, 4, u"Número da agência"_s);
        case 1: return legenda(u"Código do Beneficiário"_s, 6, u"Código do beneficiário de 6 dígitos, sem o dígito"_s);
        default: return {};
        }
    }
    QStringList LayoutsRemessa() const override { return {u"CNAB240"_s}; }
    QStringList LayoutsRetorno() const override { return {u"CNAB240"_s}; }
    QString Agencia(const IContaCorrente& Conta) const override { return Conta.Configuracao[0].trimmed(); }
    // Setting 1 is the beneficiary code for this bank. It is shown padded to 6 with its computed
    // digit, so the digit must not be typed as part of the code.
    QString Cedente(const IContaCorrente& Conta) const override
    {
        const QString codigo = campoNumerico(*this, Conta, 1, 6);
        return codigo + u'-' + QString::number(D::Modulo11(codigo));
    }
    QString NossoNumero(const IContaCorrente&, const TDocumentoCobranca& Documento) const override
    {
        const QString prefixo = Documento.BancoEmiteBoleto ? u"21"_s : u"24"_s;
        // A number read back in the bank's form keeps its sequence only.
        QString numero = D::SomenteNumeros(Documento.NossoNumero);
        // The 18 digits are the prefix (2), the sequence (15) and the check digit (1). Prefix and
        // digit are worked out again, so the prefix follows the document's present
        // BancoEmiteBoleto even if the number came with the other one.
        if (numero.size() == 18 && (numero.startsWith(u"21"_s) || numero.startsWith(u"24"_s)))
            numero = numero.mid(2, 15);
        TDocumentoCobranca d = Documento;
        d.NossoNumero = numero;
        const QString nn = prefixo + sequenciaBoleto(d, 15);
        return nn + QString::number(D::Modulo11(nn));
    }
    QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca&, const QString& NossoNumero) const override
    {
        const QString codigo = campoNumerico(*this, Conta, 1, 6);
        // Drops the check digit, leaving the prefix at positions 0 and 1 and the sequence from 2
        // to 16.
        const QString nn = NossoNumero.left(17);
        // For "24000000000000123" the parts after the code and its digit are 000, 2, 000, 4 and
        // 000000123. The widths, 6 + 1 + 3 + 1 + 3 + 1 + 9, give 24 digits.
        const QString campo = codigo + QString::number(D::Modulo11(codigo)) + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3) +
                              nn.at(1) + nn.mid(8, 9);
        // The last digit covers the 24 before it, the code's own digit included, and completes the
        // 25.
        return campo + QString::number(D::Modulo11(campo));
    }
};

// The kind of billing, the wallet, the number (year, byte, sequence of 5, digit), the
// cooperative (4), the post (2), the beneficiary code (5), "1" with a value, a filler "0" and
// the field's digit.
class TBancoSicredi final : public TBancoCobranca
{
public:
    QString Nome() const override { return u"Sicredi"_s; }
    QString LocalPagamento() const override { return u"Pagável preferencialmente nas cooperativas de crédito do Sicredi"_s; }
    TLegendaConfiguracao Legenda(int Indice) const override
    {
        switch (Indice) {
        case 0: return legenda(u"Cooperativa"_s, 4, u"Código da cooperativa (agência), 4 dígitos"_s);
        case 1: return legenda(u"Posto"_s, 2, u"Código do posto de atendimento, 2 dígitos"_s);
        case 2: return legenda(u"Código do Beneficiário"_s, 5, u"Código do beneficiário, 5 dígitos"_s);
        case 3: return legenda(u"Byte de geração"_s, 1, u"2 a 9 quando o beneficiário gera o nosso número (padrão 2)"_s);
        default: return {};
        }
    }
    QStringList LayoutsRemessa() const override { return {u"CNAB240"_s, u"CNAB400"_s}; }
    QStringList LayoutsRetorno() const override { return {u"CNAB240"_s, u"CNAB400"_s}; }
    QString Agencia(const IContaCorrente& Conta) const override
    {
        // The cooperative and the post joined by a dot: "0101" and "05" give "0101.05".
        return Conta.Configuracao[0].trimmed() + u'.' + Conta.Configuracao[1].trimmed();
    }
    QString Cedente(const IContaCorrente& Conta) const override { return Conta.Configuracao[2].trimmed(); }
    QString NossoNumero(const IContaCorrente& Conta, const TDocumentoCobranca& Documento) const override
    {
        const QString byte = Conta.Configuracao[3].trimmed().isEmpty() ? u"2"_s : campoNumerico(*this, Conta, 3, 1);
        // Comparing texts works because campoNumerico has reduced the value to a single digit; it
        // refuses 0 and 1.
        if (byte < u"2"_s)
            throw ECobranca(u"Byte de geração do nosso número inválido: %1. Informe de 2 a 9."_s.arg(byte));
        // The year is part of the number, so the document's own date comes first, then the
        // processing date. Today's date serves only when neither can be read, and then the number
        // depends on the day it is worked out.
        QDate data = QDate::fromString(Documento.DataDocumento, u"dd/MM/yyyy"_s);
        if (!data.isValid())
            data = QDate::fromString(Documento.DataProcessamento, u"dd/MM/yyyy"_s);
        if (!data.isValid())
            data = QDate::currentDate();
        QString numero = D::SomenteNumeros(Documento.NossoNumero);
        // Nine digits are year (2), byte (1), sequence (5) and check digit (1). Only the sequence
        // is kept; the year is taken again from the dates above, not from the number.
        if (numero.size() == 9)
            numero = numero.mid(3, 5); // read back in the bank's form
        TDocumentoCobranca d = Documento;
        d.NossoNumero = numero;
        // Boleto 123 of 2024 with byte 2 gives "24200123".
        const QString nn = QString::number(data.year() % 100).rightJustified(2, u'0') + byte + sequenciaBoleto(d, 5);
        // The check digit is worked out over 19 digits, cooperative, post and beneficiary before
        // the number, yet only the number and the digit are returned. Changing one of those
        // settings can therefore change the digit of the same boleto.
        const QString base = campoNumerico(*this, Conta, 0, 4) + campoNumerico(*this, Conta, 1, 2) +
                             campoNumerico(*this, Conta, 2, 5) + nn;
        return nn + QString::number(D::Modulo11(base));
    }
    QString CampoLivre(const IContaCorrente& Conta, const TDocumentoCobranca& Documento,
                       const QString& NossoNumero) const override
    {
        // The simple wallet ("A") is 1 in the field.
        const QString digitos = D::SomenteNumeros(Conta.Carteira);
        // Only a wallet with exactly one digit is used as it is; with none, or with more than one,
        // the field takes 1.
        const QString carteira = digitos.size() == 1 ? digitos : u"1"_s;
        // The widths are 1 + 1 + 9 + 4 + 2 + 5 + 1 + 1, 24 digits, and the check digit below makes
        // 25. A document with no value puts 0 in the next-to-last of these places.
        const QString campo = u"1"_s + carteira + NossoNumero + campoNumerico(*this, Conta, 0, 4) +
                              campoNumerico(*this, Conta, 1, 2) + campoNumerico(*this, Conta, 2, 5) +
                              (Documento.Valor.isZero() ? u"0"_s : u"1"_s) + u"0"_s;
        return campo + QString::number(D::Modulo11(campo));
    }
};

} // namespace

// The text for banks with no wording of their own; TBancoCaixa and TBancoSicredi replace it.
QString TBancoCobranca::LocalPagamento() const { return u"Pagável em qualquer banco até o vencimento"_s; }

// Pairs of code and description, shared by the five banks above, none of which overrides the list.
std::vector<TTipoDocumentoCobranca> TBancoCobranca::TiposDocumento() const
{
    return {{u"DM"_s, u"Duplicata Mercantil"_s}, {u"DS"_s, u"Duplicata de Serviço"_s},
            {u"NP"_s, u"Nota Promissória"_s},    {u"RC"_s, u"Recibo"_s},
            {u"OU"_s, u"Outros"_s}};
}

// The bank objects have no fields, so one of each serves every account. They are built on the
// first call and last until the program ends: callers must not delete the pointer.
const TBancoCobranca* TBancoCobranca::Obter(const QString& Codigo)
{
    static const TBancoBrasil bb;
    static const TBancoSantander santander;
    static const TBancoAilos ailos;
    static const TBancoCaixa caixa;
    static const TBancoSicredi sicredi;
    // Only the first three characters count, so "001-9" finds the same bank as "001". Leading
    // zeros are needed: "1" matches nothing.
    const QString c = Codigo.left(3);
    if (c == u"001"_s)
        return &bb;
    if (c == u"033"_s)
        return &santander;
    if (c == u"085"_s)
        return &ailos;
    if (c == u"104"_s)
        return &caixa;
    if (c == u"748"_s)
        return &sicredi;
    // An unknown code raises no error, so the caller must test for null.
    return nullptr;
}
