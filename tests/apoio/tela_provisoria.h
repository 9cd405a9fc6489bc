#pragma once
// The navigation tests' screen double: its name (also its objectName), the arguments it was
// opened with, and a close button. Tests that open screens without linking them register it as
// the builder of the names they open (`TelasProvisorias`); the app refuses a name with no builder.
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/tema.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

class TelaProvisoria : public QWidget {
public:
    TelaProvisoria(const QString& nome, const QVariantMap& argumentos, QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setObjectName(nome);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(32, 32, 32, 32);
        l->setSpacing(12);

        auto* titulo = new QLabel(nome, this);
        titulo->setObjectName(QStringLiteral("provisoria-titulo"));
        titulo->setTextFormat(Qt::PlainText);
        titulo->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 600;").arg(paleta().texto.name()));
        l->addWidget(titulo);

        auto* args = new QLabel(textoArgumentos(argumentos), this);
        args->setObjectName(QStringLiteral("provisoria-argumentos"));
        args->setTextFormat(Qt::PlainText);
        args->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(paleta().apagado.name()));
        l->addWidget(args);
        l->addStretch(1);

        auto* fechar = new QPushButton(Textos::de(this).t(QStringLiteral("fechar")).toUpper(), this);
        fechar->setObjectName(QStringLiteral("provisoria-fechar"));
        fechar->setMinimumSize(120, 44);
        connect(fechar, &QPushButton::clicked, this, [this] { fecharRota(this); });
        l->addWidget(fechar, 0, Qt::AlignLeft);
    }

    // "chave: valor" lines, in key order.
    static QString textoArgumentos(const QVariantMap& argumentos)
    {
        QStringList linhas;
        for (auto it = argumentos.cbegin(); it != argumentos.cend(); ++it) {
            const QVariant& v = it.value();
            QString texto;
            if (!v.isValid() || v.isNull())
                texto = QStringLiteral("—");
            else if (v.typeId() == QMetaType::Bool)
                texto = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            else
                texto = v.toString();
            linhas << it.key() + QStringLiteral(": ") + texto;
        }
        return linhas.join(QLatin1Char('\n'));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paleta().fundo);
    }
};

// Registers the double for each of `nomes` that has no builder yet, and removes those again when
// it goes (a builder a test put in itself stays its own).
class TelasProvisorias {
public:
    explicit TelasProvisorias(const QStringList& nomes)
    {
        for (const QString& n : nomes) {
            if (registroTelas::registrada(n))
                continue;
            registroTelas::registrar(n, [](const PedidoTela& p) { return new TelaProvisoria(p.nome, p.argumentos); });
            nossas_ << n;
        }
    }
    ~TelasProvisorias()
    {
        for (const QString& n : nossas_)
            registroTelas::remover(n);
    }
    TelasProvisorias(const TelasProvisorias&) = delete;
    TelasProvisorias& operator=(const TelasProvisorias&) = delete;

private:
    QStringList nossas_;
};
