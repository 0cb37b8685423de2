#pragma once

#include "platform/Param.h"

#include <QString>
#include <iterator>
#include <memory>
#include <vector>

// The ordered parameter list of a dataset. Parameters keep their address while the list grows,
// so a reference from CreateParam or ParamByName stays good until the list is cleared.
// Names are compared without regard to letter case; the first of equal names wins.
class TParams
{
public:
    TParams() = default;
    TParams(const TParams& other) { Assign(other); }
    TParams& operator=(const TParams& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    TParams(TParams&&) noexcept = default;
    TParams& operator=(TParams&&) noexcept = default;

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    const TParam& operator[](int index) const { return Items(index); }

    TParam& CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    // Appends a copy.
    TParam& Add(const TParam& param);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    // Makes this list a copy of source (same parameters, same order).
    void Assign(const TParams& source);
    // Clears every value; the parameters stay.
    void ClearValues();

    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    // Raises EDatabaseError when there is no parameter of that name.
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;

    bool operator==(const TParams& other) const;

    template <typename Item, typename Base>
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TParam;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;
        Iterator() = default;
        explicit Iterator(Base it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        Iterator& operator++() { ++m_it; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_it; return old; }
        bool operator==(const Iterator& o) const { return m_it == o.m_it; }

    private:
        Base m_it{};
    };
    using Items_t = std::vector<std::unique_ptr<TParam>>;
    using iterator = Iterator<TParam, Items_t::iterator>;
    using const_iterator = Iterator<const TParam, Items_t::const_iterator>;

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    Items_t m_items;
};
