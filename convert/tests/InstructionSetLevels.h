// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a test once per instruction set: the parameter is the highest set the resampler may
// use while the test runs; a set the processor lacks is skipped.

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "convert/InstructionSet.h"

inline const auto kInstructionSets =
    testing::Values(InstructionSet::Scalar, InstructionSet::Ssse3, InstructionSet::Avx2);

inline void PrintTo(InstructionSet set, std::ostream* out)
{
    *out << InstructionSetName(set);
}

// Limits the instruction set while it lives.
class InstructionSetLimit {
public:
    explicit InstructionSetLimit(InstructionSet highest) : m_previous(LimitInstructionSet(highest)) {}
    ~InstructionSetLimit() { LimitInstructionSet(m_previous); }
    InstructionSetLimit(const InstructionSetLimit&) = delete;
    InstructionSetLimit& operator=(const InstructionSetLimit&) = delete;

private:
    InstructionSet m_previous;
};

// A fixture whose parameter carries an instruction set (found by InstructionSetOf).
template <typename Param> class InstructionSetFixture : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        const InstructionSet set = InstructionSetOf(this->GetParam());
        if (ProcessorInstructionSet() < set)
            GTEST_SKIP() << "the processor has no " << InstructionSetName(set);
        m_limit.emplace(set);
        ASSERT_EQ(ActiveInstructionSet(), set);
    }
    void TearDown() override { m_limit.reset(); }

private:
    static InstructionSet InstructionSetOf(InstructionSet set) { return set; }
    template <typename Case>
    static InstructionSet InstructionSetOf(const std::tuple<Case, InstructionSet>& param)
    {
        return std::get<1>(param);
    }

    std::optional<InstructionSetLimit> m_limit;
};

using AtEveryInstructionSet = InstructionSetFixture<InstructionSet>;

inline std::string InstructionSetTestName(const testing::TestParamInfo<InstructionSet>& info)
{
    return InstructionSetName(info.param);
}
