/*
 * Turns typed objects into the XML of SOAP requests and fills typed objects from XML elements,
 * with libxml2 underneath. An object describes its fields through Visitar, and two visitors act on
 * that description: one writes the fields it is shown, the other looks each one up among the
 * children of the current element. TEscritorSimpliss owns the output buffer and hands its calls to
 * the writing visitor; Codificar has to come before the first Abrir, because it settles how
 * elements are named and typed. Reading starts at TSimplissXml::Ler. The text conversions at the
 * end serve both directions.
 */
#include "nfse/providers/SimplissXml.h"

#include "data/ValidationError.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const xmlChar* nomeXml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// XML 1.0 has no form for most control characters: they are left out rather than written as
// references the service's parser refuses.
QByteArray utf8Xml(const QString& Texto)
{
    // The first pass only looks for a character to drop, so ordinary text is converted without
    // building a second string. Tab, line feed and carriage return are the characters below 0x20
    // that stay.
    bool limpo = true;
    for (QChar c : Texto)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            limpo = false;
            break;
        }
    if (limpo)
        return Texto.toUtf8();
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            r += c;
    return r.toUtf8();
}

// Writes what Visitar shows it. A field with a null Atribuido has no flag and is always written;
// with a flag, false leaves the element or attribute out altogether, which is not the same as
// writing it empty.
class TVisitanteEscrita final : public TVisitanteSimpliss
{
public:
    TVisitanteEscrita(xmlTextWriterPtr W, const TNamespacesSimpliss& Ns) : w(W), ns(Ns) {}

    // rpc/encoded: the wrapper is "ns1:" in its namespace (the types' too) and declares what the
    // typed body uses; every element below is unqualified and carries its xsi:type.
    QByteArray tipoDecimal;
    // The decimal type's name doubles as the mode switch: while it is empty the output is
    // document/literal.
    bool codificado() const { return !tipoDecimal.isEmpty(); }

    // The stack keeps the address of Namespace and not a copy, so the byte array must stay alive
    // and unchanged until the matching Fechar.
    void Abrir(const char* Nome, const QByteArray& Namespace)
    {
        if (codificado()) {
            xmlTextWriterStartElement(w, nomeXml(QByteArray("ns1:" + QByteArray(Nome)).constData()));
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns:ns1"), nomeXml(Namespace.constData()));
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns:soapenv"), nomeXml("http://schemas.xmlsoap.org/soap/envelope/"));
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns:xsd"), nomeXml("http://www.w3.org/2001/XMLSchema"));
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns:xsi"), nomeXml("http://www.w3.org/2001/XMLSchema-instance"));
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns:SOAP-ENC"), nomeXml("http://schemas.xmlsoap.org/soap/encoding/"));
            xmlTextWriterWriteAttribute(w, nomeXml("soapenv:encodingStyle"), nomeXml("http://schemas.xmlsoap.org/soap/encoding/"));
            atual.push_back(&Namespace);
            return;
        }
        xmlTextWriterStartElement(w, nomeXml(Nome));
        // A child inherits the default namespace, so xmlns is needed only where the URI changes: a
        // Dados element directly inside another Dados element gets none. Comparing addresses first
        // spares the text comparison when both come from the same member of ns.
        if (atual.empty() || (atual.back() != &Namespace && *atual.back() != Namespace))
            xmlTextWriterWriteAttribute(w, nomeXml("xmlns"), nomeXml(Namespace.constData()));
        atual.push_back(&Namespace);
    }
    void Fechar()
    {
        xmlTextWriterEndElement(w);
        atual.pop_back();
    }
    void Objeto(const char* Nome, TRemotavel* Atual, TCriador&) override
    {
        if (!Atual)
            return;
        // An object that holds its original text goes out exactly as that text. Its fields are not
        // visited, so changes made to them do not reach the output, and Nome is not used because
        // the text brings its own tag.
        if (const TXmlBruto* o = Atual->Original(); o && !o->Xml.isEmpty()) {
            xmlTextWriterWriteRaw(w, nomeXml(o->Xml.toUtf8().constData()));
            return;
        }
        if (codificado()) {
            xmlTextWriterStartElement(w, nomeXml(Nome));
            // The type goes before Visitar because libxml2 takes attributes only while the start
            // tag is still open. No namespace is declared on this path, so the stack in atual is
            // left alone.
            if (const char* t = Atual->TipoCodificado())
                tipo(QByteArray("ns1:" + QByteArray(t)).constData());
            Atual->Visitar(*this);
            xmlTextWriterEndElement(w);
            return;
        }
        Abrir(Nome, ns.De(Atual->Espaco()));
        Atual->Visitar(*this);
        Fechar();
    }
    void Repetidos(const char* Lista, const char* Item, TColecaoSimpliss& Itens, bool* Atribuida) override
    {
        if (Lista) {
            // Atribuida must not be null when there is a Lista. An empty list that is flagged is
            // written as an empty wrapper, an unflagged one is left out, and a list with items is
            // written whatever the flag says.
            if (!*Atribuida && Itens.Tamanho() == 0)
                return;
            xmlTextWriterStartElement(w, nomeXml(Lista));
            if (codificado()) {
                const char* t = Itens.TipoItemCodificado();
                tipo("SOAP-ENC:Array");
                // Two items of type "tcX" give "ns1:tcX[2]"; two items without a type name give
                // "xsd:anyType[2]".
                const QByteArray arranjo = (t ? "ns1:" + QByteArray(t) : QByteArray("xsd:anyType")) + '[' +
                                           QByteArray::number(qulonglong(Itens.Tamanho())) + ']';
                xmlTextWriterWriteAttribute(w, nomeXml("SOAP-ENC:arrayType"), nomeXml(arranjo.constData()));
            }
        }
        for (size_t i = 0; i < Itens.Tamanho(); ++i)
            Itens.VisitarItem(i, *this, Item);
        if (Lista)
            xmlTextWriterEndElement(w);
    }
    void Conteudo(QString& Valor) override { xmlTextWriterWriteString(w, nomeXml(utf8Xml(Valor).constData())); }
    void Atributo(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            xmlTextWriterWriteAttribute(w, nomeXml(Nome), nomeXml(utf8Xml(Valor).constData()));
    }
    void Elemento(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, utf8Xml(Valor), "xsd:string");
    }
    void Elemento(const char* Nome, TDecimalXS& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, TSimplissXml::TextoDecimal(Valor).toLatin1(), tipoDecimal.constData());
    }
    void Elemento(const char* Nome, bool& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, Valor ? "true" : "false", "xsd:boolean");
    }
    void Elemento(const char* Nome, int& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, QByteArray::number(Valor), "xsd:int");
    }
    void Elemento(const char* Nome, qint64& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, QByteArray::number(Valor), "xsd:long");
    }
    void Elemento(const char* Nome, qint8& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, QByteArray::number(int(Valor)), "xsd:byte");
    }
    void Elemento(const char* Nome, quint64& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, QByteArray::number(Valor), "xsd:nonNegativeInteger");
    }
    void Elemento(const char* Nome, QDateTime& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, TSimplissXml::TextoDataHora(Valor).toLatin1(), "xsd:dateTime");
    }
    void Elemento(const char* Nome, QDate& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            texto(Nome, TSimplissXml::TextoData(Valor).toLatin1(), "xsd:date");
    }
    void Elemento(const char* Nome, TXmlBruto& Valor, bool* Atribuido) override
    {
        if (Atribuido && !*Atribuido)
            return;
        // The raw text already contains the element's own tags, so Nome is needed only to write
        // the empty element.
        if (Valor.Xml.isEmpty()) {
            xmlTextWriterStartElement(w, nomeXml(Nome));
            xmlTextWriterEndElement(w);
        } else {
            xmlTextWriterWriteRaw(w, nomeXml(Valor.Xml.toUtf8().constData()));
        }
    }

private:
    void tipo(const char* Tipo) { xmlTextWriterWriteAttribute(w, nomeXml("xsi:type"), nomeXml(Tipo)); }
    void texto(const char* Nome, const QByteArray& Valor, const char* Tipo)
    {
        xmlTextWriterStartElement(w, nomeXml(Nome));
        if (codificado())
            tipo(Tipo);
        // This call escapes markup characters such as "&" and "<", so Valor must be plain text,
        // unlike the raw writes used for TXmlBruto.
        xmlTextWriterWriteString(w, nomeXml(Valor.constData()));
        xmlTextWriterEndElement(w);
    }

    xmlTextWriterPtr w;
    // Held by reference: the namespaces must outlive the writer.
    const TNamespacesSimpliss& ns;
    // The namespace in force for each element opened by Abrir, innermost last.
    std::vector<const QByteArray*> atual;
};

// Joins the text and CDATA directly under the element, skipping comments and child elements: "a",
// a comment and "b" read as "ab". The usual case of a single text child is converted without the
// intermediate buffer. An element with no children gives an empty string.
QString textoDoNo(xmlNodePtr No)
{
    xmlNodePtr c = No->children;
    if (c && !c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return QString::fromUtf8(reinterpret_cast<const char*>(c->content));
    QByteArray r;
    for (; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            r += reinterpret_cast<const char*>(c->content);
    return QString::fromUtf8(r);
}

// The element as text; a copy of its own declares the namespaces it uses, so it can be written
// anywhere.
QString xmlDoElemento(xmlNodePtr No)
{
    xmlDocPtr so = xmlNewDoc(nomeXml("1.0"));
    xmlNodePtr copia = xmlDocCopyNode(No, so, 1);
    xmlDocSetRootElement(so, copia);
    xmlReconciliateNs(so, copia);
    xmlBufferPtr b = xmlBufferCreate();
    // Level 0 and format 0 add no indentation or line breaks, so the element's own whitespace is
    // kept as it came.
    xmlNodeDump(b, so, copia, 0, 0);
    xmlFreeDoc(so);
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return r;
}

// Raises the error shown to the user, quoting at most the first 60 characters of the value so that
// a long text does not flood the message.
[[noreturn]] void valorInvalido(const char* Nome, const char* Esperado, const QString& Valor)
{
    throw EValidationError(u"Retorno da prefeitura inválido: %1 deveria conter %2, mas contém \"%3\"."_s.arg(
        QString::fromUtf8(Nome), QString::fromUtf8(Esperado), Valor.left(60)));
}

// Parses as 64 bits first and then checks the range of T, so the final cast cannot wrap: "200"
// read as qint8 gives no value instead of -56.
template <class T>
std::optional<T> inteiroXml(const QString& Texto)
{
    bool ok = false;
    const qint64 v = Texto.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(v);
}

// Separate from inteiroXml because quint64 goes beyond the range of qint64. A leading minus is
// refused, even in "-0".
std::optional<quint64> naoNegativoXml(const QString& Texto)
{
    bool ok = false;
    const QString t = Texto.trimmed();
    const quint64 v = t.toULongLong(&ok);
    if (!ok || t.startsWith(u'-'))
        return std::nullopt;
    return v;
}

// Reads by name: each field asks for its element, which makes the order in the document
// irrelevant. Names are compared without their namespace. One instance serves the whole tree, with
// the state of the current level saved and restored by Ler.
class TVisitanteLeitura final : public TVisitanteSimpliss
{
public:
    // Puts the children of No on top of those of the outer levels and makes that slice the current
    // one. With three children at the root and two in a nested object, the root uses 0 to 3, the
    // nested one 3 to 5, and the vector shrinks back to three afterwards. Levels are kept as
    // indexes because push_back may move the vector's storage.
    void Ler(xmlNodePtr No, TRemotavel& Destino)
    {
        const size_t base = filhos.size(), cursorAnterior = cursor, baseAnterior = inicio, fimAnterior = fim;
        xmlNodePtr noAnterior = no;
        for (xmlNodePtr c = No->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                filhos.push_back(c);
        no = No;
        inicio = cursor = base;
        fim = filhos.size();
        // This text is what the writing visitor later sends in place of the fields.
        if (TXmlBruto* o = Destino.Original())
            o->Xml = xmlDoElemento(No);
        Destino.Visitar(*this);
        filhos.resize(base);
        no = noAnterior;
        inicio = baseAnterior;
        fim = fimAnterior;
        cursor = cursorAnterior;
    }

    void Objeto(const char* Nome, TRemotavel*, TCriador& Criar) override
    {
        // Criar is called only for an element that is present and not nil, so an absent one does
        // not bring an object into being.
        if (xmlNodePtr n = localizar(Nome); n && !nulo(n))
            Ler(n, Criar.Criar());
    }
    // With a Lista the items are the children of that wrapper, and finding the wrapper sets the
    // flag even when it is empty. Without one the items lie directly among the current level's
    // children.
    void Repetidos(const char* Lista, const char* Item, TColecaoSimpliss& Itens, bool* Atribuida) override
    {
        if (Lista) {
            xmlNodePtr l = localizar(Lista);
            if (!l)
                return;
            *Atribuida = true;
            for (xmlNodePtr c = l->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, nomeXml(Item)))
                    item(c, Item, Itens);
            return;
        }
        // Scans the whole level from its start, so items with other elements between them are all
        // found. The cursor ends after the last item, where the next field is expected.
        for (size_t i = inicio; i < fim; ++i)
            if (xmlStrEqual(filhos[i]->name, nomeXml(Item))) {
                item(filhos[i], Item, Itens);
                cursor = i + 1;
            }
    }
    void Conteudo(QString& Valor) override { Valor = textoDoNo(no); }
    void Atributo(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        xmlAttrPtr a = xmlHasProp(no, nomeXml(Nome));
        if (!a)
            return;
        // libxml2 may return null for an empty attribute, which is read as an empty string. The
        // returned copy belongs to the caller and has to be freed.
        xmlChar* v = xmlNodeListGetString(no->doc, a->children, 1);
        Valor = QString::fromUtf8(v ? reinterpret_cast<const char*>(v) : "");
        xmlFree(v);
        if (Atribuido)
            *Atribuido = true;
    }
    void Elemento(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        if (xmlNodePtr n = valor(Nome, Atribuido))
            Valor = textoDoNo(n);
    }
    void Elemento(const char* Nome, TDecimalXS& Valor, bool* Atribuido) override
    {
        // The number is parsed through a Currency and wrapped again afterwards; starting from the
        // present value keeps the number when the element is absent.
        Currency v = Valor.Valor;
        tipado(Nome, Atribuido, v, &TSimplissXml::LerDecimal, "um número decimal");
        Valor = TDecimalXS(v);
    }
    void Elemento(const char* Nome, bool& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &TSimplissXml::LerBooleano, "true ou false");
    }
    void Elemento(const char* Nome, int& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &inteiroXml<int>, "um número inteiro");
    }
    void Elemento(const char* Nome, qint64& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &inteiroXml<qint64>, "um número inteiro");
    }
    void Elemento(const char* Nome, qint8& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &inteiroXml<qint8>, "um número inteiro de -128 a 127");
    }
    void Elemento(const char* Nome, quint64& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &naoNegativoXml, "um número inteiro não negativo");
    }
    void Elemento(const char* Nome, QDateTime& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &TSimplissXml::LerDataHora, "uma data e hora");
    }
    void Elemento(const char* Nome, QDate& Valor, bool* Atribuido) override
    {
        tipado(Nome, Atribuido, Valor, &TSimplissXml::LerData, "uma data");
    }
    void Elemento(const char* Nome, TXmlBruto& Valor, bool* Atribuido) override
    {
        if (xmlNodePtr n = valor(Nome, Atribuido))
            Valor.Xml = xmlDoElemento(n);
    }

private:
    // Common path of the typed fields. An absent or nil element leaves Valor and its flag
    // untouched, a blank one sets the flag and resets Valor to T(), and text that Ler refuses
    // raises the error.
    template <class T>
    void tipado(const char* Nome, bool* Atribuido, T& Valor, std::optional<T> (*Ler)(const QString&), const char* Esperado)
    {
        if (xmlNodePtr n = valor(Nome, Atribuido)) {
            const QString t = textoDoNo(n);
            // An empty element has no value: what an unset date-time is written as.
            if (t.trimmed().isEmpty()) {
                Valor = T();
                return;
            }
            const std::optional<T> v = Ler(t);
            if (!v)
                valorInvalido(Nome, Esperado, t);
            Valor = *v;
        }
    }
    // Appends an item and has it read from No. The node goes through forcado because a lookup by
    // name would not tell one repeated element from the next; clearing it afterwards keeps an
    // unused node from reaching another field.
    void item(xmlNodePtr No, const char* Item, TColecaoSimpliss& Itens)
    {
        Itens.Acrescentar();
        forcado = No;
        Itens.VisitarItem(Itens.Tamanho() - 1, *this, Item);
        forcado = nullptr;
    }
    // xsi:nil="true": the element says it has no value, as if it were not there.
    static bool nulo(xmlNodePtr No)
    {
        if (!No->properties)
            return false;
        xmlChar* v = xmlGetNsProp(No, nomeXml("nil"), nomeXml("http://www.w3.org/2001/XMLSchema-instance"));
        const bool r = v && (xmlStrEqual(v, nomeXml("true")) || xmlStrEqual(v, nomeXml("1")));
        xmlFree(v);
        return r;
    }
    // Elements usually come in schema order: looked for from the last one found first.
    xmlNodePtr localizar(const char* Nome)
    {
        // Taken once and cleared at once, so the fields inside the item are looked up by name
        // again.
        if (forcado)
            return std::exchange(forcado, nullptr);
        for (size_t i = cursor; i < fim; ++i)
            if (xmlStrEqual(filhos[i]->name, nomeXml(Nome))) {
                cursor = i + 1;
                return filhos[i];
            }
        // Falls back to the elements before the cursor without moving it. With A, B, C in the
        // document, asking for C first puts the cursor at the end, and A is still found here.
        for (size_t i = inicio; i < cursor; ++i)
            if (xmlStrEqual(filhos[i]->name, nomeXml(Nome)))
                return filhos[i];
        return nullptr;
    }
    xmlNodePtr valor(const char* Nome, bool* Atribuido)
    {
        xmlNodePtr n = localizar(Nome);
        if (n && nulo(n))
            return nullptr;
        if (n && Atribuido)
            *Atribuido = true;
        return n;
    }

    std::vector<xmlNodePtr> filhos; // the element children of every open level
    // The current level is filhos from inicio up to, but not including, fim; cursor is the
    // position after the last element found going forward.
    size_t inicio = 0, fim = 0, cursor = 0;
    xmlNodePtr no = nullptr;
    xmlNodePtr forcado = nullptr; // the item a repeated field reads next
};

} // namespace

// Returns a reference to a member, whose address the writer keeps while the element is open.
const QByteArray& TNamespacesSimpliss::De(TEspacoSimpliss Espaco) const
{
    switch (Espaco) {
    case TEspacoSimpliss::Parametros:
        return Parametros;
    case TEspacoSimpliss::Assinatura:
        return Assinatura;
    case TEspacoSimpliss::Dados:
        break;
    }
    return Dados;
}

// The members are initialised in the order declared: the writer needs the buffer, and the visitor
// needs the writer.
struct TEscritorSimpliss::TImpl
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buffer, 0);
    TVisitanteEscrita v;
    int abertos = 0;

    explicit TImpl(const TNamespacesSimpliss& Ns) : v(w, Ns) {}
    ~TImpl()
    {
        // The writer goes first, since it still refers to the buffer.
        if (w)
            xmlFreeTextWriter(w);
        xmlBufferFree(buffer);
    }
};

TEscritorSimpliss::TEscritorSimpliss(const TNamespacesSimpliss& Namespaces) : d(std::make_unique<TImpl>(Namespaces)) {}
TEscritorSimpliss::~TEscritorSimpliss() = default;

void TEscritorSimpliss::Abrir(const char* Nome, const QByteArray& Namespace)
{
    d->v.Abrir(Nome, Namespace);
    ++d->abertos;
}

void TEscritorSimpliss::Codificar(const QByteArray& TipoDecimal) { d->v.tipoDecimal = TipoDecimal; }

// Needs an element still open from Abrir; the count is what lets Texto close the rest.
void TEscritorSimpliss::Fechar()
{
    d->v.Fechar();
    --d->abertos;
}

// Opens and closes its own element, so the count of open ones does not change. The creator is
// there only to satisfy the visitor's signature: the writing Objeto does not call it.
void TEscritorSimpliss::Escrever(const char* Nome, const TRemotavel& Objeto)
{
    struct TNenhum final : TVisitanteSimpliss::TCriador
    {
        TRemotavel& Criar() override { Q_UNREACHABLE(); }
    } nenhum;
    // The writer only reads the object.
    d->v.Objeto(Nome, const_cast<TRemotavel*>(&Objeto), nenhum);
}

QByteArray TEscritorSimpliss::Texto()
{
    while (d->abertos > 0)
        Fechar();
    // The writer holds output back, so the buffer is complete only after the flush.
    xmlTextWriterFlush(d->w);
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(d->buffer)), xmlBufferLength(d->buffer));
}

QByteArray TEscritorSimpliss::Documento(const char* Nome, const TRemotavel& Objeto, const TNamespacesSimpliss& Namespaces)
{
    TEscritorSimpliss e(Namespaces);
    e.Escrever(Nome, Objeto);
    return e.Texto();
}

void TSimplissXml::Ler(xmlNodePtr No, TRemotavel& Destino)
{
    TVisitanteLeitura v;
    v.Ler(No, Destino);
}

QString TSimplissXml::TextoDecimal(Currency Valor) { return Valor.toString(-1); }

// Casas is held between -1 and 4: 7 is passed on as 4, and -5 as -1, the value the Currency
// overload uses.
QString TSimplissXml::TextoDecimal(const TDecimalXS& Valor) { return Valor.Valor.toString(std::clamp(Valor.Casas, -1, 4)); }

std::optional<bool> TSimplissXml::LerBooleano(const QString& Texto)
{
    const QString t = Texto.trimmed();
    if (t == u"true"_s || t == u"1"_s)
        return true;
    if (t == u"false"_s || t == u"0"_s)
        return false;
    return std::nullopt;
}

// Milliseconds appear only when they are not zero. An invalid date-time gives an empty text, which
// the reader takes back as no value.
QString TSimplissXml::TextoDataHora(const QDateTime& Valor)
{
    if (!Valor.isValid())
        return {};
    QString r = Valor.toString(Valor.time().msec() ? u"yyyy-MM-ddTHH:mm:ss.zzz"_s : u"yyyy-MM-ddTHH:mm:ss"_s);
    if (Valor.timeSpec() == Qt::LocalTime)
        return r;
    if (Valor.timeSpec() == Qt::UTC)
        return r + u'Z';
    const int s = Valor.offsetFromUtc();
    // The sign is written apart from the magnitude: -10800 seconds give 180 minutes and "-03:00".
    const int m = std::abs(s) / 60;
    return r + QString::asprintf("%c%02d:%02d", s < 0 ? '-' : '+', m / 60, m % 60);
}

QString TSimplissXml::TextoData(const QDate& Valor) { return Valor.isValid() ? Valor.toString(u"yyyy-MM-dd"_s) : QString(); }

std::optional<Currency> TSimplissXml::LerDecimal(const QString& Texto)
{
    QString t = Texto.trimmed();
    // xs:decimal: an optional sign, digits and at most one point, digits on at least one side.
    int digitos = 0, pontos = 0;
    // Only ASCII digits count, so "1,5" and "1e3" are refused.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digitos;
        else if (c == u'.')
            ++pontos;
        else if (!(i == 0 && (c == u'+' || c == u'-')))
            return std::nullopt;
    }
    if (digitos == 0 || pontos > 1)
        return std::nullopt;
    if (t.endsWith(u'.'))
        t += u'0';
    const qsizetype ponto = t.indexOf(u'.');
    // Adds the zero that may be missing before the point: ".5" becomes "0.5" and "-.5" becomes
    // "-0.5". In "1.5" the first character is a digit and nothing is inserted.
    if (ponto == 0 || (ponto == 1 && !t[0].isDigit()))
        t.insert(ponto, u'0');
    return Currency::parse(t);
}

std::optional<QDateTime> TSimplissXml::LerDataHora(const QString& Texto)
{
    const QString t = Texto.trimmed();
    // 19 is the length of "2024-05-01T10:20:30", so a date alone or a time without seconds is
    // refused.
    if (t.size() < 19 || t[10] != u'T')
        return std::nullopt;
    QDateTime r = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!r.isValid())
        return std::nullopt;
    return r;
}

std::optional<QDate> TSimplissXml::LerData(const QString& Texto)
{
    const QString t = Texto.trimmed();
    // A date may carry a zone ("2024-05-01-03:00"); the day is what counts.
    const QDate r = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    // After the ten characters of the date only the start of a zone may follow, so
    // "2024-05-01T10:00:00" is refused.
    if (!r.isValid() || (t.size() > 10 && t[10] != u'Z' && t[10] != u'+' && t[10] != u'-'))
        return std::nullopt;
    return r;
}
