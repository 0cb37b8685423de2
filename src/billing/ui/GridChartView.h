#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <deque>
#include <optional>
#include <vector>

class QChart;
class QChartView;

// A chart of series over shared categories (the chart counterpart of a grid view): each series
// holds at most one value per category; a category without a value shows no point. Changes made
// between BeginUpdate and EndUpdate are drawn once, at the last EndUpdate.
class TGridChartView : public QWidget
{
    Q_OBJECT

public:
    enum class TDiagrama { Coluna, Linha };

    struct TSerie {
        QString DisplayText;
        std::vector<std::optional<double>> Valores;
        // The value at the category index; a later value replaces an earlier one.
        void SetValue(int Indice, double Valor);
        std::optional<double> Value(int Indice) const;
    };

    explicit TGridChartView(QWidget* parent = nullptr);
    ~TGridChartView() override;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FAtualizando > 0; }

    TDiagrama Diagrama() const { return FDiagrama; }
    void SetDiagrama(TDiagrama Value);
    int LarguraLinha() const { return FLarguraLinha; }
    void SetLarguraLinha(int Value);
    QString Titulo() const { return FTitulo; }
    void SetTitulo(const QString& Value);

    void ClearSeries();
    TSerie& CreateSeries(const QString& DisplayText);
    int SeriesCount() const { return int(FSeries.size()); }
    TSerie& Series(int Indice) { return FSeries[size_t(Indice)]; }
    const TSerie& Series(int Indice) const { return FSeries[size_t(Indice)]; }
    // Null when no series has the text.
    TSerie* FindSeries(const QString& DisplayText);

    // The categories (data groups), in the order they were added.
    void ClearDataGroups();
    int AddCategory(const QVariant& Valor);
    int CategoryCount() const { return int(FCategorias.size()); }
    const QList<QVariant>& Categories() const { return FCategorias; }

    QChart* Chart() const { return FChart; }
    // How often the drawn chart was rebuilt (once per outermost update).
    int Desenhos() const { return FDesenhos; }

private:
    void redesenhar();

    std::deque<TSerie> FSeries;
    QList<QVariant> FCategorias;
    TDiagrama FDiagrama = TDiagrama::Coluna;
    int FLarguraLinha = 1;
    int FAtualizando = 0;
    int FDesenhos = 0;
    QString FTitulo;
    QChart* FChart = nullptr;
    QChartView* FView = nullptr;
};
