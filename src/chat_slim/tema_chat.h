#pragma once
// The chat panel's own texts in three languages, and its theme (colours, font, sizes).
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
    QColor fundoTopo { 0xFF0B1724 }, fundoBase { 0xFF0B1724 };
    QColor superficie { 0xFF0B1724 };
    QColor fundo { 0xFF060D16 };
    QColor borda { 0xFF2A4A68 };
    QColor acento { 0xFF27E8D2 };
    QColor acentoFundo { 0xFF128A86 };
    QColor texto { 0xFFEAF6FF };
    QColor apagado { 0xFF9DB3C6 };
    QColor ouro { 0xFFFFC65C };
    QColor alerta { 0xFFFF4FA3 };
    QColor balaoMeu { 0xFF103D42 };
    QColor balaoOutro { 0xFF122536 };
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
