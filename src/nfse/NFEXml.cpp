#include "nfse/NFEXml.h"

#include "data/StringUtils.h"
#include "platform/Exception.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <vector>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

using namespace Qt::StringLiterals;

QString TNFEXml::linha(const QString& Tag, qsizetype Extra) const
{
    QString r;
    r.reserve(2 * qsizetype(std::max(m_profundidade, 0)) + PrefixoTag.size() + Tag.size() + Namespace.size() + Extra + 3);
    r += u'<';
    r += PrefixoTag;
    r += Tag;
    if (!Namespace.isEmpty()) {
        r += u' ';
        r += Namespace;
    }
    r += u'>';
    return r;
}

void TNFEXml::AbrirTag(const QString& Tag)
{
    Q_ASSERT(Arquivo);
    Arquivo->append(linha(Tag, 0));
    // The declaration and an empty element open nothing.
    if (!Tag.startsWith(u'?') && !Tag.endsWith(u'/'))
        ++m_profundidade;
}

void TNFEXml::FecharTag(const QString& Tag)
{
    Q_ASSERT(Arquivo);
    --m_profundidade;
    QString l;
    l.reserve(2 * qsizetype(std::max(m_profundidade, 0)) + PrefixoTag.size() + Tag.size() + 3);
    l += u"</"_s;
    l += PrefixoTag;
    l += Tag;
    l += u'>';
    Arquivo->append(std::move(l));
}

void TNFEXml::AbrirFecharTag(const QString& Tag, const QString& Valor)
{
    Q_ASSERT(Arquivo);
    if (!AdicionarValoresEmBranco && Valor.isEmpty())
        return;
    const QString valor = Limpar(Valor);
    QString l = linha(Tag, valor.size() + PrefixoTag.size() + Tag.size() + 3);
    l += valor;
    l += u"</"_s;
    l += PrefixoTag;
    l += Tag;
    l += u'>';
    Arquivo->append(std::move(l));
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
    // Most values of a batch are codes and numbers: one look tells there is nothing to drop or
    // escape, and the value goes in as it is.
    if (!RemoverAcentos || QtPrivate::isAscii(QStringView(Valor))) {
        quint64 marcados[2] = {0, 0};
        const auto marcar = [&marcados](char16_t c) {
            if (c < 0x80)
                marcados[c >> 6] |= quint64(1) << (c & 63);
        };
        for (char16_t c : {u'&', u'<', u'>', u'"'})
            marcar(c);
        if (RemoverAcentos)
            for (QChar c : CaracteresInvalidos)
                marcar(c.unicode());
        if (std::none_of(Valor.cbegin(), Valor.cend(), [&marcados](QChar q) {
                const char16_t c = q.unicode();
                return c < 0x80 && (marcados[c >> 6] >> (c & 63) & 1);
            }))
            return Valor;
    }
    QString r = Valor;
    // Plain ASCII has no accents: most values of a batch are codes and numbers; only the invalid
    // characters, when the city has any, leave it.
    if (RemoverAcentos && QtPrivate::isAscii(QStringView(r))) {
        for (QChar c : CaracteresInvalidos)
            if (r.contains(c))
                r.remove(c);
    } else if (RemoverAcentos) {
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

namespace {

// The writer's lines laid out as libxml2's formatted save lays them out, without parsing: every
// line one element (opened, closed, or with its text) and every value already in the form the
// save writes it. Anything else (a comment, two elements in a line, a character the save would
// write otherwise) gives false, and the text goes through libxml2.
bool ehNomeXml(QStringView n)
{
    if (n.isEmpty() || n[0].isDigit() || n[0] == u'-' || n[0] == u'.')
        return false;
    for (QChar c : n)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u':' ||
              c == u'.' || c == u'-'))
            return false;
    return true;
}

// A text as the save writes it: no markup, only our three escapes, no control character.
bool ehTextoCanonico(QStringView t, bool Atributo)
{
    bool branco = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c >= 0xD800)
            return false;
        if (c == u'&') {
            const QStringView resto = t.mid(i);
            if (!(resto.startsWith(u"&amp;") || resto.startsWith(u"&lt;") || resto.startsWith(u"&gt;") ||
                  (Atributo && resto.startsWith(u"&quot;"))))
                return false;
        }
        if (c != u' ')
            branco = false;
    }
    // A blank text may be dropped as layout.
    return Atributo || !branco || t.isEmpty();
}

// ` a="v" b="w"`: namespace declarations first, as the save puts them.
bool ehAtributosCanonicos(QStringView a)
{
    bool outros = false;
    QVarLengthArray<QStringView, 8> nomes;
    while (!a.isEmpty()) {
        if (a.size() < 5 || a[0] != u' ')
            return false;
        const qsizetype igual = a.indexOf(u'=');
        if (igual < 2 || igual + 1 >= a.size() || a[igual + 1] != u'"')
            return false;
        const QStringView nome = a.mid(1, igual - 1);
        const qsizetype fecha = a.indexOf(u'"', igual + 2);
        // A repeated name does not parse: the text stays as it is.
        if (fecha < 0 || !ehNomeXml(nome) || nomes.contains(nome))
            return false;
        nomes.append(nome);
        const QStringView valor = a.mid(igual + 2, fecha - igual - 2);
        const bool ns = nome == u"xmlns" || nome.startsWith(u"xmlns:");
        // A namespace is written as it was read, unescaped.
        if (ns && (outros || valor.contains(u'&')))
            return false;
        if (!ns)
            outros = true;
        if (!ehTextoCanonico(valor, true))
            return false;
        a = a.mid(fecha + 1);
    }
    return true;
}

// `<nome atributos` of an opening tag without its end.
bool separarAbertura(QStringView Tag, QStringView& Nome, QStringView& Atributos)
{
    qsizetype fimNome = Tag.indexOf(u' ');
    if (fimNome < 0)
        fimNome = Tag.size();
    Nome = Tag.mid(1, fimNome - 1);
    Atributos = Tag.mid(fimNome);
    return ehNomeXml(Nome) && ehAtributosCanonicos(Atributos);
}

// What the layout does with each line: dropped (blank), the declaration, the line itself or, for
// an element without text, its opening tag closed as empty; with the depth of its indentation.
enum class TLinhaLayout : quint8 { Omitida, Declaracao, Mesma, Vazia };
struct TPlanoLinha
{
    TLinhaLayout tipo = TLinhaLayout::Omitida;
    quint8 profundidade = 0;
};

// Checks the lines and plans their layout without touching them; false when libxml2 must do it.
bool planejarIndentacao(const QStringList& Entrada, std::vector<TPlanoLinha>& Plano)
{
    constexpr int kProfundidadeMaxima = 25;
    Plano.assign(size_t(Entrada.size()), TPlanoLinha{});
    QStringView pilha[kProfundidadeMaxima];
    int topo = 0;
    bool raizFechada = false;
    bool declaracao = false, algumaLinha = false;
    for (qsizetype i = 0; i < Entrada.size(); ++i) {
        const QStringView l = QStringView(Entrada[i]).trimmed();
        if (l.isEmpty())
            continue;
        if (l.size() < 3 || l.front() != u'<' || l.back() != u'>' || raizFechada)
            return false;
        TPlanoLinha& plano = Plano[size_t(i)];
        if (l[1] == u'?' && l.startsWith(u"<?xml")) {
            if (declaracao || algumaLinha ||
                !(l == u"<?xml version=\"1.0\"?>" || l == u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" ||
                  l == u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"))
                return false;
            declaracao = true;
            plano.tipo = TLinhaLayout::Declaracao;
            continue;
        }
        algumaLinha = true;
        if (l[1] == u'!' || l[1] == u'?')
            return false;
        if (l[1] == u'/') {
            const QStringView nome = l.mid(2, l.size() - 3);
            if (topo == 0 || nome != pilha[topo - 1])
                return false;
            --topo;
            plano = {TLinhaLayout::Mesma, quint8(topo)};
            raizFechada = topo == 0;
            continue;
        }
        const qsizetype gt = l.indexOf(u'>');
        if (gt == l.size() - 1) {
            QStringView nome, atributos;
            const bool vazio = l[gt - 1] == u'/';
            if (!separarAbertura(l.left(vazio ? gt - 1 : gt), nome, atributos))
                return false;
            plano = {TLinhaLayout::Mesma, quint8(topo)};
            if (vazio) {
                raizFechada = topo == 0;
                continue;
            }
            // Opened and closed on the next line: the line break is its text, which the save keeps.
            if (i + 1 < Entrada.size() && QStringView(Entrada[i + 1]).trimmed().startsWith(u"</"))
                return false;
            if (topo >= kProfundidadeMaxima)
                return false;
            pilha[topo++] = nome;
            continue;
        }
        // <nome atributos>texto</nome>
        QStringView nome, atributos;
        if (!separarAbertura(l.left(gt), nome, atributos))
            return false;
        // The text has no '<': the closing tag is the line's end.
        const qsizetype inicioFecho = l.size() - nome.size() - 3;
        if (inicioFecho <= gt || l[inicioFecho] != u'<' || l[inicioFecho + 1] != u'/' || l.mid(inicioFecho + 2, nome.size()) != nome)
            return false;
        const QStringView texto = l.mid(gt + 1, inicioFecho - gt - 1);
        if (!ehTextoCanonico(texto, false))
            return false;
        plano = {texto.isEmpty() ? TLinhaLayout::Vazia : TLinhaLayout::Mesma, quint8(topo)};
        raizFechada = topo == 0;
    }
    return topo == 0 && raizFechada;
}

// The line becomes its indentation, Tamanho characters of it from Inicio and Sufixo, in its own
// buffer when it has the room (the writer leaves it).
void recuarNoLugar(QString& Linha, qsizetype Recuo, qsizetype Inicio, qsizetype Tamanho, QStringView Sufixo)
{
    const qsizetype total = Recuo + Tamanho + Sufixo.size();
    if (total > Linha.size())
        Linha.resize(total);
    char16_t* p = reinterpret_cast<char16_t*>(Linha.data());
    if (Recuo != Inicio)
        std::memmove(p + Recuo, p + Inicio, size_t(Tamanho) * sizeof(char16_t));
    std::fill(p, p + Recuo, u' ');
    std::copy(Sufixo.utf16(), Sufixo.utf16() + Sufixo.size(), p + Recuo + Tamanho);
    Linha.resize(total);
}

void aplicarIndentacao(QStringList& Linhas, const std::vector<TPlanoLinha>& Plano)
{
    Linhas.detach();
    qsizetype destino = 0;
    for (qsizetype i = 0; i < Linhas.size(); ++i) {
        const TPlanoLinha plano = Plano[size_t(i)];
        if (plano.tipo == TLinhaLayout::Omitida)
            continue;
        QString& linha = Linhas[destino];
        if (destino != i)
            linha = std::move(Linhas[i]);
        ++destino;
        if (plano.tipo == TLinhaLayout::Declaracao) {
            linha = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
            continue;
        }
        const QStringView inteira(linha);
        const QStringView l = inteira.trimmed();
        const qsizetype inicio = l.isEmpty() ? 0 : l.data() - inteira.data();
        const qsizetype recuo = 2 * qsizetype(plano.profundidade);
        if (plano.tipo == TLinhaLayout::Vazia)
            recuarNoLugar(linha, recuo, inicio, l.indexOf(u'>'), u"/>");
        else if (recuo != inicio || l.size() != inteira.size() - inicio)
            recuarNoLugar(linha, recuo, inicio, l.size(), {});
    }
    Linhas.resize(destino);
}

} // namespace

void TNFEXml::Indentar()
{
    Q_ASSERT(Arquivo);
    m_profundidade = 0;
    std::vector<TPlanoLinha> plano;
    if (planejarIndentacao(*Arquivo, plano)) {
        aplicarIndentacao(*Arquivo, plano);
        return;
    }
    // A batch of a thousand RPS is some hundred thousand lines: the text goes to libxml2 and
    // comes back line by line without a whole-text copy in between.
    qsizetype tamanho = 0;
    for (const QString& l : std::as_const(*Arquivo))
        tamanho += l.size() + 1;
    QByteArray texto;
    texto.reserve(tamanho + tamanho / 8);
    for (const QString& l : std::as_const(*Arquivo)) {
        if (!texto.isEmpty())
            texto += '\n';
        texto += l.toUtf8();
    }
    const bool declaracao = texto.trimmed().startsWith("<?xml");
    xmlDocPtr doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!doc)
        return;
    xmlBufferPtr buffer = xmlBufferCreateSize(size_t(texto.size()) * 3 / 2 + 64);
    xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | (declaracao ? 0 : XML_SAVE_NO_DECL));
    if (ctxt) {
        xmlSaveDoc(ctxt, doc);
        xmlSaveClose(ctxt);
        const char* p = reinterpret_cast<const char*>(xmlBufferContent(buffer));
        const char* fim = p + xmlBufferLength(buffer);
        QStringList linhas;
        linhas.reserve(Arquivo->size() + 8);
        while (p < fim) {
            const char* q = static_cast<const char*>(std::memchr(p, '\n', size_t(fim - p)));
            if (!q)
                q = fim;
            linhas.append(QString::fromUtf8(p, q - p));
            p = q + 1;
        }
        while (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        *Arquivo = std::move(linhas);
    }
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
}

QString TNFEXml::DataHoraPadraoXML(const QDateTime& DataHora) { return DataHora.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s); }
