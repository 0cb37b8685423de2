/*
 * Walks a dataset, its details and its dependencies, gathering changed records as JSON and deleted
 * ones as resource paths. Execute builds both results and keeps them in FJson and
 * FRecursosRegistrosExcluidos. Both walks use ForEachDetailFiltered, which narrows each open
 * detail to the master's current record and then hands over to that detail's own converter, so the
 * output nests as deep as the master-detail tree. Configurar has to run first, because an empty
 * table name leaves the dataset's own records out.
 */
#include "data/QueryDataSetToJsonConverter.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/JSONHelpers.h"
#include "data/QueryDataSet.h"

#include <memory>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

QString chaveTexto(const TField& f) { return f.AsString(); }

void anexar(QStringList& to, const QStringList& from) { to += from; }

} // namespace

TQueryDataSetToJsonConverter::TQueryDataSetToJsonConverter(TQueryDataSet* DataSet) : FDataSet(DataSet)
{
    Q_ASSERT_X(DataSet, "TQueryDataSetToJsonConverter", "a converter needs its dataset");
}

TQueryDataSetToJsonConverter::~TQueryDataSetToJsonConverter() = default;

// Replaces the table name but appends to the mappings, so a second call without Clear adds fields,
// and these are checked against the earlier ones too. If a field is refused, those before it stay
// mapped.
void TQueryDataSetToJsonConverter::Configurar(const QString& Tabela, const std::vector<TMapeamentoCampo>& Campos)
{
    FTabela = Tabela;
    for (const TMapeamentoCampo& m : Campos) {
        const QString nome = FDataSet->FieldByName(m.Campo).FieldName();
        for (const auto& [campo, _] : FCampos)
            if (campo.compare(nome, Qt::CaseInsensitive) == 0)
                throw EQueryDataSetError(u"%1: o campo %2 já está mapeado."_s.arg(FDataSet->Identificacao(), nome));
        FCampos.emplace_back(nome, m.Mapeamento);
    }
}

const json& TQueryDataSetToJsonConverter::Execute()
{
    // A non-empty document is the only thing that counts as cached. When there was nothing to
    // export, the next call generates everything again; otherwise later changes in the dataset
    // stay unseen until the results are cleared.
    if (!JsonVazio(FJson))
        return FJson;
    if (GerarJsonDeTodosRegistros) {
        FJson = GerarJsonTodosRegistros();
        FRecursosRegistrosExcluidos = GerarRecursosTodosRegistrosExcluidos();
    } else {
        FJson = GerarJsonRegistroAtual();
        FRecursosRegistrosExcluidos = GerarRecursosRegistroAtual();
    }
    // Must follow the assignments above, which would overwrite paths added earlier.
    anexar(FRecursosRegistrosExcluidos, GerarRecursosDepentesExcluidos());
    return FJson;
}

void TQueryDataSetToJsonConverter::LimparInformacoesGeradas()
{
    FJson = json();
    FRecursosRegistrosExcluidos.clear();
}

void TQueryDataSetToJsonConverter::Clear()
{
    FTabela.clear();
    FCampos.clear();
    LimparInformacoesGeradas();
}

bool TQueryDataSetToJsonConverter::JsonVazio(const json& j)
{
    return j.is_null() || ((j.is_array() || j.is_object()) && j.empty());
}

json TQueryDataSetToJsonConverter::ValorJson(const TField& f)
{
    if (f.IsNull())
        return nullptr;
    switch (f.DataType()) {
    case TFieldType::ftBoolean: return f.AsBoolean();
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return f.AsLargeInt();
    case TFieldType::ftFloat: return f.AsFloat();
    // These types go through AsCurrency and not AsFloat, so the value does not pick up the binary
    // rounding of a double on the way.
    case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftFMTBcd:
        return TJSONCurrency::NumeroExato(f.AsCurrency());
    case TFieldType::ftDate: return f.AsDate().toString(Qt::ISODate).toStdString();
    case TFieldType::ftTime: return f.AsTime().toString(Qt::ISODateWithMs).toStdString();
    case TFieldType::ftDateTime: case TFieldType::ftTimeStamp:
        return f.AsDateTime().toString(Qt::ISODateWithMs).toStdString();
    default: return f.AsString().toStdString();
    }
}

bool TQueryDataSetToJsonConverter::ContemCampo(const TField* f) const
{
    return !ObterMapeamento(f).isEmpty();
}

// An empty result means unmapped, so a field configured with an empty JSON name is left out just
// like one that was not configured.
QString TQueryDataSetToJsonConverter::ObterMapeamento(const TField* f) const
{
    if (f)
        for (const auto& [campo, nome] : FCampos)
            if (campo.compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                return nome;
    return {};
}

json TQueryDataSetToJsonConverter::GerarJsonCampos() const
{
    json campos = json::object();
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
        const TField* f = FDataSet->Fields(i);
        if (ContemCampo(f) && TFieldHelper::Alterado(*f))
            campos[ObterMapeamento(f).toStdString()] = ValorJson(*f);
    }
    return campos;
}

// Returns null when neither a mapped field nor a detail has changed. If only details changed, the
// record still appears with its key, to show where the nested records belong.
json TQueryDataSetToJsonConverter::GerarJsonRegistro() const
{
    const json campos = GerarJsonCampos();
    const json detalhes = GerarJsonDetalhes();
    if (campos.empty() && detalhes.empty())
        return nullptr;
    TField* pk = FDataSet->PKField();
    Q_ASSERT_X(pk && ContemCampo(pk), "TQueryDataSetToJsonConverter", "the primary key must be mapped");
    json registro = json::object();
    // ordered_json keeps insertion order, so the key comes first. If the key itself changed, the
    // loop below writes the same value again in the same place.
    registro[ObterMapeamento(pk).toStdString()] = ValorJson(*pk);
    for (auto it = campos.begin(); it != campos.end(); ++it)
        registro[it.key()] = it.value();
    for (auto it = detalhes.begin(); it != detalhes.end(); ++it)
        registro[it.key()] = it.value();
    return registro;
}

json TQueryDataSetToJsonConverter::GerarJsonDetalhes() const
{
    json detalhes = json::object();
    ForEachDetailFiltered([&](TQueryDataSet& detail) {
        TQueryDataSetToJsonConverter& c = detail.QueryDataSetToJsonConverter();
        if (c.Tabela().isEmpty())
            return;
        // Calls the array generator directly, so the detail's GerarJsonDeTodosRegistros flag plays
        // no part: every changed record under the current master is exported.
        json registros = c.GerarArrayJsonTodosRegistros();
        if (!registros.empty())
            detalhes[c.Tabela().toStdString()] = std::move(registros);
    });
    return detalhes;
}

json TQueryDataSetToJsonConverter::GerarArrayJsonTodosRegistros() const
{
    json registros = json::array();
    TDataSetHelper::ForEach(*FDataSet, TDataSetHelper::TProc([&] {
        json r = GerarJsonRegistro();
        if (!r.is_null())
            registros.push_back(std::move(r));
    }));
    return registros;
}

json TQueryDataSetToJsonConverter::GerarJsonRegistroAtual() const
{
    if (FTabela.isEmpty() || !FDataSet->Active() || FDataSet->IsEmpty())
        return nullptr;
    FDataSet->CheckBrowseMode();
    json r = GerarJsonRegistro();
    if (r.is_null())
        return nullptr;
    // A one-element array gives this mode the same shape as GerarJsonTodosRegistros.
    return json::array({std::move(r)});
}

json TQueryDataSetToJsonConverter::GerarJsonTodosRegistros() const
{
    if (FTabela.isEmpty() || !FDataSet->Active())
        return nullptr;
    FDataSet->CheckBrowseMode();
    json registros = GerarArrayJsonTodosRegistros();
    return registros.empty() ? json() : registros;
}

// The step may move the detail's cursor and run nested walks. The temporary filter is removed even
// if the step throws, since these are the live datasets.
void TQueryDataSetToJsonConverter::ForEachDetailFiltered(const TStep& step) const
{
    for (int i = 0; i < FDataSet->DetailsCount(); ++i) {
        TQueryDataSet& d = *FDataSet->GetDetail(i);
        if (!d.Active())
            continue;
        d.CheckBrowseMode();
        const TBookmark at = d.GetBookmark();
        const TField* pk = FDataSet->PKField();
        TField* fk = d.ForeignKeyField();
        // Without a foreign key the detail is taken whole. With one, an empty master or a master
        // without a key field gives "1 = 0", which matches no record, so rows of other masters
        // stay out.
        const QString desejado = !fk ? QString()
                               : FDataSet->IsEmpty() || !pk ? u"1 = 0"_s
                                                            : TQueryDataSet::FiltroChave(*fk, chaveTexto(*pk));
        // A master that filters its details already shows this one only the current row's
        // records: filtering again would walk every fetched record twice for nothing.
        if (!fk || (d.Filtered() && d.Filter() == desejado)) {
            step(d);
            if (d.BookmarkValid(at))
                d.GotoBookmark(at);
            continue;
        }
        const QString filtro = d.Filter();
        const bool filtrado = d.Filtered();
        auto restaurar = [&] {
            d.setFiltered(false);
            d.setFilter(filtro);
            if (filtrado)
                d.setFiltered(true);
            // The bookmark is tried last, with the old filter back in place, because the temporary
            // filter may hide the record it marks.
            if (d.BookmarkValid(at))
                d.GotoBookmark(at);
        };
        try {
            d.setFilter(desejado);
            d.setFiltered(true);
            step(d);
        } catch (...) {
            restaurar();
            throw;
        }
        restaurar();
    }
}

// Changes both filters of ds, so it is given a clone and not the live dataset. With the ordinary
// filter off, deleted records of other masters show up as well, and the caller has to sort them
// out with PertenceAoMestre.
void TQueryDataSetToJsonConverter::ParaCadaRegistroExcluido(TQueryDataSet& ds, const std::function<void()>& step)
{
    const TUpdateStatusSet status = ds.StatusFilter();
    const bool filtrado = ds.Filtered();
    ds.setFiltered(false);
    ds.setStatusFilter(usbDeleted);
    auto restaurar = [&] {
        ds.setStatusFilter(status);
        ds.setFiltered(filtrado);
    };
    try {
        TDataSetHelper::ForEach(ds, TDataSetHelper::TProc(step));
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

// Compares the deleted row's foreign key, read through the clone, with the key of the master's
// current record, both as text. Without a master or a foreign key each row belongs; with an empty
// master or a field not found, none does.
bool TQueryDataSetToJsonConverter::PertenceAoMestre(const TQueryDataSet& source, const TQueryDataSet& clone)
{
    const TQueryDataSet* master = source.Master();
    if (!master || !source.ForeignKeyField())
        return true;
    const TField* fk = clone.FindField(source.ForeignKeyField()->FieldName());
    const TField* pk = master->PKField();
    if (!fk || !pk || master->IsEmpty())
        return false;
    return fk->AsString() == pk->AsString();
}

// Serves two kinds of cursor. On a clone showing deleted records it gives the record's own path,
// if the flag asks for it, and does not descend into details. On the live dataset it only prefixes
// the details' paths: table pedidos, key 7 and detail path itens/3 give pedidos/7/itens/3.
QStringList TQueryDataSetToJsonConverter::GerarRecursosRegistro(TQueryDataSet& ds) const
{
    TField* pk = ds.PKField();
    Q_ASSERT_X(pk, "TQueryDataSetToJsonConverter", "deleted-record paths need the primary key");
    const QString caminho = FTabela + u'/' + chaveTexto(*pk);
    if (ds.StatusFilter() == usbDeleted)
        return GerarRecursosRegistrosExcluidos ? QStringList{caminho} : QStringList();
    QStringList out;
    for (const QString& r : GerarRecursosDetalhesExcluidos())
        out << caminho + u'/' + r;
    return out;
}

QStringList TQueryDataSetToJsonConverter::GerarRecursosDetalhesExcluidos() const
{
    QStringList out;
    ForEachDetailFiltered([&](TQueryDataSet& detail) {
        anexar(out, detail.QueryDataSetToJsonConverter().GerarRecursosTodosRegistrosExcluidos());
    });
    return out;
}

QStringList TQueryDataSetToJsonConverter::GerarRecursosTodosRegistrosExcluidos() const
{
    if (!FDataSet->Active() || FTabela.isEmpty())
        return {};
    FDataSet->CheckBrowseMode();
    QStringList out;
    TDataSetHelper::ForEach(*FDataSet, TDataSetHelper::TProc([&] { anexar(out, GerarRecursosRegistro(*FDataSet)); }));
    anexar(out, GerarRecursosTodosRegistrosExcluidosDataSetAtual());
    return out;
}

// The current row limits just the descent into details. This dataset's own deleted records are
// gathered whichever row is current, even when no live record is left.
QStringList TQueryDataSetToJsonConverter::GerarRecursosRegistroAtual() const
{
    if (!FDataSet->Active() || FTabela.isEmpty())
        return {};
    FDataSet->CheckBrowseMode();
    QStringList out;
    if (!FDataSet->IsEmpty())
        out = GerarRecursosRegistro(*FDataSet);
    anexar(out, GerarRecursosTodosRegistrosExcluidosDataSetAtual());
    return out;
}

QStringList TQueryDataSetToJsonConverter::GerarRecursosTodosRegistrosExcluidosDataSetAtual() const
{
    if (!FDataSet->Active() || FTabela.isEmpty() || !FDataSet->HasDeletedRecords())
        return {};
    // Deleted records are invisible in the dataset itself; a clone of its cursor shows them
    // without disturbing its filters or position.
    auto clone = std::make_unique<TQueryDataSet>();
    clone->setName(FDataSet->Name());
    clone->CloneCursor(*FDataSet, true);
    QStringList out;
    ParaCadaRegistroExcluido(*clone, [&] {
        if (PertenceAoMestre(*FDataSet, *clone))
            anexar(out, GerarRecursosRegistro(*clone));
    });
    return out;
}

// Paths of dependencies start at their own table, with no master prefix. Dependencies of details
// are reached by mutual recursion with GerarRecursosDependentesExcluidosDeDetalhes, down the whole
// detail tree.
QStringList TQueryDataSetToJsonConverter::GerarRecursosDepentesExcluidos() const
{
    QStringList out;
    for (TQueryDataSet* dep : FDataSet->Dependencies())
        anexar(out, dep->QueryDataSetToJsonConverter().GerarRecursosRegistroAtual());
    anexar(out, GerarRecursosDependentesExcluidosDeDetalhes());
    return out;
}

QStringList TQueryDataSetToJsonConverter::GerarRecursosDependentesExcluidosDeDetalhes() const
{
    QStringList out;
    ForEachDetailFiltered([&](TQueryDataSet& detail) {
        anexar(out, detail.QueryDataSetToJsonConverter().GerarRecursosDepentesExcluidos());
    });
    return out;
}
