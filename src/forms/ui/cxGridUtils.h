#pragma once

#include "forms/GridTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QObject;
class QWidget;
class TField;
class TGrid;
class TGridBand;
class TGridBandedTableView;
class TGridColumn;
class TGridDataController;
class TGridTableView;
class TParamManager;
class TPivotGrid;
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

// ---- columns from fields, stored layouts and export -------------------------------------------------

// One column per field of the view's dataset (found by field name or created as view name +
// field name): caption, width, editor kind and visibility from the field; then the columns
// follow the dataset's current view. Blob fields of client datasets (which fetch whole records)
// get no column. Nothing happens without a dataset.
void CriarColunas(TGridTableView* View);
// The same for one band of a banded view: only columns of that band are reused; new ones are
// named view name + band index + field name.
void CriarColunasBanda(TGridBandedTableView* View, TGridBand* Band);
// The columns of the dataset's current view (a TQueryDataSet's CurrentView) in its order with
// their display widths, the other bound columns hidden, and its footer summaries.
void ConfigurarColunasPelaVisao(TGridTableView* View);
void ConfigurarColunasBandaPelaVisao(TGridBandedTableView* View, TGridBand* Band);
// Pixels of a field's display width in the view's font (characters × a digit's width, a capital's
// for codes of up to 4, plus the cell's insets; never narrower than the caption; 60 for 0).
int LarguraColunaCampo(TGridTableView* View, const TField* Field);

// The setting that prefixes every layout file name ("PrefixoArquivosIni": session, global).
QString ParamPrefixoArquivosIni();
void RegistrarParametrosGrids(TParamManager& Params);

// The layout file of a grid view or pivot grid: "<AppData>Grids/<prefix><form>[_<frame>]_
// <component>_<md5 of the visible field names, or v1 without dataset>.ini" (any other component
// gets "v1"). The folder is created when missing.
QString ObterNomeArquivoIni(QObject* Component);

// Layouts: column order, widths, visibility, sort, grouping and summaries (never the filter).
// A layout that cannot be written is lost silently; an unreadable file is ignored (and deleted
// when its encoding is broken); columns the file names but the view lacks are not added.
void StoreToIniFile(TGridTableView* View, const QString& ViewName = QString());
void StoreToIniFile(TPivotGrid* PivotGrid);
void RestoreFromIniFile(TGridTableView* View, const QString& ViewName = QString());
void RestoreFromIniFile(TPivotGrid* PivotGrid);

// Export kinds: 0 spreadsheet, 1 web page, 2 XML, 3 text.
enum TTipoExportacao : int { teExcel = 0, teHtml = 1, teXml = 2, teTexto = 3 };
QString ExtensaoExportacao(int Tipo);    // ".xlsx", ".html", ".xml", ".txt"
QString FiltroExportacao(int Tipo);      // "Planilhas (*.xlsx)|*.xlsx", ...
QString NomeFormatoExportacao(int Tipo); // "Excel", "HTML", "XML", "Texto"
// Asks for the file ("Exportar", confirming an overwrite) and writes every row of the grid's
// view (groups and details expanded when asked). Cancel writes nothing and answers false; a
// file that cannot be written raises EValidationError "Não foi possível salvar o arquivo!" with
// the reason on the next line.
bool ExportarGrid(TGrid* Grid, int Tipo, bool Expandir);
bool ExportarPivotGrid(TPivotGrid* PivotGrid, int Tipo);

// What the save dialog of an export is asked: title "Exportar", the kind's filter and extension,
// overwrite confirmation. The answer is the chosen file, empty for Cancel. Tests replace it.
struct TPedidoArquivoExportacao
{
    QWidget* Parent = nullptr;
    QString Titulo;
    QString Filtro;   // "Planilhas (*.xlsx)|*.xlsx"
    QString Extensao; // ".xlsx"
    bool ConfirmarSubstituicao = true;
};
using TEscolhaArquivoExportacao = std::function<QString(const TPedidoArquivoExportacao&)>;
TEscolhaArquivoExportacao& EscolhaArquivoExportacao();
// The dialog of the program (a Qt save dialog with that filter).
QString EscolherArquivoExportacaoPadrao(const TPedidoArquivoExportacao& Pedido);
// A filter "Descrição (*.a;*.b)|*.a;*.b" as Qt's dialogs write it ("Descrição (*.a *.b)").
QString FiltroDialogoQt(const QString& Filtro);

// What the exports write, without any dialog: the grid's view (all rows; groups and details
// expanded when asked) or the pivot grid as shown.
struct TGridTabelaExportacao;
TGridTabelaExportacao TabelaExportacaoGrid(TGrid* Grid, bool Expandir, bool ComValores = true);
TGridTabelaExportacao TabelaExportacaoPivotGrid(TPivotGrid* PivotGrid);
// Writes it to Arquivo; the errors the export dialogs turn into "Não foi possível salvar o
// arquivo!" are EFCreateError (and EGridExportError for grids).
void GravarExportacaoGrid(TGrid* Grid, int Tipo, bool Expandir, const QString& Arquivo);
void GravarExportacaoPivotGrid(TPivotGrid* PivotGrid, int Tipo, const QString& Arquivo);
