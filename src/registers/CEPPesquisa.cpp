/*
 * Asks the postal-code service for one code and turns its JSON answer into a plain record. The
 * constructor prepares the HTTP client once; each query then builds the resource, fetches it and
 * hands the body to the static parser. The parser raises on a bad body, while a query logs the
 * failure and returns no value.
 */
#include "registers/CEPPesquisa.h"

#include "data/Log.h"
#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "platform/JsonReader.h"
#include "shell/RestClientConfigurador.h"
#include "shell/RestResource.h"

using namespace Qt::StringLiterals;

namespace {

// Gives a JSON scalar as text, so a field reads the same quoted or not: 3550308 and "3550308" both
// give "3550308". Null, arrays and objects give an empty string.
QString cepTexto(const nlohmann::ordered_json& v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number())
        return QString::fromStdString(v.dump());
    if (v.is_boolean())
        return v.get<bool>() ? u"true"_s : u"false"_s;
    return {};
}

} // namespace

TCEPPesquisa::TCEPPesquisa(QString EnderecoServico) : FEnderecoServico(std::move(EnderecoServico))
{
    // The query path starts with its own slash, so those at the end of the address would double
    // it.
    while (FEnderecoServico.endsWith(u'/'))
        FEnderecoServico.chop(1);
    FRestClient = TRestClientConfigurador::NovoRestClient(THttpConnectionKind::hctNetHttp);
    FRestClient->ConnectTimeout = TimeoutMs;
    FRestClient->SendTimeout = TimeoutMs;
    FRestClient->ReceiveTimeout = TimeoutMs;
    // Whatever the status, the body is the answer.
    FRestClient->SetOnError([](TRestClientZinvo::TErroRequisicao& erro) { erro.Ignorar = true; });
}

TCEPPesquisa::~TCEPPesquisa() = default;

std::optional<TDadosCEP> TCEPPesquisa::Pesquisar(const QString& CEP)
{
    try {
        TRestResource resource(FRestClient, FEnderecoServico + u"/ws/%1/json/"_s.arg(TStringUtils::SomenteNumeros(CEP)));
        const TRestResponse resposta = resource.Get();
        return LerResposta(resposta.Content);
    } catch (...) {
        TLog::Exception(std::current_exception(), u"Erro ao consultar CEP."_s);
        return std::nullopt;
    }
}

TDadosCEP TCEPPesquisa::LerResposta(const QByteArray& Corpo)
{
    TDadosCEP dados;
    const QByteArray corpo = Corpo.trimmed();
    if (corpo.isEmpty())
        return dados;
    // A malformed body parses to a discarded value, which is no object either.
    const nlohmann::ordered_json json = TJsonReader::parse(corpo);
    if (!json.is_object())
        throw Exception(u"Marshalling error"_s);
    auto texto = [&](const char* nome, QString& destino) {
        const auto it = json.find(nome);
        if (it != json.end())
            destino = cepTexto(*it);
    };
    texto("cep", dados.cep);
    texto("logradouro", dados.logradouro);
    texto("bairro", dados.bairro);
    texto("localidade", dados.localidade);
    texto("uf", dados.uf);
    texto("unidade", dados.unidade);
    texto("ibge", dados.ibge);
    texto("gia", dados.gia);
    // The flag is accepted as the boolean true or as the text "true"; other values, such as 1 or
    // "false", leave the record without error.
    if (const auto it = json.find("erro"); it != json.end())
        dados.erro = (it->is_boolean() && it->get<bool>()) || (it->is_string() && it->get<std::string>() == "true");
    return dados;
}
