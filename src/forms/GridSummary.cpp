/*
 * Computes the footer and group totals of a view on demand. The first read after a change fills a
 * whole cache, one for the footer and one for the groups, and later reads only index into it. Both
 * pass Calcular a walker that yields record indexes, and Calcular feeds the value of each record
 * to a fresh accumulator. Editing the item lists drops both caches before changed is emitted, so a
 * slot may read new values at once. Nothing here watches the controller: a change of records,
 * filter, grouping or selection must be reported through Invalidar or InvalidarSelecao.
 */
#include "forms/GridSummary.h"

#include "forms/EditItem.h"
#include "forms/FormatoExibicao.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridValores.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <limits>

namespace {

// The running summary of one kind over values of one column.
class TAcumulador
{
public:
    TAcumulador(TGridSummaryKind kind, const TGridComparadorTexto& textos) : m_kind(kind), m_textos(textos) {}

    void adicionar(const QVariant& v)
    {
        // Counted before the null test, so a count includes records with a null value and works
        // for an item without a column.
        ++m_registros;
        if (isNullValue(v) || m_kind == skCount || m_kind == skNone)
            return;
        // Non-null values only; the average divides by this, so 10, null and 20 average 15, not
        // 10.
        ++m_valores;
        if (m_kind == skMin || m_kind == skMax) {
            // An invalid m_extremo means no value yet. The comparison is strict, so the first of
            // several equal values stays.
            if (!m_extremo.isValid() || (m_kind == skMin ? TGridValores::Comparar(v, m_extremo, m_textos) < 0
                                                         : TGridValores::Comparar(v, m_extremo, m_textos) > 0))
                m_extremo = v;
            return;
        }
        switch (TGridValores::Classe(v)) {
        case TGridValores::vcMoeda:
            m_moeda = true;
            m_raw += v.value<Currency>().raw();
            break;
        case TGridValores::vcInteiro:
            // Widened to 128 bits before multiplying, since a large 64-bit integer times Scale
            // would overflow. An integer 3 adds 30 000 and so shares one exact total with money.
            m_raw += __int128(v.toLongLong()) * Currency::Scale;
            break;
        case TGridValores::vcReal:
            m_real = true;
            m_double += v.toDouble();
            break;
        case TGridValores::vcBooleano:
            // True weighs one, so a sum counts the true values and an average gives their share.
            m_raw += v.toBool() ? Currency::Scale : 0;
            break;
        default:
            m_invalido = true; // a text or a date cannot be summed
            break;
        }
    }

    QVariant resultado() const
    {
        switch (m_kind) {
        case skNone: return {};
        case skCount: return QVariant(qlonglong(m_registros));
        case skMin:
        case skMax: return m_extremo;
        default: break;
        }
        // A sum or average without any non-null value is null, not zero, and a single value that
        // cannot be summed voids the whole result.
        if (m_valores == 0 || m_invalido)
            return {};
        // One real value turns the result into a double. The exact part joins only here, so 0.5
        // and the integer 2 give 2.5.
        if (m_real) {
            const double total = m_double + double(m_raw) / double(Currency::Scale);
            return m_kind == skAverage ? QVariant(total / double(m_valores)) : QVariant(total);
        }
        if (m_kind == skAverage) {
            if (m_moeda)
                return QVariant::fromValue(Currency::fromRaw(int64_t(divRoundHalfAway(m_raw, m_valores))));
            // Integers alone average to a double: 1 and 2 give 1.5.
            return QVariant(double(m_raw) / double(Currency::Scale) / double(m_valores));
        }
        // Out of the 64-bit range no agency ever reaches: held at the limit.
        const __int128 maximo = std::numeric_limits<int64_t>::max();
        // The limit applies to the scaled total, so an integer sum stops near 922 trillion rather
        // than at the 64-bit maximum.
        const __int128 limitado = m_raw > maximo ? maximo : (m_raw < -maximo ? -maximo : m_raw);
        if (m_moeda)
            return QVariant::fromValue(Currency::fromRaw(int64_t(limitado)));
        return QVariant(qlonglong(limitado / Currency::Scale));
    }

private:
    TGridSummaryKind m_kind;
    // Held by reference: the comparer must outlive the accumulator.
    const TGridComparadorTexto& m_textos;
    qint64 m_registros = 0;
    qint64 m_valores = 0;
    __int128 m_raw = 0; // money and integers in 1/10 000
    double m_double = 0;
    bool m_moeda = false, m_real = false, m_invalido = false;
    QVariant m_extremo;
};

} // namespace

TGridSummary::TGridSummary(TGridDataController* controller) : QObject(controller), m_controller(controller) {}

TGridSummary::~TGridSummary() = default;

void TGridSummary::SetOptions(TGridSummaryOptions v)
{
    if (m_options == v)
        return;
    m_options = v;
    // The options decide only which records the footer covers, so the group values stay cached.
    m_footerValido = false;
    emit changed();
}

void TGridSummary::alterado()
{
    Invalidar();
    emit changed();
}

TGridSummaryItem* TGridSummary::AddFooterSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format)
{
    m_footer.push_back(std::make_unique<TGridSummaryItem>(column, kind, format));
    alterado();
    // The item lives on the heap, so this pointer survives later additions and is good until the
    // item is removed.
    return m_footer.back().get();
}

void TGridSummary::RemoveFooterSummaryItem(TGridSummaryItem* item)
{
    // Destroys the item, so the caller's pointer dangles afterwards. An unknown pointer removes
    // nothing, yet changed is still emitted.
    std::erase_if(m_footer, [item](const auto& p) { return p.get() == item; });
    alterado();
}

void TGridSummary::ClearFooterSummaryItems()
{
    m_footer.clear();
    alterado();
}

int TGridSummary::FooterSummaryItemIndex(const TGridSummaryItem* item) const
{
    for (size_t i = 0; i < m_footer.size(); ++i)
        if (m_footer[i].get() == item)
            return int(i);
    return -1;
}

TGridSummaryItem* TGridSummary::AddDefaultGroupSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format)
{
    m_group.push_back(std::make_unique<TGridSummaryItem>(column, kind, format));
    alterado();
    return m_group.back().get();
}

void TGridSummary::RemoveDefaultGroupSummaryItem(TGridSummaryItem* item)
{
    std::erase_if(m_group, [item](const auto& p) { return p.get() == item; });
    alterado();
}

void TGridSummary::ClearDefaultGroupSummaryItems()
{
    m_group.clear();
    alterado();
}

// Items hold their column through a QPointer, so this must run before the column's QObject part is
// destroyed; a cleared pointer would no longer match. No changed is emitted, because
// TGridTableView::colunaDestruida announces the removal itself.
void TGridSummary::ColunaRemovida(const TGridColumn* column)
{
    const size_t antes = m_footer.size() + m_group.size();
    std::erase_if(m_footer, [column](const auto& p) { return p->Column() == column; });
    std::erase_if(m_group, [column](const auto& p) { return p->Column() == column; });
    if (antes != m_footer.size() + m_group.size())
        Invalidar();
}

void TGridSummary::Invalidar()
{
    m_footerValido = false;
    m_gruposValidos = false;
}

void TGridSummary::InvalidarSelecao()
{
    // Group values never depend on the selection, and the footer does only with this option.
    if (m_options & soMultipleSelectedRecords)
        m_footerValido = false;
}

bool TGridSummary::FooterSobreSelecionados() const
{
    return (m_options & soMultipleSelectedRecords) && m_controller->SelectedRecordCount() > 1;
}

QVariant TGridSummary::Calcular(TGridSummaryKind kind, TGridColumn* column,
                                const std::function<void(const std::function<void(int)>&)>& registros,
                                const TGridSummaryItem* item) const
{
    TAcumulador acc(kind, m_controller->ComparadorTexto());
    TField* f = column ? column->Field() : nullptr;
    const auto* valorRegistro = item && item->OnGetRecordValue ? &item->OnGetRecordValue : nullptr;
    registros([&](int r) {
        // Without a column the handler starts from a null value and may supply one of its own; the
        // accumulator sees what the handler leaves.
        QVariant v = f ? m_controller->Value(r, f) : QVariant();
        if (valorRegistro)
            (*valorRegistro)(r, v);
        acc.adicionar(v);
    });
    return acc.resultado();
}

QVariant TGridSummary::FooterSummaryValue(int i) const
{
    if (i < 0 || i >= FooterSummaryItemCount())
        return {};
    if (!m_footerValido) {
        m_footerValues.assign(m_footer.size(), QVariant());
        // Decided once for the whole pass, so all the items cover the same records.
        const bool selecionados = FooterSobreSelecionados();
        for (size_t k = 0; k < m_footer.size(); ++k) {
            const TGridSummaryItem& item = *m_footer[k];
            // The walker runs inside Calcular, before the cache is marked valid, so an
            // OnGetRecordValue handler must not read footer values: that would start the
            // computation over.
            m_footerValues[k] = Calcular(item.Kind(), item.Column(), [&](const std::function<void(int)>& f) {
                if (selecionados) {
                    m_controller->ForEachSelectedRecord(f);
                } else {
                    const int n = m_controller->PositionCount();
                    for (int p = 0; p < n; ++p)
                        f(m_controller->RecordAtPosition(p));
                }
            }, &item);
        }
        m_footerValido = true;
    }
    return m_footerValues[size_t(i)];
}

QString TGridSummary::FormatarValor(const TGridSummaryItem& item, const QVariant& value) const
{
    QString texto;
    // The item's own format wins. A count without one is a plain number, so it does not take on
    // the column's money or date look; other kinds follow the column's properties.
    if (!item.Format().isEmpty())
        texto = TFormatoExibicao::Formatar(value, item.Format());
    else if (item.Kind() == skCount)
        texto = value.toString();
    else if (item.Column() && item.Column()->Properties() && item.Kind() != skCount)
        texto = item.Column()->Properties()->DisplayText(value);
    else
        texto = TEditItem::TextoPadrao(value);
    if (item.OnGetText)
        item.OnGetText(const_cast<TGridSummaryItem*>(&item), value, texto);
    return texto;
}

QString TGridSummary::FooterSummaryText(int i) const
{
    if (i < 0 || i >= FooterSummaryItemCount())
        return {};
    return FormatarValor(*m_footer[size_t(i)], FooterSummaryValue(i));
}

void TGridSummary::garantirGrupos() const
{
    if (m_gruposValidos)
        return;
    const int grupos = m_controller->GroupCount();
    const size_t itens = m_group.size();
    m_groupValues.assign(size_t(grupos) * itens, QVariant());
    for (int g = 0; g < grupos; ++g) {
        const auto [inicio, fim] = m_controller->GroupPositions(g);
        for (size_t k = 0; k < itens; ++k) {
            const TGridSummaryItem& item = *m_group[k];
            // One row of items per group: with 3 items, item 1 of group 2 is at 2 * 3 + 1 = 7.
            m_groupValues[size_t(g) * itens + k] =
                Calcular(item.Kind(), item.Column(), [&, inicio = inicio, fim = fim](const std::function<void(int)>& f) {
                    // The end position is exclusive.
                    for (int p = inicio; p < fim; ++p)
                        f(m_controller->RecordAtPosition(p));
                }, &item);
        }
    }
    m_gruposValidos = true;
}

QVariant TGridSummary::GroupSummaryValue(int rowIndex, int i) const
{
    if (i < 0 || i >= DefaultGroupSummaryItemCount())
        return {};
    const int grupo = m_controller->GroupOfRow(rowIndex);
    // A row that belongs to no group gives null without computing anything.
    if (grupo < 0)
        return {};
    garantirGrupos();
    return m_groupValues[size_t(grupo) * m_group.size() + size_t(i)];
}

QString TGridSummary::GroupSummaryText(int rowIndex, int i) const
{
    if (i < 0 || i >= DefaultGroupSummaryItemCount())
        return {};
    return FormatarValor(*m_group[size_t(i)], GroupSummaryValue(rowIndex, i));
}
