#include "engine/platform/JpegDecoder.h"

#include "engine/base/Log.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace engine {
namespace {

struct ErrorManager {
    jpeg_error_mgr library; // first, so that libjpeg's pointer is also ours
    std::jmp_buf jump;
    bool warned;
};

// Everything libjpeg's long jump may leave behind lives here, in the caller's
// frame, so that the frame that calls setjmp holds nothing with a destructor.
struct JpegRead {
    jpeg_decompress_struct info = {};
    ErrorManager error = {};
    bool created = false;

    ~JpegRead()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

void logLibraryMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    log("jpeg: %s", text);
}

void logAndJump(j_common_ptr info)
{
    logLibraryMessage(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Level -1 is a warning: libjpeg's way of saying the data was damaged or
// ended early and the rest was made up.
void recordWarning(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && !error->warned) {
        error->warned = true;
        logLibraryMessage(info);
    }
}

// Holds no object with a destructor: libjpeg leaves it by a long jump.
bool readJpeg(JpegRead& read, const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    read.info.err = jpeg_std_error(&read.error.library);
    read.error.library.error_exit = logAndJump;
    read.error.library.emit_message = recordWarning;
    if (setjmp(read.error.jump))
        return false;
    jpeg_create_decompress(&read.info);
    read.created = true;
    jpeg_mem_src(&read.info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&read.info, TRUE);
    const bool grey = read.info.jpeg_color_space == JCS_GRAYSCALE;
    read.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&read.info);
    if (!out.allocatePixels(read.info.output_width, read.info.output_height, read.info.output_components, "jpeg"))
        return false;
    out.renderFormat = grey ? PixelFormat::I8 : PixelFormat::RGB888;
    const size_t stride = static_cast<size_t>(read.info.output_width) * read.info.output_components;
    while (read.info.output_scanline < read.info.output_height) {
        JSAMPROW row = out.data + read.info.output_scanline * stride;
        jpeg_read_scanlines(&read.info, &row, 1);
    }
    jpeg_finish_decompress(&read.info);
    return !read.error.warned;
}

} // namespace

bool decodeJpeg(const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    if (!bytes || length <= 0)
        return false;
    JpegRead read;
    out.premultiplied = false;
    return readJpeg(read, bytes, length, out);
}

} // namespace engine
