/*
 * Builds an import table from sparse spreadsheet cells, taking captions from the first row present
 * and making each later row as wide as the captions. A value beyond them throws through Recusar,
 * so no partial table is returned.
 */
#include "forms/TabelaImportacao.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

const TCelulaImportacao& TTabelaImportacao::Celula(const TLinha& linha, int coluna) const
{
    // Static because the caller gets a reference that must outlive this call.
    static const TCelulaImportacao vazia;
    if (coluna < 0 || coluna >= int(linha.Celulas.size()))
        return vazia;
    return linha.Celulas[size_t(coluna)];
}

void TTabelaImportacao::Recusar(const QString& problema)
{
    throw EValidationError(problema + u"|Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
}

TTabelaImportacao TTabelaImportacao::DePlanilha(const TCelulasPlanilha& Linhas, const QString& Descricao)
{
    TTabelaImportacao tabela;
    tabela.Descricao = Descricao;
    // The first row must hold a cell, as its last one sets the width: last index 3 gives 4
    // columns.
    auto it = Linhas.begin();
    if (it == Linhas.end())
        return tabela;
    // Captions up to the last filled cell of the first row; gaps get a name of their own.
    const int colunas = it->second.rbegin()->first + 1;
    for (int i = 0; i < colunas; ++i) {
        const auto c = it->second.find(i);
        const QString t = c == it->second.end() ? QString() : c->second.Texto.trimmed();
        tabela.Cabecalho << (t.isEmpty() ? u"Coluna %1"_s.arg(i + 1) : t);
    }
    for (++it; it != Linhas.end(); ++it) {
        TTabelaImportacao::TLinha l;
        // Keeps the sheet's own row number, so skipped blank rows do not shift the numbers in
        // messages.
        l.Numero = it->first;
        l.Celulas.resize(size_t(colunas));
        for (const auto& [coluna, cel] : it->second) {
            if (coluna >= colunas)
                Recusar(u"Linha %1: há um valor na coluna %2, além das %3 colunas do cabeçalho."_s
                            .arg(l.Numero).arg(coluna + 1).arg(colunas));
            l.Celulas[size_t(coluna)] = cel;
        }
        tabela.Linhas.push_back(std::move(l));
    }
    return tabela;
}
