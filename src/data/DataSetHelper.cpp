/*
 * Walks, searches, sums and edits the records of a dataset, giving the caller its cursor back
 * afterwards. Loops mostly go through ForEach, which holds a TPosicaoDataSet guard while a
 * TPassoRegistro steps from record to record; the sums, extremes, counts and value lists are small
 * callbacks run on top of it. Filters, events and controls follow one pattern: take the state
 * away, run the callback, put the state back on both the normal and the error path. The cursor
 * belongs to the dataset and is shared, so callbacks read the current record through the TField
 * objects and must expect it to move under them.
 */
#include "data/DataSetHelper.h"

#include "data/QueryDataSet.h"

#include "data/FieldHelper.h"
#include "data/HashUtils.h"
#include "data/PassoRegistro.h"
#include "data/PosicaoDataSet.h"
#include "data/VariantCompare.h"
#include "platform/Exception.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool pertence(const TDataSet& ds, const TField& campo) { return campo.DataSet() == &ds; }

// Guards SumInteger. This list and the one in isMoneyOrFloatType share no type, so an ftInteger
// field is refused by Sum and an ftFloat field by SumInteger.
bool isIntegerType(TFieldType t)
{
    using F = TFieldType;
    switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte:
        return true;
    default:
        return false;
    }
}

bool isMoneyOrFloatType(TFieldType t)
{
    using F = TFieldType;
    return t == F::ftFloat || t == F::ftCurrency || t == F::ftBCD || t == F::ftFMTBcd || t == F::ftSingle ||
           t == F::ftExtended;
}

// Builds the field list that Locate and IndexFieldNames take: fields A and B give "A;B". The order
// of campos is kept, since it pairs names with values or ranks the sort keys.
QString nomesUnidos(const std::vector<TField*>& campos)
{
    QStringList nomes;
    for (const TField* f : campos)
        nomes << f->FieldName();
    return nomes.join(u';');
}

// Doubles the inner quotes before adding the outer ones, so O'Neil becomes 'O''Neil'. The
// replacement works on a copy, as s is const.
QString aspas(const QString& s)
{
    QString r = s;
    return u'\'' + r.replace(u'\'', u"''"_s) + u'\'';
}

// Case-insensitive order as lists show it; identical texts stay together.
void ordenar(QStringList& lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Texts that differ only in case are then ordered exactly, which textos relies on: "abc",
        // "ABC", "abc" becomes "ABC", "abc", "abc", and std::unique, which sees only neighbours,
        // can drop the repeat.
        return c != 0 ? c < 0 : a < b;
    });
}

// Records in the order a loop meets them, for work that may move records while it runs.
std::vector<TBookmark> marcadores(TDataSet& ds)
{
    // Leaves the cursor at the end of ds, so the caller must have saved the position first.
    std::vector<TBookmark> r;
    r.reserve(size_t(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back(ds.GetBookmark());
    return r;
}

} // namespace

void TDataSetHelper::FalhaDeAssercao(const char* condicao, const QString& mensagem, int linha)
{
    Q_UNUSED(condicao) // only the debug assertion shows it
    const QString texto = mensagem.isEmpty() ? u"Assertion failure"_s : mensagem;
    // Stops the program in debug builds. In release builds Q_ASSERT_X does nothing and the throw
    // below ends the call, which is what keeps the function from returning.
    Q_ASSERT_X(false, condicao, qPrintable(texto));
    throw EAssertionFailed(u"%1 (DataSetHelper.cpp, line %2)"_s.arg(texto).arg(linha));
}

// ---- loops -----------------------------------------------------------------------------------

void TDataSetHelper::ForEach(TDataSet& ds, const TProcParar& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    // Tested before checkActive, so a dataset that reports itself empty ends here without an error
    // and proc is not called. It also lets the do-while below run proc before its first test.
    if (ds.IsEmpty())
        return;
    ds.checkActive();
    TPosicaoDataSet posicao(ds);
    ds.First();
    TPassoRegistro passo;
    // The mark is taken before proc runs, so that Proximo can tell a record that is still there
    // from one proc deleted, whose successor must not be skipped.
    passo.Marcar(ds);
    bool parar = false;
    do
        proc(parar);
    while (!parar && passo.Proximo(ds));
    // Reached only when proc did not throw; on an error the guard gives the position back as it
    // leaves scope.
    posicao.Restaurar();
}

void TDataSetHelper::ForEach(TDataSet& ds, const TProc& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    // Adapts proc to the other overload; the stop flag is dropped, so this form visits the records
    // to the end unless proc throws.
    ForEach(ds, TProcParar([&proc](bool&) { proc(); }));
}

// Shared by the SemFiltro operations. limparTexto also empties the filter text, for work that must
// not find it there; the loops leave the text in place and only switch filtering off.
void TDataSetHelper::semFiltro(TDataSet& ds, bool limparTexto, const TProc& proc)
{
    TPosicaoDataSet posicao(ds, false);
    // A server-backed dataset may be filtered by a list (of keys, of values), not only by a text.
    if (auto* q = dynamic_cast<TQueryDataSet*>(&ds)) {
        // The query dataset lifts and returns its own filters around the callback, so the text and
        // flag are not saved here.
        q->ExecutarSemFiltro([&] {
            if (limparTexto)
                ds.setFilter(QString());
            proc();
        });
        posicao.Restaurar();
        return;
    }
    const QString filtro = ds.Filter();
    const bool filtrado = ds.Filtered();
    auto devolver = [&] {
        ds.setFilter(filtro);
        ds.setFiltered(filtrado);
    };
    try {
        ds.setFiltered(false);
        if (limparTexto)
            ds.setFilter(QString());
        proc();
    } catch (...) {
        // Putting the filter back may fail as well. That second error is swallowed so that the
        // throw below still passes on the one from proc.
        try {
            devolver();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    // The filter returns before the position: the record is then looked up in the same view the
    // caller had, not in the unfiltered one.
    devolver();
    posicao.Restaurar();
}

void TDataSetHelper::ForEachSemFiltro(TDataSet& ds, const TProcParar& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    // Two positions are kept here: ForEach restores its own while filtering is still off, then
    // semFiltro restores the caller's once the filter is back.
    semFiltro(ds, false, [&] { ForEach(ds, proc); });
}

void TDataSetHelper::ForEachSemFiltro(TDataSet& ds, const TProc& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    semFiltro(ds, false, [&] { ForEach(ds, proc); });
}

void TDataSetHelper::ExecutarSemFiltro(TDataSet& ds, const TProc& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    semFiltro(ds, true, proc);
}

void TDataSetHelper::ForEachAlterado(TClientDataSet& ds, TUpdateStatusSet Status,
                                     const std::function<void(TClientDataSet& Clone)>& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    // With no pending change there is nothing to show, so the cost of a clone is avoided.
    if (!ds.Active() || ds.ChangeCount() == 0)
        return;
    TClientDataSet clone;
    // The status filter is put on the clone, so ds itself never changes view. The clone lives only
    // for this call, and proc must not keep references to it or its fields.
    clone.setStatusFilter(Status);
    clone.CloneCursor(ds, false, true);
    for (clone.First(); !clone.Eof(); clone.Next())
        proc(clone);
}

void TDataSetHelper::ExecutarSemEventosPost(TDataSet& ds, const TProc& proc)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    // Moves the handlers out and leaves null behind. Nested calls work: the inner one saves and
    // restores null, the outer one the real handlers. A handler that proc assigns to either event
    // is overwritten at the end.
    TDataSetNotifyEvent antes = std::exchange(ds.BeforePost, nullptr);
    TDataSetNotifyEvent depois = std::exchange(ds.AfterPost, nullptr);
    try {
        proc();
    } catch (...) {
        ds.BeforePost = std::move(antes);
        ds.AfterPost = std::move(depois);
        throw;
    }
    ds.BeforePost = std::move(antes);
    ds.AfterPost = std::move(depois);
}

void TDataSetHelper::PostSemEventos(TDataSet& ds)
{
    ExecutarSemEventosPost(ds, [&ds] { ds.Post(); });
}

bool TDataSetHelper::ExecutarMantendoPosicao(TDataSet& ds, const TProc& proc, TField& campoChave)
{
    DBHELPERS_ASSERT(bool(proc), QString());
    DBHELPERS_ASSERT(pertence(ds, campoChave), QString());
    ds.DisableControls();
    bool achou = false;
    try {
        // Taken by value before proc runs, because proc may reload the records. The field object
        // itself must survive proc, as its name is read again for the Locate.
        const QVariant chave = campoChave.Value();
        proc();
        // False means no record has the old key any more, for example after proc deleted it; the
        // cursor is then not on the caller's record. When proc throws, no search is made.
        achou = ds.Locate(campoChave.FieldName(), chave);
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    return achou;
}

// ---- change detection ------------------------------------------------------------------------

bool TDataSetHelper::AlgumAlterado(const TDataSet&, const std::vector<TField*>& campos)
{
    // Each field answers for itself, so the dataset argument is not used. An empty list gives
    // false.
    return std::any_of(campos.begin(), campos.end(), [](const TField* f) { return TFieldHelper::Alterado(*f); });
}

bool TDataSetHelper::RegistroAlterado(const TDataSet& ds, const std::vector<TField*>& ignorados)
{
    // Takes a field index rather than a field, so the same rule serves the query dataset's single
    // comparison and the loop below.
    const auto considerar = [&](int i) {
        const TField& f = *ds.Fields(i);
        return f.FieldKind() != TFieldKind::fkInternalCalc && !TFieldHelper::EstaEm(f, ignorados);
    };
    // A dataset of queries compares the edited record once for all fields.
    if (auto* q = dynamic_cast<TQueryDataSet*>(const_cast<TDataSet*>(&ds)))
        return q->AlgumCampoAlterado(considerar);
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (considerar(i) && TFieldHelper::Alterado(*ds.Fields(i)))
            return true;
    return false;
}

// ---- search ----------------------------------------------------------------------------------

bool TDataSetHelper::LocalizarPorCampos(TDataSet& ds, const std::vector<TField*>& campos, const QVariantList& valores)
{
    // The dataset's own fields are already found: no names joined and parsed again.
    if (auto* cds = dynamic_cast<TClientDataSet*>(&ds);
        cds && std::all_of(campos.begin(), campos.end(), [&ds](const TField* f) { return f && f->DataSet() == &ds; }))
        return cds->Locate(campos, QVariant(valores));
    // Reached for other kinds of dataset, or when a field belongs to another dataset, in which
    // case only its name counts. valores holds one value per field, in the order of campos.
    return ds.Locate(nomesUnidos(campos), QVariant(valores));
}

bool TDataSetHelper::LocalizarPor(TDataSet& ds, const TPred& pred)
{
    DBHELPERS_ASSERT(bool(pred), QString());
    TPosicaoDataSet posicao(ds);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (pred()) {
            // Tells the guard to leave the cursor on this record; otherwise it would go back as
            // the function returns.
            posicao.Manter();
            return true;
        }
    }
    posicao.Restaurar();
    return false;
}

bool TDataSetHelper::Existe(TDataSet& ds, const TPred& pred)
{
    DBHELPERS_ASSERT(bool(pred), QString());
    bool existe = false;
    // One assignment stores the answer and stops the loop at the first match. Unlike LocalizarPor,
    // the cursor returns to where it was.
    ForEach(ds, [&](bool& parar) { parar = existe = pred(); });
    return existe;
}

// ---- sums and extremes -----------------------------------------------------------------------

QVariant TDataSetHelper::extremo(TDataSet& ds, TField& campo, int sinal)
{
    QVariant r;
    ForEach(ds, [&] {
        const QVariant v = campo.Value();
        // Nulls are skipped before any comparison, so they can neither win nor become the starting
        // value.
        if (isNullValue(v))
            return;
        if (isNullValue(r)) {
            r = v;
            return;
        }
        const auto c = CompararValores(v, r);
        // sinal turns the comparison round. For 3, null, 7, 5 with sinal 1, r starts at 3, 7
        // replaces it and 5 does not. With -1, 7 against 3 gives a negative product, so 3 stays.
        // Equal values keep the earlier one.
        if (c && *c * sinal > 0)
            r = v;
    });
    return r;
}

QVariant TDataSetHelper::Max(TDataSet& ds, TField& campo) { return extremo(ds, campo, 1); }
QVariant TDataSetHelper::Min(TDataSet& ds, TField& campo) { return extremo(ds, campo, -1); }

qint64 TDataSetHelper::SumInteger(TDataSet& ds, TField& campo)
{
    DBHELPERS_ASSERT(isIntegerType(campo.DataType()), QString());
    qint64 soma = 0;
    // Added up in 64 bits whatever the field's own size, so a total may exceed what the field
    // could hold.
    ForEach(ds, [&] { soma += campo.AsLargeInt(); });
    return soma;
}

Currency TDataSetHelper::Sum(TDataSet& ds, TField& campo)
{
    DBHELPERS_ASSERT(isMoneyOrFloatType(campo.DataType()), QString());
    Currency soma;
    // Each value is converted to Currency before it is added, so binary rounding errors do not
    // build up as they would in a double sum.
    ForEach(ds, [&] { soma += campo.AsCurrency(); });
    return soma;
}

Currency TDataSetHelper::SumCondicional(TDataSet& ds, TField& campo, const TPred& pred)
{
    DBHELPERS_ASSERT(bool(pred), QString());
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    DBHELPERS_ASSERT(isMoneyOrFloatType(campo.DataType()), QString());
    Currency soma;
    ForEach(ds, [&] {
        // pred takes no argument: it reads the fields of ds, which stands on the record being
        // added.
        if (pred())
            soma += campo.AsCurrency();
    });
    return soma;
}

int TDataSetHelper::ContarPorValor(TDataSet& ds, TField& campo, const QVariant& valor, TVariantRelationship relacao)
{
    int n = 0;
    ForEach(ds, [&] {
        // Gives each record one relation, field value first: 5 against a valor of 3 is
        // vrGreaterThan. When the two have no order, ValoresIguais still gets to say whether they
        // are equal.
        const auto c = CompararValores(campo.Value(), valor);
        TVariantRelationship r = TVariantRelationship::vrNotEqual;
        if (c)
            r = *c < 0 ? TVariantRelationship::vrLessThan
                : *c > 0 ? TVariantRelationship::vrGreaterThan
                         : TVariantRelationship::vrEqual;
        else if (ValoresIguais(campo.Value(), valor))
            r = TVariantRelationship::vrEqual;
        if (r == relacao)
            ++n;
    });
    return n;
}

// ---- lists of values -------------------------------------------------------------------------

QStringList TDataSetHelper::textos(TDataSet& ds, TField& campo, TListOptions opcoes, bool exibicao)
{
    QStringList lista;
    ForEach(ds, [&] {
        const QString t = exibicao ? campo.DisplayText() : campo.AsString();
        // Tested before quoting, since an empty text in quotes is two characters long and would no
        // longer count as empty.
        if ((opcoes & loSkipEmpty) && t.isEmpty())
            return;
        lista << ((opcoes & loQuoted) ? aspas(t) : t);
    });
    // Without loUnique the texts stay in record order, repeats included. With it they are sorted
    // first, because std::unique removes only neighbours.
    if (opcoes & loUnique) {
        // Only identical texts count as repeated: "abc" and "ABC" are two keys.
        ordenar(lista);
        lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
    }
    return lista;
}

QStringList TDataSetHelper::ValoresCampo(TDataSet& ds, TField& campo)
{
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    return textos(ds, campo, 0, false);
}

QStringList TDataSetHelper::ToStringList(TDataSet& ds, TField& campo, TListOptions opcoes)
{
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    return textos(ds, campo, opcoes, false);
}

QStringList TDataSetHelper::ToStringArray(TDataSet& ds, TField& campo, TListOptions opcoes)
{
    return ToStringList(ds, campo, opcoes);
}

void TDataSetHelper::PreencherLista(TDataSet& ds, QStringList& lista, TField& campo, bool unico)
{
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    // ForEach returns early on an empty dataset, so the active check is made here as well.
    ds.checkActive();
    QStringList ordenada = textos(ds, campo, unico ? TListOptions(loUnique) : TListOptions(0), true);
    // With unico, textos has already sorted the list. lista is assigned only after all the work,
    // so an error leaves the caller's list as it was.
    if (!unico)
        ordenar(ordenada);
    lista = ordenada;
}

// ---- structure -------------------------------------------------------------------------------

QString TDataSetHelper::HashCamposVisiveis(const TDataSet& ds)
{
    QString nomes;
    // Order and visibility both count: with A, B and C where B is hidden, "AC" is hashed. Hiding,
    // moving or renaming a field therefore gives another hash, and a layout saved under the old
    // one is not found.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->Visible())
            nomes += ds.Fields(i)->FieldName();
    return THashUtils::MD5Lower(nomes);
}

void TDataSetHelper::CopiarEstrutura(TDataSet& ds, const TDataSet& origem)
{
    DBHELPERS_ASSERT(!ds.Active(), QString());
    // Adds to what ds already has; existing fields are not removed first. Definition and field are
    // created together, with the same name, type and size.
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const TField& o = *origem.Fields(i);
        ds.FieldDefs().Add(o.FieldName(), o.DataType(), o.Size());
        TField* f = ds.CreateField(o.FieldName(), o.DataType(), o.Size());
        f->setVisible(o.Visible());
        f->setDisplayLabel(o.DisplayLabel());
        f->setDisplayWidth(o.DisplayWidth());
        f->setEditMask(o.EditMask());
    }
}

int TDataSetHelper::QuantidadeCamposDados(const TDataSet& ds)
{
    int n = 0;
    // The comparison adds 1 for a data field and 0 for calculated, lookup and other kinds.
    for (int i = 0; i < ds.FieldCount(); ++i)
        n += ds.Fields(i)->FieldKind() == TFieldKind::fkData;
    return n;
}

void TDataSetHelper::DefinirDisplayLabels(TDataSet& ds, const std::vector<std::pair<QString, QString>>& pares)
{
    DBHELPERS_ASSERT(int(pares.size()) == QuantidadeCamposDados(ds),
                     ds.Name() + u": DisplayLabels informados não conferem com a quantidade de campos"_s);
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        // A label equal to the field name counts as not set. Labels given by an earlier call
        // therefore make a second call throw.
        if (f.FieldKind() == TFieldKind::fkData && f.DisplayLabel() != f.FieldName())
            throw Exception(u"DisplayLabel não deve ser informado no DataSet. %1 Field: %2 DisplayLabel: %3"_s.arg(
                ds.Name(), f.FieldName(), f.DisplayLabel()));
    }
    // Every name is checked before any label changes.
    std::vector<TField*> campos;
    for (const auto& [nome, rotulo] : pares)
        campos.push_back(&ds.FieldByName(nome));
    // campos was filled in the order of pares, so the same index joins a field to its label.
    for (size_t i = 0; i < pares.size(); ++i)
        campos[i]->setDisplayLabel(pares[i].second);
}

// ---- values of every record ------------------------------------------------------------------

void TDataSetHelper::DefinirValorTodos(TDataSet& ds, TField& campo, const QVariant& valor)
{
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    if (ds.IsEmpty())
        return;
    ds.checkActive();
    TPosicaoDataSet posicao(ds);
    // An index or a filter on the field moves records as they change: visit them as they were.
    for (const TBookmark& b : marcadores(ds)) {
        // An event of an earlier Post may have removed this record; its bookmark is then skipped.
        if (!ds.BookmarkValid(b))
            continue;
        ds.GotoBookmark(b);
        ds.Edit();
        try {
            campo.setValue(valor);
            ds.Post();
        } catch (...) {
            // Takes the failed record out of edit mode before the error goes on. Records posted
            // before it keep the new value.
            ds.Cancel();
            throw;
        }
    }
    posicao.Restaurar();
}

TFieldValue TDataSetHelper::ValorComum(TDataSet& ds, TField& campo)
{
    DBHELPERS_ASSERT(pertence(ds, campo), QString());
    TFieldValue comum;
    ForEach(ds, [&](bool& parar) {
        const QVariant v = campo.Value();
        if (!comum.assigned) {
            comum = {true, v};
        } else if (!ValoresIguais(comum.value, v)) {
            // Two different values settle the answer, so the loop stops: 5, 5 gives 5, while 5, 7
            // gives null. assigned stays true, so the result looks the same as when all records
            // share a null.
            comum.value = QVariant();
            parar = true;
        }
    });
    return comum;
}

void TDataSetHelper::DefinirVisivel(const std::vector<TField*>& campos, bool visivel)
{
    for (TField* f : campos)
        f->setVisible(visivel);
}

namespace {
void definirUmSemEventos(TField* f, const QVariant& valor)
{
    f->semOnChange([&] {
        // Null goes through Clear rather than setValue, so the field ends up without a value
        // instead of being given a converted one.
        if (isNullValue(valor))
            f->Clear();
        else
            f->setValue(valor);
    });
}
} // namespace

void TDataSetHelper::DefinirValorSemEventos(const std::vector<TField*>& campos, const QVariant& valor)
{
    for (TField* f : campos)
        definirUmSemEventos(f, valor);
}

void TDataSetHelper::DefinirValorSemEventos(std::initializer_list<TField*> campos, const QVariant& valor)
{
    for (TField* f : campos)
        definirUmSemEventos(f, valor);
}

void TDataSetHelper::DefinirValorSemEventos(TField& campo, Currency valor)
{
    campo.semOnChange([&] { campo.setAsCurrency(valor); });
}

void TDataSetHelper::DefinirValoresSemEventos(std::span<TField* const> campos, const Currency* valores)
{
    if (campos.empty())
        return;
    // All fields are checked before the first handler is suspended, so a failed check leaves none
    // of them silenced.
    for (TField* f : campos)
        DBHELPERS_ASSERT(f->DataSet() == campos.front()->DataSet(), QString());
    for (TField* f : campos)
        f->suspenderOnChange();
    try {
        // The dataset writes the values in one call; valores must hold at least as many elements
        // as campos, in the same order.
        campos.front()->DataSet()->setFieldCurrencies(campos, valores);
    } catch (...) {
        // Every suspension needs its matching resume, on this path too, or the fields would stay
        // without OnChange after the error.
        for (TField* f : campos)
            f->retomarOnChange();
        throw;
    }
    for (TField* f : campos)
        f->retomarOnChange();
}

void TDataSetHelper::ExcluirTodos(TDataSet& ds)
{
    ds.checkActive();
    ds.DisableControls();
    try {
        ds.First();
        // The cursor is not advanced: each Delete brings another record under it, until none is
        // left. If a Delete throws, the loop ends and the records already removed stay removed.
        while (!ds.IsEmpty())
            ds.Delete();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

void TDataSetHelper::CancelarAlteracoes(TDataSet& ds)
{
    // Other kinds of dataset and closed ones are passed over without an error, whereas LimparDados
    // and OrdenarPorCampos stop on a dataset that is not a client one.
    if (auto* cds = dynamic_cast<TClientDataSet*>(&ds); cds && cds->Active())
        cds->CancelUpdates();
}

void TDataSetHelper::LimparDados(TDataSet& ds)
{
    auto* cds = dynamic_cast<TClientDataSet*>(&ds);
    DBHELPERS_ASSERT(cds, QString());
    // EmptyDataSet needs an open dataset, so a closed one goes straight to Close.
    if (cds->Active())
        cds->EmptyDataSet();
    // Closing releases the records: the dataset holds no data until it is loaded again.
    cds->Close();
}

void TDataSetHelper::OrdenarPorCampos(TDataSet& ds, const std::vector<TField*>& campos)
{
    auto* cds = dynamic_cast<TClientDataSet*>(&ds);
    DBHELPERS_ASSERT(cds, QString());
    // The first field is the main sort key and the later ones break ties.
    cds->setIndexFieldNames(nomesUnidos(campos));
}
