#pragma once
// Writes small ISO media files for the video checks: boxes, full boxes and a whole clip whose
// timing the test can bend.
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <string>
#include <vector>

namespace caixas {

using Bytes = std::vector<std::uint8_t>;

inline void u32(Bytes& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(std::uint8_t(v >> s));
}
inline void u64(Bytes& b, std::uint64_t v)
{
    u32(b, std::uint32_t(v >> 32));
    u32(b, std::uint32_t(v));
}
inline void zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }
inline Bytes juntar(std::initializer_list<Bytes> partes)
{
    Bytes b;
    for (const Bytes& p : partes)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

inline Bytes caixa(const std::string& tipo, const Bytes& carga)
{
    Bytes b;
    u32(b, std::uint32_t(8 + carga.size()));
    b.insert(b.end(), tipo.begin(), tipo.begin() + 4);
    b.insert(b.end(), carga.begin(), carga.end());
    return b;
}
// Size field 1: the real size follows in 64 bits.
inline Bytes caixaLonga(const std::string& tipo, const Bytes& carga, std::uint64_t tamanho = 0)
{
    Bytes b;
    u32(b, 1);
    b.insert(b.end(), tipo.begin(), tipo.begin() + 4);
    u64(b, tamanho ? tamanho : 16 + carga.size());
    b.insert(b.end(), carga.begin(), carga.end());
    return b;
}

struct Trilha {
    std::string manipulador = "vide";
    std::uint32_t duracao = 1000; // tkhd, movie units
    std::uint32_t escala = 1000; // mdhd
    std::uint32_t duracaoMidia = 1000; // mdhd
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stts { { 10, 100 } };
    Bytes ctts; // whole box, or none
    Bytes edts; // whole box, or none
};

struct Clipe {
    std::string marca = "isom";
    std::uint32_t escala = 1000; // mvhd
    std::uint32_t duracao = 1000; // mvhd
    std::vector<Trilha> trilhas { Trilha {} };
    Bytes extraFilme; // more boxes inside moov
    Bytes extraTopo; // more top-level boxes after moov
    std::size_t dados = 16; // mdat payload
};

inline Bytes mvhd(std::uint32_t escala, std::uint32_t duracao)
{
    Bytes c;
    u32(c, 0);
    zeros(c, 8);
    u32(c, escala);
    u32(c, duracao);
    zeros(c, 100 - c.size());
    return caixa("mvhd", c);
}

inline Bytes trak(const Trilha& t)
{
    Bytes tk;
    u32(tk, 0);
    zeros(tk, 16);
    u32(tk, t.duracao);
    zeros(tk, 84 - tk.size());
    Bytes md;
    u32(md, 0);
    zeros(md, 8);
    u32(md, t.escala);
    u32(md, t.duracaoMidia);
    zeros(md, 4);
    Bytes hd;
    zeros(hd, 8);
    hd.insert(hd.end(), t.manipulador.begin(), t.manipulador.begin() + 4);
    zeros(hd, 13);
    Bytes st;
    u32(st, 0);
    u32(st, std::uint32_t(t.stts.size()));
    for (auto [c, d] : t.stts) {
        u32(st, c);
        u32(st, d);
    }
    const Bytes stbl = caixa("stbl", juntar({ caixa("stts", st), t.ctts }));
    const Bytes mdia = caixa("mdia", juntar({ caixa("mdhd", md), caixa("hdlr", hd), caixa("minf", stbl) }));
    return caixa("trak", juntar({ caixa("tkhd", tk), t.edts, mdia }));
}

inline Bytes clipe(const Clipe& c)
{
    Bytes ft(c.marca.begin(), c.marca.begin() + 4);
    zeros(ft, 4);
    ft.insert(ft.end(), c.marca.begin(), c.marca.begin() + 4);
    Bytes filme = mvhd(c.escala, c.duracao);
    for (const Trilha& t : c.trilhas) {
        const Bytes b = trak(t);
        filme.insert(filme.end(), b.begin(), b.end());
    }
    filme.insert(filme.end(), c.extraFilme.begin(), c.extraFilme.end());
    return juntar({ caixa("ftyp", ft), caixa("mdat", Bytes(c.dados, 0x5a)), caixa("moov", filme), c.extraTopo });
}

// An edit list of version 0 with (duration, media time, rate integer part) entries.
inline Bytes edts(std::initializer_list<std::tuple<std::uint32_t, std::int32_t, std::int16_t>> entradas)
{
    Bytes e;
    u32(e, 0);
    u32(e, std::uint32_t(entradas.size()));
    for (auto [dur, t, taxa] : entradas) {
        u32(e, dur);
        u32(e, std::uint32_t(t));
        u32(e, std::uint32_t(std::uint16_t(taxa)) << 16);
    }
    return caixa("edts", caixa("elst", e));
}

// A composition offset table of version 1 with (count, offset) entries.
inline Bytes ctts(std::initializer_list<std::pair<std::uint32_t, std::int32_t>> entradas)
{
    Bytes e;
    u32(e, 0x01000000);
    u32(e, std::uint32_t(entradas.size()));
    for (auto [c, o] : entradas) {
        u32(e, c);
        u32(e, std::uint32_t(o));
    }
    return caixa("ctts", e);
}

} // namespace caixas
