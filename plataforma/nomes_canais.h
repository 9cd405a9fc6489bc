/*
 * Compile-time names that select which native channel a call goes to; Preferencias and
 * armazenamentoSeguro, for example, build their CanalMetodo from them. Each name is a view over a
 * literal, so it needs no allocation, and inline constexpr lets many sources include the header
 * and share one definition.
 */
#pragma once
// Names of the host's native channels, shared by the host (which serves them) and App.
#include <QLatin1StringView>

namespace canais {
inline constexpr QLatin1StringView audio("tarvix/audio");
inline constexpr QLatin1StringView conectividade("tarvix/conectividade");
// The longer string is written out in full, not built from the name above, so renaming a base
// channel means changing its /eventos line too.
inline constexpr QLatin1StringView conectividadeEventos("tarvix/conectividade/eventos");
inline constexpr QLatin1StringView seletorArquivos("tarvix/seletor_arquivos");
inline constexpr QLatin1StringView pushNucleo("tarvix/push_nucleo");
inline constexpr QLatin1StringView pushTopicos("tarvix/push_topicos");
// Called with ler, gravar and remover by the armazenamentoSeguro functions.
inline constexpr QLatin1StringView chaveiro("tarvix/chaveiro");
inline constexpr QLatin1StringView controles("tarvix/controles");
inline constexpr QLatin1StringView controlesEventos("tarvix/controles/eventos");
inline constexpr QLatin1StringView avaliacaoLoja("tarvix/avaliacao_loja");
inline constexpr QLatin1StringView versaoApp("tarvix/versao_app");
inline constexpr QLatin1StringView telas("tarvix/telas");
inline constexpr QLatin1StringView telasEventos("tarvix/telas/eventos");
inline constexpr QLatin1StringView compartilhar("tarvix/compartilhar");
// Called with lerTudo, gravar and remover by Preferencias.
inline constexpr QLatin1StringView preferencias("tarvix/preferencias");
inline constexpr QLatin1StringView abrirUrl("tarvix/abrir_url");
inline constexpr QLatin1StringView compressaoVideo("tarvix/compressao_video");
inline constexpr QLatin1StringView janela("tarvix/janela");
inline constexpr QLatin1StringView janelaEventos("tarvix/janela/eventos");

// The client's own channels that this host does not serve: callers treat them as unavailable.
inline constexpr QLatin1StringView desempenhoAparelho("tarvix/desempenho_aparelho");
inline constexpr QLatin1StringView sinalIdade("tarvix/sinal_idade");
inline constexpr QLatin1StringView vozSistema("tarvix/voz_sistema");
inline constexpr QLatin1StringView loginNativo("tarvix/login_nativo");
} // namespace canais
