#pragma once
// The reminder that a guest account can be linked, shown at level milestones and never twice
// within a spacing. Its record {"marco", "em"} is kept in the preferences under the product
// word followed by "_conta_lembrete_v1".
#include "plataforma/data_hora.h"
#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/conta_jogo/modelos_conta.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>

class LembreteVincular {
public:
    LembreteVincular(QString produto, QList<int> marcos, std::chrono::seconds espacamento)
        : chave_(produto + QStringLiteral("_conta_lembrete_v1"))
        , marcos_(std::move(marcos))
        , espacamento_(espacamento)
    {
        std::sort(marcos_.begin(), marcos_.end());
    }

    const QString& chave() const { return chave_; }
    bool mostradoNestaExecucao() const { return mostrado_; }

    // The largest milestone reached, or none below the first.
    std::optional<int> marcoDe(qint64 nivel) const
    {
        const int m = marco(nivel);
        return m ? std::optional<int>(m) : std::nullopt;
    }

    // The largest milestone not above the level; 0 below the first.
    int marco(qint64 nivel) const
    {
        int m = 0;
        for (int x : marcos_)
            if (x <= nivel)
                m = x;
        return m;
    }

    bool deveMostrar(qint64 nivel) const
    {
        if (mostrado_)
            return false;
        const int m = marco(nivel);
        if (m == 0)
            return false;
        const Json r = registro();
        if (json::truncado(r, "marco", 0, 1'000'000).value_or(0) >= m)
            return false;
        // A time without a zone is local time; one written with a zone (older records) is read
        // with it. A time in the future counts as less than the spacing.
        const std::optional<QDateTime> em = lerDataHoraIso(json::em(r, "em"));
        if (em && em->msecsTo(Relogio::atual().agora()) < std::chrono::duration_cast<std::chrono::milliseconds>(espacamento_).count())
            return false;
        return true;
    }

    // The record's time: local date and time with milliseconds and no zone designator.
    static QString textoEm(const QDateTime& instante)
    {
        return instante.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    QCoro::Task<> registrarMostrado(qint64 nivel)
    {
        mostrado_ = true;
        Json r = Json::object();
        r["marco"] = marco(nivel);
        r["em"] = textoEm(Relogio::atual().agora()).toStdString();
        // A record that cannot be stored only means the reminder may come again.
        co_await Preferencias::instancia().definirTexto(chave_, qs(r.dump()));
    }

private:
    // An unreadable record reads as empty.
    Json registro() const
    {
        const auto t = Preferencias::instancia().texto(chave_);
        if (!t)
            return Json::object();
        const auto j = json::lerExterno(t->toUtf8());
        return j && j->is_object() ? *j : Json::object();
    }

    QString chave_;
    QList<int> marcos_;
    std::chrono::seconds espacamento_;
    bool mostrado_ = false;
};

class QWidget;

// The reminder sheet: the guest's summary and one link button per provider, then e-mail.
// Resumes with the chosen provider id, or none for "not now" and a dismissal.
QCoro::Task<std::optional<QString>> mostrarLembreteVincular(QWidget* contexto, ResumoConta resumo, QStringList provedores);
