// The cost of a refresh of a full channel: merging 200 held and 200 new messages, then laying
// out and building a 200-message conversation; and opening a channel of 200 messages, up to its
// first frame on screen.
#include "src/chat_slim/conversa_slim.h"
#include "src/chat_slim/modelos_chat.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

std::vector<FalaChat> falas(qint64 primeiro, int n)
{
    std::vector<FalaChat> r;
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
    for (int i = 0; i < n; ++i) {
        FalaChat f;
        f.id = primeiro + i;
        f.autor.id = QStringLiteral("j%1").arg(i % 4);
        f.autor.nome = QStringLiteral("Jogador %1").arg(i % 4);
        f.texto = QStringLiteral("Mensagem número %1 do canal").arg(i);
        f.criadoEm = base.addSecs(i * 50);
        r.push_back(std::move(f));
    }
    return r;
}

void juntar200Mais200(benchmark::State& s)
{
    const auto atuais = falas(1, 200), novas = falas(101, 200);
    for (auto _ : s)
        benchmark::DoNotOptimize(juntarFalas(atuais, novas));
}
BENCHMARK(juntar200Mais200)->Unit(benchmark::kMicrosecond);

// The refresh's work on the data: the merge and the conversation's rows and blocks.
void juntarEMontar200(benchmark::State& s)
{
    const auto atuais = falas(1, 200), novas = falas(101, 200);
    for (auto _ : s) {
        auto lista = juntarFalas(atuais, novas);
        benchmark::DoNotOptimize(montarConversa(lista, QStringLiteral("j0"), 150));
    }
}
BENCHMARK(juntarEMontar200)->Unit(benchmark::kMicrosecond);

// A refresh that brings a channel of 200 from nothing: the merge, then the conversation made and
// laid out at its size (no frame painted).
void juntarEConversa200(benchmark::State& s)
{
    const auto atuais = falas(1, 200), novas = falas(101, 200);
    for (auto _ : s) {
        auto lista = juntarFalas(atuais, novas);
        ConversaSlim conversa({}, std::move(lista));
        conversa.resize(460, 400);
        conversa.setAttribute(Qt::WA_DontShowOnScreen);
        conversa.show();
        benchmark::DoNotOptimize(conversa.falas().size());
    }
}
BENCHMARK(juntarEConversa200)->Unit(benchmark::kMillisecond);

// Opening a channel: the conversation made, sized, laid out and painted once (its first
// frame, the newest messages in view).
void abrirConversa200(benchmark::State& s)
{
    auto lista = falas(1, 200);
    for (std::size_t i = 0; i < lista.size(); i += 7)
        lista[i].texto += QStringLiteral(" — uma frase mais longa que precisa de mais de uma linha para caber no balão");
    QImage quadro(460, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        QWidget janela;
        janela.resize(540, 400);
        auto* conversa = new ConversaSlim({ .meuId = QStringLiteral("j0") }, lista, &janela);
        conversa->setGeometry(0, 0, 460, 400);
        janela.show();
        QCoreApplication::processEvents();
        QPainter p(&quadro);
        conversa->render(&p);
        benchmark::DoNotOptimize(quadro.bits());
    }
}
BENCHMARK(abrirConversa200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
