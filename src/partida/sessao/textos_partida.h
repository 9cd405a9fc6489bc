#pragma once
// The built-in texts of the match screens in one language (kill banners, objective news, feed).
#include "src/l10n/textos.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QWidget;

class TP {
public:
    explicit TP(QString lingua = QStringLiteral("pt"))
        : lingua(std::move(lingua))
    {
    }

    // "pt", "en" or "ja"; any other code reads as Portuguese.
    QString lingua;

    // The table for the widget's language.
    static TP de(const QWidget* contexto);
    static QString linguaDe(const QWidget* contexto);

    QString t(const TextoL& texto) const;

    QString abate() const;
    QString ia() const;
    QString nucleoCaiu() const;
    QString colossoNasceu() const;
    QString sentinelaNasceu() const;
    QString torreInimigaCaiu() const;
    QString torreAliadaCaiu() const;
    QString ponteSelosAbertos() const;
    QString imparavel() const;
    QString primeiroSangue() const;
    QString colossoTomado(bool nosso) const;
    QString sentinelaTomado(bool nosso) const;
    QString multi(int n) const;
    QString ouroAbate(int n) const;
    QString renderVotos(int a, int b) const;
    // Texts of the app's table, for the objectives of the newer rules.
    QString texto205(const QString& chave, const ValoresTexto& vars = {}) const;
    QString tipoSentinela(int n) const;

    // Fixed wording of the match screens, the online route, hero select, loading and editor.
    QString vitoria() const;
    QString derrota() const;
    QString continuar() const;
    QString sair() const;
    QString abandonar() const;
    QString abandonarAviso() const;
    QString render() const;
    QString renderPergunta() const;
    QString sim() const;
    QString nao() const;
    QString conectando() const;
    QString carregando() const;
    QString falhaConexao() const;
    QString partidaEncerrada() const;
    QString voltar() const;
    QString menuPausa() const;
    QString placar() const;
    QString soltarAlvo() const;
    QString centralizarCamera() const;
    QString nivel() const;
    QString retornando() const;
    QString lojaSoNaBase() const;
    QString autoLigado() const;
    QString assumir() const;
    QString reconectando() const;
    QString reconectandoObservador() const;
    QString sessaoSubstituida() const;
    QString afkMarcado() const;
    QString chatBarrado() const;
    QString chatSilenciado() const;
    QString semChatLivre() const;
    QString chatDevagar() const;
    QString objLocalizar() const;
    QString objSentinela() const;
    QString objColosso() const;
    QString ataque() const;
    QString alvoTropa() const;
    QString alvoTorre() const;
    QString alvoHeroi() const;
    QString sentinela() const;
    QString cancelar() const;
    QString chat() const;
    QString emotes() const;
    QString ultPronta() const;
    QString evoluirHabilidade() const;
    QString sinalAtacar() const;
    QString sinalRecuar() const;
    QString sinalReunir() const;
    QString sinalPerigo() const;
    QString canalTodos() const;
    QString canalTime() const;
    QString escreverMensagem() const;
    QString enviarMsg() const;
    QString frasesRapidas() const;
    QString silenciar() const;
    QString silenciado() const;
    QString silenciarTodos() const;
    QString traduzirChat() const;
    QString nenhumaMensagem() const;
    QString verTraducao() const;
    QString loja() const;
    QString comprar() const;
    QString receita() const;
    QString pecas() const;
    QString efeitoUnico() const;
    QString recomendados() const;
    QString lojaVolteBase() const;
    QString lojaNaBaseCurto() const;
    QString semOuro() const;
    QString cheio() const;
    QString umaBota() const;
    QString jaTem() const;
    QString tropas() const;
    QString combate() const;
    QString editorTitulo() const;
    QString editorDica() const;
    QString controles() const;
    QString salvar() const;
    QString restaurar() const;
    QString vibrar() const;
    QString mostrarDano() const;
    QString alvoPrioridade() const;
    QString joystickFlutuante() const;
    QString opacidade() const;
    QString tamanhoJoystick() const;
    QString tamanhoBotoes() const;
    QString aleatoriaTitulo() const;
    QString banir() const;
    QString travar() const;
    QString travado() const;
    QString aguardando() const;
    QString rerrolar() const;
    QString dicaTitulo() const;
    QString temaDoMapa() const;
    QString renasceEm() const;

    // Texts built around values.
    QString renderConvite(int a, int b) const;
    QString afkAviso(int s) const;
    QString objEm(const QString& objetivo, const QString& tempo) const;
    QString objVivo(const QString& objetivo) const;
    QString abatidoPorNome(const QString& nome) const;
    // "Translated from <language>" for a chat message's language code.
    QString traduzidoDe(const QString& codigo) const;
    // The display name of a snapshot unit kind ("Target" for heroes and unknown kinds).
    QString nomeUnidade(int tipo) const;
    QStringList dicas() const;
    QStringList dicasMorte() const;

    // Every fixed text above, by getter name (for the completeness checks).
    static const std::vector<std::pair<const char*, TextoL>>& fixos();
};
