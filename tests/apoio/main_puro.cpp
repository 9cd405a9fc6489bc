/*
 * Runs the GoogleMock suites without creating a Qt application, once the test environment is
 * prepared.
 */
#include "tests/apoio/ambiente_testes.h"
#include "tests/apoio/raiz_fontes.h"

#include <gmock/gmock.h>

const char* raizFontesTeste() { return TARVIX_RAIZ_FONTES; }

int main(int argc, char** argv)
{
    prepararAmbienteTestes();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
