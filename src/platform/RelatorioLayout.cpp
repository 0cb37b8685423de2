/*
 * Builds a report layout from JSON: pages, their bands, the bands nested in those, and the objects
 * printed in them. The text is parsed into a tree, and one Leitor walks it from the top, filling
 * the report as it goes and turning a wrong key or value into an ERelatorioErro that says where it
 * is. Along the way the reader carries the default font, the names already taken and the
 * sub-report objects still to be linked to their pages, which happens after the last page. The
 * report is cleared before a load and again if the load fails.
 */
#include "platform/RelatorioLayout.h"

#include "platform/Relatorio.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioForma.h"
#include "platform/RelatorioImagem.h"
#include "platform/RelatorioLinha.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioSubRelatorio.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace relatorio_layout {

// JSON strings are UTF-8, which is what fromStdString expects, so accented names come through
// intact.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Reads one layout into one report. Names, counters and pending sub-reports build up from start to
// end, so each load needs a new reader. The descent goes from ler to pagina, from there to banda,
// which calls itself for nested bands, and from banda to objetoDe.
class Leitor
{
public:
    Leitor(TRelatorio& r, const QString& origem) : m_r(r), m_origem(origem) {}

    void ler(const json& raiz)
    {
        // Comes before permitir, which reads it.key(), something nlohmann allows only on objects.
        objeto(raiz, u"o layout"_s);
        permitir(raiz, {"relatorio", "variaveis", "fonte", "paginas"}, u"o layout"_s);
        // The tree is const, so operator[] cannot create a missing key and must not be asked for
        // one; that is why contains comes first, here and in the methods below.
        if (raiz.contains("relatorio"))
            m_r.Nome = texto(raiz["relatorio"], u"relatorio"_s);
        // Read before the pages, wherever it stands in the layout, because objetoDe copies
        // m_fontePadrao into the text objects.
        if (raiz.contains("fonte"))
            m_fontePadrao = fonte(raiz["fonte"], m_fontePadrao, u"o layout"_s);
        if (raiz.contains("variaveis")) {
            const json& v = raiz["variaveis"];
            objeto(v, u"variaveis"_s);
            // ordered_json keeps the order of the text, so variables are defined in the order they
            // were written.
            for (auto it = v.begin(); it != v.end(); ++it) {
                const QString nome = q(it.key());
                if (it->is_string()) {
                    const QString expr = q(it->get<std::string>());
                    // The compiled result is dropped: this call makes a faulty expression fail at
                    // load time, with the name of the variable. A string here is an expression, so
                    // a constant text needs quotes of its own, as in "'Matriz'".
                    compilar(expr, u"a variável \"%1\""_s.arg(nome));
                    m_r.DefinirVariavel(nome, expr);
                } else if (it->is_number_integer()) {
                    m_r.DefinirVariavel(nome, qlonglong(it->get<long long>()));
                } else if (it->is_number()) {
                    m_r.DefinirVariavel(nome, it->get<double>());
                } else if (it->is_boolean()) {
                    m_r.DefinirVariavel(nome, it->get<bool>());
                } else {
                    falhar(u"valor inválido para a variável \"%1\""_s.arg(nome));
                }
            }
        }
        // An empty list is refused like a missing one, so a loaded layout has at least one page.
        if (!raiz.contains("paginas") || !raiz["paginas"].is_array() || raiz["paginas"].empty())
            falhar(u"o layout não tem \"paginas\""_s);
        for (const json& p : raiz["paginas"])
            pagina(p);
        // Comes last because a sub-report object may name a page that stands further down.
        resolverSubRelatorios();
    }

private:
    // Being noreturn, this call may end methods that have a result, such as texto and escolha,
    // without a return after it.
    [[noreturn]] void falhar(const QString& motivo) const
    {
        // The places are written "a banda", "o objeto": join them with their preposition.
        QString m = motivo;
        // Turns "desconhecida em a banda" into "desconhecida na banda". The patterns include the
        // spaces around the words, so callers pass a place with its lower-case article and without
        // a preposition.
        static const std::pair<const char16_t*, const char16_t*> contracoes[] = {
            {u" em a ", u" na "}, {u" em o ", u" no "}, {u" em as ", u" nas "}, {u" em uma ", u" numa "},
            {u" em um ", u" num "}, {u" de a ", u" da "}, {u" de o ", u" do "}, {u" de as ", u" das "},
            {u" de um ", u" de um "}};
        for (const auto& [de, para] : contracoes)
            m.replace(QString::fromUtf16(de), QString::fromUtf16(para));
        throw ERelatorioErro(u"Layout de relatório \"%1\" inválido: %2."_s.arg(m_origem, m));
    }

    void objeto(const json& j, const QString& onde) const
    {
        if (!j.is_object())
            falhar(u"%1 deve ser um objeto JSON"_s.arg(onde));
    }

    // Refuses a key outside the list, so a misspelt property is reported and not silently ignored.
    // A new property has to be added to the caller's list as well as read.
    void permitir(const json& j, std::initializer_list<const char*> chaves, const QString& onde) const
    {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* c : chaves)
                ok = ok || it.key() == c;
            if (!ok)
                falhar(u"propriedade \"%1\" desconhecida em %2"_s.arg(q(it.key()), onde));
        }
    }

    QString texto(const json& j, const QString& onde) const
    {
        if (j.is_string())
            return q(j.get<std::string>());
        // A list stands for lines: ["a", "b"] becomes the two texts joined by a line break, and an
        // empty list gives an empty text.
        if (j.is_array()) {
            QStringList linhas;
            for (const json& l : j) {
                if (!l.is_string())
                    falhar(u"\"%1\" deve ser um texto ou uma lista de textos"_s.arg(onde));
                linhas << q(l.get<std::string>());
            }
            return linhas.join(u'\n');
        }
        falhar(u"\"%1\" deve ser um texto"_s.arg(onde));
    }

    // Integers and fractions are both accepted and come back as double; callers that need a count
    // cut the fraction with int().
    double numero(const json& j, const QString& onde) const
    {
        if (!j.is_number())
            falhar(u"\"%1\" deve ser um número"_s.arg(onde));
        return j.get<double>();
    }

    bool logico(const json& j, const QString& onde) const
    {
        if (!j.is_boolean())
            falhar(u"\"%1\" deve ser true ou false"_s.arg(onde));
        return j.get<bool>();
    }

    QColor cor(const json& j, const QString& onde) const
    {
        const QString t = texto(j, onde);
        // This word belongs to the layout format and not to QColor, so it is tested before the
        // text goes to fromString.
        if (t == u"transparente"_s)
            return Qt::transparent;
        const QColor c = QColor::fromString(t);
        if (!c.isValid())
            falhar(u"cor \"%1\" inválida em %2"_s.arg(t, onde));
        return c;
    }

    // Maps a word to its value by exact match, letter case included. Callers spell out E because
    // it cannot be deduced from nested braces. The words passed over are gathered so that the
    // error can list what is accepted.
    template<class E>
    E escolha(const json& j, std::initializer_list<std::pair<const char*, E>> opcoes, const QString& onde) const
    {
        const QString t = texto(j, onde);
        QStringList nomes;
        for (const auto& [n, v] : opcoes) {
            if (t == QLatin1StringView(n))
                return v;
            nomes << QString::fromLatin1(n);
        }
        falhar(u"valor \"%1\" desconhecido em %2 (use %3)"_s.arg(t, onde, nomes.join(u", "_s)));
    }

    Qt::PenStyle estiloLinha(const json& j, const QString& onde) const
    {
        return escolha<Qt::PenStyle>(j, {{"solida", Qt::SolidLine}, {"tracejada", Qt::DashLine}, {"pontilhada", Qt::DotLine}},
                                     onde);
    }

    // Adds the place to the message of the compiler, which knows the expression but not the band,
    // object or variable that holds it.
    TRelatorioExpressao compilar(const QString& expr, const QString& onde) const
    {
        try {
            return TRelatorioExpressao::Compilar(expr);
        } catch (const ERelatorioErro& e) {
            falhar(u"%1 em %2"_s.arg(e.message(), onde));
        }
    }

    QFont fonte(const json& j, const QFont& base, const QString& onde) const
    {
        objeto(j, u"a fonte de "_s + onde);
        permitir(j, {"nome", "tamanho", "negrito", "italico", "sublinhado"}, u"a fonte de "_s + onde);
        // Works on a copy of base and changes only the keys given: over Arial 10, {"negrito":
        // true} gives Arial 10 bold.
        QFont f = base;
        if (j.contains("nome"))
            f.setFamily(texto(j["nome"], u"nome"_s));
        if (j.contains("tamanho"))
            f.setPointSizeF(numero(j["tamanho"], u"tamanho"_s));
        if (j.contains("negrito"))
            f.setBold(logico(j["negrito"], u"negrito"_s));
        if (j.contains("italico"))
            f.setItalic(logico(j["italico"], u"italico"_s));
        if (j.contains("sublinhado"))
            f.setUnderline(logico(j["sublinhado"], u"sublinhado"_s));
        // Hinting fits glyphs to the pixel grid and so changes their widths with the resolution;
        // without it text measures more alike on screen and on paper.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    TRelatorioBorda borda(const json& j, const QString& onde) const
    {
        objeto(j, u"a borda de "_s + onde);
        permitir(j, {"lados", "espessura", "cor", "estilo"}, u"a borda de "_s + onde);
        TRelatorioBorda b;
        // A border written without "lados" has all four sides.
        b.Lados = TRelatorioBorda::Todos;
        if (j.contains("lados")) {
            const json& l = j["lados"];
            if (l.is_string()) {
                b.Lados = escolha<unsigned>(l, {{"todos", TRelatorioBorda::Todos}, {"nenhum", 0u}}, onde);
            } else if (l.is_array()) {
                // The sides are bit flags joined with |=, so the value starts from zero; an empty
                // list therefore means no side at all.
                b.Lados = 0;
                for (const json& lado : l)
                    b.Lados |= escolha<unsigned>(lado,
                                                 {{"esquerda", TRelatorioBorda::Esquerda}, {"topo", TRelatorioBorda::Topo},
                                                  {"direita", TRelatorioBorda::Direita}, {"base", TRelatorioBorda::Base}},
                                                 onde);
            } else {
                falhar(u"\"lados\" da borda de %1 deve ser \"todos\" ou uma lista"_s.arg(onde));
            }
        }
        if (j.contains("espessura"))
            b.Espessura = numero(j["espessura"], u"espessura"_s);
        if (j.contains("cor"))
            b.Cor = cor(j["cor"], onde);
        if (j.contains("estilo"))
            b.Estilo = estiloLinha(j["estilo"], onde);
        return b;
    }

    // Bands and objects share one set of names, compared without letter case, so a band "Total"
    // and an object "total" clash. Empty names are exempt and may repeat; page names do not pass
    // through here.
    void nomeUnico(const QString& nome, const QString& tipo)
    {
        if (nome.isEmpty())
            return;
        const QString chave = nome.toLower();
        if (m_nomes.contains(chave))
            falhar(u"o nome \"%1\" se repete (%2)"_s.arg(nome, tipo));
        m_nomes.insert(chave);
    }

    void pagina(const json& j)
    {
        // The page joins the report before it is checked, so size() already gives its number,
        // counted from 1. If a later check fails, CarregarDeTexto clears the report.
        auto* p = m_r.AdicionarPagina();
        const QString onde = u"a página %1"_s.arg(m_r.Paginas.size());
        objeto(j, onde);
        permitir(j, {"nome", "papel", "orientacao", "largura", "altura", "margens", "colunas", "larguraColunas",
                     "posicoesColunas", "subRelatorio", "visivel", "bandas"},
                 onde);
        if (j.contains("nome"))
            p->Nome = texto(j["nome"], u"nome"_s);
        // Errors from here on use the name; the number above serves the checks made before the
        // name is known.
        const QString ondeP = u"a página \"%1\""_s.arg(p->Nome);
        if (j.contains("orientacao"))
            p->DefinirOrientacao(escolha<QPageLayout::Orientation>(
                j["orientacao"], {{"retrato", QPageLayout::Portrait}, {"paisagem", QPageLayout::Landscape}}, ondeP));
        if (j.contains("papel")) {
            // Only validates: the result is dropped because A4 is the one paper word accepted.
            // Other sizes are written as largura and altura.
            escolha<int>(j["papel"], {{"A4", TRelatorioPagina::PapelA4}}, ondeP);
            p->DefinirPapel(TRelatorioPagina::PapelA4);
        }
        if (j.contains("largura"))
            p->Largura = numero(j["largura"], u"largura"_s);
        if (j.contains("altura"))
            p->Altura = numero(j["altura"], u"altura"_s);
        if (j.contains("largura") || j.contains("altura"))
            p->DefinirPapel(256);
        if (j.contains("margens")) {
            const json& m = j["margens"];
            // One number sets the four margins alike; an object changes just the sides it names,
            // and the others keep the value the page already had.
            if (m.is_number()) {
                const double v = m.get<double>();
                p->Margens = QMarginsF(v, v, v, v);
            } else {
                objeto(m, u"as margens de "_s + ondeP);
                permitir(m, {"esquerda", "topo", "direita", "base"}, u"as margens de "_s + ondeP);
                if (m.contains("esquerda")) p->Margens.setLeft(numero(m["esquerda"], u"esquerda"_s));
                if (m.contains("topo")) p->Margens.setTop(numero(m["topo"], u"topo"_s));
                if (m.contains("direita")) p->Margens.setRight(numero(m["direita"], u"direita"_s));
                if (m.contains("base")) p->Margens.setBottom(numero(m["base"], u"base"_s));
            }
        }
        // The fraction is cut and there is at least one column: 2.9 gives 2, while 0 or a negative
        // number gives 1.
        if (j.contains("colunas"))
            p->Colunas = std::max(1, int(numero(j["colunas"], u"colunas"_s)));
        if (j.contains("larguraColunas"))
            p->LarguraColunas = numero(j["larguraColunas"], u"larguraColunas"_s);
        if (j.contains("posicoesColunas")) {
            if (!j["posicoesColunas"].is_array())
                falhar(u"\"posicoesColunas\" deve ser uma lista de números"_s);
            for (const json& v : j["posicoesColunas"])
                p->Posicoes.push_back(numero(v, u"posicoesColunas"_s));
        }
        if (j.contains("subRelatorio"))
            p->SubRelatorio = logico(j["subRelatorio"], u"subRelatorio"_s);
        if (j.contains("visivel"))
            p->Visivel = logico(j["visivel"], u"visivel"_s);
        // A page may have no bands. This ends the method, so a property read further down would be
        // skipped for such a page.
        if (!j.contains("bandas"))
            return;
        if (!j["bandas"].is_array())
            falhar(u"\"bandas\" de %1 deve ser uma lista"_s.arg(ondeP));
        for (const json& b : j["bandas"]) {
            // The shape of the entry is tested before indexing, because nlohmann throws its own
            // error when a non-object is indexed by key. A stray number or text in the list thus
            // gets the message below.
            const QString tipo = b.is_object() && b.contains("tipo") && b["tipo"].is_string() ? q(b["tipo"].get<std::string>())
                                                                                              : QString();
            if (tipo.isEmpty())
                falhar(u"banda sem \"tipo\" em %1"_s.arg(ondeP));
            struct Vaga
            {
                const char16_t* nome;
                TRelatorioTipoBanda tipo;
                // Points at the pointer inside the page, so the same loop can see whether the
                // place is taken and fill it.
                std::unique_ptr<TRelatorioBanda>* destino;
            };
            // The bands a page can hold once. Data bands are handled apart because they may repeat
            // and go to a list. A new single band needs a row here and its word in the error text
            // below.
            const Vaga vagas[] = {
                {u"titulo", TRelatorioTipoBanda::Titulo, &p->Titulo},
                {u"sumario", TRelatorioTipoBanda::Sumario, &p->Sumario},
                {u"cabecalhoPagina", TRelatorioTipoBanda::CabecalhoPagina, &p->CabecalhoPagina},
                {u"rodapePagina", TRelatorioTipoBanda::RodapePagina, &p->RodapePagina},
                {u"cabecalhoColuna", TRelatorioTipoBanda::CabecalhoColuna, &p->CabecalhoColuna},
                {u"rodapeColuna", TRelatorioTipoBanda::RodapeColuna, &p->RodapeColuna},
            };
            bool achou = false;
            for (const Vaga& v : vagas)
                if (tipo == QStringView(v.nome)) {
                    // Without this test a second band of the same type would replace and destroy
                    // the first.
                    if (*v.destino)
                        falhar(u"%1 tem mais de uma banda \"%2\""_s.arg(ondeP, tipo));
                    *v.destino = banda(b, v.tipo, nullptr);
                    achou = true;
                }
            if (tipo == u"dados"_s) {
                p->Dados.push_back(banda(b, TRelatorioTipoBanda::Dados, nullptr));
                achou = true;
            }
            if (!achou)
                falhar(u"tipo de banda \"%1\" desconhecido em %2 (use titulo, sumario, cabecalhoPagina, rodapePagina, "
                       "cabecalhoColuna, rodapeColuna ou dados)"_s.arg(tipo, ondeP));
        }
    }

    // Builds one band and, by calling itself, the bands nested in it. The caller owns the result
    // and stores it in the page or in the parent, while Pai is a plain back pointer. The b.get()
    // given to the children stays valid after the return, because moving a unique_ptr leaves the
    // band at the same address.
    std::unique_ptr<TRelatorioBanda> banda(const json& j, TRelatorioTipoBanda tipo, TRelatorioBanda* pai)
    {
        auto b = std::make_unique<TRelatorioBanda>(tipo);
        b->Pai = pai;
        objeto(j, u"uma banda \"%1\""_s.arg(TRelatorioBanda::NomeTipo(tipo)));
        // An unnamed band gets the word of its type and a counter shared by all types, such as
        // titulo1 and then dados2. These names also go through nomeUnico, so they can clash with
        // one written in the layout.
        if (j.contains("nome"))
            b->Nome = texto(j["nome"], u"nome"_s);
        else
            b->Nome = TRelatorioBanda::NomeTipo(tipo) + QString::number(++m_contadorBandas);
        nomeUnico(b->Nome, u"banda"_s);
        const QString onde = u"a banda \"%1\""_s.arg(b->Nome);
        // A nested band gets its type from the key it stands under, so "tipo" is optional there,
        // but when written it must agree.
        if (j.contains("tipo") && texto(j["tipo"], u"tipo"_s) != TRelatorioBanda::NomeTipo(tipo))
            falhar(u"tipo de banda \"%1\" inválido em %2 (esperado \"%3\")"_s.arg(texto(j["tipo"], u"tipo"_s), onde,
                                                                                    TRelatorioBanda::NomeTipo(tipo)));
        const bool dados = tipo == TRelatorioTipoBanda::Dados;
        const bool grupo = tipo == TRelatorioTipoBanda::CabecalhoGrupo;
        // The accepted keys depend on the type of band, so this loop does the work of permitir.
        // Because it refuses "grupos" in a title, for example, the reads below only ask whether a
        // key is present.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            static const char* comuns[] = {"tipo", "nome", "altura", "visivel", "esticar", "novaPagina",
                                           "imprimirNaPrimeiraPagina", "imprimirNaUltimaPagina", "condicao",
                                           "aoImprimir", "objetos", "filha"};
            bool ok = std::find_if(std::begin(comuns), std::end(comuns), [&](const char* c) { return k == c; })
                   != std::end(comuns);
            if (dados)
                ok = ok || k == "dados" || k == "linhas" || k == "cabecalho" || k == "rodape" || k == "grupos"
                  || k == "detalhes";
            if (grupo)
                ok = ok || k == "grupo" || k == "rodape";
            if (!ok)
                falhar(u"propriedade \"%1\" desconhecida em %2"_s.arg(q(k), onde));
        }
        if (j.contains("altura"))
            b->Altura = numero(j["altura"], u"altura"_s);
        if (j.contains("visivel"))
            b->Visivel = logico(j["visivel"], u"visivel"_s);
        if (j.contains("esticar"))
            b->Esticar = logico(j["esticar"], u"esticar"_s);
        if (j.contains("novaPagina"))
            b->NovaPagina = logico(j["novaPagina"], u"novaPagina"_s);
        if (j.contains("imprimirNaPrimeiraPagina"))
            b->ImprimirNaPrimeiraPagina = logico(j["imprimirNaPrimeiraPagina"], u"imprimirNaPrimeiraPagina"_s);
        if (j.contains("imprimirNaUltimaPagina"))
            b->ImprimirNaUltimaPagina = logico(j["imprimirNaUltimaPagina"], u"imprimirNaUltimaPagina"_s);
        // Expressions are compiled during the load, so a faulty one stops here and not halfway
        // through printing.
        if (j.contains("condicao"))
            b->Condicao = compilar(texto(j["condicao"], u"condicao"_s), onde);
        if (j.contains("aoImprimir"))
            b->AoImprimir = compilar(texto(j["aoImprimir"], u"aoImprimir"_s), onde);
        // Only a group header can reach this point with the key "grupo", and for that type the
        // expression is required.
        if (j.contains("grupo"))
            b->CondicaoGrupo = compilar(texto(j["grupo"], u"grupo"_s), onde);
        else if (grupo)
            falhar(u"%1 não tem a expressão \"grupo\""_s.arg(onde));
        if (j.contains("dados"))
            b->NomeDataSet = texto(j["dados"], u"dados"_s);
        if (j.contains("linhas"))
            b->Linhas = int(numero(j["linhas"], u"linhas"_s));
        if (j.contains("objetos")) {
            if (!j["objetos"].is_array())
                falhar(u"\"objetos\" de %1 deve ser uma lista"_s.arg(onde));
            for (const json& o : j["objetos"])
                objetoDe(o, *b);
        }
        if (j.contains("cabecalho"))
            b->Cabecalho = banda(j["cabecalho"], TRelatorioTipoBanda::CabecalhoDados, b.get());
        // One key serves two types: under a group header it is the footer of that group, under a
        // data band the footer of the data.
        if (j.contains("rodape"))
            b->Rodape = banda(j["rodape"], grupo ? TRelatorioTipoBanda::RodapeGrupo : TRelatorioTipoBanda::RodapeDados,
                              b.get());
        if (j.contains("grupos")) {
            if (!j["grupos"].is_array())
                falhar(u"\"grupos\" de %1 deve ser uma lista"_s.arg(onde));
            // Groups keep the order of the list. The footer of a group hangs from its header and
            // not from the data band.
            for (const json& g : j["grupos"])
                b->Grupos.push_back(banda(g, TRelatorioTipoBanda::CabecalhoGrupo, b.get()));
        }
        if (j.contains("detalhes")) {
            if (!j["detalhes"].is_array())
                falhar(u"\"detalhes\" de %1 deve ser uma lista"_s.arg(onde));
            // Details are full data bands, so they can have groups, footers and details of their
            // own at further levels.
            for (const json& d : j["detalhes"])
                b->Detalhes.push_back(banda(d, TRelatorioTipoBanda::Dados, b.get()));
        }
        // Accepted in every type of band, child bands included, so these can form a chain.
        if (j.contains("filha"))
            b->Filha = banda(j["filha"], TRelatorioTipoBanda::Filha, b.get());
        return b;
    }

    // Creates the object by its "tipo", then reads the keys common to all objects, then those of
    // its type. A new type needs a branch in the first chain, with its keys in proprias, and
    // another in the dynamic_cast chain.
    void objetoDe(const json& j, TRelatorioBanda& b)
    {
        const QString ondeB = u"a banda \"%1\""_s.arg(b.Nome);
        objeto(j, u"um objeto de "_s + ondeB);
        if (!j.contains("tipo"))
            falhar(u"objeto sem \"tipo\" em %1"_s.arg(ondeB));
        const QString tipo = texto(j["tipo"], u"tipo"_s);
        TRelatorioObjeto* o = nullptr;
        // Keys that only this type of object takes. A key read further down but absent from both
        // this list and comuns is refused before it gets there.
        std::vector<const char*> proprias;
        if (tipo == u"texto"_s) {
            o = b.Adicionar<TRelatorioMemo>();
            proprias = {"texto", "fonte", "cor", "fundo", "alinhamento", "alinhamentoVertical", "quebraLinha", "esticar",
                        "ocultarZeros", "rico", "monoespacado", "formato", "expressoes", "borda", "margemX", "margemY"};
        } else if (tipo == u"imagem"_s) {
            o = b.Adicionar<TRelatorioImagem>();
            proprias = {"campo", "arquivo", "ajuste", "borda"};
        } else if (tipo == u"linha"_s) {
            o = b.Adicionar<TRelatorioLinha>();
            proprias = {"cor", "espessura", "estilo"};
        } else if (tipo == u"forma"_s) {
            o = b.Adicionar<TRelatorioForma>();
            proprias = {"forma", "cor", "espessura", "estilo", "fundo", "raio"};
        } else if (tipo == u"subRelatorio"_s) {
            o = b.Adicionar<TRelatorioSubRelatorio>();
            proprias = {"pagina"};
        } else {
            falhar(u"tipo de objeto \"%1\" desconhecido em %2 (use texto, imagem, linha, forma ou subRelatorio)"_s.arg(tipo, ondeB));
        }
        // Unnamed objects share one series across the layout: a text followed by a line become
        // texto1 and linha2. Named objects do not advance the count.
        o->Nome = j.contains("nome") ? texto(j["nome"], u"nome"_s) : u"%1%2"_s.arg(tipo).arg(++m_contadorObjetos);
        nomeUnico(o->Nome, u"objeto"_s);
        const QString onde = u"o objeto \"%1\""_s.arg(o->Nome);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            static const char* comuns[] = {"tipo", "nome", "x", "y", "largura", "altura", "visivel", "saida", "condicao"};
            bool ok = std::find_if(std::begin(comuns), std::end(comuns), [&](const char* c) { return k == c; })
                   != std::end(comuns);
            ok = ok || std::find_if(proprias.begin(), proprias.end(), [&](const char* c) { return k == c; }) != proprias.end();
            if (!ok)
                falhar(u"propriedade \"%1\" desconhecida em %2"_s.arg(q(k), onde));
        }
        // Positions and sizes left out keep the values the object was created with.
        if (j.contains("x")) o->Esquerda = numero(j["x"], u"x"_s);
        if (j.contains("y")) o->Topo = numero(j["y"], u"y"_s);
        if (j.contains("largura")) o->Largura = numero(j["largura"], u"largura"_s);
        if (j.contains("altura")) o->Altura = numero(j["altura"], u"altura"_s);
        if (j.contains("visivel")) o->Visivel = logico(j["visivel"], u"visivel"_s);
        if (j.contains("saida"))
            o->Saida = escolha<TRelatorioSaida>(j["saida"], {{"sempre", TRelatorioSaida::Sempre}, {"tela", TRelatorioSaida::SomenteTela},
                                                             {"impressao", TRelatorioSaida::SomenteImpressao},
                                                             {"naoExportar", TRelatorioSaida::NuncaEmArquivo}},
                                                onde);
        if (j.contains("condicao"))
            o->Condicao = compilar(texto(j["condicao"], u"condicao"_s), onde);

        if (auto* m = dynamic_cast<TRelatorioMemo*>(o)) {
            // The order decides which font wins: the layout's, then "monoespacado", then the
            // object's own "fonte". Over Arial 10, monoespacado with a tamanho of 8 gives Courier
            // New 8.
            m->Fonte = m_fontePadrao;
            if (j.contains("monoespacado") && logico(j["monoespacado"], u"monoespacado"_s)) {
                m->Monoespacado = true;
                m->Fonte.setFamily(u"Courier New"_s);
                // The hint lets Qt pick another fixed-pitch font where Courier New is not
                // installed.
                m->Fonte.setStyleHint(QFont::Monospace);
                // Fixed-pitch text does not wrap unless "quebraLinha", read further down, asks for
                // it.
                m->QuebraLinha = false;
            }
            if (j.contains("fonte")) m->Fonte = fonte(j["fonte"], m->Fonte, onde);
            if (j.contains("cor")) m->Cor = cor(j["cor"], onde);
            if (j.contains("fundo")) m->Fundo = cor(j["fundo"], onde);
            if (j.contains("alinhamento"))
                m->AlinhamentoH = escolha<TRelatorioAlinhamentoH>(
                    j["alinhamento"], {{"esquerda", TRelatorioAlinhamentoH::Esquerda}, {"centro", TRelatorioAlinhamentoH::Centro},
                                       {"direita", TRelatorioAlinhamentoH::Direita}, {"justificado", TRelatorioAlinhamentoH::Justificado}},
                    onde);
            if (j.contains("alinhamentoVertical"))
                m->AlinhamentoV = escolha<TRelatorioAlinhamentoV>(
                    j["alinhamentoVertical"], {{"topo", TRelatorioAlinhamentoV::Topo}, {"centro", TRelatorioAlinhamentoV::Centro},
                                               {"base", TRelatorioAlinhamentoV::Base}},
                    onde);
            if (j.contains("quebraLinha")) m->QuebraLinha = logico(j["quebraLinha"], u"quebraLinha"_s);
            if (j.contains("esticar")) m->Esticar = logico(j["esticar"], u"esticar"_s);
            if (j.contains("ocultarZeros")) m->OcultarZeros = logico(j["ocultarZeros"], u"ocultarZeros"_s);
            if (j.contains("rico")) m->Rico = logico(j["rico"], u"rico"_s);
            if (j.contains("formato")) m->Mascara = texto(j["formato"], u"formato"_s);
            if (j.contains("borda")) m->Borda = borda(j["borda"], onde);
            if (j.contains("margemX")) m->MargemX = numero(j["margemX"], u"margemX"_s);
            if (j.contains("margemY")) m->MargemY = numero(j["margemY"], u"margemY"_s);
            // Set before the text, so setTexto runs with this choice already made.
            if (j.contains("expressoes")) m->setExpressoes(logico(j["expressoes"], u"expressoes"_s));
            if (j.contains("texto")) {
                // An error from setTexto does not say which object it belongs to, so the place is
                // added here.
                try {
                    m->setTexto(texto(j["texto"], u"texto"_s));
                } catch (const ERelatorioErro& e) {
                    falhar(u"%1 em %2"_s.arg(e.message(), onde));
                }
            }
        } else if (auto* im = dynamic_cast<TRelatorioImagem*>(o)) {
            if (j.contains("campo")) {
                const QString c = texto(j["campo"], u"campo"_s);
                // Splits at the first point: Clientes."FOTO" gives the dataset Clientes and, once
                // the quotes are removed, the field FOTO. Position -1 means there is no point, and
                // 0 an empty dataset name.
                const qsizetype ponto = c.indexOf(u'.');
                if (ponto <= 0)
                    falhar(u"\"campo\" de %1 deve ser Conjunto.CAMPO"_s.arg(onde));
                im->DataSet = c.left(ponto);
                im->Campo = c.mid(ponto + 1);
                // The size test is for a lone quote, which both starts and ends the text.
                if (im->Campo.startsWith(u'"') && im->Campo.endsWith(u'"') && im->Campo.size() >= 2)
                    im->Campo = im->Campo.mid(1, im->Campo.size() - 2);
            }
            if (j.contains("arquivo")) {
                const QString a = texto(j["arquivo"], u"arquivo"_s);
                // The picture is read during the load, so a missing or unreadable file fails here.
                // A relative path starts at the working directory of the process and not at the
                // folder of the layout.
                QImage img(a);
                if (img.isNull())
                    falhar(u"imagem \"%1\" de %2 não encontrada"_s.arg(a, onde));
                im->Imagem = std::make_shared<const QImage>(std::move(img));
            }
            if (j.contains("ajuste"))
                im->ModoAjuste = escolha<TRelatorioImagem::Ajuste>(
                    j["ajuste"], {{"esticar", TRelatorioImagem::Ajuste::Esticar}, {"proporcional", TRelatorioImagem::Ajuste::Proporcional},
                                  {"centralizar", TRelatorioImagem::Ajuste::Centralizar}},
                    onde);
            if (j.contains("borda")) im->Borda = borda(j["borda"], onde);
        } else if (auto* l = dynamic_cast<TRelatorioLinha*>(o)) {
            if (j.contains("cor")) l->Cor = cor(j["cor"], onde);
            if (j.contains("espessura")) l->Espessura = numero(j["espessura"], u"espessura"_s);
            if (j.contains("estilo")) l->Estilo = estiloLinha(j["estilo"], onde);
        } else if (auto* f = dynamic_cast<TRelatorioForma*>(o)) {
            if (j.contains("forma"))
                f->Forma = escolha<TRelatorioForma::Desenho>(
                    j["forma"], {{"retangulo", TRelatorioForma::Desenho::Retangulo}, {"elipse", TRelatorioForma::Desenho::Elipse}}, onde);
            if (j.contains("cor")) f->Cor = cor(j["cor"], onde);
            if (j.contains("espessura")) f->Espessura = numero(j["espessura"], u"espessura"_s);
            if (j.contains("estilo")) f->Estilo = estiloLinha(j["estilo"], onde);
            if (j.contains("fundo")) f->Fundo = cor(j["fundo"], onde);
            if (j.contains("raio")) f->Raio = numero(j["raio"], u"raio"_s);
        } else if (auto* s = dynamic_cast<TRelatorioSubRelatorio*>(o)) {
            if (!j.contains("pagina"))
                falhar(u"%1 não diz a \"pagina\" do sub-relatório"_s.arg(onde));
            // The page may not have been read yet, so only its name is stored and the object waits
            // in the list for resolverSubRelatorios.
            s->NomePagina = texto(j["pagina"], u"pagina"_s);
            m_subRelatorios.push_back(s);
        }
    }

    // Links each waiting object to its page once all pages exist. A name that matches is not
    // enough: the page must also be marked as "subRelatorio", or the load fails.
    void resolverSubRelatorios()
    {
        for (TRelatorioSubRelatorio* s : m_subRelatorios) {
            s->Pagina = m_r.Pagina(s->NomePagina);
            if (!s->Pagina)
                falhar(u"página \"%1\" do sub-relatório \"%2\" não encontrada"_s.arg(s->NomePagina, s->Nome));
            if (!s->Pagina->SubRelatorio)
                falhar(u"a página \"%1\" do sub-relatório \"%2\" não está marcada como \"subRelatorio\""_s.arg(s->NomePagina, s->Nome));
        }
    }

    // Not owned, so the report must outlive the reader.
    TRelatorio& m_r;
    QString m_origem;
    // Text objects start from this font; "fonte" at the top of the layout changes it before the
    // pages are read.
    QFont m_fontePadrao{u"Arial"_s, 10};
    // Names taken so far, in lower case.
    QSet<QString> m_nomes;
    int m_contadorBandas = 0;
    int m_contadorObjetos = 0;
    // Borrowed pointers, kept only until the pages are linked.
    std::vector<TRelatorioSubRelatorio*> m_subRelatorios;
};

} // namespace relatorio_layout

void TRelatorioLayout::Carregar(TRelatorio& relatorio, const QString& arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened leaves the report as it was, because the clearing happens in
    // CarregarDeTexto.
    if (!f.open(QIODevice::ReadOnly))
        throw ERelatorioErro(u"Layout de relatório \"%1\" não encontrado."_s.arg(arquivo));
    // Errors in the content quote the bare file name, while the one above quotes the path as
    // received.
    CarregarDeTexto(relatorio, f.readAll(), QFileInfo(arquivo).fileName());
}

void TRelatorioLayout::CarregarDeTexto(TRelatorio& relatorio, const QByteArray& texto, const QString& origem)
{
    // From here the former layout is gone, whether or not the new one loads.
    relatorio.LimparLayout();
    try {
        json raiz;
        try {
            // The range is given by its size, so a zero byte in the data does not end it early.
            raiz = json::parse(texto.constData(), texto.constData() + texto.size());
        } catch (const json::parse_error& e) {
            // Callers get the same error type for broken JSON as for a wrong property, with the
            // byte where parsing stopped.
            throw ERelatorioErro(u"Layout de relatório \"%1\" inválido: o arquivo não é um JSON válido (byte %2)."_s
                                     .arg(origem)
                                     .arg(e.byte));
        }
        relatorio_layout::Leitor(relatorio, origem).ler(raiz);
    } catch (...) {
        // Pages are added while they are read, so a failure midway leaves some behind; they are
        // cleared and the same exception goes on to the caller. The catch takes other types too,
        // such as the errors nlohmann throws on its own.
        relatorio.LimparLayout();
        throw;
    }
}
