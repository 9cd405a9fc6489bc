#pragma once
// Where the kit meets the application. The kit links no app module: the tap and error sounds,
// the fields of a caught error, the currency balances, the artwork it shows and the graphics
// quality come through these seams, which the app plugs once at start (src/ligacao/ligacao_kit.cpp).
// Left alone the kit runs silent, with blank art and generic errors, so it can be tried by itself.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

// The kit's sounds; tests may put recorders in their place.
struct SonsKit {
    std::function<void()> toque;
    std::function<void()> erro;
};

// What the kit needs to know of a caught error: whether it came from the server's API, and its
// fields.
struct ErroVisto {
    bool api = false;
    QString codigo;
    int status = 0;
    Json corpo = Json::object();
};

// The balances a screen frame shows, and the notice that they changed (may be null).
struct FonteMoedas {
    std::function<qint64()> lumens;
    std::function<qint64()> prismas;
    QPointer<Notificador> aviso;
};

// Artwork read in the background; announces every finished read.
class ImagemKit : public Notificador {
public:
    using Notificador::Notificador;
    virtual QString caminho() const = 0;
    virtual QImage imagem() const = 0;
};

struct LigacaoKit {
    SonsKit sons;
    std::function<ErroVisto(const std::exception_ptr&)> verErro;
    // A currency's coin at a side length.
    std::function<QWidget*(const QString& moeda, double tamanho)> iconeMoeda;
    // The backdrop art (the lobby's when `imagem` is none), owned by `dono`.
    std::function<ImagemKit*(const std::optional<QString>& imagem, QWidget* dono)> fundo;
    // Whether the graphics quality is the lowest; `avisoGraficos` announces when it may change.
    std::function<bool()> graficosBaixos;
    QPointer<Notificador> avisoGraficos;
    // The bytes of an asset (the kit's icons); throws when nobody has it.
    std::function<QCoro::Task<QByteArray>(QString chave)> lerAtivo;
    // An icon's picture from those bytes (null when refused): pack files are outside input.
    std::function<QImage(const QByteArray& bytes)> decodificarIcone;
};

// The seams in use. `ligarKit` replaces them all (unset members keep the kit's own default) and
// remembers them for `restaurarSonsKit`.
const LigacaoKit& ligacaoKit();
void ligarKit(LigacaoKit l);

// The sounds in use (tests swap them) and back to the plugged ones.
SonsKit& sonsKit();
void restaurarSonsKit();

ErroVisto verErro(const std::exception_ptr& erro);
// A coin widget for the currency: the app's art, or an empty box of the size.
QWidget* novoIconeMoeda(const QString& moeda, double tamanho);
