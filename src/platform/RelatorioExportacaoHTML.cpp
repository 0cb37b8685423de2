/*
 * Turns prepared pages into a single HTML text and writes it to disk. Html walks the pages and,
 * for each drawing operation meant for files, emits one absolutely positioned element, with the
 * helpers above it turning millimetres, colours and fonts into CSS. Exportar wraps that text in a
 * file write that either completes or raises ERelatorioErro.
 */
#include "platform/RelatorioExportacaoHTML.h"

#include "platform/RelatorioErro.h"

#include <QBuffer>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// CSS defines 96 px per inch and an inch is 25.4 mm, so a 210 mm wide page becomes 793.7px.
constexpr double PxPorMm = 96 / 25.4;

QString px(double mm) { return QString::number(mm * PxPorMm, 'f', 1) + u"px"_s; }

QString corCss(const QColor& c)
{
    // QColor::name() gives #rrggbb without alpha, so it serves opaque colours only; the others
    // need rgba().
    return c.alpha() == 255 ? c.name() : u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The result ends with a semicolon, and callers rely on that to append further properties
// directly.
QString estiloFonte(const QFont& f)
{
    return u"font-family:'%1';font-size:%2pt;%3%4%5"_s.arg(f.family().toHtmlEscaped())
        .arg(f.pointSizeF())
        .arg(f.bold() ? u"font-weight:bold;"_s : QString(), f.italic() ? u"font-style:italic;"_s : QString(),
             f.underline() ? u"text-decoration:underline;"_s : QString());
}

} // namespace

QString TRelatorioExportacaoHTML::Html(const TRelatorioPreparado& preparado, const QString& titulo)
{
    // The relative position of .p makes the offsets of its elements count from the page's corner,
    // and overflow:hidden cuts what sticks out of the page.
    QString h = u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                "<style>.p{position:relative;overflow:hidden;margin:0 0 8px 0;border:1px solid #ccc}"
                ".p div,.p img{position:absolute;white-space:pre;margin:0;padding:0}</style></head><body>\n"_s
                    .arg(titulo.toHtmlEscaped());
    for (const TRelatorioPaginaPreparada& p : preparado.Paginas()) {
        h += u"<div class=\"p\" style=\"width:%1;height:%2\">\n"_s.arg(px(p.Largura), px(p.Altura));
        // Operation order matters: where elements overlap, the later one is painted over the
        // earlier.
        for (const TRelatorioOperacao& op : p.Operacoes) {
            if (!op.Visivel(TRelatorioDestino::Arquivo))
                continue;
            const QRectF& r = op.Retangulo;
            switch (op.tipo) {
            case TRelatorioOperacao::Tipo::Texto: {
                // A text operation must carry an Estilo, which is dereferenced without a test.
                const TRelatorioEstiloTexto& e = *op.Estilo;
                const QString alinh = e.AlinhamentoH == TRelatorioAlinhamentoH::Direita  ? u"right"_s
                                      : e.AlinhamentoH == TRelatorioAlinhamentoH::Centro ? u"center"_s
                                                                                          : u"left"_s;
                QStringList linhas;
                for (const QString& l : op.Linhas)
                    linhas << l.toHtmlEscaped();
                // The lines come already broken and white-space:pre stops the browser from
                // wrapping them again. The side margin is taken off twice: a 50 mm box with a 1 mm
                // margin gives 48 mm, or 181.4px. Passing all the strings in one arg() call keeps
                // a "%1" inside the printed text from being taken as a placeholder.
                h += u"<div style=\"left:%1;top:%2;width:%3;%4color:%5;text-align:%6;line-height:%7\">%8</div>\n"_s
                         .arg(px(r.left() + e.MargemX), px(r.top() + e.MargemY), px(r.width() - 2 * e.MargemX),
                              estiloFonte(e.Fonte), corCss(e.Cor), alinh, px(e.AlturaLinha), linhas.join(u"<br>"_s));
                break;
            }
            case TRelatorioOperacao::Tipo::TextoRico:
                // The first entry is inserted as markup, so its tags take effect; value(0) gives
                // an empty text when the list is empty. The inline white-space:normal overrides
                // the page style so that the text wraps within its width.
                h += u"<div style=\"left:%1;top:%2;width:%3;white-space:normal;%4\">%5</div>\n"_s.arg(
                    px(r.left()), px(r.top()), px(r.width()), estiloFonte(op.Estilo->Fonte), op.Linhas.value(0));
                break;
            case TRelatorioOperacao::Tipo::Linha: {
                // A line drawn leftwards or upwards has a negative width or height, which CSS
                // would reject.
                const QRectF n = r.normalized();
                // The minimum of 0.26 mm comes out as 1.0px, so thin lines stay visible.
                const QString borda = u"%1 %2 %3"_s.arg(px(std::max(op.Espessura, 0.26)),
                                                         op.EstiloLinha == Qt::DashLine  ? u"dashed"_s
                                                         : op.EstiloLinha == Qt::DotLine ? u"dotted"_s
                                                                                         : u"solid"_s,
                                                         corCss(op.Cor));
                // A practically flat rectangle becomes a top border, anything taller a left border
                // at its left edge.
                if (n.height() < 0.01)
                    h += u"<div style=\"left:%1;top:%2;width:%3;height:0;border-top:%4\"></div>\n"_s.arg(
                        px(n.left()), px(n.top()), px(n.width()), borda);
                else
                    h += u"<div style=\"left:%1;top:%2;width:0;height:%3;border-left:%4\"></div>\n"_s.arg(
                        px(n.left()), px(n.top()), px(n.height()), borda);
                break;
            }
            case TRelatorioOperacao::Tipo::Retangulo:
            case TRelatorioOperacao::Tipo::Elipse: {
                // border-box keeps the border inside the given width and height, so a thick frame
                // does not enlarge the shape.
                QString s = u"left:%1;top:%2;width:%3;height:%4;box-sizing:border-box;"_s.arg(
                    px(r.left()), px(r.top()), px(r.width()), px(r.height()));
                if (op.Espessura > 0 && op.Cor.alpha() > 0)
                    s += u"border:%1 solid %2;"_s.arg(px(std::max(op.Espessura, 0.26)), corCss(op.Cor));
                if (op.Fundo.alpha() > 0)
                    s += u"background:%1;"_s.arg(corCss(op.Fundo));
                if (op.tipo == TRelatorioOperacao::Tipo::Elipse)
                    s += u"border-radius:50%;"_s;
                else if (op.Raio > 0)
                    s += u"border-radius:%1;"_s.arg(px(op.Raio));
                h += u"<div style=\"%1\"></div>\n"_s.arg(s);
                break;
            }
            case TRelatorioOperacao::Tipo::Imagem: {
                // Leaves the switch only; the loop goes on with the next operation.
                if (!op.Imagem)
                    break;
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                op.Imagem->save(&b, "PNG");
                h += u"<img style=\"left:%1;top:%2;width:%3;height:%4\" src=\"data:image/png;base64,%5\">\n"_s.arg(
                    px(r.left()), px(r.top()), px(r.width()), px(r.height()), QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        h += u"</div>\n"_s;
    }
    h += u"</body></html>\n"_s;
    return h;
}

void TRelatorioExportacaoHTML::Exportar(const TRelatorioPreparado& preparado, const QString& arquivo,
                                        const QString& titulo)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any step leaves an existing file as it was. The text is encoded as UTF-8 to match the
    // charset declared in the page head.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Html(preparado, titulo).toUtf8()) < 0 || !f.commit())
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
}
