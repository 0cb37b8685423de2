/*
 * Lays a report out as a list of drawing operations on prepared pages. Executar first links each
 * total to the data band it counts, then runs one or two passes. A pass opens pages and walks the
 * data rows, and every band goes through imprimirBanda, which measures its objects, breaks the
 * column or page if needed, and emits operations at m_curY. Expressions call back into this class
 * for fields, variables and totals, so the current row, page number and accumulators must be up to
 * date before a text is evaluated.
 */
#include "platform/RelatorioMotor.h"

#include "platform/Relatorio.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioForma.h"
#include "platform/RelatorioFormatacao.h"
#include "platform/RelatorioImagem.h"
#include "platform/RelatorioLinha.h"
#include "platform/RelatorioMedidor.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioRtf.h"
#include "platform/RelatorioSubRelatorio.h"
#include "platform/DataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Tolerance in mm for layout comparisons, so that rounding in sums of positions does not cause a
// break or a shift.
constexpr double Eps = 0.001;
const QString TotalPaginasNome = u"TotalPages#"_s;

// Compares only what is copied from the memo. AlturaLinha and Ascendente are left out because they
// derive from Fonte.
bool estiloIgual(const TRelatorioEstiloTexto& e, const TRelatorioMemo& m)
{
    return e.Fonte == m.Fonte && e.Cor == m.Cor && e.AlinhamentoH == m.AlinhamentoH && e.AlinhamentoV == m.AlinhamentoV
        && e.MargemX == m.MargemX && e.MargemY == m.MargemY;
}
} // namespace

// Result of measuring one object: prepararItens fills it and emitir turns it into operations.
// Nothing is drawn while items are built, so a band can be measured again after moving to another
// page.
struct TRelatorioMotor::TItem
{
    TRelatorioObjeto* Objeto = nullptr;
    // Final height in mm, which exceeds the object's own when a memo stretched.
    double Altura = 0;
    // How far the object moves down because something above it grew.
    double Deslocamento = 0;
    QStringList Linhas;
    // Runs parallel to Linhas for plain text and stays empty for rich text.
    std::vector<double> Larguras;
    // Parallel to Linhas too, but empty once the glyph budget of the pass is spent, so check its
    // size before indexing.
    std::vector<TRelatorioGlifos> Glifos;
    bool Recortar = false;
    bool Rico = false;
    std::shared_ptr<const TRelatorioEstiloTexto> Estilo;
    std::shared_ptr<const QImage> Imagem;
};

// m_inicio keeps the number of pages already in the output. Passes discard and count pages only
// from there on, so earlier reports in the same output survive.
TRelatorioMotor::TRelatorioMotor(TRelatorio& relatorio, TRelatorioPreparado& saida)
    : m_r(relatorio), m_saida(saida), m_inicio(saida.Count())
{
}

TRelatorioMotor::~TRelatorioMotor() = default;

// ---- passes ------------------------------------------------------------------------------------

void TRelatorioMotor::Executar()
{
    // Decides how the page total gets into the texts. If it is used only where a placeholder fits,
    // one pass is enough and the number is patched in afterwards; otherwise a first pass just
    // counts the pages.
    bool usaTotal = false;
    bool isolado = true;
    for (const auto& p : m_r.Paginas) {
        p->ParaCadaBanda([&](TRelatorioBanda& b) {
            // A condition or script needs the real number while the layout runs, because its
            // result may change what prints. No placeholder can stand in for that.
            if (b.Condicao.Referencia(TotalPaginasNome) || b.AoImprimir.Referencia(TotalPaginasNome)) {
                usaTotal = true;
                isolado = false;
            }
            for (const auto& o : b.Objetos) {
                if (o->Condicao.Referencia(TotalPaginasNome)) {
                    usaTotal = true;
                    isolado = false;
                }
                auto* m = dynamic_cast<TRelatorioMemo*>(o.get());
                if (!m || !m->Modelo().Referencia(TotalPaginasNome))
                    continue;
                usaTotal = true;
                // A placeholder suits a text whose lines do not depend on the number's width.
                if (!m->Modelo().SomenteVariavelIsolada(TotalPaginasNome) || m->Rico || (m->Esticar && m->QuebraLinha)
                    || !m->Mascara.isEmpty())
                    isolado = false;
            }
        });
    }
    // Done once, outside the passes: the lists it fills only grow, so repeating it per pass would
    // count each row twice.
    for (const auto& p : m_r.Paginas)
        prepararAgregados(*p);
    const bool duas = m_r.DuasPassadas || (usaTotal && !isolado);
    m_usaMarcador = usaTotal && !duas;
    if (duas) {
        // Texts see a total of 0 during the counting pass. The second pass then lays everything
        // out again with the real number.
        m_total = 0;
        executarPassada();
        m_total = m_saida.Count() - m_inicio;
    }
    executarPassada();
    m_total = m_saida.Count() - m_inicio;
    if (m_usaMarcador)
        substituirTotal();
}

// Lays out the whole report from a clean state. Page numbers, totals and the glyph budget restart,
// so the second pass does not add to what the first one left behind.
void TRelatorioMotor::executarPassada()
{
    // Drops the pages of a previous pass but keeps those that were there before this report.
    m_saida.Paginas().resize(size_t(m_inicio));
    m_numeroPagina = 0;
    m_glifosLivres = MaxGlifos;
    m_acumuladores.clear();
    m_linhas.clear();
    std::vector<TRelatorioPagina*> paginas;
    // Subreport pages are skipped here because they print from inside the object that refers to
    // them.
    for (const auto& p : m_r.Paginas)
        if (p->Visivel && !p->SubRelatorio)
            paginas.push_back(p.get());
    for (size_t i = 0; i < paginas.size(); ++i) {
        m_pagina = paginas[i];
        iniciarPagina(true);
        for (const auto& d : m_pagina->Dados)
            imprimirDados(*d);
        if (m_pagina->Sumario)
            imprimirBanda(*m_pagina->Sumario);
        finalizarPagina(i + 1 == paginas.size());
    }
}

// Replaces the placeholder in finished plain text operations. Rich text needs no handling, as a
// rich memo that uses the total forces two passes.
void TRelatorioMotor::substituirTotal()
{
    const QString total = QString::number(m_total);
    for (size_t p = size_t(m_inicio); p < m_saida.Paginas().size(); ++p)
        for (TRelatorioOperacao& op : m_saida.Paginas()[p].Operacoes) {
            if (op.tipo != TRelatorioOperacao::Tipo::Texto)
                continue;
            for (qsizetype i = 0; i < op.Linhas.size(); ++i)
                if (op.Linhas[i].contains(QChar(MarcadorTotal))) {
                    op.Linhas[i].replace(QChar(MarcadorTotal), total);
                    // Lines laid out after the glyph budget ran out have no glyph entry, so only
                    // their width is updated.
                    TRelatorioGlifos* g = size_t(i) < op.Glifos.size() ? &op.Glifos[size_t(i)] : nullptr;
                    if (g)
                        *g = {};
                    // The number may be wider than the one-character placeholder, so the line is
                    // measured again; a stale width would misplace centred or right-aligned text.
                    if (size_t(i) < op.Larguras.size())
                        op.Larguras[size_t(i)] = TRelatorioMedidor::Largura(op.Estilo->Fonte, op.Linhas[i], g);
                }
        }
}

// ---- totals ------------------------------------------------------------------------------------

void TRelatorioMotor::prepararAgregados(TRelatorioPagina& pagina)
{
    // Links each total found in a memo to the data band whose rows feed it (m_porDados) and, for
    // footers, to the band that restarts it (m_porDono).
    pagina.ParaCadaBanda([&](TRelatorioBanda& b) {
        for (const auto& o : b.Objetos) {
            auto* m = dynamic_cast<TRelatorioMemo*>(o.get());
            if (!m)
                continue;
            for (const TRelatorioNo* no : m->Modelo().Agregados()) {
                const TRelatorioBanda* dono = &b;
                // Child bands count as part of the band they hang from, so the choices below look
                // at that band's type.
                while (dono->tipo() == TRelatorioTipoBanda::Filha && dono->Pai)
                    dono = dono->Pai;
                const TRelatorioBanda* dados = nullptr;
                // A band named in the total wins over its position, and the name must belong to a
                // data band.
                if (!no->campo.isEmpty()) {
                    dados = m_r.FindBanda(no->campo);
                    if (!dados || !dados->EhDados())
                        throw ERelatorioErro(u"Banda de dados \"%1\" do total não encontrada (objeto \"%2\", relatório \"%3\")."_s
                                                 .arg(no->campo, m->Nome, m_r.Nome));
                } else if (dono->tipo() == TRelatorioTipoBanda::RodapeGrupo && dono->Pai) {
                    // A group footer hangs from its group header, which hangs from the data band,
                    // hence two steps up.
                    dados = dono->Pai->Pai;
                } else if ((dono->tipo() == TRelatorioTipoBanda::RodapeDados
                            || dono->tipo() == TRelatorioTipoBanda::CabecalhoGrupo)
                           && dono->Pai) {
                    dados = dono->Pai;
                } else if (dono->EhDados()) {
                    dados = dono;
                } else if (!pagina.Dados.empty()) {
                    // Page headers, summaries and other bands outside the data fall back to the
                    // page's first data band.
                    dados = pagina.Dados.front().get();
                }
                if (!dados)
                    throw ERelatorioErro(u"Indique a banda de dados do total no objeto \"%1\" (relatório \"%2\")."_s
                                             .arg(m->Nome, m_r.Nome));
                m_porDados[dados].push_back(no);
                // Only footers restart their totals. A total placed elsewhere, such as in the
                // summary or a data band, keeps running until the pass ends.
                switch (dono->tipo()) {
                case TRelatorioTipoBanda::RodapeGrupo:
                case TRelatorioTipoBanda::RodapeDados:
                case TRelatorioTipoBanda::RodapeColuna:
                case TRelatorioTipoBanda::RodapePagina:
                    m_porDono[dono].push_back(no);
                    break;
                default:
                    break;
                }
            }
        }
    });
}

// Adds the current row to the totals fed by this data band. The dataset must still be on that row,
// since the argument is evaluated here.
void TRelatorioMotor::acumular(const TRelatorioBanda& banda)
{
    auto it = m_porDados.find(&banda);
    if (it == m_porDados.end())
        return;
    for (const TRelatorioNo* no : it->second) {
        TAcumulador& a = m_acumuladores[no];
        // COUNT counts rows without looking at an argument, so nulls do not matter to it.
        if (no->nome == u"COUNT"_s) {
            ++a.Contagem;
            continue;
        }
        // Null values are skipped entirely and do not raise Contagem. For 10, null and 20, SUM
        // gives 30 and AVG gives 30 / 2 = 15.
        const QVariant v = TRelatorioExpressao::AvaliarNo(*no->filhos[0], *this);
        if (TRelatorioFormatacao::EhNulo(v))
            continue;
        a.Soma = TRelatorioFormatacao::EhNulo(a.Soma) ? TRelatorioExpressao::Operar(u"+"_s, QVariant(qlonglong(0)), v)
                                                      : TRelatorioExpressao::Operar(u"+"_s, a.Soma, v);
        // The first value is taken as it is, because Minimo and Maximo hold nothing to compare
        // with yet. That is why Contagem rises only after both tests.
        if (a.Contagem == 0 || TRelatorioExpressao::Comparar(v, a.Minimo) < 0)
            a.Minimo = v;
        if (a.Contagem == 0 || TRelatorioExpressao::Comparar(v, a.Maximo) > 0)
            a.Maximo = v;
        ++a.Contagem;
    }
}

// Forgets the totals owned by a footer; the next row creates fresh accumulators. Bands that own no
// totals are left alone.
void TRelatorioMotor::zerar(const TRelatorioBanda& banda)
{
    auto it = m_porDono.find(&banda);
    if (it != m_porDono.end())
        for (const TRelatorioNo* no : it->second)
            m_acumuladores.erase(no);
}

// Reads a total without changing it. With no rows yet, COUNT, SUM and AVG give 0, while MIN and
// MAX give a null value.
QVariant TRelatorioMotor::ValorAgregado(const TRelatorioNo& no)
{
    const auto it = m_acumuladores.find(&no);
    const TAcumulador vazio;
    const TAcumulador& a = it == m_acumuladores.end() ? vazio : it->second;
    if (no.nome == u"COUNT"_s)
        return a.Contagem;
    if (no.nome == u"SUM"_s)
        return TRelatorioFormatacao::EhNulo(a.Soma) ? QVariant(qlonglong(0)) : a.Soma;
    if (no.nome == u"AVG"_s)
        return a.Contagem == 0 ? QVariant(qlonglong(0))
                               : TRelatorioExpressao::Operar(u"/"_s, a.Soma, QVariant(qlonglong(a.Contagem)));
    if (no.nome == u"MIN"_s)
        return a.Minimo;
    return a.Maximo;
}

// ---- pages and columns -------------------------------------------------------------------------

bool TRelatorioMotor::bandaDePagina(const TRelatorioBanda& banda) const
{
    // A child band follows the rule of the band at the top of its chain, so the child of a page
    // header is a page band as well.
    const TRelatorioBanda* b = &banda;
    while (b->tipo() == TRelatorioTipoBanda::Filha && b->Pai)
        b = b->Pai;
    switch (b->tipo()) {
    case TRelatorioTipoBanda::Titulo:
    case TRelatorioTipoBanda::CabecalhoPagina:
    case TRelatorioTipoBanda::RodapePagina:
    case TRelatorioTipoBanda::CabecalhoColuna:
    case TRelatorioTipoBanda::RodapeColuna:
        return true;
    default:
        return false;
    }
}

// Opens a page and prints its top bands. m_curY ends up where data may start and m_limite where it
// must stop.
void TRelatorioMotor::iniciarPagina(bool primeira)
{
    TRelatorioPagina& p = *m_pagina;
    m_saida.NovaPagina(p.Largura, p.Altura);
    m_atual = &m_saida.Paginas().back();
    ++m_numeroPagina;
    m_coluna = 0;
    m_curY = p.Margens.top();
    // Room for the footers is reserved before any data prints. On a page 297 mm high with a bottom
    // margin of 10, a page footer of 8 and a column footer of 5, data stops at 274.
    m_limite = p.Altura - p.Margens.bottom();
    if (p.RodapePagina && p.RodapePagina->Visivel)
        m_limite -= p.RodapePagina->Altura;
    if (p.RodapeColuna && p.RodapeColuna->Visivel)
        m_limite -= p.RodapeColuna->Altura;
    // While this counter is above zero, NovaColuna and NovaPagina do nothing. Without it, a header
    // asking for a break would start pages recursively.
    ++m_emBandaDePagina;
    if (primeira && p.Titulo)
        imprimirBanda(*p.Titulo, false);
    if (p.CabecalhoPagina && (!primeira || p.CabecalhoPagina->ImprimirNaPrimeiraPagina))
        imprimirBanda(*p.CabecalhoPagina, false);
    // Taken after the page header and before the column header, because every further column
    // starts here and prints its own column header.
    m_topoColunas = m_curY;
    if (p.CabecalhoColuna)
        imprimirBanda(*p.CabecalhoColuna, false);
    --m_emBandaDePagina;
}

// Prints the closing footers. The column footer follows the last band, while the page footer sits
// at a fixed place above the bottom margin.
void TRelatorioMotor::finalizarPagina(bool ultima)
{
    TRelatorioPagina& p = *m_pagina;
    ++m_emBandaDePagina;
    if (p.RodapeColuna) {
        imprimirBanda(*p.RodapeColuna, false);
        // Needed although imprimirBanda restarts totals too: a hidden footer returns early there,
        // and its totals would leak into the next column.
        zerar(*p.RodapeColuna);
    }
    if (p.RodapePagina && (!ultima || p.RodapePagina->ImprimirNaUltimaPagina)) {
        m_curY = p.Altura - p.Margens.bottom() - p.RodapePagina->Altura;
        imprimirBanda(*p.RodapePagina, false);
    }
    // Outside the condition above, so that page totals restart even when the footer is left out of
    // the last page.
    if (p.RodapePagina)
        zerar(*p.RodapePagina);
    --m_emBandaDePagina;
}

// Moves on to the next column, or to a new page after the last one. With Colunas = 2, column 0
// moves to column 1 and column 1 starts a page. Zero or fewer columns count as one.
void TRelatorioMotor::NovaColuna()
{
    if (m_emBandaDePagina > 0 || !m_pagina)
        return;
    TRelatorioPagina& p = *m_pagina;
    if (m_coluna + 1 >= std::max(1, p.Colunas)) {
        NovaPagina();
        return;
    }
    ++m_emBandaDePagina;
    if (p.RodapeColuna) {
        imprimirBanda(*p.RodapeColuna, false);
        zerar(*p.RodapeColuna);
    }
    ++m_coluna;
    m_curY = m_topoColunas;
    if (p.CabecalhoColuna)
        imprimirBanda(*p.CabecalhoColuna, false);
    --m_emBandaDePagina;
}

// Closes the current page with its footers and opens another. The title belongs to the first page
// only, so it is not repeated.
void TRelatorioMotor::NovaPagina()
{
    if (m_emBandaDePagina > 0 || !m_pagina)
        return;
    finalizarPagina(false);
    iniciarPagina(false);
}

// ---- data bands --------------------------------------------------------------------------------

void TRelatorioMotor::imprimirDados(TRelatorioBanda& d)
{
    TRelatorioDataSet* rds = nullptr;
    if (!d.NomeDataSet.isEmpty()) {
        // Set before the lookup so that an error about the dataset names this band.
        m_bandaAtual = &d;
        m_objetoAtual = nullptr;
        rds = &dataSet(d.NomeDataSet);
        rds->Primeiro();
        // With no rows nothing prints at all, not even the header and footer of the band.
        if (rds->Eof())
            return;
    } else if (d.Linhas <= 0) {
        return;
    }
    // Each nesting level keeps its own row number, and Line# reads the innermost one. The guard
    // below removes it on every way out, exceptions included.
    m_linhas.push_back(0);
    struct Pop
    {
        std::vector<int>& l;
        ~Pop() { l.pop_back(); }
    } pop{m_linhas};

    if (d.Cabecalho)
        imprimirBanda(*d.Cabecalho);
    const size_t n = d.Grupos.size();
    std::vector<QVariant> valores(n);
    // Prints group footers from the innermost outwards, down to level ate. With three groups and
    // ate = 1, level 2 closes first, then level 1, and level 0 stays open.
    auto fecharGrupos = [&](size_t ate) {
        for (size_t i = n; i-- > ate;) {
            TRelatorioBanda& g = *d.Grupos[i];
            if (g.Rodape) {
                imprimirBanda(*g.Rodape);
                zerar(*g.Rodape);
            }
        }
    };
    bool primeiro = true;
    int linha = 0;
    // One loop serves both kinds of band: a dataset runs until its end, a band without one repeats
    // Linhas times.
    while (rds ? !rds->Eof() : linha < d.Linhas) {
        ++linha;
        m_linhas.back() = linha;
        // All group keys are evaluated on the new row before anything prints, so they can be
        // compared with those of the previous row.
        if (n > 0) {
            std::vector<QVariant> atuais(n);
            for (size_t i = 0; i < n; ++i) {
                m_bandaAtual = d.Grupos[i].get();
                m_objetoAtual = nullptr;
                atuais[i] = d.Grupos[i]->CondicaoGrupo.Avaliar(*this);
            }
            // k is the outermost group that has to open. It is 0 on the first row and n when no
            // key changed.
            size_t k = 0;
            if (!primeiro) {
                k = n;
                // A change at one level also reopens the levels inside it. Going from keys (A, 1)
                // to (B, 1) gives k = 0, so the second group restarts although its key is the
                // same. A change of type counts as a change of value.
                for (size_t i = 0; i < n; ++i)
                    if (TRelatorioExpressao::Comparar(atuais[i], valores[i]) != 0 ||
                        atuais[i].metaType() != valores[i].metaType()) {
                        k = i;
                        break;
                    }
                if (k < n) {
                    // The footers show the group's last row.
                    if (rds) {
                        // The cursor is already on the new group's first row, so it steps back for
                        // the footers, and the row number goes with it to keep Line# in step.
                        rds->Anterior();
                        --m_linhas.back();
                    }
                    fecharGrupos(k);
                    if (rds) {
                        // Back to the new group's first row before its header prints.
                        rds->DataSet()->Next();
                        ++m_linhas.back();
                    }
                }
            }
            for (size_t i = k; i < n; ++i) {
                // The break comes after the old group's footers and before the new header. The
                // first row is exempt, or the report would begin with a nearly empty page.
                if (!primeiro && d.Grupos[i]->NovaPagina)
                    NovaPagina();
                imprimirBanda(*d.Grupos[i]);
            }
            valores = std::move(atuais);
        }
        if (d.NovaPagina && !primeiro)
            NovaPagina();
        imprimirBanda(d);
        // Details run through all their rows while this band stays on its current one, which lets
        // them depend on it.
        for (const auto& det : d.Detalhes)
            imprimirDados(*det);
        primeiro = false;
        if (rds)
            rds->Proximo();
    }
    // The loop closes groups only when a key changes, so those still open after the last row are
    // closed here.
    fecharGrupos(0);
    if (d.Rodape) {
        imprimirBanda(*d.Rodape);
        // Covers a footer that was hidden. A detail band runs again for the next master row and
        // must not start with the old sums.
        zerar(*d.Rodape);
    }
}

// ---- bands -------------------------------------------------------------------------------------

double TRelatorioMotor::prepararItens(TRelatorioBanda& b, std::vector<TItem>& itens)
{
    // Measures the objects that will print and returns the height the band needs. It draws nothing
    // and leaves m_curY alone, so it can be repeated after a break.
    for (const auto& o : b.Objetos) {
        TRelatorioObjeto& obj = *o;
        // Set before the condition and text are evaluated, so that an error message names the
        // object.
        m_objetoAtual = &obj;
        if (!obj.Visivel)
            continue;
        if (!obj.Condicao.Vazia() && !TRelatorioExpressao::Verdadeiro(obj.Condicao.Avaliar(*this)))
            continue;
        TItem item;
        item.Objeto = &obj;
        item.Altura = obj.Altura;
        if (auto* m = dynamic_cast<TRelatorioMemo*>(&obj)) {
            // The text is evaluated at this moment, with the row, page number and totals as they
            // are now.
            QString texto = m->Modelo().Avaliar(*this, m->Mascara, m->OcultarZeros);
            item.Rico = m->Rico;
            // Rich texts stored as RTF by the Windows clients print as their plain text.
            if (item.Rico && TRelatorioRtf::EhRtf(texto)) {
                texto = TRelatorioRtf::ParaTexto(texto);
                item.Rico = false;
            }
            const TRelatorioMedidor::TMetricas mt = TRelatorioMedidor::Metricas(m->Fonte);
            // One style object per memo look, shared by all its prints.
            auto& e = m_estilos[m];
            // Handlers may change a memo between prints. A changed look gets a new style object
            // instead of an edit of the old one, because operations already emitted still point to
            // that one.
            if (!e || !estiloIgual(*e, *m)) {
                e = std::make_shared<TRelatorioEstiloTexto>();
                e->Fonte = m->Fonte;
                e->Cor = m->Cor;
                e->AlinhamentoH = m->AlinhamentoH;
                e->AlinhamentoV = m->AlinhamentoV;
                e->MargemX = m->MargemX;
                e->MargemY = m->MargemY;
                e->AlturaLinha = mt.AlturaLinha;
                e->Ascendente = mt.Ascendente;
            }
            item.Estilo = e;
            // Margins are taken off both sides: a memo 50 mm wide with MargemX 0.5 leaves 49 mm
            // for text. Never negative, even when the margins exceed the width.
            const double interno = std::max(0.0, m->Largura - 2 * m->MargemX);
            double necessario = 0;
            if (item.Rico) {
                // Rich text stays in one piece, with the whole HTML as the single line and no
                // widths or glyphs.
                item.Linhas << texto;
                necessario = TRelatorioMedidor::AlturaRico(m->Fonte, texto, interno) + 2 * m->MargemY;
            } else if (!texto.isEmpty()) {
                // Glyph data is kept only while the budget lasts. Later texts still print, with
                // lines and widths alone. The check comes before measuring, so the last text to
                // fit may overrun the budget.
                const bool glifos = m_glifosLivres > 0;
                if (m->QuebraLinha) {
                    item.Linhas = TRelatorioMedidor::Quebrar(m->Fonte, texto, interno, &item.Larguras,
                                                             glifos ? &item.Glifos : nullptr);
                } else {
                    // Without wrapping, only the line breaks in the text count. Splitting at \n
                    // leaves a \r behind on texts with Windows line ends, which is removed below
                    // before measuring.
                    item.Linhas = texto.split(u'\n');
                    item.Larguras.reserve(size_t(item.Linhas.size()));
                    if (glifos)
                        item.Glifos.resize(size_t(item.Linhas.size()));
                    for (qsizetype i = 0; i < item.Linhas.size(); ++i) {
                        QString& l = item.Linhas[i];
                        if (l.endsWith(u'\r'))
                            l.chop(1);
                        item.Larguras.push_back(
                            TRelatorioMedidor::Largura(m->Fonte, l, glifos ? &item.Glifos[size_t(i)] : nullptr));
                    }
                }
                for (const TRelatorioGlifos& g : item.Glifos)
                    m_glifosLivres -= qint64(g.Dados.size());
                bool largo = false;
                // A single line that is too wide is enough to clip the whole text. The 0.05 mm of
                // slack ignores measuring noise.
                for (double w : item.Larguras)
                    largo = largo || w > interno + 0.05;
                // Three lines of 4 mm with MargemY 0.3 need 12.6 mm. In a memo 5 mm high, Esticar
                // makes the item 12.6 mm high; without it the item stays at 5 mm and is clipped.
                necessario = item.Linhas.size() * mt.AlturaLinha + 2 * m->MargemY;
                item.Recortar = largo;
            }
            if (m->Esticar && necessario > item.Altura)
                item.Altura = necessario;
            // Checked after stretching, so a memo that grew enough is not clipped for its height.
            item.Recortar = item.Recortar || necessario > item.Altura + 0.05;
        } else if (auto* im = dynamic_cast<TRelatorioImagem*>(&obj)) {
            // With a dataset named, the picture comes from the field of the current row, and a
            // null field leaves the object without one. Otherwise the fixed image is used.
            if (!im->DataSet.isEmpty()) {
                const QVariant v = ValorCampo(im->DataSet, im->Campo);
                if (!TRelatorioFormatacao::EhNulo(v))
                    item.Imagem = imagem(v.toByteArray());
            } else {
                item.Imagem = im->Imagem;
            }
        }
        itens.push_back(std::move(item));
    }
    m_objetoAtual = nullptr;

    // Objects below one that grew move down with it.
    std::vector<size_t> ordem(itens.size());
    // Sorts indexes and not the items, because emitir must keep the original order for overlapping
    // objects. Going from top to bottom means each object above already has its final shift.
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t c) { return itens[a].Objeto->Topo < itens[c].Objeto->Topo; });
    for (size_t ii = 0; ii < ordem.size(); ++ii) {
        TItem& it = itens[ordem[ii]];
        const TRelatorioObjeto& o = *it.Objeto;
        for (size_t jj = 0; jj < ii; ++jj) {
            const TItem& acima = itens[ordem[jj]];
            const TRelatorioObjeto& a = *acima.Objeto;
            // Counts the object's own shift as well as its growth, so movement carries down a
            // chain. If A grows by 7 mm, B below it moves 7, and C below B moves 7 too.
            const double cresceu = acima.Deslocamento + acima.Altura - a.Altura;
            // Only objects that ended above this one in the design push it. Objects that
            // overlapped or stood beside it do not.
            if (cresceu <= Eps || a.Topo + a.Altura > o.Topo + Eps)
                continue;
            // Objects with no horizontal overlap stay put, so a tall text on the left does not
            // move what is on the right.
            if (a.Esquerda + a.Largura <= o.Esquerda + Eps || o.Esquerda + o.Largura <= a.Esquerda + Eps)
                continue;
            // The largest push counts, not the sum: two neighbours above growing by 3 and 7 mm
            // move this object by 7.
            it.Deslocamento = std::max(it.Deslocamento, cresceu);
        }
    }
    // The band never gets lower than its design height. Without Esticar it keeps exactly that,
    // even if an object in it grew.
    double altura = b.Altura;
    if (b.Esticar)
        for (const TItem& it : itens)
            altura = std::max(altura, it.Objeto->Topo + it.Deslocamento + it.Altura);
    return altura;
}

// Prints one band at m_curY and advances it. Returns false when the band is hidden or its
// condition fails; its child band is then skipped too.
bool TRelatorioMotor::imprimirBanda(TRelatorioBanda& b, bool verificarEspaco)
{
    m_bandaAtual = &b;
    m_objetoAtual = nullptr;
    // The script and the handlers run before the visibility tests, so they can still show or hide
    // the band.
    if (!b.AoImprimir.Vazia())
        b.AoImprimir.Avaliar(*this);
    m_bandaAtual = &b;
    if (m_r.OnBeforePrint)
        m_r.OnBeforePrint(&b, nullptr);
    if (b.OnBeforePrint)
        b.OnBeforePrint(b);
    if (!b.Visivel)
        return false;
    if (!b.Condicao.Vazia() && !TRelatorioExpressao::Verdadeiro(b.Condicao.Avaliar(*this)))
        return false;
    const bool dePagina = bandaDePagina(b);
    // Data bands and group headers are left out because imprimirDados makes their breaks, where it
    // knows which row is the first.
    if (b.NovaPagina && !dePagina && !b.EhDados() && b.tipo() != TRelatorioTipoBanda::CabecalhoGrupo)
        NovaPagina();
    // Before the texts are evaluated, so a running total inside the data band includes its own
    // row. Rows whose band is hidden have already returned and are not counted.
    if (b.EhDados())
        acumular(b);
    // Handlers of all objects run before any is measured, as they may change text, size or
    // visibility. They run once, even if the band is measured twice.
    for (const auto& o : b.Objetos) {
        m_objetoAtual = o.get();
        if (m_r.OnBeforePrint)
            m_r.OnBeforePrint(nullptr, o.get());
        if (o->OnBeforePrint)
            o->OnBeforePrint(*o);
    }
    std::vector<TItem> itens;
    double altura = prepararItens(b, itens);
    const double topoColuna = m_emSubRelatorio ? m_pagina->Margens.top() : m_topoColunas;
    // With m_limite at 274, a band of 8 mm at 270 would end at 278 and has to move. A band already
    // at the top of the column stays, since moving would gain it no room.
    if (verificarEspaco && !dePagina && m_curY + altura > m_limite + Eps && m_curY > topoColuna + Eps) {
        const int pagina = m_numeroPagina, coluna = m_coluna;
        NovaColuna();
        // NovaColuna may do nothing, for example inside a page band, so the numbers tell whether
        // the band really moved.
        if (pagina != m_numeroPagina || coluna != m_coluna) {
            // Texts again, with the page and column the band moved to.
            itens.clear();
            altura = prepararItens(b, itens);
        }
    }
    TRelatorioPagina& p = *m_pagina;
    double x = p.Margens.left();
    if (m_emSubRelatorio)
        x = m_subX;
    else if (!b.LarguraTotal())
        x += p.PosicaoColuna(m_coluna);
    const double y = m_curY;
    // Subreports wait until the rest of the band is drawn, because they print bands of their own
    // and may change the page.
    for (TItem& it : itens)
        if (it.Objeto->tipo() != TRelatorioObjeto::Tipo::SubRelatorio)
            emitir(it, x, y);
    m_curY = y + altura;
    for (const TItem& it : itens) {
        auto* sub = dynamic_cast<TRelatorioSubRelatorio*>(it.Objeto);
        if (!sub || !sub->Pagina)
            continue;
        const int pagina = m_numeroPagina;
        // Each subreport starts at its own offset within the band, not below the previous one, so
        // two of them can stand side by side.
        const double fimBanda = m_curY;
        m_curY = y + sub->Topo + it.Deslocamento;
        imprimirSubRelatorio(*sub->Pagina, x + sub->Esquerda, sub->Largura);
        // On the same page, whatever reaches lower sets the next position: a band ending at 120
        // and a subreport ending at 90 give 120. After a page change the band's end means nothing,
        // and the subreport's position stays.
        if (pagina == m_numeroPagina)
            m_curY = std::max(m_curY, fimBanda);
    }
    zerar(b);
    if (b.OnAfterPrint)
        b.OnAfterPrint(b);
    if (b.Filha)
        imprimirBanda(*b.Filha, verificarEspaco);
    return true;
}

void TRelatorioMotor::imprimirSubRelatorio(TRelatorioPagina& pagina, double x, double largura)
{
    // Saved and restored because subreports can nest. m_pagina is left alone, so margins, headers
    // and page breaks remain those of the host page.
    const bool emSub = m_emSubRelatorio;
    const double subX = m_subX, subLargura = m_subLargura;
    m_emSubRelatorio = true;
    m_subX = x;
    m_subLargura = largura;
    if (pagina.Titulo)
        imprimirBanda(*pagina.Titulo);
    for (const auto& d : pagina.Dados)
        imprimirDados(*d);
    if (pagina.Sumario)
        imprimirBanda(*pagina.Sumario);
    m_emSubRelatorio = emSub;
    m_subX = subX;
    m_subLargura = subLargura;
}

// ---- drawing operations ------------------------------------------------------------------------

void TRelatorioMotor::emitirBorda(const QRectF& r, unsigned lados, double espessura, const QColor& cor,
                                  Qt::PenStyle estilo)
{
    if (lados == 0 || espessura <= 0)
        return;
    auto& ops = m_atual->Operacoes;
    TRelatorioOperacao op;
    op.Cor = cor;
    op.Espessura = espessura;
    op.EstiloLinha = estilo;
    op.Saida = TRelatorioSaida::Sempre;
    // A full border becomes one rectangle, which also closes the corners; partial borders are
    // drawn side by side.
    if (lados == TRelatorioBorda::Todos) {
        op.tipo = TRelatorioOperacao::Tipo::Retangulo;
        op.Retangulo = r;
        ops.push_back(op);
        return;
    }
    op.tipo = TRelatorioOperacao::Tipo::Linha;
    // Each side is a rectangle without width or height, whose opposite corners are the ends of the
    // line.
    const std::pair<unsigned, QRectF> lista[] = {
        {TRelatorioBorda::Esquerda, QRectF(r.topLeft(), r.bottomLeft())},
        {TRelatorioBorda::Topo, QRectF(r.topLeft(), r.topRight())},
        {TRelatorioBorda::Direita, QRectF(r.topRight(), r.bottomRight())},
        {TRelatorioBorda::Base, QRectF(r.bottomLeft(), r.bottomRight())},
    };
    for (const auto& [lado, linha] : lista)
        if (lados & lado) {
            op.Retangulo = linha;
            ops.push_back(op);
        }
}

// Turns a measured item into operations on the current page. Later operations lie over earlier
// ones, hence background, then text, then border. The text data is moved out, so an item can be
// emitted only once.
void TRelatorioMotor::emitir(TItem& it, double x, double y)
{
    const TRelatorioObjeto& o = *it.Objeto;
    // Page coordinates in mm: the band's origin plus the object's position, its shift and its
    // final height.
    const QRectF r(x + o.Esquerda, y + o.Topo + it.Deslocamento, o.Largura, it.Altura);
    auto& ops = m_atual->Operacoes;
    const size_t antes = ops.size();
    if (auto* m = dynamic_cast<const TRelatorioMemo*>(&o)) {
        if (m->Fundo.alpha() > 0) {
            TRelatorioOperacao f;
            f.tipo = TRelatorioOperacao::Tipo::Retangulo;
            f.Retangulo = r;
            f.Fundo = m->Fundo;
            f.Espessura = 0;
            ops.push_back(std::move(f));
        }
        if (!it.Linhas.isEmpty()) {
            TRelatorioOperacao t;
            t.tipo = it.Rico ? TRelatorioOperacao::Tipo::TextoRico : TRelatorioOperacao::Tipo::Texto;
            t.Retangulo = r;
            t.Linhas = std::move(it.Linhas);
            t.Larguras = std::move(it.Larguras);
            t.Glifos = std::move(it.Glifos);
            t.Estilo = it.Estilo;
            t.Recortar = it.Recortar;
            ops.push_back(std::move(t));
        }
        emitirBorda(r, m->Borda.Lados, m->Borda.Espessura, m->Borda.Cor, m->Borda.Estilo);
    } else if (auto* im = dynamic_cast<const TRelatorioImagem*>(&o)) {
        // Bytes that could not be decoded give a null image. The picture is then left out, but the
        // border still prints.
        if (it.Imagem && !it.Imagem->isNull()) {
            QRectF alvo = r;
            const QSizeF tam = it.Imagem->size();
            if (im->ModoAjuste == TRelatorioImagem::Ajuste::Proporcional && tam.width() > 0 && tam.height() > 0) {
                // Fits the picture inside the object and centres it. 200 x 100 pixels in 40 x 40
                // mm become 40 x 20 mm, with 10 mm free above and below.
                const QSizeF s = tam.scaled(r.size(), Qt::KeepAspectRatio);
                alvo = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                              s.width(), s.height());
            } else if (im->ModoAjuste == TRelatorioImagem::Ajuste::Centralizar) {
                // Natural size at 96 dpi.
                const QSizeF s(tam.width() * 25.4 / 96, tam.height() * 25.4 / 96);
                alvo = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height())
                           .intersected(r);
            }
            TRelatorioOperacao op;
            op.tipo = TRelatorioOperacao::Tipo::Imagem;
            op.Retangulo = alvo;
            op.Imagem = it.Imagem;
            ops.push_back(std::move(op));
        }
        emitirBorda(r, im->Borda.Lados, im->Borda.Espessura, im->Borda.Cor, im->Borda.Estilo);
    } else if (auto* l = dynamic_cast<const TRelatorioLinha*>(&o)) {
        TRelatorioOperacao op;
        op.tipo = TRelatorioOperacao::Tipo::Linha;
        // Width and height give the distance from the start of the line to its end, so a height of
        // zero makes it horizontal.
        op.Retangulo = QRectF(r.left(), r.top(), o.Largura, o.Altura);
        op.Cor = l->Cor;
        op.Espessura = l->Espessura;
        op.EstiloLinha = l->Estilo;
        ops.push_back(std::move(op));
    } else if (auto* f = dynamic_cast<const TRelatorioForma*>(&o)) {
        TRelatorioOperacao op;
        op.tipo = f->Forma == TRelatorioForma::Desenho::Elipse ? TRelatorioOperacao::Tipo::Elipse
                                                               : TRelatorioOperacao::Tipo::Retangulo;
        op.Retangulo = r;
        op.Cor = f->Cor;
        op.Espessura = f->Espessura;
        op.EstiloLinha = f->Estilo;
        op.Fundo = f->Fundo;
        op.Raio = f->Raio;
        ops.push_back(std::move(op));
    }
    // Marks everything this object added, which also replaces the default that emitirBorda sets on
    // borders.
    for (size_t i = antes; i < ops.size(); ++i)
        ops[i].Saida = o.Saida;
}

std::shared_ptr<const QImage> TRelatorioMotor::imagem(const QByteArray& dados)
{
    if (dados.isEmpty())
        return nullptr;
    // Keyed by the image bytes, so a picture repeated on many rows is decoded once and shared. A
    // failed decode is remembered too and not tried again.
    auto& img = m_imagens[dados];
    if (!img)
        img = std::make_shared<const QImage>(QImage::fromData(dados));
    return img;
}

// ---- expression context ------------------------------------------------------------------------

QString TRelatorioMotor::onde() const
{
    // Describes the place of an error from the inside out: object, band, report. A band without a
    // name is shown by its type.
    QStringList partes;
    if (m_objetoAtual)
        partes << u"objeto \"%1\""_s.arg(m_objetoAtual->Nome);
    if (m_bandaAtual)
        partes << u"banda \"%1\""_s.arg(m_bandaAtual->Nome.isEmpty() ? TRelatorioBanda::NomeTipo(m_bandaAtual->tipo())
                                                                    : m_bandaAtual->Nome);
    if (!m_r.Nome.isEmpty())
        partes << u"relatório \"%1\""_s.arg(m_r.Nome);
    return partes.join(u", "_s);
}

// Always throws. Callers rely on this and use their pointers right after the check without another
// return.
void TRelatorioMotor::erro(const QString& mensagem) const
{
    const QString local = onde();
    throw ERelatorioErro(local.isEmpty() ? QString(mensagem + u'.') : QString(mensagem + u" ("_s + local + u")."_s));
}

TRelatorioDataSet& TRelatorioMotor::dataSet(const QString& nome)
{
    TRelatorioDataSet* d = m_r.DataSet(nome);
    if (!d)
        erro(u"Conjunto de dados \"%1\" não encontrado"_s.arg(nome));
    return *d;
}

QVariant TRelatorioMotor::ValorCampo(const QString& nome, const QString& campo)
{
    TRelatorioDataSet& d = dataSet(nome);
    if (!d.DataSet())
        erro(u"O conjunto de dados \"%1\" não está ligado a dados"_s.arg(d.Nome()));
    TField* f = d.Campo(campo);
    if (!f)
        erro(u"Campo \"%1\" não encontrado no conjunto de dados \"%2\""_s.arg(campo, d.Nome()));
    // A closed or empty dataset gives a null value instead of an error. The field is looked up
    // first, so a misspelt name is reported even when there is no data.
    if (!d.DataSet()->Active() || d.DataSet()->IsEmpty())
        return QVariant();
    return TRelatorioDataSet::Valor(*f);
}

QVariant TRelatorioMotor::ValorVariavel(const QString& nome)
{
    // Built-in names come first, then the report's handler, then its own variables, so a handler
    // cannot override Page#.
    if (nome == u"Page#"_s)
        return qlonglong(m_numeroPagina);
    if (nome == TotalPaginasNome)
        return m_usaMarcador ? QVariant(QString(QChar(MarcadorTotal))) : QVariant(qlonglong(m_total));
    // Outside any data band there is no row, and the result is 0.
    if (nome == u"Line#"_s)
        return qlonglong(m_linhas.empty() ? 0 : m_linhas.back());
    if (m_r.OnGetValue) {
        QVariant v;
        m_r.OnGetValue(nome, v);
        // A handler that leaves the value invalid declines the name, and the search goes on.
        if (v.isValid())
            return v;
    }
    if (m_r.TemVariavel(nome)) {
        const QVariant v = m_r.Variavel(nome);
        // A string variable holds an expression and is evaluated on each use; other types are
        // returned as they are.
        if (v.metaType().id() != QMetaType::QString)
            return v;
        const QString expr = v.toString();
        // Cached by expression text, so a variable given a new text is compiled anew and never
        // gets the old result.
        auto it = m_variaveisCompiladas.find(expr);
        if (it == m_variaveisCompiladas.end())
            it = m_variaveisCompiladas.insert(expr, TRelatorioExpressao::Compilar(expr));
        return it->Avaliar(*this);
    }
    erro(u"Variável \"%1\" desconhecida"_s.arg(nome));
}

bool TRelatorioMotor::EhFuncao(const QString& nome)
{
    return m_r.TemFuncao(nome);
}

QVariant TRelatorioMotor::ChamarFuncao(const QString& nome, const QVariantList& argumentos)
{
    // Without a handler, or if it sets nothing, the function returns an invalid value.
    QVariant r;
    if (m_r.OnUserFunction)
        m_r.OnUserFunction(nome, argumentos, r);
    return r;
}
