#pragma once

#include <QObject>

#include <functional>

class TQueryDataSet;

// The dataset work of a registry list that needs no window: marking the records of the (narrowed)
// dataset as deleted in one save, and the refresh.
class TBaseConsultaCadastroViewModel : public QObject
{
    Q_OBJECT

public:
    explicit TBaseConsultaCadastroViewModel(QObject* AOwner = nullptr);

    TQueryDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TQueryDataSet* Value) { FDataSet = Value; }

    // Marks every record of the dataset (through OnMarcarRegistroComoExcluido when set, else the
    // dataset's soft delete) and saves them in one apply. A refusal puts every mark back and
    // answers false; a success refreshes the dataset and answers true.
    bool MarcarComoExcluidos();
    // Fetches the dataset again when it can be refreshed; nothing otherwise.
    void Refresh();

    // Marks the current record of the dataset instead of the dataset's own soft delete.
    std::function<void(TBaseConsultaCadastroViewModel* Sender)> OnMarcarRegistroComoExcluido;

private:
    TQueryDataSet* FDataSet = nullptr;
};
