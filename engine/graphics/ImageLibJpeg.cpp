// JPEG through libjpeg, read in 4096-byte blocks through the file layer.
// Greyscale and colour files are decoded; other component counts are refused.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "engine/graphics/ImageFileReader.h"
#include "engine/graphics/ImageLib.h"

namespace Kelm {
namespace ImageLib {

namespace {

const size_t kSourceBlock = 4096;

// pub must stay the first member: libjpeg holds only a pointer to it, and the callbacks cast that
// pointer back to the whole Source.
struct Source {
    jpeg_source_mgr pub;
    ImageFileReader* file;
    JOCTET* buffer;
    // Still true when a read gives nothing, it marks an empty file, which is an error; later the
    // same result only means a truncated one.
    bool startOfFile;
    bool atEnd;  // the input has ended: only the fake end marker is left
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<Source*>(cinfo->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    size_t n = src->atEnd ? 0 : src->file->ReadSome(src->buffer, kSourceBlock);
    if (n == 0) {
        // Does not return: the macro ends in ErrorExit, which jumps out.
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Tested before atEnd is set, so repeated refills at the end warn once.
        if (!src->atEnd) WARNMS(cinfo, JWRN_JPEG_EOF);
        src->atEnd = true;
        // A fake end-of-image marker ends a truncated file cleanly.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    // TRUE promises fresh bytes; FALSE would make the library suspend decoding.
    return TRUE;
}

// Whole buffers are dropped and refilled until the rest of the skip lies in the current one. With
// 1000 bytes buffered and full refills, a skip of 10000 leaves 9000, then 4904, then 808, and the
// read pointer moves on by 808.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0) return;
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
        // A file cut inside a long segment: the skip ends at the fake end marker,
        // which the reader meets next, instead of refilling it two bytes at a time.
        if (src->atEnd) return;
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: LoadJPEG owns the file and libjpeg's permanent pool holds the buffer.
void TermSource(j_decompress_ptr) {}

// pub comes first here too, since ErrorExit casts cinfo->err back to this type.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};  // why the library stopped
};

// libjpeg requires that this never returns. The text is formatted before the jump, so LoadJPEG can
// still report it after the decoder is destroyed.
void ErrorExit(j_common_ptr cinfo) {
    ErrorManager* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Writes "ImageLib: JPEG: <message>" on stderr (or into the thread's capture).
void OutputMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    WriteMessage(std::string("ImageLib: JPEG: ") + text + "\n");
}

// Kept on the heap by LoadJPEG, outside the frames that call setjmp, so its contents stay defined
// after a longjmp and a half-filled image is still freed.
struct JpegDecode {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    ImageFileReader* file = nullptr;
    std::unique_ptr<Image> image;
};

// Only plain locals here: libjpeg leaves through longjmp on any error.
bool Decode(JpegDecode* d) {
    j_decompress_ptr cinfo = &d->cinfo;
    // Takes over the jump target set in LoadJPEG: from here on a library error makes this function
    // return false.
    if (setjmp(d->error.jump)) return false;

    // The permanent pool lasts until jpeg_destroy_decompress, so neither this struct nor its
    // buffer is freed by hand.
    Source* src = static_cast<Source*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(Source)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceBlock));
    src->file = d->file;
    src->startOfFile = true;
    src->atEnd = false;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes the library's first read call FillInputBuffer.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    cinfo->src = &src->pub;

    jpeg_read_header(cinfo, TRUE);
    // Checked before jpeg_start_decompress sets up its working memory. The refusals by return
    // leave error.message empty, which is how LoadJPEG tells them from library errors.
    if (!IsAcceptableSize(cinfo->image_width, cinfo->image_height)) return false;
    if (cinfo->num_components != 1 && cinfo->num_components != 3) return false;
    jpeg_start_decompress(cinfo);
    const int components = cinfo->output_components;
    if (components != 1 && components != 3) return false;

    const int width = static_cast<int>(cinfo->output_width), height = static_cast<int>(cinfo->output_height);
    if (!IsAcceptableSize(width, height)) return false;
    // Uncleared is allowed because the loop writes every row, and LoadJPEG drops the image on any
    // failure.
    d->image.reset(new Image(width, height, Image::Uncleared()));
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, row, 1) != 1) return false;
        uint32_t* out = d->image->GetBits() + static_cast<size_t>(y) * width;
        const JSAMPLE* in = row[0];
        for (int x = 0; x < width; ++x) {
            if (components == 1)
                out[x] = 0xFF000000u + in[x] * 0x010101u;
            else
                out[x] = 0xFF000000u + (static_cast<uint32_t>(in[3 * x]) << 16) +
                         (static_cast<uint32_t>(in[3 * x + 1]) << 8) + in[3 * x + 2];
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::unique_ptr<Image> LoadJPEG(const std::string& fileName) {
    ImageFileReader file(fileName);
    if (!file.IsOpen()) return nullptr;

    std::unique_ptr<JpegDecode> decode(new JpegDecode());
    decode->file = &file;
    // Installed before the decompressor is created, because creation can already fail; the two
    // overrides follow because jpeg_std_error fills in every handler.
    decode->cinfo.err = jpeg_std_error(&decode->error.pub);
    decode->error.pub.error_exit = ErrorExit;
    decode->error.pub.output_message = OutputMessage;
    if (setjmp(decode->error.jump)) {
        // jpeg_CreateDecompress itself failed.
        return nullptr;
    }
    jpeg_create_decompress(&decode->cinfo);
    const bool ok = Decode(decode.get());
    const int components = decode->cinfo.num_components;
    const unsigned width = decode->cinfo.image_width, height = decode->cinfo.image_height;
    jpeg_destroy_decompress(&decode->cinfo);
    if (!ok) {
        // The library's message is tested first: after such a stop the header fields may never
        // have been read.
        if (decode->error.message[0] != 0)
            NoteRefusal(fileName, std::string("the JPEG library stopped: ") + decode->error.message);
        else if (components != 1 && components != 3)
            NoteRefusal(fileName, "a JPEG with " + std::to_string(components) +
                                      " colour components is not supported (only greyscale and colour)");
        else
            NoteRefusal(fileName, "a " + std::to_string(width) + " x " + std::to_string(height) +
                                      " picture is not supported");
        return nullptr;
    }
    return std::move(decode->image);
}

}  // namespace ImageLib
}  // namespace Kelm
