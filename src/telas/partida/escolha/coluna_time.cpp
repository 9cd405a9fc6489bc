/*
 * Draws one team's column on the hero selection screen and opens the picker of quick phrases.
 * ColunaTime::atualizar receives the whole state, matches the number of cards to the entries, lays
 * them out and passes each card its derived VagaCartao through definir. A card keeps what it was
 * given and paints its frame and texts itself, while the hero icon and the avatar are child
 * widgets placed over that painting. The own column sits with pictures on the left and may carry a
 * phrase bar; the other one is mirrored. abrirFrasesEscolha is a coroutine that builds the picker
 * and reports the chosen id through a callback.
 */
#include "src/telas/partida/escolha/coluna_time.h"

#include "sim/src/dados/frases.h"
#include "src/l10n/textos.h"
#include "src/partida/hud/texto_cabe.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/telas/partida/escolha/visuais.h"
#include "src/widgets/avatar.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by team like tpTimes below, so a team's colour and name must keep the same position in
// both. atualizar keeps the index at 0 or 1.
const std::uint32_t corTime[2] = { paleta().ciano.rgba(), paleta().rosa.rgba() };

QString chaveStatus(VagaCartao::Status s)
{
    using S = VagaCartao::Status;
    switch (s) {
    case S::pronto:
        return QStringLiteral("es_pronto");
    case S::selecionando:
        return QStringLiteral("es_selecionando");
    case S::proximo:
        return QStringLiteral("es_proximo");
    case S::aguardando:
        return QStringLiteral("es_aguardando");
    case S::sugerindo:
        return QStringLiteral("es_sugerindo");
    // A shown hero has no status key: textoStatus handles that case first and uses the hero's
    // name. Leaving out a default lets the compiler point at a status added later.
    case S::heroi:
        break;
    }
    return {};
}

const sim::TextoL tpIa { "IA", "AI", "AI" };
const sim::TextoL tpTimes[2] = { { "AURORA", "AURORA", "オーロラ" }, { "UMBRA", "UMBRA", "アンブラ" } };

} // namespace

// ---- Card ----

CartaoVaga::CartaoVaga(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("cartao-vaga"));
    // The icon exists from the start and is only hidden and shown, while the avatar is created by
    // definir when first needed. Both are children of the card, so Qt deletes them with it.
    icone_ = new IconeTile(QString(), QString(), false, this);
    icone_->hide();
}

// Leaves 4 pixels above and below within the limits: a card 50 high gets a picture of 42, one 34
// high gets 30 and one 80 high gets 54.
double CartaoVaga::ladoFoto() const { return std::clamp(height() - 8.0, 30.0, 54.0); }

// Stores the data for paintEvent and brings the two picture widgets in line with it. At most one
// of them ends up visible; a hidden opponent without a hero has neither, and paintEvent draws a
// question mark instead.
void CartaoVaga::definir(const EntradaRoster& e, const VagaCartao& v, int posicao, std::uint32_t corColuna, bool colunaMinha, int segundos)
{
    vaga_ = v;
    posicao_ = posicao;
    corColuna_ = corColuna;
    colunaMinha_ = colunaMinha;
    segundos_ = segundos;
    const Textos tx = Textos::de(this);
    const TP tp(TP::linguaDe(this));
    QString nome;
    // Checked first, so a concealed player, bot or not, appears only as a numbered opponent.
    if (v.escondido)
        nome = tx.t(QStringLiteral("es_adversario"), { { QStringLiteral("n"), QString::number(posicao) } });
    else if (e.bot)
        nome = e.nome.value_or(QString()) + QStringLiteral(" · ") + tp.t(tpIa);
    else
        nome = e.nome.value_or(QString());
    // The lane goes before the name on the same line, and a filled-in player gets the fill label
    // in place of the lane.
    if (!e.rota.isEmpty()) {
        const QString faixa = e.preenchimento ? tx.t(QStringLiteral("rota205_preenchimento")) : tx.t(QStringLiteral("rota_") + e.rota);
        segundaLinha_ = faixa + QStringLiteral(" · ") + nome;
    } else {
        segundaLinha_ = nome;
    }
    // The texts are painted rather than held in labels, so a screen reader learns them only
    // through this name. It needs vaga_ and segundaLinha_ to be set already.
    setAccessibleName(textoStatus() + QStringLiteral(", ") + segundaLinha_);

    if (!v.heroiCartao.isEmpty()) {
        // The skin is passed only once the pick is locked; until then the hero appears with an
        // empty skin.
        icone_->definir(v.heroiCartao, v.travado ? e.skin : QString(), false);
        icone_->definirOpacidade(v.esmaecido ? 0.55 : 1);
        icone_->show();
        if (avatar_)
            avatar_->hide();
    } else {
        icone_->hide();
        if (!v.escondido) {
            DadosAvatar jogador { .id = e.conta.value_or(QString::number(e.slot)),
                .nome = e.nome.value_or(QStringLiteral("?")),
                .avatar = e.avatar,
                .moldura = e.moldura,
                .tamanho = ladoFoto() };
            // Identifies everything the avatar was built from, so repeated updates reuse the
            // widget. The null separator keeps neighbouring fields apart: "ab" with "c" differs
            // from "a" with "bc". It has to be built before `jogador` is moved from below.
            const QString chave = QStringList { jogador.id, jogador.nome, jogador.avatar, jogador.moldura, QString::number(ladoFoto()) }.join(QChar(0));
            if (!avatar_ || chave != jogadorAvatar_) {
                delete avatar_;
                avatar_ = new AvatarTarvix(std::move(jogador), this);
                jogadorAvatar_ = chave;
            }
            // A child created after its parent is already visible stays hidden until it is shown.
            avatar_->show();
        } else if (avatar_) {
            avatar_->hide();
        }
    }
    posicionarFoto();
    update();
}

QString CartaoVaga::textoStatus() const
{
    if (vaga_.status == VagaCartao::Status::heroi)
        return maiusculas(nomeDoHeroi(vaga_.heroiCartao, TP::linguaDe(this)));
    return maiusculas(Textos::de(this).t(chaveStatus(vaga_.status)));
}

// Clearing the key makes the next definir build an avatar for the new size. Until then the
// existing one is just given the new rectangle.
void CartaoVaga::resizeEvent(QResizeEvent*)
{
    jogadorAvatar_.clear(); // the avatar's size follows the card
    posicionarFoto();
}

void CartaoVaga::posicionarFoto()
{
    const double a = ladoFoto();
    // The other team's picture is mirrored to the right edge: on a card 200 wide and 50 high the
    // side is 42, so x is 152 and y is 4. paintEvent repeats this formula, and the two must change
    // together or the text will no longer line up with the picture.
    const double x = colunaMinha_ ? 6 : width() - 6 - a;
    const QRect r(int(x), int((height() - a) / 2), int(a), int(a));
    icone_->setGeometry(r);
    if (avatar_)
        avatar_->setGeometry(r);
}

void CartaoVaga::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor coluna = QColor::fromRgba(corColuna_);
    const QColor ouro = paleta().ouro;
    VidroPintor { vaga_.destaque ? ouro : coluna, 8, 0.66, vaga_.destaque, vaga_.naVez }.pintar(p, rect());
    const double a = ladoFoto();
    const QRectF foto(colunaMinha_ ? 6 : width() - 6 - a, (height() - a) / 2, a, a);
    // No child widget is visible in this case, so the placeholder is painted where the picture
    // would be.
    if (vaga_.heroiCartao.isEmpty() && vaga_.escondido) {
        VidroPintor { coluna, 0.2 * a, 0.72, false, false }.pintar(p, foto);
        pintarTexto(p, foto, QStringLiteral("?"), tituloEstilo(0.5 * a, { .cor = comAlfa(coluna, 0.8) }), { .alinhamento = Qt::AlignCenter });
    }
    // The text column beside the picture.
    const bool mostrarSegundos = vaga_.meu && vaga_.naVez;
    const QString seg = QString::number(segundos_);
    // The countdown changes to the error colour at 5 seconds and below.
    const EstiloTexto estiloSeg = tituloEstilo(16, { .cor = segundos_ > 5 ? paleta().ciano : paleta().erro });
    const double larguraSeg = mostrarSegundos ? std::ceil(larguraTexto(seg, estiloSeg)) + 4 : 0;
    // The text takes what the picture leaves, with a gap of 7 and a margin of 6. On an own card
    // 200 wide with a 42 picture it starts at 55 and is 139 wide, or 115 when the countdown takes
    // 24.
    const QRectF texto = colunaMinha_ ? QRectF(foto.right() + 7, 4, width() - foto.right() - 7 - 6 - larguraSeg, height() - 8)
                                      : QRectF(6, 4, foto.left() - 7 - 6, height() - 8);
    const Qt::Alignment lado = colunaMinha_ ? Qt::AlignLeft : Qt::AlignRight;
    const bool cadeado = vaga_.travado && !vaga_.escondido;
    // The 14 pixels are the 11 of the padlock plus a gap of 3. The floor of zero keeps a very
    // narrow card from giving a negative width.
    const double larguraStatus = std::max(0.0, texto.width() - (cadeado ? 14 : 0));
    const QString status = textoStatus();
    // Long states ("SELECIONANDO") shrink to fit the card before they are cut.
    const EstiloTexto estiloStatus = estiloQueCabe(status, tituloEstilo(12.5, { .cor = QColor::fromRgba(vaga_.cor), .espaco = 0.8 }), larguraStatus, 9.5);
    // Measured at the full size and not at the shrunken one, so the second line stays at the same
    // height whatever the status says.
    const double h1 = alturaLinhas(tituloEstilo(12.5));
    const EstiloTexto estilo2 = colunaMinha_ && vaga_.meu ? corpoEstilo(11, { .cor = ouro, .peso = 800 })
                                                          : corpoEstilo(11, { .cor = paleta().apagado, .peso = 500 });
    const double h2 = alturaLinhas(estilo2);
    // Centres the two lines as one block; when they are taller than the card's text area they
    // start at its top.
    const double y0 = texto.top() + std::max(0.0, (texto.height() - h1 - h2) / 2);
    const double usado = std::min(larguraStatus, std::ceil(larguraTexto(status, estiloStatus)));
    QRectF rStatus(texto.left(), y0, larguraStatus, h1);
    pintarTexto(p, rStatus, status, estiloStatus, { .alinhamento = lado | Qt::AlignVCenter, .maxLinhas = 1 });
    if (cadeado) {
        // In the own column the padlock follows the end of the painted status, whose width is
        // capped by the room it had. In the mirrored column the status ends 14 pixels before the
        // edge and the padlock fills the last 11.
        const double xc = colunaMinha_ ? rStatus.left() + usado + 3 : texto.right() - 11;
        pintarIcone(p, QRectF(xc, y0 + (h1 - 11) / 2, 11, 11), Gx::cadeado, ouro);
    }
    pintarTexto(p, QRectF(texto.left(), y0 + h1, texto.width(), h2), segundaLinha_, estilo2, { .alinhamento = lado | Qt::AlignVCenter, .maxLinhas = 1 });
    if (mostrarSegundos)
        pintarTexto(p, QRectF(width() - 6 - larguraSeg, 0, larguraSeg, height()), seg, estiloSeg, { .alinhamento = Qt::AlignRight | Qt::AlignVCenter });
}

// ---- Column ----

ColunaTime::ColunaTime(bool minha, std::function<void(const QString&)> falar, QWidget* pai)
    : QWidget(pai)
    , minha_(minha)
    , falar_(std::move(falar))
{
    setObjectName(minha ? QStringLiteral("coluna-meu-time") : QStringLiteral("coluna-outro-time"));
    // Without a callback, or for the other team, barra_ and frases_ stay null, and the rest of the
    // class tests them before use.
    if (minha_ && falar_) {
        barra_ = new QWidget(this);
        barra_->setObjectName(QStringLiteral("barra-frases"));
        auto* l = new QHBoxLayout(barra_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        // The button's callback goes through this guarded pointer, so a tap handled after the
        // column is gone does nothing.
        QPointer<ColunaTime> eu(this);
        auto* botao = new IconeToque({ .icone = Gx::chat, .rotulo = Textos::de(pai).t(QStringLiteral("es_frases")), .aoTocar = [eu] {
                                          if (eu) {
                                              auto t = abrirFrasesEscolha(eu, eu->falar_);
                                              // Nobody waits for the picker here. Dropping a QCoro
                                              // task does not cancel its coroutine, so the picker
                                              // goes on by itself.
                                              Q_UNUSED(t);
                                          }
                                      },
            .cor = paleta().ciano,
            .tamanho = 22 });
        botao->setObjectName(QStringLiteral("abrir-frases"));
        l->addWidget(botao);
        frases_ = new RotuloTarvix(QString(), corpoEstilo(11), { .maxLinhas = 2 });
        frases_->setObjectName(QStringLiteral("frase-recente"));
        l->addWidget(frases_, 1);
    }
}

QString ColunaTime::textoFrases() const { return frases_ ? frases_->texto() : QString(); }

void ColunaTime::atualizar(const Dados& d)
{
    // Any team number outside 0 and 1 is pulled into range before it indexes the colour and name
    // tables; the other column takes the opposite value.
    time_ = minha_ ? std::clamp(d.meuTime, 0, 1) : 1 - std::clamp(d.meuTime, 0, 1);
    bool mudouQuantidade = false;
    // Cards are added or removed only at the end, so the remaining ones keep their widgets and
    // avatars between updates.
    while (cartoes_.size() < d.entradas.size()) {
        auto* c = new CartaoVaga(this);
        c->show();
        cartoes_.push_back(c);
        mudouQuantidade = true;
    }
    while (cartoes_.size() > d.entradas.size()) {
        delete cartoes_.back();
        cartoes_.pop_back();
        mudouQuantidade = true;
    }
    // New cards need their geometry before definir runs, because the avatar's size is taken from
    // the card's height.
    if (mudouQuantidade)
        dispor();
    const QString lingua = TP::linguaDe(this);
    for (std::size_t i = 0; i < d.entradas.size(); ++i) {
        const EntradaRoster& e = d.entradas[i];
        // The rules on what this viewer may see are applied here, once per entry; the card only
        // displays the result. Its position is passed counting from 1.
        const VagaCartao v = vagaDoCartao(e, minha_, d.esconder, d.meuSlot, d.slotsDaVez, d.modo);
        cartoes_[i]->definir(e, v, int(i) + 1, corTime[time_], minha_, d.segundos);
        std::optional<QString> fala;
        // Speech is looked up for the own team only, so the other column's cards are always given
        // none.
        if (minha_)
            if (const std::optional<FalaEscolha> m = falaRecente(d.chat, e.slot, d.agoraMs))
                fala = textoDaFala(*m, lingua);
        cartoes_[i]->definirFala(fala);
    }
    if (frases_) {
        if (d.chat.empty()) {
            frases_->definirEstilo(corpoEstilo(10.5, { .cor = paleta().apagado }));
            frases_->definirTexto(Textos::de(this).t(QStringLiteral("es_frases_dica")));
        } else {
            // The bar keeps the last message however old it is, while the cards above pass the
            // current time to falaRecente.
            const FalaEscolha& m = d.chat.back();
            const QString& nome = m.nome;
            frases_->definirEstilo(corpoEstilo(11));
            frases_->definirTexto((nome.isEmpty() ? QString() : nome) + QStringLiteral(": ") + textoDaFala(m, lingua));
        }
    }
    update();
}

void ColunaTime::resizeEvent(QResizeEvent*) { dispor(); }

// Stacks the cards between the 26 pixel title and the 48 pixel phrase bar. In a column 400 high
// with the bar, 326 remain; cards of 60 would then start at 26, 92, 158 and so on, with 6 between
// them.
void ColunaTime::dispor()
{
    const double topo = 26;
    const double barra = barra_ ? 48 : 0;
    const double H = std::max(0.0, height() - topo - barra);
    const double h = alturaCartao(int(cartoes_.size()), H);
    double y = topo;
    for (CartaoVaga* c : cartoes_) {
        c->setGeometry(0, int(y), width(), int(h));
        y += h + 6;
    }
    if (barra_)
        barra_->setGeometry(0, height() - 48, width(), 48);
}

void ColunaTime::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor cor = QColor::fromRgba(corTime[time_]);
    const QString nome = TP(TP::linguaDe(this)).t(tpTimes[time_]);
    const EstiloTexto estilo = tituloEstilo(15, { .cor = cor, .espaco = 2 });
    const double lt = std::ceil(larguraTexto(nome, estilo)) + 2;
    // The width covers a 3 pixel stripe, a gap of 6 and the name, so the other team's title can be
    // set against the right edge. With a name 80 wide in a column of 200 the stripe starts at 111
    // and the name at 120.
    const double total = 3 + 6 + lt;
    const double x = minha_ ? 0 : width() - total;
    p.fillRect(QRectF(x, 5, 3, 16), cor);
    pintarTexto(p, QRectF(x + 9, 0, lt, 26), nome, estilo, { .maxLinhas = 1 });
}

// ---- Quick-phrase picker ----

QStringList frasesDoSeletor()
{
    QStringList r;
    for (const sim::FraseRapida* f : sim::frasesDaEscolha())
        r << qs(f->id);
    // The two general phrases are added only if the phrase table has them. The picker dereferences
    // the lookup of each id without a check, so whatever this list returns must be known to
    // fraseRapida.
    for (const char* id : { "boa_sorte", "vamos_juntos" })
        if (sim::fraseRapida(id))
            r << QString::fromLatin1(id);
    return r;
}

QCoro::Task<> abrirFrasesEscolha(QWidget* contexto, std::function<void(const QString&)> falar)
{
    // Covers a null context: the language and the title below are read from that widget.
    QPointer<QWidget> guarda(contexto);
    if (!guarda)
        co_return;
    const QString lingua = TP::linguaDe(contexto);
    const QString titulo = Textos::de(contexto).t(QStringLiteral("es_frases_titulo"));
    // The builder captures copies of the texts and the callback, so it does not refer to
    // `contexto` when it runs.
    auto construtor = [lingua, titulo, falar]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("frases-escolha"));
        auto* col = new QVBoxLayout(w);
        col->addWidget(new CabecalhoPainel(titulo, new IconeTarvix(Gx::chat, 24, paleta().ciano)));
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        // Lets the chips take the width of the visible area, so they wrap there instead of running
        // off to the side.
        area->setWidgetResizable(true);
        auto* chips = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, chips);
        for (const QString& id : frasesDoSeletor()) {
            const sim::FraseRapida* f = sim::fraseRapida(id.toStdString());
            const QString texto = qs(f->texto.em(lingua.toStdString()));
            // Phrases made for the selection get the cyan border, the general ones a gold border
            // and a different background.
            const bool escolha = f->categoria == "escolha";
            auto* rotulo = new RotuloTarvix(texto, corpoEstilo(13.5, { .cor = paleta().texto, .peso = 700 }));
            auto* painel = new PainelTarvix(rotulo, QMarginsF(12, 9, 12, 9),
                { .cor = escolha ? paleta().superficie : paleta().painel,
                    .borda = comAlfa(escolha ? paleta().ciano : paleta().ouro, escolha ? 0.5 : 0.6),
                    .chanfro = 7,
                    .opacidade = 0.88 });
            // The phrase is reported first and the panel closed after it. The callback may have
            // destroyed the panel by then, which is why the pointer is tested again.
            QPointer<QWidget> janela(w);
            auto* toque = new ToqueTarvix({ .filho = painel, .aoTocar = [falar, id, janela] {
                                               if (falar)
                                                   falar(id);
                                               if (janela)
                                                   fecharRota(janela);
                                           },
                .semantica = texto });
            toque->setObjectName(QStringLiteral("frase-") + id);
            fluxo->addWidget(toque);
        }
        area->setWidget(chips);
        semFundo(area);
        col->addWidget(area, 1);
        return w;
    };
    auto painel = abrirPainel(contexto, construtor, { .largura = 520 });
    co_await std::move(painel);
}

#include "moc_coluna_time.cpp"
