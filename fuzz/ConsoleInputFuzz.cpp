// Bytes from a console client, arriving in pieces of the size the first byte
// picks: cut into command lines by the line reader, with the rest of every
// "upload" line through the upload decoder into a folder of its own.
#include "FuzzInputFile.h"
#include "engine/platform/ConsoleLineReader.h"
#include "engine/platform/ConsoleUpload.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using engine::ConsoleLineReader;

/// Feed one piece to the upload under way, else to the line reader; the bytes used.
std::size_t takePiece(ConsoleLineReader& reader, std::unique_ptr<engine::ConsoleUpload>& upload,
                      const std::string& folder, const char* bytes, std::size_t length)
{
    if (upload) {
        const std::size_t used = upload->take(bytes, length);
        if (upload->isFinished())
            upload.reset();
        return used;
    }
    const ConsoleLineReader::Result result = reader.take(bytes, length);
    if (result.consumed > length || (result.event == ConsoleLineReader::Event::LINE
                                     && reader.line().size() > ConsoleLineReader::MAX_LINE))
        std::abort();
    if (result.event == ConsoleLineReader::Event::STREAMING)
        upload = std::make_unique<engine::ConsoleUpload>(folder);
    return result.consumed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = fuzz_support::inputFolder("console") + "/";
    fuzz_support::clearFolder("console");
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 16 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    ConsoleLineReader reader("upload");
    std::unique_ptr<engine::ConsoleUpload> upload;
    while (left > 0) {
        const std::size_t used = takePiece(reader, upload, folder, bytes, std::min(piece, left));
        bytes += used;
        left -= used;
    }
    return 0;
}
