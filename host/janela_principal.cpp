/*
 * Restores the window's geometry from an INI file at construction and writes it back as it
 * changes. Move, resize and window-state events go to the base class first, then start a shared
 * single-shot timer whose timeout saves. The settings object and the timer are children of the
 * window, so Qt deletes them with it.
 */
#include "host/janela_principal.h"

#include "plataforma/caminhos.h"

#include <QCloseEvent>
#include <QDir>
#include <QSettings>
#include <QTimer>

namespace {
QString arquivoPadrao() { return QDir(diretorioSuporte()).filePath(QStringLiteral("janela.ini")); }
} // namespace

JanelaPrincipal::JanelaPrincipal(const QString& arquivoQuadro)
    : ajustes_(new QSettings(arquivoQuadro.isEmpty() ? arquivoPadrao() : arquivoQuadro, QSettings::IniFormat, this))
    , salvarDepois_(new QTimer(this))
{
    setObjectName(QString::fromLatin1(nomeQuadro));
    setWindowTitle(QStringLiteral("Tarvix"));
    resize(larguraPadrao, alturaPadrao); // no frame around the content: this is the content size
    const QByteArray salvo = ajustes_->value(QString::fromLatin1(nomeQuadro)).toByteArray();
    if (!salvo.isEmpty())
        restaurado_ = restoreGeometry(salvo);
    // Moves and resizes come in bursts: save once they settle.
    salvarDepois_->setSingleShot(true);
    salvarDepois_->setInterval(300);
    connect(salvarDepois_, &QTimer::timeout, this, &JanelaPrincipal::salvarQuadro);
}

JanelaPrincipal::~JanelaPrincipal() = default;

void JanelaPrincipal::salvarQuadro()
{
    ajustes_->setValue(QString::fromLatin1(nomeQuadro), saveGeometry());
    ajustes_->sync();
}

void JanelaPrincipal::quadroMudou()
{
    // Changes while the window is hidden schedule nothing. Starting a running timer restarts its
    // 300 ms, so events at 0, 200 and 400 ms give one save, at 700 ms.
    if (isVisible())
        salvarDepois_->start();
}

void JanelaPrincipal::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    quadroMudou();
}

void JanelaPrincipal::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    quadroMudou();
}

void JanelaPrincipal::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        quadroMudou();
}

void JanelaPrincipal::closeEvent(QCloseEvent* e)
{
    // Saves at once, since a pending timer may not fire before the program ends.
    salvarQuadro();
    QMainWindow::closeEvent(e);
}

#include "moc_janela_principal.cpp"
