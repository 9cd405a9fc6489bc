#pragma once
// Picking a picture or a short video from disk for a report: a choice sheet, the file open panel,
// then a capped read; a picture is cleaned into a PNG, a video checked as it is.
#include "src/suporte/zyr_api.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ZyrSessao;

class ZyrMidia {
public:
    // The file open panel: a context and the type group's label; the chosen path or none.
    using AbrirArquivo = std::function<QCoro::Task<std::optional<QString>>(QWidget* contexto, QString rotulo)>;

    // The attachment, or none when the player backs out or the guard turns invalid. Fails with
    // ZyrFalha ("anexo_invalido", "video_invalido") or a format error of the checks.
    static QCoro::Task<std::optional<ZyrAnexo>> escolher(QWidget* contexto, QString lingua, QPointer<ZyrSessao> sessao, AbrirArquivo abrir);
    // From a chosen path on.
    static QCoro::Task<std::optional<ZyrAnexo>> deArquivo(QString caminho, QPointer<ZyrSessao> sessao);
    // The real open panel (one file of the picture and video types).
    static QCoro::Task<std::optional<QString>> painelDoSistema(QWidget* contexto, QString rotulo);
};
