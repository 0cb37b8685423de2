#pragma once

#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

class TClientDataSet;
class TField;

// The visible rows of a dataset by a text, letter case ignored, each with the texts of some
// fields, for names resolved thousands of times (imports). Built on first use; any change of the
// rows (a fetch, a post, a delete, a filter, an order) outdates it.
class TIndiceTexto
{
public:
    struct TLinha
    {
        int Linha; // 0-based, in the dataset's order
        QStringList Valores;
    };

    TIndiceTexto(TClientDataSet& DataSet, const TField& Chave, std::vector<const TField*> Valores);
    ~TIndiceTexto();
    TIndiceTexto(const TIndiceTexto&) = delete;
    TIndiceTexto& operator=(const TIndiceTexto&) = delete;

    // False while the dataset's views are held back: the changes made meanwhile reach the index
    // only when they are let go, so the dataset is searched instead.
    bool Utilizavel() const;
    // The rows whose key equals Texto ignoring case, in the dataset's order; null when none.
    const std::vector<TLinha>* Linhas(const QString& Texto);

private:
    void construir();

    TClientDataSet& FDataSet;
    const TField& FChave;
    std::vector<const TField*> FValores;
    std::unordered_map<QString, std::vector<TLinha>> FLinhas;
    bool FValido = false;
    int FQuantas = 0;
    int FObservador = -1;
};
