#pragma once

#include <QString>

class TGridTableView;
class TQueryDataSet;

// Changes the linked person (the responsible salesperson, for instance) of the rows selected in
// a person list: asks for the person, then confirms with the number of rows before saving.
class TTrocarPessoaVinculadaView
{
public:
    TTrocarPessoaVinculadaView() = delete;

    // True when the rows were changed; false when the user gave up at either question or the
    // change was refused (the refusal is shown).
    static bool Trocar(TGridTableView* GridView, TQueryDataSet* DataSet, const QString& CampoID,
                       const QString& CampoNome);

    // "O <label> de <n> pessoa[s] será alterado para: <name>." and the warning that it is final.
    static QString TextoPergunta(const QString& Rotulo, int Quantidade, const QString& Nome);
};
