#include "tests/apoio/ambiente_testes.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    prepararAmbienteTestes();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
