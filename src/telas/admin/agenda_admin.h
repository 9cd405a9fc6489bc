#pragma once
// The live-operations agenda tab: the server's timed events and, with "pode_editar", the editor
// that sends an event for the server's preview and applies only the event the server validated,
// and the sheet that ends one. Every change carries a written reason for the audit.
#include "src/estado/admin.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class OpcaoTarvix;
class RotuloTarvix;
class SeletorTarvix;
template <class T>
class CarregaApi;

// The editor of one event (or of a new one when `guardado` is null). Closes its panel with true
// once the validated event was applied.
class EditorAgendaAdmin : public QWidget {
    Q_OBJECT
public:
    EditorAgendaAdmin(Administracao adm, QString lingua, CatalogoAgenda cat, std::optional<EventoAgenda> guardado, QDateTime agora, QWidget* pai = nullptr);
    ~EditorAgendaAdmin() override;

    FormAgenda form() const;
    const std::optional<EventoAgenda>& validado() const { return validado_; }
    bool ocupado() const { return ocupado_; }
    // Preview (false) or apply (true).
    QCoro::Task<> enviar(bool aplicar);
    // The audience kind chosen: "novatos" starts at 7 days, any other kind with no value.
    void escolherSegmento(const QString& tipo);

private:
    void alterou();
    void atualizar();
    void atualizarSegmento();
    Json guardadoJson() const;

    Administracao adm_;
    QString lingua_;
    CatalogoAgenda cat_;
    std::optional<EventoAgenda> guardado_;
    std::optional<EventoAgenda> validado_;
    bool ocupado_ = false;
    QString segmento_;
    QHash<QString, QString> operacoes_;
    QHash<QString, CampoTarvix*> titulos_, textos_, efeitos_, quantidades_;
    QHash<QString, SeletorTarvix*> seletoresOp_;
    QList<CampoTarvix*> campos_;
    CampoTarvix *inicio_ = nullptr, *fim_ = nullptr, *imagem_ = nullptr, *segValor_ = nullptr, *motivo_ = nullptr;
    SeletorTarvix* seletorSegmento_ = nullptr;
    RotuloTarvix* validadaTexto_ = nullptr;
    QWidget* validada_ = nullptr;
    BotaoTarvix *previa_ = nullptr, *aplicar_ = nullptr;
};

// The sheet that ends an event now, with a reason. Closes its panel with true once ended.
class EncerrarAgendaAdmin : public QWidget {
    Q_OBJECT
public:
    EncerrarAgendaAdmin(Administracao adm, QString lingua, EventoAgenda evento, QWidget* pai = nullptr);
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> encerrar();

private:
    void atualizar();

    Administracao adm_;
    QString lingua_;
    EventoAgenda evento_;
    bool ocupado_ = false;
    CampoTarvix* motivo_;
    BotaoTarvix* botao_;
};

class AgendaAdmin : public QWidget {
    Q_OBJECT
public:
    explicit AgendaAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<DocumentoAgenda>* carga() const { return carga_; }

private:
    QWidget* montar(const DocumentoAgenda& r);
    QCoro::Task<> editar(CatalogoAgenda cat, std::optional<EventoAgenda> evento);
    QCoro::Task<> encerrar(EventoAgenda evento);
    // Opens the panel `construtor` builds; a confirmed change is announced and the tab reloaded.
    QCoro::Task<> emPainel(std::function<QWidget*()> construtor, int largura);

    Administracao adm_;
    QString lingua_;
    CarregaApi<DocumentoAgenda>* carga_;
};
