/*
 * Checks that a byte buffer holds an unfragmented MP4 or QuickTime video of at most 60 seconds, by
 * walking its boxes and comparing the durations they declare; no picture or sound is decoded.
 * `Coletor` gathers chunks under the size limit, and `ZyrVideo::validar` wraps the bytes in a
 * `Video`, which descends from the top level through `moov` into each track. Lists of boxes hold
 * offsets into the borrowed span, so the bytes must stay alive and unchanged during the check. The
 * first broken rule throws `ErroFormato`; success returns the MIME type.
 */
#include "src/suporte/video/zyr_video.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zyr {

namespace {

constexpr unsigned maxCaixas = 4096;
constexpr std::uint32_t maxPalavraAlta = 60;
// A 32-bit duration of all ones means "unknown", which a message attachment may not be.
constexpr std::uint32_t duracaoDesconhecida32 = std::numeric_limits<std::uint32_t>::max();

// Being `[[noreturn]]`, it lets callers use the checked value right after the test, with no error
// path of their own.
[[noreturn]] void invalido() { throw ErroFormato("video_invalido"); }

// Packs the letters big-endian, as `u32` reads them from the file: "moov" becomes 0x6D6F6F76. The
// reference to a five-char array makes a literal of any other length a compile error.
constexpr std::uint32_t tipo(const char (&t)[5])
{
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16
        | std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

// Offsets count from the start of the file, not of the parent box. `caixas` ensures `inicio <= fim
// <= b_.size()`, so `carga` cannot wrap.
struct Caixa {
    std::uint32_t tipo;
    std::size_t inicio; // just after the header
    std::size_t fim;
    std::size_t carga() const { return fim - inicio; }
};

struct Tempo {
    std::uint64_t escala;
    std::uint64_t duracao;
};

using U128 = unsigned __int128;
using I128 = __int128;

// One check of one file; the box budget covers every list read during it.
class Video {
public:
    explicit Video(std::span<const std::uint8_t> b)
        : b_(b)
    {
    }

    void validar();

private:
    // Does no bounds check: the caller must already have proved that four bytes exist at `o`,
    // usually through `carga` or `versao`.
    std::uint32_t u32(std::size_t o) const
    {
        return std::uint32_t(b_[o]) << 24 | std::uint32_t(b_[o + 1]) << 16 | std::uint32_t(b_[o + 2]) << 8 | b_[o + 3];
    }
    std::uint16_t u16(std::size_t o) const { return std::uint16_t(b_[o] << 8 | b_[o + 1]); }
    // Sizes and durations past 60 in the high word are refused: nothing that long fits here.
    std::uint64_t u64(std::size_t o) const
    {
        const std::uint32_t alta = u32(o);
        if (alta > maxPalavraAlta)
            invalido();
        return std::uint64_t(alta) << 32 | u32(o + 4);
    }

    std::vector<Caixa> caixas(std::size_t a, std::size_t b);
    static const Caixa& unica(const std::vector<Caixa>& l, std::uint32_t t);
    static std::size_t contar(const std::vector<Caixa>& l, std::uint32_t t)
    {
        return std::size_t(std::count_if(l.begin(), l.end(), [t](const Caixa& c) { return c.tipo == t; }));
    }
    unsigned versao(const Caixa& c, std::size_t min0, std::size_t min1) const;
    Tempo tempo(const Caixa& c, std::size_t min0, std::size_t min1) const;
    std::int64_t validarComposicao(const Caixa& ctts, std::uint64_t amostras, std::uint64_t s) const;
    void validarEdicoes(const Caixa& edts, std::uint64_t m, std::uint64_t t, Tempo midia, std::int64_t k);

    std::span<const std::uint8_t> b_;
    unsigned contador_ = 0;
};

// Splits the range [a, b) into sibling boxes without descending into them. The declared size
// includes the header: a box of size 24 at offset 100 has its payload at 108 to 124, and the next
// one starts at 124. An empty range gives an empty list.
std::vector<Caixa> Video::caixas(std::size_t a, std::size_t b)
{
    std::vector<Caixa> l;
    while (a < b) {
        if (++contador_ > maxCaixas)
            invalido();
        const std::size_t resta = b - a;
        if (resta < 8)
            invalido();
        std::uint64_t tamanho = u32(a);
        std::size_t cabecalho = 8;
        // Size 1 means the real size is a 64-bit number after the type; size 0 means the box runs
        // to the end of the enclosing range.
        if (tamanho == 1) {
            if (resta < 16)
                invalido();
            tamanho = u64(a + 8);
            cabecalho = 16;
        } else if (tamanho == 0) {
            tamanho = resta;
        }
        // The lower bound makes `a` advance on every turn, so the loop ends; the upper bound keeps
        // a child inside its parent.
        if (tamanho < cabecalho || tamanho > resta)
            invalido();
        l.push_back({ u32(a + 4), a + cabecalho, a + std::size_t(tamanho) });
        a += std::size_t(tamanho);
    }
    return l;
}

// Refuses both a missing and a repeated box. The result points into `l`, so the list must outlive
// it; callers keep the list in a named variable.
const Caixa& Video::unica(const std::vector<Caixa>& l, std::uint32_t t)
{
    const Caixa* achada = nullptr;
    for (const Caixa& c : l) {
        if (c.tipo != t)
            continue;
        if (achada)
            invalido();
        achada = &c;
    }
    if (!achada)
        invalido();
    return *achada;
}

// Reads the version byte that opens the payload and accepts 0 or 1. The minimums are payload sizes
// per version, counting the four version and flag bytes, and they are what makes the caller's
// fixed offsets readable.
unsigned Video::versao(const Caixa& c, std::size_t min0, std::size_t min1) const
{
    if (c.carga() < 4)
        invalido();
    const unsigned v = b_[c.inicio];
    if (v > 1 || c.carga() < (v == 0 ? min0 : min1))
        invalido();
    return v;
}

// Serves `mvhd` and `mdhd`, which share their leading fields. Version 1 widens the two dates
// before the scale to 64 bits, moving it from offset 12 to 20.
Tempo Video::tempo(const Caixa& c, std::size_t min0, std::size_t min1) const
{
    const unsigned v = versao(c, min0, min1);
    if ((u32(c.inicio) & 0xFFFFFFu) != 0)
        invalido();
    Tempo t {};
    t.escala = u32(c.inicio + (v == 0 ? 12 : 20));
    if (v == 0) {
        t.duracao = u32(c.inicio + 16);
        if (t.duracao == duracaoDesconhecida32)
            invalido();
    } else {
        t.duracao = u64(c.inicio + 24);
    }
    // At scale 600 the longest duration accepted is 36000. The zero test on the scale also keeps
    // later comparisons between time scales meaningful.
    if (t.escala == 0 || t.duracao == 0 || t.duracao > 60 * t.escala)
        invalido();
    return t;
}

// Checks the composition offsets of a track and returns the largest, or 0 when none is positive.
// With 3 samples, the entries (1, 200) and (2, -100) use up the count exactly and give 200.
std::int64_t Video::validarComposicao(const Caixa& c, std::uint64_t amostras, std::uint64_t s) const
{
    const unsigned v = versao(c, 8, 8);
    if ((u32(c.inicio) & 0xFFFFFFu) != 0)
        invalido();
    const std::uint32_t n = u32(c.inicio + 4);
    if (n < 1 || n > 65'536 || c.carga() != 8 + 8 * std::size_t(n))
        invalido();
    std::uint64_t resta = amostras;
    std::int64_t k = 0;
    const std::int64_t teto = std::int64_t(60 * s);
    for (std::size_t i = 0, p = c.inicio + 8; i < n; ++i, p += 8) {
        const std::uint32_t qtd = u32(p);
        // Version 0 stores the offset unsigned, version 1 signed.
        const std::int64_t desvio = v == 0 ? std::int64_t(u32(p + 4)) : std::int64_t(std::int32_t(u32(p + 4)));
        if (qtd == 0 || qtd > resta || desvio > teto || desvio < -teto)
            invalido();
        resta -= qtd;
        k = std::max(k, desvio);
    }
    if (resta != 0)
        invalido();
    return k;
}

// Checks the edit list against the track duration `m`, in movie units of scale `t`, and the
// media's own time. Edit lengths are in movie units but their starts are in media units, so both
// scales are needed.
void Video::validarEdicoes(const Caixa& edts, std::uint64_t m, std::uint64_t t, Tempo midia, std::int64_t k)
{
    const std::vector<Caixa> lista = caixas(edts.inicio, edts.fim);
    const Caixa& elst = unica(lista, tipo("elst"));
    const unsigned v = versao(elst, 8, 8);
    if ((u32(elst.inicio) & 0xFFFFFFu) != 0)
        invalido();
    const std::uint32_t n = u32(elst.inicio + 4);
    const std::size_t passo = v == 0 ? 12 : 20;
    if (n < 1 || n > 1024 || elst.carga() != 8 + n * passo)
        invalido();
    const std::uint64_t s = midia.escala;
    const std::uint64_t q = midia.duracao;
    std::uint64_t e = 0;
    for (std::size_t i = 0, p = elst.inicio + 8; i < n; ++i, p += passo) {
        std::uint64_t dur;
        std::int64_t inicio;
        std::size_t taxa;
        if (v == 0) {
            dur = u32(p);
            inicio = std::int32_t(u32(p + 4));
            taxa = p + 8;
        } else {
            dur = u64(p);
            // Read as two halves because `u64` would refuse -1, whose high word is all ones.
            inicio = std::int64_t(std::uint64_t(u32(p + 8)) << 32 | u32(p + 12));
            taxa = p + 16;
        }
        // A start of -1 marks an empty edit: it shows no media and skips the range test below, yet
        // its length still counts towards `m`.
        if (dur == 0 || inicio < -1)
            invalido();
        // The rate is 16.16 fixed point, so this demands normal speed, exactly 1.0.
        if (std::int16_t(u16(taxa)) != 1 || u16(taxa + 2) != 0)
            invalido();
        // `e` never exceeds `m`, so the subtraction cannot wrap.
        if (dur > m - e)
            invalido();
        if (inicio >= 0) {
            if (std::uint64_t(inicio) > q)
                invalido();
            // One movie unit of slack past the media's end.
            const I128 direita = (I128(k) + I128(q) - I128(inicio)) * I128(t) + I128(s);
            if (I128(U128(dur) * U128(s)) > direita)
                invalido();
        }
        e += dur;
    }
    if (e != m)
        invalido();
}

bool marcaConhecida(std::uint32_t m)
{
    static constexpr std::array marcas { tipo("isom"), tipo("iso2"), tipo("iso3"), tipo("iso4"), tipo("iso5"),
        tipo("iso6"), tipo("mp41"), tipo("mp42"), tipo("avc1"), tipo("M4V "), tipo("qt  ") };
    return std::find(marcas.begin(), marcas.end(), m) != marcas.end();
}

void Video::validar()
{
    const std::vector<Caixa> topo = caixas(0, b_.size());
    // Fragmented files, marked by `moof` here or `mvex` inside `moov`, are refused: their samples
    // are described outside the tables checked below.
    if (contar(topo, tipo("moof")) > 0)
        invalido();
    const Caixa& ftyp = unica(topo, tipo("ftyp"));
    if (ftyp.carga() < 8 || ftyp.carga() % 4 != 0 || !marcaConhecida(u32(ftyp.inicio)))
        invalido();
    if (std::none_of(topo.begin(), topo.end(), [](const Caixa& c) { return c.tipo == tipo("mdat") && c.carga() > 0; }))
        invalido();
    const Caixa& moov = unica(topo, tipo("moov"));
    const std::vector<Caixa> filme = caixas(moov.inicio, moov.fim);
    if (contar(filme, tipo("mvex")) > 0)
        invalido();
    const Tempo mvhd = tempo(unica(filme, tipo("mvhd")), 100, 112);
    const std::uint64_t t = mvhd.escala;
    const std::size_t trilhas = contar(filme, tipo("trak"));
    if (trilhas < 1 || trilhas > 32)
        invalido();

    bool video = false;
    for (const Caixa& trak : filme) {
        if (trak.tipo != tipo("trak"))
            continue;
        const std::vector<Caixa> filhos = caixas(trak.inicio, trak.fim);
        const Caixa& tkhd = unica(filhos, tipo("tkhd"));
        const unsigned v = versao(tkhd, 84, 96);
        std::uint64_t m;
        if (v == 0) {
            m = u32(tkhd.inicio + 20);
            if (m == duracaoDesconhecida32)
                invalido();
        } else {
            m = u64(tkhd.inicio + 28);
        }
        // The track must last no longer than the movie; both durations are in units of `t`, so
        // they compare directly.
        if (m == 0 || m > 60 * t || m > mvhd.duracao)
            invalido();

        const Caixa& mdia = unica(filhos, tipo("mdia"));
        const std::vector<Caixa> midia = caixas(mdia.inicio, mdia.fim);
        const Tempo md = tempo(unica(midia, tipo("mdhd")), 24, 36);

        const Caixa& hdlr = unica(midia, tipo("hdlr"));
        if (hdlr.carga() < 24 || u32(hdlr.inicio) != 0)
            invalido();
        // Video and sound tracks are accepted; one of any other kind refuses the whole file. Sound
        // alone fails at the end.
        const std::uint32_t manipulador = u32(hdlr.inicio + 8);
        if (manipulador == tipo("vide"))
            video = true;
        else if (manipulador != tipo("soun"))
            invalido();

        const Caixa& minf = unica(midia, tipo("minf"));
        const std::vector<Caixa> info = caixas(minf.inicio, minf.fim);
        const Caixa& stbl = unica(info, tipo("stbl"));
        const std::vector<Caixa> tabela = caixas(stbl.inicio, stbl.fim);
        const Caixa& stts = unica(tabela, tipo("stts"));
        if (stts.carga() < 8 || u32(stts.inicio) != 0)
            invalido();
        const std::uint32_t n = u32(stts.inicio + 4);
        if (n < 1 || n > 65'536 || stts.carga() != 8 + 8 * std::size_t(n))
            invalido();
        std::uint64_t soma = 0;
        std::uint64_t amostras = 0;
        for (std::size_t i = 0, p = stts.inicio + 8; i < n; ++i, p += 8) {
            const std::uint64_t c = u32(p);
            const std::uint64_t d = u32(p + 4);
            // Dividing first keeps `c * d` within what is left of the duration. For 3000 units,
            // (2, 1000) then (1, 1000) passes, as 2 <= 3 and 1 <= 1.
            if (c == 0 || d == 0 || c > (md.duracao - soma) / d)
                invalido();
            soma += c * d;
            amostras += c;
        }
        if (soma != md.duracao)
            invalido();

        std::int64_t k = 0;
        switch (contar(tabela, tipo("ctts"))) {
        case 0:
            break;
        case 1:
            k = validarComposicao(unica(tabela, tipo("ctts")), amostras, md.escala);
            break;
        default:
            invalido();
        }

        switch (contar(filhos, tipo("edts"))) {
        case 0: {
            // Without edits the track must match its media to within one movie unit. With t =
            // 1000, a scale of 30000 and 45045 media units, the exact length is 1501.5, so 1501
            // and 1502 pass and 1503 does not.
            const I128 dif = I128(U128(m) * U128(md.escala)) - I128(U128(md.duracao) * U128(t));
            if ((dif < 0 ? -dif : dif) > I128(md.escala))
                invalido();
            break;
        }
        case 1:
            validarEdicoes(unica(filhos, tipo("edts")), m, t, md, k);
            break;
        default:
            invalido();
        }
    }
    if (!video)
        invalido();
}

} // namespace

void ZyrVideo::Coletor::acrescentar(std::span<const std::uint8_t> pedaco)
{
    // Compares with the room left rather than adding sizes, which could wrap. The test precedes
    // the insert, so a refused chunk leaves `bytes_` as it was.
    if (pedaco.size() > limite - bytes_.size())
        throw ErroFormato("anexo_invalido");
    bytes_.insert(bytes_.end(), pedaco.begin(), pedaco.end());
}

// `extensao` is matched exactly, in lower case and without a dot. It selects the returned type;
// the box checks are the same for both.
std::string ZyrVideo::validar(std::span<const std::uint8_t> bytes, std::string_view extensao)
{
    if (bytes.empty() || bytes.size() > limite)
        throw ErroFormato("anexo_invalido");
    if (extensao != "mp4" && extensao != "mov")
        throw ErroFormato("video_invalido");
    Video(bytes).validar();
    return extensao == "mov" ? "video/quicktime" : "video/mp4";
}

} // namespace zyr
