#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QChartView;
class QTabWidget;
class QWidget;
class TDataSet;
class TField;

// The charts of the sales summaries: a pie or columns of one or more total fields by a name
// field, drawn from the rows of the dataset as they are.
class TGraficoVendas
{
public:
    enum TTipo { gvPizza, gvColunas };

    struct TSerie
    {
        QString Campo;
        QString Titulo;
    };

    TGraficoVendas(TTipo Tipo, QString CampoCategoria, QString TituloCategoria, std::vector<TSerie> Series);

    QChartView* View() const { return FView; }
    // Takes the rows again; an empty or closed dataset leaves the chart empty.
    void Atualizar(TDataSet* DataSet);
    // The category names and, per series, the values as drawn (for the tests).
    QStringList Categorias() const { return FCategorias; }
    std::vector<std::vector<double>> Valores() const { return FValores; }

    // The grid under "Dados" and each chart on a tab of its own, in the content area.
    static QTabWidget* Abas(QWidget* Dono, QWidget* Dados, const std::vector<std::pair<QString, QWidget*>>& Graficos);

private:
    TTipo FTipo;
    QString FCampoCategoria, FTituloCategoria;
    std::vector<TSerie> FSeries;
    QChartView* FView = nullptr;
    QStringList FCategorias;
    std::vector<std::vector<double>> FValores;
};
