/*
 * Stores the conditions of a grid filter, announces changes to them and renders them as text; it
 * does not test records itself. The methods that change the conditions or the active state end in
 * notificar(), which emits changed at once or, between BeginUpdate and EndUpdate, only notes that
 * a signal is due. FilterText regroups the flat list by column and leaves the wording of each
 * condition to TextoCondicao.
 */
#include "forms/GridFilter.h"

#include "forms/GridColumn.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

using namespace Qt::StringLiterals;

TGridFilter::TGridFilter(QObject* parent) : QObject(parent) {}

void TGridFilter::notificar()
{
    if (m_lock > 0) {
        m_pendente = true;
        return;
    }
    // Cleared before the signal, so a listener that changes the filter again does not find an old
    // pending mark.
    m_pendente = false;
    emit changed();
}

// Calls nest and only the outermost one signals: after two BeginUpdate and three AddItem, the
// first EndUpdate is silent and the second emits changed once. A call without a lock does nothing.
void TGridFilter::EndUpdate()
{
    if (m_lock > 0 && --m_lock == 0 && m_pendente)
        notificar();
}

void TGridFilter::SetActive(bool v)
{
    if (m_active == v)
        return;
    m_active = v;
    notificar();
}

void TGridFilter::AddItem(const TGridFilterCriterion& c)
{
    GridVerificar(c.Item != nullptr, u"TGridFilter.AddItem: coluna não informada"_s);
    m_items.push_back(c);
    notificar();
}

void TGridFilter::AddItem(TGridColumn* Item, TGridFilterOperator Operator, const QVariant& Value,
                          const QString& DisplayValue)
{
    TGridFilterCriterion c;
    c.Item = Item;
    c.Operator = Operator;
    // For foInList, Value has to carry a list; it is unpacked into Values and the criterion's own
    // Value stays null.
    if (Operator == foInList)
        c.Values = Value.toList();
    else
        c.Value = Value;
    c.DisplayValue = DisplayValue;
    AddItem(c);
}

// Each condition is copied and its Item overwritten, so the caller need not fill it in. The new
// ones go to the end, which can move the column further back in FilterText. Unlike RemoveItems,
// this notifies even if nothing differs.
void TGridFilter::SetItems(TGridColumn* Item, const std::vector<TGridFilterCriterion>& conditions)
{
    std::erase_if(m_items, [Item](const TGridFilterCriterion& c) { return c.Item == Item; });
    for (TGridFilterCriterion c : conditions) {
        c.Item = Item;
        m_items.push_back(c);
    }
    notificar();
}

void TGridFilter::RemoveItems(TGridColumn* Item)
{
    const size_t antes = m_items.size();
    std::erase_if(m_items, [Item](const TGridFilterCriterion& c) { return c.Item == Item; });
    if (m_items.size() != antes)
        notificar();
}

std::vector<TGridFilterCriterion> TGridFilter::ItemsOf(const TGridColumn* Item) const
{
    std::vector<TGridFilterCriterion> r;
    for (const TGridFilterCriterion& c : m_items)
        if (c.Item == Item)
            r.push_back(c);
    return r;
}

void TGridFilter::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    notificar();
}

namespace {
QString textoValor(const QVariant& v)
{
    if (isNullValue(v))
        return u"vazio"_s;
    switch (v.metaType().id()) {
    case QMetaType::QString: return u'\'' + v.toString() + u'\'';
    case QMetaType::QDate: return v.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as a date without a time and shows the day alone; 14:30:45 is shown as
        // 14:30.
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"dd/MM/yyyy"_s) : dt.toString(u"dd/MM/yyyy HH:mm"_s);
    }
    case QMetaType::Bool: return v.toBool() ? u"Sim"_s : u"Não"_s;
    default: break;
    }
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString(2, u',', u'.');
    return v.toString();
}
} // namespace

QString TGridFilter::TextoCondicao(const TGridFilterCriterion& c)
{
    const QString campo = u'[' + (c.Item ? c.Item->Caption() : QString()) + u']';
    // A given DisplayValue wins over the formatted Value. The blank, non-blank and list operators
    // ignore both.
    const QString valor = c.DisplayValue.isEmpty() ? textoValor(c.Value) : c.DisplayValue;
    switch (c.Operator) {
    case foEqual: return campo + u" = "_s + valor;
    case foNotEqual: return campo + u" <> "_s + valor;
    case foLess: return campo + u" < "_s + valor;
    case foLessEqual: return campo + u" <= "_s + valor;
    case foGreater: return campo + u" > "_s + valor;
    case foGreaterEqual: return campo + u" >= "_s + valor;
    case foLike: return campo + u" contém "_s + valor;
    case foNotLike: return campo + u" não contém "_s + valor;
    case foBlanks:
        // A column whose "(Blanks)" entry has words of its own names the filter with them.
        return c.Item && c.Item->BlanksCaption() != TGridColumn::BlanksCaptionPadrao()
                   ? QString(campo + u" = "_s + c.Item->BlanksCaption())
                   : QString(campo + u" é vazio"_s);
    case foNonBlanks:
        return c.Item && c.Item->NonBlanksCaption() != TGridColumn::NonBlanksCaptionPadrao()
                   ? QString(campo + u" = "_s + c.Item->NonBlanksCaption())
                   : QString(campo + u" não é vazio"_s);
    case foInList: {
        QStringList valores;
        for (const QVariant& v : c.Values)
            valores << textoValor(v);
        return campo + u" em ("_s + valores.join(u", "_s) + u')';
    }
    }
    return campo;
}

QString TGridFilter::FilterText() const
{
    // Columns in the order their first condition was given.
    std::vector<const TGridColumn*> colunas;
    for (const TGridFilterCriterion& c : m_items)
        if (std::find(colunas.begin(), colunas.end(), c.Item) == colunas.end())
            colunas.push_back(c.Item);
    QStringList partes;
    for (const TGridColumn* coluna : colunas) {
        QStringList ou;
        for (const TGridFilterCriterion& c : m_items)
            if (c.Item == coluna)
                ou << TextoCondicao(c);
        // Parentheses are needed only where "ou" meets "e". Nome = Ana, Valor > 10, Nome = Bia
        // becomes ([Nome] = 'Ana' ou [Nome] = 'Bia') e [Valor] > 10; with Nome alone they are left
        // out.
        partes << (ou.size() > 1 && colunas.size() > 1 ? QString(u'(' + ou.join(u" ou "_s) + u')') : ou.join(u" ou "_s));
    }
    return partes.join(u" e "_s);
}
