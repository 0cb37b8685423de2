#pragma once

#include <QString>

class QWidget;
class TEditItem;
class TGrid;
class TGridColumn;
class TGridTableView;
class TFormatoNumero;

// The read-only detail grids of the commission editors: one level, one table view, rows opened by
// a double click, no grouping box.
namespace GradeEditor {

TGridTableView* Criar(QWidget* Pai, const QString& Nome, TGrid*& Grid);
// A column of the field with its caption (and editor kind, owned by the column unless it has an owner).
TGridColumn* Coluna(TGridTableView* View, const QString& Campo, const QString& Titulo, TEditItem* Propriedades = nullptr);

// The column shows its decimal field (a percentage kept with six places, as text) in that format.
void FormatarDecimal(TGridTableView* View, TGridColumn* Coluna, const TFormatoNumero& Formato);

} // namespace GradeEditor
