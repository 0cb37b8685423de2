#pragma once

#include "forms/PivotGridField.h"
#include "platform/ClientDataSet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>


// The figures of a pivot grid: the header values of the row and column fields as two trees, one
// node per path of values (the root stands for all records), and the summaries of the data fields
// for every pair of nodes, so each total (of a group, of a row, of a column, the grand one) is a
// cell of its own. The records are read once per computation, straight from the dataset; money is
// summed exactly as Currency.
class TPivotGridData
{
public:
    enum TEixo { eLinhas = 0, eColunas = 1 };
    enum TTipoItem { itValor, itTotal, itTotalGeral };
    // A row or column the grid shows: a header value (a group of the next field when expanded,
    // Cabecalho when it shows only its caption), the total of a group, or the grand total.
    struct TItem
    {
        int No = 0;
        TTipoItem Tipo = itValor;
        int Nivel = 0; // the field level of the node (0 the first field); -1 for the grand total
        bool Cabecalho = false;
    };
    struct TNo
    {
        int Pai = -1;
        int Nivel = -1; // -1 for the root
        int Valor = -1; // index into the level's values
        std::vector<int> Filhos; // in the field's order
        bool Expandido = true;
    };
    struct TOpcoes
    {
        // Group rows show their totals in place, their values indented under them (a tree);
        // otherwise a group row is a caption and its total follows its values.
        bool RowTotalsTree = true;
        // A group of one value still gets its total (column totals, and row totals off the tree).
        bool TotalsForSingleValues = true;
        bool RowGrandTotals = true;
        bool ColumnGrandTotals = true;
        bool ColumnTotals = true;
    };

    TPivotGridData();
    ~TPivotGridData();
    TPivotGridData(const TPivotGridData&) = delete;
    TPivotGridData& operator=(const TPivotGridData&) = delete;

    // Reads the dataset's records for the visible fields of the row, column and data areas (each
    // in area order), leaving out the records that a field's filter excludes; keeps the expansion
    // of the header values that existed before.
    void Calcular(TClientDataSet* dataSet, const std::vector<TPivotGridField*>& campos, const TOpcoes& opcoes);
    void Limpar();
    TClientDataSet* DataSet() const { return m_dataSet; }
    const TOpcoes& Opcoes() const { return m_opcoes; }
    void SetOpcoes(const TOpcoes& opcoes);

    const std::vector<TPivotGridField*>& Campos(TEixo eixo) const { return m_eixos[eixo].campos; }
    const std::vector<TPivotGridField*>& CamposDados() const { return m_dados; }
    int RecordCount() const { return m_registros; }

    // --- header values ----------------------------------------------------------------------------
    int NoCount(TEixo eixo) const { return int(m_eixos[eixo].nos.size()); }
    const TNo& No(TEixo eixo, int no) const { return m_eixos[eixo].nos[size_t(no)]; }
    QVariant ValorNo(TEixo eixo, int no) const;
    QString TextoNo(TEixo eixo, int no) const;
    TPivotGridField* CampoNo(TEixo eixo, int no) const;
    // The child of a node with that header value (-1 when none): a path from the root finds a cell.
    int Filho(TEixo eixo, int no, const QVariant& valor) const;
    bool EhAncestral(TEixo eixo, int ancestral, int no) const;

    void Expandir(TEixo eixo, int no, bool expandido);
    void ExpandirTodos(TEixo eixo, bool expandido);

    // --- what the grid shows --------------------------------------------------------------------------
    const std::vector<TItem>& Linhas() const { return m_linhas; }
    // Grows whenever the rows or columns shown change (a computation, an expansion).
    quint64 Versao() const { return m_versao; }
    const std::vector<TItem>& Colunas() const { return m_colunas; }
    // The caption of a row or of a column item at a header level ("Total Geral", "Total Ana").
    QString TextoItem(TEixo eixo, const TItem& item) const;

    // The summary of data field `dado` over the records of both nodes (null when none).
    QVariant Valor(int noLinha, int noColuna, int dado) const;
    QString Texto(int noLinha, int noColuna, int dado) const;
    // How many records the cell sums.
    int QuantidadeRegistros(int noLinha, int noColuna) const;
    // The dataset rows of the cell, in dataset order.
    std::vector<int> Registros(int noLinha, int noColuna) const;
    // A dataset of the cell's records (a copy, with the dataset's fields), for a drill-down.
    std::unique_ptr<TClientDataSet> CriarDrillDownDataSet(int noLinha, int noColuna) const;

    // Distinct header values of a field over every record (its filter aside), in its order, with
    // their texts: what the field's filter offers.
    std::vector<std::pair<QVariant, QString>> ValoresCampo(TPivotGridField* campo) const;

private:
    struct TChave
    {
        int tipo = 0; // 0 null, 1 integer-like, 2 double, 3 text, 4 other (by Chave text)
        qint64 n = 0;
        QString s;
        bool operator==(const TChave& o) const { return tipo == o.tipo && n == o.n && s == o.s; }
    };
    struct THashChave
    {
        size_t operator()(const TChave& k) const;
    };
    struct TNivel
    {
        TPivotGridField* campo = nullptr;
        std::unordered_map<TChave, int, THashChave> indice;
        std::vector<QVariant> valores;
        std::vector<unsigned> ordem; // rank of each value in the field's order
    };
    struct TEixoDados
    {
        std::vector<TPivotGridField*> campos;
        std::vector<TNivel> niveis;
        std::vector<TNo> nos;
        std::vector<int> raizFilhos; // value id -> child of the root (first level)
        std::unordered_map<quint64, int> filhos; // (node, value id) -> child
        std::vector<int> folhaDoRegistro; // dataset row -> deepest node (-1: filtered out)
        QSet<QString> recolhidos; // paths of collapsed nodes
    };
    struct TAcumulador
    {
        qint64 inteiro = 0; // money (raw 1/10 000) or integers
        double real = 0;
        qint64 valores = 0; // non-null values
        qint64 registros = 0;
        qint64 minI = 0, maxI = 0;
        double minR = 0, maxR = 0;
        void somar(const TAcumulador& o);
    };
    enum TTipoNumero { tnMoeda, tnInteiro, tnReal, tnOutro };

    static TChave chaveDe(const QVariant& v);
    static int valorId(TNivel& nivel, const QVariant& v);
    int filhoDe(TEixoDados& e, int no, int nivel, int valor);
    void ordenar(TEixoDados& e);
    QString caminho(TEixo eixo, int no) const;
    void montarItens();
    void montarLinhas(int no);
    void montarColunas(int no);
    quint64 chaveCelula(int noLinha, int noColuna) const { return (quint64(quint32(noLinha)) << 32) | quint32(noColuna); }
    const TAcumulador* acumulador(int noLinha, int noColuna, int dado) const;

    TClientDataSet* m_dataSet = nullptr;
    TOpcoes m_opcoes;
    TEixoDados m_eixos[2];
    std::vector<TPivotGridField*> m_dados;
    std::vector<TTipoNumero> m_tiposDados;
    int m_registros = 0;
    std::unordered_map<quint64, int> m_celulas; // (row node, column node) -> first accumulator
    std::vector<TAcumulador> m_acumuladores;
    mutable QHash<quint64, QVariant> m_personalizados; // cell * data fields + field -> custom value
    std::vector<TItem> m_linhas, m_colunas;
    quint64 m_versao = 0;
};
