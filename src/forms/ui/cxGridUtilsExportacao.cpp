// Exports of grids and pivot grids: what they show, as a spreadsheet, web page, XML or text.

#include "forms/ui/cxGridUtils.h"

#include "data/FileUtils.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridExportador.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTabelaExportacao.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/EditItemHora.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PivotGrid.h"

#include <QFileDialog>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Columns whose cells are numbers, money or dates as the field holds them; any other editor
// kind (a combo of texts, an image list) is written as the text the cell shows.
bool colunaTipada(const TGridColumn* c)
{
    // A column without an editor shows the field as it is, so it counts as typed. The casts also
    // accept classes derived from these editors.
    TEditItem* item = c->Properties();
    return !item || qobject_cast<TEditItemMoeda*>(item) || qobject_cast<TEditItemData*>(item) ||
           qobject_cast<TEditItemHora*>(item);
}

// The visible columns of a view and, at the same index, whether each one's value goes out beside
// its text. Both are worked out once per view instead of once per row; without comValores each
// flag is false and linhaDados reads no values.
struct TColunasView
{
    std::vector<TGridColumn*> colunas;
    std::vector<bool> tipadas;
    TColunasView(TGridTableView* view, bool comValores) : colunas(view->VisibleColumns())
    {
        for (TGridColumn* c : colunas)
            tipadas.push_back(comValores && colunaTipada(c));
    }
};

// The cells of a data row, into a line whose storage serves every row.
void linhaDados(TGridDataController* dc, const TColunasView& cv, int registro, int nivel, TGridLinhaExportacao& l)
{
    l.Tipo = TGridLinhaExportacao::tlDados;
    l.Nivel = nivel;
    // The same line serves master and detail rows, which may differ in their number of columns, so
    // the size is set for each row.
    l.Celulas.resize(cv.colunas.size());
    for (size_t i = 0; i < cv.colunas.size(); ++i) {
        TGridColumn* c = cv.colunas[i];
        TGridCelulaExportacao& celula = l.Celulas[i];
        celula.Texto = dc->DisplayText(registro, c);
        // The empty value matters: it clears what the previous row left in this cell.
        celula.Valor = cv.tipadas[i] ? dc->Value(registro, c) : QVariant();
    }
}

TGridLinhaExportacao linhaTitulos(const TColunasView& cv, int nivel)
{
    // Used for the columns of a detail inside the rows. The captions of the main view travel in
    // the table's Colunas instead.
    TGridLinhaExportacao l;
    l.Tipo = TGridLinhaExportacao::tlCabecalho;
    l.Nivel = nivel;
    for (TGridColumn* c : cv.colunas)
        l.Celulas.push_back({QVariant(), c->Caption()});
    return l;
}

// The footer under the columns (the last summary of each column), when the view shows one.
bool linhaRodape(TGridTableView* view, TGridDataController* dc, const TColunasView& cv, TGridLinhaExportacao& l)
{
    // When it answers false, the line is untouched and the caller sends nothing.
    const TGridSummary& s = dc->Summary();
    if (!view->OptionsView.Footer || s.FooterSummaryItemCount() == 0)
        return false;
    l.Tipo = TGridLinhaExportacao::tlRodape;
    // Starts with one blank cell per column, so that columns without a summary keep their place in
    // the line.
    l.Celulas.assign(cv.colunas.size(), TGridCelulaExportacao());
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i) {
        const auto it = std::find(cv.colunas.begin(), cv.colunas.end(), s.FooterSummaryItem(i)->Column());
        // The summary belongs to a column that is not shown, so it has no cell to go to.
        if (it == cv.colunas.end())
            continue;
        // A later item of the same column overwrites an earlier one, which is how the last summary
        // wins.
        TGridCelulaExportacao& c = l.Celulas[size_t(it - cv.colunas.begin())];
        c.Valor = s.FooterSummaryValue(i);
        c.Texto = s.FooterSummaryText(i);
    }
    return true;
}

// Hands the rows to saida in grid order: a group as one cell with its text, a data row with its
// cells, then below a master row the titles and data rows of its detail at level 1, and at the end
// the footer. The groups themselves are not opened here; the caller expands them beforehand.
void exportarLinhas(TGrid* grid, TGridTableView* view, bool expandir, bool comValores,
                    const std::function<void(const TGridLinhaExportacao&)>& saida)
{
    TGridDataController* dc = view->DataController();
    TGridSite* site = grid->Site();
    const TColunasView cv(view, comValores);
    // Details are looked up through the site, which answers for the view it shows at the moment,
    // so the view being exported has to be that one.
    const bool mestre = view->Level() && view->Level()->IsMaster() && site->View() == view;
    // Holds record indexes, not row indexes, because they are turned back into rows once the walk
    // is over.
    std::set<int> abertos; // details opened for the export, closed again after it
    // Reused for each data row, so saida must be done with the line when it returns; a reference
    // kept longer would see the next row.
    TGridLinhaExportacao linha;
    for (int i = 0; i < dc->RowCount(); ++i) {
        const TGridRowInfo r = dc->Row(i);
        if (r.IsGroup()) {
            TGridLinhaExportacao l;
            l.Tipo = TGridLinhaExportacao::tlGrupo;
            l.Nivel = r.Level;
            l.Celulas.push_back({QVariant(), site->GroupRowText(view, dc, i, false)});
            saida(l);
            continue;
        }
        linhaDados(dc, cv, r.RecordIndex, 0, linha);
        saida(linha);
        if (!mestre)
            continue;
        // Details the user had already opened are not recorded, and so remain open afterwards.
        if (expandir && !site->DetailExpanded(i)) {
            site->SetDetailExpanded(i, true);
            abertos.insert(r.RecordIndex);
        }
        TGridDataController* detalhe = site->DetailDataController(r.RecordIndex);
        // No lines for a record without a detail controller, or whose detail has no view to take
        // the columns from.
        if (!detalhe || !detalhe->GridView())
            continue;
        const TColunasView cd(detalhe->GridView(), comValores);
        saida(linhaTitulos(cd, 1));
        for (int j = 0; j < detalhe->RowCount(); ++j) {
            const TGridRowInfo rd = detalhe->Row(j);
            // Group rows of the detail are left out; its data rows follow each other directly.
            if (rd.IsData()) {
                linhaDados(detalhe, cd, rd.RecordIndex, 1, linha);
                saida(linha);
            }
        }
    }
    for (int registro : abertos) {
        // The record's row is looked up anew. A negative answer means it has no row now, so there
        // is nothing to close.
        const int linha = dc->GetRowIndexByRecordIndex(registro, false);
        if (linha >= 0)
            site->SetDetailExpanded(linha, false);
    }
    TGridLinhaExportacao rodape;
    if (linhaRodape(view, dc, cv, rodape))
        saida(rodape);
}

// Turns a failure to create the file into the message the user sees, with the reason on a second
// line. Export errors get the same treatment when traduzirExportacao is true, as for grids; for
// pivot grids they go on unchanged. Other exceptions pass through in both cases.
void gravarComMensagem(const std::function<void()>& gravar, bool traduzirExportacao)
{
    try {
        gravar();
    } catch (const EFCreateError& e) {
        throw EValidationError(u"Não foi possível salvar o arquivo!\n"_s + e.message());
    } catch (const EGridExportError& e) {
        if (!traduzirExportacao)
            throw;
        throw EValidationError(u"Não foi possível salvar o arquivo!\n"_s + e.message());
    }
}

QString escolherArquivo(QWidget* parent, int tipo)
{
    TPedidoArquivoExportacao pedido;
    pedido.Parent = parent;
    pedido.Titulo = u"Exportar"_s;
    pedido.Filtro = FiltroExportacao(tipo);
    pedido.Extensao = ExtensaoExportacao(tipo);
    pedido.ConfirmarSubstituicao = true;
    // An assigned function takes the place of the dialog; while none is assigned, the standard
    // dialog is used.
    TEscolhaArquivoExportacao& escolha = EscolhaArquivoExportacao();
    return escolha ? escolha(pedido) : EscolherArquivoExportacaoPadrao(pedido);
}

} // namespace

QString ExtensaoExportacao(int Tipo)
{
    // The position in the list is the value of TTipoExportacao, so 2 gives ".xml". A new kind
    // needs an entry here, in the two lists below and in the range checks; a kind out of range
    // gives an empty text.
    static const QString extensoes[] = {u".xlsx"_s, u".html"_s, u".xml"_s, u".txt"_s};
    return Tipo >= 0 && Tipo <= 3 ? extensoes[Tipo] : QString();
}

QString FiltroExportacao(int Tipo)
{
    static const QString filtros[] = {u"Planilhas (*.xlsx)|*.xlsx"_s,
                                      u"Páginas de Internet (*.html;*.htm)|*.html;*.htm"_s,
                                      u"Arquivos XML (*.xml)|*.xml"_s, u"Arquivos texto (*.txt)|*.txt"_s};
    return Tipo >= 0 && Tipo <= 3 ? filtros[Tipo] : QString();
}

QString NomeFormatoExportacao(int Tipo)
{
    static const QString nomes[] = {u"Excel"_s, u"HTML"_s, u"XML"_s, u"Texto"_s};
    return Tipo >= 0 && Tipo <= 3 ? nomes[Tipo] : QString();
}

QString FiltroDialogoQt(const QString& Filtro)
{
    // "Páginas de Internet (*.html;*.htm)|*.html;*.htm" is cut at the bar. The left part loses its
    // parenthesis and becomes "Páginas de Internet", the right part splits into two patterns, and
    // the result is "Páginas de Internet (*.html *.htm)". A text without a bar is returned as it
    // came.
    const qsizetype barra = Filtro.indexOf(u'|');
    if (barra < 0)
        return Filtro;
    QString descricao = Filtro.left(barra);
    const qsizetype parentese = descricao.indexOf(u'(');
    if (parentese >= 0)
        descricao = descricao.left(parentese).trimmed();
    const QStringList padroes = Filtro.mid(barra + 1).split(u';', Qt::SkipEmptyParts);
    return descricao + u" ("_s + padroes.join(u' ') + u')';
}

TEscolhaArquivoExportacao& EscolhaArquivoExportacao()
{
    // Starts empty and lives as long as the program, so a replacement stays in force until it is
    // assigned again.
    static TEscolhaArquivoExportacao escolha;
    return escolha;
}

QString EscolherArquivoExportacaoPadrao(const TPedidoArquivoExportacao& Pedido)
{
    QFileDialog dialogo(Pedido.Parent, Pedido.Titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDirectory(TFileUtils::PastaDocumentos());
    dialogo.setNameFilter(FiltroDialogoQt(Pedido.Filtro));
    // Drops the dot, so ".xlsx" becomes the suffix "xlsx", which Qt adds when the user types a
    // name without one.
    dialogo.setDefaultSuffix(Pedido.Extensao.mid(1));
    // Qt's option is the negative of the request's flag, hence the inversion.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, !Pedido.ConfirmarSubstituicao);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

// Title and columns are read at once, but the rows are produced later, when ParaCadaLinha is
// called. The function holds plain pointers to the grid and its view, so both must still exist by
// then.
TGridTabelaExportacao TabelaExportacaoGrid(TGrid* Grid, bool Expandir, bool ComValores)
{
    TGridTabelaExportacao t;
    t.ComValores = ComValores;
    TGridTableView* view = Grid ? Grid->ActiveView() : nullptr;
    // Without a grid or an active view the table goes back with no columns and no row source.
    if (!view)
        return t;
    t.Titulo = Grid->window()->windowTitle();
    for (TGridColumn* c : view->VisibleColumns()) {
        TGridColunaExportacao col;
        col.Nome = c->FieldName();
        col.Titulo = c->Caption();
        col.Largura = c->Width();
        // Numeric fields are marked as right-aligned; a column without a field keeps the default.
        if (const TField* f = c->Field()) {
            const TFieldType tipo = f->DataType();
            col.Direita = tipo == TFieldType::ftInteger || tipo == TFieldType::ftSmallint || tipo == TFieldType::ftLargeint ||
                          tipo == TFieldType::ftFloat || tipo == TFieldType::ftCurrency || tipo == TFieldType::ftBCD ||
                          tipo == TFieldType::ftFMTBcd;
        }
        t.Colunas.push_back(col);
    }
    t.ParaCadaLinha = [Grid, view, Expandir, ComValores](const std::function<void(const TGridLinhaExportacao&)>& saida) {
        if (!Expandir) {
            exportarLinhas(Grid, view, false, ComValores, saida);
            return;
        }
        // Every group open while the rows go out; the user's grid comes back as it was.
        Grid->SetRedraw(false);
        // Drawing was switched off just above and must come back on both paths, or the grid would
        // stay frozen after a failed export.
        try {
            // The state is stored and restored by the key fields, which brings back the groups
            // that FullExpand opens. The details are closed by exportarLinhas itself.
            PreservarEstadoGrid(
                view,
                [&] {
                    // Comes before the walk, which takes the controller's rows as they are and
                    // would miss those inside a closed group.
                    view->DataController()->FullExpand();
                    exportarLinhas(Grid, view, true, ComValores, saida);
                },
                view->DataController()->KeyFieldNames());
        } catch (...) {
            Grid->SetRedraw(true);
            throw;
        }
        Grid->SetRedraw(true);
    };
    return t;
}

TGridTabelaExportacao TabelaExportacaoPivotGrid(TPivotGrid* PivotGrid)
{
    TGridTabelaExportacao t;
    const TPivotGridData& d = PivotGrid->Data();
    t.Titulo = PivotGrid->window()->windowTitle();
    // The row fields share one column, so their captions are joined: "Estado" and "Cidade" give
    // "Estado / Cidade".
    QStringList camposLinha;
    for (TPivotGridField* f : d.Campos(TPivotGridData::eLinhas))
        camposLinha << f->Caption();
    const int n = PivotGrid->DataColumnCount();
    t.Colunas.push_back({QString(), camposLinha.join(u" / "_s), PivotGrid->RowHeaderWidth(), false});
    const int niveis = PivotGrid->ColumnHeaderLevels();
    // Addressed as level, then data column. A heading that spans several columns is entered at its
    // first one and the others stay blank, so a heading of level 0 that starts at column 2 fills
    // titulos[0][2].
    std::vector<std::vector<QString>> titulos{size_t(niveis), std::vector<QString>(size_t(n))};
    for (const TPivotGrid::TCabecalhoColuna& c : PivotGrid->ColumnHeaders())
        if (c.Nivel >= 0 && c.Nivel < niveis && c.Primeira >= 0 && c.Primeira < n)
            titulos[size_t(c.Nivel)][size_t(c.Primeira)] = c.Texto;
    // Each data column is titled by the lowest heading level, so there must be at least one level
    // when there are data columns.
    for (int c = 0; c < n; ++c)
        t.Colunas.push_back({QString(), titulos[size_t(niveis - 1)][size_t(c)], PivotGrid->DataColumnWidth(c), true});
    for (int nivel = 0; nivel < niveis; ++nivel) {
        TGridLinhaExportacao l;
        l.Tipo = TGridLinhaExportacao::tlCabecalho;
        // The captions of the row fields appear on the lowest heading line, next to the data; the
        // lines above start with a blank cell.
        l.Celulas.push_back({QVariant(), nivel == niveis - 1 ? camposLinha.join(u" / "_s) : QString()});
        for (int c = 0; c < n; ++c)
            l.Celulas.push_back({QVariant(), titulos[size_t(nivel)][size_t(c)]});
        t.Cabecalho.push_back(std::move(l));
    }
    // The number of data columns is fixed when the table is built, while the rows are read when it
    // is written. The pivot grid must therefore stay alive and keep its columns in between.
    t.ParaCadaLinha = [PivotGrid, n](const std::function<void(const TGridLinhaExportacao&)>& saida) {
        const TPivotGridData& d = PivotGrid->Data();
        for (int i = 0; i < int(d.Linhas().size()); ++i) {
            const TPivotGridData::TItem& item = d.Linhas()[size_t(i)];
            TGridLinhaExportacao l;
            // The heading test comes first, so an item marked as a heading goes out as a group
            // whatever its Tipo; of the rest, what is not a value is a total.
            l.Tipo = item.Cabecalho ? TGridLinhaExportacao::tlGrupo
                     : item.Tipo == TPivotGridData::itValor ? TGridLinhaExportacao::tlDados
                                                             : TGridLinhaExportacao::tlTotal;
            l.Nivel = std::max(0, item.Nivel);
            l.Celulas.push_back({QVariant(), d.TextoItem(TPivotGridData::eLinhas, item)});
            // A heading line has just its text; value and total lines also get one cell per data
            // column.
            if (!item.Cabecalho)
                for (int c = 0; c < n; ++c)
                    l.Celulas.push_back({PivotGrid->CellValue(i, c), PivotGrid->CellText(i, c)});
            saida(l);
        }
    };
    return t;
}

void GravarExportacaoGrid(TGrid* Grid, int Tipo, bool Expandir, const QString& Arquivo)
{
    // The spreadsheet and XML kinds get typed values beside the texts. For web page and text the
    // values are not read at all.
    TGridExportador::Gravar(TabelaExportacaoGrid(Grid, Expandir, Tipo == teExcel || Tipo == teXml), Tipo, Arquivo);
}

void GravarExportacaoPivotGrid(TPivotGrid* PivotGrid, int Tipo, const QString& Arquivo)
{
    TGridExportador::Gravar(TabelaExportacaoPivotGrid(PivotGrid), Tipo, Arquivo);
}

bool ExportarGrid(TGrid* Grid, int Tipo, bool Expandir)
{
    // The file is asked for before any row is read, so Cancel leaves the grid untouched.
    const QString arquivo = escolherArquivo(Grid, Tipo);
    if (arquivo.isEmpty())
        return false;
    gravarComMensagem([&] { GravarExportacaoGrid(Grid, Tipo, Expandir, arquivo); }, true);
    return true;
}

bool ExportarPivotGrid(TPivotGrid* PivotGrid, int Tipo)
{
    const QString arquivo = escolherArquivo(PivotGrid, Tipo);
    if (arquivo.isEmpty())
        return false;
    gravarComMensagem([&] { GravarExportacaoPivotGrid(PivotGrid, Tipo, arquivo); }, false);
    return true;
}
