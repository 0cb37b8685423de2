/*
 * Lays the text operations of a report out as lines of characters, by their position in
 * millimetres. Texto gives a compact form, where rows without text vanish and blank columns shrink
 * over the whole report; TextoGrade keeps the exact cells for a form. Exportar saves the result of
 * Texto.
 */
#include "platform/RelatorioExportacaoTexto.h"

#include "platform/RelatorioErro.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A piece of text and the grid column where it would like to start.
struct TTrecho
{
    int Coluna;
    QString Texto;
};

double xDaLinha(const TRelatorioOperacao& op, qsizetype i)
{
    const TRelatorioEstiloTexto& e = *op.Estilo;
    const double w = size_t(i) < op.Larguras.size() ? op.Larguras[size_t(i)] : 0;
    const QRectF& r = op.Retangulo;
    switch (e.AlinhamentoH) {
    case TRelatorioAlinhamentoH::Direita: return r.right() - e.MargemX - w;
    case TRelatorioAlinhamentoH::Centro: return r.left() + (r.width() - w) / 2;
    default: return r.left() + e.MargemX;
    }
}

} // namespace

QString TRelatorioExportacaoTexto::Texto(const TRelatorioPreparado& preparado)
{
    std::vector<QString> linhas;
    for (const TRelatorioPaginaPreparada& p : preparado.Paginas()) {
        // The map sorts the rows from top to bottom, and a row without text has no entry, so empty
        // lines drop out by themselves. A new map for each page keeps equal positions on two pages
        // apart.
        std::map<int, std::vector<TTrecho>> grade;
        for (const TRelatorioOperacao& op : p.Operacoes) {
            if (op.tipo != TRelatorioOperacao::Tipo::Texto || !op.Visivel(TRelatorioDestino::Arquivo))
                continue;
            const TRelatorioEstiloTexto& e = *op.Estilo;
            for (qsizetype i = 0; i < op.Linhas.size(); ++i) {
                const QString t = op.Linhas.at(i);
                if (t.trimmed().isEmpty())
                    continue;
                const double y = op.Retangulo.top() + e.MargemY + i * e.AlturaLinha;
                const int linha = int(std::lround(y / AlturaLinha));
                // An x of 39 mm gives 19.5 and so column 20; positions left of the page are pulled
                // to column 0.
                grade[linha].push_back({int(std::lround(std::max(0.0, xDaLinha(op, i)) / LarguraCaractere)), t});
            }
        }
        for (auto& [n, trechos] : grade) {
            // Stable, so pieces that start at the same column keep the order in which they were
            // drawn.
            std::stable_sort(trechos.begin(), trechos.end(), [](const TTrecho& a, const TTrecho& b) { return a.Coluna < b.Coluna; });
            QString l;
            for (const TTrecho& t : trechos) {
                // A piece whose column is already taken moves right instead of overwriting:
                // "Total" at column 0 and "10" at column 3 give "Total 10".
                if (l.size() < t.Coluna)
                    l += QString(t.Coluna - l.size(), u' ');
                else if (!l.isEmpty())
                    l += u' ';
                l += t.Texto;
            }
            linhas.push_back(l);
        }
    }
    // Blank columns in every line shrink to one; leading ones go.
    qsizetype largura = 0;
    for (const QString& l : linhas)
        largura = std::max(largura, l.size());
    // Judged over the lines of the whole report, not line by line, so that columns stay aligned
    // after the removal.
    std::vector<bool> vazia(size_t(largura), true);
    for (const QString& l : linhas)
        for (qsizetype c = 0; c < l.size(); ++c)
            if (l.at(c) != u' ')
                vazia[size_t(c)] = false;
    std::vector<bool> manter(size_t(largura), true);
    // Starting as if a blank column came before makes the leading ones go too. Of the columns
    // blank, blank, text, blank, blank, text, those at 2, 3 and 5 stay.
    bool anteriorVazia = true;
    for (qsizetype c = 0; c < largura; ++c) {
        if (vazia[size_t(c)] && anteriorVazia)
            manter[size_t(c)] = false;
        anteriorVazia = vazia[size_t(c)];
    }
    QString r;
    for (const QString& l : linhas) {
        QString s;
        s.reserve(l.size());
        for (qsizetype c = 0; c < l.size(); ++c)
            if (manter[size_t(c)])
                s += l.at(c);
        while (s.endsWith(u' '))
            s.chop(1);
        r += s + u'\n';
    }
    return r;
}

QString TRelatorioExportacaoTexto::TextoGrade(const TRelatorioPreparado& preparado, double larguraCelula,
                                             double alturaCelula, int linhasPorPagina)
{
    QString r;
    for (const TRelatorioPaginaPreparada& p : preparado.Paginas()) {
        std::map<int, QString> grade;
        // Last row to put out; with linhasPorPagina 0 it is -1, so a page without text adds no
        // lines.
        int ultima = linhasPorPagina - 1;
        for (const TRelatorioOperacao& op : p.Operacoes) {
            if (op.tipo != TRelatorioOperacao::Tipo::Texto || !op.Visivel(TRelatorioDestino::Papel))
                continue;
            const TRelatorioEstiloTexto& e = *op.Estilo;
            const int coluna = int(std::lround(op.Retangulo.left() / larguraCelula));
            const int largura = int(std::lround(op.Retangulo.width() / larguraCelula));
            const int topo = int(std::lround(op.Retangulo.top() / alturaCelula));
            for (qsizetype i = 0; i < op.Linhas.size(); ++i) {
                // Cut to the cells of the object, so a long text cannot run into its neighbour.
                const QString t = op.Linhas.at(i).left(largura);
                if (t.isEmpty())
                    continue;
                // For column 10, width 8 and the text "123", right alignment starts at 15 and
                // centre at 12.
                int c = coluna;
                if (e.AlinhamentoH == TRelatorioAlinhamentoH::Direita)
                    c = coluna + largura - int(t.size());
                else if (e.AlinhamentoH == TRelatorioAlinhamentoH::Centro)
                    c = coluna + (largura - int(t.size())) / 2;
                QString& l = grade[topo + int(i)];
                // The row is padded first so that replace has characters to overwrite. Where two
                // texts share cells, the later operation wins.
                if (l.size() < c + t.size())
                    l += QString(c + t.size() - l.size(), u' ');
                l.replace(c, t.size(), t);
            }
        }
        // Text below the nominal page makes it longer: with 66 lines per page, a last row of 70
        // gives 71 lines.
        if (!grade.empty())
            ultima = std::max(ultima, grade.rbegin()->first);
        for (int n = 0; n <= ultima; ++n) {
            const auto it = grade.find(n);
            QString l = it == grade.end() ? QString() : it->second;
            while (l.endsWith(u' '))
                l.chop(1);
            r += l + u'\n';
        }
    }
    return r;
}

void TRelatorioExportacaoTexto::Exportar(const TRelatorioPreparado& preparado, const QString& arquivo)
{
    // QSaveFile puts the new content in place at commit, so a failure before that leaves an
    // existing file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Texto(preparado).toUtf8()) < 0 || !f.commit())
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
}
