#pragma once
// The conduct and photo moderation tabs: filters, summary counts, the automatic decisions and
// the staff reversals (photo, conduct case, AFK event, social-chat take-down).
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QPointer>
#include <QWidget>

class CampoTarvix;
class Jogo;
class Textos;
template <class T>
class CarregaApi;

// The summary lines of the counts.
QStringList estatisticaModeracaoAdmin(const std::vector<EstatisticaModeracaoAdmin>& estatistica, const Textos& tx);

class ModeracaoAdmin : public QWidget {
    Q_OBJECT
public:
    ModeracaoAdmin(Jogo& jogo, const QString& aba, DireitosAdmin pode, QWidget* pai = nullptr);
    CarregaApi<DocumentoModeracaoAdmin>* carga() const { return carga_; }
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    QWidget* montar(const DocumentoModeracaoAdmin& r);
    QWidget* cartao(const Textos& tx, const CasoModeracaoAdmin& registro);
    QWidget* evento(const Textos& tx, const EventoCondutaAdmin& ev);
    // Reason, request, reload; `geracao` set: dropped when the session changed meanwhile.
    QCoro::Task<> agir(std::function<QCoro::Task<>(QString motivo)> enviar, std::optional<qint64> geracao);

    Administracao adm_;
    QString lingua_;
    bool fotos_;
    DireitosAdmin pode_;
    QList<CampoTarvix*> filtros_;
    CarregaApi<DocumentoModeracaoAdmin>* carga_;
    OcupadoAdmin ocupado_;
};
