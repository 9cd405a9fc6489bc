#include "src/chat_slim/conversa_slim.h"

#include "ui/kit/toque.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 minutosDoBloco = 5;

bool mesmoDia(const FalaChat& a, const FalaChat& b) { return a.criadoEm.date() == b.criadoEm.date(); }

// Whole minutes between the two, either way round.
qint64 minutosEntre(const FalaChat& a, const FalaChat& b) { return std::llabs(a.criadoEm.msecsTo(b.criadoEm)) / 60000; }

// A wrapping text as wide as its longest line, up to `largura`.
void larguraDoTexto(QLabel* l, double largura)
{
    const QFontMetrics fm(l->font());
    int natural = 0;
    for (const QString& linha : l->text().split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(linha) + 2);
    l->setMinimumWidth(std::min(natural, int(largura)));
    l->setMaximumWidth(int(largura));
}

QLabel* rotuloChat(const QString& texto, const EstiloChat& e, QWidget* pai = nullptr)
{
    QLabel* l = rotuloChatSlim(texto, e);
    if (pai)
        l->setParent(pai);
    return l;
}

// The message text, with the switch between the translation and the text as written.
class TextoDaFala : public QWidget {
public:
    TextoDaFala(const FalaChat& f, const TemaChatSlim& tema, const TextosChatSlim& tx, bool traduzir, EstiloChat estilo, double largura, QWidget* pai = nullptr)
        : QWidget(pai)
    {
        auto [mostrado, traduzida] = f.textoPara(tx.lingua, traduzir);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        texto_ = rotuloChat(mostrado, estilo);
        texto_->setWordWrap(true);
        largura_ = largura;
        larguraDoTexto(texto_, largura);
        l->addWidget(texto_);
        if (!traduzida)
            return;
        traducao_ = mostrado;
        original_ = f.texto;
        auto* alvo = new AlvoToque;
        alvo->setObjectName(QStringLiteral("chat-slim-original-%1").arg(f.id));
        auto* la = new QHBoxLayout(alvo);
        la->setContentsMargins(0, 0, 0, 0);
        linha_ = rotuloChat({}, tema.estilo({ .tamanho = 10.5, .cor = tema.apagado }), alvo);
        la->addWidget(linha_);
        la->addStretch();
        l->addWidget(alvo);
        alvo->definirAoTocar([this, &tx] {
            verOriginal_ = !verOriginal_;
            atualizar(tx);
        });
        atualizar(tx);
    }

private:
    void atualizar(const TextosChatSlim& tx)
    {
        texto_->setText(verOriginal_ ? original_ : traducao_);
        larguraDoTexto(texto_, largura_);
        linha_->setText(verOriginal_ ? tx.verTraducao : tx.traduzido + QStringLiteral(" · ") + tx.verOriginal);
        if (auto* a = qobject_cast<AlvoToque*>(linha_->parentWidget()))
            a->definirSemantica(linha_->text());
    }

    QLabel* texto_ = nullptr;
    QLabel* linha_ = nullptr;
    QString traducao_, original_;
    double largura_ = 0;
    bool verOriginal_ = false;
};

// The bubble: rounded corners with a sharper one at the block's tail; a right-click is the
// long press.
class BalaoChat : public QWidget {
public:
    BalaoChat(QColor fundo, QColor borda, double raio, int cantoAgudo, std::function<void()> aoPressionarLongo, QWidget* pai = nullptr)
        : QWidget(pai)
        , fundo_(fundo)
        , borda_(borda)
        , raio_(raio)
        , canto_(cantoAgudo)
        , longo_(std::move(aoPressionarLongo))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        double raios[4] = { raio_, raio_, raio_, raio_ }; // top left, top right, bottom right, bottom left
        if (canto_ >= 0)
            raios[canto_] = 4;
        QPainterPath c;
        c.moveTo(r.left() + raios[0], r.top());
        c.lineTo(r.right() - raios[1], r.top());
        c.quadTo(r.topRight(), { r.right(), r.top() + raios[1] });
        c.lineTo(r.right(), r.bottom() - raios[2]);
        c.quadTo(r.bottomRight(), { r.right() - raios[2], r.bottom() });
        c.lineTo(r.left() + raios[3], r.bottom());
        c.quadTo(r.bottomLeft(), { r.left(), r.bottom() - raios[3] });
        c.lineTo(r.left(), r.top() + raios[0]);
        c.quadTo(r.topLeft(), { r.left() + raios[0], r.top() });
        p.setPen(QPen(borda_, 1));
        p.setBrush(fundo_);
        p.drawPath(c);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton && longo_) {
            e->accept();
            longo_();
            return;
        }
        QWidget::mousePressEvent(e);
    }

private:
    QColor fundo_, borda_;
    double raio_;
    int canto_;
    std::function<void()> longo_;
};

// The new-messages line: an alert-coloured rule with the text in the middle.
class SeparadorDeNovas : public QWidget {
public:
    SeparadorDeNovas(QString texto, const TemaChatSlim& tema)
        : texto_(std::move(texto))
        , tema_(tema)
    {
        setObjectName(QStringLiteral("chat-slim-separador-novas"));
        setFixedHeight(22);
        setAccessibleName(texto_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const EstiloChat e = tema_.estilo({ .tamanho = 11, .peso = 800, .cor = tema_.alerta });
        p.setFont(e.fonte());
        const int larguraTexto = p.fontMetrics().horizontalAdvance(texto_) + 16;
        const int meio = height() / 2;
        const int x0 = (width() - larguraTexto) / 2;
        p.setPen(QPen(tema_.alerta, 1));
        p.drawLine(8, meio, x0, meio);
        p.drawLine(x0 + larguraTexto, meio, width() - 8, meio);
        p.setPen(e.cor);
        p.drawText(QRect(x0, 0, larguraTexto, height()), Qt::AlignCenter, texto_);
    }

private:
    QString texto_;
    const TemaChatSlim& tema_;
};

// The author's portrait when the host gives none: the initial in a circle.
class RetratoInicial : public QWidget {
public:
    RetratoInicial(const AutorChat& a, const TemaChatSlim& tema, double lado)
        : inicial_(a.nome.isEmpty() ? QStringLiteral("?") : a.nome.left(1).toUpper())
        , tema_(tema)
    {
        setFixedSize(int(lado), int(lado));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tema_.borda, 1));
        p.setBrush(tema_.balaoOutro);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(tema_.texto);
        p.setFont(tema_.estilo({ .tamanho = height() * 0.42, .peso = 800 }).fonte());
        p.drawText(rect(), Qt::AlignCenter, inicial_);
    }

private:
    QString inicial_;
    const TemaChatSlim& tema_;
};

AlvoToque* tocavel(QWidget* filho, const QString& nome, const QString& semantica, std::function<void()> acao)
{
    auto* a = new AlvoToque;
    a->setObjectName(nome);
    auto* l = new QHBoxLayout(a);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(filho);
    a->definirSemantica(semantica);
    if (acao)
        a->definirAoTocar(std::move(acao));
    return a;
}

} // namespace

std::vector<ItemConversa> montarConversa(const std::vector<FalaChat>& falas, const std::optional<QString>& meuId, qint64 lidoAte)
{
    std::vector<ItemConversa> r;
    r.reserve(falas.size() + 4);
    bool novasPostas = false;
    for (std::size_t i = 0; i < falas.size(); ++i) {
        const FalaChat& f = falas[i];
        const FalaChat* ant = i > 0 ? &falas[i - 1] : nullptr;
        const FalaChat* prox = i + 1 < falas.size() ? &falas[i + 1] : nullptr;
        bool separou = false;
        if (!ant || !mesmoDia(*ant, f)) {
            r.push_back({ ItemConversa::Tipo::dia, int(i) });
            separou = true;
        }
        const bool meu = meuId && f.autor.id == *meuId && !f.sistema;
        if (!novasPostas && lidoAte > 0 && f.id > lidoAte && !meu) {
            r.push_back({ ItemConversa::Tipo::novas, int(i) });
            novasPostas = true;
            separou = true;
        }
        if (f.sistema) {
            r.push_back({ ItemConversa::Tipo::sistema, int(i) });
            continue;
        }
        const bool inicio = separou || !ant || ant->sistema || ant->autor.id != f.autor.id || minutosEntre(*ant, f) >= minutosDoBloco;
        const bool fim = !prox || prox->sistema || prox->autor.id != f.autor.id || minutosEntre(f, *prox) >= minutosDoBloco || !mesmoDia(f, *prox);
        r.push_back({ ItemConversa::Tipo::fala, int(i), meu, inicio, fim });
    }
    return r;
}

QString textoDia(const QDate& dia, const QDate& hoje, const TextosChatSlim& tx)
{
    if (dia == hoje)
        return tx.hoje;
    if (dia == hoje.addDays(-1))
        return tx.ontem;
    if (tx.lingua == QLatin1String("pt"))
        return dia.toString(QStringLiteral("dd/MM"));
    if (tx.lingua == QLatin1String("ja"))
        return dia.toString(QStringLiteral("M/d"));
    return dia.toString(QStringLiteral("MM/dd"));
}

QString horaChat(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm")); }

double larguraMaxBalao(double larguraTela) { return std::clamp(std::clamp(larguraTela, 280.0, 560.0) * 0.74, 180.0, 340.0); }

ConversaSlim::ConversaSlim(EntradasConversa e, std::vector<FalaChat> falas, QWidget* pai)
    : QScrollArea(pai)
    , e_(std::move(e))
    , falas_(std::move(falas))
{
    setObjectName(QStringLiteral("chat-slim-lista"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    corpo_ = new QWidget;
    corpo_->setAutoFillBackground(false);
    coluna_ = new QVBoxLayout(corpo_);
    coluna_->setContentsMargins(8, 8, 8, 8);
    coluna_->setSpacing(0);
    setWidget(corpo_);

    pilula_ = new AlvoToque(this);
    pilula_->setObjectName(QStringLiteral("chat-slim-novas-abaixo"));
    auto* lp = new QHBoxLayout(pilula_);
    lp->setContentsMargins(12, 5, 12, 5);
    textoPilula_ = rotuloChat({}, e_.tema->estilo({ .tamanho = 12, .peso = 800, .cor = e_.tema->acento }), pilula_);
    lp->addWidget(textoPilula_);
    lp->addWidget(rotuloChat(QStringLiteral("↓"), e_.tema->estilo({ .tamanho = 12, .peso = 800, .cor = e_.tema->acento }), pilula_));
    pilula_->setStyleSheet(QStringLiteral("AlvoToque{background:%1;border:1px solid %2;border-radius:12px;}").arg(e_.tema->fundo.name(), e_.tema->borda.name()));
    pilula_->setAttribute(Qt::WA_StyledBackground);
    static_cast<AlvoToque*>(pilula_)->definirAoTocar([this] { irParaOFim(true); });
    pilula_->hide();

    animacao_ = new QVariantAnimation(this);
    animacao_->setDuration(240);
    animacao_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animacao_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    connect(animacao_, &QVariantAnimation::finished, this, [this] { encostarNoFim(4); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { aoRolar(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { aoRolar(); });

    montar();
    irParaOFim(false);
}

QWidget* ConversaSlim::pilula() const { return pilula_; }

void ConversaSlim::definirFalas(std::vector<FalaChat> falas)
{
    const qint64 ultimoAntigo = falas_.empty() ? 0 : falas_.back().id;
    int chegadas = 0;
    bool minha = false;
    for (const auto& f : falas)
        if (f.id > ultimoAntigo) {
            ++chegadas;
            minha = minha || (e_.meuId && f.autor.id == *e_.meuId);
        }
    // A refresh that brought nothing new keeps the rows as they are.
    const bool igual = falas.size() == falas_.size()
        && std::equal(falas.begin(), falas.end(), falas_.begin(), [](const FalaChat& a, const FalaChat& b) {
               return a.id == b.id && a.texto == b.texto && a.removida == b.removida && a.traducoes == b.traducoes;
           });
    falas_ = std::move(falas);
    if (!igual)
        montar();
    if (chegadas == 0)
        return;
    if (!noFim_ && !minha && ultimoAntigo != 0) {
        novas_ += chegadas;
        posicionarPilula();
        return;
    }
    irParaOFim(ultimoAntigo != 0);
}

void ConversaSlim::montar()
{
    const int posicao = verticalScrollBar()->value();
    while (QLayoutItem* it = coluna_->takeAt(0)) {
        if (QWidget* w = it->widget())
            delete w;
        delete it;
    }
    const TemaChatSlim& tema = *e_.tema;
    const TextosChatSlim& tx = *e_.textos;
    const double larguraBalao = larguraMaxBalao(window() ? window()->width() : 560);
    const QDate hoje = QDateTime::currentDateTime().date();
    for (const ItemConversa& item : montarConversa(falas_, e_.meuId, e_.lidoAte)) {
        const FalaChat& f = falas_[std::size_t(item.indice)];
        switch (item.tipo) {
        case ItemConversa::Tipo::dia: {
            auto* l = rotuloChat(textoDia(f.criadoEm.date(), hoje, tx), tema.estilo({ .tamanho = 11, .peso = 700, .cor = tema.apagado }));
            l->setAlignment(Qt::AlignCenter);
            l->setContentsMargins(0, 6, 0, 6);
            coluna_->addWidget(l);
            break;
        }
        case ItemConversa::Tipo::novas:
            coluna_->addWidget(new SeparadorDeNovas(tx.novasMensagens, tema));
            break;
        case ItemConversa::Tipo::sistema: {
            auto* caixa = new QWidget;
            caixa->setObjectName(QStringLiteral("chat-slim-fala-%1").arg(f.id));
            auto* lc = new QHBoxLayout(caixa);
            lc->setContentsMargins(0, 4, 0, 7);
            auto* moldura = new QWidget;
            moldura->setObjectName(QStringLiteral("fala-sistema"));
            moldura->setAttribute(Qt::WA_StyledBackground);
            moldura->setStyleSheet(QStringLiteral("#fala-sistema{background:%1;border:1px solid rgba(%2,%3,%4,128);border-radius:10px;}")
                                       .arg(tema.superficie.name())
                                       .arg(tema.borda.red())
                                       .arg(tema.borda.green())
                                       .arg(tema.borda.blue()));
            auto* lm = new QHBoxLayout(moldura);
            lm->setContentsMargins(12, 6, 12, 6);
            lm->addWidget(new TextoDaFala(f, tema, tx, e_.traduzir, tema.estilo({ .tamanho = 12, .peso = 700 }), larguraBalao));
            lc->addStretch();
            lc->addWidget(moldura);
            lc->addStretch();
            coluna_->addWidget(caixa);
            break;
        }
        case ItemConversa::Tipo::fala: {
            auto* linha = new QWidget;
            linha->setObjectName(QStringLiteral("chat-slim-fala-%1").arg(f.id));
            auto* lh = new QHBoxLayout(linha);
            lh->setContentsMargins(0, 0, 0, 0);
            lh->setSpacing(0);
            std::function<void()> longo;
            if (!f.removida) {
                auto acao = item.meu ? e_.aoRetirar : e_.aoAcoes;
                if (acao)
                    longo = [acao, f] { acao(f); };
            }
            // The tail corner: own bottom right at a block end; others top left when not a start.
            const int canto = item.meu ? (item.fim ? 2 : -1) : (item.inicio ? -1 : 0);
            auto* balao = new BalaoChat(item.meu ? tema.balaoMeu : tema.balaoOutro, item.meu ? tema.acentoFundo : tema.borda, tema.raioPequeno, canto, longo);
            balao->setObjectName(QStringLiteral("chat-slim-balao-%1").arg(f.id));
            auto* lb = new QVBoxLayout(balao);
            lb->setContentsMargins(10, 6, 10, 6);
            lb->setSpacing(2);
            if (item.meu) {
                auto* t = rotuloChat(f.texto, tema.estilo());
                t->setWordWrap(true);
                larguraDoTexto(t, larguraBalao - 20);
                lb->addWidget(t);
                auto* h = rotuloChat(horaChat(f.criadoEm), tema.estilo({ .tamanho = 10, .peso = 600, .cor = tema.apagado }));
                h->setAlignment(Qt::AlignRight);
                lb->addWidget(h);
                lh->addSpacing(40);
                lh->addStretch();
                lh->addWidget(balao);
            } else {
                lb->addWidget(new TextoDaFala(f, tema, tx, e_.traduzir, tema.estilo(), larguraBalao - 20));
                const QString rotuloAutor = tx.verPerfil + QStringLiteral(" · ") + f.autor.nome;
                auto tocar = e_.aoTocarAutor ? std::function<void()>([acao = e_.aoTocarAutor, f] { acao(f); }) : std::function<void()>();
                auto* colunaRetrato = new QWidget;
                colunaRetrato->setFixedWidth(38);
                auto* lr = new QVBoxLayout(colunaRetrato);
                lr->setContentsMargins(0, 0, 0, 0);
                if (item.inicio) {
                    QWidget* foto = e_.retrato ? e_.retrato(f.autor, 32) : nullptr;
                    if (!foto)
                        foto = new RetratoInicial(f.autor, tema, 32);
                    foto->setObjectName(QStringLiteral("chat-slim-autor-foto-%1").arg(f.id));
                    lr->addWidget(tocavel(foto, QStringLiteral("chat-slim-retrato-%1").arg(f.id), rotuloAutor, tocar), 0, Qt::AlignTop | Qt::AlignLeft);
                }
                lr->addStretch();
                lh->addWidget(colunaRetrato);
                auto* direita = new QWidget;
                auto* ld = new QVBoxLayout(direita);
                ld->setContentsMargins(0, 0, 0, 0);
                ld->setSpacing(2);
                if (item.inicio) {
                    auto* cab = new QWidget;
                    cab->setObjectName(QStringLiteral("chat-slim-autor-nome-%1").arg(f.id));
                    auto* lcab = new QHBoxLayout(cab);
                    lcab->setContentsMargins(0, 0, 0, 0);
                    lcab->setSpacing(6);
                    lcab->addWidget(rotuloChat(f.autor.nome, tema.estilo({ .tamanho = 12, .peso = 800, .cor = tema.ouro })));
                    if (f.autor.nivel > 0)
                        lcab->addWidget(rotuloChat(tx.nivel + QLatin1Char(' ') + QString::number(f.autor.nivel), tema.estilo({ .tamanho = 10, .peso = 800, .cor = tema.apagado })));
                    lcab->addWidget(rotuloChat(horaChat(f.criadoEm), tema.estilo({ .tamanho = 10, .peso = 600, .cor = tema.apagado })));
                    lcab->addStretch();
                    ld->addWidget(tocavel(cab, QStringLiteral("chat-slim-nome-%1").arg(f.id), rotuloAutor, tocar));
                }
                ld->addWidget(balao, 0, Qt::AlignLeft);
                lh->addWidget(direita);
                lh->addStretch();
                lh->addSpacing(36);
            }
            coluna_->addWidget(linha);
            coluna_->addSpacing(item.fim ? 7 : 2);
            break;
        }
        }
    }
    coluna_->addStretch();
    verticalScrollBar()->setValue(posicao);
}

void ConversaSlim::irParaOFim(bool animado)
{
    QPointer<ConversaSlim> eu(this);
    QTimer::singleShot(0, this, [this, eu, animado] {
        if (!eu)
            return;
        corpo_->adjustSize();
        const int alvo = verticalScrollBar()->maximum();
        if (animado) {
            animacao_->stop();
            animacao_->setStartValue(verticalScrollBar()->value());
            animacao_->setEndValue(alvo);
            animacao_->start();
        } else {
            verticalScrollBar()->setValue(alvo);
            QTimer::singleShot(0, this, [this] { encostarNoFim(4); });
        }
        if (novas_ != 0 || !noFim_) {
            novas_ = 0;
            noFim_ = true;
            posicionarPilula();
        }
    });
}

void ConversaSlim::encostarNoFim(int tentativas)
{
    if (tentativas <= 0)
        return;
    QScrollBar* b = verticalScrollBar();
    if (b->value() >= b->maximum() - 1)
        return;
    b->setValue(b->maximum());
    QTimer::singleShot(0, this, [this, tentativas] { encostarNoFim(tentativas - 1); });
}

void ConversaSlim::aoRolar()
{
    if (animacao_->state() == QAbstractAnimation::Running)
        return;
    QScrollBar* b = verticalScrollBar();
    const bool noFim = b->value() >= b->maximum() - 48;
    if (noFim != noFim_ || (noFim && novas_ > 0)) {
        noFim_ = noFim;
        if (noFim)
            novas_ = 0;
        posicionarPilula();
    }
}

void ConversaSlim::posicionarPilula()
{
    if (novas_ <= 0) {
        pilula_->hide();
        return;
    }
    textoPilula_->setText(e_.textos->novas(novas_));
    static_cast<AlvoToque*>(pilula_)->definirSemantica(textoPilula_->text());
    pilula_->adjustSize();
    pilula_->move((width() - pilula_->width()) / 2, height() - pilula_->height() - 8);
    pilula_->show();
    pilula_->raise();
}

void ConversaSlim::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    posicionarPilula();
}

void ConversaSlim::wheelEvent(QWheelEvent* e)
{
    // A wheel turn upwards at the top is the pull-to-refresh.
    if (e->angleDelta().y() > 0 && verticalScrollBar()->value() <= verticalScrollBar()->minimum() && e_.aoAtualizar) {
        e->accept();
        e_.aoAtualizar();
        return;
    }
    QScrollArea::wheelEvent(e);
}
