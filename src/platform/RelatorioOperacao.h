#pragma once

#include "platform/RelatorioMedidor.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioObjeto.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <vector>

// How the lines of a text operation look; shared by every operation of one memo.
struct TRelatorioEstiloTexto
{
    QFont Fonte;
    QColor Cor = Qt::black;
    TRelatorioAlinhamentoH AlinhamentoH = TRelatorioAlinhamentoH::Esquerda;
    TRelatorioAlinhamentoV AlinhamentoV = TRelatorioAlinhamentoV::Topo;
    double AlturaLinha = 0; // mm
    double Ascendente = 0;  // mm
    double MargemX = 0;
    double MargemY = 0;
};

// One drawing step of a prepared page, in mm from the page's top-left corner. Text arrives laid
// out in lines (with their widths), so every device draws the same lines.
struct TRelatorioOperacao
{
    enum class Tipo : unsigned char { Texto, TextoRico, Linha, Retangulo, Elipse, Imagem };

    Tipo tipo = Tipo::Texto;
    TRelatorioSaida Saida = TRelatorioSaida::Sempre;
    bool Recortar = false;       // text wider or taller than its box is cut at the box
    QRectF Retangulo;            // a line runs from topLeft to bottomRight
    QStringList Linhas;          // Texto: the lines; TextoRico: the HTML
    std::vector<double> Larguras; // width of each line, mm
    std::vector<TRelatorioGlifos> Glifos; // of each line as measured (PDF); not saved
    std::shared_ptr<const TRelatorioEstiloTexto> Estilo;
    QColor Cor = Qt::black;      // line and border colour
    QColor Fundo = Qt::transparent;
    double Espessura = 0.2;
    Qt::PenStyle EstiloLinha = Qt::SolidLine;
    double Raio = 0;
    std::shared_ptr<const QImage> Imagem;

    bool Visivel(TRelatorioDestino destino) const
    {
        switch (Saida) {
        case TRelatorioSaida::Sempre:
            return true;
        case TRelatorioSaida::SomenteTela:
            return destino == TRelatorioDestino::Tela;
        case TRelatorioSaida::SomenteImpressao:
            return destino != TRelatorioDestino::Tela;
        case TRelatorioSaida::NuncaEmArquivo:
            return destino != TRelatorioDestino::Arquivo;
        }
        return true;
    }
};

// A page of a prepared report.
struct TRelatorioPaginaPreparada
{
    double Largura = 210;
    double Altura = 297;
    std::vector<TRelatorioOperacao> Operacoes;

    // The page's texts, in drawing order (find, tests).
    QStringList Textos() const;
};
