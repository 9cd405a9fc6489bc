#pragma once
#include <QString>

// The application-support folder (created when missing). Tests get a throw-away one
// through QStandardPaths' test mode.
QString diretorioSuporte();
