#pragma once

#include <QtGlobal>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A dynamic array of the session model with the sharing rules the model relies on: copies share one
// storage, so an element changed through one copy is seen by every copy (the display view *is* the live
// list); changing the length of a shared array first gives this copy storage of its own, like assigning a
// new array to one variable. Empty means no storage at all.
template <class T> class DynArray
{
public:
    using value_type = T;

    DynArray() = default;
    DynArray(std::initializer_list<T> items)
    {
        if (items.size() > 0)
            m_data = std::make_shared<std::vector<T>>(items);
    }
    explicit DynArray(std::vector<T> &&items)
    {
        if (!items.empty())
            m_data = std::make_shared<std::vector<T>>(std::move(items));
    }

    qsizetype size() const { return m_data ? qsizetype(m_data->size()) : 0; }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    T &operator[](qsizetype i) { return (*m_data)[std::size_t(i)]; }
    const T &operator[](qsizetype i) const { return (*m_data)[std::size_t(i)]; }
    bool isValidIndex(qsizetype i) const { return i >= 0 && i < size(); }
    T &last() { return m_data->back(); }
    const T &last() const { return m_data->back(); }

    T *begin() { return m_data ? m_data->data() : nullptr; }
    T *end() { return m_data ? m_data->data() + m_data->size() : nullptr; }
    const T *begin() const { return m_data ? m_data->data() : nullptr; }
    const T *end() const { return m_data ? m_data->data() + m_data->size() : nullptr; }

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
    // Room for `n` elements without moving them, given to this copy's own storage.
    void reserve(qsizetype n)
    {
        detach();
        m_data->reserve(std::size_t(n));
    }
    qsizetype capacity() const { return m_data ? qsizetype(m_data->capacity()) : 0; }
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
            result.m_data = std::make_shared<std::vector<T>>(*m_data);
        return result;
    }
    bool sharesWith(const DynArray &other) const { return m_data && m_data == other.m_data; }

private:
    void detach()
    {
        if (!m_data)
            m_data = std::make_shared<std::vector<T>>();
        else if (m_data.use_count() > 1)
            m_data = std::make_shared<std::vector<T>>(*m_data);
    }

    std::shared_ptr<std::vector<T>> m_data;
};
