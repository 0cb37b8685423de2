#include "billing/BoletoUtils.h"

#include "data/ValidationError.h"

#include <algorithm>

// The typeable line and its check digits, apart from the bar and QR images so that the line's
// reader builds on its own (its fuzz target).

using namespace Qt::StringLiterals;

namespace {

bool apenasDigitos(const QString& texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

int TBoletoUtils::Modulo10(const QString& Digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i) {
        int p = Digitos.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int TBoletoUtils::Modulo11CodigoBarras(const QString& Digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i) {
        soma += Digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return dv == 0 || dv >= 10 ? 1 : dv;
}

QString TBoletoUtils::LinhaDigitavel(const QString& CodigoBarras)
{
    if (CodigoBarras.size() != 44 || !apenasDigitos(CodigoBarras))
        throw EValidationError(u"Código de barras do boleto inválido: %1"_s.arg(CodigoBarras));
    const auto campo = [](const QString& d) -> QString {
        const QString c = d + QString::number(Modulo10(d));
        return c.left(5) + u'.' + c.mid(5);
    };
    return campo(CodigoBarras.left(4) + CodigoBarras.mid(19, 5)) + u' ' + campo(CodigoBarras.mid(24, 10)) + u' ' +
           campo(CodigoBarras.mid(34, 10)) + u' ' + CodigoBarras.mid(4, 1) + u' ' + CodigoBarras.mid(5, 14);
}

QString TBoletoUtils::ExtrairNumeroCodigoBarras(const QString& LinhaDigitavel)
{
    QString d;
    for (QChar c : LinhaDigitavel)
        if (c != u' ' && c != u'.')
            d += c;
    const auto recusar = [&LinhaDigitavel] {
        throw EValidationError(u"Linha digitável inválida: %1"_s.arg(LinhaDigitavel.left(60)));
    };
    // No line at all (a boleto whose line has not come yet) has no bar code either.
    if (d.isEmpty())
        return {};
    if (d.size() != 47 || !apenasDigitos(d))
        recusar();
    // Each of the three fields closes with its modulo-10 digit, and the bar code with its own.
    for (const auto& [inicio, tamanho] : {std::pair{0, 9}, std::pair{10, 10}, std::pair{21, 10}})
        if (Modulo10(d.mid(inicio, tamanho)) != d.at(inicio + tamanho).digitValue())
            recusar();
    const QString codigo = d.mid(0, 4) + d.mid(32, 15) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
    if (Modulo11CodigoBarras(codigo.left(4) + codigo.mid(5)) != codigo.at(4).digitValue())
        recusar();
    return codigo;
}
