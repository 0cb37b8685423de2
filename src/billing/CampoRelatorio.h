#pragma once

#include "platform/Currency.h"
#include "platform/FieldType.h"

#include <QVariant>

#include <functional>

#include <QString>

class TField;
class TQueryDataSet;

// A field of a report's dataset: its name, type and size, its caption (none for a key the list
// hides) and whether the list shows it.
TField* CampoRelatorio(TQueryDataSet* DataSet, const char* Nome, TFieldType Tipo, int Tamanho, const char* Rotulo,
                       bool Visivel = true, TFieldKind Tipocampo = TFieldKind::fkData);

// While alive, the dataset takes the rows and values the client adds or works out: writable, its
// controls off; both come back as they were, also on failure.
class TEscritaRelatorio
{
public:
    explicit TEscritaRelatorio(TQueryDataSet& DataSet);
    ~TEscritaRelatorio();
    TEscritaRelatorio(const TEscritaRelatorio&) = delete;
    TEscritaRelatorio& operator=(const TEscritaRelatorio&) = delete;

private:
    TQueryDataSet& FDataSet;
    bool FSomenteLeitura;
};

// Runs Calcular on every row in edit state and posts it, then merges the change log: values the
// client works out leave no change to send. Position, controls and the read-only flag come back,
// also on failure.
void CalcularLinhasRelatorio(TQueryDataSet& DataSet, const std::function<void()>& Calcular);

// The part of an entry's value that belongs to a share: the moved amount (its magnitude) when
// there is one, else the entry's value; times the percentage when there is one. Each step to four
// decimals, ties to even.
Currency ParteDoValorRelatorio(const QVariant& ValorMovimentacao, Currency ValorLancamento, const QVariant& Percentual);
// A money or floating value of a cell as money (four decimals).
Currency MoedaRelatorio(const QVariant& Valor);

// "Crédito" for "C", "Débito" for "D" in the texts of the field (its value stays the code).
void LegendaMovimentoRelatorio(TField* Movimento);
// The field of a finance date kind: "EMISSAO", "VENCIMENTO", "LIQUIDACAO" or "MOVIMENTACAO"; null
// for any other code.
TField* CampoDataRelatorio(const QString& DataDe, TField* Emissao, TField* Vencimento, TField* Liquidacao, TField* Movimentacao);
// The situation of the entries: "A" open (no settlement date), "L" settled, empty both.
void CondicaoSituacaoRelatorio(TQueryDataSet& DataSet, TField* Liquidacao, const QString& Situacao);
// The accounts the user may see, on a provider whose entries are aliased F: a settled entry only
// when every account it was paid from is one of them.
void FiltroPorContaRelatorio(TQueryDataSet& DataSet);
