#pragma once

#include "platform/RelatorioExpressao.h"

#include <QColor>
#include <QString>
#include <functional>

class TRelatorioBanda;

// Where an object appears: everywhere, only on screen (a pre-printed form's picture in the
// preview), only on paper and in exported files, or in the preview and on paper but never in a
// file (what was typed for one print, such as a card's security code).
enum class TRelatorioSaida { Sempre, SomenteTela, SomenteImpressao, NuncaEmArquivo };

// Where prepared pages go: the preview, a printer, or a file (PDF, e-mail attachment, picture,
// text, HTML).
enum class TRelatorioDestino { Tela, Papel, Arquivo };

// The border of an object: which sides, in mm and colour.
struct TRelatorioBorda
{
    enum Lado : unsigned { Esquerda = 1, Topo = 2, Direita = 4, Base = 8, Todos = 15 };
    unsigned Lados = 0;
    double Espessura = 0.2;
    QColor Cor = Qt::black;
    Qt::PenStyle Estilo = Qt::SolidLine;
};

// Something a band prints, placed in mm from the band's top-left corner. A report module may
// change Visivel, Topo, Altura (and the kind's own properties) before the band prints; the
// layout can also give a condition under which it prints.
class TRelatorioObjeto
{
public:
    enum class Tipo { Memo, Imagem, Linha, Forma, SubRelatorio };

    explicit TRelatorioObjeto(Tipo tipo) : m_tipo(tipo) {}
    virtual ~TRelatorioObjeto() = default;
    TRelatorioObjeto(const TRelatorioObjeto&) = delete;
    TRelatorioObjeto& operator=(const TRelatorioObjeto&) = delete;

    Tipo tipo() const { return m_tipo; }
    TRelatorioBanda* Banda() const { return m_banda; }
    void setBanda(TRelatorioBanda* banda) { m_banda = banda; }

    QString Nome;
    double Esquerda = 0;
    double Topo = 0;
    double Largura = 0;
    double Altura = 0;
    bool Visivel = true;
    TRelatorioSaida Saida = TRelatorioSaida::Sempre;
    // Prints only when true; empty: always.
    TRelatorioExpressao Condicao;
    std::function<void(TRelatorioObjeto&)> OnBeforePrint;

private:
    Tipo m_tipo;
    TRelatorioBanda* m_banda = nullptr;
};
