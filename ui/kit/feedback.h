#pragma once
// How every screen reports, asks and navigates: the toast, error messages, the modal panel and
// its ready-made questions, and the page route. Modals are routes of the window's own
// navigator, drawn over a barrier inside the window.
#include "ui/tema/estilos.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class Navegador;
class QWidget;
class Rota;

// The outermost navigator holding `w` (the application's root), or null.
Navegador* navegadorRaiz(const QWidget* w);
// The route whose content holds `w`, or null.
Rota* rotaDe(const QWidget* w);
// Closes the route that holds `dentro` with a result (the panel's "pop with a value").
bool fecharRota(const QWidget* dentro, const QVariant& resultado = {});

// ---- Toasts ----

// A short message at the top of the window for 2600 ms; the newest replaces the one shown.
// Without a navigator around `contexto` nothing happens (no sound either).
void toast(QWidget* contexto, const QString& mensagem, bool erro = false);
// The toast on screen, or null.
QWidget* toastAtual();

// The error toast for any caught error (see `textoDoErro`).
void mostrarErro(QWidget* contexto, const std::exception_ptr& erro);
// What `mostrarErro` shows: the server's conduct message, the "_x" text with the player's
// name, the error text of the code, or the generic error text.
QString textoDoErro(const std::exception_ptr& erro, const QWidget* contexto);

// ---- Modal panels ----

struct OpcoesPainel {
    bool fechavel = true; // a tap on the barrier (or Escape) closes with no result
    double largura = 560;
};
// Builds the content (called once, right away) and shows it in a modal panel. Resumes with
// the value the content closes it with (`fecharRota`), or an invalid QVariant when dismissed.
QCoro::Task<QVariant> abrirPainel(QWidget* contexto, std::function<QWidget*()> construtor, OpcoesPainel o = {});

struct OpcoesConfirmar {
    bool perigo = false;
    std::optional<QString> sim; // the confirm label; "confirmar" when none
};
// True only when the confirm button was pressed.
QCoro::Task<bool> confirmar(QWidget* contexto, QString texto, QString titulo, OpcoesConfirmar o = {});

// Asks before spending prismas; spends nothing. When the balance is short it offers the store
// instead (running `irParaLoja` without waiting for it) and answers false.
QCoro::Task<bool> confirmarGastoPrismas(QWidget* contexto, std::function<void()> irParaLoja, QString item, qint64 preco, qint64 saldo);

struct OpcaoPergunta {
    QVariant valor;
    QString rotulo;
    VarianteBotao variante = VarianteBotao::secundario;
};
// The chosen option's value, or none when dismissed.
QCoro::Task<std::optional<QVariant>> perguntarTarvix(QWidget* contexto, QString titulo, QString texto, QList<OpcaoPergunta> opcoes);

// The result a route completes with (an invalid QVariant when it was dismissed).
QCoro::Task<QVariant> aguardarRota(Rota* rota);
// A route result that carries its value wrapped in a one-element list: the value, or none when
// the route was dismissed.
QCoro::Task<std::optional<QVariant>> desembrulhar(QCoro::Task<QVariant> resultado);

// ---- Page route ----

struct OpcoesRota {
    bool animar = true;
    bool fullscreenDialog = false;
};
// The page route every screen is opened with: fades in while sliding from 3 % of its width on
// the right (220 ms), and back when it leaves (160 ms); no transition without `animar` or when
// animations are disabled. Takes ownership of `tela`.
Rota* rota(QWidget* tela, OpcoesRota o = {}, QString nome = {});
