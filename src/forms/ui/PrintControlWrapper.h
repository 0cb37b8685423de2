#pragma once

#include <QDateTime>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractItemView;
class QPainter;
class QPrinter;
class TParamManager;

// Prints the rows of a grid (a view over a table model) with the program's page header (title,
// page number) and footer (maker, site, date and time), through a print preview.
class TPrintControlWrapper : public QObject
{
    Q_OBJECT

public:
    // The maker's web address of the footer: "EnderecoSite" (global, local), a deployment value.
    static QString ParamEnderecoSite();
    static QString EnderecoSitePadrao();
    static void RegistrarParametros(TParamManager& params);

    TPrintControlWrapper(QObject* AOwner, QAbstractItemView* GridToPrint);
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

    // Lays the grid out on the printer's pages (orientation and 15 mm margins applied); the
    // number of pages.
    int Imprimir(QPrinter& printer, const QString& Title, const QDateTime& agora = QDateTime::currentDateTime());
    // The print preview, modal.
    void PrintPreview(const QString& Title);
    // Sets the printer up as printing would (title, PDF title, orientation, margins).
    void ConfigurarImpressora(QPrinter& printer, const QString& Title) const;

private:
    QPointer<QAbstractItemView> FGrid;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
};
