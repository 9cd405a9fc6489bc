/*
 * Builds the record's path from the source root instead of the working directory, then reads and
 * parses the whole file on each call.
 */
#pragma once
// The checked-in short replay record (tests/partida/dados/replay_curto.json), parsed.
#include "plataforma/json.h"
#include "tests/apoio/raiz_fontes.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline Json replayCurto()
{
    QFile f(QString::fromUtf8(raizFontesTeste()) + QStringLiteral("/tests/partida/dados/replay_curto.json"));
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void and this
    // one returns the parsed value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}
