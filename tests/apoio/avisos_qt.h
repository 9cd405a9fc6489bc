#pragma once
// Qt's warnings are faults nobody sees on screen (a refused connection, a layout set twice, a
// painter on a dead device): in the test suites each one fails the running test.
#include <QString>
#include <QStringList>

// Installs the handler; messages still reach stderr.
void instalarAvisosQt();
// Puts back the handler that was there before.
void desinstalarAvisosQt();
// The warnings seen since the last call (for tests of the handler itself).
QStringList avisosQtVistos();

// Lets the warnings that hold `trecho` pass while it lives (a test that provokes one on
// purpose says so).
class AvisoQtEsperado {
public:
    explicit AvisoQtEsperado(QString trecho);
    ~AvisoQtEsperado();
    AvisoQtEsperado(const AvisoQtEsperado&) = delete;
    AvisoQtEsperado& operator=(const AvisoQtEsperado&) = delete;

private:
    QString trecho_;
};
