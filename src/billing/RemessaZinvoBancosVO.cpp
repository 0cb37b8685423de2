/*
 * Writes a boleto remittance as the JSON the service expects and reads its reply. On the way out
 * the objects nest: TRemessaVO wraps the remittance data under "remessa", and that data carries
 * its payments as a list. The ordered JSON type keeps the keys in the order they are written here,
 * so moving a line changes the output. On the way in, FromJSON gathers the errors and, when there
 * is one, the generated file with its numbering.
 */
#include "billing/RemessaZinvoBancosVO.h"

#include "finance/ZinvoBancosJSON.h"

using json = nlohmann::ordered_json;
namespace zj = ZinvoBancosJSON;

json TPagamentoRemessaVO::ToJSON() const
{
    // Texts leave as UTF-8 and stay JSON strings even when they hold digits: numero_boleto 12 goes
    // out as "12". An empty text still writes its key.
    const auto t = [](const QString& s) { return s.toStdString(); };
    return {{"valor", zj::Valor(valor)},
            {"data_emissao", zj::Data(data_emissao)},
            {"data_vencimento", zj::Data(data_vencimento)},
            {"numero_boleto", t(numero_boleto)},
            {"documento_sacado", t(documento_sacado)},
            {"nome_sacado", t(nome_sacado)},
            {"logradouro_sacado", t(logradouro_sacado)},
            {"numero_sacado", t(numero_sacado)},
            {"complemento_sacado", t(complemento_sacado)},
            {"bairro_sacado", t(bairro_sacado)},
            {"cep_sacado", t(cep_sacado)},
            {"cidade_sacado", t(cidade_sacado)},
            {"uf_sacado", t(uf_sacado)},
            {"percentual_mora_ao_mes", zj::Valor(percentual_mora_ao_mes)},
            {"dias_protesto", t(dias_protesto)},
            {"percentual_multa", zj::Valor(percentual_multa)},
            {"documento", t(documento)},
            {"tipo_ocorrencia", t(tipo_ocorrencia)},
            {"especie_titulo", t(especie_titulo)},
            {"instrucoes_boleto", t(instrucoes_boleto)}};
}

json TDadosRemessaVO::ToJSON() const
{
    const auto t = [](const QString& s) { return s.toStdString(); };
    // Each inner pair starts with a string, which is what makes the library build an object from
    // the list and not an array.
    return {{"codigo_banco", t(codigo_banco)},
            {"cedente", t(cedente)},
            {"agencia", t(agencia)},
            {"digito_agencia", t(digito_agencia)},
            {"conta_corrente", t(conta_corrente)},
            {"digito_conta", t(digito_conta)},
            {"nome_cedente", t(nome_cedente)},
            {"documento_cedente", t(documento_cedente)},
            {"logradouro_cedente", t(logradouro_cedente)},
            {"numero_cedente", t(numero_cedente)},
            {"complemento_cedente", t(complemento_cedente)},
            {"bairro_cedente", t(bairro_cedente)},
            {"cidade_cedente", t(cidade_cedente)},
            {"uf_cedente", t(uf_cedente)},
            {"cep_cedente", t(cep_cedente)},
            {"convenio", t(convenio)},
            {"carteira", t(carteira)},
            {"variacao", t(variacao)},
            {"particularidades", t(particularidades)},
            {"sequencial_remessa", t(sequencial_remessa)},
            {"instrucoes", t(instrucoes)},
            {"pagamentos", zj::ListaJSON(pagamentos)}};
}

json TRemessaVO::ToJSON() const
{
    // The double braces matter: with a single pair the library would build a two-element array,
    // the text "remessa" followed by the data.
    return {{"remessa", remessa.ToJSON()}};
}

QList<TErroBoleto> TErroBoleto::Ler(const json& Objeto, const char* Chave)
{
    QList<TErroBoleto> r;
    // Here numero_boleto is read as an integer, while the request and the numbering hold it as
    // text, so comparing them takes a conversion.
    for (const json& e : zj::Objetos(Objeto, Chave))
        r.append({zj::Inteiro(e, "numero_boleto"), zj::Textos(e, "mensagens")});
    return r;
}

std::optional<TRetornoRemessaVO> TRetornoRemessaVO::FromJSON(const QByteArray& Corpo)
{
    const std::optional<json> j = zj::Objeto(Corpo);
    if (!j)
        return std::nullopt;
    TRetornoRemessaVO r;
    r.erros = zj::Texto(*j, "erros");
    r.erros_boletos = TErroBoleto::Ler(*j, "erros_boletos");
    r.erros_remessa = zj::Textos(*j, "erros_remessa");
    // A missing key and a JSON null both leave r.remessa empty, so a caller can tell a reply
    // without a file from one whose file has empty content. The error members are read before this
    // and are kept in both cases.
    if (const auto it = j->find("remessa"); it != j->end() && !it->is_null()) {
        const json& d = zj::SubObjeto(*j, "remessa");
        TDadosRetornoRemessaVO dados;
        dados.arquivo = zj::Texto(d, "arquivo");
        dados.nome = zj::Texto(d, "nome");
        for (const json& n : zj::Objetos(d, "numeracao"))
            dados.numeracao.append({zj::Texto(n, "numero_boleto"), zj::Texto(n, "nosso_numero")});
        r.remessa = std::move(dados);
    }
    return r;
}
