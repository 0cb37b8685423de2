/*
 * Converts the bank catalogue to and from JSON. Reading goes from the list to each bank and on to
 * its wallets, under the same keys that writing emits, so a key renamed on one side must be
 * renamed on the other. Parsing and type conversion are left to the helpers in ZinvoBancosJSON.
 */
#include "finance/DadosBancosVO.h"

#include "finance/ZinvoBancosJSON.h"

using json = nlohmann::ordered_json;
namespace zj = ZinvoBancosJSON;

json TBancoVO::ToJSON() const
{
    // Starting from an explicit array writes a bank without wallets as [], where a default json
    // value would give null.
    json carteirasJ = json::array();
    for (const TCarteiraVO& c : carteiras)
        carteirasJ.push_back({{"codigo", c.codigo.toStdString()}, {"descricao", c.descricao.toStdString()},
                              {"registrada", c.registrada}});
    return {{"codigo", codigo.toStdString()},         {"carteiras", carteirasJ},
            {"observacoes", zj::Textos(observacoes)}, {"retornos", zj::Textos(retornos)},
            {"remessas", zj::Textos(remessas)},       {"outras_configuracoes", zj::Textos(outras_configuracoes)}};
}

json TListaBancosVO::ToJSON() const
{
    return {{"bancos", zj::ListaJSON(bancos)}};
}

std::optional<TListaBancosVO> TListaBancosVO::FromJSON(const QByteArray& Corpo)
{
    const std::optional<json> j = zj::Objeto(Corpo);
    // No object at all is kept apart from an object that lists no banks, which returns a value.
    if (!j)
        return std::nullopt;
    TListaBancosVO r;
    for (const json& b : zj::Objetos(*j, "bancos")) {
        TBancoVO banco;
        banco.codigo = zj::Texto(b, "codigo");
        for (const json& c : zj::Objetos(b, "carteiras"))
            banco.carteiras.append({zj::Texto(c, "codigo"), zj::Texto(c, "descricao"), zj::Booleano(c, "registrada")});
        banco.observacoes = zj::Textos(b, "observacoes");
        banco.retornos = zj::Textos(b, "retornos");
        banco.remessas = zj::Textos(b, "remessas");
        banco.outras_configuracoes = zj::Textos(b, "outras_configuracoes");
        r.bancos.append(std::move(banco));
    }
    return r;
}
