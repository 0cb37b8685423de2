/*
 * Converts boletos to the JSON sent for registration and reads the JSON answer back into value
 * objects. Going out, a boleto becomes one flat object and a list is wrapped under "boletos".
 * Coming in, the same key holds one entry per result, each with an id, an error text and,
 * optionally, the boleto's data. The key names are the contract with the other side, so renaming a
 * C++ field must leave its string alone.
 */
#include "billing/BoletoZinvoBancosVO.h"

#include "finance/ZinvoBancosJSON.h"

using json = nlohmann::ordered_json;
namespace zj = ZinvoBancosJSON;

json TBoletoVO::ToJSON() const
{
    // The JSON library expects UTF-8 in its strings, which toStdString produces.
    const auto t = [](const QString& s) { return s.toStdString(); };
    // The list becomes an object only because each element is a pair starting with a string; one
    // element of another shape would turn the whole into an array. The ordered type keeps the keys
    // in this sequence. Empty texts are sent as "", not left out, and numbers held as text, such
    // as boleto_numero, go out as strings.
    return {{"id", t(id)},
            {"codigo_banco", t(codigo_banco)},
            {"codigo_ceb", t(codigo_ceb)},
            {"cedente", t(cedente)},
            {"cedente_endereco", t(cedente_endereco)},
            {"documento_cedente", t(documento_cedente)},
            {"sacado", t(sacado)},
            {"sacado_documento", t(sacado_documento)},
            {"sacado_endereco", t(sacado_endereco)},
            {"valor", zj::Valor(valor)},
            {"agencia", t(agencia)},
            {"conta_corrente", t(conta_corrente)},
            {"carteira", t(carteira)},
            {"convenio", t(convenio)},
            {"variacao", t(variacao)},
            {"especie_documento", t(especie_documento)},
            {"boleto_numero", t(boleto_numero)},
            {"data_documento", zj::Data(data_documento)},
            {"data_vencimento", zj::Data(data_vencimento)},
            {"instrucoes_boleto", t(instrucoes_boleto)},
            {"local_pagamento", t(local_pagamento)},
            {"multa_atraso", zj::Valor(multa_atraso)},
            {"juros_dia_mes", zj::Valor(juros_dia_mes)},
            {"dias_protesto", t(dias_protesto)},
            {"banco_emite_boleto", t(banco_emite_boleto)},
            {"banco_gera_nosso_numero", t(banco_gera_nosso_numero)},
            {"aceite", t(aceite)},
            {"numero_ultima_remessa", t(numero_ultima_remessa)},
            {"outras_configuracoes", t(outras_configuracoes)},
            {"avalista", t(avalista)},
            {"avalista_documento", t(avalista_documento)},
            {"documento", t(documento)},
            {"demonstrativo", t(demonstrativo)}};
}

json TListaBoletosVO::ToJSON() const
{
    // The double braces matter: with a single pair this would be a two-element array instead of an
    // object with one key.
    return {{"boletos", zj::ListaJSON(boletos)}};
}

std::optional<TListaRetornosBoletos> TListaRetornosBoletos::FromJSON(const QByteArray& Corpo)
{
    // A body that yields no object gives nullopt, which a caller can tell apart from an answer
    // with zero boletos.
    const std::optional<json> j = zj::Objeto(Corpo);
    if (!j)
        return std::nullopt;
    TListaRetornosBoletos r;
    for (const json& item : zj::Objetos(*j, "boletos")) {
        TRetornoBoletoVO rb;
        rb.id = zj::Texto(item, "id");
        rb.error = zj::Texto(item, "error");
        // An absent or null "boleto" leaves rb.boleto unassigned, yet the entry is still appended
        // with its id and error, so a refused boleto is not lost. The end check must come first,
        // since the iterator cannot be read there.
        if (const auto it = item.find("boleto"); it != item.end() && !it->is_null()) {
            const json& b = zj::SubObjeto(item, "boleto");
            // Built anew for each entry, so no field carries over from the previous boleto.
            TRetornoDadosBoletoVO d;
            d.banco = zj::Texto(b, "banco");
            d.carteira = zj::Texto(b, "carteira");
            d.variacao = zj::Texto(b, "variacao");
            d.codigo_cedente = zj::Texto(b, "codigo_cedente");
            d.cedente = zj::Texto(b, "cedente");
            d.cedente_endereco = zj::Texto(b, "cedente_endereco");
            d.documento_cedente = zj::Texto(b, "documento_cedente");
            d.sacado = zj::Texto(b, "sacado");
            d.sacado_endereco = zj::Texto(b, "sacado_endereco");
            d.sacado_documento = zj::Texto(b, "sacado_documento");
            d.local_pagamento = zj::Texto(b, "local_pagamento");
            // Bar code and typeable line are read as two separate texts; neither is derived from
            // the other here.
            d.codigo_barras = zj::Texto(b, "codigo_barras");
            d.boleto_numero = zj::Texto(b, "boleto_numero");
            d.nosso_numero_boleto = zj::Texto(b, "nosso_numero_boleto");
            d.linha_digitavel = zj::Texto(b, "linha_digitavel");
            d.instrucoes_pagamento = zj::Texto(b, "instrucoes_pagamento");
            d.avalista = zj::Texto(b, "avalista");
            d.avalista_documento = zj::Texto(b, "avalista_documento");
            d.especie_documento = zj::Texto(b, "especie_documento");
            d.aceite = zj::Texto(b, "aceite");
            d.moeda_sigla = zj::Texto(b, "moeda_sigla");
            rb.boleto = std::move(d);
        }
        // Entries keep the order of the answer; rb is moved from and must not be read after this.
        r.boletos.append(std::move(rb));
    }
    return r;
}
