// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/PlainConvert.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "companion/PlainOptionsFile.h"
#include "companion/QuietStderr.h"
#include "companion/Utf8Arguments.h"
#include "convert/DevicePageSize.h"
#include "convert/DevicePageWriter.h"
#include "convert/GreyQuantisers.h"
#include "convert/PageCanvas.h"
#include "fileio/PlainFiles.h"
#include "imaging/PixelBuffer.h"

namespace {

struct Request {
    const char* source = nullptr;
    const char* page = nullptr;
    bool dither = false;
};

bool EndsWithBmp(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length >= 4 && strncasecmp(path + length - 4, ".bmp", 4) == 0;
}

// convert [--dither] SOURCE PAGE.bmp, in any order, and nothing else: every other option, a
// "--", an argument that begins with "-" or is not UTF-8 is the full program's to read.
bool ReadRequest(int argc, char** argv, Request& request)
{
    if (argc < 2 || std::strcmp(argv[1], "convert") != 0 || FirstNonUtf8Argument(argc, argv) != 0)
        return false;
    int paths = 0;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--dither") == 0) {
            request.dither = true;
            continue;
        }
        if (argument[0] == '-' || argument[0] == '\0' || paths == 2)
            return false;
        (paths++ == 0 ? request.source : request.page) = argument;
    }
    return paths == 2 && EndsWithBmp(request.page);
}

// The options file where the full program looks for it (the user's config folder:
// XDG_CONFIG_HOME, else ~/.config; both are read, whichever it takes) is missing or certainly
// leaves the page to the page rule.
bool OptionsLeavePagePlain()
{
    constexpr const char* kOptionsFile = "/Vellumo/inkferry.conf";
    const char* home = std::getenv("HOME");
    if (!OptionsFileLeavesPicturesPlain((std::string(home ? home : "") + "/.config" + kOptionsFile).c_str()))
        return false;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return config == nullptr || config[0] == '\0' ||
           OptionsFileLeavesPicturesPlain((std::string(config) + kOptionsFile).c_str());
}

// The page file of the picture's bytes by the page rule; false for anything the full program
// must take on.
bool MakePageFile(const std::vector<unsigned char>& picture, bool dither, std::vector<char>& file)
{
    PixelBuffer canvas;
    QRect area;
    const CanvasOutcome drawn = DrawCanvasFromBytes(picture.data(), picture.size(), canvas, area);
    PixelBuffer page;
    if (drawn.made != CanvasOutcome::Made::Canvas || !page.Create(kDevicePageWidth, kDevicePageHeight, 4))
        return false;
    if (dither)
        QuantiseDiffused(canvas.View(), page.View());
    else
        QuantiseDirect(canvas.View(), page.View());
    file.resize(std::size_t(DevicePageFileSize(kDevicePageWidth, kDevicePageHeight)));
    WriteDevicePage(page.View(), file.data());
    return true;
}

} // namespace

bool ConvertWithoutQt(int argc, char** argv)
{
    Request request;
    if (!ReadRequest(argc, argv, request) || !OptionsLeavePagePlain())
        return false;
    try {
        std::vector<unsigned char> picture;
        std::vector<char> file;
        {
            const QuietStderr quiet;
            if (!ReadRegularFile(request.source, picture) || !MakePageFile(picture, request.dither, file))
                return false;
        }
        return ReplaceFileQuietly(request.page, file.data(), file.size());
    } catch (const std::bad_alloc&) {
        return false; // the full program says so
    }
}
