#include "billing/BoletoUtils.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"

#include <QStringList>

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool soDigitos(const QString& texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString zeros(const QString& digitos, int tamanho) { return digitos.rightJustified(tamanho, u'0'); }

} // namespace

QString TBoletoUtils::BancoComDigito(const QString& Banco)
{
    const QString codigo = Banco.left(3);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = codigo.size() - 1; i >= 0; --i) {
        soma += codigo.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    // A remainder of 1 gives 10: most banks print 0 (Caixa "104-0"), the cooperative banks print
    // X (Sicredi "748-X", Ailos "085-X").
    static const QStringList digitoX{u"085"_s, u"099"_s, u"748"_s};
    if (dv == 10 && digitoX.contains(codigo))
        return codigo + u"-X"_s;
    return u"%1-%2"_s.arg(codigo).arg(dv >= 10 ? 0 : dv);
}

int TBoletoUtils::FatorVencimento(const QDate& Vencimento)
{
    if (!Vencimento.isValid())
        return 0;
    const qint64 dias = QDate(1997, 10, 7).daysTo(Vencimento);
    if (dias < 0)
        throw EValidationError(u"Vencimento do boleto anterior a 07/10/1997."_s);
    if (dias <= 9999)
        return int(dias);
    return int((dias - 10000) % 9000 + 1000);
}

QString TBoletoUtils::CodigoBarras(const QString& Banco, const QDate& Vencimento, Currency Valor, const QString& CampoLivre)
{
    const qint64 centavos = Valor.roundToCents().raw() / (Currency::Scale / 100);
    if (Banco.size() != 3 || !soDigitos(Banco))
        throw EValidationError(u"Código do banco inválido: %1"_s.arg(Banco));
    if (CampoLivre.size() != 25 || !soDigitos(CampoLivre))
        throw EValidationError(u"Campo livre do boleto inválido: %1"_s.arg(CampoLivre));
    if (centavos < 0 || centavos > 9999999999LL)
        throw EValidationError(u"Valor do boleto inválido."_s);
    const QString fator = zeros(QString::number(FatorVencimento(Vencimento)), 4);
    const QString semDigito = Banco + QLatin1Char(MoedaReal) + fator + zeros(QString::number(centavos), 10) + CampoLivre;
    return semDigito.left(4) + QString::number(Modulo11CodigoBarras(semDigito)) + semDigito.mid(4);
}

QString TBoletoUtils::NossoNumeroBancoBrasil(const QString& Convenio, int BoletoNumero)
{
    const QString convenio = TStringUtils::SomenteNumeros(Convenio);
    if (convenio.isEmpty() || convenio.size() > 7)
        throw EValidationError(u"Convênio da conta cobrança inválido: %1"_s.arg(Convenio));
    if (BoletoNumero <= 0)
        throw EValidationError(u"Número do boleto inválido: %1"_s.arg(BoletoNumero));
    const int tamanho = convenio.size() == 7 ? 17 : 11;
    const QString numero = QString::number(BoletoNumero);
    if (convenio.size() + numero.size() > tamanho)
        throw EValidationError(u"Número do boleto grande demais para o convênio: %1"_s.arg(BoletoNumero));
    return convenio + zeros(numero, tamanho - int(convenio.size()));
}

QString TBoletoUtils::CampoLivreBancoBrasil(const QString& Convenio, const QString& NossoNumero, const QString& Agencia,
                                            const QString& Conta, const QString& Carteira)
{
    const QString convenio = TStringUtils::SomenteNumeros(Convenio);
    const QString nosso = TStringUtils::SomenteNumeros(NossoNumero);
    const QString carteira = zeros(TStringUtils::SomenteNumeros(Carteira), 2);
    QString r;
    if (convenio.size() == 7)
        r = u"000000"_s + zeros(nosso, 17) + carteira;
    else
        r = zeros(nosso, 11) + zeros(TStringUtils::SomenteNumeros(Agencia), 4) + zeros(TStringUtils::SomenteNumeros(Conta), 8) + carteira;
    if (r.size() != 25)
        throw EValidationError(u"Dados da conta cobrança não cabem no boleto do Banco do Brasil."_s);
    return r;
}

std::vector<int> TBoletoUtils::BarrasInterleaved2de5(const QString& Digitos)
{
    if (Digitos.size() % 2 != 0 || !soDigitos(Digitos))
        throw EValidationError(u"Código de barras inválido: %1"_s.arg(Digitos));
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo)
        throw EValidationError(u"Não foi possível gerar o código de barras."_s);
    simbolo->symbology = BARCODE_C25INTER;
    simbolo->show_hrt = 0;
    const QByteArray dados = Digitos.toLatin1();
    if (ZBarcode_Encode_and_Buffer_Vector(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                          int(dados.size()), 0) >= ZINT_ERROR)
        throw EValidationError(u"Não foi possível gerar o código de barras: %1"_s.arg(QString::fromLatin1(simbolo->errtxt)));
    std::vector<std::pair<double, double>> barras; // left and width
    for (const zint_vector_rect* r = simbolo->vector ? simbolo->vector->rectangles : nullptr; r; r = r->next)
        barras.emplace_back(r->x, r->width);
    std::sort(barras.begin(), barras.end());
    if (barras.empty())
        return {};
    double estreita = barras.front().second;
    for (const auto& b : barras)
        estreita = std::min(estreita, b.second);
    // The library draws wide elements three narrow ones wide; the slips use two.
    const auto unidades = [estreita](double largura) { return std::lround(largura / estreita) > 1 ? 2 : 1; };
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
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
        QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!qr)
        throw EValidationError(u"Não foi possível gerar o QR Code do Pix."_s);
    std::vector<std::vector<bool>> r(size_t(qr->width), std::vector<bool>(size_t(qr->width)));
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            r[size_t(y)][size_t(x)] = (qr->data[y * qr->width + x] & 1) != 0;
    return r;
}
