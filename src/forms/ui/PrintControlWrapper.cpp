/*
 * Prints a grid control, a pivot grid or a plain item view as paged text. PrintPreview opens a
 * dialog whose paint requests run Imprimir, which sets up the printer, collects the titles, column
 * weights and rows, works out the widths and page count, and then draws page by page. Titulos,
 * pesosColunas and Linhas each branch on the kind of grid given at construction. They must list
 * the same columns in the same order, because the drawing matches titles, widths and cells by
 * index alone.
 */
#include "forms/ui/PrintControlWrapper.h"

#include "data/ParamManager.h"
#include "data/StringUtils.h"
#include "forms/EditItem.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridSummary.h"
#include "forms/GridTabelaExportacao.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
constexpr int MargemMilimetros = 15;
constexpr int TamanhoTituloPDF = 45;
constexpr qreal RecuoNivel = 12; // points of a group level's indent on paper
constexpr qreal FolgaCelula = 3; // points
const QColor QuasePreto(1, 1, 1);

// The columns of a table view in view order, without the hidden ones.
QList<int> colunasTabela(const QAbstractItemView& grid)
{
    QList<int> r;
    const QAbstractItemModel* modelo = grid.model();
    const auto* tabela = qobject_cast<const QTableView*>(&grid);
    for (int v = 0; v < modelo->columnCount(); ++v) {
        // The loop runs over positions on screen; logicalIndex turns each into its model column,
        // so columns the user has moved print where they are shown. A view that is not a
        // QTableView keeps the model's order, with nothing hidden.
        const int c = tabela ? tabela->horizontalHeader()->logicalIndex(v) : v;
        if (!tabela || !tabela->isColumnHidden(c))
            r.append(c);
    }
    return r;
}
} // namespace

QString TPrintControlWrapper::ParamEnderecoSite() { return u"EnderecoSite"_s; }
QString TPrintControlWrapper::EnderecoSitePadrao() { return u"https://www.zinvo.com.br"_s; }

void TPrintControlWrapper::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(ParamEnderecoSite(), EnderecoSitePadrao(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
}

// Each constructor sets one of the three grid pointers and leaves the other two null; that choice
// selects the branch in Titulos, pesosColunas and Linhas.
TPrintControlWrapper::TPrintControlWrapper(QObject* AOwner, QAbstractItemView* GridToPrint)
    : QObject(AOwner), FGrid(GridToPrint)
{
    Q_ASSERT(GridToPrint);
}

TPrintControlWrapper::TPrintControlWrapper(QObject* AOwner, TGrid* GridToPrint) : QObject(AOwner), FGridControl(GridToPrint)
{
    Q_ASSERT(GridToPrint);
    // The grid's own filter is the default filter bar.
    FiltroGrid = [grid = QPointer<TGrid>(GridToPrint)]() -> QString {
        // The QPointer turns null when the grid is destroyed; the text is then empty and no filter
        // bar is printed.
        TGridTableView* v = grid ? grid->ActiveView() : nullptr;
        if (!v || !v->DataController()->Filter().Active())
            return {};
        return v->DataController()->Filter().FilterText();
    };
}

TPrintControlWrapper::TPrintControlWrapper(QObject* AOwner, TPivotGrid* GridToPrint) : QObject(AOwner), FPivotGrid(GridToPrint)
{
    Q_ASSERT(GridToPrint);
}

QStringList TPrintControlWrapper::Titulos() const
{
    QStringList r;
    if (FPivotGrid) {
        // The lowest header level names each column; a column without one there (a total over
        // several data fields, say) takes the nearest level above that has a text.
        const TGridTabelaExportacao t = TabelaExportacaoPivotGrid(FPivotGrid);
        // The column's own title comes first. The inner loop counts n down from the number of
        // levels and reads n - 1, so the unsigned index never passes below zero: with two levels
        // it tries Cabecalho[1], then Cabecalho[0]. A level with fewer cells than c is skipped.
        for (size_t c = 0; c < t.Colunas.size(); ++c) {
            QString titulo = t.Colunas[c].Titulo;
            for (size_t n = t.Cabecalho.size(); titulo.isEmpty() && n > 0; --n)
                if (c < t.Cabecalho[n - 1].Celulas.size())
                    titulo = t.Cabecalho[n - 1].Celulas[c].Texto;
            r << titulo;
        }
        return r;
    }
    if (FGridControl) {
        if (TGridTableView* v = FGridControl->ActiveView())
            for (TGridColumn* c : v->VisibleColumns())
                r << c->Caption();
        return r;
    }
    if (FGrid && FGrid->model())
        for (int c : colunasTabela(*FGrid))
            r << FGrid->model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

// Relative widths in the units of the screen; only their proportions matter, since LargurasColunas
// scales them to the page. The floor of 1 gives even a zero-width column a share. The last branch
// needs a live FGrid with a model, which Imprimir asserts beforehand.
QList<qreal> TPrintControlWrapper::pesosColunas() const
{
    QList<qreal> r;
    if (FPivotGrid) {
        for (const TGridColunaExportacao& c : TabelaExportacaoPivotGrid(FPivotGrid).Colunas)
            r << qMax(1, c.Largura);
        return r;
    }
    if (FGridControl) {
        if (TGridTableView* v = FGridControl->ActiveView())
            for (TGridColumn* c : v->VisibleColumns())
                r << qMax(1, c->Width());
        return r;
    }
    const auto* tabela = qobject_cast<const QTableView*>(FGrid.data());
    // Views that are not tables have no column widths to read, so equal weights spread their
    // columns evenly.
    for (int c : colunasTabela(*FGrid))
        r << (tabela ? qMax(1, tabela->columnWidth(c)) : 100);
    return r;
}

// Builds the printed rows as plain values, so the page count can be known before anything is
// drawn. Apart from group rows, a row's Celulas, Alinhamentos and Vermelho have one entry per
// column, at the same index.
std::vector<TPrintControlWrapper::TLinhaImpressa> TPrintControlWrapper::Linhas() const
{
    std::vector<TLinhaImpressa> r;
    const int alinhamentoPadrao = int(Qt::AlignLeft | Qt::AlignVCenter);
    if (FPivotGrid) {
        const TGridTabelaExportacao t = TabelaExportacaoPivotGrid(FPivotGrid);
        t.ParaCadaLinha([&](const TGridLinhaExportacao& origem) {
            TLinhaImpressa l;
            l.Nivel = origem.Nivel;
            // A row that is neither group nor total counts as data. For a group row Imprimir draws
            // only the first cell, across the page, and indents it itself; that is why the spaces
            // below go to data rows alone. At Nivel 2 the first cell gets four of them.
            l.Tipo = origem.Tipo == TGridLinhaExportacao::tlGrupo   ? TLinhaImpressa::lpGrupo
                     : origem.Tipo == TGridLinhaExportacao::tlTotal ? TLinhaImpressa::lpRodape
                                                                    : TLinhaImpressa::lpDados;
            for (size_t c = 0; c < origem.Celulas.size(); ++c) {
                const TGridCelulaExportacao& celula = origem.Celulas[c];
                // The row headers keep their tree on paper by indenting the text.
                l.Celulas << (c == 0 && l.Tipo == TLinhaImpressa::lpDados ? QString(2 * l.Nivel, u' ') + celula.Texto
                                                                          : celula.Texto);
                l.Alinhamentos << int((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                l.Vermelho << false;
            }
            r.push_back(l);
        });
        return r;
    }
    if (FGridControl) {
        TGridTableView* v = FGridControl->ActiveView();
        if (!v)
            return r;
        TGridDataController* dc = v->DataController();
        const auto colunas = v->VisibleColumns();
        for (int i = 0; i < dc->RowCount(); ++i) {
            const TGridRowInfo row = dc->Row(i);
            TLinhaImpressa l;
            l.Nivel = row.Level;
            if (row.IsGroup()) {
                l.Tipo = TLinhaImpressa::lpGrupo;
                // One text and no alignment entries: Imprimir handles group rows apart from the
                // columns.
                l.Celulas << FGridControl->Site()->GroupRowText(v, dc, i, false);
                r.push_back(l);
                continue;
            }
            for (TGridColumn* c : colunas) {
                l.Celulas << dc->DisplayText(row.RecordIndex, c);
                const TEditItem* item = c->Properties();
                // The column's own alignment wins, then that of its editor. With neither, a field
                // that is not text, memo, date or date-time goes right, so figures line up; the
                // rest goes left.
                const Qt::Alignment a = c->Alignment() ? *c->Alignment()
                                        : item         ? item->Alignment()
                                        : (c->Field() && !isStringType(c->Field()->DataType()) &&
                                           !isMemoType(c->Field()->DataType()) && c->Field()->DataType() != TFieldType::ftDate &&
                                           c->Field()->DataType() != TFieldType::ftDateTime)
                                            ? Qt::AlignRight
                                            : Qt::AlignLeft;
                // Only the horizontal part is kept, so cells of one row share the same vertical
                // centre.
                l.Alinhamentos << int((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                // Red stays red on paper (a style or a red value of the column's kind).
                const TGridStyle* estilo = nullptr;
                // The handler may leave estilo null or without a text colour; the column's own
                // style then decides.
                if (v->Styles.OnGetContentStyle)
                    v->Styles.OnGetContentStyle(v, row, c, estilo);
                const std::optional<QColor> cor = estilo && estilo->TextColor() ? estilo->TextColor() : c->Style().TextColor();
                l.Vermelho << (cor && *cor == QColor(Qt::red));
            }
            r.push_back(l);
        }
        if (v->OptionsView.Footer) {
            const TGridSummary& s = dc->Summary();
            TLinhaImpressa rodape;
            rodape.Tipo = TLinhaImpressa::lpRodape;
            bool algum = false;
            for (TGridColumn* c : colunas) {
                QStringList textos;
                // A column may have several summaries: texts "10" and "3" print as "10 / 3". A
                // column without one still gets an empty cell, which keeps the later cells under
                // their columns.
                for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
                    if (s.FooterSummaryItem(i)->Column() == c)
                        textos << s.FooterSummaryText(i);
                algum |= !textos.isEmpty();
                rodape.Celulas << textos.join(u" / "_s);
                rodape.Alinhamentos << int(Qt::AlignRight | Qt::AlignVCenter);
                rodape.Vermelho << false;
            }
            // A footer in which no visible column has a summary would be an empty line, so it is
            // left out.
            if (algum)
                r.push_back(rodape);
        }
        return r;
    }
    if (!FGrid || !FGrid->model())
        return r;
    const QAbstractItemModel* modelo = FGrid->model();
    const QList<int> colunas = colunasTabela(*FGrid);
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        TLinhaImpressa l;
        for (int c : colunas) {
            const QModelIndex indice = modelo->index(linha, c);
            l.Celulas << modelo->data(indice, Qt::DisplayRole).toString();
            // A model that gives no alignment returns an invalid variant; converting that directly
            // would yield 0 rather than left and centred.
            const QVariant alinhamento = modelo->data(indice, Qt::TextAlignmentRole);
            l.Alinhamentos << (alinhamento.isValid() ? alinhamento.toInt() : alinhamentoPadrao);
            const QVariant cor = modelo->data(indice, Qt::ForegroundRole);
            // Only pure red counts; another shade prints near-black like the other colours.
            l.Vermelho << (cor.isValid() && cor.value<QBrush>().color() == QColor(Qt::red));
        }
        r.push_back(l);
    }
    return r;
}

TPrintControlWrapper::~TPrintControlWrapper() = default;

// The cut comes after the cleaning, so the length limit holds for the final name.
QString TPrintControlWrapper::TituloPDF(const QString& Title)
{
    return TStringUtils::LimparNomeArquivo(Title, u'_').left(TamanhoTituloPDF);
}

QString TPrintControlWrapper::TextoPagina(int Pagina, int Total)
{
    return u"Página %1 de %2"_s.arg(Pagina).arg(Total);
}

// The address is read at each call, so a changed setting shows in the next print.
QString TPrintControlWrapper::TextoRodape()
{
    const TParamManager& params = GetParamManager();
    const QString site = params.ValorOuPadrao(ParamEnderecoSite(), EnderecoSitePadrao()).toString();
    return u"Zinvo Sistemas - "_s + site;
}

// Must run before a QPainter starts on the printer, because the page layout has to be settled by
// then. PrintPreview calls it so that the dialog opens with the right layout, and Imprimir calls
// it again, which also serves callers that print directly.
void TPrintControlWrapper::ConfigurarImpressora(QPrinter& printer, const QString& Title) const
{
    printer.setDocName(Title);
    printer.setPageOrientation(FOrientation);
    printer.setPageMargins(QMarginsF(MargemMilimetros, MargemMilimetros, MargemMilimetros, MargemMilimetros),
                           QPageLayout::Millimeter);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setDocName(TituloPDF(Title));
}

// FiltroGrid may be unset, as the item view and pivot constructors leave it; the filter text is
// then empty.
TPrintControlWrapper::TCabecalho TPrintControlWrapper::Cabecalho(const QString& Title, int Pagina, int Total) const
{
    return {Title, TextoPagina(Pagina, Total), FiltroGrid ? FiltroGrid() : QString()};
}

// Shares Largura in proportion to Pesos, then corrects for the minimums. Weights 100 and 300 on a
// width of 200 give 50 and 150; with minimums 80 and 50 the first lacks 30 and the second has 100
// to spare, so the result is 80 and 120, still 200 in all. A missing entry in Minimos counts as 0,
// and weights that add up to 0 give zero widths.
QList<qreal> TPrintControlWrapper::LargurasColunas(const QList<qreal>& Pesos, const QList<qreal>& Minimos, qreal Largura)
{
    qreal soma = 0;
    for (qreal w : Pesos)
        soma += w;
    QList<qreal> larguras;
    for (qreal w : Pesos)
        larguras << (soma > 0 ? Largura * w / soma : 0);
    qreal somaMinimos = 0;
    for (int i = 0; i < larguras.size(); ++i)
        somaMinimos += Minimos.value(i);
    // When the minimums cannot all fit, the proportional widths stand and some titles may lack
    // room.
    if (somaMinimos > Largura)
        return larguras;
    // Raise the narrow columns to their minimum; the wide ones give up the room in proportion to
    // what they have above theirs (the minimums fit, so none falls below its own).
    qreal falta = 0, sobra = 0;
    for (int i = 0; i < larguras.size(); ++i) {
        const qreal m = Minimos.value(i);
        if (larguras[i] < m)
            falta += m - larguras[i];
        else
            sobra += larguras[i] - m;
    }
    // Either every column already has its minimum or none has room to give, so there is nothing to
    // move.
    if (falta <= 0 || sobra <= 0)
        return larguras;
    // The share of its spare room that each wide column gives up: 30 / 100 = 0.3 in the example
    // above. The cap at 1 keeps rounding from pushing a column below its minimum.
    const qreal fator = qMin<qreal>(1, falta / sobra);
    for (int i = 0; i < larguras.size(); ++i) {
        const qreal m = Minimos.value(i);
        larguras[i] = larguras[i] < m ? m : larguras[i] - (larguras[i] - m) * fator;
    }
    return larguras;
}

// Returns 0 when the painter cannot start on the printer; otherwise at least one page is printed,
// even for a grid without rows.
int TPrintControlWrapper::Imprimir(QPrinter& printer, const QString& Title, const QDateTime& agora)
{
    Q_ASSERT((FGrid && FGrid->model()) || FGridControl || FPivotGrid);
    ConfigurarImpressora(printer, Title);
    QPainter p(&printer);
    if (!p.isActive())
        return 0;
    // The painter's origin is the corner of the printable area, not of the paper, so the rectangle
    // is moved to (0, 0) and only its size matters below.
    const QRectF pagina = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const QStringList titulos = Titulos();
    // Column widths spread over the printable width after the grid's own widths, each wide enough
    // for its bold title and a gap.
    QFont fonteTitulo = p.font();
    fonteTitulo.setBold(true);
    // Measured against the printer, since the screen's resolution would give widths that do not
    // match the paper.
    const QFontMetricsF fmTitulo(fonteTitulo, &printer);
    // Room on each side of a cell, in points: a right-aligned figure never touches the next text.
    const qreal folga = FolgaCelula * printer.resolution() / 72.0;
    QList<qreal> minimos;
    for (const QString& t : titulos)
        minimos << fmTitulo.horizontalAdvance(t) + 2 * fmTitulo.averageCharWidth() + 2 * folga;
    const QList<qreal> larguras = LargurasColunas(pesosColunas(), minimos, pagina.width());
    const std::vector<TLinhaImpressa> linhas = Linhas();
    const QFontMetricsF fm(p.font(), &printer);
    const qreal linha = fm.height() * 1.4;
    // A point is 1/72 inch: at 600 dpi the 12 points of one level become 100 pixels.
    const qreal recuo = RecuoNivel * printer.resolution() / 72.0;
    const QString filtro = FiltroGrid ? FiltroGrid() : QString();
    const QString rodape = TextoRodape();
    const QString dataHora = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(agora, u"dd/MM/yyyy HH:mm"_s);

    // Rows per page: the header line, the column titles and the footer take their room.
    const qreal corpo = pagina.height() - 3 * linha - (filtro.isEmpty() ? 0 : linha);
    // At least 1, so a very short page still makes progress and the division below never divides
    // by zero. With a height of 1000, lines of 50 and a filter bar, the body is 1000 - 150 - 50 =
    // 800, or 16 rows.
    const int porPagina = qMax(1, int(corpo / linha));
    // Division rounded up: 33 rows at 16 per page give (33 + 15) / 16 = 3 pages.
    const int total = qMax(1, int((linhas.size() + size_t(porPagina) - 1) / size_t(porPagina)));

    const QFont normal = p.font();
    QFont negrito = normal;
    negrito.setBold(true);
    for (int pg = 0; pg < total; ++pg) {
        // The painter already starts on the first page, so a new one is asked for only between
        // pages.
        if (pg > 0)
            printer.newPage();
        qreal y = 0;
        // This calls FiltroGrid again for each page, while the room for the bar was reserved from
        // the earlier answer; the filter must therefore stay the same during a print.
        const TCabecalho cabecalho = Cabecalho(Title, pg + 1, total);
        p.setPen(QuasePreto);
        p.drawText(QRectF(0, y, pagina.width(), linha), Qt::AlignLeft | Qt::AlignVCenter, cabecalho.Esquerda);
        p.drawText(QRectF(0, y, pagina.width(), linha), Qt::AlignRight | Qt::AlignVCenter, cabecalho.Direita);
        y += linha;
        if (!cabecalho.Filtro.isEmpty()) {
            p.drawText(QRectF(0, y, pagina.width(), linha), Qt::AlignLeft | Qt::AlignVCenter, cabecalho.Filtro);
            y += linha;
        }
        qreal x = 0;
        p.setFont(negrito);
        for (int i = 0; i < titulos.size() && i < larguras.size(); ++i) {
            // A pivot's figures are right-aligned: so are their titles.
            const Qt::Alignment alinhamento = FPivotGrid && i > 0 ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRectF(x + folga, y, larguras[i] - 2 * folga, linha), alinhamento | Qt::AlignVCenter, titulos[i]);
            x += larguras[i];
        }
        p.setFont(normal);
        y += linha;
        p.drawLine(QPointF(0, y), QPointF(pagina.width(), y));
        // Each page takes its own slice: with 16 rows per page, the second draws rows 16 to 31.
        // The qMin ends the last page at the final row.
        for (size_t r = size_t(pg) * size_t(porPagina); r < qMin(linhas.size(), size_t(pg + 1) * size_t(porPagina)); ++r) {
            const TLinhaImpressa& l = linhas[r];
            if (l.Tipo == TLinhaImpressa::lpGrupo) {
                p.setFont(negrito);
                p.setPen(QuasePreto);
                p.drawText(QRectF(l.Nivel * recuo, y, pagina.width() - l.Nivel * recuo, linha),
                           Qt::AlignLeft | Qt::AlignVCenter, l.Celulas.value(0));
                p.setFont(normal);
                y += linha;
                continue;
            }
            // Sets only the rule and the bold font, then goes on to the cell loop below. The pivot
            // grid's total rows come here too, each with a line above it.
            if (l.Tipo == TLinhaImpressa::lpRodape) {
                p.setPen(QuasePreto);
                p.drawLine(QPointF(0, y), QPointF(pagina.width(), y));
                p.setFont(negrito);
            }
            x = 0;
            for (int i = 0; i < l.Celulas.size() && i < larguras.size(); ++i) {
                // Red stays red (negative amounts); every other colour prints near-black.
                p.setPen(l.Vermelho.value(i) ? QColor(Qt::red) : QuasePreto);
                p.drawText(QRectF(x + folga, y, larguras[i] - 2 * folga, linha), l.Alinhamentos.value(i) | Qt::AlignVCenter, l.Celulas[i]);
                x += larguras[i];
            }
            // Undoes the bold of a footer row, so the next row starts in the normal font.
            p.setFont(normal);
            y += linha;
        }
        p.setPen(QuasePreto);
        // Measured from the bottom of the page, so the footer keeps its place on a last page with
        // few rows.
        const qreal yRodape = pagina.height() - linha;
        p.drawText(QRectF(0, yRodape, pagina.width(), linha), Qt::AlignLeft | Qt::AlignVCenter, rodape);
        p.drawText(QRectF(0, yRodape, pagina.width(), linha), Qt::AlignRight | Qt::AlignVCenter, dataHora);
    }
    return total;
}

void TPrintControlWrapper::PrintPreview(const QString& Title)
{
    QPrinter printer(QPrinter::HighResolution);
    ConfigurarImpressora(printer, Title);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(Title);
    // The dialog asks for a repaint when its settings change and when the user prints, and each
    // request lays out the whole document anew from the grid's current rows, stamped with the time
    // of that run. With the dialog as context, the connection ends with it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [this, Title](QPrinter* alvo) { Imprimir(*alvo, Title); });
    preview.exec();
}
