// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's entry points for FuzzSettingsLoader (fuzz/FuzzTargets.h). Built with clang only.

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitialiseFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzSettingsLoader(data, size);
}
