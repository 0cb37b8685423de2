#pragma once

#include <QDateTime>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractItemView;
class QPainter;
class QPrinter;
class TGrid;
class TParamManager;
class TPivotGrid;

// Prints the rows of a grid (the grid control, with its group rows and footer summaries, or a
// view over a table model) with the program's page header (title, page number) and footer
// (maker, site, date and time), through a print preview.
class TPrintControlWrapper : public QObject
{
    Q_OBJECT

public:
    // The maker's web address of the footer: "EnderecoSite" (global, local), a deployment value.
    static QString ParamEnderecoSite();
    static QString EnderecoSitePadrao();
    static void RegistrarParametros(TParamManager& params);

    TPrintControlWrapper(QObject* AOwner, QAbstractItemView* GridToPrint);
    TPrintControlWrapper(QObject* AOwner, TGrid* GridToPrint);
    // A pivot grid prints as shown: the row headers (indented by level) and one column per data
    // column, the grand total last.
    TPrintControlWrapper(QObject* AOwner, TPivotGrid* GridToPrint);
    ~TPrintControlWrapper() override;

    QPageLayout::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(QPageLayout::Orientation value) { FOrientation = value; }
    // The grid's filter as text; the filter bar is printed exactly when it is not empty.
    std::function<QString()> FiltroGrid;

    // The title of the PDF export: safe as a file name, at most 45 characters.
    static QString TituloPDF(const QString& Title);
    // "Página 2 de 5".
    static QString TextoPagina(int Pagina, int Total);
    // "Zinvo Sistemas - <site>".
    static QString TextoRodape();

    // What a page shows above the grid: title on the left, page number on the right, and the
    // filter bar when the grid has a filter.
    struct TCabecalho
    {
        QString Esquerda;
        QString Direita;
        QString Filtro;
    };
    TCabecalho Cabecalho(const QString& Title, int Pagina, int Total) const;

    // What the pages show, row by row: group rows (their text, indented by level), data rows
    // (one text per visible column) and, last, the footer summaries under their columns.
    struct TLinhaImpressa
    {
        enum TTipo { lpGrupo, lpDados, lpRodape };
        TTipo Tipo = lpDados;
        int Nivel = 0;
        QStringList Celulas; // a group row: one text
        QList<int> Alinhamentos;
        QList<bool> Vermelho;
    };
    std::vector<TLinhaImpressa> Linhas() const;
    QStringList Titulos() const;

    // Lays the grid out on the printer's pages (orientation and 15 mm margins applied); the
    // number of pages.
    int Imprimir(QPrinter& printer, const QString& Title, const QDateTime& agora = QDateTime::currentDateTime());
    // The columns' widths on a page of that width, after the grid's widths (pesos), each at least its
    // minimum (its title) while the minimums fit: the room comes from the columns above theirs.
    static QList<qreal> LargurasColunas(const QList<qreal>& Pesos, const QList<qreal>& Minimos, qreal Largura);
    // The print preview, modal.
    void PrintPreview(const QString& Title);
    // Sets the printer up as printing would (title, PDF title, orientation, margins).
    void ConfigurarImpressora(QPrinter& printer, const QString& Title) const;

private:
    QList<qreal> pesosColunas() const;
    QPointer<QAbstractItemView> FGrid;
    QPointer<TGrid> FGridControl;
    QPointer<TPivotGrid> FPivotGrid;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
};
