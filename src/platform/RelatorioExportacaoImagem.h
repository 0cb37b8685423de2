#pragma once

#include "platform/RelatorioPreparado.h"

#include <QImage>
#include <QString>
#include <QStringList>

// A prepared report as pictures: a page as an image (preview, tests) and the JPEG export, whose
// pages stand one below the other in one picture ("Anexo.jpg"); a report too tall for one JPEG
// continues in "Anexo_2.jpg" and so on.
class TRelatorioExportacaoImagem
{
public:
    // The page on white at `dpi` dots per inch; `tela` chooses the objects of the screen, else
    // those of a file.
    static QImage Pagina(const TRelatorioPaginaPreparada& pagina, double dpi, bool tela);
    // The files written; ERelatorioErro when one cannot be.
    static QStringList ExportarJPEG(const TRelatorioPreparado& preparado, const QString& arquivo, double dpi = 96,
                                    int qualidade = 90);
};
