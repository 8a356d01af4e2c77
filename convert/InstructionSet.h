// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which vector instructions the resampler's hand-written paths may use.
//
// Normally the best the processor has. The environment variable INKFERRY_SIMD, read once at the
// first use, lowers it: "scalar", "ssse3" or "avx2" (anything else: no limit). Tests lower it
// with LimitInstructionSet, so that every path runs on one machine; results are the same
// whichever set runs. Never raised above what the processor has.

enum class InstructionSet { Scalar, Ssse3, Avx2 };

// What the processor offers (Scalar on processors without these extensions).
InstructionSet ProcessorInstructionSet();

// What the paths use now: the processor's set, lowered by the limit.
InstructionSet ActiveInstructionSet();

inline bool UsesInstructionSet(InstructionSet set)
{
    return ActiveInstructionSet() >= set;
}

// Lowers (or lifts back) the limit for every later call; returns the previous limit. Takes
// effect for work started afterwards, on any thread.
InstructionSet LimitInstructionSet(InstructionSet highest);

// "scalar", "ssse3", "avx2".
const char* InstructionSetName(InstructionSet set);
