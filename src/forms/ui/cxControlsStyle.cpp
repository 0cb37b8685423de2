/*
 * Builds selection styles from the application palette: a default made at construction and one per
 * view, reused and restyled on later calls.
 */
#include "forms/ui/cxControlsStyle.h"

#include <QApplication>
#include <QPalette>

namespace {
TGridStyle estiloSelecao()
{
    const QPalette p = QApplication::palette();
    return TGridStyle(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText));
}
} // namespace

TcxControlsStyle::TcxControlsStyle() : FEstiloSelecionadoPadrao(std::make_unique<TGridStyle>(estiloSelecao())) {}

TcxControlsStyle::~TcxControlsStyle() = default;

const TGridStyle* TcxControlsStyle::ConfigurarEstiloLinhaSelecionada(const TGridTableView* GridView, const TGridStyle& Estilo)
{
    // A new view gets a null entry, filled just below.
    auto& estilo = FEstiloPorGridView[GridView];
    if (!estilo)
        estilo = std::make_unique<TGridStyle>(TGridStyle(estiloSelecao().Color()));
    // The same object changes on each call, so a pointer returned earlier for this view shows the
    // latest text colour and font.
    estilo->SetTextColor(Estilo.TextColor());
    estilo->SetFont(Estilo.Font());
    return estilo.get();
}

const TGridStyle* TcxControlsStyle::ConfigurarEstiloPadrao(const TGridTableView* GridView, const TGridStyle* Estilo)
{
    if (Estilo)
        return ConfigurarEstiloLinhaSelecionada(GridView, *Estilo);
    return FEstiloSelecionadoPadrao.get();
}
