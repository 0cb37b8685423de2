/*
 * Shows a task's history through an index table: FLinhas maps each visible row to a position in
 * ListaHistoricos. The entries are not copied, so Recarregar has to run whenever that list
 * changes.
 */
#include "registers/ui/CustomDataSource.h"

#include "registers/TarefaHistoricoDataClient.h"

#include <QColor>

TCustomDataSource::TCustomDataSource(TDmTarefaHistoricoDataClient* Historico, QObject* parent)
    : QAbstractListModel(parent), FHistorico(Historico)
{
    Recarregar();
}

void TCustomDataSource::Recarregar()
{
    beginResetModel();
    FLinhas.clear();
    const auto& lista = FHistorico->ListaHistoricos();
    // With the details off, a text, a log entry and another text give FLinhas 0 and 2, so row 1
    // shows item 2.
    for (int i = 0; i < int(lista.size()); ++i)
        if (FMostrarDetalhes || !lista[size_t(i)]->IsLog())
            FLinhas.push_back(i);
    endResetModel();
}

void TCustomDataSource::SetMostrarDetalhes(bool v)
{
    FMostrarDetalhes = v;
    Recarregar();
}

// Rows of a flat list have no children, so a valid parent gives 0.
int TCustomDataSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FLinhas.size()); }

int TCustomDataSource::itemDaLinha(int row) const
{
    if (row < 0 || row >= int(FLinhas.size()))
        return -1;
    const int item = FLinhas[size_t(row)];
    // The history may have shrunk since the last Recarregar; a position past its end becomes -1.
    return item < int(FHistorico->ListaHistoricos().size()) ? item : -1;
}

QVariant TCustomDataSource::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, which itemDaLinha also turns into -1.
    const int item = itemDaLinha(index.row());
    if (!index.isValid() || item < 0)
        return {};
    const THistorico& h = *FHistorico->ListaHistoricos()[size_t(item)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return QString(h.Valor()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    case IsLogRole: return h.IsLog();
    // The change descriptions read as the system's notes, the typed texts as the users' own.
    case Qt::ForegroundRole: return h.IsLog() ? QVariant(QColor(0x55, 0x5f, 0x6b)) : QVariant();
    default: return {};
    }
}
