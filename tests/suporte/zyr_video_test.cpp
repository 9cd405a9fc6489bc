/*
 * Checks an MP4 validator by building small clips in memory and comparing the one string that
 * comes out: a media type when the clip is accepted, an error code when it is refused. Apart from
 * the empty file, the table's builders start from a default clip that passes, so a refusal comes
 * from the row's own change or extension. Two tests stand outside the table: one fills the
 * collector to its size limit, the other cuts a good clip at each length.
 */
#include "src/suporte/video/zyr_video.h"

#include "tests/suporte/caixas_mp4.h"

#include <gtest/gtest.h>

#include <functional>

using namespace caixas;
using zyr::ErroFormato;
using zyr::ZyrVideo;

namespace {

// Folds acceptance and refusal into one string, so a row needs a single expected value. Only
// ErroFormato is turned into text; another exception type escapes and fails the test.
std::string resultado(const Bytes& b, std::string_view ext)
{
    try {
        return ZyrVideo::validar(b, ext);
    } catch (const ErroFormato& e) {
        return e.what();
    }
}

struct CasoVideo {
    const char* nome;
    // A function rather than finished bytes: the clip is built when its test runs, so the 8 MiB
    // files are not held by the table.
    std::function<Bytes()> arquivo;
    const char* extensao;
    const char* esperado;
};

Bytes com(std::function<void(Clipe&)> mudar)
{
    Clipe c;
    mudar(c);
    return clipe(c);
}

Bytes mp4Com(std::function<void(Trilha&)> mudar)
{
    // Reaches the first track only. The film's own duration stays as it was, so a row that changes
    // both has to use com.
    return com([&](Clipe& c) { mudar(c.trilhas[0]); });
}

// Pads the clip's data box so the whole file has `total` bytes.
Bytes comTamanho(std::size_t total)
{
    // The default clip's size stands for everything but the added data, so total must not be below
    // it: the unsigned subtraction would wrap round to a huge size.
    const std::size_t base = clipe(Clipe {}).size();
    return com([&](Clipe& c) { c.dados += total - base; });
}

Trilha somManipulador(const char* m)
{
    Trilha t;
    t.manipulador = m;
    return t;
}

// The duration rows turn on sums against a default of 1000 ms. An stts pair is a count and a
// delta: 9 x 100 + 1 x 99 = 999 falls one short and 11 x 100 = 1100 runs over, while 600 x 100 + 1
// x 1 gives 60,001. Edits are length, media start and rate: 200 + 800 = 1000 fits, but 1000 from
// media time 500 ends at 1500 and needs the 500 offset in ctts.
const CasoVideo casosVideo[] = {
    { "valido", [] { return clipe({}); }, "mp4", "video/mp4" },
    { "mov_com_marca_isom", [] { return clipe({}); }, "mov", "video/quicktime" },
    { "mp4_com_marca_qt", [] { return com([](Clipe& c) { c.marca = "qt  "; }); }, "mp4", "video/mp4" },
    { "marca_desconhecida", [] { return com([](Clipe& c) { c.marca = "3gp4"; }); }, "mp4", "video_invalido" },
    { "extensao_webm", [] { return clipe({}); }, "webm", "video_invalido" },
    { "vazio", [] { return Bytes {}; }, "mp4", "anexo_invalido" },
    { "exatamente_8_mib", [] { return comTamanho(ZyrVideo::limite); }, "mp4", "video/mp4" },
    { "8_mib_mais_1", [] { return comTamanho(ZyrVideo::limite + 1); }, "mp4", "anexo_invalido" },
    { "sessenta_segundos", [] { return com([](Clipe& c) { c.duracao = 60'000; c.trilhas[0].duracao = 60'000; c.trilhas[0].duracaoMidia = 60'000; c.trilhas[0].stts = { { 600, 100 } }; }); }, "mp4", "video/mp4" },
    { "sessenta_e_uma_unidade", [] { return com([](Clipe& c) { c.duracao = 60'001; c.trilhas[0].duracao = 60'001; c.trilhas[0].duracaoMidia = 60'001; c.trilhas[0].stts = { { 600, 100 }, { 1, 1 } }; }); }, "mp4", "video_invalido" },
    { "fragmentado_moof", [] { return com([](Clipe& c) { c.extraTopo = caixa("moof", {}); }); }, "mp4", "video_invalido" },
    { "fragmentado_mvex", [] { return com([](Clipe& c) { c.extraFilme = caixa("mvex", {}); }); }, "mp4", "video_invalido" },
    { "so_audio", [] { return mp4Com([](Trilha& t) { t.manipulador = "soun"; }); }, "mp4", "video_invalido" },
    { "video_e_audio", [] { return com([](Clipe& c) { c.trilhas.push_back(somManipulador("soun")); }); }, "mp4", "video/mp4" },
    { "manipulador_texto", [] { return com([](Clipe& c) { c.trilhas.push_back(somManipulador("text")); }); }, "mp4", "video_invalido" },
    { "32_trilhas", [] { return com([](Clipe& c) { c.trilhas.resize(32); }); }, "mp4", "video/mp4" },
    { "33_trilhas", [] { return com([](Clipe& c) { c.trilhas.resize(33); }); }, "mp4", "video_invalido" },
    { "stts_uma_unidade_curta", [] { return mp4Com([](Trilha& t) { t.stts = { { 9, 100 }, { 1, 99 } }; }); }, "mp4", "video_invalido" },
    { "stts_passa_da_midia", [] { return mp4Com([](Trilha& t) { t.stts = { { 11, 100 } }; }); }, "mp4", "video_invalido" },
    { "stts_delta_zero", [] { return mp4Com([](Trilha& t) { t.stts = { { 10, 0 } }; }); }, "mp4", "video_invalido" },
    // Track 1000 ms against media 1002/1000: two media units apart.
    { "trilha_e_midia_discordam", [] { return mp4Com([](Trilha& t) { t.duracaoMidia = 1002; t.stts = { { 1, 1002 } }; }); }, "mp4", "video_invalido" },
    { "trilha_e_midia_uma_unidade", [] { return mp4Com([](Trilha& t) { t.duracaoMidia = 1001; t.stts = { { 1, 1001 } }; }); }, "mp4", "video/mp4" },
    { "trilha_maior_que_filme", [] { return com([](Clipe& c) { c.duracao = 999; }); }, "mp4", "video_invalido" },
    { "sem_mdat_com_dados", [] { return com([](Clipe& c) { c.dados = 0; }); }, "mp4", "video_invalido" },
    { "dois_ftyp", [] { return com([](Clipe& c) { c.extraTopo = caixa("ftyp", Bytes { 'i', 's', 'o', 'm', 0, 0, 0, 0 }); }); }, "mp4", "video_invalido" },
    { "edicao_valida", [] { return mp4Com([](Trilha& t) { t.edts = edts({ { 200, -1, 1 }, { 800, 0, 1 } }); }); }, "mp4", "video/mp4" },
    { "edicao_taxa_2", [] { return mp4Com([](Trilha& t) { t.edts = edts({ { 1000, 0, 2 } }); }); }, "mp4", "video_invalido" },
    { "edicao_soma_curta", [] { return mp4Com([](Trilha& t) { t.edts = edts({ { 999, 0, 1 } }); }); }, "mp4", "video_invalido" },
    { "edicao_alem_da_midia", [] { return mp4Com([](Trilha& t) { t.edts = edts({ { 1000, 500, 1 } }); }); }, "mp4", "video_invalido" },
    { "edicao_tempo_menor_que_menos_1", [] { return mp4Com([](Trilha& t) { t.edts = edts({ { 1000, -2, 1 } }); }); }, "mp4", "video_invalido" },
    // A composition offset lets the edit reach that far past the media's end.
    { "composicao_estende_edicao", [] { return mp4Com([](Trilha& t) { t.ctts = ctts({ { 10, 500 } }); t.edts = edts({ { 1000, 500, 1 } }); }); }, "mp4", "video/mp4" },
    { "composicao_cobre_demais", [] { return mp4Com([](Trilha& t) { t.ctts = ctts({ { 11, 0 } }); }); }, "mp4", "video_invalido" },
    { "composicao_cobre_de_menos", [] { return mp4Com([](Trilha& t) { t.ctts = ctts({ { 9, 0 } }); }); }, "mp4", "video_invalido" },
    { "caixa_tamanho_zero_ate_o_fim", [] {
         Bytes b = clipe({});
         Bytes livre;
         // A size of zero means the box runs to the end of the file, so these 11 bytes (size,
         // type, three of payload) go after the finished clip, where nothing can follow them.
         u32(livre, 0);
         livre.insert(livre.end(), { 'f', 'r', 'e', 'e', 1, 2, 3 });
         b.insert(b.end(), livre.begin(), livre.end());
         return b; }, "mp4", "video/mp4" },
    { "caixa_longa", [] { return com([](Clipe& c) { c.extraTopo = caixaLonga("free", Bytes(4, 0)); }); }, "mp4", "video/mp4" },
    { "palavra_alta_61", [] { return com([](Clipe& c) { c.extraTopo = caixaLonga("free", {}, (std::uint64_t(61) << 32) | 16); }); }, "mp4", "video_invalido" },
    { "caixa_maior_que_o_resto", [] { return com([](Clipe& c) { c.extraTopo = caixa("free", Bytes(4, 0)); c.extraTopo[3] = 200; }); }, "mp4", "video_invalido" },
    { "resto_de_7_bytes", [] { return com([](Clipe& c) { c.extraTopo = Bytes(7, 0); }); }, "mp4", "video_invalido" },
    // A plain clip reads 12 boxes; the free boxes bring the count to 4096, then 4097.
    { "caixa_4096", [] { return com([](Clipe& c) { for (int i = 0; i < 4096 - 12; ++i) { auto f = caixa("free", {}); c.extraTopo.insert(c.extraTopo.end(), f.begin(), f.end()); } }); }, "mp4", "video/mp4" },
    { "caixa_4097", [] { return com([](Clipe& c) { for (int i = 0; i < 4097 - 12; ++i) { auto f = caixa("free", {}); c.extraTopo.insert(c.extraTopo.end(), f.begin(), f.end()); } }); }, "mp4", "video_invalido" },
};

class ValidacaoVideo : public testing::TestWithParam<CasoVideo> { };

TEST_P(ValidacaoVideo, AceitaOuRecusaComOCodigo)
{
    const CasoVideo& c = GetParam();
    EXPECT_EQ(resultado(c.arquivo(), c.extensao), c.esperado);
}

// The row's nome becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ValidacaoVideo, testing::ValuesIn(casosVideo),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(ColetorVideo, ParaAntesDeCopiarOPedacoQuePassaDoLimite)
{
    ZyrVideo::Coletor c;
    const Bytes meio(ZyrVideo::limite / 2, 1);
    c.acrescentar(meio);
    c.acrescentar(meio);
    // One byte over the full limit is refused whole, and tomar still hands back what was collected
    // before the throw.
    EXPECT_THROW(c.acrescentar(Bytes(1, 1)), ErroFormato);
    EXPECT_EQ(c.tomar().size(), ZyrVideo::limite);
}

// Every prefix of a valid clip is refused cleanly: no read past a box, no crash.
TEST(ValidacaoVideo, PrefixosTruncadosSaoRecusados)
{
    // The optional edit and composition boxes are added so that cuts fall inside them too.
    const Bytes b = com([](Clipe& c) { c.trilhas[0].edts = edts({ { 1000, 0, 1 } }); c.trilhas[0].ctts = ctts({ { 10, 0 } }); });
    // The full length is left out because that clip is valid. Either error code passes here, and
    // the length is printed on failure.
    for (std::size_t n = 1; n < b.size(); ++n)
        EXPECT_NE(resultado(Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)), "mp4"), "video/mp4") << n;
}

} // namespace
