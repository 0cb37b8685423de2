#include "billing/ZinvoAPIFatura.h"

#include "shell/AsyncAPIRESTClient.h"
#include "shell/ZinvoWeb.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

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
    if (Emissao.isValid())
        info.issue_date = Emissao;
    return info;
}

json TFaturaAvulsaInfo::ToJSON() const
{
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

TZinvoAPIFatura::~TZinvoAPIFatura() = default;

TAsyncAPIRESTClient& TZinvoAPIFatura::AsyncAPIClient()
{
    if (!FAsyncAPIClient)
        FAsyncAPIClient = std::make_unique<TAsyncAPIRESTClient>(TZinvoWeb::URLAPIV1(), GetRestClient());
    FAsyncAPIClient->setAcaoIniciadora(FAcaoIniciadora);
    return *FAsyncAPIClient;
}

void TZinvoAPIFatura::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta)
{
    // A process's HTTP errors are the asynchronous client's to tell, with their status.
    if (FAssincrono)
        return;
    TZinvoAPI::LancarErroAPI(Erro, Resposta);
}

bool TZinvoAPIFatura::executarAssincrono(const std::function<void()>& Operacao)
{
    for (;;) {
        try {
            FAssincrono = true;
            Operacao();
            FAssincrono = false;
            return true;
        } catch (const EAsyncProcessError& e) {
            FAssincrono = false;
            const std::function<bool()>* tratar = e.Erro() == u"current_paid"_s     ? &OnFaturaLiquidada
                                                  : e.Erro() == u"current_closed"_s ? &OnFaturaFechada
                                                                                    : nullptr;
            if (!tratar || !*tratar)
                throw;
            if (!(*tratar)())
                return false;
        } catch (...) {
            FAssincrono = false;
            throw;
        }
    }
}

QString TZinvoAPIFatura::GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                           const QDate& Emissao, const QDate& Vencimento)
{
    const json corpo = TFaturaAvulsaInfo::Criar(Itens, Descricao, Emissao, Vencimento).ToJSON();
    QString id;
    executarAssincrono([&] {
        AsyncAPIClient().ExecutarProcesso(u"/invoices"_s, corpo, [&](const TAsyncProcessResponse& r, const QString&) {
            const auto it = r.Json.find("id");
            if (it != r.Json.end())
                id = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                     : QString::fromStdString(it->dump());
            return true;
        });
    });
    return id;
}
