#pragma once

#include "platform/RelatorioDataSet.h"
#include "platform/RelatorioPagina.h"
#include "platform/RelatorioPreparado.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TRelatorioMotor;

// A band report: layout pages with bands and objects, the report datasets it reads, variables,
// the functions a layout may call, and the pages it prepared. Layouts come from layout files
// (TRelatorioLayout, docs/reports.md) or are built in code; the logic a layout cannot express
// lives in the hooks, written by the report module.
class TRelatorio
{
public:
    struct TFuncao
    {
        QString Nome;
        QString Declaracao;
        QString Categoria;
        QString Descricao;
    };
    struct TOpcoesImpressao
    {
        int Copias = 1;
        QString Impressora = QStringLiteral("Padrão");
        bool MostrarDialogo = true;
        int Papel = 0; // the sheet the print dialog proposes (9: A4); the pages keep their own sizes
    };

    TRelatorio();
    ~TRelatorio();
    TRelatorio(const TRelatorio&) = delete;
    TRelatorio& operator=(const TRelatorio&) = delete;

    // --- layout -----------------------------------------------------------------------------------
    QString Nome;
    std::vector<std::unique_ptr<TRelatorioPagina>> Paginas;
    TRelatorioPagina* AdicionarPagina(const QString& nome = QString());
    TRelatorioPagina* Pagina(const QString& nome) const;
    // Pages and variables go; datasets, functions and hooks stay.
    void LimparLayout();
    // Replaces the layout by the one of the file (resource paths ":/..." included); ERelatorioErro
    // naming what is wrong in it.
    void CarregarLayout(const QString& arquivo);

    // By name, ignoring letter case; null when none.
    TRelatorioObjeto* FindObject(const QString& nome) const;
    TRelatorioBanda* FindBanda(const QString& nome) const;
    template<class T>
    T* Objeto(const QString& nome) const { return dynamic_cast<T*>(FindObject(nome)); }

    // --- data -------------------------------------------------------------------------------------
    // Not owned; a dataset of the same name is replaced.
    void AdicionarDataSet(TRelatorioDataSet* dataSet);
    void RemoverDataSet(TRelatorioDataSet* dataSet);
    TRelatorioDataSet* DataSet(const QString& nome) const;
    const std::vector<TRelatorioDataSet*>& DataSets() const { return m_dataSets; }

    // A text value is an expression ("'Fatura 12'" is a text, "12" a number); other values are
    // taken as they are. Names ignore letter case.
    void DefinirVariavel(const QString& nome, const QVariant& valor);
    bool TemVariavel(const QString& nome) const;
    QVariant Variavel(const QString& nome) const;
    QStringList NomesVariaveis() const;

    // The name is the identifier after "function" in the declaration.
    void AdicionarFuncao(const QString& declaracao, const QString& categoria, const QString& descricao);
    const std::vector<TFuncao>& Funcoes() const { return m_funcoes; }
    bool TemFuncao(const QString& nome) const;

    // --- hooks ------------------------------------------------------------------------------------
    // Before a band (objeto null) or an object (banda null) prints.
    std::function<void(TRelatorioBanda* banda, TRelatorioObjeto* objeto)> OnBeforePrint;
    // A variable of an expression, by exact name; leaving the value invalid hands it on.
    std::function<void(const QString& nome, QVariant& valor)> OnGetValue;
    // A function of an expression that is not built in; the result stays invalid (Null) when
    // nobody answers.
    std::function<void(const QString& nome, const QVariantList& parametros, QVariant& resultado)> OnUserFunction;

    TOpcoesImpressao OpcoesImpressao;
    // Two passes even when the page total only appears as "[TotalPages#]".
    bool DuasPassadas = false;

    // --- preparing --------------------------------------------------------------------------------
    // Lays the report out into pages; with limparAnterior false the pages are added after the
    // ones prepared before. False when no page was produced; errors raise ERelatorioErro.
    bool Preparar(bool limparAnterior = true);
    TRelatorioPreparado& Preparado() { return m_preparado; }
    const TRelatorioPreparado& Preparado() const { return m_preparado; }

    // The engine while preparing (functions and hooks call these): page number, page total (0 in
    // a first pass), column, vertical position in mm from the page's top.
    bool Preparando() const { return m_motor != nullptr; }
    int PaginaAtual() const;
    int TotalPaginas() const;
    int ColunaAtual() const;
    // Line# of the data band being printed (1 for its first row).
    int LinhaAtual() const;
    double CurY() const;
    void setCurY(double y);
    void NovaColuna();
    void NovaPagina();

private:
    std::vector<TRelatorioDataSet*> m_dataSets;
    std::vector<std::pair<QString, QVariant>> m_variaveis;
    std::vector<TFuncao> m_funcoes;
    TRelatorioPreparado m_preparado;
    TRelatorioMotor* m_motor = nullptr;
};
