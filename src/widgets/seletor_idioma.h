#pragma once
// The language picker of the entry screens and the settings: following the device, or one of the
// languages the language service can show (built in or downloaded), by their own names. A pick
// goes to the central state, which switches the interface and, signed in, stores it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>

class Jogo;
class SeletorTarvix;

class SeletorIdioma : public QWidget {
public:
    explicit SeletorIdioma(Jogo& jogo, QWidget* pai = nullptr);
    SeletorTarvix* seletor() const { return seletor_; }
    // Value and label of each option, in order.
    const QList<std::pair<QVariant, QString>>& opcoes() const { return opcoes_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void reconstruir();

    Jogo& jogo_;
    SeletorTarvix* seletor_ = nullptr;
    QList<std::pair<QVariant, QString>> opcoes_;
    QString titulo_;
};
