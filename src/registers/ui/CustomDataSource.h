#pragma once

#include <QAbstractListModel>

class TDmTarefaHistoricoDataClient;

// The task editor's history list: an item model over the history's ListaHistoricos, one row an
// item (its text, and whether it is a change description). With the details off only the
// typed texts show.
class TCustomDataSource : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IsLogRole = Qt::UserRole + 1;

    TCustomDataSource(TDmTarefaHistoricoDataClient* Historico, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the item's Valor; IsLogRole: its IsLog. A row outside the list has no value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    bool MostrarDetalhes() const { return FMostrarDetalhes; }
    void SetMostrarDetalhes(bool v);
    // The list was rebuilt (the history opened again).
    void Recarregar();

private:
    int itemDaLinha(int row) const;

    TDmTarefaHistoricoDataClient* FHistorico;
    bool FMostrarDetalhes = false;
    std::vector<int> FLinhas;
};
