// JPEG through libjpeg: a memory source that stops at the end of the data (libjpeg then sees an
// end-of-image marker), and an error manager that returns here instead of ending the process.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "runner/Graphics_API/ImageDecode.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->back, 1);
}

void NoOutput(j_common_ptr) {}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

bool SideOk(int64_t side) { return side > 0 && side <= kImageDecodeMaxSide; }

// Everything that must outlive a long jump lives here, not in locals of the decoding frame.
struct JpegState {
  jpeg_decompress_struct info;
  ErrorManager error;
  std::vector<uint8_t> line;
  DecodedImage decoded;
};

bool Decode(JpegState& s, const uint8_t* data, size_t size, std::string* error) {
  if (setjmp(s.error.back) != 0) {
    jpeg_destroy_decompress(&s.info);
    return Fail(error, s.error.message);
  }
  jpeg_create_decompress(&s.info);
  jpeg_mem_src(&s.info, data, static_cast<unsigned long>(size));
  // A datastream of tables alone loads them for the image after it; one with nothing after it is
  // a stream without an image.
  int header = 0;
  while ((header = jpeg_read_header(&s.info, FALSE)) == JPEG_HEADER_TABLES_ONLY) {
    if (s.info.src->bytes_in_buffer == 0) ERREXIT(&s.info, JERR_NO_IMAGE);
  }
  if (header != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&s.info);
    return Fail(error, "damaged JPEG header");
  }
  const int64_t w = s.info.image_width, h = s.info.image_height;
  if (!SideOk(w) || !SideOk(h)) {
    jpeg_destroy_decompress(&s.info);
    return Fail(error, "JPEG image size out of range (at most 16384 per side)");
  }
  if (static_cast<uint64_t>(w * h) > uint64_t{size} * kImageDecodePixelsPerByte) {
    jpeg_destroy_decompress(&s.info);
    return Fail(error, "JPEG image size is larger than its data can hold");
  }
  jpeg_start_decompress(&s.info);
  const int comps = s.info.output_components;
  const uint32_t ow = s.info.output_width, oh = s.info.output_height;
  if ((comps != 1 && comps != 3 && comps != 4) || !SideOk(ow) || !SideOk(oh)) {
    jpeg_destroy_decompress(&s.info);
    return Fail(error, "unsupported JPEG layout");
  }
  s.line.resize(size_t{ow} * static_cast<size_t>(comps));
  s.decoded.width = static_cast<int32_t>(ow);
  s.decoded.height = static_cast<int32_t>(oh);
  s.decoded.pixels.assign(size_t{ow} * oh, 0u);
  while (s.info.output_scanline < oh) {
    const uint32_t row = s.info.output_scanline;
    JSAMPROW rows[1] = {s.line.data()};
    if (jpeg_read_scanlines(&s.info, rows, 1) != 1) break;
    uint32_t* dst = s.decoded.pixels.data() + size_t{row} * ow;
    const uint8_t* src = s.line.data();
    for (uint32_t x = 0; x < ow; ++x) {
      if (comps == 1) {
        const uint32_t g = src[x];
        dst[x] = g | (g << 8) | (g << 16) | 0xFF000000u;
      } else if (comps == 3) {
        const uint8_t* p = src + x * 3;
        dst[x] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | 0xFF000000u;
      } else {
        std::memcpy(&dst[x], src + x * 4, 4);
      }
    }
  }
  jpeg_finish_decompress(&s.info);
  jpeg_destroy_decompress(&s.info);
  return true;
}

}  // namespace

bool ImageDecode_JPEG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  if (!ImageDecode_IsJPEG(data, size)) return Fail(error, "not a JPEG file");
  auto state = std::make_unique<JpegState>();
  std::memset(&state->info, 0, sizeof state->info);
  state->info.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = ErrorExit;
  state->error.base.output_message = NoOutput;
  state->error.message[0] = 0;
  if (!Decode(*state, data, size, error)) return false;
  *out = std::move(state->decoded);
  return true;
}
