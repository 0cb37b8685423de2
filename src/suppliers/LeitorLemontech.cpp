/*
 * Reads a SOAP answer into nested records and writes them out as JSON, both through the same field
 * tables. LerEnvelope checks the envelope, raises a fault if there is one and passes the response
 * element to Ler; lerRegistro matches child elements with the table by name, and lerElemento and
 * lerValor convert them, returning to lerRegistro for a nested record. ParaJSON walks the same
 * tables through valorJSON and escreverJSON, so a field listed once is both read and written.
 */
#include "suppliers/LeitorLemontech.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"

#include <QTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Lemontech {

// The names are views into Lista, so its text has to outlive them. "A, B" gives "A" and "B";
// "A,,B" has an empty name in the middle, while a comma at the very end adds none.
std::vector<std::string_view> SepararNomesEnum(std::string_view Lista)
{
    std::vector<std::string_view> nomes;
    while (!Lista.empty()) {
        const size_t fim = Lista.find(',');
        std::string_view nome = Lista.substr(0, fim);
        while (!nome.empty() && nome.front() == ' ')
            nome.remove_prefix(1);
        while (!nome.empty() && nome.back() == ' ')
            nome.remove_suffix(1);
        nomes.push_back(nome);
        // Needed to end the loop: npos + 1 wraps to 0, so the removal below would take nothing
        // away and the last name would repeat forever.
        if (fim == std::string_view::npos)
            break;
        Lista.remove_prefix(fim + 1);
    }
    return nomes;
}

} // namespace Lemontech

namespace {

using namespace Lemontech;

const char kXsi[] = "http://www.w3.org/2001/XMLSchema-instance";

// One field of record R. The member's type is hidden inside the two functions, which lets fields
// of different types share one table.
template <class R>
struct TCampoLemontech
{
    const char* Nome;
    void (*Ler)(R&, xmlNodePtr);
    void (*Escrever)(const R&, json&);
};

// Has no general body: LEMONTECH_TABELA specializes it for each listed record, and a record type
// left out of the list does not build.
template <class R>
std::span<const TCampoLemontech<R>> camposLemontech();

[[noreturn]] void valorInvalido(xmlNodePtr No, std::string_view Texto, const char16_t* Tipo)
{
    throw EValidationError(u"Retorno do web service inválido: o valor \"%1\" de %2 não é %3."_s.arg(
        QString::fromUtf8(Texto.data(), qsizetype(std::min<size_t>(Texto.size(), 100))),
        QString::fromUtf8(reinterpret_cast<const char*>(No->name)), QString::fromUtf16(Tipo)));
}

// The element's text: its one text node as it is, else the concatenation.
struct TTextoNo
{
    // Points into the XML document or into Copia, so it is valid only while both the document and
    // this object live. The readers keep the object as a named local until they have finished with
    // the text.
    std::string_view Texto;
    std::string Copia;
    explicit TTextoNo(xmlNodePtr No)
    {
        xmlNodePtr c = No->children;
        if (!c) {
            // An element without children has an empty text: fine for a QString, an error for a
            // number, boolean, date or time.
            return;
        } else if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)) {
            Texto = reinterpret_cast<const char*>(c->content);
        } else {
            // Comments or several text nodes split the content; libxml2 joins it in a buffer of
            // its own, which is copied and then has to be released with xmlFree.
            xmlChar* t = xmlNodeGetContent(No);
            Copia = t ? reinterpret_cast<const char*>(t) : "";
            xmlFree(t);
            Texto = Copia;
        }
    }
};

// The range from tab to carriage return covers the control characters that count as white space,
// whatever the locale.
std::string_view aparado(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || (t.front() >= '\t' && t.front() <= '\r')))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r')))
        t.remove_suffix(1);
    return t;
}

bool nulo(xmlNodePtr No)
{
    for (xmlAttrPtr a = No->properties; a; a = a->next) {
        // The attribute is recognised by its namespace address, not its prefix; a "nil" without
        // that namespace is ignored.
        if (std::strcmp(reinterpret_cast<const char*>(a->name), "nil") != 0 || !a->ns ||
            std::strcmp(reinterpret_cast<const char*>(a->ns->href), kXsi) != 0)
            continue;
        const std::string_view v = a->children && a->children->content ? aparado(reinterpret_cast<const char*>(a->children->content))
                                                                        : std::string_view();
        return v == "true" || v == "1";
    }
    return false;
}

template <class T>
void lerValor(T& Valor, xmlNodePtr No);

template <class R>
void lerRegistro(R& Registro, xmlNodePtr No)
{
    const std::span<const TCampoLemontech<R>> campos = camposLemontech<R>();
    const size_t n = campos.size();
    size_t cursor = 0;
    for (xmlNodePtr c = No->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const char* nome = reinterpret_cast<const char*>(c->name);
        // Elements come in document order: the next one is mostly where the last one was read.
        size_t i = cursor;
        // k counts the names tried while i goes round the table from the cursor: with 5 fields and
        // the cursor at 3 the order is 3, 4, 0, 1, 2. Reaching n means that no field has this
        // name.
        size_t k = 0;
        for (; k < n; ++k, i = i + 1 == n ? 0 : i + 1)
            if (std::strcmp(campos[i].Nome, nome) == 0)
                break;
        if (k == n)
            continue; // nothing reads it
        // Stays on the field just matched, not the one after it, so the repeated elements of a
        // list match at the first comparison.
        cursor = i;
        campos[i].Ler(Registro, c);
    }
}

// The branch is chosen at compile time by the member's type. Whatever is not one of the listed
// simple types or an enum is taken as a nested record, so a new simple type needs its own branch
// before the last one.
template <class T>
void lerValor(T& Valor, xmlNodePtr No)
{
    if constexpr (std::is_same_v<T, QString>) {
        const TTextoNo t(No);
        // Texts keep their surrounding white space; the other simple types are trimmed before
        // conversion.
        Valor = QString::fromUtf8(t.Texto.data(), qsizetype(t.Texto.size()));
    } else if constexpr (std::is_same_v<T, int>) {
        const TTextoNo t(No);
        std::string_view v = aparado(t.Texto);
        // from_chars does not accept a leading plus sign, so "+5" would fail without this.
        if (!v.empty() && v.front() == '+')
            v.remove_prefix(1);
        const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), Valor);
        // The whole text has to be used: "12a" stops early and raises, and a number too large for
        // int is reported through the error code.
        if (v.empty() || erro != std::errc() || fim != v.data() + v.size())
            valorInvalido(No, t.Texto, u"um número inteiro");
    } else if constexpr (std::is_same_v<T, bool>) {
        const TTextoNo t(No);
        const std::string_view v = aparado(t.Texto);
        if (v == "true" || v == "1")
            Valor = true;
        else if (v == "false" || v == "0")
            Valor = false;
        else
            valorInvalido(No, t.Texto, u"true nem false");
    } else if constexpr (std::is_same_v<T, Currency>) {
        const TTextoNo t(No);
        const std::string_view v = aparado(t.Texto);
        const QString texto = QString::fromLatin1(v.data(), qsizetype(v.size()));
        if (const std::optional<Currency> c = Currency::parse(texto)) {
            Valor = *c;
        } else {
            // xs:double also has exponents ("1.5E2").
            bool ok = false;
            const double d = texto.toDouble(&ok);
            if (!ok || !std::isfinite(d) || std::abs(d) > 9.0e14)
                valorInvalido(No, t.Texto, u"um número");
            Valor = Currency::fromDouble(d);
        }
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        const TTextoNo t(No);
        if (!TLeitorLemontech::LerDataHora(aparado(t.Texto), Valor))
            valorInvalido(No, t.Texto, u"uma data e hora");
    } else if constexpr (std::is_same_v<T, QDate>) {
        const TTextoNo t(No);
        const std::string_view v = aparado(t.Texto);
        // A date may carry a zone, which says nothing of the day.
        QDateTime dh;
        // Midnight is added so that LerDataHora can check the digits and the calendar:
        // "2024-03-05-03:00" gives 5 March 2024. What follows the tenth character is not examined.
        if (v.size() < 10 || !TLeitorLemontech::LerDataHora(std::string(v.substr(0, 10)) + "T00:00:00", dh))
            valorInvalido(No, t.Texto, u"uma data");
        Valor = dh.date();
    } else if constexpr (std::is_enum_v<T>) {
        const TTextoNo t(No);
        if (!EnumDe(aparado(t.Texto), Valor))
            valorInvalido(No, t.Texto, u"um valor conhecido");
    } else {
        lerRegistro(Valor, No);
    }
}

template <class T>
void lerElemento(TOpcional<T>& Opcional, xmlNodePtr No)
{
    // Starting afresh makes a repeated element replace the earlier one whole, instead of mixing
    // the members of two records.
    Opcional = TOpcional<T>();
    Opcional.Presente = true;
    if (nulo(No))
        Opcional.Nulo = true;
    else
        lerValor(Opcional.Valor, No);
}

template <class T>
void lerElemento(QList<T>& Lista, xmlNodePtr No)
{
    // A nil item still adds a default value, so the list keeps the number and order of the
    // elements.
    Lista.emplace_back();
    if (!nulo(No))
        lerValor(Lista.back(), No);
}

std::string texto(const QString& s) { return s.toStdString(); }

template <class T>
json valorJSON(const T& Valor)
{
    if constexpr (std::is_same_v<T, QString>) {
        return texto(Valor);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
        return Valor;
    } else if constexpr (std::is_same_v<T, Currency>) {
        // Written as text to keep the decimal digits exact; a JSON number would pass through
        // binary floating point.
        return texto(Valor.toString());
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return texto(Valor.toString(Qt::ISODateWithMs));
    } else if constexpr (std::is_same_v<T, QDate>) {
        return texto(Valor.toString(Qt::ISODate));
    } else if constexpr (std::is_enum_v<T>) {
        return std::string(NomeEnum(Valor));
    } else {
        json j = json::object();
        for (const TCampoLemontech<T>& c : camposLemontech<T>())
            c.Escrever(Valor, j);
        return j;
    }
}

template <class T>
void escreverJSON(json& J, const char* Nome, const TOpcional<T>& Opcional)
{
    // Keeps the three states apart: an absent field leaves no key, a nil one gives null, and a
    // present one its value.
    if (Opcional.Presente)
        J[Nome] = Opcional.Nulo ? json() : valorJSON(Opcional.Valor);
}

template <class T>
void escreverJSON(json& J, const char* Nome, const QList<T>& Lista)
{
    // An empty list leaves no key at all, not an empty array.
    if (Lista.isEmpty())
        return;
    json a = json::array();
    for (const T& v : Lista)
        a.push_back(valorJSON(v));
    J[Nome] = std::move(a);
}

// One table per record, in the order the records contain each other.
#define LEMONTECH_CAMPO(T, n)                                                                       \
    TCampoLemontech<Reg>{#n, [](Reg& r, xmlNodePtr no) { lerElemento(r.n, no); },                   \
                         [](const Reg& r, json& j) { escreverJSON(j, #n, r.n); }},
// LISTA expects two field macros, and both are LEMONTECH_CAMPO because the overloads of
// lerElemento and escreverJSON tell a TOpcional from a QList. The member's name doubles as the
// element's name and JSON key, so renaming a member changes what is read. The table is static,
// which keeps the returned span valid.
#define LEMONTECH_TABELA(Nome, LISTA)                                                               \
    template <>                                                                                     \
    std::span<const TCampoLemontech<Nome>> camposLemontech<Nome>()                                  \
    {                                                                                               \
        using Reg = Nome;                                                                           \
        static const TCampoLemontech<Reg> tabela[] = {LISTA(LEMONTECH_CAMPO, LEMONTECH_CAMPO)};     \
        return tabela;                                                                              \
    }
LEMONTECH_REGISTROS(LEMONTECH_TABELA)
#undef LEMONTECH_TABELA
#undef LEMONTECH_CAMPO

int doisDigitos(const char* p, bool& ok)
{
    // The flag is only ever cleared, so several reads can share one and be checked together. The
    // number returned for bad digits is meaningless, and p must have two characters to read.
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        ok = false;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

// Valor is assigned only just before a true return; on failure it keeps what it had.
bool TLeitorLemontech::LerDataHora(std::string_view t, QDateTime& Valor)
{
    // yyyy-MM-ddTHH:mm:ss[.fff…][Z|±hh:mm]
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':')
        return false;
    bool ok = true;
    int ano = 0;
    for (int i = 0; i < 4; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        ano = ano * 10 + (t[i] - '0');
    }
    const int mes = doisDigitos(t.data() + 5, ok), dia = doisDigitos(t.data() + 8, ok);
    const int hora = doisDigitos(t.data() + 11, ok), minuto = doisDigitos(t.data() + 14, ok), segundo = doisDigitos(t.data() + 17, ok);
    size_t p = 19;
    int ms = 0;
    if (p < t.size() && t[p] == '.') {
        int casas = 0;
        // Digits after the third are counted but dropped, and the loop below fills up short
        // fractions: ".5" becomes 500 ms and ".1239" becomes 123 ms.
        for (++p; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p, ++casas)
            if (casas < 3)
                ms = ms * 10 + (t[p] - '0');
        if (casas == 0)
            return false;
        for (; casas < 3; ++casas)
            ms *= 10;
    }
    const QDate data(ano, mes, dia);
    // 24:00:00 is the end of the day.
    const bool fimDoDia = hora == 24 && minuto == 0 && segundo == 0 && ms == 0;
    // QTime does not accept hour 24, so the hour becomes 0 and the day moves forward:
    // 2024-12-31T24:00:00 is 2025-01-01T00:00:00.
    const QTime hora_(fimDoDia ? 0 : hora, minuto, segundo, ms);
    if (!ok || !data.isValid() || !hora_.isValid())
        return false;
    const QDate dia_ = fimDoDia ? data.addDays(1) : data;
    if (p == t.size()) {
        // Without a zone the value is taken as local time.
        Valor = QDateTime(dia_, hora_);
        return true;
    }
    if (t.substr(p) == "Z") {
        Valor = QDateTime(dia_, hora_, Qt::UTC);
        return true;
    }
    if (t.size() - p != 6 || (t[p] != '+' && t[p] != '-') || t[p + 3] != ':')
        return false;
    const int oh = doisDigitos(t.data() + p + 1, ok), om = doisDigitos(t.data() + p + 4, ok);
    if (!ok || oh > 14 || om > 59)
        return false;
    // "-03:00" gives -10800 seconds and "+05:30" gives 19800; the minutes take the sign as well.
    const int segundos = (oh * 3600 + om * 60) * (t[p] == '-' ? -1 : 1);
    Valor = QDateTime(dia_, hora_, Qt::OffsetFromUTC, segundos);
    return true;
}

Lemontech::pesquisarSolicitacaoResponse TLeitorLemontech::Ler(xmlNodePtr Resposta)
{
    pesquisarSolicitacaoResponse r;
    // A null element gives a response with no field present.
    if (Resposta)
        lerRegistro(r, Resposta);
    return r;
}

Lemontech::pesquisarSolicitacaoResponse TLeitorLemontech::LerEnvelope(const QByteArray& Envelope)
{
    // Owns the nodes used below, so it has to live until Ler returns. The records hold converted
    // copies and do not depend on it afterwards.
    const TNFERespostaXML doc(Envelope, u"Retorno do web service inválido: %1"_s);
    xmlNodePtr raiz = doc.Raiz();
    xmlNodePtr corpo = std::strcmp(reinterpret_cast<const char*>(raiz->name), "Envelope") == 0 ? TNFERespostaXML::Filho(raiz, "Body") : nullptr;
    if (!corpo)
        throw EValidationError(u"Retorno do web service inválido: a resposta não é um envelope SOAP."_s);
    xmlNodePtr primeiro = TNFERespostaXML::PrimeiroElemento(corpo);
    // Tested before the response is looked for, so the server's own message is raised instead of
    // the one about a missing response.
    if (primeiro && std::strcmp(reinterpret_cast<const char*>(primeiro->name), "Fault") == 0) {
        const QString texto = TNFERespostaXML::Texto(TNFERespostaXML::Localizar(primeiro, "faultstring")).trimmed();
        // The fault code stands in when the fault text is empty or blank.
        throw ESOAPFault(texto.isEmpty() ? TNFERespostaXML::Texto(TNFERespostaXML::Localizar(primeiro, "faultcode")).trimmed() : texto);
    }
    xmlNodePtr resposta = TNFERespostaXML::Filho(corpo, "pesquisarSolicitacaoResponse");
    if (!resposta)
        throw EValidationError(u"Retorno do web service inválido: a resposta não contém pesquisarSolicitacaoResponse."_s);
    return Ler(resposta);
}

nlohmann::ordered_json TLeitorLemontech::ParaJSON(const Lemontech::pesquisarSolicitacaoResponse& Resposta)
{
    return valorJSON(Resposta);
}
