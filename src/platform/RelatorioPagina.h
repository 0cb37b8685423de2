#pragma once

#include "platform/RelatorioBanda.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A page of a report layout: paper size and margins in mm, columns, and its bands. Pages print
// one after the other; a page marked as a sub-report prints only through a sub-report object.
class TRelatorioPagina
{
public:
    // The paper code of an A4 sheet.
    static constexpr int PapelA4 = 9;

    TRelatorioPagina();
    TRelatorioPagina(const TRelatorioPagina&) = delete;
    TRelatorioPagina& operator=(const TRelatorioPagina&) = delete;

    // 9 (A4) sets 210 × 297 mm in the page's orientation; other codes only keep the code.
    void DefinirPapel(int codigo);
    int Papel() const { return m_papel; }
    void DefinirOrientacao(QPageLayout::Orientation orientacao);
    QPageLayout::Orientation Orientacao() const { return m_orientacao; }

    double LarguraUtil() const { return Largura - Margens.left() - Margens.right(); }
    double LarguraColuna() const;
    double PosicaoColuna(int coluna) const;

    QString Nome;
    double Largura = 210;
    double Altura = 297;
    QMarginsF Margens{10, 10, 10, 10};
    int Colunas = 1;
    double LarguraColunas = 0;       // 0: the usable width divided by the columns
    std::vector<double> Posicoes;    // left of each column from the left margin; empty: side by side
    bool SubRelatorio = false;
    bool Visivel = true;

    std::unique_ptr<TRelatorioBanda> Titulo;
    std::unique_ptr<TRelatorioBanda> Sumario;
    std::unique_ptr<TRelatorioBanda> CabecalhoPagina;
    std::unique_ptr<TRelatorioBanda> RodapePagina;
    std::unique_ptr<TRelatorioBanda> CabecalhoColuna;
    std::unique_ptr<TRelatorioBanda> RodapeColuna;
    std::vector<std::unique_ptr<TRelatorioBanda>> Dados; // master data bands, in order

    // Every band of the page.
    void ParaCadaBanda(const std::function<void(TRelatorioBanda&)>& f);

private:
    int m_papel = PapelA4;
    QPageLayout::Orientation m_orientacao = QPageLayout::Portrait;
};
