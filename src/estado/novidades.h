#pragma once
// What's-new notes and the guide document: a server copy when it answers, the last good copy in
// the preferences otherwise, and the copy shipped with the application as the last resort.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/estado/documentos_lobby.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Api;
class QWidget;

// Shows the notes of some entries and completes when they are closed (the news notice).
using AvisoNovidades = std::function<QCoro::Task<>(QWidget*, std::vector<EntradaNovidade>)>;

class Novidades {
public:
    // The entries of the what's-new document (loaded once per run).
    static QCoro::Task<std::vector<EntradaNovidade>> carregar();
    // The running version, as the app's version channel tells it.
    using VersaoAtual = std::function<QCoro::Task<QString>()>;
    static QCoro::Task<QString> versaoDoCanal();
    // After an update, shows once the notes of the versions in between through `mostrar`.
    static QCoro::Task<> avisoSeVersaoNova(QWidget* contexto, AvisoNovidades mostrar, VersaoAtual versao = versaoDoCanal);
    // Compares dotted versions by their first three numbers.
    static int cmp(const QString& a, const QString& b);
    // The entries of a document: its "versoes" objects in order; none when "versoes" is not a list.
    static std::optional<std::vector<Json>> versoes(const Json& doc);

    // Tests and the entry point: where the server document lives.
    static QUrl endereco;
    // Forgets the list loaded in this run.
    static void esquecer();
};

struct LinkGuia {
    QString id;
    QString rotulo;
    QString url;
};

struct BlocoGuia {
    QString titulo;
    QString texto;
};

class GuiaConteudo {
public:
    // The guide document; refreshes it from the server in the background at most every 600 s.
    static QCoro::Task<std::optional<Json>> carregar(Api* api);
    static QList<LinkGuia> links(const QString& lingua);
    static QList<BlocoGuia> blocos(const QString& secao, const QString& lingua);
    // The current document (null until first loaded).
    static Observavel<Json>& atual();
    static bool valido(const Json& doc);
    // Tests: forget the document and the moment of the last request.
    static void esquecer();
};
