#pragma once

#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Options of TDataSetHelper::ToStringList.
enum TListOption : unsigned {
    loUnique = 1u << 0,    // sorted, without repeated texts
    loSkipEmpty = 1u << 1, // empty texts left out
    loQuoted = 1u << 2,    // 'text', inner quotes doubled
};
using TListOptions = unsigned;

// How a value relates to another, for TDataSetHelper::ContarPorValor.
enum class TVariantRelationship : int { vrEqual = 0, vrLessThan, vrGreaterThan, vrNotEqual };

// Stops an operation whose caller broke its contract, before it changes anything: an assertion in
// debug builds, EAssertionFailed in release builds. The text names the file and line.
#define DBHELPERS_ASSERT(condicao, mensagem)                                                      \
    do {                                                                                           \
        if (!(condicao))                                                                           \
            TDataSetHelper::FalhaDeAssercao(#condicao, (mensagem), __LINE__);                      \
    } while (false)

// Operations every data module and screen uses on a dataset: record loops that give back the
// position and the controls (also on error), change detection, sums and extremes, lists of
// values, structure and labels. Any dataset unless the operation names the client dataset.
class TDataSetHelper
{
public:
    using TProc = std::function<void()>;
    using TProcParar = std::function<void(bool& parar)>;
    using TPred = std::function<bool()>;

    // Once per record from the first (controls disabled, position restored) until the end or
    // until proc sets parar. A record proc deletes is not skipped past: the next one is visited.
    static void ForEach(TDataSet& ds, const TProcParar& proc);
    static void ForEach(TDataSet& ds, const TProc& proc);
    // ForEach with filtering off; the filtered flag and the position come back.
    static void ForEachSemFiltro(TDataSet& ds, const TProcParar& proc);
    static void ForEachSemFiltro(TDataSet& ds, const TProc& proc);
    // proc with the filter text emptied and filtering off; filter, flag and position come back.
    static void ExecutarSemFiltro(TDataSet& ds, const TProc& proc);
    // The records of ds with a pending change of the given kinds, through a clone of its cursor
    // (proc reads the clone's fields): ds keeps its filter, view and position, and a record
    // without changes costs only a look at its status.
    static void ForEachAlterado(TClientDataSet& ds, TUpdateStatusSet Status,
                                const std::function<void(TClientDataSet& Clone)>& proc);
    // proc with BeforePost and AfterPost detached; both put back.
    static void ExecutarSemEventosPost(TDataSet& ds, const TProc& proc);
    static void PostSemEventos(TDataSet& ds);
    // Runs proc with the controls disabled, then locates the value campoChave had before.
    static bool ExecutarMantendoPosicao(TDataSet& ds, const TProc& proc, TField& campoChave);

    static bool AlgumAlterado(const TDataSet& ds, const std::vector<TField*>& campos);
    // Any field changed that is not internally calculated and not ignored.
    static bool RegistroAlterado(const TDataSet& ds, const std::vector<TField*>& ignorados = {});

    static bool LocalizarPorCampos(TDataSet& ds, const std::vector<TField*>& campos, const QVariantList& valores);
    // Stays on the first record where pred holds; otherwise back where it was, false.
    static bool LocalizarPor(TDataSet& ds, const TPred& pred);
    static bool Existe(TDataSet& ds, const TPred& pred);

    // Extremes over the records; nulls take no part; null when no record has a value.
    static QVariant Max(TDataSet& ds, TField& campo);
    static QVariant Min(TDataSet& ds, TField& campo);
    // Integer fields.
    static qint64 SumInteger(TDataSet& ds, TField& campo);
    // Floating, currency and BCD fields: exact sum of the values in money precision; null is 0.
    static Currency Sum(TDataSet& ds, TField& campo);
    static Currency SumCondicional(TDataSet& ds, TField& campo, const TPred& pred);
    static int ContarPorValor(TDataSet& ds, TField& campo, const QVariant& valor,
                              TVariantRelationship relacao = TVariantRelationship::vrEqual);

    static QStringList ValoresCampo(TDataSet& ds, TField& campo);
    // loUnique sorts and drops repeated texts (compared exactly).
    static QStringList ToStringList(TDataSet& ds, TField& campo, TListOptions opcoes = 0);
    static QStringList ToStringArray(TDataSet& ds, TField& campo, TListOptions opcoes = 0);
    // lista := the sorted display texts of campo (repeats dropped when unico).
    static void PreencherLista(TDataSet& ds, QStringList& lista, TField& campo, bool unico);

    // MD5 (lower case) of the visible fields' names in field order; names saved grid layouts.
    static QString HashCamposVisiveis(const TDataSet& ds);
    // ds closed: a definition and a field per field of origem, with its display properties.
    static void CopiarEstrutura(TDataSet& ds, const TDataSet& origem);
    static int QuantidadeCamposDados(const TDataSet& ds);
    // One (field name, label) pair per data field; the labels must not have been set before.
    static void DefinirDisplayLabels(TDataSet& ds, const std::vector<std::pair<QString, QString>>& pares);
    static void DefinirValorTodos(TDataSet& ds, TField& campo, const QVariant& valor);
    // The value every record shares; null when two differ; unassigned when there is no record.
    static TFieldValue ValorComum(TDataSet& ds, TField& campo);
    static void DefinirVisivel(const std::vector<TField*>& campos, bool visivel);
    // Assigns without OnChange (a null value clears the field); the handlers come back.
    static void DefinirValorSemEventos(const std::vector<TField*>& campos, const QVariant& valor);
    // The same for a list written in place ({&campo}): no vector built for each value set.
    static void DefinirValorSemEventos(std::initializer_list<TField*> campos, const QVariant& valor);
    // A money value, without a QVariant (a sale's rules write thousands per change).
    static void DefinirValorSemEventos(TField& campo, Currency valor);
    // Each field its value, without OnChange, as DefinirValorSemEventos one after the other; the
    // fields of one dataset.
    static void DefinirValoresSemEventos(std::span<TField* const> campos, const Currency* valores);
    static void ExcluirTodos(TDataSet& ds);
    // Client datasets only; other datasets are left alone.
    static void CancelarAlteracoes(TDataSet& ds);
    static void LimparDados(TDataSet& ds);
    static void OrdenarPorCampos(TDataSet& ds, const std::vector<TField*>& campos);

    [[noreturn]] static void FalhaDeAssercao(const char* condicao, const QString& mensagem, int linha);

private:
    static void semFiltro(TDataSet& ds, bool limparTexto, const TProc& proc);
    static QVariant extremo(TDataSet& ds, TField& campo, int sinal);
    static QStringList textos(TDataSet& ds, TField& campo, TListOptions opcoes, bool exibicao);
};
