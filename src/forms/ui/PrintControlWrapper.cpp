#include "forms/ui/PrintControlWrapper.h"

#include "data/ParamManager.h"
#include "data/StringUtils.h"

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
const QColor QuasePreto(1, 1, 1);

struct TColunas
{
    QList<int> colunas;
    QList<qreal> larguras;
};

// Visible columns in view order, widths spread over the printable width (automatic width).
TColunas colunasVisiveis(const QAbstractItemView& grid, qreal largura)
{
    TColunas r;
    const QAbstractItemModel* modelo = grid.model();
    const auto* tabela = qobject_cast<const QTableView*>(&grid);
    qreal total = 0;
    QList<qreal> pesos;
    for (int v = 0; v < modelo->columnCount(); ++v) {
        const int c = tabela ? tabela->horizontalHeader()->logicalIndex(v) : v;
        if (tabela && tabela->isColumnHidden(c))
            continue;
        const qreal peso = tabela ? qMax(1, tabela->columnWidth(c)) : 100;
        r.colunas.append(c);
        pesos.append(peso);
        total += peso;
    }
    for (qreal p : pesos)
        r.larguras.append(total > 0 ? largura * p / total : 0);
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

TPrintControlWrapper::TPrintControlWrapper(QObject* AOwner, QAbstractItemView* GridToPrint)
    : QObject(AOwner), FGrid(GridToPrint)
{
    Q_ASSERT(GridToPrint);
}

TPrintControlWrapper::~TPrintControlWrapper() = default;

QString TPrintControlWrapper::TituloPDF(const QString& Title)
{
    return TStringUtils::LimparNomeArquivo(Title, u'_').left(TamanhoTituloPDF);
}

QString TPrintControlWrapper::TextoPagina(int Pagina, int Total)
{
    return u"Página %1 de %2"_s.arg(Pagina).arg(Total);
}

QString TPrintControlWrapper::TextoRodape()
{
    const TParamManager& params = GetParamManager();
    const QString site = params.HasParam(ParamEnderecoSite())
                             ? params.GetParamValue(ParamEnderecoSite()).toString()
                             : EnderecoSitePadrao();
    return u"Zinvo Sistemas - "_s + site;
}

void TPrintControlWrapper::ConfigurarImpressora(QPrinter& printer, const QString& Title) const
{
    printer.setDocName(Title);
    printer.setPageOrientation(FOrientation);
    printer.setPageMargins(QMarginsF(MargemMilimetros, MargemMilimetros, MargemMilimetros, MargemMilimetros),
                           QPageLayout::Millimeter);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setDocName(TituloPDF(Title));
}

TPrintControlWrapper::TCabecalho TPrintControlWrapper::Cabecalho(const QString& Title, int Pagina, int Total) const
{
    return {Title, TextoPagina(Pagina, Total), FiltroGrid ? FiltroGrid() : QString()};
}

int TPrintControlWrapper::Imprimir(QPrinter& printer, const QString& Title, const QDateTime& agora)
{
    Q_ASSERT(FGrid && FGrid->model());
    ConfigurarImpressora(printer, Title);
    QPainter p(&printer);
    if (!p.isActive())
        return 0;
    const QRectF pagina = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const QAbstractItemModel* modelo = FGrid->model();
    const TColunas colunas = colunasVisiveis(*FGrid, pagina.width());
    const QFontMetricsF fm(p.font(), &printer);
    const qreal linha = fm.height() * 1.4;
    const QString filtro = FiltroGrid ? FiltroGrid() : QString();
    const QString rodape = TextoRodape();
    const QString dataHora = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(agora, u"dd/MM/yyyy HH:mm"_s);

    // Rows per page: the header line, the column titles and the footer take their room.
    const qreal corpo = pagina.height() - 3 * linha - (filtro.isEmpty() ? 0 : linha);
    const int porPagina = qMax(1, int(corpo / linha));
    const int linhas = modelo->rowCount();
    const int total = qMax(1, (linhas + porPagina - 1) / porPagina);

    const QFont normal = p.font();
    QFont negrito = normal;
    negrito.setBold(true);
    for (int pg = 0; pg < total; ++pg) {
        if (pg > 0)
            printer.newPage();
        qreal y = 0;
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
        for (int i = 0; i < colunas.colunas.size(); ++i) {
            const QString titulo = modelo->headerData(colunas.colunas[i], Qt::Horizontal).toString();
            p.drawText(QRectF(x + 2, y, colunas.larguras[i] - 4, linha), Qt::AlignLeft | Qt::AlignVCenter, titulo);
            x += colunas.larguras[i];
        }
        p.setFont(normal);
        y += linha;
        p.drawLine(QPointF(0, y), QPointF(pagina.width(), y));
        for (int r = pg * porPagina; r < qMin(linhas, (pg + 1) * porPagina); ++r) {
            x = 0;
            for (int i = 0; i < colunas.colunas.size(); ++i) {
                const QModelIndex indice = modelo->index(r, colunas.colunas[i]);
                // Red stays red (negative amounts); every other colour prints near-black.
                const QVariant cor = modelo->data(indice, Qt::ForegroundRole);
                const bool vermelho = cor.isValid() && cor.value<QBrush>().color() == QColor(Qt::red);
                p.setPen(vermelho ? QColor(Qt::red) : QuasePreto);
                const QVariant alinhamento = modelo->data(indice, Qt::TextAlignmentRole);
                const int flags = alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
                p.drawText(QRectF(x + 2, y, colunas.larguras[i] - 4, linha), flags | Qt::AlignVCenter,
                           modelo->data(indice, Qt::DisplayRole).toString());
                x += colunas.larguras[i];
            }
            y += linha;
        }
        p.setPen(QuasePreto);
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
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [this, Title](QPrinter* alvo) { Imprimir(*alvo, Title); });
    preview.exec();
}
