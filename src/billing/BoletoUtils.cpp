/*
 * Gives the rest of the program the numbers and symbols of a bank slip. The numeric work goes to
 * TDigitosBoleto, mostly through `encaminhar`, which turns the engine's exception into the one
 * this layer's callers expect. The two symbols are encoded by zint and qrencode and returned as
 * plain widths and modules, so drawing and scaling stay with the caller. No state is kept between
 * calls, and they may come in any order.
 */
#include "billing/BoletoUtils.h"

#include "billing/cobranca/DigitosBoleto.h"
#include "data/ValidationError.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The engine's refusals as this layer tells them to the user.
template <typename F>
auto encaminhar(F&& Calculo) -> decltype(Calculo())
{
    // Just ECobranca is translated, keeping its message; an exception of another type passes
    // through unchanged.
    try {
        return Calculo();
    } catch (const ECobranca& e) {
        throw EValidationError(e.message());
    }
}

} // namespace

// Called without `encaminhar`, like the next two functions, so whatever the engine throws here
// arrives untranslated.
int TBoletoUtils::Modulo10(const QString& Digitos) { return TDigitosBoleto::Modulo10(Digitos); }

int TBoletoUtils::Modulo11CodigoBarras(const QString& Digitos) { return TDigitosBoleto::Modulo11CodigoBarras(Digitos); }

QString TBoletoUtils::BancoComDigito(const QString& Banco) { return TDigitosBoleto::BancoComDigito(Banco); }

int TBoletoUtils::FatorVencimento(const QDate& Vencimento)
{
    return encaminhar([&] { return TDigitosBoleto::FatorVencimento(Vencimento); });
}

QString TBoletoUtils::CodigoBarras(const QString& Banco, const QDate& Vencimento, Currency Valor, const QString& CampoLivre)
{
    return encaminhar([&] { return TDigitosBoleto::CodigoBarras(Banco, Vencimento, Valor, CampoLivre); });
}

QString TBoletoUtils::LinhaDigitavel(const QString& CodigoBarras)
{
    return encaminhar([&] { return TDigitosBoleto::LinhaDigitavel(CodigoBarras); });
}

QString TBoletoUtils::ExtrairNumeroCodigoBarras(const QString& LinhaDigitavel)
{
    return encaminhar([&] { return TDigitosBoleto::ExtrairNumeroCodigoBarras(LinhaDigitavel); });
}

QString TBoletoUtils::NossoNumeroBancoBrasil(const QString& Convenio, int BoletoNumero)
{
    return encaminhar([&] { return TDigitosBoleto::NossoNumeroBancoBrasil(Convenio, BoletoNumero); });
}

QString TBoletoUtils::CampoLivreBancoBrasil(const QString& Convenio, const QString& NossoNumero, const QString& Agencia,
                                            const QString& Conta, const QString& Carteira)
{
    return encaminhar([&] { return TDigitosBoleto::CampoLivreBancoBrasil(Convenio, NossoNumero, Agencia, Conta, Carteira); });
}

std::vector<int> TBoletoUtils::BarrasInterleaved2de5(const QString& Digitos)
{
    // The symbology interleaves digits in pairs, one in the bars and the next in the gaps, so an
    // odd count cannot be encoded.
    if (Digitos.size() % 2 != 0 || !TDigitosBoleto::SoDigitos(Digitos))
        throw EValidationError(u"Código de barras inválido: %1"_s.arg(Digitos));
    // The deleter frees the symbol on each way out, the throws below included.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo)
        throw EValidationError(u"Não foi possível gerar o código de barras."_s);
    simbolo->symbology = BARCODE_C25INTER;
    simbolo->show_hrt = 0;
    const QByteArray dados = Digitos.toLatin1();
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (ZBarcode_Encode_and_Buffer_Vector(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                          int(dados.size()), 0) >= ZINT_ERROR)
        throw EValidationError(u"Não foi possível gerar o código de barras: %1"_s.arg(QString::fromLatin1(simbolo->errtxt)));
    std::vector<std::pair<double, double>> barras; // left and width
    for (const zint_vector_rect* r = simbolo->vector ? simbolo->vector->rectangles : nullptr; r; r = r->next)
        barras.emplace_back(r->x, r->width);
    // Gaps are measured between neighbours, so the bars must run left to right whatever the order
    // of the library's list.
    std::sort(barras.begin(), barras.end());
    if (barras.empty())
        return {};
    // The start pattern has narrow bars, so the thinnest bar is one unit at whatever scale the
    // library draws.
    double estreita = barras.front().second;
    for (const auto& b : barras)
        estreita = std::min(estreita, b.second);
    // The library draws wide elements three narrow ones wide; the slips use two.
    const auto unidades = [estreita](double largura) { return std::lround(largura / estreita) > 1 ? 2 : 1; };
    // Bars and gaps alternate, so n bars give 2n - 1 entries. With a narrow width of 2, bars (0,
    // 2) and (4, 6) give 1, then gap 4 - 2 = 2 as 1, then 6 / 2 = 3 as 2.
    std::vector<int> r;
    for (size_t i = 0; i < barras.size(); ++i) {
        if (i > 0)
            r.push_back(unidades(barras[i].first - (barras[i - 1].first + barras[i - 1].second)));
        r.push_back(unidades(barras[i].second));
    }
    return r;
}

std::vector<std::vector<bool>> TBoletoUtils::ModulosQRCode(const QString& Payload)
{
    if (Payload.isEmpty())
        return {};
    const QByteArray dados = Payload.toUtf8();
    // The byte count is passed because accented text takes more bytes than characters; version 0
    // lets the library pick the smallest size that fits.
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
        QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!qr)
        throw EValidationError(u"Não foi possível gerar o QR Code do Pix."_s);
    // The symbol is square and stored row by row: at width 21, x = 3 and y = 2 read byte 45. Only
    // the lowest bit tells dark from light; the others describe the module's role.
    std::vector<std::vector<bool>> r(size_t(qr->width), std::vector<bool>(size_t(qr->width)));
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            r[size_t(y)][size_t(x)] = (qr->data[y * qr->width + x] & 1) != 0;
    return r;
}
