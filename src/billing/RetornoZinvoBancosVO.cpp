/*
 * Reads the service's reply about a bank return into a list of titles, each with its own list of
 * occurrence reasons. Dates and amounts stay as text, so nothing here checks or converts them.
 */
#include "billing/RetornoZinvoBancosVO.h"

#include "finance/ZinvoBancosJSON.h"

using json = nlohmann::ordered_json;
namespace zj = ZinvoBancosJSON;

std::optional<TListaRetornosTitulos> TListaRetornosTitulos::FromJSON(const QByteArray& Corpo)
{
    const std::optional<json> j = zj::Objeto(Corpo);
    if (!j)
        return std::nullopt;
    // From here on the result holds a value: a reply whose list has no titles gives an empty
    // titulos, unlike the nullopt of a blank body.
    TListaRetornosTitulos r;
    for (const json& t : zj::Objetos(*j, "titulos")) {
        TRetornoTituloVO v;
        v.nosso_numero = zj::Texto(t, "nosso_numero");
        v.numero_boleto = zj::Texto(t, "numero_boleto");
        v.data_credito = zj::Texto(t, "data_credito");
        v.valor_credito = zj::Texto(t, "valor_credito");
        v.tipo_ocorrencia = zj::Texto(t, "tipo_ocorrencia");
        v.ocorrencia = zj::Texto(t, "ocorrencia");
        v.data_ocorrencia = zj::Texto(t, "data_ocorrencia");
        v.vencimento = zj::Texto(t, "vencimento");
        v.valor = zj::Texto(t, "valor");
        for (const json& m : zj::Objetos(t, "motivo_ocorrencia"))
            v.motivo_ocorrencia.append({zj::Texto(m, "codigo"), zj::Texto(m, "descricao")});
        v.conta_com_dv = zj::Texto(t, "conta_com_dv");
        v.agencia = zj::Texto(t, "agencia");
        r.titulos.append(std::move(v));
    }
    return r;
}
