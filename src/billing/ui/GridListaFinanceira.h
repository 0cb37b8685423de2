#pragma once

#include <initializer_list>
#include <utility>

class TGridTableView;

// What the finance lists of the billing screens set up alike on their grids.
namespace GridListaFinanceira {

// Widths of the columns of the named fields (fields without a column are skipped).
void Larguras(TGridTableView* View, std::initializer_list<std::pair<const char*, int>> Colunas);
// "VALOR" summed in the footer and in each group, the group's rows counted under "DATA".
void SomarValor(TGridTableView* View);

} // namespace GridListaFinanceira
