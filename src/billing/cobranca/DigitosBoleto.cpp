/*
 * Builds and checks the digits of a boleto in both directions. Going out, a due date becomes a
 * factor, CodigoBarras joins it with bank, value and free field around a general check digit, and
 * LinhaDigitavel rearranges those 44 digits into the typed line. Coming back,
 * ExtrairNumeroCodigoBarras restores the bar code from the line, LerCodigoBarras splits it, and
 * DataDoFator picks a date for the factor. The functions share no changing state; input that does
 * not fit is refused with ECobranca, while the check-digit sums expect digits only.
 */
#include "billing/cobranca/DigitosBoleto.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Pads but never cuts: a text longer than the width comes back whole, so callers must check the
// length themselves.
QString zerosEsquerda(const QString& digitos, int tamanho) { return digitos.rightJustified(tamanho, u'0'); }

// Day 0 of the factor: 03/07/2000 has 1000 and 21/02/2025 has 9999.
const QDate baseFator(1997, 10, 7);
// The first day counted 1000 again.
const QDate reinicioFator(2025, 2, 22);

} // namespace

// Accepts only 0 to 9, not the digits of other scripts, and refuses an empty text.
bool TDigitosBoleto::SoDigitos(const QString& Texto)
{
    return !Texto.isEmpty() && std::all_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString TDigitosBoleto::SomenteNumeros(const QString& Texto)
{
    QString r;
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// For "001905009" the products from the right add 9 (from 18), 5, 9 and 2, so the sum is 25 and
// the digit 5. The last modulo turns a 10 into 0.
int TDigitosBoleto::Modulo10(const QString& Digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i) {
        const int p = Digitos.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

// For "001" the sum is 1 × 2 = 2, which leads to the digit 11 - 2 = 9. A character that is not a
// digit would count as -1, so callers filter first.
int TDigitosBoleto::RestoModulo11(const QString& Digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i) {
        soma += Digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11;
}

int TDigitosBoleto::Modulo11CodigoBarras(const QString& Digitos)
{
    // The remainder runs from 0 to 10, so this starts as 1 to 11 and the general digit is never 0.
    const int dv = 11 - RestoModulo11(Digitos);
    return dv >= 10 ? 1 : dv;
}

int TDigitosBoleto::Modulo11(const QString& Digitos)
{
    const int dv = 11 - RestoModulo11(Digitos);
    return dv >= 10 ? 0 : dv;
}

QString TDigitosBoleto::BancoComDigito(const QString& Banco)
{
    const QString codigo = Banco.left(3);
    const int dv = 11 - RestoModulo11(codigo);
    // A remainder of 1 gives 10: most banks print 0 (Caixa "104-0"), the cooperative banks print
    // X (Sicredi "748-X", Ailos "085-X").
    static const QStringList digitoX{u"085"_s, u"099"_s, u"748"_s};
    if (dv == 10 && digitoX.contains(codigo))
        return codigo + u"-X"_s;
    // A remainder of 0 gives 11 and prints 0 for every bank; X stands for 10 alone.
    return u"%1-%2"_s.arg(codigo).arg(dv >= 10 ? 0 : dv);
}

int TDigitosBoleto::FatorVencimento(const QDate& Vencimento)
{
    if (!Vencimento.isValid())
        return 0;
    const qint64 dias = baseFator.daysTo(Vencimento);
    if (dias < 0)
        throw ECobranca(u"Vencimento do boleto anterior a 07/10/1997."_s);
    if (dias <= 9999)
        return int(dias);
    // Day 10000 (22/02/2025) gives 1000, day 18999 gives 9999 and day 19000 gives 1000 again.
    // Factors below 1000 therefore belong to the first count only.
    return int((dias - 10000) % 9000 + 1000);
}

QDate TDigitosBoleto::DataDoFator(int Fator, const QDate& Referencia)
{
    if (Fator <= 0 || Fator > 9999)
        return {};
    if (Fator < 1000)
        return baseFator.addDays(Fator); // counted only before the first restart
    const QDate referencia = Referencia.isValid() ? Referencia : QDate::currentDate();
    // The dates of the factor: one in the first count, then one every 9000 days from the restart.
    const QDate primeira = baseFator.addDays(Fator);
    const QDate ciclo0 = reinicioFator.addDays(Fator - 1000);
    // The number of whole 9000-day cycles up to the reference, held at 0 for earlier days. Trying
    // one cycle on each side is enough to find the nearest date: factor 1000 seen from 01/01/2026
    // gives 22/02/2025, 313 days away, and not 03/07/2000. On a tie the earlier date stays.
    const qint64 k = std::max<qint64>(0, ciclo0.daysTo(referencia) / 9000);
    QDate melhor = primeira;
    for (qint64 c = std::max<qint64>(0, k - 1); c <= k + 1; ++c) {
        const QDate d = ciclo0.addDays(c * 9000);
        if (std::abs(d.daysTo(referencia)) < std::abs(melhor.daysTo(referencia)))
            melhor = d;
    }
    return melhor;
}

QString TDigitosBoleto::CodigoBarras(const QString& Banco, const QDate& Vencimento, Currency Valor, const QString& CampoLivre)
{
    if (Banco.size() != 3 || !SoDigitos(Banco))
        throw ECobranca(u"Código do banco inválido: %1"_s.arg(Banco));
    if (CampoLivre.size() != 25 || !SoDigitos(CampoLivre))
        throw ECobranca(u"Campo livre do boleto inválido: %1"_s.arg(CampoLivre));
    // Rounded to whole cents before the scale is divided out, so no fraction is silently cut off.
    const qint64 centavos = Valor.roundToCents().raw() / (Currency::Scale / 100);
    if (centavos < 0 || centavos > CentavosMaximo)
        throw ECobranca(u"Valor do boleto inválido."_s);
    const QString fator = zerosEsquerda(QString::number(FatorVencimento(Vencimento)), 4);
    const QString semDigito = Banco + QLatin1Char(MoedaReal) + fator + zerosEsquerda(QString::number(centavos), 10) + CampoLivre;
    // The 43 digits are 3 + 1 + 4 + 10 + 25; the general digit is computed over them all and then
    // inserted as the fifth.
    return semDigito.left(4) + QString::number(Modulo11CodigoBarras(semDigito)) + semDigito.mid(4);
}

QString TDigitosBoleto::LinhaDigitavel(const QString& CodigoBarras)
{
    if (CodigoBarras.size() != 44 || !SoDigitos(CodigoBarras))
        throw ECobranca(u"Código de barras do boleto inválido: %1"_s.arg(CodigoBarras.left(60)));
    const auto campo = [](const QString& d) -> QString {
        const QString c = d + QString::number(Modulo10(d));
        return c.left(5) + u'.' + c.mid(5);
    };
    // The free field starts at index 19 and is split 5, 10 and 10 over the three checked fields.
    // The general digit, factor and value follow without a modulo-10 digit of their own.
    return campo(CodigoBarras.left(4) + CodigoBarras.mid(19, 5)) + u' ' + campo(CodigoBarras.mid(24, 10)) + u' ' +
           campo(CodigoBarras.mid(34, 10)) + u' ' + CodigoBarras.mid(4, 1) + u' ' + CodigoBarras.mid(5, 14);
}

QString TDigitosBoleto::ExtrairNumeroCodigoBarras(const QString& LinhaDigitavel)
{
    QString d;
    for (QChar c : LinhaDigitavel)
        if (c != u' ' && c != u'.')
            d += c;
    const auto recusar = [&LinhaDigitavel] {
        throw ECobranca(u"Linha digitável inválida: %1"_s.arg(LinhaDigitavel.left(60)));
    };
    // No line at all (a boleto whose line has not come yet) has no bar code either.
    if (d.isEmpty())
        return {};
    if (d.size() != 47 || !SoDigitos(d))
        recusar();
    // Each of the three fields closes with its modulo-10 digit, and the bar code with its own.
    for (const auto& [inicio, tamanho] : {std::pair{0, 9}, std::pair{10, 10}, std::pair{21, 10}})
        if (Modulo10(d.mid(inicio, tamanho)) != d.at(inicio + tamanho).digitValue())
            recusar();
    // Undoes the order of LinhaDigitavel: index 32 holds the general digit, followed by 14 digits
    // of factor and value, and the digits at 9, 20 and 31 are left out as field checks. That gives
    // 4 + 15 + 5 + 10 + 10 = 44.
    const QString codigo = d.mid(0, 4) + d.mid(32, 15) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
    if (Modulo11CodigoBarras(codigo.left(4) + codigo.mid(5)) != codigo.at(4).digitValue())
        recusar();
    return codigo;
}

TCodigoBarrasLido TDigitosBoleto::LerCodigoBarras(const QString& CodigoBarras)
{
    if (CodigoBarras.size() != 44 || !SoDigitos(CodigoBarras) ||
        Modulo11CodigoBarras(CodigoBarras.left(4) + CodigoBarras.mid(5)) != CodigoBarras.at(4).digitValue())
        throw ECobranca(u"Código de barras do boleto inválido: %1"_s.arg(CodigoBarras.left(60)));
    TCodigoBarrasLido r;
    r.Banco = CodigoBarras.left(3);
    r.Moeda = CodigoBarras.at(3);
    r.Fator = CodigoBarras.mid(5, 4).toInt();
    // Ten digits can exceed a 32-bit int, hence the 64-bit conversion.
    r.Valor = Currency::fromCents(CodigoBarras.mid(9, 10).toLongLong());
    r.CampoLivre = CodigoBarras.mid(19);
    return r;
}

QString TDigitosBoleto::NossoNumeroBancoBrasil(const QString& Convenio, int BoletoNumero)
{
    if (BoletoNumero <= 0)
        throw ECobranca(u"Número do boleto inválido: %1"_s.arg(BoletoNumero));
    return NossoNumeroBancoBrasil(Convenio, QString::number(BoletoNumero));
}

QString TDigitosBoleto::NossoNumeroBancoBrasil(const QString& Convenio, const QString& Numero)
{
    const QString convenio = SomenteNumeros(Convenio);
    if (convenio.isEmpty() || convenio.size() > 7)
        throw ECobranca(u"Convênio da conta cobrança inválido: %1"_s.arg(Convenio));
    // A number too large for 64 bits converts to 0 and is refused here as well.
    if (!SoDigitos(Numero) || Numero.toLongLong() <= 0)
        throw ECobranca(u"Número do boleto inválido: %1"_s.arg(Numero));
    // Agreement "1234567" with number "42" gives "12345670000000042"; "123456" with "42" gives
    // "12345600042". Leading zeros in the number count towards its length.
    const int tamanho = convenio.size() == 7 ? 17 : 11;
    if (convenio.size() + Numero.size() > tamanho)
        throw ECobranca(u"Número do boleto grande demais para o convênio: %1"_s.arg(Numero));
    return convenio + zerosEsquerda(Numero, tamanho - int(convenio.size()));
}

QString TDigitosBoleto::CampoLivreBancoBrasil(const QString& Convenio, const QString& NossoNumero, const QString& Agencia,
                                              const QString& Conta, const QString& Carteira)
{
    const QString convenio = SomenteNumeros(Convenio);
    const QString nosso = SomenteNumeros(NossoNumero);
    const QString carteira = zerosEsquerda(SomenteNumeros(Carteira), 2);
    QString r;
    if (convenio.size() == 7)
        r = u"000000"_s + zerosEsquerda(nosso, 17) + carteira;
    else
        r = zerosEsquerda(nosso, 11) + zerosEsquerda(SomenteNumeros(Agencia), 4) + zerosEsquerda(SomenteNumeros(Conta), 8) + carteira;
    // Each part is padded to at least its width, 6 + 17 + 2 or 11 + 4 + 8 + 2, so a total other
    // than 25 means some part was too long.
    if (r.size() != 25)
        throw ECobranca(u"Dados da conta cobrança não cabem no boleto do Banco do Brasil."_s);
    return r;
}
