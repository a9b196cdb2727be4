#pragma once

#include "session/LapRecords.h"
#include "storage/TVelDynamic.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The names of the fields in which two values differ, walked through the record descriptions:
// "LiveCompetitors.LapList[].Rank".
class FieldDifferences
{
public:
    std::set<std::string> names;

    template <class F> void operator()(int, const char *name, const F &a, const F &b)
    {
        const std::string outer = m_path;
        m_path += std::string(".") + name;
        compare(a, b);
        m_path = outer;
    }

    // Where a section entry at index i of the first value stands in the second (-1: nowhere); empty when
    // both hold their sections in one order. A track rebuild may put the sections in another order.
    QList<int> sectionIndex;

    template <class F> void compare(const F &a, const F &b)
    {
        if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, a, b);
        } else if constexpr (std::is_same_v<F, DynArray<TSectionTimes>>) {
            compareSections(a, b);
        } else if constexpr (layout::IsDynArray<F>::value) {
            if (a.size() != b.size()) {
                names.insert(m_path + "[size]");
                return;
            }
            const std::string outer = m_path;
            m_path += "[]";
            for (qsizetype i = 0; i < a.size(); ++i)
                compare(a[i], b[i]);
            m_path = outer;
        } else if (!veldynamic::Comparer().equal(a, b)) {
            names.insert(m_path);
        }
    }

    void start(const std::string &path) { m_path = path; }

    // The differences not covered by one of the allowed fields (a field covers its elements and parts).
    std::vector<std::string> unexpected(const std::vector<std::string> &allowed) const
    {
        std::vector<std::string> left;
        for (const std::string &name : names) {
            const bool covered = std::any_of(allowed.begin(), allowed.end(), [&](const std::string &field) {
                return name == field || name.starts_with(field + "[") || name.starts_with(field + ".");
            });
            if (!covered)
                left.push_back(name);
        }
        return left;
    }

private:
    void compareSections(const DynArray<TSectionTimes> &a, const DynArray<TSectionTimes> &b)
    {
        if (sectionIndex.isEmpty()) {
            if (a.size() != b.size()) {
                names.insert(m_path + "[size]");
                return;
            }
        }
        const auto place = [this](qsizetype i) { return i < sectionIndex.size() ? sectionIndex[i] : int(i); };
        const std::string outer = m_path;
        m_path += "[]";
        const TSectionTimes none{};
        QList<bool> compared(b.size(), false);
        for (qsizetype i = 0; i < a.size(); ++i) {
            const int j = sectionIndex.isEmpty() ? int(i) : place(i);
            const bool inB = j >= 0 && j < b.size();
            compare(a[i], inB ? b[j] : none);
            if (inB)
                compared[j] = true;
        }
        for (qsizetype j = 0; j < b.size(); ++j) {
            if (!compared[j])
                compare(none, b[j]);
        }
        m_path = outer;
    }

    std::string m_path;
};
