/*
 * Turns an attachment's description into a file name. Gerar settles the extension, cleans the base
 * with Limpar, joins both and numbers the result until no earlier name matches it.
 */
#include "registers/NomeArquivoAnexo.h"

using namespace Qt::StringLiterals;

QString TNomeArquivoAnexo::Limpar(const QString& Descricao)
{
    QString nome;
    nome.reserve(Descricao.size());
    for (const QChar c : Descricao) {
        // Each refused character becomes one underscore, so "a/b:c" gives "a_b_c".
        const bool proibido = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                              c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == QChar(0x7f);
        nome += proibido ? u'_' : c;
    }
    // Dots and spaces at the ends make hidden files, "." or ".." or names some systems drop.
    qsizetype inicio = 0, fim = nome.size();
    while (inicio < fim && (nome[inicio] == u'.' || nome[inicio].isSpace()))
        ++inicio;
    while (fim > inicio && (nome[fim - 1] == u'.' || nome[fim - 1].isSpace()))
        --fim;
    nome = nome.mid(inicio, fim - inicio);
    // The cut can fall just after a space, hence the second trim. The limit covers the base alone:
    // with ".pdf" a name can reach 124 characters, and a number adds more.
    if (nome.size() > TamanhoMaximo)
        nome = nome.left(TamanhoMaximo).trimmed();
    return nome.isEmpty() ? u"Anexo"_s : nome;
}

QString TNomeArquivoAnexo::Gerar(const QString& Descricao, const QString& Extensao, QSet<QString>& Usados)
{
    QString extensao = Extensao.trimmed();
    // Leading dots go so that ".PDF" and "pdf" both end as ".pdf".
    while (extensao.startsWith(u'.'))
        extensao.remove(0, 1);
    if (!extensao.isEmpty())
        extensao = u'.' + Limpar(extensao).toLower();
    QString base = Descricao.trimmed();
    // A description that already ends with the extension ("contrato.pdf") keeps one.
    if (!extensao.isEmpty() && base.endsWith(extensao, Qt::CaseInsensitive))
        base.chop(extensao.size());
    base = Limpar(base);
    QString nome = base + extensao;
    // With "nota.pdf" taken, the next is "nota (2).pdf", then "nota (3).pdf". Names are compared
    // in lower case, as some file systems do.
    for (int n = 2; Usados.contains(nome.toLower()); ++n)
        nome = u"%1 (%2)%3"_s.arg(base).arg(n).arg(extensao);
    Usados.insert(nome.toLower());
    return nome;
}
