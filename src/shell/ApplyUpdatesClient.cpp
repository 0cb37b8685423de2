#include "shell/ApplyUpdatesClient.h"

#include "data/DataSetHelper.h"
#include "platform/JsonReader.h"
#include "platform/SiLogger.h"
#include "shell/ApplyDataSet.h"
#include "shell/ConnectionExceptions.h"
#include "shell/EstadoApply.h"

#include <QSet>
#include <limits>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

struct TConfirmadoNaChamada
{
    IApplyDataSet* dataSet;
    QByteArray ownerData;
};

struct TColeta
{
    TEstadoApply* estado = nullptr;
    QList<IApplyDataSet*> dataSets;
    QSet<IApplyDataSet*> visitados; // also those without changes: a cycle of links ends
    std::vector<TDelta> deltas;
    QByteArray ownerData;
    // Datasets whose earlier call came back saved; their after-apply hooks run with this apply's.
    std::vector<TConfirmadoNaChamada> confirmados;
    QSet<IApplyDataSet*> reconciliados; // took that answer whole: nothing of theirs goes again
};

void coletar(IApplyDataSet* ds, TColeta& c)
{
    DBHELPERS_ASSERT(!ds->ProviderName().isEmpty(), u"TApplyUpdatesClient: dataset sem provedor."_s);
    if (!ds->Active() || c.visitados.contains(ds))
        return;
    c.visitados.insert(ds);
    ds->CheckBrowseMode();
    for (IApplyDataSet* dep : ds->Dependencies())
        coletar(dep, c);
    // What the dataset sent before, in a call whose answer came since: saved, or kept by nobody.
    if (const QString chave = ds->ChaveEnvio(); !chave.isEmpty()) {
        if (const TApplyUpdatesResult* r = c.estado->Confirmado(chave, ds->IndiceEnvio())) {
            ds->ConfirmarEnvio();
            c.confirmados.push_back({ds, r->OwnerData});
        } else {
            ds->DescartarEnvio();
        }
    }
    if (ds->ChangeCount() > 0 && !c.reconciliados.contains(ds)) {
        c.dataSets.append(ds);
        QByteArray owner = c.ownerData;
        ds->DoBeforeApplyUpdates(owner);
        c.deltas.push_back({ds->ProviderName(), ds->Delta(), owner});
    }
    for (int i = 0; i < ds->DetailsCount(); ++i)
        coletar(ds->GetDetail(i), c);
}

// The answer is checked whole before any dataset merges: one that does not match the deltas sent
// leaves every dataset with its changes.
int conferir(const std::vector<TApplyUpdatesResult>& results, const std::vector<TDelta>& deltas)
{
    if (results.size() != deltas.size())
        throw EServiceException(u"Resposta inválida de DataSnap.ApplyDeltas: %1 resultados para %2 alterações."_s
                                    .arg(results.size())
                                    .arg(deltas.size()),
                                200);
    qint64 erros = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].Provider.compare(deltas[i].Provider, Qt::CaseInsensitive) != 0)
            throw EServiceException(u"Resposta inválida de DataSnap.ApplyDeltas: resultado de %1 na posição de %2."_s
                                        .arg(results[i].Provider, deltas[i].Provider),
                                    200);
        erros += std::max(results[i].ErrorCount, 0);
    }
    return int(std::min<qint64>(erros, std::numeric_limits<int>::max()));
}

// The application server itself refused the call (its own error answer): it kept nothing of it.
bool recusadaPeloServidor(const EHttpError& e)
{
    const int s = e.status();
    if (dynamic_cast<const EServiceException*>(&e) || s < 400 || s >= 600 || s == 403 || s == 407 || s == 408 ||
        s == 429 || s == 502 || s == 503 || s == 504)
        return false;
    const nlohmann::ordered_json j = TJsonReader::parse(e.lastError());
    return j.is_object() && j.contains("error");
}

// The call whose answer was lost goes again, exactly as it went.
void reenviarPendente(IDataSnap& Service, TEstadoApply& Estado, TColeta& c)
{
    if (!Estado.Pendente())
        return;
    const TEstadoApply::TPendente p = *Estado.Pendente();
    std::vector<TApplyUpdatesResult> results;
    try {
        results = Service.ApplyDeltas(p.Deltas, p.MaxErrors);
    } catch (const EHttpError& e) {
        if (!recusadaPeloServidor(e))
            throw;
        TSiLogger::main().logWarning(u"ApplyDeltas %s repetido e recusado pelo servidor: %s"_s, {p.Chave, e.message()});
        Estado.LimparPendente();
        return;
    }
    const int erros = conferir(results, p.Deltas);
    Estado.LimparPendente();
    if (erros > 0) {
        // Refused now: the server kept nothing of it, and its datasets send their changes afresh.
        TSiLogger::main().logMessage(u"ApplyDeltas %s repetido: %d erro(s), nada gravado"_s, {p.Chave, erros});
        return;
    }
    // Within the same call its datasets are at hand: one that does not remember what it sent takes
    // the answer as it would have the first time.
    if (p.Chamada == Estado.Chamada())
        for (qsizetype i = 0; i < p.DataSets.size(); ++i) {
            IApplyDataSet* ds = p.DataSets[i];
            if (ds->ChaveEnvio() == p.Chave)
                continue;
            ds->Reconcile(results[size_t(i)].Data);
            c.reconciliados.insert(ds);
            c.confirmados.push_back({ds, results[size_t(i)].OwnerData});
        }
    Estado.Confirmar(p.Chave, std::move(results));
}

void depoisDoApply(const TColeta& c, const QList<IApplyDataSet*>& DataSets)
{
    for (const TConfirmadoNaChamada& d : c.confirmados)
        d.dataSet->DoAfterApplyUpdates(d.ownerData);
    for (IApplyDataSet* ds : DataSets)
        ds->DoAfterMasterApplyUpdates();
}

} // namespace

int TApplyUpdatesClient::Executar(IDataSnap& Service, const QList<IApplyDataSet*>& DataSets, int MaxErrors,
                                  const QString& IdempotencyKey)
{
    TEstadoApply estado;
    estado.NovaChave = [IdempotencyKey] { return IdempotencyKey; };
    return Executar(Service, DataSets, MaxErrors, estado);
}

int TApplyUpdatesClient::Executar(IDataSnap& Service, const QList<IApplyDataSet*>& DataSets, int MaxErrors,
                                  TEstadoApply& Estado)
{
    TColeta c;
    c.estado = &Estado;
    reenviarPendente(Service, Estado, c);

    const QString chave = Estado.NovaChave ? Estado.NovaChave() : QString();
    if (!chave.isEmpty())
        c.ownerData = QByteArray::fromStdString(nlohmann::ordered_json{{"idempotencyKey", chave.toStdString()}}.dump());
    for (IApplyDataSet* ds : DataSets) {
        ds->DoBeforeMasterApplyUpdates();
        coletar(ds, c);
    }
    if (c.deltas.empty()) {
        if (!c.confirmados.empty())
            depoisDoApply(c, DataSets);
        return 0;
    }

    if (!chave.isEmpty()) {
        for (qsizetype i = 0; i < c.dataSets.size(); ++i)
            c.dataSets[i]->MarcarEnvio(chave, int(i));
        Estado.SetPendente({chave, MaxErrors, c.deltas, c.dataSets, Estado.Chamada()});
    }
    // Until its answer is read (a lost or unreadable answer raises here) the call stays pending.
    const std::vector<TApplyUpdatesResult> results = Service.ApplyDeltas(c.deltas, MaxErrors);
    const int erros = conferir(results, c.deltas);
    Estado.LimparPendente();

    const size_t n = results.size();
    if (erros > 0) {
        for (size_t i = 0; i < n; ++i) {
            IApplyDataSet* ds = c.dataSets[qsizetype(i)];
            if (results[i].ErrorCount > 0)
                ds->Reconcile(results[i].Data);
            else
                ds->DescartarEnvio();
        }
        return erros;
    }
    for (size_t i = 0; i < n; ++i) {
        c.dataSets[qsizetype(i)]->Reconcile(results[i].Data);
        c.dataSets[qsizetype(i)]->DoAfterApplyUpdates(results[i].OwnerData);
    }
    depoisDoApply(c, DataSets);
    return 0;
}
