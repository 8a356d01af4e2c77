// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CharsetDetector.h"

#include <memory>
#include <uchardet.h>

namespace {

// Runs one fresh uchardet detector over the whole input and frees it on every return path.
struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

} // namespace

QByteArray DetectCharset(const QByteArray& bytes)
{
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector)
        return {};
    if (uchardet_handle_data(detector.get(), bytes.constData(), std::size_t(bytes.size())) != 0)
        return {};
    // Ending the data settles the verdict, so the name is asked for afterwards.
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    // The name's storage belongs to the detector, so it is copied out.
    return name ? QByteArray(name) : QByteArray();
}
