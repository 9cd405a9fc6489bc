// Plays, records and replays headless matches; see sim/src/rodada.h.

#include <iostream>
#include <string>
#include <vector>

#include "sim/src/rodada.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sim::executarRodada(args, std::cout, std::cerr);
}
