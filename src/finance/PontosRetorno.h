#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

class QString;
class TDmFinanceiro;
class TQueryDataSet;

// Where the changes of some datasets stood, so that what a run wrote after that can be taken back
// while what the user typed before it stays, to be saved again.
class TPontosRetorno
{
public:
    // The open ones among DataSets; earlier marks are dropped.
    void Marcar(std::initializer_list<TQueryDataSet*> DataSets);
    void Desfazer() const;

private:
    std::vector<std::pair<TQueryDataSet*, int>> FPontos;
};

// Saves the entry module; refused, raises Mensagem with the server's reason below it.
void GravarFinanceiroOuRecusar(TDmFinanceiro& Financeiro, const QString& Mensagem);
