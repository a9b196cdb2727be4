#pragma once

#include "session/BlockVector.h"

#include <QtGlobal>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Element types whose arrays keep every element at its address as they grow give their block size here (a
// power of two); the arrays of other types hold their elements side by side.
template <class T> inline constexpr std::size_t DynArrayBlockSize = 0;

// A dynamic array of the session model with the sharing rules the model relies on: copies share one
// storage, so an element changed through one copy is seen by every copy (the display view *is* the live
// list); changing the length of a shared array first gives this copy storage of its own, like assigning a
// new array to one variable. Empty means no storage at all.
template <class T> class DynArray
{
    static constexpr bool SideBySide = DynArrayBlockSize<T> == 0;
    using Storage = std::conditional_t<SideBySide, std::vector<T>, BlockVector<T, DynArrayBlockSize<T>>>;

public:
    using value_type = T;

    DynArray() = default;
    DynArray(std::initializer_list<T> items)
    {
        if (items.size() > 0)
            m_data = std::make_shared<Storage>(items);
    }
    explicit DynArray(std::vector<T> &&items)
    {
        if (!items.empty())
            m_data = std::make_shared<Storage>(std::move(items));
    }

    qsizetype size() const { return m_data ? qsizetype(m_data->size()) : 0; }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    T &operator[](qsizetype i) { return (*m_data)[std::size_t(i)]; }
    const T &operator[](qsizetype i) const { return (*m_data)[std::size_t(i)]; }
    bool isValidIndex(qsizetype i) const { return i >= 0 && i < size(); }
    T &last() { return m_data->back(); }
    const T &last() const { return m_data->back(); }

    // Pointers where the elements lie side by side, else iterators over the blocks.
    auto begin() { return first(*this); }
    auto end() { return first(*this) + size(); }
    auto begin() const { return first(*this); }
    auto end() const { return first(*this) + size(); }

    // New elements start as default (zeroed) records; 0 drops the storage.
    void setLength(qsizetype n)
    {
        if (n <= 0) {
            m_data.reset();
            return;
        }
        detach();
        m_data->resize(std::size_t(n));
    }
    void append(T item)
    {
        detach();
        m_data->push_back(std::move(item));
    }
    // Drops this copy's reference; other copies keep the elements.
    void clear() { m_data.reset(); }

    // An independent array whose elements are copies of these (nested arrays stay shared).
    DynArray copy() const
    {
        DynArray result;
        if (m_data)
            result.m_data = std::make_shared<Storage>(*m_data);
        return result;
    }
    bool sharesWith(const DynArray &other) const { return m_data && m_data == other.m_data; }

private:
    // The first element of `array`, const where the array is.
    template <class A> static auto first(A &array)
    {
        constexpr bool isConst = std::is_const_v<A>;
        if constexpr (SideBySide) {
            using Element = std::conditional_t<isConst, const T, T>;
            return array.m_data ? static_cast<Element *>(array.m_data->data()) : nullptr;
        } else {
            using Iterator = typename Storage::template Iterator<isConst>;
            return array.m_data ? Iterator(array.m_data->begin()) : Iterator();
        }
    }

    void detach()
    {
        if (!m_data)
            m_data = std::make_shared<Storage>();
        else if (m_data.use_count() > 1)
            m_data = std::make_shared<Storage>(*m_data);
    }

    std::shared_ptr<Storage> m_data;
};
