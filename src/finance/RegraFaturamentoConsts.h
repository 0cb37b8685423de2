#pragma once

#include "finance/ContaConsts.h"

// Codes, captions and display labels of the supplier billing rules.
enum class TRegraFaturamentoMovimento { tmTodos, tmPagar, tmReceber };
// How the items of a rule are closed into invoices.
enum class TFechamento {
    fAvulso, fDiario, fSemanal, fDecendial, fQuinzenal, fMensal, fSemanalRespeitandoMes, fCustomizado, fSemanalIATA
};
// Which date of the sale counts.
enum class TFaturarPorData { fpdAntesInicio, fpdAntesFim, fpdDepoisVenda, fpdDepoisInicio, fpdDepoisFim };

namespace RegraFaturamentoConsts {
QString Codigo(TRegraFaturamentoMovimento Movimento);
QString Caption(TRegraFaturamentoMovimento Movimento);
// The movement of a stored code; false for an unknown code (Movimento unchanged).
bool DeCodigo(const QString& Codigo, TRegraFaturamentoMovimento& Movimento);

// Closings: the stored code ("DIARIO"), the caption ("Diário") and the period description the
// rule editor shows (empty for the daily closing; the weekly one takes its start day's text).
QString Codigo(TFechamento Fechamento);
QString Caption(TFechamento Fechamento);
QString Descricao(TFechamento Fechamento);
const QList<TFechamento>& Fechamentos();
// Reference dates: the stored code ("DV"); the caption depends on whether the closing is one
// product at a time or daily (all five offered) or another one (only DV, DI and DF).
QString Codigo(TFaturarPorData Data);
QString Caption(TFaturarPorData Data, bool AvulsoOuDiario);
const QList<TFaturarPorData>& FaturarPorDatas();
// The week of a weekly closing by its start day "1" (Monday) to "7", and the day's caption;
// empty for another text.
QString TextoSemana(const QString& InicioSemana);
QString DiaSemana(const QString& InicioSemana);

const QList<ContaConsts::TRotulo>& RotulosPessoas();
const QList<ContaConsts::TRotulo>& RotulosRegras();
} // namespace RegraFaturamentoConsts
