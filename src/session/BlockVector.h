/*
 * Keeps the elements in separately allocated arrays of equal size, owned through a vector of
 * pointers, so growth may move the pointers but leaves the elements where they are. An index
 * splits into a block number (its high bits) and a slot within the block (its low bits), and both
 * indexing and iterators rely on that split. Lengthening and shortening go through resize, which
 * matches the number of blocks to the length and keeps the slots past it at default values.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A vector whose elements never move: it grows a block of `BlockSize` elements at a time, so an element
// keeps its address for as long as it is held, and growing costs the same however long the vector is. The
// slots of the last block past the length hold default elements.
template <class T, std::size_t BlockSize> class BlockVector
{
    // A power of two lets a shift and a mask stand in for division and remainder. With blocks of
    // 8, Shift is 3, so index 19 lies in block 2 (19 >> 3), slot 3 (19 & 7).
    static_assert(BlockSize > 0 && (BlockSize & (BlockSize - 1)) == 0, "blocks of a power of two");
    static constexpr std::size_t Shift = std::size_t(std::countr_zero(BlockSize));

    using Block = std::unique_ptr<T[]>;

public:
    // Holds the block table and a plain index, so stepping needs no special case at a block's
    // edge. Growth may reallocate the table, so an iterator taken before resize or push_back must
    // not be used afterwards, even though references to the elements remain valid.
    template <bool Const> class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T *, T *>;
        using reference = std::conditional_t<Const, const T &, T &>;

        Iterator() = default;
        Iterator(const Block *blocks, std::size_t index)
            : m_blocks(blocks)
            , m_index(index)
        {
        }
        operator Iterator<true>() const requires(!Const) { return {m_blocks, m_index}; }

        reference operator*() const { return m_blocks[m_index >> Shift][m_index & (BlockSize - 1)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator &operator++() { return ++m_index, *this; }
        Iterator operator++(int) { return {m_blocks, m_index++}; }
        Iterator &operator--() { return --m_index, *this; }
        Iterator operator--(int) { return {m_blocks, m_index--}; }
        Iterator &operator+=(difference_type n) { return m_index += std::size_t(n), *this; }
        Iterator &operator-=(difference_type n) { return m_index -= std::size_t(n), *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        // Both indices are made signed before subtracting, so a distance backwards comes out
        // negative. The difference and the comparisons look at the index alone, so both iterators
        // must come from the same vector.
        friend difference_type operator-(const Iterator &a, const Iterator &b)
        {
            return difference_type(a.m_index) - difference_type(b.m_index);
        }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator &a, const Iterator &b) { return a.m_index <=> b.m_index; }

    private:
        const Block *m_blocks = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    BlockVector() = default;
    BlockVector(std::initializer_list<T> items)
    {
        for (const T &item : items)
            push_back(item);
    }
    explicit BlockVector(std::vector<T> &&items)
    {
        resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            (*this)[i] = std::move(items[i]);
    }
    // Copies whole blocks, including the slots past the length, so the copy's tail holds default
    // elements as well.
    BlockVector(const BlockVector &other)
        : m_size(other.m_size)
    {
        m_blocks.reserve(other.m_blocks.size());
        for (const Block &block : other.m_blocks) {
            m_blocks.push_back(std::make_unique<T[]>(BlockSize));
            std::copy(block.get(), block.get() + BlockSize, m_blocks.back().get());
        }
    }
    BlockVector &operator=(const BlockVector &other)
    {
        // The copy is completed before anything here is replaced, so an exception while copying
        // leaves this vector as it was.
        if (this != &other)
            *this = BlockVector(other);
        return *this;
    }
    BlockVector(BlockVector &&) noexcept = default;
    BlockVector &operator=(BlockVector &&) noexcept = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T &operator[](std::size_t i) { return m_blocks[i >> Shift][i & (BlockSize - 1)]; }
    const T &operator[](std::size_t i) const { return m_blocks[i >> Shift][i & (BlockSize - 1)]; }
    // Needs a non-empty vector: at length 0 the index would wrap round to the largest std::size_t.
    T &back() { return (*this)[m_size - 1]; }
    const T &back() const { return (*this)[m_size - 1]; }

    iterator begin() { return {m_blocks.data(), 0}; }
    iterator end() { return {m_blocks.data(), m_size}; }
    const_iterator begin() const { return {m_blocks.data(), 0}; }
    const_iterator end() const { return {m_blocks.data(), m_size}; }

    // New elements are default ones; dropped ones are made default again (a block wholly past the length
    // is freed), so lengthening later gives default elements as a vector would.
    void resize(std::size_t n)
    {
        // Rounds up to whole blocks: with blocks of 8, a length of 16 needs 2, 17 needs 3 and 0
        // needs none.
        const std::size_t blocks = (n + BlockSize - 1) >> Shift;
        // Only dropped elements in blocks that stay need resetting. Shrinking from 20 to 10 with
        // blocks of 8 keeps 2 blocks and resets 10 to 15, while 16 to 19 go with their block.
        for (std::size_t i = n; i < m_size && i < (blocks << Shift); ++i)
            (*this)[i] = T();
        m_blocks.resize(std::min(m_blocks.size(), blocks));
        // make_unique value-initialises the array, so even plain numbers in a new block start at
        // zero.
        while (m_blocks.size() < blocks)
            m_blocks.push_back(std::make_unique<T[]>(BlockSize));
        m_size = n;
    }
    void push_back(T item)
    {
        // The new slot first exists as a default element and is then assigned, so T must be
        // default-constructible as well as assignable.
        resize(m_size + 1);
        back() = std::move(item);
    }

private:
    std::vector<Block> m_blocks;
    std::size_t m_size = 0;
};
