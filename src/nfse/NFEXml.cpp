#include "nfse/NFEXml.h"

#include "data/StringUtils.h"
#include "platform/Exception.h"

#include <algorithm>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

using namespace Qt::StringLiterals;

QString TNFEXml::abertura(const QString& Tag) const
{
    return PrefixoTag + Tag + (Namespace.isEmpty() ? QString() : u" "_s + Namespace);
}

void TNFEXml::AbrirTag(const QString& Tag)
{
    Q_ASSERT(Arquivo);
    Arquivo->append(u"<"_s + abertura(Tag) + u">"_s);
}

void TNFEXml::FecharTag(const QString& Tag)
{
    Q_ASSERT(Arquivo);
    Arquivo->append(u"</"_s + PrefixoTag + Tag + u">"_s);
}

void TNFEXml::AbrirFecharTag(const QString& Tag, const QString& Valor)
{
    Q_ASSERT(Arquivo);
    if (!AdicionarValoresEmBranco && Valor.isEmpty())
        return;
    const QString valor = Limpar(Valor);
    QString linha;
    linha.reserve(2 * (PrefixoTag.size() + Tag.size()) + Namespace.size() + valor.size() + 6);
    linha += u'<';
    linha += abertura(Tag);
    linha += u'>';
    linha += valor;
    linha += u"</"_s;
    linha += PrefixoTag;
    linha += Tag;
    linha += u'>';
    Arquivo->append(std::move(linha));
}

QString TNFEXml::Escapar(const QString& Valor)
{
    if (std::none_of(Valor.cbegin(), Valor.cend(), [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; }))
        return Valor;
    QString r = Valor;
    r.replace(u'&', u"&amp;"_s);
    r.replace(u'<', u"&lt;"_s);
    r.replace(u'>', u"&gt;"_s);
    r.replace(u'"', u"&quot;"_s);
    return r;
}

QString TNFEXml::Atributo(const QString& Nome, const QString& Valor)
{
    return u" %1=\"%2\""_s.arg(Nome, Escapar(Valor));
}

QString TNFEXml::Limpar(const QString& Valor) const
{
    QString r = Valor;
    // Plain ASCII has nothing to clean: most values of a batch are codes and numbers.
    if (RemoverAcentos && !(CaracteresInvalidos.isEmpty() && QtPrivate::isAscii(QStringView(r)))) {
        r = TStringUtils::RemoverAcentos(r);
        for (QChar c : CaracteresInvalidos)
            r.remove(c);
        // What the accents' removal left outside 7-bit ASCII does not survive the cities' code pages.
        QString ascii;
        ascii.reserve(r.size());
        for (QChar c : std::as_const(r))
            if (c.unicode() < 0x80)
                ascii.append(c);
        r = ascii;
    }
    return Escapar(r);
}

void TNFEXml::Indentar()
{
    Q_ASSERT(Arquivo);
    const QByteArray texto = Arquivo->join(u'\n').toUtf8();
    const bool declaracao = texto.trimmed().startsWith("<?xml");
    xmlDocPtr doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return;
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | (declaracao ? 0 : XML_SAVE_NO_DECL));
    if (ctxt) {
        xmlSaveDoc(ctxt, doc);
        xmlSaveClose(ctxt);
        QString saida = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        QStringList linhas = saida.split(u'\n');
        while (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        *Arquivo = linhas;
    }
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
}

QString TNFEXml::DataHoraPadraoXML(const QDateTime& DataHora) { return DataHora.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s); }
