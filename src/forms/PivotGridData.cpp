/*
 * Computes the figures of a pivot grid from a dataset. Calcular turns each record that passes the
 * filters into a path of value ids on two trees, rows and columns, adds it to the cell of its two
 * deepest nodes, and then rolls those cells up to the ancestors. Afterwards siblings are sorted,
 * collapsed paths reapplied and the visible items listed. Getters find a cell by a pair of node
 * numbers, which hold only until the next Calcular or Limpar. Fields and dataset are held as plain
 * pointers, so they must outlive the results.
 */
#include "forms/PivotGridData.h"

#include "data/DataSetHelper.h"
#include "forms/GridComparadorTexto.h"
#include "forms/GridValores.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Calcular reads fields of these types through value<Currency>() and sums their raw integers,
// which avoids binary rounding.
bool tipoMoeda(TFieldType t) { return t == TFieldType::ftCurrency || t == TFieldType::ftBCD || t == TFieldType::ftFMTBcd; }
bool tipoInteiro(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint ||
           t == TFieldType::ftWord || t == TFieldType::ftAutoInc || t == TFieldType::ftShortint ||
           t == TFieldType::ftByte || t == TFieldType::ftLongWord;
}
bool tipoReal(TFieldType t) { return t == TFieldType::ftFloat || t == TFieldType::ftExtended || t == TFieldType::ftSingle; }

std::vector<TPivotGridField*> camposDaArea(const std::vector<TPivotGridField*>& campos, TPivotGridFieldArea area)
{
    std::vector<TPivotGridField*> r;
    for (TPivotGridField* f : campos)
        if (f->Visible() && f->Area() == area)
            r.push_back(f);
    std::stable_sort(r.begin(), r.end(), [](TPivotGridField* a, TPivotGridField* b) {
        // Fields without a position go after the positioned ones, in list order.
        const unsigned ia = unsigned(a->AreaIndex()), ib = unsigned(b->AreaIndex());
        // A negative index turns into a huge unsigned number, -1 into 4294967295, and so sorts
        // last.
        return ia < ib;
    });
    return r;
}

} // namespace

size_t TPivotGridData::THashChave::operator()(const TChave& k) const
{
    // Kinds 3 and 4 keep their value in s and leave n at 0; the other kinds do the reverse. Only
    // the part in use is hashed.
    if (k.tipo == 3 || k.tipo == 4)
        return qHash(k.s) ^ size_t(k.tipo);
    return std::hash<qint64>()(k.n) * 31 + size_t(k.tipo);
}

void TPivotGridData::TAcumulador::somar(const TAcumulador& o)
{
    // An accumulator without values has 0 in its limits, which is not a real minimum or maximum.
    // Merging 5 to 9 into an empty one must give 5 to 9, not 0 to 9.
    if (o.valores > 0) {
        if (valores == 0) {
            minI = o.minI; maxI = o.maxI; minR = o.minR; maxR = o.maxR;
        } else {
            minI = std::min(minI, o.minI); maxI = std::max(maxI, o.maxI);
            minR = std::min(minR, o.minR); maxR = std::max(maxR, o.maxR);
        }
    }
    inteiro += o.inteiro;
    real += o.real;
    valores += o.valores;
    registros += o.registros;
}

TPivotGridData::TPivotGridData() = default;
TPivotGridData::~TPivotGridData() = default;

// Reduces a value to a kind plus a number or a text, so that equal header values share one id. The
// kind takes part in the comparison, so integer 1 and text "1" stay apart. Besides kinds 0 to 4
// there are 5 for dates, 6 for date-times and 7 for Currency. Null keeps kind 0.
TPivotGridData::TChave TPivotGridData::chaveDe(const QVariant& v)
{
    TChave k;
    if (isNullValue(v))
        return k;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
        k.tipo = 1;
        k.n = v.toLongLong();
        return k;
    case QMetaType::Bool:
        k.tipo = 1;
        k.n = v.toBool() ? 1 : 0;
        return k;
    case QMetaType::QDate:
        k.tipo = 5;
        k.n = v.toDate().toJulianDay();
        return k;
    case QMetaType::QDateTime:
        k.tipo = 6;
        k.n = v.toDateTime().toMSecsSinceEpoch();
        return k;
    case QMetaType::Double: {
        k.tipo = 2;
        const double d = v.toDouble();
        // Copies the bits instead of converting, so 1.25 and 1.5 do not fall together as the
        // integer 1.
        std::memcpy(&k.n, &d, sizeof d);
        return k;
    }
    case QMetaType::QString:
        k.tipo = 3;
        k.s = v.toString();
        return k;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        k.tipo = 7;
        k.n = v.value<Currency>().raw();
        return k;
    }
    // Types without a case of their own are told apart only by the text that Chave gives them.
    k.tipo = 4;
    k.s = TPivotGridField::Chave(v);
    return k;
}

// Ids follow the order of first appearance and index nivel.valores. They say nothing about sort
// order; ordenar computes that separately.
int TPivotGridData::valorId(TNivel& nivel, const QVariant& v)
{
    TChave k = chaveDe(v);
    auto [it, novo] = nivel.indice.try_emplace(std::move(k), int(nivel.valores.size()));
    if (novo)
        nivel.valores.push_back(v);
    return it->second;
}

// Finds the child of a node for a value id, or creates it. Children of the root are looked up in a
// plain array by value id, deeper ones in a hash by node and value. A node is appended after its
// parent, so node numbers stay stable while the tree grows.
int TPivotGridData::filhoDe(TEixoDados& e, int no, int nivel, int valor)
{
    if (no == 0) {
        // Value ids can arrive with gaps for this array, so the new slots are filled with -1,
        // meaning no child yet.
        if (size_t(valor) >= e.raizFilhos.size())
            e.raizFilhos.resize(size_t(valor) + 1, -1);
        int& f = e.raizFilhos[size_t(valor)];
        if (f < 0) {
            f = int(e.nos.size());
            e.nos.push_back({0, nivel, valor, {}, true});
            e.nos[0].Filhos.push_back(f);
        }
        return f;
    }
    // Packs both numbers into one key: node 3 with value 2 gives 0x0000000300000002.
    const quint64 chave = (quint64(quint32(no)) << 32) | quint32(valor);
    auto [it, novo] = e.filhos.try_emplace(chave, int(e.nos.size()));
    if (novo) {
        e.nos.push_back({no, nivel, valor, {}, true});
        // The parent is reached by index after the push, because growing the vector may move every
        // node.
        e.nos[size_t(no)].Filhos.push_back(it->second);
    }
    return it->second;
}

void TPivotGridData::Limpar()
{
    for (TEixoDados& e : m_eixos) {
        // The collapsed paths are the one part of an axis that survives. They are texts rather
        // than node numbers, so they still fit after the trees are rebuilt.
        QSet<QString> recolhidos = std::move(e.recolhidos);
        e = TEixoDados();
        e.recolhidos = std::move(recolhidos);
        // The root exists even without data, so node 0 is valid at any time after this call.
        e.nos.push_back(TNo());
    }
    m_dados.clear();
    m_tiposDados.clear();
    m_celulas.clear();
    m_acumuladores.clear();
    m_personalizados.clear();
    m_linhas.clear();
    m_colunas.clear();
    m_registros = 0;
    m_dataSet = nullptr;
}

void TPivotGridData::Calcular(TClientDataSet* dataSet, const std::vector<TPivotGridField*>& campos, const TOpcoes& opcoes)
{
    Limpar();
    m_opcoes = opcoes;
    m_dataSet = dataSet;
    // Without an open dataset there are no fields on either axis, so montarItens leaves just the
    // grand total row and column.
    if (!dataSet || !dataSet->Active()) {
        montarItens();
        return;
    }
    m_eixos[eLinhas].campos = camposDaArea(campos, faRow);
    m_eixos[eColunas].campos = camposDaArea(campos, faColumn);
    // Fields the dataset lacks take no part.
    auto semCampo = [&](TPivotGridField* f) { return !dataSet->FindField(f->FieldName()); };
    // These removals must come before the loops below, which use the result of FindField without
    // testing it.
    for (TEixoDados& e : m_eixos)
        std::erase_if(e.campos, semCampo);
    m_dados = camposDaArea(campos, faData);
    std::erase_if(m_dados, semCampo);

    struct TLeitura
    {
        const TField* campo;
        TPivotGridField* pivot;
    };
    std::vector<TLeitura> niveis[2];
    for (int ei = 0; ei < 2; ++ei)
        for (TPivotGridField* f : m_eixos[ei].campos) {
            niveis[ei].push_back({dataSet->FindField(f->FieldName()), f});
            TNivel n;
            n.campo = f;
            m_eixos[ei].niveis.push_back(std::move(n));
        }
    std::vector<TLeitura> filtros;
    // A filter counts whatever the area or visibility of its field; it only has to be active and
    // known to the dataset.
    for (TPivotGridField* f : campos)
        if (f->FilterActive() && dataSet->FindField(f->FieldName()))
            filtros.push_back({dataSet->FindField(f->FieldName()), f});
    std::vector<const TField*> dados;
    for (TPivotGridField* f : m_dados) {
        const TField* c = dataSet->FindField(f->FieldName());
        dados.push_back(c);
        const TFieldType t = c->DataType();
        // Fields of the remaining types get tnOutro: their values are counted, and no sum, average
        // or limit is returned for them.
        m_tiposDados.push_back(tipoMoeda(t) ? tnMoeda : tipoInteiro(t) ? tnInteiro : tipoReal(t) ? tnReal : tnOutro);
    }
    // At least one accumulator per cell is needed even without data fields, because the record
    // count is stored there.
    const size_t nd = std::max<size_t>(dados.size(), 1);

    const int n = dataSet->RecordCount();
    m_registros = 0;
    // Records left out by a filter keep -1, which is how Registros recognises them.
    for (TEixoDados& e : m_eixos)
        e.folhaDoRegistro.assign(size_t(n), -1);
    // The records go to the cells of the deepest nodes; the totals are added up afterwards.
    std::unordered_map<quint64, int> folhas;
    std::vector<TAcumulador> acFolhas;
    // Remembers the last cell, so that consecutive records of the same cell skip the hash lookup.
    // The initial key would need both nodes to be -1, so no record can match it.
    quint64 ultimaChave = ~quint64(0);
    int ultimaCelula = -1;
    for (int r = 0; r < n; ++r) {
        bool fora = false;
        // The filter sees the grouped value, not the raw one, in the same form that ValoresCampo
        // lists.
        for (const TLeitura& f : filtros)
            if (!f.pivot->FilterPasses(f.pivot->GroupValue(dataSet->valueAt(r, *f.campo)))) {
                fora = true;
                break;
            }
        if (fora)
            continue;
        int folha[2];
        for (int ei = 0; ei < 2; ++ei) {
            TEixoDados& e = m_eixos[ei];
            // The path starts at the root. An axis without fields never leaves it, so all its
            // records share node 0.
            int no = 0;
            for (size_t l = 0; l < niveis[ei].size(); ++l) {
                const TLeitura& lt = niveis[ei][l];
                QVariant v = dataSet->valueAt(r, *lt.campo);
                if (lt.pivot->GroupInterval() != giDefault)
                    v = lt.pivot->GroupValue(v);
                no = filhoDe(e, no, int(l), valorId(e.niveis[l], v));
            }
            folha[ei] = no;
            e.folhaDoRegistro[size_t(r)] = no;
        }
        ++m_registros;
        const quint64 chave = chaveCelula(folha[0], folha[1]);
        if (chave != ultimaChave) {
            // The stored number is the first of nd consecutive accumulators, one per data field.
            // With nd = 3, the second cell starts at 3.
            auto [it, novo] = folhas.try_emplace(chave, int(acFolhas.size()));
            if (novo)
                acFolhas.resize(acFolhas.size() + nd);
            ultimaChave = chave;
            ultimaCelula = it->second;
        }
        // Counts the record even when all its data values are null; valores below counts only the
        // non-null ones.
        acFolhas[size_t(ultimaCelula)].registros++;
        for (size_t d = 0; d < dados.size(); ++d) {
            const QVariant v = dataSet->valueAt(r, *dados[d]);
            if (isNullValue(v))
                continue;
            TAcumulador& a = acFolhas[size_t(ultimaCelula) + d];
            // For tnOutro both numbers stay 0, and only valores tells that something was there.
            qint64 i = 0;
            double x = 0;
            switch (m_tiposDados[d]) {
            case tnMoeda: i = v.value<Currency>().raw(); break;
            case tnInteiro: i = v.toLongLong(); break;
            case tnReal: x = v.toDouble(); break;
            case tnOutro: break;
            }
            // The first value sets both limits; comparing it with the initial 0 would give a wrong
            // minimum for positive numbers.
            if (a.valores == 0) {
                a.minI = a.maxI = i;
                a.minR = a.maxR = x;
            } else {
                a.minI = std::min(a.minI, i); a.maxI = std::max(a.maxI, i);
                a.minR = std::min(a.minR, x); a.maxR = std::max(a.maxR, x);
            }
            a.inteiro += i;
            a.real += x;
            a.valores++;
        }
    }
    // Every deepest cell counts once in each pair of its nodes' ancestors (itself included).
    auto ancestrais = [](const TEixoDados& e, int no) {
        std::vector<int> r;
        for (; no >= 0; no = e.nos[size_t(no)].Pai)
            r.push_back(no);
        return r;
    };
    m_celulas.reserve(folhas.size() * 4);
    for (const auto& [chave, inicio] : folhas) {
        // A cell at row depth 2 and column depth 1 has 3 row nodes and 2 column nodes counting the
        // roots, so it is added to 6 cells. The pair (0, 0) receives every cell and becomes the
        // grand total.
        const std::vector<int> linhas = ancestrais(m_eixos[eLinhas], int(chave >> 32));
        const std::vector<int> colunas = ancestrais(m_eixos[eColunas], int(chave & 0xffffffffu));
        // The record count lives in the first accumulator of a cell.
        for (int l : linhas)
            for (int c : colunas) {
                auto [it, novo] = m_celulas.try_emplace(chaveCelula(l, c), int(m_acumuladores.size()));
                if (novo)
                    m_acumuladores.resize(m_acumuladores.size() + nd);
                // Summing accumulators keeps averages right: sum and count are added separately
                // and divided only in Valor.
                for (size_t d = 0; d < nd; ++d)
                    m_acumuladores[size_t(it->second) + d].somar(acFolhas[size_t(inicio) + d]);
            }
    }
    // Sorting changes just the order inside Filhos. Node numbers stay the same, so the cell keys
    // built above remain valid.
    for (int ei = 0; ei < 2; ++ei)
        ordenar(m_eixos[ei]);
    for (int ei = 0; ei < 2; ++ei) {
        TEixoDados& e = m_eixos[ei];
        if (e.recolhidos.isEmpty())
            continue;
        // Nodes are created expanded, so only an axis with remembered paths needs this pass. It
        // has to run before montarItens, which reads Expandido.
        for (int no = 1; no < int(e.nos.size()); ++no)
            e.nos[size_t(no)].Expandido = !e.recolhidos.contains(caminho(TEixo(ei), no));
    }
    montarItens();
}

// Sorts the distinct values of each level once and notes their ranks, so that ordering the
// children of each node compares integers instead of variants.
void TPivotGridData::ordenar(TEixoDados& e)
{
    const TGridComparadorTexto textos(true);
    for (TNivel& n : e.niveis) {
        std::vector<int> ids(n.valores.size());
        std::iota(ids.begin(), ids.end(), 0);
        std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
            return TGridValores::Comparar(n.valores[size_t(a)], n.valores[size_t(b)], textos) < 0;
        });
        n.ordem.assign(n.valores.size(), 0);
        // Inverts the sorted list into a rank per value id. For the values c, a, b the sorted ids
        // are 1, 2, 0, and the ranks by id become 2, 0, 1.
        for (size_t i = 0; i < ids.size(); ++i)
            n.ordem[size_t(ids[i])] = unsigned(i);
    }
    for (TNo& no : e.nos) {
        if (no.Filhos.size() < 2)
            continue;
        // The root has level -1, so its children use level 0.
        const int nivel = no.Nivel + 1;
        const TNivel& n = e.niveis[size_t(nivel)];
        const bool desc = n.campo->SortOrder() == soDescending;
        // Siblings have distinct values and therefore distinct ranks, so a sort that is not stable
        // still gives one fixed order.
        std::sort(no.Filhos.begin(), no.Filhos.end(), [&](int a, int b) {
            const unsigned ra = n.ordem[size_t(e.nos[size_t(a)].Valor)], rb = n.ordem[size_t(e.nos[size_t(b)].Valor)];
            return desc ? ra > rb : ra < rb;
        });
    }
}

// The options affect only which items are listed, not the summaries, so the records are not read
// again.
void TPivotGridData::SetOpcoes(const TOpcoes& opcoes)
{
    m_opcoes = opcoes;
    montarItens();
}

QVariant TPivotGridData::ValorNo(TEixo eixo, int no) const
{
    const TEixoDados& e = m_eixos[eixo];
    // The root is refused too: its level and value are -1 and cannot index anything.
    if (no <= 0 || no >= int(e.nos.size()))
        return {};
    const TNo& n = e.nos[size_t(no)];
    return e.niveis[size_t(n.Nivel)].valores[size_t(n.Valor)];
}

QString TPivotGridData::TextoNo(TEixo eixo, int no) const
{
    TPivotGridField* campo = CampoNo(eixo, no);
    return campo ? campo->GroupValueDisplayText(ValorNo(eixo, no)) : QString();
}

TPivotGridField* TPivotGridData::CampoNo(TEixo eixo, int no) const
{
    const TEixoDados& e = m_eixos[eixo];
    if (no <= 0 || no >= int(e.nos.size()))
        return nullptr;
    return e.niveis[size_t(e.nos[size_t(no)].Nivel)].campo;
}

// The value goes through chaveDe, so it must be of the same kind as the stored one: text "5" does
// not find integer 5.
int TPivotGridData::Filho(TEixo eixo, int no, const QVariant& valor) const
{
    const TEixoDados& e = m_eixos[eixo];
    if (no < 0 || no >= int(e.nos.size()))
        return -1;
    const int nivel = e.nos[size_t(no)].Nivel + 1;
    if (nivel >= int(e.niveis.size()))
        return -1;
    const auto it = e.niveis[size_t(nivel)].indice.find(chaveDe(valor));
    if (it == e.niveis[size_t(nivel)].indice.end())
        return -1;
    // The index covers the whole level, so a known value may still be absent under this particular
    // node.
    for (int f : e.nos[size_t(no)].Filhos)
        if (e.nos[size_t(f)].Valor == it->second)
            return f;
    return -1;
}

// A node counts as its own ancestor, and the root as an ancestor of every node. A negative node
// gives false.
bool TPivotGridData::EhAncestral(TEixo eixo, int ancestral, int no) const
{
    const TEixoDados& e = m_eixos[eixo];
    for (; no >= 0; no = e.nos[size_t(no)].Pai)
        if (no == ancestral)
            return true;
    return false;
}

// Builds a key that survives a recalculation: one "field=key" part per level from the root down,
// joined by the control character 0x1f. Because field names are included, a path stops matching
// when the fields of the axis change order.
QString TPivotGridData::caminho(TEixo eixo, int no) const
{
    QStringList partes;
    for (; no > 0; no = m_eixos[eixo].nos[size_t(no)].Pai)
        partes.prepend(CampoNo(eixo, no)->FieldName() + u'=' + TPivotGridField::Chave(ValorNo(eixo, no)));
    return partes.join(QChar(0x1f));
}

void TPivotGridData::Expandir(TEixo eixo, int no, bool expandido)
{
    TEixoDados& e = m_eixos[eixo];
    if (no <= 0 || no >= int(e.nos.size()))
        return;
    // The flag serves the current tree and the path serves the next Calcular, so both must change
    // together.
    e.nos[size_t(no)].Expandido = expandido;
    if (expandido)
        e.recolhidos.remove(caminho(eixo, no));
    else
        e.recolhidos.insert(caminho(eixo, no));
    montarItens();
}

void TPivotGridData::ExpandirTodos(TEixo eixo, bool expandido)
{
    TEixoDados& e = m_eixos[eixo];
    // Also drops the paths of values that are not in the present tree.
    e.recolhidos.clear();
    for (int no = 1; no < int(e.nos.size()); ++no) {
        e.nos[size_t(no)].Expandido = expandido;
        // Only nodes with children are remembered, since a deepest node looks the same in either
        // state.
        if (!expandido && !e.nos[size_t(no)].Filhos.empty())
            e.recolhidos.insert(caminho(eixo, no));
    }
    montarItens();
}

void TPivotGridData::montarItens()
{
    // Increases on every rebuild, even when the resulting lists are equal to the previous ones.
    ++m_versao;
    m_linhas.clear();
    m_colunas.clear();
    montarLinhas(0);
    // An axis without fields has no other item, so its grand total stays even when the option is
    // off.
    if (m_eixos[eLinhas].campos.empty() || m_opcoes.RowGrandTotals)
        m_linhas.push_back({0, itTotalGeral, -1, false});
    montarColunas(0);
    if (m_eixos[eColunas].campos.empty() || m_opcoes.ColumnGrandTotals)
        m_colunas.push_back({0, itTotalGeral, -1, false});
}

// Lists the rows under a node, depth first. For Ana with the children Jan and Feb, the tree form
// gives Ana, Jan, Feb, where the Ana row carries the total. The other form gives Ana as a bare
// caption, then Jan, Feb and Total Ana. A collapsed group is a single value row in both.
void TPivotGridData::montarLinhas(int no)
{
    const TEixoDados& e = m_eixos[eLinhas];
    for (int f : e.nos[size_t(no)].Filhos) {
        const TNo& n = e.nos[size_t(f)];
        const bool grupo = !n.Filhos.empty() && n.Expandido;
        if (m_opcoes.RowTotalsTree) {
            m_linhas.push_back({f, itValor, n.Nivel, false});
            if (grupo)
                montarLinhas(f);
        } else if (grupo) {
            m_linhas.push_back({f, itValor, n.Nivel, true});
            montarLinhas(f);
            if (n.Filhos.size() > 1 || m_opcoes.TotalsForSingleValues)
                m_linhas.push_back({f, itTotal, n.Nivel, false});
        } else {
            m_linhas.push_back({f, itValor, n.Nivel, false});
        }
    }
}

// An expanded column group gets no item of its own: Ana with Jan and Feb gives Jan, Feb and, if
// the options allow it, Total Ana. Collapsed, it becomes one value column.
void TPivotGridData::montarColunas(int no)
{
    const TEixoDados& e = m_eixos[eColunas];
    for (int f : e.nos[size_t(no)].Filhos) {
        const TNo& n = e.nos[size_t(f)];
        if (!n.Filhos.empty() && n.Expandido) {
            montarColunas(f);
            if (m_opcoes.ColumnTotals && (n.Filhos.size() > 1 || m_opcoes.TotalsForSingleValues))
                m_colunas.push_back({f, itTotal, n.Nivel, false});
        } else {
            m_colunas.push_back({f, itValor, n.Nivel, false});
        }
    }
}

QString TPivotGridData::TextoItem(TEixo eixo, const TItem& item) const
{
    if (item.Tipo == itTotalGeral)
        return u"Total Geral"_s;
    if (item.Tipo == itTotal)
        return u"Total "_s + TextoNo(eixo, item.No);
    return TextoNo(eixo, item.No);
}

// Returns nullptr when no record falls in both nodes, as only pairs that occur have a cell. A
// negative dado means the first accumulator, and any other must be below the number of data
// fields. The pointer is valid until the next Calcular or Limpar.
const TPivotGridData::TAcumulador* TPivotGridData::acumulador(int noLinha, int noColuna, int dado) const
{
    const auto it = m_celulas.find(chaveCelula(noLinha, noColuna));
    if (it == m_celulas.end())
        return nullptr;
    return &m_acumuladores[size_t(it->second + std::max(dado, 0))];
}

QVariant TPivotGridData::Valor(int noLinha, int noColuna, int dado) const
{
    if (dado < 0 || dado >= int(m_dados.size()))
        return {};
    const TAcumulador* a = acumulador(noLinha, noColuna, dado);
    if (!a)
        return {};
    TPivotGridField* campo = m_dados[size_t(dado)];
    const TTipoNumero tipo = m_tiposDados[size_t(dado)];
    switch (campo->SummaryType()) {
    // Counting works for any field type, so it is answered before the test for numeric types. A
    // cell whose values are all null gives 0, while a missing cell gives null.
    case stCount:
        return QVariant(qlonglong(a->valores));
    case stCustom: {
        // The accumulator position is unique per cell and data field, so it serves as the cache
        // key. Limpar empties the cache, because positions are assigned afresh in each
        // computation.
        const int indice = m_celulas.find(chaveCelula(noLinha, noColuna))->second + dado;
        auto it = m_personalizados.constFind(quint64(indice));
        if (it != m_personalizados.constEnd())
            return *it;
        TPivotGridCustomSummary s;
        s.DataSet = m_dataSet;
        // A custom summary needs the record list, which takes a pass over the whole dataset, so it
        // is worked out on first request and then kept.
        s.Records = Registros(noLinha, noColuna);
        if (campo->OnCalculateCustomSummary && !s.Records.empty())
            campo->OnCalculateCustomSummary(campo, s);
        m_personalizados.insert(quint64(indice), s.Value);
        return s.Value;
    }
    default:
        break;
    }
    // Without values the limits and sums are only initial zeros, so the answer is null instead of
    // 0.
    if (a->valores == 0 || tipo == tnOutro)
        return {};
    switch (campo->SummaryType()) {
    case stSum:
        if (tipo == tnMoeda)
            return QVariant::fromValue(Currency::fromRaw(a->inteiro));
        if (tipo == tnInteiro)
            return QVariant(qlonglong(a->inteiro));
        return QVariant(a->real);
    case stAverage:
        // Divides the raw integers, so money does not pass through a double.
        if (tipo == tnMoeda)
            return QVariant::fromValue(Currency::fromRaw(divRoundHalfAway(a->inteiro, a->valores)));
        // Converts before dividing: a sum of 7 over 2 values gives 3.5, not 3.
        if (tipo == tnInteiro)
            return QVariant(double(a->inteiro) / double(a->valores));
        return QVariant(a->real / double(a->valores));
    case stMin:
        if (tipo == tnMoeda)
            return QVariant::fromValue(Currency::fromRaw(a->minI));
        return tipo == tnInteiro ? QVariant(qlonglong(a->minI)) : QVariant(a->minR);
    case stMax:
        if (tipo == tnMoeda)
            return QVariant::fromValue(Currency::fromRaw(a->maxI));
        return tipo == tnInteiro ? QVariant(qlonglong(a->maxI)) : QVariant(a->maxR);
    default:
        return {};
    }
}

QString TPivotGridData::Texto(int noLinha, int noColuna, int dado) const
{
    if (dado < 0 || dado >= int(m_dados.size()))
        return {};
    return m_dados[size_t(dado)]->ValueDisplayText(Valor(noLinha, noColuna, dado));
}

int TPivotGridData::QuantidadeRegistros(int noLinha, int noColuna) const
{
    // Reads the first accumulator, the only one whose registros is filled. Records with null data
    // are included, unlike in a stCount summary.
    const TAcumulador* a = acumulador(noLinha, noColuna, 0);
    return a ? int(a->registros) : 0;
}

// Walks every record noted by Calcular and climbs from its deepest nodes, so the cost grows with
// the dataset, not with the cell. The root needs no climb, because it covers all records.
std::vector<int> TPivotGridData::Registros(int noLinha, int noColuna) const
{
    std::vector<int> r;
    const auto& linhas = m_eixos[eLinhas].folhaDoRegistro;
    const auto& colunas = m_eixos[eColunas].folhaDoRegistro;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (linhas[i] < 0)
            continue;
        if ((noLinha == 0 || EhAncestral(eLinhas, noLinha, linhas[i])) &&
            (noColuna == 0 || EhAncestral(eColunas, noColuna, colunas[i])))
            r.push_back(int(i));
    }
    return r;
}

// Rows are the positions noted by Calcular, so the source must still hold the same records in the
// same order. Without a dataset the result is a new one with no fields, not a null pointer.
std::unique_ptr<TClientDataSet> TPivotGridData::CriarDrillDownDataSet(int noLinha, int noColuna) const
{
    auto ds = std::make_unique<TClientDataSet>();
    if (!m_dataSet)
        return ds;
    TDataSetHelper::CopiarEstrutura(*ds, *m_dataSet);
    ds->CreateDataSet();
    for (int r : Registros(noLinha, noColuna)) {
        ds->Append();
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* destino = ds->Fields(i);
            // Fields are paired by name, and one that the source lacks is left as Append made it.
            if (const TField* origem = m_dataSet->FindField(destino->FieldName()))
                destino->setValue(m_dataSet->valueAt(r, *origem));
        }
        ds->Post();
    }
    // Folds the appended rows into the base data, so that they do not count as pending inserts.
    ds->MergeChangeLog();
    ds->First();
    return ds;
}

std::vector<std::pair<QVariant, QString>> TPivotGridData::ValoresCampo(TPivotGridField* campo) const
{
    std::vector<std::pair<QVariant, QString>> r;
    const TField* f = m_dataSet ? m_dataSet->FindField(campo->FieldName()) : nullptr;
    if (!f)
        return r;
    // A temporary level borrows the id logic of valorId to drop duplicates. The trees are not
    // used, so the field may be in any area or hidden.
    TNivel nivel;
    for (int i = 0; i < m_dataSet->RecordCount(); ++i)
        valorId(nivel, campo->GroupValue(m_dataSet->valueAt(i, *f)));
    const TGridComparadorTexto textos(true);
    std::vector<QVariant> valores = nivel.valores;
    std::stable_sort(valores.begin(), valores.end(),
                     [&](const QVariant& a, const QVariant& b) { return TGridValores::Comparar(a, b, textos) < 0; });
    // The values are distinct by key, and reversing the ascending order gives the descending one.
    if (campo->SortOrder() == soDescending)
        std::reverse(valores.begin(), valores.end());
    for (const QVariant& v : valores)
        r.emplace_back(v, campo->GroupValueDisplayText(v));
    return r;
}
