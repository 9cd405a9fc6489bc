/*
 * Draws into an RGB buffer in memory and writes it out as a PNG file. The shapes of Imagem all end
 * in pixel, which clips, so callers may draw past the edges. gravarPng then copies the rows into a
 * zlib stream without compressing them and wraps it in chunks, each with its own length and
 * checksum.
 */
#pragma once
// A minimal PNG writer for test pictures (RGB, 8 bits, stored deflate blocks): enough
// to look at a grid without pulling an image library into a suite that has no Qt.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace teste {

struct Imagem {
  int largura = 0;
  int altura = 0;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel

  // Starts all black. The size_t cast comes first so that the product is not computed in int.
  Imagem(int l, int a) : largura(l), altura(a), rgb(static_cast<std::size_t>(l) * a * 3, 0) {}

  void pixel(int x, int y, std::uint32_t cor) {
    if (x < 0 || y < 0 || x >= largura || y >= altura) return;
    // Three bytes a pixel: in a picture 10 wide, (2, 1) starts at byte (10 + 2) * 3 = 36. The
    // colour is read as 0xRRGGBB and its top byte is ignored.
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * largura + x) * 3];
    p[0] = static_cast<std::uint8_t>(cor >> 16);
    p[1] = static_cast<std::uint8_t>(cor >> 8);
    p[2] = static_cast<std::uint8_t>(cor);
  }

  void retangulo(int x, int y, int l, int a, std::uint32_t cor) {
    for (int j = y; j < y + a; ++j)
      for (int i = x; i < x + l; ++i) pixel(i, j, cor);
  }

  // Bresenham, `espessura` pixels square.
  void linha(int x0, int y0, int x1, int y1, std::uint32_t cor, int espessura = 1) {
    // dx is kept positive and dy negative, so one error term serves all directions.
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    const int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
    int erro = dx + dy;
    for (;;) {
      retangulo(x0 - espessura / 2, y0 - espessura / 2, espessura, espessura, cor);
      // Tested after drawing, so both ends are painted and a line of length zero still leaves a
      // dot.
      if (x0 == x1 && y0 == y1) break;
      // Both tests below use this one value, which lets a single round move in x and y for a
      // diagonal step.
      const int e2 = 2 * erro;
      if (e2 >= dy) {
        erro += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        erro += dx;
        y0 += sy;
      }
    }
  }
};

namespace detalhe {

// Returns the running value without the final inversion, which bloco applies.
inline std::uint32_t crc32(const std::uint8_t* d, std::size_t n, std::uint32_t c = 0xFFFFFFFFu) {
  static const auto tabela = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t v = i;
      for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
      t[i] = v;
    }
    return t;
  }();
  for (std::size_t i = 0; i < n; ++i) c = tabela[(c ^ d[i]) & 0xFF] ^ (c >> 8);
  return c;
}

inline void be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

inline void bloco(std::vector<std::uint8_t>& arq, const char* tipo,
                  const std::vector<std::uint8_t>& dados) {
  be32(arq, static_cast<std::uint32_t>(dados.size()));
  // Marks the start of the type, because the checksum covers type and data but not the length.
  const std::size_t ini = arq.size();
  arq.insert(arq.end(), tipo, tipo + 4);
  arq.insert(arq.end(), dados.begin(), dados.end());
  be32(arq, crc32(&arq[ini], arq.size() - ini) ^ 0xFFFFFFFFu);
}

}  // namespace detalhe

// Writes the picture; false when the file cannot be written.
inline bool gravarPng(const Imagem& img, const std::string& caminho) {
  using namespace detalhe;
  std::vector<std::uint8_t> cru;  // each row starts with filter 0
  const std::size_t linha = static_cast<std::size_t>(img.largura) * 3;
  for (int y = 0; y < img.altura; ++y) {
    cru.push_back(0);
    cru.insert(cru.end(), img.rgb.begin() + y * linha, img.rgb.begin() + (y + 1) * linha);
  }
  std::vector<std::uint8_t> z{0x78, 0x01};
  // The pos == 0 test lets an empty picture still get its one final block, and the break on n == 0
  // then ends the loop. 70000 bytes become blocks of 65535 and 4465, with the final flag on the
  // second.
  for (std::size_t pos = 0; pos < cru.size() || pos == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, cru.size() - pos);
    z.push_back(pos + n == cru.size() ? 1 : 0);
    // Stored blocks give their length low byte first, then its complement, unlike the big-endian
    // numbers of PNG.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), cru.begin() + pos, cru.begin() + pos + n);
    pos += n;
    if (n == 0) break;
  }
  // Adler-32 of the uncompressed bytes, filter bytes included, which closes the zlib stream.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : cru) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);

  std::vector<std::uint8_t> arq{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, static_cast<std::uint32_t>(img.largura));
  be32(ihdr, static_cast<std::uint32_t>(img.altura));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  bloco(arq, "IHDR", ihdr);
  bloco(arq, "IDAT", z);
  bloco(arq, "IEND", {});
  std::ofstream f(caminho, std::ios::binary);
  f.write(reinterpret_cast<const char*>(arq.data()), static_cast<std::streamsize>(arq.size()));
  return static_cast<bool>(f);
}

}  // namespace teste
