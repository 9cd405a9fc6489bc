/*
 * Registers the native bridges in one sequence and supplies the handler for channels this platform
 * does not offer.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

void registrarPonteIndisponivel(const QString& canal)
{
    CanalMetodo(canal).definirManipulador([](QString, QVariant) -> QCoro::Task<QVariant> {
        // The channel still has a handler, so temManipulador answers true, and chamar returns this
        // message along with the code.
        throw ErroCanal(QStringLiteral("unavailable"), QStringLiteral("not offered on this platform"));
        // Never reached, but co_return makes the lambda a coroutine: the exception then travels in
        // the task.
        co_return QVariant();
    });
}

void registrarPontes(QMainWindow* janela)
{
    registrarPonteAudio();
    registrarPonteConectividade();
    registrarPonteSeletorArquivos(janela);
    registrarPonteIndisponivel(canais::pushNucleo);
    registrarPonteIndisponivel(canais::pushTopicos);
    registrarPonteChaveiro();
    registrarPonteControles();
    registrarPonteIndisponivel(canais::avaliacaoLoja);
    registrarPonteVersaoApp();
    registrarPonteTelas();
    registrarPonteIndisponivel(canais::compartilhar);
    registrarPontePreferencias();
    registrarPonteAbrirUrl();
    registrarPonteIndisponivel(canais::compressaoVideo);
    registrarPonteJanela(janela);
    // No handler for the four app-specific channels: the client treats them as unavailable.
}
