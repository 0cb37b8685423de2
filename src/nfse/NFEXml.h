#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A line-oriented XML writer: one element per line appended to the batch's text, values cleaned
// and escaped, each with room for its indentation; Indentar lays the whole text out as libxml2's
// formatted save does, in the lines' own buffers when it can.
class TNFEXml
{
public:
    QStringList* Arquivo = nullptr;
    bool AdicionarValoresEmBranco = true;
    bool RemoverAcentos = false;
    QString CaracteresInvalidos;
    QString Namespace;
    QString PrefixoTag;

    // The tag as given (attributes included), with the namespace inside the opening tag.
    void AbrirTag(const QString& Tag);
    void FecharTag(const QString& Tag);
    void AbrirFecharTag(const QString& Tag, const QString& Valor);
    // One element per line, nested elements indented; a text that is not well formed stays as it is.
    void Indentar();

    // The value as it goes into an element or an attribute.
    QString Limpar(const QString& Valor) const;
    static QString Escapar(const QString& Valor);
    // ` Nome="Valor"` with the value escaped as an element's is, for tags written with attributes.
    static QString Atributo(const QString& Nome, const QString& Valor);
    static QString DataHoraPadraoXML(const QDateTime& DataHora);

private:
    // The line of an opening tag or of an element with its text, with room in front for the
    // indentation Indentar gives it at the writer's present depth.
    QString linha(const QString& Tag, qsizetype Extra) const;
    int m_profundidade = 0;
};
