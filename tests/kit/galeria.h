#pragma once
// The gallery: every component, and later every screen, drawn offscreen at 1280 x 720 into
// $TARVIX_SAIDA_TESTES/kit/galeria-<name>.png for people to look at. A picture registers itself
// with QUADRO_GALERIA and runs as its own test; every window it saves is checked: siblings have
// distinct object names, nothing shown lies outside its window, and Qt warned about nothing
// (the suites' warning handler fails the test on any warning).
#include "apoio_kit.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class MesaGaleria {
public:
    virtual ~MesaGaleria() = default;
    virtual void montar() = 0;

    // Pushes a sheet as a page of the gallery's window.
    void mostrar(QWidget* folha);
    // Runs 320 ms of frames, checks the window and saves galeria-<nome>.png.
    void salvar(const QString& nome) { salvarJanela(j, nome); }
    void salvarJanela(JanelaKit& janela, const QString& nome);
    // A picture drawn without a window (nothing to check but the file).
    void salvarImagem(const QImage& img, const QString& nome);

    JanelaKit j;
    int salvas = 0;
};

// What is wrong with a window's widgets (empty: nothing).
QStringList problemasDaJanela(const QWidget* janela);

struct QuadroGaleria {
    std::string nome;
    std::function<std::unique_ptr<MesaGaleria>()> fazer;
};
std::vector<QuadroGaleria>& quadrosGaleria();
inline void PrintTo(const QuadroGaleria& q, std::ostream* os) { *os << q.nome; }

struct RegistroGaleria {
    RegistroGaleria(const char* nome, std::function<std::unique_ptr<MesaGaleria>()> fazer)
    {
        quadrosGaleria().push_back({ nome, std::move(fazer) });
    }
};

#define QUADRO_GALERIA(Nome)                                                                                    \
    namespace {                                                                                                 \
    struct Quadro##Nome : MesaGaleria {                                                                         \
        void montar() override;                                                                                 \
    };                                                                                                          \
    const RegistroGaleria registro##Nome(#Nome, [] { return std::unique_ptr<MesaGaleria>(new Quadro##Nome); }); \
    }                                                                                                           \
    void Quadro##Nome::montar()
