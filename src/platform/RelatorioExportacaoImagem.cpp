/*
 * Paints prepared pages into bitmaps and stacks them into JPEG files. ExportarJPEG renders the
 * pages one at a time through Pagina, keeps them in memory, and writes a file when the next page
 * would not fit or the pages run out.
 */
#include "platform/RelatorioExportacaoImagem.h"

#include "platform/RelatorioErro.h"
#include "platform/RelatorioRenderizador.h"

#include <QFileInfo>
#include <QPainter>

using namespace Qt::StringLiterals;

QImage TRelatorioExportacaoImagem::Pagina(const TRelatorioPaginaPreparada& pagina, double dpi, bool tela)
{
    // Pixels per millimetre: an A4 page of 210 x 297 mm at 96 dpi becomes 794 x 1123 pixels. The
    // max keeps a tiny page from giving an image without pixels.
    const double k = dpi / 25.4;
    QImage img(std::max(1, int(pagina.Largura * k + 0.5)), std::max(1, int(pagina.Altura * k + 0.5)),
               QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    TRelatorioRenderizador::DesenharPagina(p, pagina, k, tela ? TRelatorioDestino::Tela : TRelatorioDestino::Arquivo);
    return img;
}

QStringList TRelatorioExportacaoImagem::ExportarJPEG(const TRelatorioPreparado& preparado, const QString& arquivo,
                                                     double dpi, int qualidade)
{
    constexpr int AlturaMaxima = 30000; // pixels of one JPEG
    QStringList arquivos;
    std::vector<QImage> pendentes;
    int altura = 0, largura = 0;
    // Joins the pending pages, saves them and resets the sums for the next file. With nothing
    // pending it writes no file, so a report without pages returns an empty list.
    auto gravar = [&] {
        if (pendentes.empty())
            return;
        QImage tudo(largura, altura, QImage::Format_RGB32);
        tudo.fill(Qt::white);
        {
            // The painter must be gone before the image is saved, hence the inner block.
            QPainter p(&tudo);
            int y = 0;
            for (const QImage& i : pendentes) {
                p.drawImage(0, y, i);
                y += i.height();
            }
        }
        const QFileInfo fi(arquivo);
        const QString nome = arquivos.isEmpty() ? arquivo
                                                : fi.path() + u'/' + fi.completeBaseName() + u'_'
                                                      + QString::number(arquivos.size() + 1) + u'.' + fi.suffix();
        if (!tudo.save(nome, "JPEG", qualidade))
            throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\"."_s.arg(nome));
        arquivos << nome;
        pendentes.clear();
        altura = largura = 0;
    };
    for (const TRelatorioPaginaPreparada& pg : preparado.Paginas()) {
        QImage i = Pagina(pg, dpi, false);
        // Tested before the page is added: A4 pages of 1123 pixels go 26 to a file (29198), as a
        // 27th would reach 30321. A single page above the limit still gets a file of its own.
        if (altura + i.height() > AlturaMaxima)
            gravar();
        altura += i.height();
        largura = std::max(largura, i.width());
        pendentes.push_back(std::move(i));
    }
    gravar();
    return arquivos;
}
