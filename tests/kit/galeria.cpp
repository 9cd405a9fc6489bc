/*
 * Turns each registered gallery picture into one parameterised test that builds its window, checks
 * it and saves a PNG. Registrars fill a shared list during static initialisation; GoogleTest then
 * walks it and, for each entry, makes a fresh object and calls its montar(). The saving methods
 * use non-fatal expectations and count their files in salvas, which the test reads last to catch a
 * picture that saved none.
 */
#include "tests/kit/galeria.h"

#include "ui/kit/feedback.h"
#include "ui/tema/estilos.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

std::vector<QuadroGaleria>& quadrosGaleria()
{
    // Built on the first call, so registrars in other translation units can push to it whatever
    // order static constructors run in.
    static std::vector<QuadroGaleria> q;
    return q;
}

namespace {

QString caminhoDe(const QWidget* w, const QWidget* janela)
{
    QStringList partes;
    for (; w && w != janela; w = w->parentWidget())
        partes.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return partes.join(u'/');
}

// Inside a scroll area a child may lie past the edge: the viewport clips it.
bool rolado(const QWidget* w, const QWidget* janela)
{
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

} // namespace

QStringList problemasDaJanela(const QWidget* janela)
{
    QStringList r;
    QList<const QWidget*> todos { janela };
    for (const QWidget* w : janela->findChildren<QWidget*>())
        todos << w;
    for (const QWidget* w : todos) {
        QSet<QString> nomes;
        for (const QObject* o : w->children()) {
            const auto* filho = qobject_cast<const QWidget*>(o);
            // Child windows and unnamed children are exempt. Of three siblings with one name, the
            // second and the third are both reported.
            if (!filho || filho->isWindow() || filho->objectName().isEmpty())
                continue;
            if (nomes.contains(filho->objectName()))
                r << QStringLiteral("two siblings named %1").arg(caminhoDe(filho, janela));
            nomes.insert(filho->objectName());
        }
        if (w == janela || !w->isVisibleTo(janela) || rolado(w, janela))
            continue;
        // In window coordinates: a widget 92 px wide at x = 1200 in a 1280 px window ends past the
        // edge and is reported.
        const QRect caixa(w->mapTo(janela, QPoint(0, 0)), w->size());
        if (!janela->rect().contains(caixa))
            r << QStringLiteral("%1 lies outside the window").arg(caminhoDe(w, janela));
    }
    return r;
}

void MesaGaleria::mostrar(QWidget* folha)
{
    j.nav->empilhar(rota(folha, { .animar = false }));
    processar();
}

void MesaGaleria::salvarJanela(JanelaKit& janela, const QString& nome)
{
    janela.quadros(std::chrono::milliseconds(320));
    processar();
    const QStringList problemas = problemasDaJanela(janela.janela.get());
    EXPECT_TRUE(problemas.isEmpty()) << qPrintable(nome) << ": " << qPrintable(problemas.join(QStringLiteral("; ")));
    salvarImagem(janela.foto(), nome);
}

void MesaGaleria::salvarImagem(const QImage& img, const QString& nome)
{
    EXPECT_EQ(img.size(), QSize(1280, 720) * img.devicePixelRatio()) << qPrintable(nome);
    const QString caminho = salvarPng(img, QStringLiteral("galeria-") + nome);
    EXPECT_TRUE(QFileInfo::exists(caminho)) << caminho.toStdString();
    ++salvas;
}

namespace {

class Galeria : public ::testing::TestWithParam<QuadroGaleria> {
protected:
    // The root widget installs the theme once; the gallery does the same.
    static void SetUpTestSuite() { instalarTema(*qApp); }
};

TEST_P(Galeria, Quadro)
{
    auto mesa = GetParam().fazer();
    mesa->montar();
    EXPECT_GT(mesa->salvas, 0) << "the picture saved nothing";
}

// GoogleTest evaluates ValuesIn during its initialisation in main, after the static registrars
// have run, so the list is complete by then.
INSTANTIATE_TEST_SUITE_P(Kit, Galeria, ::testing::ValuesIn(quadrosGaleria()),
    [](const ::testing::TestParamInfo<QuadroGaleria>& i) { return i.param.nome; });

} // namespace
