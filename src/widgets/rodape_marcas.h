#pragma once
// The publisher's ecosystem panel: a heading, a logo button per brand (each opens its site) and
// the button that leads to the official community server. Its texts are its own, in three
// languages.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

struct MarcaQv {
    QString id;
    QString nome;
    QString site;
    double alturaLogo; // 13..32
};

class RodapeMarcas : public QWidget {
public:
    using AbrirConvite = std::function<QCoro::Task<>(QUrl)>;
    RodapeMarcas(QString idioma, AbrirConvite aoAbrirConvite, QWidget* pai = nullptr);

    static const std::vector<MarcaQv>& marcas();
    static QUrl convite();
    // "pt", "en" or "ja" for a tag ("pt-BR", "pt_PT", "es", "").
    static QString lingua(const QString& idioma);
    static QString texto(const QString& idioma, const char* chave);
    static QString tituloSobre(const QString& idioma) { return texto(idioma, "sobre"); }
    // The logo asset of a brand for a surface colour.
    static QString ativoLogo(const QString& id, const QColor& superficie);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AbrirConvite aoAbrirConvite_;
};
