/*
 * Holds each parameter in its own heap object, so a growing vector moves pointers and not
 * parameters. Lookups by name share one linear scan that reports a miss as null, which ParamByName
 * turns into an exception. Index ranges are checked by assertions only.
 */
#include "platform/Params.h"

#include "platform/Exception.h"

TParam& TParams::Items(int index)
{
    Q_ASSERT(index >= 0 && index < Count());
    return *m_items[size_t(index)];
}

const TParam& TParams::Items(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    return *m_items[size_t(index)];
}

TParam& TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType)
{
    return Add(TParam(name, dataType, paramType));
}

TParam& TParams::Add(const TParam& param)
{
    // The copy exists before the vector grows, so param may be an element of this same list.
    m_items.push_back(std::make_unique<TParam>(param));
    return *m_items.back();
}

void TParams::Delete(int index)
{
    Q_ASSERT(index >= 0 && index < Count());
    // Destroys the parameter, so references to it dangle; later ones drop one index but keep their
    // address.
    m_items.erase(m_items.begin() + index);
}

void TParams::Assign(const TParams& source)
{
    if (&source == this)
        return;
    // Built aside and moved in last: if an allocation throws, the old list is still whole.
    Items_t copy;
    copy.reserve(source.m_items.size());
    for (const auto& p : source.m_items)
        copy.push_back(std::make_unique<TParam>(*p));
    m_items = std::move(copy);
}

void TParams::ClearValues()
{
    for (auto& p : m_items)
        p->Clear();
}

TParam* TParams::FindParam(const QString& name)
{
    for (auto& p : m_items) {
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

const TParam* TParams::FindParam(const QString& name) const
{
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

const TParam& TParams::ParamByName(const QString& name) const
{
    return const_cast<TParams*>(this)->ParamByName(name);
}

bool TParams::operator==(const TParams& other) const
{
    // Compares the parameters, not their pointers; a different length or order makes the lists
    // unequal.
    return std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}
