#pragma once

#include "forms/GridStyle.h"

#include <map>
#include <memory>

class TGridTableView;

// Selection styles that keep a cell's own text colour and font: for each view, a style with the
// skin's selection colour that takes the text colour and font of the cell's style. Forms with
// several grids use it in their content-style events.
class TcxControlsStyle
{
public:
    // The default style takes the selection colour and selection text colour of the current look.
    TcxControlsStyle();
    ~TcxControlsStyle();

    // The view's style (made on first use with the selection colour) with Estilo's text colour and font.
    const TGridStyle* ConfigurarEstiloLinhaSelecionada(const TGridTableView* GridView, const TGridStyle& Estilo);
    // ConfigurarEstiloLinhaSelecionada when Estilo is given, else the default style.
    const TGridStyle* ConfigurarEstiloPadrao(const TGridTableView* GridView, const TGridStyle* Estilo);
    const TGridStyle& EstiloSelecionadoPadrao() const { return *FEstiloSelecionadoPadrao; }

private:
    std::map<const TGridTableView*, std::unique_ptr<TGridStyle>> FEstiloPorGridView;
    std::unique_ptr<TGridStyle> FEstiloSelecionadoPadrao;
};
