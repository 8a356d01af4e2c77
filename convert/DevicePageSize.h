// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The size of a device page in pixels, the one definition every producer of pages uses: the
// converter's canvas and the text paginator's page.

inline constexpr int kDevicePageWidth = 600;
inline constexpr int kDevicePageHeight = 700;
