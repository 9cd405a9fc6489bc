/*
 * Lays out a bare screen from a name and its arguments: title, argument text and close button in
 * one column. The constructor turns the map into text once, through textoArgumentos, so a later
 * change to the map doesn't show. paintEvent fills the background behind the labels.
 */
#include "src/navegacao/tela_provisoria.h"

#include "src/l10n/textos.h"
#include "ui/kit/feedback.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TelaProvisoria::TelaProvisoria(const QString& nome, const QVariantMap& argumentos, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(nome);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(32, 32, 32, 32);
    l->setSpacing(12);

    auto* titulo = new QLabel(nome, this);
    titulo->setObjectName(QStringLiteral("provisoria-titulo"));
    titulo->setTextFormat(Qt::PlainText);
    titulo->setStyleSheet(QStringLiteral("color: #f2e6c9; font-size: 22px; font-weight: 600;"));
    l->addWidget(titulo);

    // Arguments may carry outside text (ids, names): shown as plain text.
    auto* args = new QLabel(textoArgumentos(argumentos), this);
    args->setObjectName(QStringLiteral("provisoria-argumentos"));
    args->setTextFormat(Qt::PlainText);
    args->setStyleSheet(QStringLiteral("color: #b9b3a6; font-size: 15px;"));
    l->addWidget(args);
    // Takes the spare height, which keeps the text at the top and the button at the bottom.
    l->addStretch(1);

    auto* fechar = new QPushButton(Textos::de(this).t(QStringLiteral("fechar")).toUpper(), this);
    fechar->setObjectName(QStringLiteral("provisoria-fechar"));
    fechar->setMinimumSize(120, 44);
    // With `this` as context the connection ends with the widget, so the lambda can't run on a
    // destroyed screen.
    connect(fechar, &QPushButton::clicked, this, [this] { fecharRota(this); });
    l->addWidget(fechar, 0, Qt::AlignLeft);
}

QString TelaProvisoria::textoArgumentos(const QVariantMap& argumentos)
{
    QStringList linhas;
    for (auto it = argumentos.cbegin(); it != argumentos.cend(); ++it) {
        const QVariant& v = it.value();
        QString texto;
        // Tested before any conversion, because a null value would turn into empty text. A map of
        // id 7 and x null gives "id: 7" and "x: —".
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

void TelaProvisoria::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x12, 0x14, 0x1c));
}
