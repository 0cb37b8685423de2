#include "platform/RelatorioRtf.h"

#include "platform/AnsiCodec.h"

#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

bool TRelatorioRtf::EhRtf(const QString& texto)
{
    return texto.trimmed().startsWith(u"{\\rtf"_s);
}

QString TRelatorioRtf::ParaTexto(const QString& rtf)
{
    QString r;
    // Per group: whether its text is skipped, and how many characters follow a \uN.
    struct TGrupo
    {
        bool ignorar = false;
        int uc = 1;
    };
    // The first state covers text outside any group. The closing-brace branch never pops it, so
    // pilha.back() stays valid even with surplus braces.
    std::vector<TGrupo> pilha{TGrupo{}};
    int pularDepoisDeU = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        TGrupo& g = pilha.back();
        if (c == u'{') {
            // The inner group starts as a copy and so inherits ignorar and uc. The push may move
            // the vector's storage, so g must not be used after it in this turn.
            pilha.push_back(g);
            continue;
        }
        if (c == u'}') {
            if (pilha.size() > 1)
                pilha.pop_back();
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            if (pularDepoisDeU > 0) {
                --pularDepoisDeU;
                continue;
            }
            if (!g.ignorar)
                r += c;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar d = rtf.at(i + 1);
        if (d == u'\\' || d == u'{' || d == u'}') {
            if (!g.ignorar)
                r += d;
            ++i;
            continue;
        }
        if (d == u'\'') {
            // \'hh: a byte of the document's code page.
            const QString hex = rtf.mid(i + 2, 2);
            // Three here plus the loop's own step pass the four characters of \'hh. The whole
            // escape counts as one fallback character.
            i += 3;
            if (pularDepoisDeU > 0) {
                --pularDepoisDeU;
                continue;
            }
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (ok && !g.ignorar)
                r += TAnsiCodec::Decode(QByteArray(1, char(byte)));
            continue;
        }
        if (d == u'*') {
            g.ignorar = true;
            ++i;
            continue;
        }
        if (!d.isLetter()) {
            // Control symbols: \~ non-breaking space, \- optional hyphen, \_ hyphen.
            if (!g.ignorar && d == u'~')
                r += u' ';
            else if (!g.ignorar && d == u'_')
                r += u'-';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && rtf.at(j).isLetter())
            ++j;
        const QString palavra = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf.at(k) == u'-' || rtf.at(k).isDigit())) {
            ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
        }
        const QString numero = rtf.mid(j, k - j);
        // One space after a control word is its delimiter; a second one is text.
        if (k < n && rtf.at(k) == u' ')
            ++k;
        i = k - 1;
        static const QStringList destinosOcultos = {u"fonttbl"_s, u"colortbl"_s, u"stylesheet"_s, u"info"_s,
                                                    u"pict"_s, u"header"_s, u"footer"_s, u"listtable"_s,
                                                    u"listoverridetable"_s, u"rsidtbl"_s, u"generator"_s, u"xmlnstbl"_s};
        // Whole words are compared, so \headery is not taken for \header.
        if (destinosOcultos.contains(palavra)) {
            g.ignorar = true;
        } else if (palavra == u"par"_s || palavra == u"line"_s) {
            if (!g.ignorar)
                r += u'\n';
        } else if (palavra == u"tab"_s) {
            if (!g.ignorar)
                r += u'\t';
        } else if (palavra == u"uc"_s) {
            g.uc = numero.toInt();
        } else if (palavra == u"u"_s) {
            int v = numero.toInt();
            // N is a signed 16-bit number: -3913 stands for 61623.
            if (v < 0)
                v += 65536;
            if (!g.ignorar)
                r += QChar(char16_t(v));
            pularDepoisDeU = g.uc;
        }
    }
    while (r.endsWith(u'\n'))
        r.chop(1);
    return r;
}
