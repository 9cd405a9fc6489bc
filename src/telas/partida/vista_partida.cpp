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
bool VistaPartida::aberto(PainelPartida p) const { return tela_->aberto(p); }
bool VistaPartida::menuAberto() const { return tela_->menuAberto(); }
double VistaPartida::fps() const { return tela_->fps(); }
int VistaPartida::fpsAlvo() const { return tela_->fpsAlvo(); }
int VistaPartida::qualidade() const { return tela_->qualidade(); }
bool VistaPartida::reduzirAnimacoes() const { return tela_->reduzirAnimacoes(); }
double VistaPartida::compraRapidaAte() const { return tela_->compraRapidaAte(); }
bool VistaPartida::recargaInstantanea() const { return tela_->recargaInstantanea(); }
std::optional<QString> VistaPartida::proximoItem() const { return tela_->proximoItem(); }
const HudDesktop* VistaPartida::hudDesktop() const { return tela_->hudDesktop(); }
int VistaPartida::altura() const { return tela_->height(); }
