#include "platform/RelatorioMedidor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double MmPorPonto = 25.4 / TRelatorioMedidor::Resolucao;

QImage& dispositivoReferencia()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(TRelatorioMedidor::Resolucao / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

struct TFonteMedida
{
    explicit TFonteMedida(const QFont& fonte)
        : Metricas(fonte, &dispositivoReferencia()), Resolvida(fonte, &dispositivoReferencia())
    {
    }
    QFontMetricsF Metricas;
    QFont Resolvida; // at the reference resolution, for layouts
    QRawFont Bruta;  // of the last layout, shared by the lines that use it
    std::unique_ptr<QTextLayout> Layout; // one line, reused: a new one per text costs a third more

    QTextLayout& layout()
    {
        if (!Layout) {
            Layout = std::make_unique<QTextLayout>(QString(), Resolvida);
            Layout->setCacheEnabled(true);
            QTextOption opcao;
            opcao.setWrapMode(QTextOption::NoWrap);
            Layout->setTextOption(opcao);
        }
        return *Layout;
    }
};

TFonteMedida& metricasFonte(const QFont& fonte)
{
    // A report measures the few fonts of its memos over and over: a font equal to a recent one
    // (the same shared font, mostly) is found without building its key, which costs more than
    // the measure itself.
    struct TRecente
    {
        QFont fonte;
        TFonteMedida* medida;
    };
    static std::vector<TRecente> recentes;
    static QHash<QString, std::shared_ptr<TFonteMedida>> cache;
    for (const TRecente& r : recentes)
        if (r.fonte == fonte)
            return *r.medida;
    auto& m = cache[fonte.key()];
    if (!m)
        m = std::make_shared<TFonteMedida>(fonte);
    constexpr size_t MaxRecentes = 8;
    if (recentes.size() == MaxRecentes)
        recentes.pop_back();
    recentes.insert(recentes.begin(), {fonte, m.get()});
    return *m;
}

// Texts a one-line layout shapes as QPainter::drawText does: printable Latin-1 without soft
// hyphens, not ending in a space (a layout sets trailing spaces apart).
bool textoSimples(const QString& texto)
{
    if (texto.isEmpty() || texto.back() == u' ')
        return false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff)
            return false;
    }
    return true;
}

// The width in reference pixels; with `glifos`, the glyphs of a simple text drawn by one font,
// from the same shaping.
double medir(TFonteMedida& f, const QFont& fonte, const QString& texto, TRelatorioGlifos* glifos)
{
    if (!glifos || !textoSimples(texto))
        return f.Metricas.horizontalAdvance(texto);
    QTextLayout& layout = f.layout();
    layout.setText(texto);
    layout.beginLayout();
    const QTextLine linha = layout.createLine();
    layout.endLayout();
    const double largura = linha.horizontalAdvance();
    const QList<QGlyphRun> corridas = linha.glyphRuns();
    if (corridas.size() != 1 || corridas.front().flags() != QGlyphRun::GlyphRunFlags())
        return largura;
    const QGlyphRun& c = corridas.front();
    const QList<quint32> indices = c.glyphIndexes();
    const QList<QPointF> posicoes = c.positions();
    if (indices.size() != posicoes.size())
        return largura;
    const QPointF inicio(linha.x(), linha.y() + linha.ascent());
    const qsizetype n = indices.size();
    if (n == 0)
        return largura;
    std::vector<quint32> dados(size_t(n), 0);
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 proximo = i + 1 < n ? qRound64((posicoes.at(i + 1).x() - posicoes.at(i).x()) * 64) : 0;
        // Glyphs off the baseline, beyond 16 bits or far apart are drawn from the text.
        if (indices.at(i) > 0xFFFF || qRound64((posicoes.at(i).y() - inicio.y()) * 64) != 0 || proximo < -32768
            || proximo > 32767)
            return largura;
        dados[size_t(i)] = indices.at(i) | (quint32(quint16(qint16(proximo))) << 16);
    }
    glifos->X0 = qint32(qRound64((posicoes.front().x() - inicio.x()) * 64));
    glifos->Dados = std::move(dados);
    if (!(f.Bruta == c.rawFont()))
        f.Bruta = c.rawFont();
    glifos->Texto = texto;
    glifos->Fonte = fonte;
    glifos->Bruta = f.Bruta;
    return largura;
}

} // namespace

TRelatorioMedidor::TMetricas TRelatorioMedidor::Metricas(const QFont& fonte)
{
    const QFontMetricsF& m = metricasFonte(fonte).Metricas;
    return {m.lineSpacing() * MmPorPonto, m.ascent() * MmPorPonto};
}

double TRelatorioMedidor::Largura(const QFont& fonte, const QString& texto, TRelatorioGlifos* glifos)
{
    return medir(metricasFonte(fonte), fonte, texto, glifos) * MmPorPonto;
}

QStringList TRelatorioMedidor::Quebrar(const QFont& fonte, const QString& texto, double largura,
                                       std::vector<double>* larguras, std::vector<TRelatorioGlifos>* glifos)
{
    TFonteMedida& f = metricasFonte(fonte);
    const QFontMetricsF& m = f.Metricas;
    const double limite = largura / MmPorPonto + 0.01;
    QStringList r;
    // Most texts are one paragraph: no copy, no split.
    QStringList paragrafos;
    if (texto.contains(u'\n') || texto.contains(u'\r')) {
        QString t = texto;
        t.replace(u"\r\n"_s, u"\n"_s);
        t.replace(u'\r', u'\n');
        paragrafos = t.split(u'\n');
    } else {
        paragrafos.append(texto);
    }
    for (const QString& paragrafo : std::as_const(paragrafos)) {
        // Most texts fit: one measure gives the line, its width and its glyphs.
        TRelatorioGlifos g;
        const double inteiro = medir(f, fonte, paragrafo, glifos ? &g : nullptr);
        if (inteiro <= limite) {
            r << paragrafo;
            if (larguras)
                larguras->push_back(inteiro * MmPorPonto);
            if (glifos)
                glifos->push_back(std::move(g));
            continue;
        }
        const qsizetype antes = r.size();
        QString linha;
        qsizetype i = 0;
        while (i < paragrafo.size()) {
            // The next word with the spaces before it.
            qsizetype j = i;
            while (j < paragrafo.size() && paragrafo.at(j) == u' ')
                ++j;
            while (j < paragrafo.size() && paragrafo.at(j) != u' ')
                ++j;
            const QString palavra = paragrafo.mid(i, j - i);
            const QString tentativa = linha + palavra;
            if (m.horizontalAdvance(tentativa) <= limite) {
                linha = tentativa;
            } else if (!linha.isEmpty() && m.horizontalAdvance(palavra.trimmed()) <= limite) {
                r << linha;
                linha = palavra.trimmed();
            } else {
                // A word wider than the box: as many characters as fit on each line.
                QString resto = linha.isEmpty() ? palavra.trimmed() : tentativa;
                while (!resto.isEmpty()) {
                    qsizetype n = resto.size();
                    while (n > 1 && m.horizontalAdvance(resto.left(n)) > limite)
                        --n;
                    if (n == resto.size()) {
                        linha = resto;
                        break;
                    }
                    r << resto.left(n);
                    resto = resto.mid(n);
                    linha.clear();
                }
            }
            i = j;
        }
        r << linha;
        if (larguras || glifos)
            for (qsizetype i = antes; i < r.size(); ++i) {
                TRelatorioGlifos* g = glifos ? &glifos->emplace_back() : nullptr;
                const double w = medir(f, fonte, r.at(i), g);
                if (larguras)
                    larguras->push_back(w * MmPorPonto);
            }
    }
    return r;
}

double TRelatorioMedidor::AlturaRico(const QFont& fonte, const QString& html, double largura)
{
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&dispositivoReferencia());
    doc.setDefaultFont(fonte);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(largura / MmPorPonto);
    return doc.size().height() * MmPorPonto;
}
