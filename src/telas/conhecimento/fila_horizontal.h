#pragma once
// A row of cards that scrolls sideways on a see-through background (the news, the chronicles).
#include <QScrollArea>
#include <QString>

inline QScrollArea* filaHorizontal(QWidget* fila, const QString& nome)
{
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(nome);
    rolagem->setWidget(fila);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setStyleSheet(QStringLiteral("background: transparent;"));
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return rolagem;
}
