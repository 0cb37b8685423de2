/*
 * Binds the notification rows to fields and keeps the number of unseen ones. Opening and
 * refreshing end in contarNaoLidas, which announces a rise over the previous count and then calls
 * OnContagem. Marking and deleting go through alterarEAplicar, which changes the rows held,
 * applies them together and counts again.
 */
#include "shell/NotificacaoDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmNotificacao::TDmNotificacao(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspNotificacao"_s);
    cds->setLimit(-1);
    notificacao_id = cds->CreateField(u"notificacao_id"_s, TFieldType::ftInteger);
    usuario_id = cds->CreateField(u"usuario_id"_s, TFieldType::ftString, 76);
    titulo = cds->CreateField(u"titulo"_s, TFieldType::ftString, 200);
    descricao = cds->CreateField(u"descricao"_s, TFieldType::ftWideMemo);
    tipo = cds->CreateField(u"tipo"_s, TFieldType::ftSmallint);
    visualizada = cds->CreateField(u"visualizada"_s, TFieldType::ftBoolean);
    cadastrada_em = cds->CreateField(u"cadastrada_em"_s, TFieldType::ftDateTime);
    url = cds->CreateField(u"url"_s, TFieldType::ftString, 1000);
    cds->setPKField(notificacao_id);
    cds->OnNewRecord = [this](TDataSet&) { visualizada->setAsBoolean(false); };
    // FNaoLidas starts at 0, so a first open that brings 2 unseen rows already counts as a rise
    // and is announced.
    cds->AfterOpen = [this](TDataSet&) { contarNaoLidas(); };
    cds->AfterRefresh = [this](TDataSet&) { contarNaoLidas(); };
    SetDataSet(cds);
}

void TDmNotificacao::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

void TDmNotificacao::contarNaoLidas()
{
    const int anterior = FNaoLidas;
    int naoLidas = 0;
    for (int i = 0; i < cds->RecordCount(); ++i)
        if (!cds->valueAt(i, *visualizada).toBool())
            ++naoLidas;
    // Stored before the callbacks run, so a count started from inside one compares with the new
    // number.
    FNaoLidas = naoLidas;
    // Going from 2 to 5 makes one announcement, not three; 3 to 3 or 3 to 1 makes none. The cursor
    // is left on the first row.
    if (FNaoLidas > anterior && FOnNovaNotificacao) {
        cds->First();
        FOnNovaNotificacao(notificacao_id->AsInteger(), titulo->AsString(), descricao->AsString(), url->AsString());
    }
    if (OnContagem)
        OnContagem();
}

bool TDmNotificacao::PossuiNaoVisualizadas() const
{
    if (!cds->Active())
        return false;
    for (int i = 0; i < cds->RecordCount(); ++i)
        if (!cds->valueAt(i, *visualizada).toBool())
            return true;
    return false;
}

void TDmNotificacao::aplicar() { cds->ApplyUpdates(0); }

void TDmNotificacao::Notificar(const QString& UsuarioID, TipoNotificacao Tipo, const QString& Titulo,
                               const QString& Descricao, const QString& URL)
{
    // Opening runs the count in AfterOpen, so unseen rows that already exist can be announced
    // before the new one is added.
    if (!cds->Active())
        cds->Open();
    cds->Append();
    usuario_id->setAsString(UsuarioID);
    tipo->setAsInteger(int(Tipo));
    titulo->setAsString(Titulo);
    descricao->setAsString(Descricao);
    if (!URL.isEmpty())
        url->setAsString(URL);
    cds->Post();
    aplicar();
}

void TDmNotificacao::marcarAtual()
{
    cds->Edit();
    visualizada->setAsBoolean(true);
    cds->Post();
}

void TDmNotificacao::alterarEAplicar(const std::function<void()>& Alterar)
{
    // Controls are enabled again on both paths, or they would stay frozen after an error. A
    // failure is rethrown and skips the count, leaving FNaoLidas as it was.
    cds->DisableControls();
    try {
        Alterar();
        aplicar();
    } catch (...) {
        cds->EnableControls();
        throw;
    }
    cds->EnableControls();
    contarNaoLidas();
}

void TDmNotificacao::MarcarVisualizada(int Id)
{
    alterarEAplicar([&] {
        // An id that is not found, or a row already seen, changes nothing, yet the apply and the
        // count still run.
        if (cds->Locate(u"notificacao_id"_s, Id) && !visualizada->AsBoolean())
            marcarAtual();
    });
}

void TDmNotificacao::MarcarVisualizadas()
{
    alterarEAplicar([&] {
        for (cds->First(); !cds->Eof(); cds->Next())
            if (!visualizada->AsBoolean())
                marcarAtual();
    });
}

void TDmNotificacao::ExcluirTodas()
{
    alterarEAplicar([&] {
        cds->First();
        // Each Delete shortens the set, so the loop needs no Next and ends once no row is left.
        while (!cds->IsEmpty())
            cds->Delete();
    });
}

void TDmNotificacao::NotificarUltimaNaoVisualizada(TipoNotificacao Tipo)
{
    if (!FOnNovaNotificacao || !cds->Active())
        return;
    // The cursor stays on the announced row, or at the end when none matches.
    for (cds->First(); !cds->Eof(); cds->Next())
        if (!visualizada->AsBoolean() && tipo->AsInteger() == int(Tipo)) {
            FOnNovaNotificacao(notificacao_id->AsInteger(), titulo->AsString(), descricao->AsString(), url->AsString());
            return;
        }
}

// The order of the tests matters: url is read only once the set is open and has a row.
bool TDmNotificacao::URLDisponivel() const { return cds->Active() && !cds->IsEmpty() && !url->AsString().isEmpty(); }
