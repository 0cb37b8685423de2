#pragma once

#include "platform/RelatorioObjeto.h"
#include "platform/RelatorioTextoModelo.h"

#include <QFont>

enum class TRelatorioAlinhamentoH { Esquerda, Centro, Direita, Justificado };
enum class TRelatorioAlinhamentoV { Topo, Centro, Base };

// A text with expressions. Plain text wraps at words inside the object's width (unless
// QuebraLinha is off) and, with Esticar, the object grows to show every line; rich text is HTML.
// A monospaced memo (dot-matrix forms) is a plain memo with a fixed-pitch font.
class TRelatorioMemo : public TRelatorioObjeto
{
public:
    TRelatorioMemo();

    const QString& Texto() const { return m_modelo.Texto(); }
    // ERelatorioErro for an invalid expression in the text.
    void setTexto(const QString& texto);
    const TRelatorioTextoModelo& Modelo() const { return m_modelo; }
    bool Expressoes() const { return m_expressoes; }
    void setExpressoes(bool v);

    QFont Fonte;
    QColor Cor = Qt::black;
    QColor Fundo = Qt::transparent;
    TRelatorioAlinhamentoH AlinhamentoH = TRelatorioAlinhamentoH::Esquerda;
    TRelatorioAlinhamentoV AlinhamentoV = TRelatorioAlinhamentoV::Topo;
    bool QuebraLinha = true;
    bool Esticar = false;
    bool OcultarZeros = false;
    bool Rico = false;
    bool Monoespacado = false;
    QString Mascara;
    TRelatorioBorda Borda;
    // Space between the border and the text, mm.
    double MargemX = 0.5;
    double MargemY = 0.3;

private:
    TRelatorioTextoModelo m_modelo;
    bool m_expressoes = true;
};
