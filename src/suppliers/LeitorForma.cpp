/*
 * Turns the service's JSON answers into records. documentoForma parses the text and insists on an
 * object, then registrosForma walks its list and hands each item to the reader of that record
 * type. A wrong shape anywhere raises an exception, so a caller gets a whole result or none. Dates
 * and amounts stay as text in the records; LerDataHora and LerValor convert them on request, so a
 * bad date does not prevent a list from being read.
 */
#include "suppliers/LeitorForma.h"

#include "data/CurrencyUtils.h"
#include "platform/Exception.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;
using JSON = nlohmann::ordered_json;

namespace {

[[noreturn]] void erroMapeamentoForma() { throw Exception(u"Marshalling error"_s); }

// A text member; absent or null is empty, any other type cannot be mapped.
QString textoForma(const JSON& Objeto, const char* Chave)
{
    const auto it = Objeto.find(Chave);
    if (it == Objeto.end() || it->is_null())
        return {};
    if (!it->is_string())
        erroMapeamentoForma();
    return QString::fromStdString(it->get<std::string>());
}

int inteiroForma(const JSON& Objeto, const char* Chave)
{
    const auto it = Objeto.find(Chave);
    if (it == Objeto.end() || it->is_null())
        return 0;
    // Unsigned values are tested first because the library also counts them as integers, and one
    // above the signed 64-bit range would turn negative if read as signed. 3000000000 is above
    // 2147483647 and raises.
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            erroMapeamentoForma();
        return int(it->get<std::uint64_t>());
    }
    // Numbers with a fraction part, even 12.0, and numbers written as text are refused rather than
    // converted.
    if (!it->is_number_integer())
        erroMapeamentoForma();
    const std::int64_t v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        erroMapeamentoForma();
    return int(v);
}

// The answer's object, or nullopt for an empty text.
std::optional<JSON> documentoForma(const QString& Texto)
{
    if (Texto.trimmed().isEmpty())
        return std::nullopt;
    // With exceptions turned off, a syntax error yields a discarded value, which the next test
    // turns into the same error as a root that is not an object.
    JSON j = JSON::parse(Texto.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        erroMapeamentoForma();
    return j;
}

// The `results` list read record by record; absent or null is an empty list.
template <typename T, typename Ler>
QList<T> registrosForma(const JSON& Documento, Ler ler)
{
    QList<T> r;
    const auto it = Documento.find("results");
    if (it == Documento.end() || it->is_null())
        return r;
    if (!it->is_array())
        erroMapeamentoForma();
    r.reserve(qsizetype(it->size()));
    for (const JSON& item : *it) {
        // A missing list is accepted, but a null item inside a list is not: it raises instead of
        // being skipped.
        if (!item.is_object())
            erroMapeamentoForma();
        r.append(ler(item));
    }
    return r;
}

Forma::TPessoaVenda lerPessoaVendaForma(const JSON& o)
{
    // The values fill the struct by position and are all texts, so a changed order here or in
    // TPessoaVenda would still compile and put data in the wrong members.
    return {textoForma(o, "IdPassageiro"), textoForma(o, "Nome"), textoForma(o, "Sobrenome"), textoForma(o, "Nascimento"), textoForma(o, "Inscricao")};
}

Forma::TPessoa lerPessoaForma(const JSON& o)
{
    Forma::TPessoa p;
    p.Nome = textoForma(o, "Nome");
    p.SobrenomeCompleto = textoForma(o, "SobrenomeCompleto");
    p.Sobrenome = textoForma(o, "Sobrenome");
    p.Rg = textoForma(o, "Rg");
    p.Cpf = textoForma(o, "Cpf");
    p.Email = textoForma(o, "Email");
    p.Sexo = textoForma(o, "Sexo");
    p.Logradouro = textoForma(o, "Logradouro");
    p.Numero = textoForma(o, "Numero");
    p.Complemento = textoForma(o, "Complemento");
    p.Bairro = textoForma(o, "Bairro");
    p.Cidade = textoForma(o, "Cidade");
    p.Estado = textoForma(o, "Estado");
    p.Cep = textoForma(o, "Cep");
    p.Telefone = textoForma(o, "Telefone");
    p.Celular = textoForma(o, "Celular");
    p.TelefoneComercial = textoForma(o, "TelefoneComercial");
    p.Passaporte = textoForma(o, "Passaporte");
    p.Nascimento = textoForma(o, "Nascimento");
    return p;
}

Forma::TPagante lerPaganteForma(const JSON& o)
{
    // Filled by position as well: the order has to follow the declaration of TPagante.
    return {textoForma(o, "Nome"),     textoForma(o, "Rg"),    textoForma(o, "Cpf"),        textoForma(o, "Email"),      textoForma(o, "Telefone"),
            textoForma(o, "TelefoneComercial"), textoForma(o, "Ramal"), textoForma(o, "Observacao"), textoForma(o, "Parentesco")};
}

Forma::TViagem lerViagemForma(const JSON& o)
{
    Forma::TViagem v;
    v.IdCheckin = inteiroForma(o, "IdCheckin");
    v.IdViagem = textoForma(o, "IdViagem");
    v.Viagem = textoForma(o, "Viagem");
    v.De = textoForma(o, "De");
    v.Ate = textoForma(o, "Ate");
    v.Inscricao = textoForma(o, "Inscricao");
    v.MnTaxa = textoForma(o, "MnTaxa");
    v.MnPgc = textoForma(o, "MnPgc");
    v.ValorNetoForma = textoForma(o, "ValorNetoForma");
    v.ValorTotalViagem = textoForma(o, "ValorTotalViagem");
    return v;
}

Forma::TPagamento lerPagamentoForma(const JSON& o)
{
    Forma::TPagamento p;
    p.FormaPagamento = textoForma(o, "FormaPagamento");
    p.Valor = textoForma(o, "Valor");
    p.Vencimento = textoForma(o, "Vencimento");
    p.CardNumber = textoForma(o, "CardNumber");
    p.PaymentParc = inteiroForma(o, "PaymentParc");
    p.AuthNumber = textoForma(o, "AuthNumber");
    return p;
}

// The common path of the answers that carry nothing but a list. T is named by the caller because
// it cannot be deduced from the reader passed in.
template <typename R, typename T, typename Ler>
std::optional<R> resultadoForma(const QString& Texto, Ler ler)
{
    const std::optional<JSON> d = documentoForma(Texto);
    if (!d)
        return std::nullopt;
    R r;
    r.results = registrosForma<T>(*d, ler);
    return r;
}

} // namespace

namespace Forma {

std::optional<TResultPessoaVenda> TLeitorForma::LerPessoaVenda(const QString& Texto)
{
    const std::optional<JSON> d = documentoForma(Texto);
    if (!d)
        return std::nullopt;
    TResultPessoaVenda r;
    r.results = registrosForma<TPessoaVenda>(*d, lerPessoaVendaForma);
    // Read in addition to the list, which is why this answer does not use resultadoForma. An
    // answer with only an error gives an empty list and a filled text.
    r.error = textoForma(*d, "error");
    return r;
}

std::optional<TResultPessoa> TLeitorForma::LerPessoa(const QString& Texto)
{
    return resultadoForma<TResultPessoa, TPessoa>(Texto, lerPessoaForma);
}

std::optional<TResultPagante> TLeitorForma::LerPagante(const QString& Texto)
{
    return resultadoForma<TResultPagante, TPagante>(Texto, lerPaganteForma);
}

std::optional<TResultViagem> TLeitorForma::LerViagem(const QString& Texto)
{
    return resultadoForma<TResultViagem, TViagem>(Texto, lerViagemForma);
}

std::optional<TResultPagamento> TLeitorForma::LerPagamento(const QString& Texto)
{
    return resultadoForma<TResultPagamento, TPagamento>(Texto, lerPagamentoForma);
}

QDateTime TLeitorForma::LerDataHora(const QString& Texto)
{
    // The length chooses the format: 10 characters are a date at midnight, 19 with a space in the
    // middle a date and time. Other texts, including one with "T" as the separator, leave the
    // result invalid and raise below, as does an impossible day like 2024-02-30.
    const QString t = Texto.trimmed();
    QDateTime r;
    if (t.size() == 10)
        r = QDateTime(QDate::fromString(t, u"yyyy-MM-dd"_s), QTime(0, 0));
    else if (t.size() == 19 && t.at(10) == u' ')
        r = QDateTime::fromString(t, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!r.isValid() || !r.date().isValid())
        throw EConvertError(u"'%1' não é uma data válida."_s.arg(Texto));
    return r;
}

Currency TLeitorForma::LerValor(const QString& Texto)
{
    // The separators are fixed here so that the machine's regional settings do not change how
    // "1234,56" is read.
    TFormatSettings f;
    f.DecimalSeparator = u',';
    f.ThousandSeparator = QChar();
    f.CurrencyString.clear();
    return TCurrencyUtils::StrCurrToCurrDef(Texto, Currency(), f);
}

TValoresViagem ValoresViagem(const TViagem& Viagem)
{
    const Currency total = TLeitorForma::LerValor(Viagem.ValorTotalViagem);
    const Currency neto = TLeitorForma::LerValor(Viagem.ValorNetoForma);
    const Currency taxa1 = TLeitorForma::LerValor(Viagem.MnTaxa);
    const Currency taxa2 = TLeitorForma::LerValor(Viagem.MnPgc);
    // The four amounts add up to the total. With a total of 1000, a net of 900 and taxes of 50 and
    // 30, the value is 820 and the fee 100: 820 + 50 + 30 + 100 = 1000. An unreadable amount takes
    // part as 0.
    return {neto - taxa1 - taxa2, taxa1, taxa2, total - neto};
}

bool PagamentoCartao(const TPagamento& Pagamento)
{
    // The word may stand anywhere in the description. An unreadable amount is read as 0 and so
    // does not qualify.
    return Pagamento.FormaPagamento.contains(u"Cartão"_s, Qt::CaseSensitive) && TLeitorForma::LerValor(Pagamento.Valor) > Currency();
}

} // namespace Forma
