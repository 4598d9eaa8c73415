/*
 * Converts between Cairo surfaces and PNG or JPEG bytes held in memory. PNG goes through Cairo's
 * stream functions with small callbacks over a vector; JPEG goes through libjpeg, a row at a time,
 * with the channels reordered by hand. libjpeg's fatal errors jump back into the calling function,
 * which cleans up and throws ContentError, so callers see one kind of failure for both formats.
 * encodeForPath chooses the encoder by extension and, for the packed forms, passes the encoded
 * bytes on to packImage.
 */
#include "art/ImageIO.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// Cairo may deliver the file in several pieces, so each call adds to the end of the vector.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct ReadState {
    const std::vector<uint8_t>* bytes;
    std::size_t pos;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* st = static_cast<ReadState*>(closure);
    // A request is met in full or refused: a truncated PNG becomes a read error instead of a
    // partly filled buffer.
    if (st->pos + length > st->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, st->bytes->data() + st->pos, length);
    st->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// mgr must stay the first member, because jpegFail gets a pointer to it and casts that to the
// whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. The text is formatted before the
// jump, while the library's error state is still at hand.
void jpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

}  // namespace

std::vector<uint8_t> encodePng(cairo_surface_t* surface, const std::string& name) {
    std::vector<uint8_t> out;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw ContentError(name + ": cannot encode the PNG");
    return out;
}

std::vector<uint8_t> encodeJpeg(cairo_surface_t* surface, int quality, const std::string& name) {
    // Finishes pending drawing, so that the pixels read below are complete.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* px = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills in every handler and would overwrite this one.
    err.mgr.error_exit = jpegFail;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // setjmp returns 0 when first called; a libjpeg error later returns here with 1. It must come
    // before the library calls that can fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(mem);
        throw ContentError(name + ": cannot encode the JPEG: " + err.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &mem, &memSize);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < h; ++y) {
        // Rows start stride bytes apart, which may be more than w * 4. Each pixel is a native
        // 32-bit word: 0x80402010 gives the row bytes 64, 32, 16 and its alpha is dropped.
        const uint32_t* src = reinterpret_cast<const uint32_t*>(px + y * stride);
        // Premultiplied over black is just the stored colour.
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xFF);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // memSize is final only after jpeg_finish_compress. The buffer was allocated by libjpeg with
    // malloc, so it is copied out and then freed by hand.
    std::vector<uint8_t> out(mem, mem + memSize);
    std::free(mem);
    return out;
}

cairo_surface_t* decodeImage(const std::vector<uint8_t>& bytes, ImageKind kind, const std::string& name) {
    if (kind == ImageKind::Png) {
        ReadState st{&bytes, 0};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &st);
        // Cairo reports failure through an error surface, not a null pointer, and that surface has
        // to be destroyed too.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            throw ContentError(name + ": cannot decode the PNG");
        }
        return s;
    }
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    // volatile because it is assigned after setjmp; otherwise its value would be indeterminate
    // after the jump and the surface could not be released reliably.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        throw ContentError(name + ": cannot decode the JPEG: " + err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Must stand between the two calls: jpeg_read_header picks a default output space, and
    // jpeg_start_decompress fixes the choice and computes the output size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* px = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        uint32_t* dst = reinterpret_cast<uint32_t*>(px + y * stride);
        for (int x = 0; x < w; ++x)
            dst[x] = 0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The pixels were written behind Cairo's back, so it must be told to drop anything it cached
    // about them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::vector<uint8_t> encodeForPath(cairo_surface_t* surface, const std::string& path, int blockSize) {
    std::string ext = extensionOf(path);
    if (ext == "png") return encodePng(surface, path);
    if (ext == "jpg" || ext == "jpeg") return encodeJpeg(surface, 90, path);
    if (ext == "p") return packImage(encodePng(surface, path), ImageKind::Png, blockSize, path);
    if (ext == "j") return packImage(encodeJpeg(surface, 90, path), ImageKind::Jpeg, blockSize, path);
    throw ContentError(path + ": pictures are written as .png, .jpg, .p or .j");
}

}  // namespace zxc
