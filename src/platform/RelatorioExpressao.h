#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

// One node of a compiled report expression.
struct TRelatorioNo
{
    enum class Tipo { Literal, Campo, Variavel, Chamada, Agregado, Negacao, Binario, E, Ou, Nao };
    Tipo tipo = Tipo::Literal;
    QString nome;   // variable, function, aggregate or dataset name; binary operator
    QString campo;  // field of a Campo node; band of an Agregado node
    QVariant valor; // literal
    std::vector<std::unique_ptr<TRelatorioNo>> filhos;
};

// What an expression reads while it is evaluated: the report's datasets, variables, functions
// and totals.
class TRelatorioContexto
{
public:
    virtual ~TRelatorioContexto() = default;
    // ERelatorioErro for an unknown dataset or field.
    virtual QVariant ValorCampo(const QString& dataSet, const QString& campo) = 0;
    // ERelatorioErro for a name nobody answers.
    virtual QVariant ValorVariavel(const QString& nome) = 0;
    // A function of the report written without arguments ("[StartNewColumn]").
    virtual bool EhFuncao(const QString& nome) = 0;
    // Every call the built-in functions do not know; unanswered calls give Null.
    virtual QVariant ChamarFuncao(const QString& nome, const QVariantList& argumentos) = 0;
    virtual QVariant ValorAgregado(const TRelatorioNo& agregado) = 0;
};

// An expression of a layout, compiled once: literals ('text', 12, 1.5, True), fields
// (Dataset."FIELD" or Dataset.FIELD), variables (Name, Page#, <Name>), calls (Name(a, b)),
// totals (SUM(expr[, Band]), COUNT(Band), AVG, MIN, MAX), and the operators + - * / div mod
// = <> < > <= >= and or not. Names of functions and keywords ignore letter case.
class TRelatorioExpressao
{
public:
    TRelatorioExpressao() = default;
    // ERelatorioErro naming the expression and what is wrong in it.
    static TRelatorioExpressao Compilar(const QString& texto);

    bool Vazia() const { return !m_raiz; }
    const QString& Texto() const { return m_texto; }
    QVariant Avaliar(TRelatorioContexto& contexto) const;
    static QVariant AvaliarNo(const TRelatorioNo& no, TRelatorioContexto& contexto);

    // The totals this expression reads, for the engine to accumulate.
    std::vector<const TRelatorioNo*> Agregados() const;
    // Whether the expression reads the variable (exact name) anywhere; and whether it is nothing
    // but that variable.
    bool Referencia(const QString& variavel) const;
    bool SomenteVariavel(const QString& variavel) const;

    // The truth of a value: booleans, non-zero numbers, the texts "True" and "1".
    static bool Verdadeiro(const QVariant& valor);
    // The operators on values, as expressions apply them ("+", "-", "*", "/", "div", "mod"), and
    // the order of two values (numbers by value, texts, dates; Null as empty or zero).
    static QVariant Operar(const QString& operador, const QVariant& a, const QVariant& b);
    static int Comparar(const QVariant& a, const QVariant& b);

private:
    QString m_texto;
    std::shared_ptr<const TRelatorioNo> m_raiz;
};
