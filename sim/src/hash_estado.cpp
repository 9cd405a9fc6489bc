// One number for the whole simulated state, so that two runs can be compared tick by
// tick and a replay can check its re-simulation.

#include "sim/src/partida.h"
#include "sim/src/resumo.h"

namespace sim {

namespace {

// The length goes in first, so that an id moving from the end of one list to the start of the next
// changes the input.
template <typename Lista>
void ids(Resumo& r, const Lista& lista) {
  r << lista.size();
  for (const auto* u : lista) r << u->id;
}

}  // namespace

// Both hashes walk the same fields; they differ in the `comNomes` flag handed to the summary.
std::uint64_t Partida::hashEstado() const { return hash_(true); }
std::uint64_t Partida::hashJogo() const { return hash_(false); }

// The order of the writes is part of the result. A field added, dropped or moved changes the
// number for the same state, so numbers stored earlier no longer match.
std::uint64_t Partida::hash_(bool comNomes) const {
  Resumo r;
  r.comNomes = comNomes;
  r << arena->chaveDesenho() << modo << treino << laboratorioTreino << evolucao << arvore_itens
    << regras_191 << regras_200 << regras_205 << taticas << balanceamento.paraJson().dump();
  // The state of the random draws and the size of the map cache count too, so a run can differ
  // here before any unit does.
  r << sorteio.atual << tempo << tick << proximoId << mapa.tamanhoCache();

  r << registro_.size();
  // Full contents are written once, from the registry; the lists after it add only membership and
  // order.
  for (const auto& u : registro_) u->resumir(r);
  ids(r, unidades);
  ids(r, herois);
  ids(r, torres);
  ids(r, nucleos);
  ids(r, inibidores);

  r << ordemSentinelas.size();
  for (int v : ordemSentinelas) r << v;
  r << sentinelasNascidas;
  for (const auto& time : acumulosSentinela)
    for (int v : time) r << v;
  r << sentinelasAbatidas[0] << sentinelasAbatidas[1] << almaSentinela[0] << almaSentinela[1];

  r << projeteis.size();
  for (const Projetil& p : projeteis) {
    // Pointers go in as ids and skills as their text id, since addresses change from run to run.
    r << p.id << idDe(p.dono) << p.x << p.y << p.dx << p.dy << p.velocidade << p.alcance
      << p.largura << (p.skill ? std::string_view(p.skill->id) : "-") << p.rank << idDe(p.alvo)
      << p.dano << p.critico << p.atingidos.size();
    for (int i : p.atingidos) r << i;
    r << p.ativo;
  }
  r << zonas.size();
  for (const Zona& z : zonas)
    r << idDe(z.dono) << z.x << z.y << z.raio << (z.skill ? std::string_view(z.skill->id) : "-")
      << z.rank << z.disparo << z.fim << z.proximoPulso << z.disparada;
  r << acampamentos.size();
  for (const Acampamento& a : acampamentos) {
    r << a.def.id << a.proximoNascimento;
    ids(r, a.feras);
  }

  r << fx.size();
  for (const Fx& f : fx) {
    r << f.tipo << f.x << f.y << f.time << f.args.size();
    for (double v : f.args) r << v;
  }
  r << eventos.size();
  for (const Json& e : eventos) r << e.dump();

  // Writing the presence flag beside the value keeps "no winner yet" apart from a stored -1.
  r << proximaOnda << numeroOnda << vencedor.has_value() << vencedor.value_or(-1) << motivoFim
    << abatesTime[0] << abatesTime[1] << torresTime[0] << torresTime[1] << primeiroSangue;
  r << votosRendicao.size();
  for (const auto& [slot, voto] : votosRendicao) r << slot << voto;
  r << vigias.size();
  for (const Vigia& v : vigias) r << v.time << v.slot << v.x << v.y << v.fim;
  r << filaEntradas.size();
  for (const auto& [slot, msg] : filaEntradas) r << slot << msg.dump();
  r << colossoAte[0] << colossoAte[1];
  for (double c : curasProntas) r << c;
  r << ultimoPulso;
  for (const TimeIa& t : timesIa) r << t.atualizadoEm << t.objetivo;
  captura.resumir(r);
  return r.valor();
}

}  // namespace sim
