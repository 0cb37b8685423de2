#pragma once

#include "forms/GridTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class TField;
class TGridBand;
class TGridBandedTableView;
class TGridColumn;
class TGridDataController;
class TGridTableView;
class TVerticalGrid;

// Helpers the forms call on their grids: work on exactly the rows the user selected, keep a
// grid's state across a refresh, give columns an editor kind, add summaries, and size a vertical
// grid to its rows.

// ---- selected rows and state ----------------------------------------------------------------------

enum TOpcaoRegistrosSelecionados : unsigned {
    orsSomenteSelecionados = 1, // only the selected rows (else every row, groups expanded)
    orsManterOrdenacaoGrid = 2, // the procedure meets the records in the grid's order
};

// The name of the client index that holds the grid's sort while a procedure runs.
QString NomeIndiceOrdenacaoGrid(); // "GridSort"

// The keys (as text) of the data rows of the controller: the selected ones, or all.
QStringList ObterChavesSelecionadas(TGridDataController* DataController, bool SomenteSelecionados);
// Runs Proc with the view's dataset (an open TQueryDataSet with the key field) filtered to the
// rows the user selected (or all rows shown), in the grid's order when asked; afterwards the
// dataset is as before, on the same record, and the grid shows the same selection. An error in
// Proc is shown through the screens' exception handler.
void ExecutarComRegistrosSelecionados(TGridTableView* View, const std::function<void()>& Proc, unsigned Opcoes);
// True when every selected record is marked deleted.
bool RegistrosSelecionadosExcluidos(TGridTableView* View);
// Runs Proc between a store and a restore of the view's state by the given key fields.
void PreservarEstadoGrid(TGridTableView* View, const std::function<void()>& Proc, const QString& KeyFieldNames);
void PreservarEstadoGrids(const std::vector<TGridTableView*>& Views, const std::function<void()>& Proc,
                          const QStringList& KeyFieldNames);
// Runs Proc and focuses the same record index again, also when Proc raised.
void PreservarRegistroFocado(TGridTableView* View, const std::function<void()>& Proc);
// Makes the grid's sort the dataset's current order ("GridSort"); false when no sorted column
// qualifies (no field, or a memo, blob, object, variant or binary field).
bool CriarIndiceOrdenacaoGrid(TGridTableView* View);
// The fields and the descending fields the "GridSort" index gets for the view's sort ("A;B").
std::pair<QString, QString> CamposIndiceOrdenacaoGrid(TGridTableView* View);

// ---- columns, rows and summaries -------------------------------------------------------------------

// The value of the footer summary under the column (the last one when several); false when none.
bool ObterValorRodape(TGridColumn* Column, QVariant& Value);
void DefinirColunasCustomizaveis(TGridTableView* View, const std::vector<TField*>& Fields);
void OcultarColunas(TGridTableView* View, const std::vector<TField*>& Fields);
void OcultarColunasBanda(TGridBand* Band, const std::vector<TField*>& Fields);
void RemoverColunas(TGridTableView* View, const std::vector<TField*>& Fields);
void PermitirEdicaoColunas(TGridTableView* View, const std::vector<TGridColumn*>& Columns, TGridShowEditButtons Mode);
void ConfigurarColunasMoeda(const std::vector<TGridColumn*>& Columns);
void ConfigurarColunasCheckBox(const std::vector<TGridColumn*>& Columns);
void ConfigurarColunasData(const std::vector<TGridColumn*>& Columns);
void AdicionarSumarioGrupo(TGridTableView* View, TGridColumn* Column, const QString& Format, TGridSummaryKind Kind);
void AdicionarSumarioRodape(TGridTableView* View, const std::vector<TField*>& Fields, TGridSummaryKind Kind);
void LimparOrdenacao(TGridTableView* View);
void DefinirDicaColuna(TGridTableView* View, TField* Field, const QString& Hint);
void DefinirTempoDica(TGridTableView* View, int Milliseconds);
TField* CampoDaColuna(TGridTableView* View, int ColumnIndex);
bool LinhaFocadaEhGrupo(TGridTableView* View);
void IrParaPrimeiro(TGridTableView* View);
void SelecionarPrimeiraLinha(TGridTableView* View);
void ExibirBandas(TGridBandedTableView* View, const std::vector<TGridBand*>& Bands);
void ExibirColunasBanda(TGridBand* Band);
void AjustarAlturaVerticalGrid(TVerticalGrid* Grid);
