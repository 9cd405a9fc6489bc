#pragma once
// Where the top-centre notices sit. The target panel of the top bar holds its place; the centre
// panel asks for input, so nothing but the target panel moves it, and it goes below that; the
// kill banners, the announcement and the death ribbon keep their looks and, in the order they
// arrived, each moves down below whatever already holds its place.
#include <optional>
#include <vector>

enum class AvisoTopo { faixas, anuncio, fitaMorte };

struct PedidoTopo {
    AvisoTopo qual;
    double y = 0; // where it sits when alone
    double altura = 0;
    double chegada = 0; // the match clock when it appeared
};

struct FaixaVertical {
    double topo = 0;
    double base = 0;
};

inline constexpr double kFolgaTopo = 6;

// The first top at or below `topo` where `altura` touches none of `ocupadas`.
double livreAbaixo(double topo, double altura, const std::vector<FaixaVertical>& ocupadas);

// The y of each request, in the requests' order. `ocupadas` are the bands already placed: the
// target panel and the centre panel when shown.
std::vector<double> empilharTopo(std::vector<FaixaVertical> ocupadas, const std::vector<PedidoTopo>& pedidos);

// The placed notices of one rebuild, for the layers painted apart from the notices.
struct PosicoesTopo {
    std::optional<double> faixas;
    std::optional<double> anuncio;
    std::optional<double> fitaMorte;
};
