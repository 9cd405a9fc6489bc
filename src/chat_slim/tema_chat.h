#pragma once
// The chat panel's own texts in three languages, and its theme (colours, font, sizes).
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

struct TextosChatSlim {
    QString lingua, titulo, recolher, escreva, enviar, hoje, ontem, novasMensagens;
    std::function<QString(int)> novas;
    QString vazio, semConexao, tentarDeNovo, verOriginal, verTraducao, traduzido, soLeitura, verPerfil,
        adicionarAmigo, denunciarMensagem, denunciarAutor, bloquear, nivel;

    // "pt" and "ja" give their own texts; any other code the English ones.
    static const TextosChatSlim& de(const QString& lingua);
};

struct EstiloChat {
    double tamanho = 14;
    int peso = 600;
    QColor cor;
    std::optional<double> altura;
    QFont fonte() const;
};

struct TemaChatSlim {
    QColor fundoTopo = paleta().campo, fundoBase = paleta().campo;
    QColor superficie = paleta().campo;
    QColor fundo = paleta().fundo;
    QColor borda = paleta().linha;
    QColor acento = paleta().ciano;
    QColor acentoFundo = paleta().teal;
    QColor texto = paleta().texto;
    QColor apagado = paleta().apagado;
    QColor ouro = paleta().ouro;
    QColor alerta = paleta().rosa;
    QColor balaoMeu = coresTelas().balaoChatMeu;
    QColor balaoOutro = paleta().superficie;
    QString familia = QStringLiteral("Inter");
    double raioPainel = 12;
    double raioPequeno = 8;
    double larguraBotao = 64;

    struct Valores {
        std::optional<double> tamanho;
        std::optional<int> peso;
        std::optional<QColor> cor;
        std::optional<double> altura;
    };
    // Size 14, weight 600 and the text colour unless given; always the theme's family.
    EstiloChat estilo(Valores v = {}) const;
};

class QLabel;
// A plain-text label in a chat style (outside text is never read as markup).
QLabel* rotuloChatSlim(const QString& texto, const EstiloChat& e);

// The game's theme, shared by the chat entry and the quick actions.
const TemaChatSlim& temaChatTarvix();
