#pragma once

#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QString;
class QWidget;
class TGridTableView;

// What the finance lists of the billing screens set up alike on their grids.
namespace GridListaFinanceira {

// A row of filters in the list's filter group, named Nome, without margins.
QHBoxLayout* NovaLinhaFiltros(QWidget* Grupo, const QString& Nome, QWidget*& Linha);
// Widths of the columns of the named fields (fields without a column are skipped).
void Larguras(TGridTableView* View, std::initializer_list<std::pair<const char*, int>> Colunas);
// "VALOR" summed in the footer and in each group, the group's rows counted under "DATA".
void SomarValor(TGridTableView* View);

// The entry in the finance module's editor; true when it saved. Nothing for an empty id.
bool EditarLancamento(const QString& FinanceiroID);
// The column of the field shown in Formato ("0.00"); with SemSinal its text without "-". An empty
// Formato keeps the usual text.
void FormatarColuna(TGridTableView* View, const char* Campo, const QString& Formato, bool SemSinal = false);
// Only the columns of the named fields are offered in the column chooser.
void OferecerColunas(TGridTableView* View, std::initializer_list<const char*> Campos);
// Debit rows ("D" in Movimento of the record) count negative in a money summary.
void SomarComDebitoNegativo(TGridTableView* View, const char* Campo, const char* Movimento, const QString& Formato);

} // namespace GridListaFinanceira
