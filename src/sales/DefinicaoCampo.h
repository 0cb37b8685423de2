#pragma once

#include "platform/FieldType.h"

#include <span>
#include <utility>
#include <vector>

class TDataSet;
class TField;
class TQueryDataSet;

// Marks of a field definition.
enum TMarcaDefinicaoCampo : unsigned {
    dcObrigatorio = 1u << 0,
    dcOculto = 1u << 1,
    // Sent only in the WHERE of updates.
    dcSomenteWhere = 1u << 2,
    // Calculated on the client, never sent.
    dcCliente = 1u << 3,
    // Read from the server, never written back.
    dcNaoGravado = 1u << 4,
    dcChave = 1u << 5,
    // A lookup field, wired by its module (never sent).
    dcPesquisa = 1u << 6,
};

// One persistent field of a large dataset, so that a module with a hundred fields declares them
// as a table. Labels of data fields come from their label tables; Rotulo is the designed label of
// a client-only field.
struct TDefinicaoCampo
{
    const char* Nome;
    TFieldType Tipo;
    int Tamanho;
    unsigned Marcas;
    const char* Formato;
    const char* Rotulo;

    // The fields of the table, in its order, created on the dataset (the key becomes its PKField).
    static std::vector<TField*> Criar(TQueryDataSet& DataSet, std::span<const TDefinicaoCampo> Campos);
};

// One (field name, label) pair of a label table.
using TRotuloCampo = std::pair<const char*, const char*>;

// The labels of a table on the data fields of a dataset: one pair per data field, or the
// dataset's "DisplayLabels informados não conferem" fault.
void DefinirRotulosCampos(TDataSet& DataSet, std::span<const TRotuloCampo> Rotulos);
