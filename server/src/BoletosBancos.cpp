/*
 * Turns a JSON request holding a list of boletos into a list of results in the same order, each
 * with either the printable boleto data or an error text. The entry point checks the request's
 * shape and hands each object to the calculation, which builds its own account object, so one
 * failing boleto doesn't stop the others. Input values pass through one lenient reader that trims
 * text and turns missing values into empty strings. The engine fills in the calculated fields, so
 * these are read only after its calculation succeeds.
 */
#include "BoletosBancos.h"

#include "billing/cobranca/ContaCorrente.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

using TBoletosBancos::dataEngine;
using TBoletosBancos::texto;

// QString holds UTF-16; toStdString gives the UTF-8 that the JSON library expects.
std::string s(const QString& t) { return t.toStdString(); }

// A CPF or CNPJ as printed on a boleto; anything else as given.
QString documentoImpresso(const QString& Documento)
{
    // Punctuation is dropped before counting, so formatted and bare input print alike: 12345678901
    // becomes 123.456.789-01.
    QString d;
    for (const QChar ch : Documento)
        if (ch.isDigit())
            d += ch;
    if (d.size() == 11)
        return u"%1.%2.%3-%4"_s.arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    if (d.size() == 14)
        return u"%1.%2.%3/%4-%5"_s.arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    // The original text is returned, not the digits collected above, so letters and separators
    // survive.
    return Documento;
}

json erroItem(const QString& id, const QString& erro) { return {{"id", s(id)}, {"error", s(erro)}}; }

json calcular(const json& b)
{
    const QString id = texto(b, "id");
    // Only the first three characters select the bank, so "237-2" is looked up as "237".
    const QString banco = texto(b, "codigo_banco").left(3);
    const QString agencia = texto(b, "agencia");
    const QString conta = texto(b, "conta_corrente");
    if (agencia.isEmpty())
        return erroItem(id, u"Agência não informada."_s);
    if (conta.isEmpty())
        return erroItem(id, u"Conta corrente não informada."_s);
    const std::unique_ptr<IContaCorrente> c = CoContaCorrente::Create();
    c->setCodigoBanco(banco);
    // An empty name after the code is set is how an unknown bank shows, so this check must follow
    // setCodigoBanco.
    if (c->NomeBanco().isEmpty())
        return erroItem(id, u"Banco %1 não suportado."_s.arg(banco.left(10)));
    c->Carteira = texto(b, "carteira");
    c->NomeCedente = texto(b, "cedente");
    c->CpfCnpjCedente = texto(b, "documento_cedente");
    // The account's values in the places the engine's banks read them.
    c->Configuracao[0] = agencia;
    c->Configuracao[1] = conta;
    c->Configuracao[2] = texto(b, "convenio");
    c->Configuracao[3] = texto(b, "variacao");
    // Held by reference: the values set here and the results read after the calculation are those
    // of the account's own document.
    TDocumentoCobranca& d = c->AdicionarDocumento();
    d.Id = id;
    // Set before the CEB case below, which pads it: CEB 12 and number 345 give 0012000345. Padding
    // doesn't shorten longer values.
    d.NumeroBoleto = texto(b, "boleto_numero");
    // A CEB agreement numbers its boletos as CEB and sequence.
    if (const QString ceb = texto(b, "codigo_ceb"); !ceb.isEmpty())
        d.NossoNumero = ceb.rightJustified(4, u'0') + d.NumeroBoleto.rightJustified(6, u'0');
    d.NumeroDocumento = texto(b, "documento");
    // A missing or malformed date reaches the engine as an empty string; it isn't rejected here.
    d.DataVencimento = dataEngine(texto(b, "data_vencimento"));
    d.DataDocumento = dataEngine(texto(b, "data_documento"));
    const std::optional<Currency> valor = Currency::parse(texto(b, "valor"));
    if (!valor)
        return erroItem(id, u"Valor do boleto inválido."_s);
    d.Valor = *valor;
    if (d.NumeroBoleto.isEmpty())
        return erroItem(id, u"Número do boleto não informado."_s);
    if (!c->CalcularDadosBoletos())
        return erroItem(id, c->ErroTexto);

    const QString local = texto(b, "local_pagamento");
    const QString especie = texto(b, "especie_documento");
    const QString aceite = texto(b, "aceite");
    // With both parts the printed code reads like "1234 / 56789"; without an agency code the
    // cedente code stands alone, with no stray separator.
    const QString agenciaCedente = c->CodigoAgencia();
    const QString cedente = c->CodigoCedente();
    json r = {{"banco", s(c->CodigoBanco())},
              {"carteira", s(c->Carteira)},
              {"variacao", s(texto(b, "variacao"))},
              {"codigo_cedente", s(agenciaCedente.isEmpty() ? cedente : agenciaCedente + u" / "_s + cedente)},
              {"cedente", s(texto(b, "cedente"))},
              {"cedente_endereco", s(texto(b, "cedente_endereco"))},
              {"documento_cedente", s(documentoImpresso(texto(b, "documento_cedente")))},
              {"sacado", s(texto(b, "sacado"))},
              {"sacado_endereco", s(texto(b, "sacado_endereco"))},
              {"sacado_documento", s(documentoImpresso(texto(b, "sacado_documento")))},
              {"local_pagamento", s(local.isEmpty() ? c->LocalPagamentoPadrao() : local)},
              {"codigo_barras", s(d.CodigoBarras)},
              {"boleto_numero", s(d.NumeroBoleto)},
              {"nosso_numero_boleto", s(d.NossoNumero)},
              {"linha_digitavel", s(d.LinhaDigitavel)},
              {"instrucoes_pagamento", s(texto(b, "instrucoes_boleto"))},
              {"avalista", s(texto(b, "avalista"))},
              {"avalista_documento", s(documentoImpresso(texto(b, "avalista_documento")))},
              {"especie_documento", s(especie.isEmpty() ? u"RC"_s : especie)},
              {"aceite", s(aceite.isEmpty() ? u"N"_s : aceite)},
              {"moeda_sigla", s(d.Moeda)}};
    return {{"id", s(id)}, {"boleto", std::move(r)}};
}

} // namespace

// Strings are trimmed and integers become decimal text. Any other type, including a fractional
// number, reads as empty, so an amount with cents has to arrive as a string.
QString TBoletosBancos::texto(const json& o, const char* nome)
{
    const auto it = o.find(nome);
    if (it == o.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    if (it->is_number_integer())
        return QString::number(it->get<long long>());
    return {};
}

// "2024-03-05" becomes "05/03/2024"; text that isn't a valid date in that form gives an empty
// string.
QString TBoletosBancos::dataEngine(const QString& iso)
{
    const QDate d = QDate::fromString(iso, u"yyyy-MM-dd"_s);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// ok reports only whether the request had a usable list: it's true even when every boleto in it
// failed, so callers must look at each item for "error".
json TBoletosBancos::emitir(const json& pedido, bool& ok)
{
    ok = false;
    // The order matters: the const operator[] needs an existing key, so contains must come first.
    if (!pedido.is_object() || !pedido.contains("boletos") || !pedido["boletos"].is_array())
        return {{"error", "Requisição inválida: informe a lista de boletos."}};
    json lista = json::array();
    for (const json& b : pedido["boletos"]) {
        if (!b.is_object()) {
            // An entry that isn't an object still gets a result, with an empty id, which keeps the
            // positions matching the request.
            lista.push_back(erroItem({}, u"Boleto inválido."_s));
            continue;
        }
        lista.push_back(calcular(b));
    }
    ok = true;
    return {{"boletos", std::move(lista)}};
}
