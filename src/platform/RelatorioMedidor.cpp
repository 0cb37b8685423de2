#include "platform/RelatorioMedidor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextDocument>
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

const QFontMetricsF& metricasFonte(const QFont& fonte)
{
    // A report measures the few fonts of its memos over and over: a font equal to a recent one
    // (the same shared font, mostly) is found without building its key, which costs more than
    // the measure itself.
    struct TRecente
    {
        QFont fonte;
        const QFontMetricsF* metricas;
    };
    static std::vector<TRecente> recentes;
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    for (const TRecente& r : recentes)
        if (r.fonte == fonte)
            return *r.metricas;
    auto& m = cache[fonte.key()];
    if (!m)
        m = std::make_shared<QFontMetricsF>(fonte, &dispositivoReferencia());
    constexpr size_t MaxRecentes = 8;
    if (recentes.size() == MaxRecentes)
        recentes.pop_back();
    recentes.insert(recentes.begin(), {fonte, m.get()});
    return *m;
}

} // namespace

TRelatorioMedidor::TMetricas TRelatorioMedidor::Metricas(const QFont& fonte)
{
    const QFontMetricsF& m = metricasFonte(fonte);
    return {m.lineSpacing() * MmPorPonto, m.ascent() * MmPorPonto};
}

double TRelatorioMedidor::Largura(const QFont& fonte, const QString& texto)
{
    return metricasFonte(fonte).horizontalAdvance(texto) * MmPorPonto;
}

QStringList TRelatorioMedidor::Quebrar(const QFont& fonte, const QString& texto, double largura,
                                       std::vector<double>* larguras)
{
    const QFontMetricsF& m = metricasFonte(fonte);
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
        // Most texts fit: one measure gives the line and its width.
        const double inteiro = m.horizontalAdvance(paragrafo);
        if (inteiro <= limite) {
            r << paragrafo;
            if (larguras)
                larguras->push_back(inteiro * MmPorPonto);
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
        if (larguras)
            for (qsizetype i = antes; i < r.size(); ++i)
                larguras->push_back(m.horizontalAdvance(r.at(i)) * MmPorPonto);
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
