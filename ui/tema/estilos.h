#pragma once
// Every size, colour and duration of the kit's components, once. Painters and widgets take
// these by const reference; `estilos()` holds the one set the kit uses.
#include "ui/tema/tema.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <array>
#include <chrono>

class QApplication;

using Ms = std::chrono::milliseconds;

// ---- The application ----

// The toolkit's own pieces the kit does not paint itself: the application palette and font,
// tool tips, menus and scroll bars.
struct EstiloAplicacao {
    EstiloTexto texto = corpoEstilo(14);
    QColor fundo = paleta().fundo;
    QColor superficie = paleta().superficie;
    QColor campo = comAlfa(paleta().painel, 0.6);
    QColor apagado = paleta().apagado;
    QColor destaque = paleta().ciano;
    QColor sobreDestaque = paleta().sobreCiano;
    QColor erro = paleta().erro;
    struct Caixa {
        QColor fundo, borda;
        double larguraBorda;
        EstiloTexto texto;
    };
    Caixa dica { paleta().painel, paleta().linha, 1.2, corpoEstilo(12.5) };
    Caixa menu { paleta().superficie, paleta().linha, 1.2, corpoEstilo(14) };
    QColor menuSelecionado = paleta().painel;
    QColor alcaRolagem = paleta().linha;
    QColor alcaRolagemAtiva = comAlfa(paleta().ciano, 0.6); // under the pointer or dragged
};

// ---- Panel ----

// What each panel chooses.
struct EstiloPainel {
    QColor cor = paleta().superficie;
    QColor borda = paleta().linha;
    double chanfro = 12;
    double opacidade = 0.88;
    bool operator==(const EstiloPainel&) const = default;
};

// What every panel shares.
struct AparenciaPainel {
    double brilhoAte = 0.45; // sheen from the top down to this fraction of the height
    QColor brilho = QColor(255, 255, 255, 11); // white at 4.5 %
    double sombraDe = 0.72; // shade band from this fraction to the bottom
    QColor sombra = QColor(0, 0, 0, 31); // black at 12 %
    double larguraBorda = 1.0;
    double opacidadeBorda = 0.9;
    double luzRecuo = 4; // top light line: from cut + 4 to width - 4
    double luzY = 0.8;
    double luzLargura = 1.2;
    double luzMistura = 0.5; // halfway between the border colour and white
    double luzOpacidade = 0.4;
};

// ---- Buttons and basic components ----

enum class VarianteBotao { primario,
    ouro,
    secundario,
    perigo,
    prisma };

struct CoresBotao {
    QList<QColor> gradiente; // top to bottom
    QColor texto;
    QColor borda;
    bool plano = false;
};

struct EstiloBotao {
    std::array<CoresBotao, 5> cores;
    double tamanhoTextoGrande = 26, tamanhoTexto = 17;
    double espacoGrande = 3, espaco = 1.4;
    int pesoSemMaiusculas = 600;
    double intervaloIcone = 8;
    double tamanhoSubtitulo = 11;
    int pesoSubtitulo = 700;
    double opacidadeSubtitulo = 0.8;
    double ladoGiro = 22, tracoGiro = 2.4;
    Ms periodoArco { 1333 }; // the loading arc's turn
    double arco = 270; // degrees of the loading arc
    double larguraMinimaGrande = 180, alturaMinimaGrande = 64;
    double larguraMinima = 88, alturaMinima = 48;
    double recuoGrande = 28, recuo = 18, recuoVertical = 6;
    double opacidadeDesligado = 0.45;
    // A disabled label still has to be read: on a dimmed filled face it turns to the face's
    // light tint and stays this opaque.
    double opacidadeRotuloDesligado = 0.85;
    double escalaPressionado = 0.96;
    Ms duracaoPressao { 90 };
    double chanfroGrande = 14, chanfro = 9;
    double brilhoAte = 0.45;
    QColor brilho = QColor(255, 255, 255, 41); // white at 16 %
    double bordaPlano = 1.4, opacidadeBordaPlano = 0.75;
    double borda = 1.2, opacidadeBorda = 0.9;
    // Taps on the button while pressed: a white veil over the face.
    QColor veuPressionado = QColor(255, 255, 255, 26);
    QColor veuSobre = QColor(255, 255, 255, 13);
    // A currency gem on a face of its own colour sits in a dark well so it keeps its shape.
    QColor pocoIcone = comAlfa(paleta().fundo, 0.55);
    double raioPoco = 0.68; // of the icon's longer side

    const CoresBotao& de(VarianteBotao e) const { return cores[size_t(e)]; }
};

struct EstiloCarregando {
    double lado = 40;
    Ms periodo { 1400 };
    std::array<QColor, 3> cores { paleta().ciano, paleta().violeta, paleta().rosa };
    double ponta = 0.62; // the shard's second corner, as a fraction of the radius
    double desvio = 0.7; // its angle after the first corner, in radians
    double opacidadeBase = 0.55, opacidadeVariacao = 0.45;
    double intervaloTexto = 10;
    EstiloTexto texto = corpoEstilo(14, { .cor = paleta().apagado });
    double ladoGiro = 16; // GiroTarvix
};

struct EstiloSelo {
    QColor cor = paleta().rosa;
    double raio = 9;
    double anel = 1.5;
    QColor corAnel = paleta().fundo;
    double minimo = 18;
    double recuo = 4;
    EstiloTexto texto = corpoEstilo(10.5, { .altura = 1.1, .cor = paleta().branco, .peso = 800 });
    int limite = 99;
    QString excesso = QStringLiteral("99+");
};

struct EstiloChipMoeda {
    double icone = 20;
    double intervalo = 6;
    EstiloTexto valor = tituloEstilo(17, { .espaco = 0.4 });
    QColor corPrismas = QColor::fromRgba(0xFFE2D4FF);
    QColor corLumens = QColor::fromRgba(0xFFC9F6FF);
    double intervaloMais = 4;
    double ladoMais = 18, raioMais = 3;
    QColor maisPrismas = paleta().violeta, maisLumens = paleta().teal;
    QColor corIconeMais = paleta().branco;
    double iconeMais = 13, recuoMais = 2.5;
    QMarginsF recuoPainel { 6, 4, 4, 4 };
    EstiloPainel painel { paleta().superficie, paleta().linha, 8, 0.78 };
    double alturaMinima = 48;
};

struct EstiloBarraProgresso {
    double fracaoChanfro = 0.5;
    double clarear = 0.3; // the fill's left end: the colour 30 % of the way to white
};

struct EstiloAbas {
    double intervalo = 6;
    EstiloTexto rotulo = EstiloTexto { .tamanho = 12, .cor = paleta().apagado, .peso = 700, .espaco = 1, .altura = 1.12 };
    QColor rotuloSelecionado = paleta().branco;
    double intervaloSelo = 6;
    QMarginsF recuo { 12, 5, 12, 5 };
    EstiloPainel selecionada { paleta().teal, paleta().ciano, 6, 0.88 };
    EstiloPainel normal { paleta().superficie, paleta().linha, 6, 0.88 };
    double alturaMinima = 44;
};

struct EstiloTituloSecao {
    double larguraBarra = 4, alturaBarra = 16;
    QColor barra = paleta().ciano;
    double intervalo = 8;
    EstiloTexto titulo = tituloEstilo(16);
    double acima = 4, abaixo = 6;
};

struct EstiloCabecalho {
    double intervaloLider = 10;
    EstiloTexto titulo = tituloEstilo(20, { .cor = paleta().ciano });
    int maxLinhas = 2;
    double iconeFechar = 22;
    QColor corFechar = paleta().apagado;
    double abaixo = 8;
};

struct EstiloBotaoIcone {
    double tamanho = 44;
    QColor cor = paleta().texto;
    QColor fundo = comAlfa(paleta().painel, 0.8);
    QColor anel = comAlfa(paleta().ouro, 0.45);
    double larguraAnel = 1;
    double recuo = 4;
    double fracaoIcone = 0.54;
    double raioTinta = 0.6;
    QColor tinta = QColor(255, 255, 255, 31);
};

struct EstiloEstadoVazio {
    double recuo = 16;
    double icone = 40;
    QColor corIcone = paleta().apagado;
    double intervalo = 8;
    EstiloTexto texto = corpoEstilo(15, { .cor = paleta().apagado });
    double larguraMaxima = 420;
    double intervaloAcao = 12;
};

struct EstiloEscalaTablet {
    double base = 440;
    double minimo = 0.82, maximo = 1.7;
    double tolerancia = 0.02;
};

struct EstiloToque {
    double tamanhoMinimo = 44;
    double icone = 22;
    QColor corIcone = paleta().texto;
    double minimoIcone = 48;
    double opacidadeIconeDesligado = 0.5;
    QColor corIconeDesligado = paleta().apagado;
    // The platform's ink: a veil while pressed, a lighter one under the pointer.
    QColor tinta = QColor(255, 255, 255, 31);
    QColor tintaSobre = QColor(255, 255, 255, 13);
};

// ---- Highlights ----

struct EstiloMarco {
    Ms periodo { 1600 };
    QColor cor = paleta().ouro;
    double traco = 1.8;
    double recuo = 3, variacao = 2;
    double opacidadeBase = 0.45, opacidadeVariacao = 0.45;
    double valorParado = 0.5;
};

struct EstiloFaixaBrilho {
    Ms duracao { 1200 };
    QColor cor = QColor::fromRgba(0x33FFF3C7);
    double margem = 50; // the band enters and leaves this far outside the box
    double largura = 24; // top edge width
    double inclinacaoBaixo = 4, recuoBaixo = 20; // bottom edge: x + 4 to x - 20
};

struct EstiloVooMoedas {
    Ms duracao { 800 };
    int gemas = 4;
    double atraso = 0.06, voo = 0.82;
    double espalhar = 24, arco = 48;
    double raio = 5, raioExtra = 3;
    double losango = 0.65;
    QColor prismas = paleta().violeta;
    QColor outras = QColor::fromRgba(0xFF7FE7FF);
    QColor brilho = paleta().texto;
    double larguraBrilho = 1.5;
    double brilhoTopo = 0.6, brilhoBase = 0.25;
};

// ---- Feedback and modals ----

struct EstiloToast {
    Ms duracao { 2600 };
    double margemTopo = 10;
    double larguraMaxima = 520;
    QMarginsF recuo { 16, 10, 16, 10 };
    EstiloPainel normal { paleta().painel, paleta().ciano, 12, 0.88 };
    EstiloPainel erro { QColor::fromRgba(0xFF3A1220), paleta().erro, 12, 0.88 };
    EstiloTexto texto = corpoEstilo(14.5, { .peso = 700 });
};

struct EstiloModal {
    QColor barreira = QColor(0, 0, 0, 158); // black at 62 %
    double margem = 12;
    double larguraPadrao = 560;
    double alturaMaxima = 0.94; // of the window
    QMarginsF recuo { 16, 10, 16, 14 };
    EstiloPainel painel { paleta().superficie, comAlfa(paleta().ciano, 0.6), 12, 0.97 };
    Ms duracao { 180 };
    double escalaInicial = 0.96;
    double intervaloBotoes = 10, intervaloLinhasBotoes = 8;

    double larguraConfirmar = 460;
    EstiloTexto textoConfirmar = corpoEstilo(15);
    double abaixoTexto = 14;

    double larguraGasto = 460;
    double iconeCabecalho = 28;
    EstiloTexto item = corpoEstilo(16, { .peso = 700 });
    double abaixoItem = 10;
    double iconePreco = 30, intervaloIconePreco = 8;
    EstiloTexto preco = tituloEstilo(30, { .cor = QColor::fromRgba(0xFFE2D4FF) });
    double intervaloSaldo = 14;
    EstiloTexto saldo = corpoEstilo(14, { .cor = paleta().apagado });
    double intervaloFalta = 8;
    EstiloTexto falta = corpoEstilo(14, { .cor = paleta().erro, .peso = 700 });
    double abaixoPreco = 14;
    double iconePegarMais = 18;

    double larguraPergunta = 480;
    double abaixoTextoPergunta = 12;

    Ms rotaEntrada { 220 }, rotaSaida { 160 };
    double rotaDeslize = 0.03; // of the page width
};

// ---- Form controls ----

struct EstiloCampo {
    QColor preenchimento = paleta().campo;
    QColor borda = paleta().linha;
    double larguraBorda = 1;
    QColor bordaFoco = paleta().ciano;
    double larguraBordaFoco = 2;
    QColor bordaErro = paleta().erro;
    EstiloTexto rotulo = corpoEstilo(14, { .cor = paleta().apagado });
    EstiloTexto rotuloFlutuante = corpoEstilo(11, { .cor = paleta().apagado });
    EstiloTexto contador = corpoEstilo(11, { .cor = paleta().apagado });
    EstiloTexto erro = corpoEstilo(12, { .cor = paleta().erro });
    EstiloTexto texto = corpoEstilo(15);
    double intervaloRotulo = 4;
    QMarginsF recuo { 12, 8, 12, 8 };
    double alturaMinima = 52;
    double iconeOlho = 22, iconeOcultar = 16;
    QColor corOlho = paleta().ciano;
    QChar mascara = QChar(0x2022); // "•"
};

struct EstiloSeletor {
    EstiloTexto rotulo = corpoEstilo(15, { .peso = 700 });
    double tamanhoCompacto = 13.5;
    double intervaloSeta = 4;
    double seta = 14;
    QColor corSeta = paleta().ciano;
    QMarginsF recuoCompacto { 8, 6, 8, 6 };
    QMarginsF recuo { 12, 8, 12, 8 };
    EstiloPainel painel { paleta().superficie, paleta().linha, 6, 0.85 };
    double larguraPainel = 420;
    double check = 24;
    QColor corCheck = paleta().ciano;
    double alturaItemMenu = 48;
    EstiloTexto itemMenu = corpoEstilo(13.5);
    QColor itemMenuAtual = paleta().ciano;
    QMarginsF recuoItemMenu { 16, 0, 16, 0 };
    EstiloPainel menu { paleta().superficie, paleta().linha, 8, 1.0 };
    double larguraBordaMenu = 1.2;
    QColor menuSobre = comAlfa(paleta().painel, 0.6);
};

struct EstiloGrupoOpcoes {
    EstiloTexto rotulo = tituloEstilo(14, { .cor = paleta().apagado });
    QColor rotuloEscolhido = paleta().branco;
    double extra = 28;
    double altura = 44;
    double recuo = 8;
    EstiloPainel escolhida { paleta().teal, paleta().ciano, 8, 0.88 };
    EstiloPainel normal { paleta().superficie, paleta().linha, 8, 0.88 };
    double intervalo = 6;
};

struct EstiloOpcao {
    EstiloTexto rotulo = corpoEstilo(13, { .cor = paleta().apagado, .peso = 800 });
    QColor rotuloSelecionado = paleta().branco;
    QMarginsF recuo { 12, 7, 12, 7 };
    EstiloPainel selecionada { paleta().teal, paleta().ciano, 6, 0.88 };
    EstiloPainel normal { paleta().superficie, paleta().linha, 6, 0.88 };
};

struct EstiloDeslizante {
    double trilho = 5;
    QColor ativo = paleta().ciano, inativo = paleta().painel;
    double polegar = 18, cortePolegar = 3.5;
    QColor corPolegar = paleta().branco;
    QColor sombra = QColor(0, 0, 0, 138); // black at 54 %
    double descidaSombra = 1.5;
    QColor contorno = paleta().ciano;
    double larguraContorno = 2;
    QColor halo = comAlfa(paleta().ciano, 0.18);
    double raioHalo = 20;
    QColor indicador = paleta().teal;
    EstiloTexto textoIndicador = corpoEstilo(12, { .peso = 800 });
    double altura = 44;
    double recuo = 12;
    double opacidadeDesligado = 0.45;
};

struct EstiloAlternador {
    double largura = 52, altura = 26, recuo = 3, chanfro = 7;
    EstiloPainel ligado { paleta().teal, paleta().ciano, 7, 1.0 };
    EstiloPainel desligado { paleta().painel, paleta().linha, 7, 1.0 };
    double borda = 1.4;
    double polegar = 20, chanfroPolegar = 5;
    QColor polegarLigado = paleta().ciano, polegarDesligado = paleta().apagado;
    QColor brilho = comAlfa(paleta().ciano, 0.6);
    double desfoque = 8;
    Ms duracao { 160 };
    double larguraArea = 60, alturaArea = 44;
    double opacidadeDesligado = 0.45;
};

struct EstiloMarcador {
    double lado = 24, chanfro = 6, borda = 1.6;
    EstiloPainel ligado { paleta().teal, paleta().ciano, 6, 1.0 };
    EstiloPainel desligado { paleta().painel, paleta().linha, 6, 1.0 };
    double check = 16;
    QColor corCheck = paleta().branco;
    Ms duracao { 140 };
    double area = 44, intervalo = 4;
};

struct EstiloLinha {
    double alturaCompacta = 44, altura = 52;
    QMarginsF recuo { 8, 4, 8, 4 };
    QColor selecao = comAlfa(paleta().ciano, 0.12);
    double barra = 3;
    QColor corBarra = paleta().ciano;
    double icone = 22, caixaIcone = 32;
    QColor corIcone = paleta().ciano;
    double intervaloIcone = 12;
    EstiloTexto titulo = corpoEstilo(15, { .peso = 700 });
    double tituloCompacto = 14;
    EstiloTexto subtitulo = corpoEstilo(12.5, { .cor = paleta().apagado });
    int maxLinhas = 2;
    double intervaloFinal = 8;
};

struct EstiloLink {
    QColor cor = paleta().ciano;
    double tamanho = 14;
    int peso = 600;
    QMarginsF recuo { 8, 4, 8, 4 };
    QColor desligado = paleta().apagado;
};

// ---- Screen frame and backdrop ----

struct EstiloTela {
    double alturaBarra = 52;
    double larguraVoltar = 56;
    double iconeVoltar = 28;
    QColor corVoltar = paleta().ciano;
    EstiloTexto titulo = tituloEstilo(22, { .espaco = 2 });
    double intervaloMoedas = 6;
    double margemDireita = 10;
    double regra = 1, margemRegra = 12;
    QColor corRegra = paleta().ciano;
    QColor fundo = paleta().fundo;
    double escurecer = 0.78;
    int particulas = 10;
};

struct EstiloFundoArena {
    QColor fundo = paleta().fundo;
    std::chrono::milliseconds periodo { 40'000 };
    std::chrono::microseconds publicarApos { 33'332 };
    double derivaX = 14, derivaY = 6;
    double escala = 1.08, escalaVariacao = 0.04;
    double veuTopo = 0.8, veuMeio = 0.35, posicaoMeio = 0.45, veuBaseExtra = 0.3;
    unsigned semente = 7;
    double velocidadeBase = 0.4, voltas = 6;
    double balanco = 0.01, balancos = 8;
    double raio = 1.2, raioExtra = 1.8;
    double opacidadeParticula = 0.55;
    QColor particulaRosa = paleta().rosa, particula = paleta().ciano;
    int cadaRosa = 3;
    // Fallback sky: a radial gradient centred at (-0.5, -0.6) of the box (-1..1), radius 1.4.
    std::array<QColor, 3> ceu { QColor::fromRgba(0xFF16405A), QColor::fromRgba(0xFF0B1724), QColor::fromRgba(0xFF060D16) };
    double ceuX = -0.5, ceuY = -0.6, ceuRaio = 1.4;
};

struct Estilos {
    EstiloAplicacao aplicacao;
    AparenciaPainel painel;
    EstiloBotao botao;
    EstiloCarregando carregando;
    EstiloSelo selo;
    EstiloChipMoeda chip;
    EstiloBarraProgresso barra;
    EstiloAbas abas;
    EstiloTituloSecao tituloSecao;
    EstiloCabecalho cabecalho;
    EstiloBotaoIcone botaoIcone;
    EstiloEstadoVazio vazio;
    EstiloEscalaTablet escala;
    EstiloToque toque;
    EstiloMarco marco;
    EstiloFaixaBrilho faixa;
    EstiloVooMoedas voo;
    EstiloToast toast;
    EstiloModal modal;
    EstiloCampo campo;
    EstiloSeletor seletor;
    EstiloGrupoOpcoes grupo;
    EstiloOpcao opcao;
    EstiloDeslizante deslizante;
    EstiloAlternador alternador;
    EstiloMarcador marcador;
    EstiloLinha linha;
    EstiloLink link;
    EstiloTela tela;
    EstiloFundoArena fundoArena;
};

const Estilos& estilos();

// Puts the look on the application: palette, default font and the toolkit's own widgets (menus,
// tool tips, scroll bars, text fields). Registers the fonts first.
void instalarTema(QApplication& app, const EstiloAplicacao& e = estilos().aplicacao);
// The same look without the fonts' registration, which costs tens of milliseconds: for a start
// whose first frame draws no text. instalarFontes() must run before any text is drawn.
void instalarTemaSemFaces(QApplication& app, const EstiloAplicacao& e = estilos().aplicacao);
