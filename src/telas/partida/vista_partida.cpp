/*
 * Answers a HUD layer's questions by asking the match screen at the moment of the call, so the
 * view holds no copies that could go stale. The bodies sit here because the header only
 * forward-declares JogoTela, sparing the layers its full definition.
 */
#include "src/telas/partida/vista_partida.h"

#include "src/telas/partida/jogo_tela.h"

const EstadoCliente& VistaPartida::estado() const { return tela_->estado(); }
const TP& VistaPartida::tp() const { return tela_->tp(); }
const CameraPartida& VistaPartida::camera() const { return tela_->camera(); }
const sim::HeroiDef& VistaPartida::def() const { return tela_->def(); }
bool VistaPartida::online() const { return tela_->online(); }
bool VistaPartida::observador() const { return tela_->observador(); }
bool VistaPartida::laboratorioTreino() const { return tela_->laboratorioTreino(); }
bool VistaPartida::conectado() const { return tela_->conectado(); }
double VistaPartida::fps() const { return tela_->fps(); }
int VistaPartida::fpsAlvo() const { return tela_->fpsAlvo(); }
double VistaPartida::compraRapidaAte() const { return tela_->compraRapidaAte(); }
std::optional<QString> VistaPartida::proximoItem() const { return tela_->proximoItem(); }
