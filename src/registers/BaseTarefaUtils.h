#pragma once

#include <QDateTime>
#include <QVariant>

// How a task shows in the lists: bold not yet seen by its responsible, red overdue, blue due
// later today, grey underlined concluded.
enum class TCoresTarefa { ctIndefinido, ctCinzaSublinhado, ctVermelho, ctVermelhoNegrito, ctAzul, ctAzulNegrito, ctNegrito };

// The values of a row the colour depends on: ABERTA, VENCIMENTO and CONCLUIDA_EM.
struct TTarefa
{
    QVariant Aberta;
    QVariant Vencimento;
    QVariant Conclusao;
};

class TBaseTarefaUtils
{
public:
    // First match wins: concluded; overdue; due later today; otherwise only the seen mark.
    static TCoresTarefa ObterCorTarefa(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao);
    static TCoresTarefa ObterCorTarefa(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao,
                                       const QDateTime& Agora);
    static TCoresTarefa ObterCorTarefa(const TTarefa& Tarefa) { return ObterCorTarefa(Tarefa.Aberta, Tarefa.Vencimento, Tarefa.Conclusao); }
};
