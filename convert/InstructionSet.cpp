// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/InstructionSet.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Settles the instruction set in force as the lower of what the processor reports and a limit that
// starts from the environment and can be exchanged at run time. This relies on the enumerators
// being declared from weakest to strongest. Both values live in function-local statics,
// initialised once on first use even when threads race.
InstructionSet Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return InstructionSet::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return InstructionSet::Ssse3;
#endif
    return InstructionSet::Scalar;
}

InstructionSet LimitFromEnvironment()
{
    const char* value = std::getenv("INKFERRY_SIMD");
    if (value == nullptr)
        return InstructionSet::Avx2;
    // "avx2" needs no entry, since it means the same as the fallback.
    for (const InstructionSet set : {InstructionSet::Scalar, InstructionSet::Ssse3})
        if (std::strcmp(value, InstructionSetName(set)) == 0)
            return set;
    return InstructionSet::Avx2;
}

std::atomic<InstructionSet>& Limit()
{
    static std::atomic<InstructionSet> limit(LimitFromEnvironment());
    return limit;
}

} // namespace

InstructionSet ProcessorInstructionSet()
{
    static const InstructionSet processor = Detect();
    return processor;
}

InstructionSet ActiveInstructionSet()
{
    // Relaxed order is enough because the limit guards no other data.
    return std::min(ProcessorInstructionSet(), Limit().load(std::memory_order_relaxed));
}

InstructionSet LimitInstructionSet(InstructionSet highest)
{
    return Limit().exchange(highest, std::memory_order_relaxed);
}

const char* InstructionSetName(InstructionSet set)
{
    switch (set) {
    case InstructionSet::Scalar:
        return "scalar";
    case InstructionSet::Ssse3:
        return "ssse3";
    case InstructionSet::Avx2:
        return "avx2";
    }
    return "avx2";
}
