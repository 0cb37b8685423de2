/*
 * Draws a small PNG for each bank in a fixed table and keeps it in memory for later requests.
 * ObterLogoBanco reduces the code it is given to three characters, looks in the cache, and draws
 * only on the first request for a bank. The table is the one source for both the drawing and the
 * list of codes, so a new bank needs just one new entry.
 */
#include "billing/ImagemBoletoData.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

struct TLogoBanco
{
    const char* codigo;
    // Read as UTF-8 when drawn, because a name such as "Itaú" is not plain ASCII.
    const char* sigla;
};

// Short names as the slips' headers print them.
constexpr TLogoBanco logosBancos[] = {
    {"001", "BB"},          {"004", "BNB"},      {"033", "Santander"}, {"041", "Banrisul"}, {"070", "BRB"},
    {"085", "Ailos"},       {"087", "Unicred"},  {"097", "Credisis"},  {"104", "Caixa"},    {"151", "Nossa Caixa"},
    {"237", "Bradesco"},    {"341", "Itaú"},     {"353", "Santander"}, {"356", "Real"},     {"399", "HSBC"},
    {"409", "Unibanco"},    {"481", "PJBank"},   {"745", "Citibank"},  {"748", "Sicredi"},  {"756", "Sicoob"},
};

QByteArray desenharLogo(const TLogoBanco& Logo)
{
    // The tile takes the left 96 pixels and the name starts at 104 with a width of 256, which ends
    // exactly at 360. Changing one of these means changing the others.
    QImage imagem(360, 96, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so the drawing is complete
        // by then.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        // One hue per code, dark enough for the white text on any printer.
        const QColor fundo = QColor::fromHsv((QString::fromLatin1(Logo.codigo).toInt() * 47) % 360, 170, 120);
        // The hue is the code times 47, modulo 360. For "341" that is 16027, which leaves 187; for
        // "001" it is 47.
        p.setBrush(fundo);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(2, 2, 92, 92), 14, 14);
        QFont codigo(u"DejaVu Sans"_s);
        codigo.setPixelSize(34);
        codigo.setBold(true);
        p.setFont(codigo);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 92, 92), Qt::AlignCenter, QString::fromLatin1(Logo.codigo));
        QFont nome(u"DejaVu Sans"_s);
        nome.setPixelSize(40);
        nome.setBold(true);
        p.setFont(nome);
        p.setPen(fundo.darker(130));
        p.drawText(QRectF(104, 0, 256, 96), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(Logo.sigla));
    }
    QByteArray png;
    // The PNG is written straight into the byte array; no file is involved.
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return png;
}

} // namespace

const QStringList& TDmImagemBoleto::Codigos()
{
    // Built at the first call and then shared, so the returned reference stays valid.
    static const QStringList codigos = [] {
        QStringList r;
        for (const TLogoBanco& l : logosBancos)
            r << QString::fromLatin1(l.codigo);
        return r;
    }();
    return codigos;
}

QByteArray TDmImagemBoleto::ObterLogoBanco(const QString& CodigoBanco)
{
    // Drawn once per bank: a carnê of a thousand slips asks for the same logo every time.
    static QHash<QString, QByteArray> desenhados;
    // Blanks are removed before cutting, so " 341-7" gives "341".
    const QString codigo = CodigoBanco.trimmed().left(3);
    if (const auto achado = desenhados.constFind(codigo); achado != desenhados.constEnd())
        return *achado;
    for (const TLogoBanco& l : logosBancos)
        if (codigo == QLatin1String(l.codigo))
            return *desenhados.insert(codigo, desenharLogo(l));
    // An unknown code gives an empty array and is not cached; the table is searched again next
    // time.
    return {};
}
