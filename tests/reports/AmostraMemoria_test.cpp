/*
 * Prepares the sales report from in-memory datasets, without a server, requires two pages and
 * writes the text of each to standard output, where the layout can be read by eye.
 */
#include "DadosVendasMemoria.h"
#include "VendasPorVendedorReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(AmostraMemoria, PreparesTheSampleReport)
{
    TDadosVendasMemoria dados;
    std::unique_ptr<TDmVendasPorVendedorReport> r(TCustomDM::Criar<TDmVendasPorVendedorReport>());
    r->Vendas = &dados.Vendas;
    r->Itens = &dados.Itens;
    r->Preparar();
    const TRelatorioPreparado& p = r->Report().Preparado();
    ASSERT_EQ(p.Count(), 2);
    for (int i = 0; i < p.Count(); ++i)
        std::cout << "--- pagina " << i + 1 << "\n" << p.Pagina(i).Textos().join(u'\n').toStdString() << "\n";
}

} // namespace
