/*
 * Reads the XML export of bookings: parses the text, checks the root element and converts the
 * texts of its nodes to numbers, dates, times and amounts. The document object owns the libxml2
 * tree, and the node views hold bare pointers into it, so it must outlive them. Views look
 * children up by name at each read and hand back text; the integer accessor passes that text on to
 * the strict parser, while dates, times and amounts are converted by whoever calls the free
 * functions.
 */
#include "suppliers/ReserveExportacao.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "platform/Exception.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace Reserve {

const TFormatoExportacao& FormatoPadrao()
{
    static const TFormatoExportacao f;
    return f;
}

namespace {

// Digits only, at most MaxDigitos of them, as a number; -1 otherwise.
int digitos(QStringView T, int MinDigitos, int MaxDigitos)
{
    // The length limit also keeps the sum below from overflowing, as callers ask for four digits
    // at most.
    if (T.size() < MinDigitos || T.size() > MaxDigitos)
        return -1;
    int v = 0;
    for (QChar c : T) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

int LerInteiro(const QString& Texto)
{
    QStringView t(Texto);
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negativo = t.front() == u'-';
        t = t.mid(1);
    }
    int64_t v = 0;
    // Ten digits at most, since INT32_MAX has ten and any such number fits in 64 bits; an
    // eleven-digit text fails even if it starts with zeros.
    bool ok = !t.isEmpty() && t.size() <= 10;
    for (QChar c : t) {
        if (!ok || c < u'0' || c > u'9') {
            ok = false;
            break;
        }
        v = v * 10 + (c.unicode() - u'0');
    }
    if (negativo)
        v = -v;
    // The range is checked after the sign is applied, so "-2147483648" passes while "2147483648"
    // raises the error. A lone sign fails as empty.
    if (!ok || v > INT32_MAX || v < INT32_MIN)
        throw EConvertError(u"'%1' não é um valor inteiro válido."_s.arg(Texto));
    return int(v);
}

QDate LerData(const QString& Texto, const TFormatoExportacao& F)
{
    const auto partes = QStringView(Texto).split(F.DateSeparator);
    QDate d;
    if (partes.size() == 3) {
        const int dia = digitos(partes[0], 1, 2), mes = digitos(partes[1], 1, 2), ano = digitos(partes[2], 4, 4);
        // Rejects zero as well as the -1 of a failed part. "5/3/2024" gives 5 March 2024, "5/3/24"
        // fails on its two-digit year, and "31/02/2024" gets through here but leaves an invalid
        // QDate, caught below.
        if (dia > 0 && mes > 0 && ano > 0)
            d = QDate(ano, mes, dia);
    }
    if (!d.isValid())
        throw EConvertError(u"'%1' não é uma data válida."_s.arg(Texto));
    return d;
}

QTime LerHora(const QString& Texto, const TFormatoExportacao& F)
{
    const auto partes = QStringView(Texto).split(F.TimeSeparator);
    QTime h;
    if (partes.size() == 2 || partes.size() == 3) {
        const int hora = digitos(partes[0], 1, 2), minuto = digitos(partes[1], 1, 2);
        const int segundo = partes.size() == 3 ? digitos(partes[2], 1, 2) : 0;
        // Zero is valid here, unlike in dates. "9:05" gives 09:05:00, while "24:00" makes an
        // invalid QTime and raises the error below.
        if (hora >= 0 && minuto >= 0 && segundo >= 0)
            h = QTime(hora, minuto, segundo);
    }
    if (!h.isValid())
        throw EConvertError(u"'%1' não é um horário válido."_s.arg(Texto));
    return h;
}

Currency LerValor(const QString& Texto, const TFormatoExportacao& F)
{
    return TCurrencyUtils::StrCurrToCurrDef(Texto, Currency(), F.Moeda);
}

namespace {

QString textoDe(xmlNodePtr No)
{
    if (!No)
        return QString();
    xmlNodePtr c = No->children;
    if (!c)
        return QString();
    // Shortcut for the usual case of a single text or CDATA child: its content is read in place,
    // without the copy that xmlNodeGetContent allocates.
    if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return QString::fromUtf8(reinterpret_cast<const char*>(c->content));
    // Mixed or split content is joined from all descendants into a new buffer, which must be
    // released with xmlFree.
    xmlChar* t = xmlNodeGetContent(No);
    QString s = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    xmlFree(t);
    return s;
}

} // namespace

QString TNoReserve::Texto() const { return textoDe(FNo); }

xmlNodePtr TNoReserve::filho(const char* Nome) const
{
    if (!FNo)
        return nullptr;
    // Looks at direct children only and returns the first match; an element in a namespace is
    // passed over even if its name fits.
    for (xmlNodePtr c = FNo->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !c->ns && std::strcmp(reinterpret_cast<const char*>(c->name), Nome) == 0)
            return c;
    return nullptr;
}

QString TNoReserve::texto(const char* Nome) const { return textoDe(filho(Nome)); }

// An absent child reads as empty text, which LerInteiro refuses, so a missing integer raises
// EConvertError instead of reading as 0.
int TNoReserve::inteiro(const char* Nome) const { return LerInteiro(texto(Nome)); }

QString TNoReserve::atributo(const char* Nome) const
{
    if (!FNo)
        return QString();
    // The returned value is a copy owned by this method, hence the xmlFree once it is converted.
    xmlChar* v = xmlGetNoNsProp(FNo, BAD_CAST Nome);
    QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return s;
}

struct TReserveExportacao::TDados
{
    explicit TDados(const QByteArray& Texto) : Xml(Texto, u"Retorno do web service inválido: %1"_s) {}
    TNFERespostaXML Xml;
};

TReserveExportacao::TReserveExportacao(const QByteArray& Texto) : FDados(std::make_unique<TDados>(Texto)) {}
// Defined here, where TDados is complete, because unique_ptr needs the full type to delete it.
TReserveExportacao::~TReserveExportacao() = default;

xmlDocPtr TReserveExportacao::Documento() const { return FDados->Xml.Documento(); }

TXMLReservasType TReserveExportacao::ObterReservas() const
{
    xmlNodePtr raiz = FDados->Xml.Raiz();
    if (!raiz || raiz->ns || xmlStrcmp(raiz->name, BAD_CAST "reservas") != 0) {
        const QString nome = raiz ? QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)) : QString();
        throw EValidationError(u"O documento não é uma exportação de reservas: o elemento raiz é \"%1\"."_s.arg(nome));
    }
    // The list gathers its "reserva" children now, so elements added to the tree later don't
    // appear in it.
    return TXMLReservasType(raiz);
}

} // namespace Reserve
