/*
 * Keeps a page's width and height in step with its paper code and orientation, works out where
 * each column lies, and walks the bands in a fixed order.
 */
#include "platform/RelatorioPagina.h"

#include <algorithm>

TRelatorioPagina::TRelatorioPagina() = default;

void TRelatorioPagina::DefinirPapel(int codigo)
{
    m_papel = codigo;
    if (codigo != PapelA4)
        return;
    const bool retrato = m_orientacao == QPageLayout::Portrait;
    Largura = retrato ? 210 : 297;
    Altura = retrato ? 297 : 210;
}

void TRelatorioPagina::DefinirOrientacao(QPageLayout::Orientation orientacao)
{
    if (orientacao == m_orientacao)
        return;
    m_orientacao = orientacao;
    // A repeated call must not get here: a second swap would turn the sheet back.
    std::swap(Largura, Altura);
}

double TRelatorioPagina::LarguraColuna() const
{
    if (LarguraColunas > 0)
        return LarguraColunas;
    // A usable width of 190 mm with 2 columns gives 95 mm each; a count of 0 is taken as 1.
    return LarguraUtil() / std::max(1, Colunas);
}

double TRelatorioPagina::PosicaoColuna(int coluna) const
{
    // A column without a listed position falls back to side by side.
    if (coluna < int(Posicoes.size()))
        return Posicoes[size_t(coluna)];
    return coluna * LarguraColuna();
}

void TRelatorioPagina::ParaCadaBanda(const std::function<void(TRelatorioBanda&)>& f)
{
    for (auto* b : {&Titulo, &CabecalhoPagina, &CabecalhoColuna})
        if (*b)
            (*b)->ParaCada(f);
    for (auto& d : Dados)
        d->ParaCada(f);
    for (auto* b : {&RodapeColuna, &Sumario, &RodapePagina})
        if (*b)
            (*b)->ParaCada(f);
}
