#pragma once
// PNG and JPEG files made by the libraries' own encoders (libpng, libjpeg), so the decoders are
// checked against files they did not write themselves. Header-only for use by every test area.
#include <png.h>

#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their header
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace testkit {

struct PngImage {
  int colourType;
  int width, height;
  // Every pixel's samples in turn, top row first, in the colour type's channel order.
  std::vector<uint16_t> samples;
  std::vector<png_color> palette;
  std::vector<uint8_t> alphas;  // tRNS table of a palette image
  int depth = 8;
  int key = -1;      // tRNS colour key of a grey or RGB image, every channel; -1 none
  double gamma = 0;  // > 0 writes a gAMA chunk of that value
  bool interlaced = false;
};

namespace reference_images_detail {

inline void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
inline void NoFlush(png_structp) {}

inline size_t Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace reference_images_detail

// Empty when libpng refuses the image.
inline std::vector<uint8_t> EncodePng(const PngImage& s) {
  namespace detail = reference_images_detail;
  // Rows packed as stored: samples below 8 bits from the high bit down, 16-bit ones big-endian.
  // Packed before setjmp: locals changed after it are indeterminate when libpng jumps back.
  const size_t perRow = static_cast<size_t>(s.width) * detail::Channels(s.colourType);
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(s.height));
  std::vector<png_bytep> pointers;
  for (size_t y = 0; y < rows.size(); ++y) {
    std::vector<uint8_t>& row = rows[y];
    int bits = 0;
    for (size_t i = 0; i < perRow; ++i) {
      const uint16_t v = s.samples.at(y * perRow + i);
      if (s.depth == 16) {
        row.insert(row.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
      } else if (s.depth == 8) {
        row.push_back(static_cast<uint8_t>(v));
      } else {
        if (bits % 8 == 0) row.push_back(0);
        row.back() = static_cast<uint8_t>(row.back() | (v << (8 - s.depth - bits % 8)));
        bits += s.depth;
      }
    }
    pointers.push_back(row.data());
  }
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, detail::AppendBytes, detail::NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth,
               s.colourType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
  if (!s.alphas.empty()) png_set_tRNS(png, info, s.alphas.data(), static_cast<int>(s.alphas.size()), nullptr);
  if (s.key >= 0) {
    png_color_16 key{};
    key.red = key.green = key.blue = key.gray = static_cast<png_uint_16>(s.key);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A quality-100 JPEG of 1 (grey) or 3 (RGB) components, samples packed row by row. With `tables`
// the quantisation and Huffman tables go into a datastream of their own there and the image
// returned is abbreviated: it cannot be decoded alone.
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                                       std::vector<uint8_t>* tables = nullptr) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (tables != nullptr) {
    jpeg_mem_dest(&c, &mem, &size);
    jpeg_write_tables(&c);
    tables->assign(mem, mem + size);
    free(mem);
    mem = nullptr;
    size = 0;
  }
  jpeg_mem_dest(&c, &mem, &size);
  jpeg_start_compress(&c, tables == nullptr ? TRUE : FALSE);
  const size_t pitch = static_cast<size_t>(width) * static_cast<size_t>(components);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + c.next_scanline * pitch;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

}  // namespace testkit
