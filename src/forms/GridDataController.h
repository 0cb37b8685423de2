#pragma once

#include "forms/GridComparadorTexto.h"
#include "forms/GridCompareHandler.h"
#include "forms/GridTypes.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClientDataSet;
class TDataSetModel;
class TField;
class TGridColumn;
class TGridFilter;
class TGridSummary;
class TGridTableView;

// The data controller of a view: its records (the rows of the dataset, read in place through
// the dataset's item model, never copied), its own filter, sort and grouping over index
// vectors, the group rows with their expansion, the focused row, the selection and the
// summaries. A record is a row of the dataset (its index in the dataset's visible rows); a row
// is what the view shows: a group row or a data row.
class TGridDataController : public QObject
{
    Q_OBJECT

public:
    explicit TGridDataController(TGridTableView* view);
    ~TGridDataController() override;

    TGridTableView* GridView() const { return m_view; }
    // Grows whenever the dataset's fields may have changed (columns look their fields up again).
    quint64 EstruturaStamp() const { return m_estrutura; }

    // --- data binding ---------------------------------------------------------------------------
    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet);
    TDataSetModel* Model() const { return m_model.get(); }
    // Only these records of the dataset (the details of one master row); nullopt: all of them.
    void SetRecordSubset(std::optional<std::vector<int>> records);
    const std::optional<std::vector<int>>& RecordSubset() const { return m_subset; }

    // The fields whose values identify a record ("A;B").
    QString KeyFieldNames() const { return m_keyFieldNames; }
    void SetKeyFieldNames(const QString& v);
    std::vector<TField*> KeyFields() const;
    // Master-detail: the fields of this (detail) view's dataset holding the master's key, and
    // the master's key fields.
    QString DetailKeyFieldNames() const { return m_detailKeyFieldNames; }
    void SetDetailKeyFieldNames(const QString& v) { m_detailKeyFieldNames = v; }
    QString MasterKeyFieldNames() const { return m_masterKeyFieldNames; }
    void SetMasterKeyFieldNames(const QString& v) { m_masterKeyFieldNames = v; }

    // Options.
    bool CaseInsensitive() const { return m_caseInsensitive; }
    void SetCaseInsensitive(bool v);
    bool SortByDisplayText() const { return m_sortByDisplayText; }
    void SetSortByDisplayText(bool v);
    // Groups keep their expansion (by their values) when the records are read again.
    bool SaveExpanding() const { return m_saveExpanding; }
    void SetSaveExpanding(bool v) { m_saveExpanding = v; }

    // The compare-handler slot: null compares by value (texts by the locale).
    IGridCompareHandler* CompareHandler() const { return m_compareHandler; }
    void SetCompareHandler(IGridCompareHandler* handler);

    TGridFilter& Filter() const { return *m_filter; }
    TGridSummary& Summary() const { return *m_summary; }
    const TGridComparadorTexto& ComparadorTexto() const { return m_caseInsensitive ? m_textoCI : m_textoCS; }

    // --- records ----------------------------------------------------------------------------------
    int RecordCount() const;
    bool RecordInController(int record) const;
    QVariant Value(int record, const TGridColumn* column) const;
    QVariant Value(int record, const TField* field) const;
    QString DisplayText(int record, const TGridColumn* column) const;
    // The key values of a record: the value of a single key field, a QVariantList for several;
    // invalid without key fields.
    QVariant GetRecordId(int record) const;
    // The record whose key values are keyValues, among the controller's records; -1 when none.
    int FindRecordIndexByKey(const QVariant& keyValues) const;
    // Every record of the dataset (filter and subset aside) whose fields "A;B" hold the values
    // (one value, or a QVariantList for several fields), in dataset order: the details of a
    // master record.
    std::vector<int> RecordsWithValues(const QString& fieldNames, const QVariant& values) const;

    // --- rows -------------------------------------------------------------------------------------
    int RowCount() const;
    TGridRowInfo Row(int rowIndex) const;
    int GroupingItemCount() const;
    std::vector<TGridColumn*> GroupingColumns() const;
    bool IsGroupRow(int rowIndex) const { return Row(rowIndex).IsGroup(); }
    int RowLevel(int rowIndex) const { return Row(rowIndex).Level; }
    // The row of a record; -1 when it is filtered out or inside a collapsed group, unless
    // makeVisible expands the groups on its path.
    int GetRowIndexByRecordIndex(int record, bool makeVisible);
    // The row of a group; -1 when a group above it is collapsed.
    int GetRowIndexByGroup(int group) const;

    bool Expanded(int rowIndex) const;
    void ChangeExpanding(int rowIndex, bool expanded, bool recursive);
    void Expand(int rowIndex, bool recursive) { ChangeExpanding(rowIndex, true, recursive); }
    void Collapse(int rowIndex, bool recursive) { ChangeExpanding(rowIndex, false, recursive); }
    void FullExpand();
    void FullCollapse();
    // The records under a group row (all of its levels), in row order; a data row gives itself.
    std::vector<int> GroupRecordIndexes(int rowIndex) const;
    int GroupRecordCount(int rowIndex) const;
    QVariant GroupValue(int rowIndex) const;
    QString GroupDisplayText(int rowIndex) const;
    TGridColumn* GroupColumn(int level) const;

    // Positions: the records of the controller in row order, groups expanded or not.
    int PositionCount() const;
    int RecordAtPosition(int position) const;
    // Group ids run 0 .. GroupCount() - 1 in row order; a group covers positions [first, last).
    int GroupCount() const;
    std::pair<int, int> GroupPositions(int group) const;
    int GroupLevel(int group) const;
    int GroupOfRow(int rowIndex) const { return Row(rowIndex).Group; }
    // The position of a record (-1 when filtered out or not among the controller's records), the
    // group of a level that holds a position, and the row showing a position (-1 when a group
    // above it is collapsed).
    int RecordPosition(int record) const { return posicaoDoRegistro(record); }
    int GroupAtPosition(int position, int level) const;
    int RowOfPosition(int position) const { return linhaDaPosicao(position); }

    // --- focus ------------------------------------------------------------------------------------
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int rowIndex);
    int FocusedRecordIndex() const;
    // Expands the record's groups to show it.
    void SetFocusedRecordIndex(int record);
    TGridRowInfo FocusedRow() const { return Row(FocusedRowIndex()); }
    // The first row of the view becomes focused and the only selected row.
    void GotoFirst();
    void GotoLast();

    // --- selection --------------------------------------------------------------------------------
    // Only rows that are shown are selected: collapsing a group, or grouping anew, takes the
    // selection of the rows it hides.
    int SelectedRowCount() const;
    // Data records selected (group rows not counted).
    int SelectedRecordCount() const;
    std::vector<int> SelectedRowIndexes() const;
    // Selected data records in row order.
    std::vector<int> SelectedRecordIndexes() const;
    bool IsRowSelected(int rowIndex) const;
    bool IsRecordSelected(int record) const;
    void ChangeRowSelection(int rowIndex, bool selected);
    void ChangeRecordSelection(int record, bool selected);
    // Every row from first to last (either order) becomes selected.
    void SelectRows(int first, int last);
    void SelectAll();
    void ClearSelection();
    void ForEachSelectedRecord(const std::function<void(int)>& f) const;

    // The values of a column over the records the filter leaves when this column's own
    // conditions are set aside (the entries of the column's filter list): distinct, in the
    // column's order, with their texts; null first when there are nulls.
    std::vector<std::pair<QVariant, QString>> FilterValues(const TGridColumn* column) const;
    // Whether a record passes the filter; ignore: a column whose conditions do not count.
    bool PassesFilter(int record, const TGridColumn* ignore = nullptr) const;

    // --- sorting ----------------------------------------------------------------------------------
    // The columns the rows are sorted by, in sort order (grouping columns first).
    std::vector<TGridColumn*> SortingColumns() const;
    void ClearSorting(bool keepGroupedItems = true);

    // --- updates ----------------------------------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdateLocked() const { return m_updateLock > 0; }
    // Reads the records again (sort, groups, filter and summaries are rebuilt).
    void Refresh();
    // Notes a change of the columns' sort, grouping or filter (the view calls it).
    void LayoutChanged();
    void DataChanged();

signals:
    void changed(unsigned what);

private:
    friend class TGridSummary;
    struct TGrupo
    {
        int inicio = 0, fim = 0; // positions
        int pai = -1;            // group id of the parent
        int filhoInicio = 0, filhoFim = 0; // ids of the children (next level)
        int nivel = 0;
        bool expandido = false;
        QVariant valor; // of the grouping column, to find the group again after a rebuild
    };
    struct TSegmento
    {
        int linha = 0;     // first row
        int grupo = -1;    // a group row, else data rows
        int posicao = 0;   // first position
        int quantidade = 0;
    };

    void conectarModelo();
    void aoResetar();
    void aoInserir(int first, int last);
    void aoRemover(int first, int last);
    void aoAlterar(int first, int last);
    void aoMoverCursor(int row);
    void notificar(unsigned what);
    void garantirLayout() const;
    void reconstruirLayout();
    void filtrar(std::vector<int>& registros);
    void ordenar(std::vector<int>& registros, const std::vector<TGridColumn*>& chaves,
                 std::vector<std::vector<unsigned>>* ranksGrupo);
    void agrupar(const std::vector<std::vector<unsigned>>& ranks);
    void reconstruirSegmentos() const;
    void garantirPosicoes() const;
    int posicaoDoRegistro(int record) const;
    int grupoFolhaDaPosicao(int position) const;
    int linhaDaPosicao(int position) const;
    std::vector<QVariant> caminhoGrupo(int group) const;
    int acharGrupo(const std::vector<QVariant>& caminho) const;
    int totalGrupos() const;
    int nivelDoGrupo(int group) const;
    const TGrupo& grupo(int group) const;
    TGrupo& grupo(int group);
    void expandirCaminho(int group);
    void normalizarFoco();
    void deselecionarOcultos();
    void invalidarIndices();
    QString textoChave(int record, const std::vector<TField*>& chaves) const;
    // The columns with conditions (but ignore), taken once for a pass over the records.
    std::vector<const TGridColumn*> colunasDoFiltro(const TGridColumn* ignore) const;
    bool passaFiltro(int record, const std::vector<const TGridColumn*>& colunas) const;
    void redimensionarSelecao();
    TGridModoComparacao modoDe(const TGridColumn* column) const;

    TGridTableView* m_view;
    TClientDataSet* m_dataSet = nullptr;
    std::unique_ptr<TDataSetModel> m_model;
    std::optional<std::vector<int>> m_subset;
    QString m_keyFieldNames, m_detailKeyFieldNames, m_masterKeyFieldNames;
    bool m_caseInsensitive = true;
    bool m_sortByDisplayText = false;
    bool m_saveExpanding = true;
    IGridCompareHandler* m_compareHandler = nullptr;
    TGridComparadorTexto m_textoCI{true};
    TGridComparadorTexto m_textoCS{false};
    std::unique_ptr<TGridFilter> m_filter;
    std::unique_ptr<TGridSummary> m_summary;

    // Layout (rebuilt lazily).
    mutable bool m_layoutSujo = true;
    bool m_identidade = true;     // positions are the records 0.. (no filter, sort or subset)
    int m_quantidadeIdentidade = 0;
    std::vector<int> m_ordem;     // position -> record
    std::vector<TGridColumn*> m_colunasGrupo;
    std::vector<std::vector<TGrupo>> m_niveis;
    std::vector<int> m_offsetNivel;
    mutable std::vector<TSegmento> m_segmentos;
    mutable int m_rowCount = 0;
    mutable bool m_segmentosSujos = true;
    mutable std::vector<int> m_posicoes; // record -> position, -1 when not shown
    mutable bool m_posicoesValidas = false;
    mutable QHash<QString, int> m_indiceChaves; // key text -> record
    mutable bool m_indiceChavesValido = false;
    mutable QHash<QString, QRegularExpression> m_padroesLike;
    mutable QHash<QString, QHash<QString, std::vector<int>>> m_indicesValores; // by field names
    std::vector<std::vector<QVariant>> m_expandidosSalvos;

    // Focus and selection, by record or group (rows are derived).
    int m_focoRegistro = -1;
    int m_focoGrupo = -1;
    std::vector<uint8_t> m_selecao; // per record
    int m_selecionados = 0;
    std::vector<uint8_t> m_selecaoGrupos; // per group id
    int m_gruposSelecionados = 0;
    bool m_movendoCursor = false;

    int m_updateLock = 0;
    unsigned m_pendente = 0;
    quint64 m_estrutura = 1;
};
