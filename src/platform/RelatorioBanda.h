#pragma once

#include "platform/RelatorioExpressao.h"
#include "platform/RelatorioObjeto.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum class TRelatorioTipoBanda {
    Titulo, Sumario, CabecalhoPagina, RodapePagina, CabecalhoColuna, RodapeColuna,
    Dados, CabecalhoDados, RodapeDados, CabecalhoGrupo, RodapeGrupo, Filha,
};

// A horizontal strip of a page with its objects (positions in mm from the band's top-left).
// Data bands print once per row of their report dataset, with their header and footer, their
// groups (outer first; a group header holds its footer in Rodape) and their detail bands, which
// print after each row. Any band can have a child band that prints right after it.
class TRelatorioBanda
{
public:
    explicit TRelatorioBanda(TRelatorioTipoBanda tipo) : m_tipo(tipo) {}
    TRelatorioBanda(const TRelatorioBanda&) = delete;
    TRelatorioBanda& operator=(const TRelatorioBanda&) = delete;

    TRelatorioTipoBanda tipo() const { return m_tipo; }
    bool EhDados() const { return m_tipo == TRelatorioTipoBanda::Dados; }
    // Bands printed across the whole page in multi-column pages; the others print in a column.
    bool LarguraTotal() const;
    static QString NomeTipo(TRelatorioTipoBanda tipo);

    template<class T>
    T* Adicionar(const QString& nome = QString())
    {
        auto o = std::make_unique<T>();
        o->Nome = nome;
        o->setBanda(this);
        T* r = o.get();
        Objetos.push_back(std::move(o));
        return r;
    }

    QString Nome;
    double Altura = 0;
    bool Visivel = true;
    // Grows to hold the objects that grew (stretched memos, sub-reports).
    bool Esticar = false;
    // Data band: a new page before every row but the first; group header: before every group but
    // the first; other bands: before printing.
    bool NovaPagina = false;
    // Page header and footer.
    bool ImprimirNaPrimeiraPagina = true;
    bool ImprimirNaUltimaPagina = true;
    // Prints only when true; empty: always.
    TRelatorioExpressao Condicao;
    // Evaluated for its effect before the band prints ("StartNewColumn").
    TRelatorioExpressao AoImprimir;
    std::function<void(TRelatorioBanda&)> OnBeforePrint;
    std::function<void(TRelatorioBanda&)> OnAfterPrint;

    std::vector<std::unique_ptr<TRelatorioObjeto>> Objetos;
    std::unique_ptr<TRelatorioBanda> Filha;

    // Data band.
    QString NomeDataSet;
    int Linhas = 0; // without a dataset: prints this many times
    std::unique_ptr<TRelatorioBanda> Cabecalho;
    std::unique_ptr<TRelatorioBanda> Rodape; // also the footer of a group header
    std::vector<std::unique_ptr<TRelatorioBanda>> Grupos;
    std::vector<std::unique_ptr<TRelatorioBanda>> Detalhes;
    // Group header: the value whose change starts a new group.
    TRelatorioExpressao CondicaoGrupo;

    // The band that holds this one (data band of a header, footer, group or detail; band of a
    // child); null for page-level bands.
    TRelatorioBanda* Pai = nullptr;

    // Every band of this one's tree, this one first.
    void ParaCada(const std::function<void(TRelatorioBanda&)>& f);

private:
    TRelatorioTipoBanda m_tipo;
};
