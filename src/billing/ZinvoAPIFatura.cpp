/*
 * Sends invoice operations to the web API as JSON and repeats them while a callback agrees. Plain
 * requests run in executarSimples: LancarErroAPI, called during the request, notes the refusal in
 * FRecusa and the loop reads it afterwards. Server processes run in executarAssincrono, where the
 * refusal arrives as an EAsyncProcessError. FAssincrono tells LancarErroAPI which of the two is
 * under way, so it must be true only while a process runs. Both loops find the callback through
 * pergunta.
 */
#include "billing/ZinvoAPIFatura.h"

#include "shell/AsyncAPIRESTClient.h"
#include "shell/ZinvoWeb.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Case matters to Qt: MM is the month, mm the minutes. 5 March 2024 goes out as 2024-03-05.
const char* FormatoData = "yyyy-MM-dd";

} // namespace

TFaturaAvulsaInfo TFaturaAvulsaInfo::Criar(const QList<TIDValor>& Itens, const QString& Descricao,
                                           const QDate& Emissao, const QDate& Vencimento)
{
    TFaturaAvulsaInfo info;
    info.due_date = Vencimento;
    for (const TIDValor& i : Itens)
        if (!i.ID.isEmpty() && !i.Valor.isZero())
            info.items.append({i.ID, i.Valor});
    if (!Descricao.isEmpty())
        info.description = Descricao;
    // An invalid QDate means "not given": the optional stays unset and ToJSON leaves the key out.
    if (Emissao.isValid())
        info.issue_date = Emissao;
    return info;
}

json TFaturaAvulsaInfo::ToJSON() const
{
    // Made an array explicitly, so that no items give [] and not null.
    json itens = json::array();
    for (const TFaturaItem& i : items)
        itens.push_back({{"id", i.id.toStdString()}, {"value", i.value.toDouble()}});
    json j = {{"due_date", due_date.toString(QLatin1String(FormatoData)).toStdString()}, {"items", std::move(itens)}};
    if (description)
        j["description"] = description->toStdString();
    if (issue_date)
        j["issue_date"] = issue_date->toString(QLatin1String(FormatoData)).toStdString();
    return j;
}

TZinvoAPIFatura::TZinvoAPIFatura(std::shared_ptr<TRestClientZinvo> RestClient) : TZinvoAPI(std::move(RestClient)) {}

// Defined here because the header only forward-declares TAsyncAPIRESTClient, and unique_ptr needs
// the complete type to delete it.
TZinvoAPIFatura::~TZinvoAPIFatura() = default;

TAsyncAPIRESTClient& TZinvoAPIFatura::AsyncAPIClient()
{
    if (!FAsyncAPIClient)
        FAsyncAPIClient = std::make_unique<TAsyncAPIRESTClient>(TZinvoWeb::URLAPIV1(), GetRestClient());
    // Handed over on each call, not just at creation, so an action set later reaches the client
    // already built.
    FAsyncAPIClient->setAcaoIniciadora(FAcaoIniciadora);
    return *FAsyncAPIClient;
}

void TZinvoAPIFatura::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta)
{
    // A process's HTTP errors are the asynchronous client's to tell, with their status.
    if (FAssincrono)
        return;
    // Two tests: a null pointer is an error with no callback of its own, an empty function is a
    // callback nobody set. Both go on to the base class.
    if (const std::function<bool()>* p = pergunta(Resposta.error_id); p && *p) {
        FRecusa = Resposta.error_id;
        // executarSimples counts on the request returning normally after this, so that it can read
        // FRecusa.
        Erro.Ignorar = true;
        return;
    }
    TZinvoAPI::LancarErroAPI(Erro, Resposta);
}

// Returns the address of the member, not a copy, so callers see the callback as it is now set and
// must test both pointer and function.
const std::function<bool()>* TZinvoAPIFatura::pergunta(const QString& Erro) const
{
    return Erro == u"current_paid"_s ? &OnFaturaLiquidada : Erro == u"current_closed"_s ? &OnFaturaFechada : nullptr;
}

bool TZinvoAPIFatura::executarSimples(const std::function<void()>& Operacao)
{
    for (;;) {
        // Drops a refusal left by an earlier request; otherwise a successful run would be taken
        // for a refused one.
        FRecusa.clear();
        Operacao();
        if (FRecusa.isEmpty())
            return true;
        // Read and emptied in one step. The pointer needs no test: LancarErroAPI notes a refusal
        // only after finding a set callback for that code.
        const std::function<bool()>* p = pergunta(std::exchange(FRecusa, QString()));
        if (!(*p)())
            return false;
    }
}

bool TZinvoAPIFatura::executarAssincrono(const std::function<void()>& Operacao)
{
    for (;;) {
        try {
            // Set on each pass, because the catch below clears it before the callback is asked.
            FAssincrono = true;
            Operacao();
            FAssincrono = false;
            return true;
        } catch (const EAsyncProcessError& e) {
            // Cleared before the callback runs, so a plain request made from it has its errors
            // handled as usual.
            FAssincrono = false;
            const std::function<bool()>* tratar = pergunta(e.Erro());
            if (!tratar || !*tratar)
                throw;
            if (!(*tratar)())
                return false;
        } catch (...) {
            // Left set, the flag would make LancarErroAPI return without raising for later plain
            // requests.
            FAssincrono = false;
            throw;
        }
    }
}

QString TZinvoAPIFatura::GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                           const QDate& Emissao, const QDate& Vencimento)
{
    // Built once, outside the loop, so a repeated run sends the same body.
    const json corpo = TFaturaAvulsaInfo::Criar(Itens, Descricao, Emissao, Vencimento).ToJSON();
    QString id;
    executarAssincrono([&] {
        AsyncAPIClient().ExecutarProcesso(u"/invoices"_s, corpo, [&](const TAsyncProcessResponse& r, const QString&) {
            const auto it = r.Json.find("id");
            // A text id is taken without quotes, which dump would add; a numeric one, such as 15,
            // becomes "15". With no "id" the result stays empty.
            if (it != r.Json.end())
                id = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                     : QString::fromStdString(it->dump());
            return true;
        });
    });
    return id;
}

TMovimentacaoItemInfo TMovimentacaoItemInfo::Criar(const QList<TIDValor>& Itens, const QDate& Vencimento)
{
    TMovimentacaoItemInfo info;
    info.due_date = Vencimento;
    // Nothing is filtered here, unlike in TFaturaAvulsaInfo::Criar: items with a zero value go
    // too.
    for (const TIDValor& i : Itens)
        info.items << i.ID;
    return info;
}

json TMovimentacaoItemInfo::ToJSON() const
{
    json ids = json::array();
    for (const QString& i : items)
        ids.push_back(i.toStdString());
    return {{"due_date", due_date.toString(QLatin1String(FormatoData)).toStdString()}, {"items", std::move(ids)}};
}

// The loop's result is dropped, so the caller is not told when a callback declines.
void TZinvoAPIFatura::AdicionarItem(const QString& FaturaID, const QString& ItemID)
{
    executarSimples([&] { Post({u"invoices"_s, FaturaID, u"items_transfering"_s}, {{"items", {ItemID.toStdString()}}}); });
}

// Shared by the three Atualizar methods, which differ only in the field they send. False covers a
// declined callback as well as an answer without a usable id.
bool TZinvoAPIFatura::atualizarItem(const QString& ItemID, const json& Corpo)
{
    json resposta;
    if (!executarSimples([&] { resposta = Patch({u"invoices"_s, u"items"_s, ItemID}, Corpo); }))
        return false;
    const auto id = resposta.is_object() ? resposta.find("id") : resposta.end();
    if (id == resposta.end() || id->is_null())
        return false;
    // A string must have text; an id of another type counts whatever its value.
    return id->is_string() ? !id->get<std::string>().empty() : true;
}

bool TZinvoAPIFatura::AtualizarValor(const QString& ItemID, Currency Valor)
{
    return atualizarItem(ItemID, {{"value", Valor.toDouble()}});
}

bool TZinvoAPIFatura::AtualizarCentroCusto(const QString& ItemID, const QString& CentroCusto)
{
    return atualizarItem(ItemID, {{"cost_center", CentroCusto.toStdString()}});
}

bool TZinvoAPIFatura::AtualizarConferido(const QString& ItemID, bool Conferido)
{
    return atualizarItem(ItemID, {{"checked", Conferido}});
}

// Only the ids are sent; the values in the list play no part.
void TZinvoAPIFatura::ReprocessarItens(const QList<TIDValor>& Itens)
{
    json ids = json::array();
    for (const TIDValor& i : Itens)
        ids.push_back(i.ID.toStdString());
    executarSimples([&] { Post({u"invoices"_s, u"reprocess_items"_s}, {{"items", ids}}); });
}

// Posted once, outside executarSimples: no callback is asked and nothing is repeated.
void TZinvoAPIFatura::RecalcularVencimentos(const QString& RegraFaturamentoPessoaID)
{
    Post({u"invoices"_s, u"reprocess"_s}, {{"rule_person_id", RegraFaturamentoPessoaID.toStdString()}});
}

TFaturaNavegacaoInfo TZinvoAPIFatura::ConsultarNavegacao(const QString& FaturaID)
{
    const json resposta = Get({u"invoices"_s, FaturaID, u"available_directions"_s});
    // A direction that is missing, null or not a string gives an empty text, as does an answer
    // that is not an object.
    const auto texto = [&](const char* nome) {
        const auto it = resposta.is_object() ? resposta.find(nome) : resposta.end();
        return it != resposta.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    return {texto("next"), texto("previous")};
}

// The process's answer is not read; an error with no callback set for it leaves as an exception.
bool TZinvoAPIFatura::MoverItens(const QList<TIDValor>& Itens, const QDate& Vencimento)
{
    const json corpo = TMovimentacaoItemInfo::Criar(Itens, Vencimento).ToJSON();
    executarAssincrono([&] {
        AsyncAPIClient().ExecutarProcesso(u"/invoices/items_movement"_s, corpo,
                                          [](const TAsyncProcessResponse&, const QString&) { return true; });
    });
    return true;
}
