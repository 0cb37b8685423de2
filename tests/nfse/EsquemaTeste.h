/*
 * Validates a document against an XML Schema file with libxml2 and returns the problems as text,
 * so a test can compare the result with an empty string and print it on failure.
 */
#pragma once

#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

// Empty when the document is valid; otherwise what libxml2 said.
inline QString ValidarEsquema(const QString& esquema, const QString& documento)
{
    QString erros;
    const QByteArray caminho = esquema.toLocal8Bit();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("esquema ilegível: ") + esquema;
    const QByteArray texto = documento.toUtf8();
    // With libxml2's own reports silenced, a null result is the only sign of malformed text.
    xmlDocPtr doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("documento malformado");
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, [](void* ctx, xmlErrorPtr e) {
        *static_cast<QString*>(ctx) += QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message));
    }, &erros);
    // A failure that left no message must still not look like a valid document.
    if (xmlSchemaValidateDoc(vctx, doc) != 0 && erros.isEmpty())
        erros = QStringLiteral("inválido");
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    return erros;
}
