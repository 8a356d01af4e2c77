// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bodies of the fuzzing harnesses: each takes one input of any bytes and feeds it to one of
// the loaders that read what users and other programs give us. None may crash, hang, leak or
// touch memory it does not own, whatever the bytes; a refusal is a fine outcome.
//
//   FuzzPictureLoader   Raster::LoadBytes (sniffing, the direct JPEG and PNG decoders, Qt's
//                       plugins, the structure checks, drawings) and the page conversion of
//                       whatever loads
//   FuzzTextDecoder     DecodeTextBytes and SplitTextLines, then the layout rules over the lines
//   FuzzSettingsLoader  LoadPageSettingsFile over a file of the bytes, then the layout rules and
//                       the page font that the loaded record makes
//
// libFuzzer calls them through the harness executables (clang only, see fuzz/run.sh); the
// regression test replays the seed corpus through them with any compiler. InitialiseFuzzing
// makes the offscreen GUI application object they need (fonts, drawings) once per process.

#include <cstddef>
#include <cstdint>

void InitialiseFuzzing();

int FuzzPictureLoader(const std::uint8_t* data, std::size_t size);
int FuzzTextDecoder(const std::uint8_t* data, std::size_t size);
int FuzzSettingsLoader(const std::uint8_t* data, std::size_t size);
